// The UI tree: nodes, their looks' engine-side helpers, and the behaviour bookkeeping.
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include "engine/scene_impl.h"
#include "host/particles.h"
#include "host/routines.h"
#include "host/services.h"
#include "host/ui.h"

namespace mirabu::host {

// ---- NodeHandle ----

Node* NodeHandle::get() const { return scene_ && id_ ? scene_->resolve(id_) : nullptr; }

// ---- Graphic ----

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The negated test also sends a NaN duration down the immediate path, along with zero and
    // negative ones.
    if (!(duration > 0.0f)) {
        setFadeAlpha(alpha);
        return;
    }
    // Starting from the alpha shown now lets a fade that interrupts another carry on without a
    // jump.
    fadeFrom_ = fadeAlpha_;
    fadeTo_ = alpha;
    fadeDuration_ = duration;
    fadeElapsed_ = 0.0f;
    fadeRealTime_ = ignoreTimeScale;
}

// False means both "no fade running" and "ended on this call". The ending call still bumps
// revision_, so the final change shows there.
bool Graphic::advanceFade(float scaledDt, float realDt) {
    if (fadeDuration_ <= 0.0f) return false;
    fadeElapsed_ += fadeRealTime_ ? realDt : scaledDt;
    // Fading 1 to 0 over 0.5 s, an elapsed 0.125 s gives t = 0.25 and alpha 0.75. The clamp keeps
    // a long frame from overshooting.
    float t = std::min(1.0f, fadeElapsed_ / fadeDuration_);
    fadeAlpha_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    ++revision_;
    // Frame times summed in float land a hair short of the end; that counts as there.
    if (t >= 1.0f - 1e-5f) {
        // Lands on the exact target; the zeroed duration then marks the fade as idle for the next
        // call.
        fadeAlpha_ = fadeTo_;
        fadeDuration_ = 0.0f;
        return false;
    }
    return true;
}

// ---- TextInput ----

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts
// once.
std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void TextInput::type(std::string_view utf8) {
    // Append one code point at a time so the limit counts characters, not bytes.
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t len = 1;
        while (i + len < utf8.size() && (static_cast<unsigned char>(utf8[i + len]) & 0xC0) == 0x80) ++len;
        // A limit of zero or less means no limit. Otherwise text fills up to the limit and the
        // rest is dropped: with limit 3, "ab" plus "cde" becomes "abc".
        if (characterLimit_ > 0 && CodePoints(text_) >= std::size_t(characterLimit_)) return;
        text_.append(utf8.substr(i, len));
        i += len;
    }
}

void TextInput::erase() {
    if (text_.empty()) return;
    // Steps back over continuation bytes to the lead byte, so a whole character goes: in "aé" (3
    // bytes) i moves from 2 to 1 and "a" remains.
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    text_.erase(i);
}

// ---- Node ----

Node::Node(Scene& scene, std::string name) : scene_(&scene), id_(0), name_(std::move(name)) {
    id_ = scene.registerNode(*this);
}

// Behaviours that flushDestroyed has already told ignore the second call made here.
Node::~Node() {
    // Behaviours hear of the end before any child goes; children go with the vector.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->destroyed();
    // Children go while this node is still whole, but no longer lists them.
    auto children = std::move(children_);
    children_.clear();
    children.clear();
    // Unregistering comes after the children are gone, so the scene's map still holds this node
    // while their destructors run.
    scene_->unregisterNode(id_);
}

NodeHandle Node::handle() const { return NodeHandle(scene_, id_); }

Node& Node::addChild(std::unique_ptr<Node> child) {
    if (!child) throw std::invalid_argument("addChild: no node");
    // The walk starts at this node itself, so adding a node to itself is refused too.
    for (const Node* p = this; p; p = p->parent_)
        if (p == child.get()) throw std::logic_error("addChild: a node cannot become its own descendant");
    if (child->parent_) {
        // Still owned by another parent: this is a move, not an adoption.
        throw std::logic_error("addChild: node '" + child->name_ + "' already has a parent");
    }
    child->parent_ = this;
    children_.push_back(std::move(child));
    // The vector holds pointers, so this reference survives later growth or reordering of the
    // list.
    return *children_.back();
}

Node& Node::createChild(std::string name) { return addChild(std::make_unique<Node>(*scene_, std::move(name))); }

// Hands ownership to the caller: dropping the result destroys the subtree. The node stays
// registered meanwhile, so its id still resolves unless it is marked destroyed. A node without a
// parent yields null.
std::unique_ptr<Node> Node::detach() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    // Ownership moves out before the erase, which then removes an empty slot instead of deleting
    // this node.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

