// The clipboard of every host: keeps the last text the game copied (for the automation
// driver) and hands it to the system's clipboard when the host has one.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "host/clipboard.h"

namespace mirabu::platform {

class CapturedClipboard final : public host::Clipboard {
public:
    // Puts a text on the system clipboard; true when it got there.
    using SystemWriter = std::function<bool(const std::string&)>;

    // `last` is borrowed and must outlive the clipboard. Without a writer the text is only
    // kept, and counts as copied (a headless run has no system to hand it to).
    explicit CapturedClipboard(std::string& last, SystemWriter system = {})
        : last_(last), system_(std::move(system)) {}

    bool copyText(const std::string& text) override {
        last_ = text;
        return system_ ? system_(text) : true;
    }

private:
    std::string& last_;
    SystemWriter system_;
};

}  // namespace mirabu::platform
