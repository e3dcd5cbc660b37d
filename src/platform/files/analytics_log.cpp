/*
 * Turns each event accepted while enabled into one JSON line, appends it to a file opened on first
 * use, and passes it to the capture callback even after file output has failed.
 */
#include "platform/files/analytics_log.h"

#include <nlohmann/json.hpp>

#include "host/log.h"
#include "platform/files/data_dir.h"

namespace mirabu::platform {

AnalyticsLog::AnalyticsLog(std::string dataDir, host::Log* log, AnalyticsSettings settings)
    : dir_(std::move(dataDir)), log_(log), settings_(std::move(settings)) {
    // Otherwise a flush past the file-size limit would end the process before customEvent could
    // see the error.
    KeepRunningPastFileSizeLimit();
}

AnalyticsLog::~AnalyticsLog() {
    if (file_) std::fclose(file_);
}

std::string AnalyticsLog::EventLine(const std::string& name, const host::AnalyticsPayload& payload) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    for (auto& [key, value] : payload) {
        if (auto* n = std::get_if<std::int32_t>(&value)) body[key] = *n;
        else body[key] = std::get<std::string>(value);
    }
    nlohmann::ordered_json line = {{"name", name}, {"payload", std::move(body)}};
    // Indent -1 keeps the event on one line; replace writes U+FFFD for invalid UTF-8, where the
    // default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsLog::customEvent(const std::string& name, const host::AnalyticsPayload& payload) {
    if (!settings_.enabled) return;
    std::string line = EventLine(name, payload);
    if (settings_.writeFile && !fileFailed_) {
        if (!file_ && EnsureDir(dir_)) file_ = std::fopen(path().c_str(), "ae");
        // fprintf may only fill the buffer, so the flush is what surfaces a full disk at this
        // event.
        bool written = file_ && std::fprintf(file_, "%s\n", line.c_str()) >= 0 && std::fflush(file_) == 0;
        if (!written) {
            // Never reset: one failed open or write ends file output for this object's lifetime.
            fileFailed_ = true;
            if (log_) log_->line("analytics: cannot write " + path() + "; events are no longer recorded");
        }
    }
    if (capture_) capture_(name, payload, line);
}

}  // namespace mirabu::platform