// Both checks come before detach(), so a refused move leaves the tree as it was.
void Node::setParent(Node& newParent) {
    for (const Node* p = &newParent; p; p = p->parent_)
        if (p == this) throw std::logic_error("setParent: a node cannot move under its own descendant");
    if (!parent_) throw std::logic_error("setParent: node '" + name_ + "' has no owner to move from");
    // The node becomes the last child, even under the same parent. Its local position and scale
    // are kept, so its place in the world may change.
    newParent.addChild(detach());
}

void Node::moveToFirst() {
    if (!parent_) return;
    auto& s = parent_->children_;
    auto it = std::find_if(s.begin(), s.end(), [this](auto& c) { return c.get() == this; });
    // A rotation keeps the others in order: moving c in [a, b, c] gives [c, a, b].
    std::rotate(s.begin(), it, it + 1);
}

void Node::moveToLast() {
    if (!parent_) return;
    auto& s = parent_->children_;
    auto it = std::find_if(s.begin(), s.end(), [this](auto& c) { return c.get() == this; });
    std::rotate(it, it + 1, s.end());
}

void Node::moveToIndex(std::size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const std::size_t from = siblingIndex();
    // An index past the end means the last place. The list holds at least this node, so size() - 1
    // cannot wrap.
    const std::size_t to = std::min(index, s.size() - 1);
    // Moving a to index 2 in [a, b, c, d] gives [b, c, a, d]; moving d to index 1 gives [a, d, b,
    // c].
    if (from < to) std::rotate(s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(from) + 1,
                               s.begin() + std::ptrdiff_t(to) + 1);
    else if (to < from) std::rotate(s.begin() + std::ptrdiff_t(to), s.begin() + std::ptrdiff_t(from),
                                    s.begin() + std::ptrdiff_t(from) + 1);
}

std::size_t Node::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    auto it = std::find_if(s.begin(), s.end(), [this](auto& c) { return c.get() == this; });
    return std::size_t(it - s.begin());
}

namespace {

// Depth-first (pre-order) search below `from`; `skip` counts matches still to pass over.
Node* FindNth(const Node& from, std::string_view name, int& skip) {
    for (auto& c : from.children()) {
        if (c->name() == name) {
            if (skip == 0) return c.get();
            // The count is shared by reference across the recursion, so matches add up over the
            // whole walk. A passed-over match still has its own children searched.
            --skip;
        }
        if (Node* n = FindNth(*c, name, skip)) return n;
    }
    return nullptr;
}

}  // namespace

// The node itself is not a candidate, while descendants marked destroyed still match until they
// are detached.
Node* Node::find(std::string_view name) const {
    int skip = 0;
    return FindNth(*this, name, skip);
}

// Each part is looked up at any depth below the previous match, not just among direct children.
// "row[2]/icon" takes the third "row" in pre-order, then the first "icon" beneath it.
Node* Node::findPath(std::string_view path) const {
    const Node* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        int index = 0;
        if (!part.empty() && part.back() == ']') {
            std::size_t open = part.rfind('[');
            if (open == std::string_view::npos) return nullptr;
            std::string digits(part.substr(open + 1, part.size() - open - 2));
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return nullptr;
            index = std::atoi(digits.c_str());
            part = part.substr(0, open);
        }
        if (part.empty()) continue;  // tolerate "a//b" and a trailing slash
        Node* next = FindNth(*at, part, index);
        // There is no backtracking: if the chosen match lacks the next part, the lookup fails even
        // when another match has it.
        if (!next) return nullptr;
        at = next;
    }
    // A path with no names in it, such as "" or "/", finds nothing rather than this node.
    return at == this ? nullptr : const_cast<Node*>(at);
}

// Children keep their own flags; activeInHierarchy() combines them on demand.
void Node::setActive(bool on) { active_ = on; }

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_ || n->destroyed_) return false;
    return true;
}

Vec3 Node::worldScale() const {
    Vec3 s = localScale_;
    for (const Node* p = parent_; p; p = p->parent_) {
        s.x *= p->localScale_.x;
        s.y *= p->localScale_.y;
        s.z *= p->localScale_.z;
    }
    return s;
}

// A parent at x = 10 with scale 2 puts a local x of 3 at 16. setWorldPosition inverts this: (16 -
// 10) / 2 = 3.
Vec3 Node::worldPosition() const {
    if (!parent_) return localPosition_;
    Vec3 pp = parent_->worldPosition();
    Vec3 ps = parent_->worldScale();
    return Vec3{pp.x + ps.x * localPosition_.x, pp.y + ps.y * localPosition_.y, pp.z + ps.z * localPosition_.z};
}

