/*
 * Turns JSON templates into trees of nodes with their components and behaviours. build() runs
 * three passes in a fixed order: buildTemplate() expands the elements and nested templates and
 * queues the listener lists, bind() connects those lists to handlers once all parents are known,
 * and then the behaviours are created. Parsed templates, sprites and behaviour classes are cached
 * by name across builds. Mistakes in a template throw TemplateError naming the template or
 * element, while a missing texture is just logged.
 */
#include "engine/template_loader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/file_resources.h"
#include "engine/scene_impl.h"
#include "host/log.h"
#include "host/particles.h"
#include "host/services.h"

namespace mirabu::engine {

using Json = nlohmann::json;
using host::TemplateError;

// One parsed template, cached behind a pointer so that a reference to its JSON stays valid while
// nested templates add further entries to the cache.
struct TemplateLoader::Parsed {
    Json json;
};

// A listener list to fill once the whole tree stands: a button's onPress or an event.
struct Pending {
    // The raw pointers stay good until bind() because the tree under construction owns the nodes
    // and behaviours they refer to.
    host::Node* node = nullptr;          // the button's node, or the node of the event's behaviour
    host::Behaviour* owner = nullptr;    // the event's behaviour; nullptr for a button
    const host::BehaviourType* ownerType = nullptr;
    std::string event;
    std::vector<std::string> handlers;
    std::string where;                   // "template 'X', element 'a/b'"
};

// State of one build() call, passed down through nested templates so that a listener in an inner
// template can be bound to a behaviour in an outer one.
struct TemplateLoader::Build {
    std::vector<Pending> pending;
    std::vector<std::string> stack;  // templates being expanded, to catch a cycle
};

namespace {

std::string Where(std::string_view tmpl, const std::string& path) {
    return "template '" + std::string(tmpl) + "', element '" + path + "'";
}

// Marked noreturn so that value-returning helpers such as AsText() may end with a call to it.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw TemplateError(where + ": " + what); }

// Strict about the JSON type: the text "12" is refused, not converted.
float Number(const Json& v, const std::string& where, const char* key) {
    if (!v.is_number()) Fail(where, std::string("'") + key + "' must be a number");
    return v.get<float>();
}

bool Flag(const Json& v, const std::string& where, const char* key) {
    if (!v.is_boolean()) Fail(where, std::string("'") + key + "' must be true or false");
    return v.get<bool>();
}

std::string Str(const Json& v, const std::string& where, const char* key) {
    if (!v.is_string()) Fail(where, std::string("'") + key + "' must be a text");
    return v.get<std::string>();
}

// Any scalar as the text a field setter expects.
std::string AsText(const Json& v, const std::string& where, const std::string& key) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    // dump() writes 0.5 as "0.5", where std::to_string would give "0.500000". Whole numbers have
    // already left through the branch above.
    if (v.is_number()) return v.dump();
    Fail(where, "field '" + key + "' must be a text or a number");
}

// `z` is what a two-entry list gets. Callers pass 0 for positions and 1 for scales, so that [2, 2]
// as a scale does not flatten the z axis.
host::Vec3 Vector(const Json& v, const std::string& where, const char* key, float z) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) Fail(where, std::string("'") + key + "' must be [x, y] or [x, y, z]");
    host::Vec3 out{Number(v[0], where, key), Number(v[1], where, key), z};
    if (v.size() == 3) out.z = Number(v[2], where, key);
    return out;
}

// The digit's value from 0 to 15, or -1 for any other character, which Colour() reports.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can
    // be.
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

host::Color Colour(const Json& v, const std::string& where, const char* key) {
    std::string s = Str(v, where, key);
    if (s.size() != 7 && s.size() != 9) Fail(where, std::string("'") + key + "' must be #RRGGBB or #RRGGBBAA, not '" + s + "'");
    if (s[0] != '#') Fail(where, std::string("'") + key + "' must start with #, not '" + s + "'");
    // Alpha starts at 1 and stays there when the text has six digits.
    float ch[4] = {1, 1, 1, 1};
    // Runs three times for #RRGGBB and four times for #RRGGBBAA. "#FF8000" gives 255/255 = 1,
    // 128/255 = about 0.502 and 0, with alpha left at 1.
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
        if (hi < 0 || lo < 0) Fail(where, std::string("'") + key + "' has a bad hex digit: " + s);
        ch[i] = float(hi * 16 + lo) / 255.0f;
    }
    return host::Color{ch[0], ch[1], ch[2], ch[3]};
}

