/*
 * Runs text commands against a host of the game and answers each in one line of JSON. A command
 * line is split into a verb and its arguments, and then either answers at once or leaves a pending
 * command that needs frames. While one is pending, each frame goes through three steps in order:
 * feed hands over its input, the host runs it, and frameDone counts it off and replies after the
 * last. execute does that loop itself, while a host with its own frame loop calls begin, feed and
 * frameDone. Only one command can be pending, and an exception from the game ends it with a fault
 * reply.
 */
#include "platform/headless/driver.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/prefs.h"
#include "host/resources.h"
#include "platform/common/input_state.h"

namespace mirabu::platform {
namespace {

using Json = nlohmann::ordered_json;

// Compact output escapes newlines inside strings, so a reply stays on one line. Invalid UTF-8 in a
// name or text becomes U+FFFD instead of making dump throw.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Three decimals: enough to tell layouts apart, short enough to read. Whole values are
// written as integers ("40", not "40.0").
Json Round3(float v) {
    // The rounding is done in double, so a float such as 0.1f prints as 0.1 and not with its float
    // error; 12.3456 gives 12.346.
    const double r = std::round(double(v) * 1000.0) / 1000.0;
    // The size check comes first because it is false for NaN and infinity too, which keeps the
    // cast to an integer within range.
    if (std::fabs(r) < 1e15 && r == std::floor(r)) return static_cast<std::int64_t>(r);  // also turns -0 into 0
    return r;
}

// A colour part from 0 to 1 becomes 0 to 255, rounded to nearest: 0.5 gives 127.5 and so 128.
// Values outside the range are clamped first.
int Channel(float c) { return int(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Line ends are stripped only at the back, which lets a line read from a CRLF script lose its
    // \r.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` is what follows it, trimmed.
std::string_view FirstWord(std::string_view s, std::string_view& rest) {
    // `s` is a copy of the view, so a caller may pass the same variable as `s` and `rest`, as
    // Words does. The result and `rest` point into the caller's text and live only as long as it
    // does.
    s = Trim(s);
    const auto end = s.find_first_of(" \t");
    if (end == std::string_view::npos) {
        rest = {};
        return s;
    }
    rest = Trim(s.substr(end));
    return s.substr(0, end);
}

// Runs of blanks count as one separator and no empty word is returned: "  a  b " gives "a" and
// "b". The views point into `s`.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::string_view rest = s;
    while (!(rest = Trim(rest)).empty()) out.push_back(FirstWord(rest, rest));
    return out;
}

// from_chars for a floating-point number, where the standard library has only the
// integer ones (the web build's): strtod on the same plain decimal forms.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>) {
        // strtod needs a terminated string, which a view into a command line is not.
        const std::string text(first, last);
        // strtod also skips leading blanks and takes a plus sign, hexadecimal and names such as
        // "inf", which from_chars refuses or reads otherwise. Checking the first character and
        // looking for x and p keeps most of those out; "-inf" gets through here and is refused by
        // the finite check in Number.
        const bool plain = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' ||
                                             text[0] == '.') &&
                           text.find_first_of("xXpP") == std::string::npos;
        char* end = nullptr;
        const double v = plain ? std::strtod(text.c_str(), &end) : 0.0;
        if (!plain || end == text.c_str()) return {first, std::errc::invalid_argument};
        value = T(v);
        // The end is mapped back from the copy into the caller's range, because Number compares it
        // with the end of the original text.
        return {first + (end - text.c_str()), std::errc{}};
    } else
#endif
        return std::from_chars(first, last, value);
}

