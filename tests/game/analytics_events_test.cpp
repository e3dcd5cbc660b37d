// Payload builders (keys in order, integers as integers) and the enabled gate.
#include <gtest/gtest.h>

#include "analytics/events.h"
#include "doubles/fakes.h"
#include "player/player.h"
#include "player/player_payloads.h"

namespace mirabu {
namespace {

// Drops the values and keeps the order. A payload is a sequence of pairs, not a map, so comparing
// the result checks both the key names and their places.
std::vector<std::string> Keys(const host::AnalyticsPayload& p) {
    std::vector<std::string> out;
    for (auto& [k, v] : p) out.push_back(k);
    return out;
}

TEST(AnalyticsEvents, PayloadsCarryTheirKeysInOrder) {
    fakes::FakeHost h;
    // The record is seeded before Setup so that the player loads it from there. A reveal count of
    // 5 is the mask 0b101, slots 0 and 2, and is sent as that number, not as a count of slots.
    h.prefs.setString("dbMode", "mobile");
    h.prefs.setString("gold800", "received");
    h.prefs.setInt("gold", 321);
    h.prefs.setInt("currentArcadeLevel", 12);
    h.prefs.setInt("currentArcadeBombCount", 2);
    h.prefs.setString("revealMode", "selected");
    h.prefs.setInt("currentArcadeRevealCount", 5);
    h.prefs.setInt("currentRandomLevel", 3);  // random values never reach the standard payload
    host::Services s = h.services();
    Player player;
    player.Setup(s);

    host::AnalyticsPayload standard{{"currentLevel", 12}, {"currentReveal", 5}, {"currentBomb", 2}, {"remainingGold", 321}};
    // Equality covers keys, order, values and the type held, so a 12 sent as text would fail.
    EXPECT_EQ(analytics::StandardPayload(player), standard);

    auto withScene = analytics::StandardPayloadWithScene(player, analytics::kSceneMainMenu);
    EXPECT_EQ(Keys(withScene), (std::vector<std::string>{"currentLevel", "currentReveal", "currentBomb", "remainingGold", "scene"}));
    // std::get throws if the value is not a string, so this line checks the type as well.
    EXPECT_EQ(std::get<std::string>(withScene.back().second), "mainMenu");

    host::AnalyticsPayload gameplay{{"currentLevel", 3}, {"currentReveal", 1}, {"currentBomb", 0}, {"remainingGold", 321}};
    // The gameplay builders take plain numbers from the caller and no player, which is how level 3
    // can be reported here while the arcade record says 12.
    EXPECT_EQ(analytics::GameplayPayload(3, 1, 0, 321), gameplay);
    EXPECT_EQ(std::get<std::string>(analytics::GameplayPayloadWithScene(3, 1, 0, 321, analytics::kSceneInGame).back().second),
              "ingame");

    EXPECT_EQ(Keys(analytics::UseBoosterPayload(2, 3, 1, 1, 241)),
              (std::vector<std::string>{"usedBooster", "currentLevel", "currentReveal", "currentBomb", "remainingGold"}));
    EXPECT_EQ(Keys(analytics::WatchRewardedVideoPayload(3, 0, 0, 2, 100)),
              (std::vector<std::string>{"currentLevel", "currentReveal", "currentBomb", "watchRewardAdsCount", "remainingGold"}));
    auto toGame = analytics::GoToOurGamePayload(player, "com.mirabu.riddles");
    EXPECT_EQ(toGame.back().first, "destinationGame");
    EXPECT_EQ(std::get<std::string>(toGame.back().second), "com.mirabu.riddles");
    // Passing a level uses key names of its own for the level and the help; only remainingGold is
    // shared with the standard payload.
    EXPECT_EQ(Keys(analytics::PassLevelPayload(player)),
              (std::vector<std::string>{"passedLevel", "usedReveal", "usedBomb", "remainingGold"}));
}

TEST(AnalyticsEvents, DisabledServiceNeitherBuildsNorSends) {
    fakes::RecordingAnalytics service;
    int built = 0;
    // The payload is handed over as a function, so its cost is paid only when the event is really
    // sent. The counter shows whether it ran.
    auto build = [&] {
        ++built;
        return analytics::GameplayPayload(1, 0, 0, 800);
    };
    service.isEnabled = false;
    // The return value tells whether the event went out. With the service off, the builder is not
    // called and nothing is recorded.
    EXPECT_FALSE(analytics::SendEvent(service, analytics::kShareLevelOnFacebook, build));
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(service.events.empty());

    service.isEnabled = true;
    // The same call with the service on builds the payload exactly once and records one event.
    EXPECT_TRUE(analytics::SendEvent(service, analytics::kShareLevelOnFacebook, build));
    EXPECT_EQ(built, 1);
    ASSERT_EQ(service.events.size(), 1u);
    EXPECT_EQ(service.events[0].name, "shareLevelOnFacebook");
}

}  // namespace
}  // namespace mirabu