// Refuses keys outside the allowed list, so a misspelt key stops the build instead of being
// silently ignored. A new key must be added to the caller's list as well as read there.
void CheckKeys(const Json& obj, std::initializer_list<const char*> allowed, const std::string& where,
               const char* what) {
    if (!obj.is_object()) Fail(where, std::string("'") + what + "' must be an object");
    for (auto& item : obj.items()) {
        const std::string& k = item.key();  // a named reference: lambdas may not capture bindings
        bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; });
        if (!known) Fail(where, std::string("unknown key '") + k + "' in " + what);
    }
}

// An empty list is accepted and binds nothing.
std::vector<std::string> HandlerList(const Json& v, const std::string& where, const std::string& what) {
    if (!v.is_array()) Fail(where, "'" + what + "' must be a list of handler names");
    std::vector<std::string> out;
    for (auto& h : v) {
        if (!h.is_string()) Fail(where, "'" + what + "' must list handler names as texts");
        out.push_back(h.get<std::string>());
    }
    return out;
}

struct HandlerCall {
    std::string type;
    std::string handler;
    // Stays 0 when the handler text has no parentheses.
    int argument = 0;
};

std::string Trim(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() of the reverse iterator points just past the last non-space character, so the erase
    // takes the trailing spaces alone. A text of nothing but spaces is already empty here.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// "Type.Handler" or "Type.Handler(3)".
HandlerCall ParseHandler(const std::string& text, const std::string& where) {
    HandlerCall parsed;
    std::string s = Trim(text);
    // The first dot separates type from handler; later dots stay in the handler's part.
    std::size_t dot = s.find('.');
    if (dot == std::string::npos || dot == 0) Fail(where, "handler '" + text + "' must read Type.Handler");
    parsed.type = s.substr(0, dot);
    std::string rest = s.substr(dot + 1);
    std::size_t open = rest.find('(');
    if (open != std::string::npos) {
        if (rest.back() != ')') Fail(where, "handler '" + text + "' has an unclosed argument");
        // For "A.B(3)" the rest is "B(3)" with the bracket at 1 and size 4, so one character is
        // taken from position 2: "3".
        std::string arg = Trim(rest.substr(open + 1, rest.size() - open - 2));
        char* end = nullptr;
        long value = std::strtol(arg.c_str(), &end, 10);
        // The empty check is needed because strtol stops at once on an empty text, where *end is
        // already the terminator. "3x" fails because parsing stops at the x.
        if (arg.empty() || *end != '\0') Fail(where, "handler '" + text + "' takes an integer argument");
        parsed.argument = int(value);
        rest = Trim(rest.substr(0, open));
    }
    // Catches both "Type." and "Type.(3)".
    if (rest.empty()) Fail(where, "handler '" + text + "' has no handler name");
    parsed.handler = rest;
    return parsed;
}

}  // namespace

TemplateLoader::TemplateLoader(SceneImpl& scene, const host::BehaviourRegistry& registry)
    : scene_(scene), registry_(registry) {}

// Defined here because destroying the cached entries needs the complete Parsed type, which the
// header only declares.
TemplateLoader::~TemplateLoader() = default;

// Returns the template's JSON, reading and parsing it on first use. An entry joins the cache only
// after it has parsed and proved to be an object, so a failed template is tried again next time.
// `where` is appended to the error for a missing template.
const TemplateLoader::Parsed& TemplateLoader::parsed(std::string_view name, const std::string& where) {
    if (auto it = cache_.find(name); it != cache_.end()) return *it->second;
    std::optional<std::string> text;
    // A name that SafeResourceName() refuses is not looked up and is reported as missing.
    if (SafeResourceName(name)) text = scene_.resources().loadText("templates/" + std::string(name));
    if (!text) throw TemplateError("template '" + std::string(name) + "' is missing" + where);
    auto p = std::make_unique<Parsed>();
    try {
        p->json = Json::parse(*text);
    } catch (const Json::exception& e) {
        throw TemplateError("template '" + std::string(name) + "' is not valid JSON: " + e.what());
    }
    if (!p->json.is_object()) throw TemplateError("template '" + std::string(name) + "' must hold one object");
    // Taken before the pointer moves into the cache; the object itself stays where it is.
    auto& ref = *p;
    cache_.emplace(std::string(name), std::move(p));
    return ref;
}

