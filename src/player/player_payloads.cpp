/*
 * Turns the player record into analytics payloads, copying the arcade values and the coins as they
 * stand at the call. The scene and destination payloads build on StandardPayload, so an entry
 * added there reaches them too.
 */
#include "player/player_payloads.h"

#include "analytics/events.h"
#include "player/player.h"

namespace mirabu::analytics {

host::AnalyticsPayload StandardPayload(const Player& player) {
    return GameplayPayload(player.currentArcadeLevel(), player.currentArcadeRevealCount(),
                           player.currentArcadeBombCount(), player.gold());
}

host::AnalyticsPayload StandardPayloadWithScene(const Player& player, std::string_view scene) {
    auto payload = StandardPayload(player);
    payload.emplace_back("scene", std::string(scene));
    return payload;
}

// Has its own keys for the same four values that StandardPayload reads, so a change to that one
// does not reach this one.
host::AnalyticsPayload PassLevelPayload(const Player& player) {
    return {{"passedLevel", player.currentArcadeLevel()},
            {"usedReveal", player.currentArcadeRevealCount()},
            {"usedBomb", player.currentArcadeBombCount()},
            {"remainingGold", player.gold()}};
}

host::AnalyticsPayload GoToOurGamePayload(const Player& player, std::string_view destinationGame) {
    auto payload = StandardPayload(player);
    payload.emplace_back("destinationGame", std::string(destinationGame));
    return payload;
}

}  // namespace mirabu::analytics
