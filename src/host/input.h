// Keyboard and touch state of the current frame.
#pragma once

#include <string>

namespace mirabu::host {

enum class Key { Space, Backspace, Delete, Escape };

class Input {
public:
    virtual ~Input() = default;
    virtual bool keyPressed(Key key) const = 0;   // went down this frame
    virtual bool keyReleased(Key key) const = 0;  // went up this frame
    // Characters typed this frame, in order, as Unicode code points.
    virtual const std::u32string& typedCharacters() const = 0;
    virtual void setMultiTouch(bool on) = 0;
    virtual bool multiTouch() const = 0;
};

}  // namespace mirabu::host