host::SpriteId TemplateLoader::sprite(const std::string& textureName, const std::string& where) {
    if (auto it = sprites_.find(textureName); it != sprites_.end()) return it->second;
    host::Resources& res = scene_.resources();
    host::SpriteId id = 0;
    if (host::TextureId tex = res.loadTexture(textureName)) id = res.createSprite(tex);
    else scene_.services().log.line(where + ": no texture '" + textureName + "'");  // once per name
    // Id 0 is cached for a missing texture too, which is what keeps the log to one line per name.
    // The element is still built.
    sprites_.emplace(textureName, id);
    return id;
}

// Finds the concrete class a registered behaviour type makes, which bind() compares with the
// classes of attached behaviours. Returns nullptr, and caches nothing, when the type names no
// class and its factory yields no object.
const std::type_index* TemplateLoader::typeOf(const host::BehaviourType& type) {
    if (auto it = types_.find(type.name); it != types_.end()) return &it->second;
    if (type.typeInfo) return &types_.emplace(type.name, std::type_index(*type.typeInfo)).first->second;
    // A type filled in by hand may not say what class it makes: one probe instance tells.
    std::unique_ptr<host::Behaviour> probe = type.make();
    if (!probe) return nullptr;
    // typeid on a reference to the base yields the class actually made, not the declared one.
    const host::Behaviour& made = *probe;
    auto it = types_.emplace(type.name, std::type_index(typeid(made))).first;
    return &it->second;
}