// The whole text must be the number: "12px", an empty text, a value too large for T and a
// non-finite result all give nullopt. Callers therefore need no check of their own beyond the
// range they accept.
template <class T>
std::optional<T> Number(std::string_view text) {
    T value{};
    if (text.empty()) return std::nullopt;
    auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// UTF-8 to code points; a broken sequence gives U+FFFD for its first byte.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence, and 0 marks a byte that cannot start
        // one. The bytes C3 A9 give length 2 and the start value 3; the next byte adds its low six
        // bits, so (3 << 6) | 0x29 is E9.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // The length is checked before the loop reads on, so a sequence cut off by the end of the
        // text never reads past it.
        bool good = len > 0 && i + len <= s.size();
        for (int k = 1; good && k < len; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb >> 6) != 0x2) good = false;
            else c = (c << 6) | (cb & 0x3F);
        }
        if (!good) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so the bytes after a broken lead are looked at again and a
            // good character among them is kept. A text ending in E2 82 gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

// Searches depth first at any depth, a node before its descendants. `remaining` is shared by the
// whole recursion and counts the matches still to pass over, so a match that is not the wanted one
// uses up one count and is then searched inside as well. Destroyed nodes are skipped together with
// what is below them.
host::Node* FindNth(host::Node& under, std::string_view name, int& remaining) {
    for (const auto& child : under.children()) {
        if (child->destroyed()) continue;
        if (child->name() == name && remaining-- == 0) return child.get();
        if (host::Node* found = FindNth(*child, name, remaining)) return found;
    }
    return nullptr;
}

// Describes a node and everything below it that is not destroyed; hidden nodes are included and
// marked by `shown`. Json is the ordered kind, so members appear in the order they are set here.
// Parts a node lacks give no member at all, not a null.
Json DumpNode(const host::Node& n, host::Resources& resources) {
    Json j;
    j["name"] = n.name();
    j["active"] = n.activeSelf();
    j["shown"] = n.activeInHierarchy();
    const host::Vec3 p = n.localPosition();
    j["pos"] = {Round3(p.x), Round3(p.y), Round3(p.z)};
    const host::Vec3 w = n.worldPosition();
    j["world"] = {Round3(w.x), Round3(w.y)};
    const host::Vec3 s = n.localScale();
    j["scale"] = {Round3(s.x), Round3(s.y), Round3(s.z)};
    j["size"] = {Round3(n.size().x), Round3(n.size().y)};
    const host::Graphic* graphic = nullptr;
    if (const host::Text* t = n.text()) {
        j["text"] = t->text();
        j["fontSize"] = Round3(t->fontSize());
        graphic = t;
    }
    if (const host::Image* img = n.image()) {
        // A node with both text and image reports the colour of its text.
        if (!graphic) graphic = img;
        if (const host::SpriteId sprite = img->shownSprite())
            if (const host::TextureInfo* info = resources.texture(resources.spriteTexture(sprite)))
                j["sprite"] = info->name;
    }
    if (graphic) {
        const host::Color c = graphic->color();
        j["color"] = {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
    }
    if (const host::Button* b = n.button()) j["interactable"] = b->interactable();
    if (const host::TextInput* input = n.textInput()) j["input"] = {{"text", input->text()}, {"focused", input->focused()}};
    Json children = Json::array();
    for (const auto& child : n.children())
        if (!child->destroyed()) children.push_back(DumpNode(*child, resources));
    j["children"] = std::move(children);
    return j;
}

std::optional<host::Key> KeyNamed(std::string_view name) {
    if (name == "space") return host::Key::Space;
    if (name == "backspace") return host::Key::Backspace;
    if (name == "delete") return host::Key::Delete;
    if (name == "escape") return host::Key::Escape;
    return std::nullopt;
}

// Larger than any script needs; keeps a typo from running for hours.
constexpr long long kMaxFrames = 10'000'000;
constexpr int kMaxSide = 16384;
// The frame of a host whose frames the driver runs itself.
constexpr float kFrameSeconds = 1.0f / 60.0f;

}  // namespace

