#include "platform/common/device_services.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>

#include "host/log.h"

extern char** environ;

namespace mirabu::platform {

DeviceServices::DeviceServices(DeviceSettings settings)
    : settings_(std::move(settings)),
      seed_(settings_.seed ? *settings_.seed : std::random_device{}()),
      rng_(seed_) {}

int DeviceServices::screenWidth() const { return screenSize_ ? screenSize_().first : 0; }
int DeviceServices::screenHeight() const { return screenSize_ ? screenSize_().second : 0; }

float DeviceServices::randomValue() {
    // The top 24 bits make an exact float in [0, 1); std::generate_canonical<float> can
    // round up to 1.0.
    return float(rng_() >> 8) * (1.0f / 16777216.0f);
}

int DeviceServices::randomRange(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Unbiased: draws that fall into the incomplete last block of the 32-bit range are
    // drawn again. The span fits in 32 bits because both ends are ints.
    std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);
    std::uint64_t limit = (std::uint64_t(1) << 32) - ((std::uint64_t(1) << 32) % span);
    std::uint64_t r;
    do r = rng_(); while (r >= limit);
    return int(std::int64_t(minInclusive) + std::int64_t(r % span));
}

std::int64_t DeviceServices::SystemClockMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t DeviceServices::utcNowMillis() const { return clock_ ? clock_() : SystemClockMillis(); }

host::LocalDate DeviceServices::DateAt(std::int64_t utcMillis, DateZone zone) {
    // Whole seconds, rounded down also before 1970.
    const std::int64_t ms = utcMillis;
    const std::time_t seconds = std::time_t(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
    const char* tz = std::getenv("TZ");
    // localtime_r follows TZ when it is set; unset, it would read the machine's zone, which a
    // repeatable run must not see.
    const bool local = zone == DateZone::System || (tz && *tz);
    std::tm parts{};
    if (local) tzset();  // localtime_r need not see a TZ changed since the last call
    if (!(local ? localtime_r(&seconds, &parts) : gmtime_r(&seconds, &parts))) return {};
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec};
}

host::LocalDate DeviceServices::localDate() const { return DateAt(utcNowMillis(), settings_.dateZone); }

bool DeviceServices::openUrl(const std::string& url) {
    opened_.push_back(url);
    return opener_ ? opener_(url) : true;
}

DesktopUrlOpener::DesktopUrlOpener(host::Log* log, std::string program)
    : log_(log), program_(std::move(program)) {}

DesktopUrlOpener::~DesktopUrlOpener() { reap(); }

bool DesktopUrlOpener::Allowed(const std::string& url) {
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme += char(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "market" ||
           scheme == "amzn";
}

void DesktopUrlOpener::reap() {
    // The opener returns quickly; collect the ones that ended so none stays a zombie.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;  // ended, or no longer ours
    });
}

bool DesktopUrlOpener::open(const std::string& url) {
    reap();
    if (!Allowed(url)) {
        if (log_) log_->line("openUrl: refused a link that is not web, mail or store: " + url);
        return false;
    }
    // The link is one argument of its own: no shell ever sees it.
    std::string arg0 = program_;
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        if (log_) log_->line("openUrl: cannot start " + program_ + " (error " + std::to_string(rc) + ")");
        return false;
    }
    children_.push_back(pid);
    return true;
}

}  // namespace mirabu::platform
