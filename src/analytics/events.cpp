/*
 * Builds analytics payloads as ordered key and value lists, and sends events through a service
 * that may be switched off. The gameplay payload is the base that the scene and booster variants
 * extend, so a key changed there changes in those events too.
 */
#include "analytics/events.h"

namespace mirabu::analytics {

host::AnalyticsPayload GameplayPayload(std::int32_t currentLevel, std::int32_t currentRevealCount,
                                       std::int32_t currentBombCount, std::int32_t gold) {
    return {{"currentLevel", currentLevel},
            {"currentReveal", currentRevealCount},
            {"currentBomb", currentBombCount},
            {"remainingGold", gold}};
}

host::AnalyticsPayload GameplayPayloadWithScene(std::int32_t currentLevel, std::int32_t currentRevealCount,
                                                std::int32_t currentBombCount, std::int32_t gold,
                                                std::string_view scene) {
    auto payload = GameplayPayload(currentLevel, currentRevealCount, currentBombCount, gold);
    // Copied into a std::string, so the payload does not depend on the storage behind the view.
    payload.emplace_back("scene", std::string(scene));
    return payload;
}

// The booster key must come first, so the gameplay pairs are appended after it. Booster 2 at level
// 14 with 3 reveals, 1 bomb and 250 gold gives usedBooster 2, currentLevel 14, currentReveal 3,
// currentBomb 1, remainingGold 250.
host::AnalyticsPayload UseBoosterPayload(std::int32_t boosterType, std::int32_t currentLevel,
                                         std::int32_t currentRevealCount, std::int32_t currentBombCount,
                                         std::int32_t gold) {
    host::AnalyticsPayload payload{{"usedBooster", boosterType}};
    for (auto& kv : GameplayPayload(currentLevel, currentRevealCount, currentBombCount, gold)) payload.push_back(kv);
    return payload;
}

// Written out in full because watchRewardAdsCount sits before remainingGold, where appending to
// GameplayPayload could not put it.
host::AnalyticsPayload WatchRewardedVideoPayload(std::int32_t currentLevel, std::int32_t currentRevealCount,
                                                 std::int32_t currentBombCount, std::int32_t watchRewardAdsCount,
                                                 std::int32_t gold) {
    return {{"currentLevel", currentLevel},
            {"currentReveal", currentRevealCount},
            {"currentBomb", currentBombCount},
            {"watchRewardAdsCount", watchRewardAdsCount},
            {"remainingGold", gold}};
}

host::AnalyticsPayload DailyStartedPayload(std::int32_t day, std::int32_t streak) {
    return {{"day", day}, {"streak", streak}};
}

host::AnalyticsPayload DailyWonPayload(std::int32_t day, std::int32_t wrongAnswers, bool hintsUsed,
                                       std::int32_t streak) {
    return {{"day", day}, {"wrongAnswers", wrongAnswers}, {"hintsUsed", hintsUsed ? 1 : 0}, {"streak", streak}};
}

bool SendEvent(host::Analytics& service, const std::string& name,
               const std::function<host::AnalyticsPayload()>& buildPayload) {
    if (!service.enabled()) return false;
    // An empty buildPayload sends the event with no keys; calling an empty std::function would
    // throw.
    service.customEvent(name, buildPayload ? buildPayload() : host::AnalyticsPayload{});
    return true;
}

}  // namespace mirabu::analytics
