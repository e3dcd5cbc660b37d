// The daily pool: the levels of "Jsons/daily" (the level file's format, element 0 no
// level) and which of them is today's. One pool per run, read on first use.
#pragma once

#include <cstdint>
#include <string>

#include "host/device.h"
#include "levels/web_level.h"

namespace mirabu {

class GameRun;

class DailyPool {
public:
    DailyPool() = default;  // empty: no daily
    explicit DailyPool(GameRun& run);
    static DailyPool& GetSingleton();

    // Has the edition a daily at all?
    bool available() const { return levels_.getNumberOfAvailableLevels() >= 1; }
    const WebLevel& levels() const { return levels_; }
    // The element of "levels" that day `day` plays (0 without a pool).
    std::int32_t ElementOfDay(int day) const;
    // Today's day number on the device's clock and in its zone.
    static int Today(const host::Device& device);

    // Replaces the pool by a level file's text; false (and unchanged) when it is none.
    bool Load(std::string_view text) { return levels_.LoadResourceFromJsonString(text); }
    // No daily any more, as in an edition without a pool.
    void Clear() { levels_.LoadResourceFromJsonString(R"({"levels": [0]})"); }

private:
    WebLevel levels_;
};

// "Pictures/mrb-daily-" + element + "-" + index (index 1 or 2).
std::string DailyPictureName(std::int32_t element, int index);

}  // namespace mirabu