// Each part of the path names a descendant at any depth below the node found so far, not just a
// direct child. "Row[1]/Icon" takes the second Row in search order, then the first Icon below it.
// There is no going back: if that Row has no Icon the lookup fails, even when another Row has one.
// On failure `node` is left unset and `error` says why.
PathLookup FindByPath(host::Node& root, std::string_view path) {
    PathLookup result;
    host::Node* at = &root;
    std::string walked;
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty()) continue;  // "a//b" and a trailing slash
        int index = 0;
        std::string_view name = part;
        if (part.back() == ']') {
            const auto open = part.rfind('[');
            // The number stands between the brackets: for "Row[12]", of size 7 with the bracket at
            // 3, it is 7 - 3 - 2 = 2 characters from position 4. A part that ends in ] without a
            // usable index is an error, so such a name cannot be looked up as it stands.
            const auto k = open == std::string_view::npos ? std::nullopt
                                                          : Number<int>(part.substr(open + 1, part.size() - open - 2));
            if (!k || *k < 0) {
                result.error = "bad index in '" + std::string(part) + "'";
                return result;
            }
            index = *k;
            name = part.substr(0, open);
        }
        // FindNth counts this down, so it gets a copy of the index.
        int remaining = index;
        host::Node* next = FindNth(*at, name, remaining);
        if (!next) {
            result.error = "no '" + std::string(part) + "' under " + (walked.empty() ? "the root" : "'" + walked + "'");
            return result;
        }
        walked += (walked.empty() ? "" : "/") + std::string(part);
        at = next;
    }
    // Reached for "" and also for "/" or "//", where every part was empty.
    if (at == &root) {
        result.error = "empty path";
        return result;
    }
    result.node = at;
    return result;
}

// The default for hosts that drive their own frames. If execute gets a command that needs frames
// on such a host, this exception comes back as a fault reply; those hosts use begin, feed and
// frameDone.
void DriverTarget::runFrame(std::span<const engine::PointerEvent>) {
    throw std::logic_error("this host runs its own frames");
}

// The stream is captured by reference and must outlive the driver. Each line is flushed so that a
// program waiting at the other end of a pipe sees the reply before it sends the next command.
Driver::Driver(DriverTarget& host, std::ostream& out)
    : host_(host), sink_([&out](const std::string& line) { out << line << '\n' << std::flush; }) {}

Driver::Driver(DriverTarget& host, ReplySink sink) : host_(host), sink_(std::move(sink)) {}

Driver::~Driver() = default;

void Driver::reply(const std::string& jsonLine) { sink_(jsonLine); }

// For a command that was refused. It marks the run as failed but leaves the driver ready for the
// next line.
void Driver::error(const std::string& message, int lineNumber) {
    failed_ = true;
    Json j;
    j["error"] = message;
    j["line"] = lineNumber;
    reply(Dump(j));
}

void Driver::ok() { reply(R"({"ok":true})"); }

void Driver::fault(const std::string& what) {
    // The line number lives in the pending command, so it is read before the reset. The reset
    // drops the frames still to come, which lets begin accept another command.
    const int line = pending_ ? pending_->line : 0;
    pending_.reset();
    failed_ = true;
    Json j;
    j["error"] = "game fault: " + what;
    j["line"] = line;
    reply(Dump(j));
}

// Runs one command to its end. "frames 3" goes round the loop three times, and the reply is sent
// inside the third frameDone. False means the game threw; a refused command has sent its error and
// still gives true.
bool Driver::execute(std::string_view line, int lineNumber) {
    if (!begin(line, lineNumber)) return false;
    try {
        std::vector<engine::PointerEvent> pointers;
        while (pending_) {
            pointers.clear();
            feed(pointers);
            host_.runFrame(pointers);
            if (!frameDone(kFrameSeconds)) return false;
        }
    } catch (const std::exception& e) {
        fault(e.what());
        return false;
    }
    return true;
}

bool Driver::begin(std::string_view line, int lineNumber) {
    // Thrown outside the try, so calling begin too early reaches the caller as an exception and
    // leaves the running command alone.
    if (pending_) throw std::logic_error("a driver command is still running");
    try {
        if (!start(line, lineNumber)) return false;
        // A command may need no frames at all, such as "frames 0", and is then answered here.
        return finishIfDone();
    } catch (const std::exception& e) {
        // An exception can come before a pending command exists; an empty one is made so that
        // fault can report the right line.
        if (!pending_) pending_.emplace().line = lineNumber;
        fault(e.what());
        return false;
    }
}

