/*
 * Checks the device services and the desktop link opener: seeded random draws, the size, clock and
 * link hooks a host can plug in, the filter on links, and the local date. The tests build their
 * own DeviceServices, so no draw or hook carries over from one to another. What they do share is
 * the process's TZ variable, which ScopedTz changes for a scope and puts back. The opener test
 * starts a real script in a temporary folder and waits for the file it writes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "platform/common/device_services.h"
#include "test_support.h"

namespace mirabu::platform {
namespace {

using testing::CapturedLog;
using testing::TempDir;

DeviceServices Seeded(std::uint32_t seed) {
    DeviceSettings s;
    s.seed = seed;
    return DeviceServices(s);
}

TEST(DeviceServices, SameSeedSameDraws) {
    auto a = Seeded(7), b = Seeded(7), c = Seeded(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        // Two devices stay in step only while they make the same calls in the same order, so a and
        // b both draw one value and one range per pass. One difference from c in 100 passes is
        // enough.
        float va = a.randomValue();
        EXPECT_EQ(va, b.randomValue());
        EXPECT_EQ(a.randomRange(0, 1000), b.randomRange(0, 1000));
        differs |= va != c.randomValue();
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.seed(), 7u);
}

TEST(DeviceServices, RandomValueStaysInTheHalfOpenUnitRange) {
    auto d = Seeded(1);
    double sum = 0;
    constexpr int n = 200000;
    for (int i = 0; i < n; ++i) {
        float v = d.randomValue();
        ASSERT_GE(v, 0.0f);
        // The upper bound needs its own check: a double just below 1 can round up to 1.0f when it
        // is narrowed to float.
        ASSERT_LT(v, 1.0f);
        sum += v;
    }
    // The mean of 200000 even draws strays by about 0.0006, so a margin of 0.01 fails on a real
    // bias and not on chance.
    EXPECT_NEAR(sum / n, 0.5, 0.01);
}

TEST(DeviceServices, RandomRangeCoversItsRangeEvenlyAndEmptyRangesGiveTheMinimum) {
    auto d = Seeded(2);
    struct Case { int min, max; };
    // A maximum at or below the minimum is an empty range. In the last pair the difference of the
    // two does not even fit an int, so the order has to be tested before any subtraction.
    for (auto [min, max] : {Case{5, 5}, Case{5, 4}, Case{INT_MAX, INT_MIN}}) EXPECT_EQ(d.randomRange(min, max), min);
    // Eleven entries as the sibling-game list: every index is drawn about as often.
    int counts[11] = {};
    constexpr int n = 110000;
    for (int i = 0; i < n; ++i) {
        int r = d.randomRange(0, 11);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 11);
        ++counts[r];
    }
    // About 10000 draws fall on each index and 500 either way is allowed, roughly five times the
    // usual scatter.
    for (int c : counts) EXPECT_NEAR(c, n / 11, n / 11 * 0.05);
    for (int i = 0; i < 1000; ++i) {
        int wide = d.randomRange(INT_MIN, INT_MAX);  // a span that needs 32 bits
        EXPECT_LT(wide, INT_MAX);
        // The maximum is excluded below zero too: -3 and -2 may come, -1 may not.
        int neg = d.randomRange(-3, -1);
        EXPECT_TRUE(neg == -3 || neg == -2);
    }
}

TEST(DeviceServices, HostSuppliesSizeClockAndLinkHandling) {
    DeviceSettings s;
    s.applicationId = "com.mirabu.wordpics.amazon";
    s.platform = host::Platform::Android;
    DeviceServices d(s);
    EXPECT_EQ(d.screenWidth(), 0);  // no window yet
    EXPECT_EQ(d.applicationId(), "com.mirabu.wordpics.amazon");
    EXPECT_EQ(d.platform(), host::Platform::Android);
    EXPECT_GT(d.utcNowMillis(), 1577836800000LL);  // the system clock: after 2020

    int w = 1242, h = 2208;
    std::int64_t now = 1000;
    std::vector<std::string> handed;
    // The hooks capture by reference, and the changes to w and now further down must show in the
    // next reading. A device that kept the first answer would fail there.
    d.setScreenSize([&] { return std::pair{w, h}; });
    d.setClock([&] { return now; });
    d.setUrlOpener([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    EXPECT_EQ(d.screenWidth(), 1242);
    EXPECT_EQ(d.screenHeight(), 2208);
    w = 2208;
    now = 5000;
    EXPECT_EQ(d.screenWidth(), 2208);
    EXPECT_EQ(d.utcNowMillis(), 5000);
    d.openUrl("market://details?id=com.example");
    EXPECT_EQ(handed, std::vector<std::string>{"market://details?id=com.example"});
    // A link passed on to the hook is still recorded in the device's own list.
    EXPECT_EQ(d.openedUrls(), handed);
    EXPECT_EQ(DeviceServices().applicationId(), "com.mirabu.wordpics");
    EXPECT_EQ(DeviceServices().platform(), host::Platform::Desktop);
}

TEST(DesktopUrlOpener, OnlyWebMailAndStoreLinksPass) {
    struct Case { const char* url; bool allowed; };
    // The upper-case HTTP shows that case does not matter, and httpsx that the whole scheme is
    // compared, not its beginning. A line break is refused even behind a good scheme, and "-h"
    // could be read as an option by the program that is started.
    for (auto [url, allowed] : {Case{"https://example.org/a?b=1", true}, Case{"HTTP://example.org", true},
                                Case{"mailto:help@example.org?subject=Hi", true},
                                Case{"market://details?id=com.example", true},
                                Case{"amzn://apps/android?p=com.example", true},
                                Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                                Case{"-h", false}, Case{"example.org", false}, Case{"", false},
                                Case{"https://example.org/\nsecond", false}, Case{"httpsx://example.org", false}}) {
        EXPECT_EQ(DesktopUrlOpener::Allowed(url), allowed) << url;
    }
}

TEST(DesktopUrlOpener, LinkIsOneArgumentAndNeverReachesAShell) {
    TempDir dir;
    std::string out = dir.file("argv.txt");
    std::string script = dir.file("fake-opener");
    {
        std::ofstream f(script);
        // The script writes the number of its arguments, a bar and the first argument, so a link
        // split in two would show as a count above 1.
        f << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << "'\n";
    }
    // The file must be executable, or the opener could not start it.
    chmod(script.c_str(), 0700);

    CapturedLog log;
    DesktopUrlOpener opener(&log, script);
    // A shell would split this at the semicolon, run touch and create the file "pwned", and
    // replace the id parts with their output. The link must arrive unchanged and that file must
    // not exist.
    std::string url = "https://example.org/?q=a;touch${IFS}" + dir.file("pwned") + "&x=$(id)`id` 'quoted'";
    ASSERT_TRUE(opener.open(url));
    std::string seen;
    // The script runs as a process of its own, so its output may come after open has returned. The
    // loop polls for about five seconds at least before it gives up.
    for (int i = 0; i < 5000 && seen.empty(); ++i) {
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        seen = ss.str();
        if (seen.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(seen, "1|" + url);
    EXPECT_FALSE(std::ifstream(dir.file("pwned")).good());

    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    // One line in all: the link that opened logged nothing, the refused one logged itself.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("file:///etc/passwd"), std::string::npos);

    // Both openers write to the same log, so the program that cannot be started brings the count
    // to two.
    DesktopUrlOpener missing(&log, dir.file("no-such-program"));
    EXPECT_FALSE(missing.open("https://example.org"));
    EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
}  // namespace mirabu::platform

namespace mirabu::platform {
namespace {

// Sets TZ (or unsets it for nullptr) for one scope, and puts the old value back.
class ScopedTz {
public:
    explicit ScopedTz(const char* value) {
        // The old value is copied at once, because the pointer from getenv may no longer hold
        // after setenv.
        if (const char* old = std::getenv("TZ")) old_ = old;
        if (value) ::setenv("TZ", value, 1);
        else ::unsetenv("TZ");
    }
    // tzset makes the C library read the restored value, so later tests do not go on with this
    // scope's zone.
    ~ScopedTz() {
        if (old_) ::setenv("TZ", old_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set at all, which is not the same as set to an empty text; the
    // destructor then unsets it again.
    std::optional<std::string> old_;
};

TEST(DeviceServices, LocalDateOfAReplayableRunIsUtcUnlessTzIsSet) {
    // 2027-01-01 23:30 UTC: already 2 January east of Greenwich, still 1 January west of it.
    const std::int64_t ms = 1'798'846'200'000;
    {
        ScopedTz tz(nullptr);
        // The last number is the second of the day: 23:30 is 84600.
        EXPECT_EQ(DeviceServices::DateAt(ms, DateZone::TzOrUtc), (host::LocalDate{2027, 1, 1, 23 * 3600 + 1800}));
    }
    {
        ScopedTz tz("UTC-3");  // POSIX sign: three hours east
        // 23:30 plus three hours is 02:30 on the next day, second 9000.
        EXPECT_EQ(DeviceServices::DateAt(ms, DateZone::TzOrUtc), (host::LocalDate{2027, 1, 2, 2 * 3600 + 1800}));
        EXPECT_EQ(DeviceServices::DateAt(ms, DateZone::System), (host::LocalDate{2027, 1, 2, 2 * 3600 + 1800}));
    }
    {
        ScopedTz tz("UTC+5");
        // Five hours west, 23:30 becomes 18:30 on the same day, second 66600.
        EXPECT_EQ(DeviceServices::DateAt(ms, DateZone::TzOrUtc), (host::LocalDate{2027, 1, 1, 18 * 3600 + 1800}));
    }
    // The device reads its own clock.
    DeviceSettings settings;
    settings.dateZone = DateZone::TzOrUtc;
    DeviceServices device(settings);
    // One millisecond before the new year. The part of a second is dropped: rounding up would give
    // 86400, which is no second of that day.
    device.setClock([] { return std::int64_t(1'798'761'600'000 - 1); });  // 2026-12-31 23:59:59.999 UTC
    ScopedTz tz(nullptr);
    EXPECT_EQ(device.localDate(), (host::LocalDate{2026, 12, 31, 86399}));
}

}  // namespace
}  // namespace mirabu::platform
