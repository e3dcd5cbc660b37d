// Device services: window size, platform, identity, randomness, clock and links.
#pragma once

#include <cstdint>
#include <string>

namespace mirabu::host {

enum class Platform { Android, Desktop };

// A calendar date and the time of day in the device's own time zone.
struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int secondOfDay = 0;  // seconds since local midnight, 0..86399 (86400 in a leap second)
    friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

class Device {
public:
    virtual ~Device() = default;
    virtual int screenWidth() const = 0;   // window size in device pixels
    virtual int screenHeight() const = 0;
    virtual Platform platform() const = 0;
    // True when the main pointer is a finger (a phone, or the page on a touch device), so
    // texts speak of taps only: no keyboard to type on.
    virtual bool touchScreen() const { return platform() == Platform::Android; }
    virtual std::string applicationId() const = 0;  // package name, e.g. "com.example.game"
    // Uniform in [0, 1).
    virtual float randomValue() = 0;
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int randomRange(int minInclusive, int maxExclusive) = 0;
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t utcNowMillis() const = 0;
    // Today's date where the device is: the time of utcNowMillis() in the device's zone.
    virtual LocalDate localDate() const = 0;
    // Opens a web, store or mail link with the system and returns at once: true when the
    // system took the link (its opener started), false when nothing could open it.
    virtual bool openUrl(const std::string& url) = 0;
};

}  // namespace mirabu::host