void Node::setWorldPosition(Vec3 p) {
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    Vec3 pp = parent_->worldPosition();
    Vec3 ps = parent_->worldScale();
    // A parent squashed to zero on an axis maps every local value to one point: keep ours.
    if (ps.x != 0.0f) localPosition_.x = (p.x - pp.x) / ps.x;
    if (ps.y != 0.0f) localPosition_.y = (p.y - pp.y) / ps.y;
    if (ps.z != 0.0f) localPosition_.z = (p.z - pp.z) / ps.z;
}

Rect Node::worldRect() const {
    Vec3 p = worldPosition();
    Vec3 s = worldScale();
    // A negative scale mirrors the node, but the rectangle's size must not turn negative.
    return Rect{p.x, p.y, size_.x * std::abs(s.x), size_.y * std::abs(s.y)};
}

// Like the other add methods below, returns the existing part if there is one, so a repeated call
// keeps its state.
Text& Node::addText() {
    if (!text_) text_ = std::make_unique<Text>();
    return *text_;
}
Image& Node::addImage() {
    if (!image_) image_ = std::make_unique<Image>();
    return *image_;
}
Button& Node::addButton() {
    if (!button_) button_ = std::make_unique<Button>();
    return *button_;
}
TextInput& Node::addTextInput() {
    if (!textInput_) textInput_ = std::make_unique<TextInput>();
    return *textInput_;
}
ParticleEffect& Node::addParticles() {
    if (!particles_) particles_ = std::make_unique<ParticleEffect>();
    return *particles_;
}

void Node::attachBehaviour(std::unique_ptr<Behaviour> b) {
    if (!b) throw std::invalid_argument("attachBehaviour: no behaviour");
    // Attached first, because create() does nothing without a node.
    b->attach(*this);
    behaviours_.push_back(std::move(b));
    Behaviour& added = *behaviours_.back();
    // While a template is being built, onCreate waits until the whole tree is bound.
    auto* engineScene = dynamic_cast<engine::SceneImpl*>(scene_);
    if (!engineScene || !engineScene->building()) added.create();
}

// Marks without freeing: ids in the subtree stop resolving at once, while the objects live on
// until the scene's flushDestroyed() or their owner releases them.
void Node::destroy() {
    if (destroyed_) return;
    markDestroyed();
}

void Node::markDestroyed() {
    destroyed_ = true;
    for (auto& c : children_) c->markDestroyed();
}

// ---- Behaviour ----

Scene& Behaviour::scene() const { return node_->scene(); }

Services& Behaviour::host() const { return node_->scene().services(); }

void Behaviour::startRoutine(Task task) {
    if (!node_) throw std::logic_error("startRoutine: behaviour is not attached to a node");
    // The routine is tied to the node's id, not to this behaviour, and runs up to its first wait
    // before this call returns.
    node_->scene().adoptRoutine(node_->id(), std::move(task));
}

Node& Behaviour::element(std::string_view name) const {
    if (Node* n = node_->find(name)) return *n;
    throw TemplateError(engine::BehaviourTypeName(*this) + ": element '" + std::string(name) +
                        "' is missing under '" + node_->name() + "'");
}

void Behaviour::create() {
    if (created_ || dead_ || !node_ || node_->destroyed()) return;
    // Set before the callback, so a nested create() cannot run onCreate twice.
    created_ = true;
    onCreate();
}

void Behaviour::startIfNeeded() {
    if (started_ || dead_ || !node_ || node_->destroyed()) return;
    started_ = true;
    onStart();
}

void Behaviour::update() {
    if (!started_ || dead_ || !node_ || node_->destroyed()) return;
    onUpdate();
}

void Behaviour::pointerDown() {
    if (dead_ || !node_ || node_->destroyed()) return;
    onPointerDown();
}

void Behaviour::destroyed() {
    if (dead_) return;
    // Set before onDestroy, so a destroyed() call made from inside it returns at once.
    dead_ = true;
    // Only a behaviour that was told of its creation hears of its end (a template that
    // failed half-way never created its behaviours).
    if (created_) onDestroy();
}

}  // namespace mirabu::host

namespace mirabu::engine {

std::string BehaviourTypeName(const host::Behaviour& b) {
    // typeid on a reference to a polymorphic object gives the class of the actual behaviour, not
    // the base.
    const char* raw = typeid(b).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : raw;
    // The demangler allocates its result with malloc, so it is freed here once copied; freeing
    // null after a failure is harmless.
    std::free(demangled);
    // The class name reads best without its namespaces.
    std::size_t colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace mirabu::engine