namespace {

// Adds an image and applies the keys that are present; the others keep the component's defaults.
// The sprite lookup is passed in because the cache belongs to the loader.
void ApplyImage(host::Node& node, const Json& j, const std::string& where,
                const std::function<host::SpriteId(const std::string&)>& sprite) {
    CheckKeys(j, {"sprite", "color", "preserveAspect", "raycast", "shape", "rasterScale"}, where, "image");
    host::Image& img = node.addImage();
    if (j.contains("sprite")) img.setSprite(sprite(Str(j["sprite"], where, "sprite")));
    if (j.contains("color")) img.setColor(Colour(j["color"], where, "color"));
    if (j.contains("preserveAspect")) img.setPreserveAspect(Flag(j["preserveAspect"], where, "preserveAspect"));
    if (j.contains("raycast")) img.setRaycastTarget(Flag(j["raycast"], where, "raycast"));
    if (j.contains("rasterScale")) {
        const float k = Number(j["rasterScale"], where, "rasterScale");
        if (!(k >= 0.1f && k <= 1.0f)) Fail(where, "'rasterScale' must be from 0.1 to 1");
        img.setRasterScale(k);
    }
    if (j.contains("shape")) {
        const Json& s = j["shape"];
        CheckKeys(s, {"kind", "radius", "fill", "fillBottom", "stroke", "strokeWidth", "shadow", "shadowColor"},
                  where, "shape");
        host::Shape shape;
        std::string kind = s.contains("kind") ? Str(s["kind"], where, "kind") : "roundrect";
        if (kind == "roundrect") shape.kind = host::Shape::Kind::RoundRect;
        else if (kind == "ellipse") shape.kind = host::Shape::Kind::Ellipse;
        else if (kind == "none") shape.kind = host::Shape::Kind::None;
        else Fail(where, "unknown shape kind '" + kind + "'");
        if (s.contains("radius")) shape.radius = Number(s["radius"], where, "radius");
        // Fill sets both colours, so fill alone gives a single colour. fillBottom has to be read
        // afterwards, or fill would overwrite it.
        if (s.contains("fill")) shape.fill = shape.fillBottom = Colour(s["fill"], where, "fill");
        if (s.contains("fillBottom")) shape.fillBottom = Colour(s["fillBottom"], where, "fillBottom");
        if (s.contains("stroke")) shape.stroke = Colour(s["stroke"], where, "stroke");
        if (s.contains("strokeWidth")) shape.strokeWidth = Number(s["strokeWidth"], where, "strokeWidth");
        if (s.contains("shadow")) shape.shadowOffset = Number(s["shadow"], where, "shadow");
        if (s.contains("shadowColor")) shape.shadowColor = Colour(s["shadowColor"], where, "shadowColor");
        // The shape is set whole, after all its keys have been checked; an image without a "shape"
        // key does not reach this call.
        img.setShape(shape);
    }
}

void ApplyText(host::Node& node, const Json& j, const std::string& where) {
    CheckKeys(j, {"text", "fontSize", "color", "bold", "align", "outline", "raycast"}, where, "text");
    host::Text& t = node.addText();
    // Numbers and booleans are accepted as well, so 3 is shown as "3".
    if (j.contains("text")) t.setText(AsText(j["text"], where, "text"));
    if (j.contains("fontSize")) t.setFontSize(Number(j["fontSize"], where, "fontSize"));
    if (j.contains("color")) t.setColor(Colour(j["color"], where, "color"));
    if (j.contains("bold")) t.setBold(Flag(j["bold"], where, "bold"));
    if (j.contains("align")) {
        std::string a = Str(j["align"], where, "align");
        if (a == "center") t.setAlign(host::TextAlign::Center);
        else if (a == "left") t.setAlign(host::TextAlign::Left);
        else if (a == "right") t.setAlign(host::TextAlign::Right);
        else Fail(where, "unknown text align '" + a + "'");
    }
    if (j.contains("outline")) {
        const Json& o = j["outline"];
        if (!o.is_array() || o.size() != 2) Fail(where, "'outline' must be [colour, width]");
        t.setOutline(Colour(o[0], where, "outline"), Number(o[1], where, "outline"));
    }
    if (j.contains("raycast")) t.setRaycastTarget(Flag(j["raycast"], where, "raycast"));
}

void ApplyInput(host::Node& node, const Json& j, const std::string& where) {
    CheckKeys(j, {"placeholder", "limit", "text"}, where, "input");
    host::TextInput& in = node.addTextInput();
    if (j.contains("placeholder")) in.setPlaceholder(AsText(j["placeholder"], where, "placeholder"));
    // A fractional limit is cut towards zero: 12.9 becomes 12.
    if (j.contains("limit")) in.setCharacterLimit(int(Number(j["limit"], where, "limit")));
    if (j.contains("text")) in.setText(AsText(j["text"], where, "text"));
}

// Writes straight into the effect's own configuration. It serves both an inline object and a
// shared effect file, so the two accept the same keys.
void ApplyParticles(host::ParticleEffect& fx, const Json& j, const std::string& where) {
    CheckKeys(j, {"sprite", "duration", "looping", "rate", "burst", "lifetime", "lifetimeJitter", "startSize",
                  "sizePixels", "endSizeFactor", "speedMin", "speedMax", "spreadDegrees", "gravity", "spinMin",
                  "spinMax", "startColor", "endColor", "maxParticles"},
              where, "particles");
    host::EmitterConfig& c = fx.config();
    // An absent key leaves the configuration's default in place.
    auto num = [&](const char* key, float& out) {
        if (j.contains(key)) out = Number(j[key], where, key);
    };
    // Counts are read as numbers and cut towards zero, so 2.7 becomes 2.
    auto count = [&](const char* key, int& out) {
        if (j.contains(key)) out = int(Number(j[key], where, key));
    };
    if (j.contains("sprite")) c.sprite = Str(j["sprite"], where, "sprite");
    num("duration", c.duration);
    if (j.contains("looping")) c.looping = Flag(j["looping"], where, "looping");
    num("rate", c.rate);
    count("burst", c.burst);
    num("lifetime", c.lifetime);
    num("lifetimeJitter", c.lifetimeJitter);
    num("startSize", c.startSize);
    num("sizePixels", c.sizePixels);
    num("endSizeFactor", c.endSizeFactor);
    num("speedMin", c.speedMin);
    num("speedMax", c.speedMax);
    num("spreadDegrees", c.spreadDegrees);
    num("gravity", c.gravity);
    num("spinMin", c.spinMin);
    num("spinMax", c.spinMax);
    if (j.contains("startColor")) c.startColor = Colour(j["startColor"], where, "startColor");
    if (j.contains("endColor")) c.endColor = Colour(j["endColor"], where, "endColor");
    count("maxParticles", c.maxParticles);
}

}  // namespace

