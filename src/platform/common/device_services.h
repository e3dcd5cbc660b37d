// Device services for both hosts: the window size and the clock come from the host
// (the headless host passes its virtual clock), randomness from a seeded Mersenne twister,
// and links go to a callback. Every opened link is also kept in a list for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "host/device.h"

namespace mirabu::host {
class Log;
}

namespace mirabu::platform {

// Which zone the local date is taken in.
enum class DateZone {
    System,   // the machine's own zone (a window or a page the player looks at)
    TzOrUtc,  // the zone named by TZ when it is set, else UTC: a run that repeats anywhere
};

struct DeviceSettings {
    host::Platform platform = host::Platform::Desktop;
    std::string applicationId = "com.mirabu.wordpics";
    std::optional<std::uint32_t> seed;  // none: drawn from std::random_device
    DateZone dateZone = DateZone::System;
    std::optional<bool> touchScreen;  // none: a touch screen on Android only
};

class DeviceServices : public host::Device {
public:
    using ScreenSize = std::function<std::pair<int, int>()>;  // device pixels
    using Clock = std::function<std::int64_t()>;              // ms since the epoch, UTC
    using UrlOpener = std::function<bool(const std::string&)>;  // true: the link was taken

    explicit DeviceServices(DeviceSettings settings = {});

    void setScreenSize(ScreenSize f) { screenSize_ = std::move(f); }
    void setClock(Clock f) { clock_ = std::move(f); }
    void setUrlOpener(UrlOpener f) { opener_ = std::move(f); }

    int screenWidth() const override;
    int screenHeight() const override;
    host::Platform platform() const override { return settings_.platform; }
    bool touchScreen() const override {
        return settings_.touchScreen.value_or(settings_.platform == host::Platform::Android);
    }
    std::string applicationId() const override { return settings_.applicationId; }
    float randomValue() override;
    int randomRange(int minInclusive, int maxExclusive) override;
    std::int64_t utcNowMillis() const override;
    host::LocalDate localDate() const override;
    // Without an opener a link counts as taken (it is only kept in the list).
    bool openUrl(const std::string& url) override;

    std::uint32_t seed() const { return seed_; }
    const std::vector<std::string>& openedUrls() const { return opened_; }

    static std::int64_t SystemClockMillis();
    // The date of `utcMillis` in the given zone.
    static host::LocalDate DateAt(std::int64_t utcMillis, DateZone zone);

private:
    DeviceSettings settings_;
    std::uint32_t seed_;
    std::mt19937 rng_;
    ScreenSize screenSize_;
    Clock clock_;
    UrlOpener opener_;
    std::vector<std::string> opened_;
};

// Opens links on a Linux desktop with `xdg-open URL`, started by posix_spawnp with an
// argument vector, never through a shell. Only http, https, mailto, market and amzn links
// are opened (the store links of both variants); anything else is logged and dropped.
class DesktopUrlOpener {
public:
    // `log` is borrowed, may be null. `program` is looked up on PATH.
    explicit DesktopUrlOpener(host::Log* log = nullptr, std::string program = "xdg-open");
    ~DesktopUrlOpener();
    DesktopUrlOpener(const DesktopUrlOpener&) = delete;
    DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

    // Returns true when the opener was started.
    bool open(const std::string& url);
    // The scheme test on its own: one of the five above, case-insensitive, and no control
    // characters anywhere in the link.
    static bool Allowed(const std::string& url);

private:
    void reap();
    host::Log* log_;
    std::string program_;
    std::vector<pid_t> children_;  // started openers not yet waited for
};

}  // namespace mirabu::platform