// Call once before each frame. The entry stays at the front until frameDone removes it, so a
// second call for the same frame would send its input twice. Key and text input go straight to the
// host's input state, while pointer events are appended for the caller to pass on.
void Driver::feed(std::vector<engine::PointerEvent>& pointers) {
    if (!pending_ || pending_->frames.empty()) return;
    const Frame& f = pending_->frames.front();
    pointers.insert(pointers.end(), f.pointers.begin(), f.pointers.end());
    if (f.press) host_.input().press(*f.press);
    if (f.release) host_.input().release(*f.release);
    for (char32_t c : f.typed) host_.input().type(c);
}

bool Driver::frameDone(float seconds) {
    if (!pending_) return true;
    Pending& p = *pending_;
    // Each frame counts against one thing only: first the scripted input, then the plain frames,
    // then the time. While a command only waits for a flush none of them is left, and frames pass
    // uncounted.
    if (!p.frames.empty()) p.frames.pop_front();
    else if (p.plainFrames > 0) --p.plainFrames;
    else if (p.seconds > 0) p.seconds -= seconds;
    try {
        return finishIfDone();
    } catch (const std::exception& e) {
        fault(e.what());
        return false;
    }
}

bool Driver::finishIfDone() {
    if (!pending_) return true;
    const Pending& p = *pending_;
    // Frame times are floats: within a millisecond of the end is the end.
    if (!p.frames.empty() || p.plainFrames > 0 || p.seconds > 0.001) return true;
    // The flush is asked about after the frames are done, and again after every further frame
    // until the host has an answer.
    if (p.awaitFlush && !host_.flushSettled()) return true;
    // The callback is moved out because the reset destroys the command that holds it, and the
    // reset comes first so that the driver is already free when the callback replies.
    const auto done = std::move(pending_->done);
    pending_.reset();
    if (done) done();
    return true;
}

