// The analytics catalogue: event names and the payloads every sender builds, keys in the
// order the events carry them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/analytics.h"

namespace mirabu {

namespace analytics {

inline constexpr const char* kEnterGame = "enterGame";
inline constexpr const char* kInviteButtonPressed = "inviteButtonPressed";
inline constexpr const char* kRateButtonPressed = "rateButtonPressed";
inline constexpr const char* kOurGamesButtonPressed = "ourGamesButtonPressed";
inline constexpr const char* kGoToOurGame = "goToOurGame";
inline constexpr const char* kPassLevel = "passLevel";
inline constexpr const char* kRateDialogRate = "RateDialogRate";
inline constexpr const char* kRateDialogRemind = "RateDialogRemind";
inline constexpr const char* kRateDialogNoRate = "RateDialogNoRate";
inline constexpr const char* kNoWatchAdsToSkipLevel = "noWatchAdsToSkipLevel";
inline constexpr const char* kWatchAdsToSkipLevel = "watchAdsToSkipLevel";
inline constexpr const char* kWatchRewardedVideo = "watchRewardedVideo";
inline constexpr const char* kUseBooster = "useBooster";
inline constexpr const char* kShareLevelOnFacebook = "shareLevelOnFacebook";
inline constexpr const char* kDailyStarted = "dailyStarted";
inline constexpr const char* kDailyWon = "dailyWon";

inline constexpr const char* kSceneMainMenu = "mainMenu";
inline constexpr const char* kSceneInGame = "ingame";

// The same keys from the level on the gameplay screen, with the record's balance.
host::AnalyticsPayload GameplayPayload(std::int32_t currentLevel, std::int32_t currentRevealCount,
                                       std::int32_t currentBombCount, std::int32_t gold);
// Gameplay payload then "scene".
host::AnalyticsPayload GameplayPayloadWithScene(std::int32_t currentLevel, std::int32_t currentRevealCount,
                                                std::int32_t currentBombCount, std::int32_t gold,
                                                std::string_view scene);
// "usedBooster", then the gameplay payload with the counts after the booster.
host::AnalyticsPayload UseBoosterPayload(std::int32_t boosterType, std::int32_t currentLevel,
                                         std::int32_t currentRevealCount, std::int32_t currentBombCount,
                                         std::int32_t gold);
// "currentLevel", "currentReveal", "currentBomb", "watchRewardAdsCount", "remainingGold".
host::AnalyticsPayload WatchRewardedVideoPayload(std::int32_t currentLevel, std::int32_t currentRevealCount,
                                                 std::int32_t currentBombCount, std::int32_t watchRewardAdsCount,
                                                 std::int32_t gold);

// "day" (the day number, 0 = 2027-01-01), "streak" (as the player sees it).
host::AnalyticsPayload DailyStartedPayload(std::int32_t day, std::int32_t streak);
// "day", "wrongAnswers" (full wrong answers before the win), "hintsUsed" (1 or 0),
// "streak" (after the win).
host::AnalyticsPayload DailyWonPayload(std::int32_t day, std::int32_t wrongAnswers, bool hintsUsed,
                                       std::int32_t streak);

// Sends the event only when the service is enabled; the payload is built only then.
// Returns whether it was sent.
bool SendEvent(host::Analytics& service, const std::string& name,
               const std::function<host::AnalyticsPayload()>& buildPayload);

}  // namespace analytics
}  // namespace mirabu
