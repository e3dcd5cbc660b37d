/*
 * Turns script text into a checked list of commands, then replays that list one command per frame.
 * Parse does all the checking of verbs, argument counts and ranges, and step relies on it: it
 * converts the stored strings again without testing them. Between calls step keeps its place in
 * the list, the remaining wait, and the pointer and key releases owed to the next frame, so it has
 * to be called every frame, even after the last command.
 */
#include "platform/sdl/desktop_script.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/sdl/sdl_events.h"

namespace mirabu::platform {
namespace {

// Parse uses the empty result to refuse a name, and step dereferences the result unchecked, so
// both must go through this one table.
std::optional<host::Key> keyNamed(const std::string& n) {
    if (n == "space") return host::Key::Space;
    if (n == "backspace") return host::Key::Backspace;
    if (n == "delete") return host::Key::Delete;
    if (n == "escape" || n == "back") return host::Key::Escape;
    return std::nullopt;
}

}  // namespace

// Stops at the first bad line. `out` then still holds the commands before it, so the caller must
// look at the result before running them. `error` may be null and is left untouched on success.
bool DesktopScript::Parse(const std::string& text, DesktopScript& out, std::string* error) {
    out.commands.clear();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(n) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        // Text with CRLF line ends would otherwise leave the '\r' at the end of typed text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        Command c;
        c.line = n;
        // Testing the first word rather than the first character also skips indented comments. A
        // '#' after a command is an ordinary argument: `click 3 4 # x` has four and is refused.
        if (!(words >> c.verb) || c.verb[0] == '#') continue;
        if (c.verb == "type") {
            std::string rest;
            std::getline(words, rest);
            // Only the one separating space goes, so `type  hi` with two spaces types " hi". A
            // bare `type` stores an empty argument, which keeps `args.at(0)` valid in step.
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            c.args.push_back(rest);
            out.commands.push_back(std::move(c));
            continue;
        }
        std::string a;
        while (words >> a) c.args.push_back(a);
        // Each number a finite value within [low, high], whole when asked: a script that
        // asks for what the loop cannot do is refused before anything runs.
        auto numbers = [&](std::size_t count, double low = -100000, double high = 100000, bool whole = false) {
            if (c.args.size() != count) return false;
            for (auto& s : c.args) {
                char* end = nullptr;
                const double d = std::strtod(s.c_str(), &end);
                // `*end` refuses trailing characters, as in "12px"; "1e3" passes as 1000.
                if (end == s.c_str() || *end || !std::isfinite(d) || d < low || d > high) return false;
                if (whole && d != std::floor(d)) return false;
            }
            return true;
        };
        const std::string& v = c.verb;
        if (v == "wait" && !numbers(1, 0, 3600)) return fail("wait needs seconds, a number from 0 to 3600");
        else if (v == "frames" && !numbers(1, 0, 216000, true))
            return fail("frames needs a whole number of frames from 0 to 216000");
        else if ((v == "click" || v == "down" || v == "up") && !numbers(2))
            return fail(v + " needs X Y, numbers from -100000 to 100000");
        else if (v == "resize" && !numbers(2, 1, 16384, true))
            return fail("resize needs a width and a height, whole numbers from 1 to 16384");
        else if (v == "key" && (c.args.size() != 1 || !keyNamed(c.args[0])))
            return fail("key needs space, backspace, delete or escape");
        else if (v == "screenshot" && c.args.size() != 1) return fail("screenshot needs a file");
        else if (v == "quit" && !c.args.empty()) return fail("quit takes nothing");
        else if (v != "wait" && v != "frames" && v != "click" && v != "down" && v != "up" && v != "key" &&
                 v != "resize" && v != "screenshot" && v != "quit")
            return fail("unknown command '" + v + "'");
        out.commands.push_back(std::move(c));
    }
    return true;
}

DesktopScriptRunner::Out DesktopScriptRunner::step(float dt, std::vector<engine::PointerEvent>& pointers,
                                                 InputState& input) {
    Out out;
    // Owed releases go out before the next command, so two clicks in a row give down, then up and
    // down, then up.
    for (auto& p : pendingUps_) pointers.push_back(p);
    pendingUps_.clear();
    for (auto k : pendingReleases_) input.release(k);
    pendingReleases_.clear();
    // The frame that uses up the wait still runs no command: with `wait 0.05` and a dt of 0.02,
    // three frames pass and the fourth goes on.
    if (waitSeconds_ > 0) {
        waitSeconds_ -= dt;
        return out;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return out;
    }
    while (next_ < script_.commands.size()) {
        const auto& c = script_.commands[next_++];
        // Within range: Parse checked every number.
        const auto num = [&](std::size_t i) { return float(std::strtod(c.args.at(i).c_str(), nullptr)); };
        if (c.verb == "wait") {
            waitSeconds_ = num(0);
            return out;
        }
        if (c.verb == "frames") {
            // The frame that reads the command is not counted: after `frames 2` the next two calls
            // do nothing more and the third runs the following command.
            waitFrames_ = static_cast<int>(num(0));
            return out;
        }
        if (c.verb == "click" || c.verb == "down" || c.verb == "up") {
            engine::PointerEvent e;
            e.type = c.verb == "up" ? engine::PointerEvent::Type::Up : engine::PointerEvent::Type::Down;
            e.x = num(0);
            e.y = num(1);
            pointers.push_back(e);
            if (c.verb == "click") {
                e.type = engine::PointerEvent::Type::Up;
                pendingUps_.push_back(e);
            }
            return out;  // one pointer edge per frame, as a hand would
        }
        if (c.verb == "key") {
            const host::Key k = *keyNamed(c.args.at(0));
            input.press(k);
            pendingReleases_.push_back(k);
            return out;
        }
        if (c.verb == "type") {
            TypeUtf8(c.args.at(0).c_str(), input);
            return out;
        }
        if (c.verb == "screenshot") {
            out.screenshot = c.args.at(0);
            return out;
        }
        if (c.verb == "resize") {
            out.resizeW = static_cast<int>(num(0));
            out.resizeH = static_cast<int>(num(1));
            return out;
        }
        if (c.verb == "quit") {
            out.quit = true;
            return out;
        }
    }
    return out;
}

}  // namespace mirabu::platform