bool Driver::start(std::string_view rawLine, int lineNumber) {
    const std::string_view line = Trim(rawLine);
    // Blank lines and # comments get no reply at all, so a caller cannot count on one answer per
    // line.
    if (line.empty() || line.front() == '#') return true;
    std::string_view rest;
    const std::string_view verb = FirstWord(line, rest);
    const auto args = Words(rest);
    // Returns true so that a command can end with `return fail(...)`: a refused command is
    // answered, not a fault of the game.
    auto fail = [&](const std::string& why) {
        error(std::string(verb) + ": " + why, lineNumber);
        return true;
    };
    // The target of a tap or dump must be there and shown.
    auto target = [&](std::string_view path, bool mustBeShown) -> host::Node* {
        PathLookup found = FindByPath(host_.root(), path);
        if (!found.node) {
            fail(found.error);
            return nullptr;
        }
        if (mustBeShown && !found.node->activeInHierarchy()) {
            fail("'" + std::string(path) + "' is hidden");
            return nullptr;
        }
        return found.node;
    };
    // A command that needs frames: it answers `ok` once they have run.
    auto run = [&]() -> Pending& {
        // begin has made sure that nothing is pending, so no running command is replaced here.
        Pending& p = pending_.emplace();
        p.line = lineNumber;
        p.done = [this] { ok(); };
        return p;
    };
    // Down and Up go into separate frames, so the game sees the press in one frame and the release
    // in the next. The answer comes after the second.
    auto tapAt = [&](float x, float y) {
        Pending& p = run();
        p.frames.push_back({{{engine::PointerEvent::Type::Down, x, y, 0}}, {}, {}, {}});
        p.frames.push_back({{{engine::PointerEvent::Type::Up, x, y, 0}}, {}, {}, {}});
    };

    if (verb == "frames") {
        const auto n = args.size() == 1 ? Number<long long>(args[0]) : std::nullopt;
        if (!n || *n < 0 || *n > kMaxFrames) return fail("needs a whole number of frames from 0 to 10000000");
        run().plainFrames = *n;
    } else if (verb == "wait") {
        const auto s = args.size() == 1 ? Number<double>(args[0]) : std::nullopt;
        // The limit on frames holds here too, at 60 frames a second, which allows up to about
        // 166666 seconds.
        if (!s || *s < 0 || *s * 60.0 > double(kMaxFrames)) return fail("needs seconds >= 0");
        // A host with real frame times counts down the seconds that frameDone is given. Otherwise
        // the time becomes a fixed number of frames, so that 0.5 gives 30 on every machine.
        if (host_.realTimeFrames()) run().seconds = *s;
        else run().plainFrames = std::lround(*s * 60.0);
    } else if (verb == "resize") {
        const auto w = args.size() == 2 ? Number<int>(args[0]) : std::nullopt;
        const auto h = args.size() == 2 ? Number<int>(args[1]) : std::nullopt;
        if (!w || !h || *w <= 0 || *h <= 0 || *w > kMaxSide || *h > kMaxSide)
            return fail("needs a width and a height in pixels");
        const std::string why = host_.resizeWindow(*w, *h);
        if (!why.empty()) return fail(why);
        // Answered at once, without a frame being run at the new size.
        ok();
    } else if (verb == "tap") {
        if (rest.empty()) return fail("needs a path");
        // The path is the rest of the line, not one word, so node names may contain spaces.
        host::Node* node = target(rest, true);
        if (!node) return true;
        const host::Rect r = node->worldRect();
        // World positions have their origin in the middle of the window with y going up; pointer
        // positions start at the top left with y going down. In a window of 1080 x 1920 a centre
        // at (0, 100) is tapped at (540, 860). The point is fixed now, so a node that moves before
        // the tap's frames is not followed.
        tapAt(r.cx + float(host_.width()) * 0.5f, float(host_.height()) * 0.5f - r.cy);
    } else if (verb == "tapxy") {
        const auto x = args.size() == 2 ? Number<float>(args[0]) : std::nullopt;
        const auto y = args.size() == 2 ? Number<float>(args[1]) : std::nullopt;
        if (!x || !y) return fail("needs X Y in window pixels");
        tapAt(*x, *y);
    } else if (verb == "key") {
        const auto key = args.size() == 2 ? KeyNamed(args[0]) : std::nullopt;
        if (!key || (args[1] != "down" && args[1] != "up" && args[1] != "press"))
            return fail("needs space|backspace|delete|escape and down|up|press");
        Pending& p = run();
        // "press" passes both tests and takes two frames, down and then up. "down" alone leaves
        // the key held until a later "up".
        if (args[1] != "up") p.frames.push_back({{}, *key, {}, {}});
        if (args[1] != "down") p.frames.push_back({{}, {}, *key, {}});
    } else if (verb == "type") {
        if (rest.empty()) return fail("needs the text to type");
        // The text is the rest of the line as written, inner spaces included.
        const std::string_view text = Trim(line.substr(verb.size() + 1));
        // All the characters are typed within one frame.
        run().frames.push_back({{}, {}, {}, DecodeUtf8(text)});
    } else if (verb == "dump") {
        // Unlike a tap, a dump may name a hidden node; without a path it takes the whole tree.
        host::Node* node = rest.empty() ? &host_.root() : target(rest, false);
        if (!node) return true;
        Json j;
        j["dump"] = DumpNode(*node, host_.resources());
        reply(Dump(j));
    } else if (verb == "prefs") {
        if (!args.empty()) return fail("takes nothing");
        Json j;
        // The store gives its dump as JSON text; parsing it puts the values into the reply as
        // members instead of one quoted string.
        j["prefs"] = Json::parse(host_.prefs().dumpJson(), nullptr, false);
        reply(Dump(j));
    } else if (verb == "links" || verb == "log" || verb == "ads") {
        if (!args.empty()) return fail("takes nothing");
        // A reference, so that the clear below empties the host's own list. Reading drains it: the
        // next command shows only what came after this one.
        auto& list = verb == "links" ? host_.captures().links
                     : verb == "log" ? host_.captures().log
                                     : host_.captures().ads;
        Json j;
        j[std::string(verb)] = list;
        list.clear();
        reply(Dump(j));
    } else if (verb == "sounds") {
        if (!args.empty()) return fail("takes nothing");
        Json list = Json::array();
        for (const auto& s : host_.captures().sounds)
            list.push_back({{"clip", s.clip}, {"weight", Round3(s.weight)}, {"master", Round3(s.master)}});
        host_.captures().sounds.clear();
        reply(Dump(Json{{"sounds", std::move(list)}}));
    } else if (verb == "events") {
        if (!args.empty()) return fail("takes nothing");
        Json list = Json::array();
        for (const auto& e : host_.captures().events) list.push_back(Json::parse(e, nullptr, false));
        host_.captures().events.clear();
        reply(Dump(Json{{"events", std::move(list)}}));
    } else if (verb == "requests") {
        if (!args.empty()) return fail("takes nothing");
        Json list = Json::array();
        for (const auto& r : host_.captures().requests)
            list.push_back({{"method", r.method}, {"url", r.url}, {"body", r.body}});
        host_.captures().requests.clear();
        reply(Dump(Json{{"requests", std::move(list)}}));
    } else if (verb == "activity") {
        if (!args.empty()) return fail("takes nothing");
        Json list = Json::array();
        for (bool nonRoot : host_.captures().moveTaskToBack) list.push_back({{"moveTaskToBack", nonRoot}});
        host_.captures().moveTaskToBack.clear();
        reply(Dump(Json{{"activity", std::move(list)}}));
    } else if (verb == "clipboard") {
        if (!args.empty()) return fail("takes nothing");
        // The clipboard is a current value and not a list of events, so reading it does not clear
        // it.
        reply(Dump(Json{{"clipboard", host_.captures().clipboard}}));
    } else if (verb == "screenshot") {
        if (rest.empty()) return fail("needs a .png file");
        const std::string file(rest);
        const std::string why = host_.screenshotTo(file);
        if (!why.empty()) return fail("cannot write " + file + ": " + why);
        reply(Dump(Json{{"screenshot", file}, {"width", host_.width()}, {"height", host_.height()}}));
    } else if (verb == "setpref") {
        std::string_view after;
        const std::string_view type = FirstWord(rest, after);
        // The value is the rest of the line, so a string may contain spaces or be empty, though
        // blanks at its ends are lost.
        std::string_view value;
        const std::string key(FirstWord(after, value));
        if ((type != "int" && type != "string") || key.empty())
            return fail("needs int|string KEY VALUE");
        if (type == "int") {
            const auto n = Number<std::int32_t>(value);
            if (!n) return fail("needs a 32-bit whole number for " + key);
            host_.prefs().setInt(key, *n);
        } else {
            host_.prefs().setString(key, value);
        }
        // A flush refused at once is reported here, but the value has already been set in the
        // store and stays set.
        if (!host_.prefs().flush()) return fail("the store could not be written");
        // Acknowledged once the write is durable, which a background store tells later.
        Pending& p = run();
        p.awaitFlush = true;
        // Replaces the plain ok that run() set. finishIfDone calls it once the host has an answer
        // about the flush, with the pending command already gone, so the line number is captured
        // here.
        p.done = [this, lineNumber] {
            if (host_.flushSettled().value_or(false)) ok();
            else error("setpref: the store could not be written", lineNumber);
        };
    } else if (verb == "restart") {
        if (!args.empty()) return fail("takes nothing");
        const std::string why = host_.restartRun();
        if (!why.empty()) return fail(why);
        ok();
    } else {
        error("unknown command '" + std::string(verb) + "'", lineNumber);
    }
    return true;
}

}  // namespace mirabu::platform
