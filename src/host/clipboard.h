// The system clipboard, for short texts the player pastes elsewhere (a result to share,
// a progress code). Writing only: the game never reads what other programs put there.
#pragma once

#include <string>

namespace mirabu::host {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Puts `text` on the clipboard; true when it got there.
    virtual bool copyText(const std::string& text) = 0;
};

// For hosts without a clipboard: nothing is ever copied.
class NoClipboard final : public Clipboard {
public:
    bool copyText(const std::string&) override { return false; }
};

}  // namespace mirabu::host
