// The debug log: one line per message, to stderr or to a file, with a capture hook.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "host/log.h"

namespace mirabu::platform {

struct LogSettings {
    bool toStderr = true;
    std::string filePath;  // appended to when not empty
    // Called with every line (after line breaks were folded); for the headless host.
    std::function<void(const std::string&)> capture;
};

class DebugLog : public host::Log {
public:
    explicit DebugLog(LogSettings settings = {});
    ~DebugLog() override;
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    // A message with line breaks still makes one line: they are written as " | ", so that
    // a reader of the log can rely on one message per line.
    void line(std::string_view message) override;
    void setCapture(std::function<void(const std::string&)> capture) { settings_.capture = std::move(capture); }

private:
    LogSettings settings_;
    std::FILE* file_ = nullptr;  // owned
};

}  // namespace mirabu::platform
