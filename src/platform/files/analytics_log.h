// Usage analytics kept on the device: every event becomes one JSON line of
// `analytics.jsonl` in the data folder,
//
//   {"name":"passLevel","payload":{"passedLevel":3,"usedReveal":0,"scene":"ingame"}}
//
// with the payload's keys in the order they were added and integers as numbers. Nothing is
// ever sent anywhere.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "host/analytics.h"

namespace mirabu::host {
class Log;
}

namespace mirabu::platform {

struct AnalyticsSettings {
    bool enabled = true;
    bool writeFile = true;  // the headless host may keep events in memory only
    std::string fileName = "analytics.jsonl";
};

class AnalyticsLog : public host::Analytics {
public:
    // Called with every event accepted while enabled, and its JSON line (no line break).
    using Capture = std::function<void(const std::string& name, const host::AnalyticsPayload& payload,
                                       const std::string& line)>;

    // `log` is borrowed, may be null. The file is opened (and the folder created) on the
    // first event.
    explicit AnalyticsLog(std::string dataDir, host::Log* log = nullptr, AnalyticsSettings settings = {});
    ~AnalyticsLog() override;
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    bool enabled() const override { return settings_.enabled; }
    void setEnabled(bool on) { settings_.enabled = on; }
    // Ignored while disabled: a disabled service records nothing.
    void customEvent(const std::string& name, const host::AnalyticsPayload& payload) override;
    void setCapture(Capture capture) { capture_ = std::move(capture); }

    static std::string EventLine(const std::string& name, const host::AnalyticsPayload& payload);
    std::string path() const { return dir_ + "/" + settings_.fileName; }

private:
    std::string dir_;
    host::Log* log_;  // borrowed, may be null
    AnalyticsSettings settings_;
    Capture capture_;
    std::FILE* file_ = nullptr;  // owned, opened on first use
    bool fileFailed_ = false;    // reported once, then events stay in memory only
};

}  // namespace mirabu::platform