// Expands one template into a detached tree the caller owns. For a nested instance, `instancePath`
// is its place in the outer template and starts the paths used in messages, and a non-empty
// `instanceName` replaces the name of an ordinary root element. Both are empty for the outermost
// template.
std::unique_ptr<host::Node> TemplateLoader::buildTemplate(std::string_view name, const std::string& instancePath,
                                                          const std::string& instanceName, Build& build) {
    std::string context = instancePath.empty() ? "" : " (instanced at '" + instancePath + "')";
    // The stack holds the templates still being expanded, so A containing B containing A fails at
    // the second A. Without this the recursion would not end.
    if (std::find(build.stack.begin(), build.stack.end(), name) != build.stack.end())
        throw TemplateError("template '" + std::string(name) + "' contains itself" + context);
    // This reference is kept across the nested expansions below, which may add to the cache.
    const Json& root = parsed(name, context).json;
    build.stack.emplace_back(name);
    const std::string tmpl(name);

    // A std::function, because the lambda has to call itself for children.
    std::function<std::unique_ptr<host::Node>(const Json&, const std::string&, const std::string&)> node;
    node = [&](const Json& j, const std::string& parentPath, const std::string& forcedName) -> std::unique_ptr<host::Node> {
        // A provisional location for errors found before the element's own name is known.
        std::string where0 = Where(tmpl, parentPath.empty() ? "(root)" : parentPath + "/?");
        if (!j.is_object()) Fail(where0, "an element must be an object");
        if (j.contains("template")) {
            // An instance may set just its name and placement; everything else comes from the
            // inner template.
            CheckKeys(j, {"template", "name", "pos", "scale", "active"}, where0, "template instance");
            std::string inner = Str(j["template"], where0, "template");
            std::string ownName = j.contains("name") ? Str(j["name"], where0, "name") : "";
            // An unnamed instance of "row" under "panel/list" is reported as "panel/list/row".
            std::string path = parentPath.empty() ? ownName : parentPath + "/" + (ownName.empty() ? inner : ownName);
            std::string where = Where(tmpl, path);
            auto n = buildTemplate(inner, path, ownName, build);
            // Applied after the inner tree is built, so the instance's values override those of
            // the inner root.
            if (j.contains("pos")) n->setLocalPosition(Vector(j["pos"], where, "pos", 0.0f));
            if (j.contains("scale")) n->setLocalScale(Vector(j["scale"], where, "scale", 1.0f));
            if (j.contains("active")) n->setActive(Flag(j["active"], where, "active"));
            return n;
        }
        // The root of a nested template may omit its name when the instance supplies one.
        if (!j.contains("name") && forcedName.empty()) Fail(where0, "an element needs a 'name'");
        std::string ownName = forcedName.empty() ? Str(j["name"], where0, "name") : forcedName;
        // For an instance at "panel/slot" the inner root takes that whole path, and its child
        // "icon" becomes "panel/slot/icon".
        std::string path = parentPath.empty() ? (instancePath.empty() ? ownName : instancePath)
                                              : parentPath + "/" + ownName;
        std::string where = Where(tmpl, path);
        CheckKeys(j, {"name", "pos", "scale", "size", "active", "behaviours", "image", "text", "button", "input",
                      "particles", "children"},
                  where, "element");
        // From here on the components are added in the order of this code, whatever the order of
        // the keys in the JSON. If a later step throws, the unfinished node is freed with its
        // owner.
        auto n = std::make_unique<host::Node>(scene_, ownName);
        if (j.contains("pos")) n->setLocalPosition(Vector(j["pos"], where, "pos", 0.0f));
        if (j.contains("scale")) n->setLocalScale(Vector(j["scale"], where, "scale", 1.0f));
        if (j.contains("size")) {
            host::Vec3 s = Vector(j["size"], where, "size", 0.0f);
            n->setSize({s.x, s.y});
        }
        if (j.contains("active")) n->setActive(Flag(j["active"], where, "active"));
        if (j.contains("image"))
            ApplyImage(*n, j["image"], where, [&](const std::string& s) { return sprite(s, where); });
        if (j.contains("text")) ApplyText(*n, j["text"], where);
        if (j.contains("input")) ApplyInput(*n, j["input"], where);
        if (j.contains("particles")) {
            const Json* config = &j["particles"];
            // Declared outside the branch because `config` may point at it until ApplyParticles()
            // has returned.
            Json named;
            if (config->is_string()) {
                // A shared effect: content/particles/NAME.json
                std::string effect = config->get<std::string>();
                std::optional<std::string> text;
                if (SafeResourceName(effect)) text = scene_.resources().loadText("particles/" + effect);
                if (!text) Fail(where, "particle effect '" + effect + "' is missing");
                try {
                    named = Json::parse(*text);
                } catch (const Json::exception& e) {
                    Fail(where, "particle effect '" + effect + "' is not valid JSON: " + e.what());
                }
                config = &named;
            }
            host::ParticleEffect& fx = n->addParticles();
            ApplyParticles(fx, *config, where);
            // The configuration holds just a name, so it is resolved here, through the same cache
            // as images.
            if (!fx.config().sprite.empty()) fx.spriteId_ = sprite(fx.config().sprite, where);
        }
        if (j.contains("button")) {
            const Json& b = j["button"];
            CheckKeys(b, {"interactable", "onPress", "disabledTint"}, where, "button");
            host::Button& button = n->addButton();
            if (b.contains("interactable")) button.setInteractable(Flag(b["interactable"], where, "interactable"));
            if (b.contains("disabledTint")) button.setDisabledTint(Colour(b["disabledTint"], where, "disabledTint"));
            // Queued, not bound: the handler may sit on a parent to which this node is not yet
            // attached.
            if (b.contains("onPress"))
                build.pending.push_back({n.get(), nullptr, nullptr, "", HandlerList(b["onPress"], where, "onPress"), where});
        }
        if (j.contains("behaviours")) {
            const Json& list = j["behaviours"];
            if (!list.is_array()) Fail(where, "'behaviours' must be a list");
            for (const Json& entry : list) {
                CheckKeys(entry, {"type", "fields", "events"}, where, "behaviour");
                if (!entry.contains("type")) Fail(where, "a behaviour needs a 'type'");
                std::string typeName = Str(entry["type"], where, "type");
                const host::BehaviourType* type = registry_.find(typeName);
                if (!type) Fail(where, "unknown behaviour type '" + typeName + "'");
                std::unique_ptr<host::Behaviour> made = type->make();
                // Taken before ownership moves to the node; the fields and events below still need
                // the object.
                host::Behaviour& b = *made;
                n->attachBehaviour(std::move(made));
                if (entry.contains("fields")) {
                    const Json& fields = entry["fields"];
                    if (!fields.is_object()) Fail(where, "'fields' must be an object");
                    for (auto& [key, value] : fields.items()) {
                        auto f = type->fields.find(key);
                        if (f == type->fields.end()) Fail(where, "unknown field '" + typeName + "." + key + "'");
                        try {
                            // Setters take text, so a JSON 3 arrives as "3" and true as "true".
                            // Fields are set before any behaviour's create() runs.
                            f->second(b, AsText(value, where, key));
                        } catch (const TemplateError& e) {
                            Fail(where, e.what());  // a setter that refuses the value knows no element
                        }
                    }
                }
                if (entry.contains("events")) {
                    const Json& events = entry["events"];
                    if (!events.is_object()) Fail(where, "'events' must be an object");
                    for (auto& [key, value] : events.items()) {
                        // Checked now so that the lookup in bind() is sure to find the event.
                        if (!type->events.count(key)) Fail(where, "unknown event '" + typeName + "." + key + "'");
                        build.pending.push_back({n.get(), &b, type, key, HandlerList(value, where, key), where});
                    }
                }
            }
        }
        if (j.contains("children")) {
            const Json& children = j["children"];
            if (!children.is_array()) Fail(where, "'children' must be a list");
            // Each child is complete, with its own subtree, before it is attached. No name is
            // forced on it, so an ordinary child must bring its own.
            for (const Json& c : children) n->addChild(node(c, path, ""));
        }
        return n;
    };
    auto built = node(root, "", instanceName);
    // Popped once finished, so the same template may appear again as a sibling. When something
    // throws instead, the whole Build is discarded.
    build.stack.pop_back();
    return built;
}

