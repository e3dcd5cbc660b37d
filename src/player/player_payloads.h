// The analytics payloads taken from the player record, beside the record they read; the
// event names and the payloads of plain numbers are in analytics/events.h.
#pragma once

#include <string_view>

#include "host/analytics.h"

namespace mirabu {

class Player;

namespace analytics {

// "currentLevel", "currentReveal", "currentBomb", "remainingGold" from the player
// record's arcade values.
host::AnalyticsPayload StandardPayload(const Player& player);

// Standard payload then "scene".
host::AnalyticsPayload StandardPayloadWithScene(const Player& player, std::string_view scene);

// "passedLevel", "usedReveal", "usedBomb", "remainingGold", taken before the win's change.
host::AnalyticsPayload PassLevelPayload(const Player& player);

// Standard payload then "destinationGame".
host::AnalyticsPayload GoToOurGamePayload(const Player& player, std::string_view destinationGame);

}  // namespace analytics
}  // namespace mirabu
