// The ways a level is played. The numbers are fixed: the player record keeps progress
// per mode, and outside scripts and the analytics events name modes by them.
#pragma once

#include <cstdint>

namespace mirabu {

enum GameMode : std::int32_t {
    kArcadeMode = 1,  // the catalogue in order from level 1
    kRandomMode = 2,  // levels drawn among those already reached in arcade mode
    kDailyMode = 3,   // the day's puzzle from the daily pool
};

}  // namespace mirabu