// Connects each queued handler text to a behaviour. It must run after the whole tree stands,
// because the search climbs through parents that may belong to an outer template.
void TemplateLoader::bind(Build& build) {
    for (Pending& p : build.pending) {
        for (const std::string& text : p.handlers) {
            HandlerCall parsed = ParseHandler(text, p.where);
            const host::BehaviourType* type = registry_.find(parsed.type);
            if (!type) Fail(p.where, "unknown behaviour type '" + parsed.type + "' in handler '" + text + "'");
            auto h = type->handlers.find(parsed.handler);
            if (h == type->handlers.end()) Fail(p.where, "unknown handler '" + parsed.type + "." + parsed.handler + "'");
            // The comparison below is for the exact class: a behaviour derived from the wanted one
            // does not match. With no class known nothing matches, and the handler fails as not
            // found.
            const std::type_index* wanted = typeOf(*type);
            host::Behaviour* target = nullptr;
            host::Node* at = p.node;
            // The search starts at the listener's own node and the nearest match wins. It ends at
            // the root of the tree being built, which has no parent yet, so behaviours already in
            // the scene cannot be targets.
            for (; at && !target; at = at->parent()) {
                for (auto& b : at->behaviours())
                    if (const host::Behaviour& behaviour = *b; wanted && std::type_index(typeid(behaviour)) == *wanted) {
                        target = b.get();
                        break;
                    }
                if (target) break;
            }
            if (!target) Fail(p.where, "no element from here upwards carries a '" + parsed.type + "' for '" + text + "'");
            std::function<void(host::Behaviour&, int)> call = h->second;
            host::NodeHandle alive = target->node().handle();
            int argument = parsed.argument;
            // The behaviour lives as long as its node: the handle tells when it is gone.
            auto listener = [alive, target, call, argument] {
                if (alive.get()) call(*target, argument);
            };
            // With an owner the listener joins that behaviour's event list, otherwise the button
            // on the node. Listeners are added in the order they are written in the template.
            if (p.owner) p.ownerType->events.at(p.event)(*p.owner).push_back(listener);
            else p.node->button()->addListener(listener);
        }
    }
}

