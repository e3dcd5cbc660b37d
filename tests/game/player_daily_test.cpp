// The daily puzzle's part of the player record: what a win pays and stores, the help kept
// for one day, and a record that never played a daily keeping none of its keys.
#include <gtest/gtest.h>

#include <limits>
#include <variant>

#include "doubles/fakes.h"
#include "player/player.h"

namespace mirabu {
namespace {

// StoredAnyDailyKey looks for these names one by one, so a key that a daily save writes but this
// list lacks would go unnoticed by the first test.
const char* const kDailyKeys[] = {"dailyStreak",     "dailyBestStreak",  "dailyLastWonDay", "dailyWonDays",
                                  "dailyRevealMask", "dailyRemoveCount", "dailySubLevel",   "dailyHelpDay"};

// The player is declared last, so it is destroyed before the host and services it was set up with.
struct PlayerDailyTest : ::testing::Test {
    fakes::FakeHost host;
    host::Services services = host.services();
    std::unique_ptr<Player> player;

    void SetUp() override { Start(); }
    // Stands for a new launch of the game. The new record shares only the host with the one it
    // replaces, so whatever it knows must have come through the preferences store.
    void Start() {
        player = std::make_unique<Player>();
        player->Setup(services);
        player->SetLevelCountSource([] { return 30; });
    }
    // Reads what was flushed, not what was merely set. A missing key throws from at, and a key of
    // another type throws from std::get, which is why the text under dailyWonDays is read
    // separately.
    std::int32_t Stored(const char* key) const { return std::get<std::int32_t>(host.prefs.flushed().at(key)); }
    bool StoredAnyDailyKey() const {
        for (const char* key : kDailyKeys)
            if (host.prefs.flushed().count(key)) return true;
        return false;
    }
};

TEST_F(PlayerDailyTest, NoDailyKeyIsWrittenBeforeTheFirstDaily) {
    player->wonArcade();
    player->UseBooster(kBoosterRemoveLetters, kArcadeMode);
    player->StartDailyHelp(12);  // entering a daily buys nothing
    player->saveStates();
    EXPECT_FALSE(StoredAnyDailyKey());
}

TEST_F(PlayerDailyTest, AWinPaysOnceAndIsSavedAtOnceWithoutTouchingTheOtherModes) {
    host.prefs.setInt("gold", 100);
    host.prefs.setInt("score", 7);
    host.prefs.setInt("currentArcadeLevel", 8);
    host.prefs.setInt("currentRandomLevel", 3);
    host.prefs.flush();
    // The record made in SetUp was loaded before these values were written, so a second start is
    // needed to pick them up.
    Start();
    const std::int32_t ads = player->adsCounter();
    const int flushes = host.prefs.flushCount;

    const daily::WinOutcome first = player->wonDaily(20);
    EXPECT_TRUE(first.counted);
    EXPECT_EQ(host.prefs.flushCount, flushes + 1);
    // The first day of a streak pays 10 coins: 100 + 10.
    EXPECT_EQ(Stored("gold"), 110);
    EXPECT_EQ(Stored("dailyStreak"), 1);
    EXPECT_EQ(Stored("dailyBestStreak"), 1);
    EXPECT_EQ(Stored("dailyLastWonDay"), 20);
    EXPECT_EQ(std::get<std::string>(host.prefs.flushed().at("dailyWonDays")), "20");
    EXPECT_EQ(Stored("score"), 7);
    EXPECT_EQ(Stored("currentArcadeLevel"), 8);
    EXPECT_EQ(Stored("currentRandomLevel"), 3);
    EXPECT_EQ(player->adsCounter(), ads);

    EXPECT_FALSE(player->wonDaily(20).counted);  // the same day again
    EXPECT_EQ(player->gold(), 110);
    EXPECT_EQ(host.prefs.flushCount, flushes + 1);

    Start();  // a later start reads the streak back
    // Comparing with the outcome of the first win shows that the stored keys are enough to rebuild
    // the whole daily record.
    EXPECT_EQ(player->dailyRecord(), first.after);
}

TEST_F(PlayerDailyTest, TheSeventhDayInARowPaysFiftyAndTheRewardStopsAtTheLargestBalance) {
    for (int day = 1; day <= 6; ++day) player->wonDaily(day);
    // Taken after six wins, so the check does not depend on what the earlier days paid.
    const std::int32_t before = player->gold();
    EXPECT_EQ(player->wonDaily(7).reward, 50);
    EXPECT_EQ(player->gold(), before + 50);

    // Only the gold key is replaced. With 3 coins of room left, a larger reward has to be cut to
    // fit.
    host.prefs.setInt("gold", std::numeric_limits<std::int32_t>::max() - 3);
    host.prefs.flush();
    Start();
    player->wonDaily(8);
    EXPECT_EQ(Stored("gold"), std::numeric_limits<std::int32_t>::max());
}

TEST_F(PlayerDailyTest, HelpBoughtOnADailyIsKeptThatDayAndGoneTheNext) {
    host.prefs.setInt("gold", 1000);
    host.prefs.flush();
    Start();
    player->StartDailyHelp(30);
    player->UseBooster(kBoosterRemoveLetters, kDailyMode);
    player->SaveRevealCount(0b101, kDailyMode);
    player->BuySubLevel(kDailyMode, 2);
    // Each price is taken once, 80 for the letters, 60 for the reveal although its mask has two
    // bits set, and 120 for the sub level, which leaves 740.
    EXPECT_EQ(Stored("gold"), 1000 - 80 - 60 - 120);
    EXPECT_EQ(Stored("dailyRemoveCount"), 1);
    EXPECT_EQ(Stored("dailyRevealMask"), 0b101);
    EXPECT_EQ(Stored("dailySubLevel"), 2);
    EXPECT_EQ(Stored("dailyHelpDay"), 30);
    EXPECT_EQ(Stored("currentArcadeBombCount"), 0);

    // Nothing calls saveStates before this start, so the help has to come back from what the
    // purchases stored themselves.
    Start();
    player->StartDailyHelp(30);  // back the same day
    EXPECT_EQ(player->dailyRemoveCount(), 1);
    EXPECT_EQ(player->dailyRevealMask(), 0b101);
    EXPECT_EQ(player->dailySubLevel(), 2);

    Start();
    player->StartDailyHelp(31);  // the next day
    EXPECT_EQ(player->dailyRemoveCount(), 0);
    EXPECT_EQ(player->dailyRevealMask(), 0);
    EXPECT_EQ(player->dailySubLevel(), 0);
}

}  // namespace
}  // namespace mirabu
