// The debug log: one line per message, to stderr or to a file, with a capture hook.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "host/log.h"

namespace mirabu::platform {

// The desktop's log file in the data folder, and the size past which a new run starts it
// afresh (the previous one kept as "debug.log.1").
inline constexpr std::string_view kDebugLogFileName = "debug.log";
inline constexpr std::uintmax_t kDebugLogRotateBytes = 1u << 20;

struct LogSettings {
    bool toStderr = true;
    std::string filePath;  // appended to when not empty
    // A file already this large when the log opens is renamed to filePath + ".1" (replacing
    // the one before) and started afresh, so that the file of a long-played game stays
    // small. 0 keeps appending.
    std::uintmax_t rotateBytes = 0;
    // Called with every line (after line breaks were folded); for the headless host.
    std::function<void(const std::string&)> capture;
    bool tracesToStderr = true;  // false: traces go to the file and the capture only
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
    void trace(std::string_view message) override;
    void setCapture(std::function<void(const std::string&)> capture) { settings_.capture = std::move(capture); }

private:
    void write(std::string_view message, bool toStderr);
    LogSettings settings_;
    std::FILE* file_ = nullptr;  // owned
};

}  // namespace mirabu::platform