// Builds a template and returns its detached root, ready to be attached by the caller. An
// exception on the way frees the partial tree and leaves the scene's build count balanced.
std::unique_ptr<host::Node> TemplateLoader::build(std::string_view templateName) {
    std::unique_ptr<host::Node> root;
    {
        // Keeps the scene's building() true for this block only. It ends before the create()
        // calls, which therefore no longer see this build as under way.
        SceneImpl::BuildScope scope(scene_);
        Build build;
        root = buildTemplate(templateName, "", "", build);
        bind(build);
    }
    // Every behaviour is created once the whole tree stands and is bound, parents first.
    std::vector<host::NodeHandle> order;
    // Lists the nodes before any create() runs. Handles are kept instead of pointers because a
    // create() may destroy nodes later in the list; those are skipped below.
    std::function<void(host::Node&)> collect = [&](host::Node& n) {
        order.push_back(n.handle());
        for (auto& c : n.children()) collect(*c);
    };
    collect(*root);
    for (auto& h : order) {
        host::Node* n = h.get();
        if (!n) continue;
        // Indexed, with the size read again each turn, because create() may attach further
        // behaviours to the same node and would invalidate iterators.
        for (std::size_t i = 0; i < n->behaviours().size(); ++i) n->behaviours()[i]->create();
    }
    return root;
}

}  // namespace mirabu::engine
