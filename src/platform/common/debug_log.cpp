/*
 * Folds each message into a single line of text and hands it to up to three outputs in turn:
 * stderr, the log file and the capture callback. Both public entry points end in write() and
 * differ only in whether stderr is wanted, so the file and the capture get every message.
 */
#include "platform/common/debug_log.h"

#include <sys/stat.h>

namespace mirabu::platform {

DebugLog::DebugLog(LogSettings settings) : settings_(std::move(settings)) {
    if (!settings_.filePath.empty()) {
        // Rotation has to happen before the open: a rename afterwards would take the open handle
        // along to the ".1" file. Only a regular file is renamed.
        struct stat st {};
        if (settings_.rotateBytes > 0 && ::stat(settings_.filePath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            std::uintmax_t(st.st_size) >= settings_.rotateBytes)
            std::rename(settings_.filePath.c_str(), (settings_.filePath + ".1").c_str());
        file_ = std::fopen(settings_.filePath.c_str(), "ae");  // append, close-on-exec
        if (!file_ && settings_.toStderr)
            std::fprintf(stderr, "log: cannot open %s; logging to stderr only\n", settings_.filePath.c_str());
    }
}

DebugLog::~DebugLog() {
    if (file_) std::fclose(file_);
}

void DebugLog::line(std::string_view message) { write(message, settings_.toStderr); }

void DebugLog::trace(std::string_view message) { write(message, settings_.toStderr && settings_.tracesToStderr); }

void DebugLog::write(std::string_view message, bool toStderr) {
    std::string text;
    text.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        char c = message[i];
        if (c == '\r' || c == '\n') {
            // A "\r\n" pair counts as one break: "a\r\nb" becomes "a | b".
            if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
            text += " | ";
        } else {
            text += c;
        }
    }
    if (toStderr) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (file_) {
        std::fwrite(text.data(), 1, text.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);  // a crash should not eat the last lines before it
    }
    if (settings_.capture) settings_.capture(text);
}

}  // namespace mirabu::platform
