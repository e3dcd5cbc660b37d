// Keyboard and touch state of one frame, fed by the host's event pump.
#pragma once

#include <set>
#include <string>

#include "host/input.h"

namespace mirabu::platform {

class InputState : public host::Input {
public:
    // Start of a frame, before the host feeds this frame's events: forgets what went down,
    // went up and was typed in the previous frame.
    void beginFrame();
    // A key's down edge. Repeated downs of a held key (auto-repeat) are not new presses;
    // a host that wants repeats to act sends release() and press() for each.
    void press(host::Key key);
    void release(host::Key key);
    void type(char32_t codePoint);

    bool keyPressed(host::Key key) const override { return pressed_.count(key) != 0; }
    bool keyReleased(host::Key key) const override { return released_.count(key) != 0; }
    bool keyHeld(host::Key key) const { return held_.count(key) != 0; }
    const std::u32string& typedCharacters() const override { return typed_; }
    void setMultiTouch(bool on) override { multiTouch_ = on; }
    bool multiTouch() const override { return multiTouch_; }

private:
    std::set<host::Key> pressed_;
    std::set<host::Key> released_;
    std::set<host::Key> held_;
    std::u32string typed_;
    bool multiTouch_ = true;  // the phone's default
};

}  // namespace mirabu::platform
