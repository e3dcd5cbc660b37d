// Progress and currency operations of the player record: what each changes, that it is
// stored at once, and when the gold listeners hear of it.
#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "doubles/fakes.h"
#include "player/player.h"

namespace mirabu {
namespace {

// A fixed clock in milliseconds, so that waits and deadlines can be compared exactly.
constexpr std::int64_t kNow = 1'700'000'000'000;

// Records every balance it is told, and whether the store already held it at that moment.
struct RecordingListener : GoldListener {
    explicit RecordingListener(const fakes::MemoryPrefs& p) : prefs(p) {}
    void UpdateGold(std::int32_t newGold) override {
        told.push_back(newGold);
        // The count test comes first because at would throw if gold had never been flushed.
        storedWhenTold.push_back(prefs.flushed().count("gold") &&
                                 std::get<std::int32_t>(prefs.flushed().at("gold")) == newGold);
    }
    // A reference, not a copy, so each call sees the store as it is at that moment. The prefs must
    // outlive the listener.
    const fakes::MemoryPrefs& prefs;
    std::vector<std::int32_t> told;
    std::vector<bool> storedWhenTold;
};

struct PlayerOperationsTest : ::testing::Test {
    fakes::FakeHost host;
    host::Services services = host.services();
    std::unique_ptr<Player> player = std::make_unique<Player>();
    RecordingListener listener{host.prefs};

    void SetUp() override {
        host.device.nowMillis = kNow;
        player->Setup(services);
        player->SetLevelCountSource([this] { return levelCount; });
        player->AddGoldListener(listener);
    }
    // Puts the record into a given state through the store, as a later start would find it.
    void Restore(std::initializer_list<std::pair<const char*, std::int32_t>> ints) {
        // SetUp has already made a first run on this store, so the migration marks are present and
        // the values load as given: gold 100 gets no top-up and a reveal count of 5 is not
        // re-encoded to 31. Keys that are not listed keep what the store already holds.
        for (auto& [k, v] : ints) host.prefs.setInt(k, v);
        host.prefs.flush();
        player = std::make_unique<Player>();
        player->Setup(services);
        player->SetLevelCountSource([this] { return levelCount; });
        player->AddGoldListener(listener);
        // Forgets what was told or logged up to here, so a test counts only the effects of its own
        // calls.
        listener.told.clear();
        listener.storedWhenTold.clear();
        host.analytics.events.clear();
    }
    // The level count source reads this member at each call, so a test can change it without
    // another Restore.
    std::int32_t levelCount = 30;
};

TEST_F(PlayerOperationsTest, WinningArcadeLevelSevenPaysFourAndMovesOn) {
    Restore({{"currentArcadeLevel", 7}, {"currentArcadeRevealCount", 5}, {"currentArcadeBombCount", 1},
             {"currentArcadeSubLevel", 3}, {"gold", 100}, {"score", 6}});
    player->wonArcade();

    ASSERT_EQ(host.analytics.events.size(), 1u);
    EXPECT_EQ(host.analytics.events[0].name, "passLevel");
    // The event describes the level as it was played: level 7 and 100 coins, not the level 8 and
    // 104 coins that follow. It therefore has to be built before the win changes the record.
    host::AnalyticsPayload expected{{"passedLevel", 7}, {"usedReveal", 5}, {"usedBomb", 1}, {"remainingGold", 100}};
    EXPECT_EQ(host.analytics.events[0].payload, expected);

    EXPECT_EQ(player->currentArcadeLevel(), 8);
    EXPECT_EQ(player->gold(), 104);
    EXPECT_EQ(player->score(), 7);
    // The sub level, bombs and reveal bits belong to the level just passed, so they start again
    // from zero.
    EXPECT_EQ(player->currentArcadeSubLevel(), 0);
    EXPECT_EQ(player->currentArcadeBombCount(), 0);
    EXPECT_EQ(player->currentArcadeRevealCount(), 0);
    EXPECT_EQ(host.prefs.flushed().at("currentArcadeLevel"), fakes::MemoryPrefs::Value(8));
    EXPECT_EQ(listener.told, std::vector<std::int32_t>{104});
    EXPECT_EQ(listener.storedWhenTold, std::vector<bool>{true});  // saved, then told

    host.analytics.isEnabled = false;  // the win is the same without analytics
    player->wonArcade();
    EXPECT_EQ(host.analytics.events.size(), 1u);
    EXPECT_EQ(player->gold(), 108);
    EXPECT_EQ(player->currentArcadeLevel(), 9);
}

TEST_F(PlayerOperationsTest, BoosterAffordabilityAtTheEdgeOfEachPrice) {
    struct Case {
        std::int32_t gold, type;
        bool can;
    };
    // Each price is tried one coin short and exactly met: 60, 80, 200, 120 and 120 for types 1 to
    // 5. Types 0, 6 and -1 lie outside the range and are refused whatever the balance.
    for (Case c : {Case{59, 1, false}, Case{60, 1, true}, Case{79, 2, false}, Case{80, 2, true},
                   Case{199, 3, false}, Case{200, 3, true}, Case{119, 4, false}, Case{120, 4, true},
                   Case{119, 5, false}, Case{120, 5, true}, Case{100000, 0, false}, Case{100000, 6, false},
                   Case{100000, -1, false}}) {
        Restore({{"gold", c.gold}});
        EXPECT_EQ(player->CanUseBooster(c.type), c.can) << "gold " << c.gold << " type " << c.type;
    }
}

TEST_F(PlayerOperationsTest, SpendingOperationsTakeTheirPriceAndKeepTheOtherMode) {
    Restore({{"gold", 1000}, {"currentArcadeBombCount", 1}, {"currentRandomBombCount", 2}});
    player->UseBooster(kBoosterRemoveLetters, kArcadeMode);
    EXPECT_EQ(player->gold(), 920);
    EXPECT_EQ(player->currentArcadeBombCount(), 2);
    EXPECT_EQ(player->currentRandomBombCount(), 2);

    player->UseBooster(kBoosterRemoveLetters, kRandomMode);
    EXPECT_EQ(player->gold(), 840);
    EXPECT_EQ(player->currentRandomBombCount(), 3);

    // Costs 120 coins, 840 to 720, and sets the sub level to the number given in the mode given.
    player->BuySubLevel(kRandomMode, 2);
    EXPECT_EQ(player->gold(), 720);
    EXPECT_EQ(player->currentRandomSubLevel(), 2);
    EXPECT_EQ(player->currentArcadeSubLevel(), 0);

    player->SkipLevel(kArcadeMode, 9);
    EXPECT_EQ(player->gold(), 520);

    player->SaveSubLevel(kArcadeMode, 1);  // no coins
    EXPECT_EQ(player->gold(), 520);
    EXPECT_EQ(player->currentArcadeSubLevel(), 1);

    // Five calls gave four notices: SaveSubLevel leaves the balance alone and tells nobody.
    EXPECT_EQ(listener.told, (std::vector<std::int32_t>{920, 840, 720, 520}));
    EXPECT_EQ(listener.storedWhenTold, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(host.prefs.flushed().at("gold"), fakes::MemoryPrefs::Value(520));
}

TEST_F(PlayerOperationsTest, RevealIsToldBeforeItIsSaved) {
    Restore({{"gold", 300}, {"currentArcadeRevealCount", 1}});
    // The argument is the whole new mask, not just the added slot: 1 is already open and 4 is the
    // new bit, so 5 replaces 1. One call costs 60 coins.
    player->SaveRevealCount(1 | 4, kArcadeMode);
    EXPECT_EQ(player->currentArcadeRevealCount(), 5);
    EXPECT_EQ(player->gold(), 240);
    EXPECT_EQ(listener.told, std::vector<std::int32_t>{240});
    // Here the order is the reverse of the other spending operations. A listener hears 240 while
    // the flushed store still holds 300, so it must use the number it is given and not read the
    // store.
    EXPECT_EQ(listener.storedWhenTold, std::vector<bool>{false});
    EXPECT_EQ(host.prefs.flushed().at("currentArcadeRevealCount"), fakes::MemoryPrefs::Value(5));
}

TEST_F(PlayerOperationsTest, UseBoosterWithAnUnknownModeChangesNothingButStillSavesAndTells) {
    Restore({{"gold", 500}, {"currentArcadeBombCount", 1}, {"currentRandomBombCount", 1}});
    int flushes = host.prefs.flushCount;
    // The first call pairs a good booster with an unknown mode, the second a good mode with a
    // booster that UseBooster does not charge for. Both take no coins, yet each flushes once and
    // tells the unchanged 500.
    player->UseBooster(kBoosterRemoveLetters, GameMode{4});
    player->UseBooster(kBoosterPicture1Word, kArcadeMode);
    EXPECT_EQ(player->gold(), 500);
    EXPECT_EQ(player->currentArcadeBombCount(), 1);
    EXPECT_EQ(player->currentRandomBombCount(), 1);
    EXPECT_EQ(host.prefs.flushCount, flushes + 2);
    EXPECT_EQ(listener.told, (std::vector<std::int32_t>{500, 500}));
}

TEST_F(PlayerOperationsTest, RandomLevelIsDrawnAmongTheLevelsReached) {
    Restore({{"currentArcadeLevel", 1}, {"currentRandomBombCount", 2}, {"currentRandomSubLevel", 1}});
    // The last value is the largest float below 1, so the draw is tried at both ends of its range.
    // With only level 1 reached, each of them must give 1.
    host.device.randoms = {0.0f, 0.5f, 0.99999994f};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(player->startRandomLevel(), 1);
    EXPECT_EQ(player->currentRandomBombCount(), 0);
    EXPECT_EQ(player->currentRandomSubLevel(), 0);
    EXPECT_EQ(host.prefs.flushed().at("currentRandomLevel"), fakes::MemoryPrefs::Value(1));
    // Starting a random level is free, so the gold listeners hear nothing.
    EXPECT_TRUE(listener.told.empty());

    // Arcade level 50 with 30 levels in the catalogue: 1 to 30, floor(r * 30) + 1.
    Restore({{"currentArcadeLevel", 50}});
    // Traced: 0.5 * 30 is 15 and gives 16, the largest float stays just under 30 and gives 30,
    // 0.0333 * 30 is 0.999 and still gives 1, and 0.0334 * 30 is 1.002 and gives 2.
    host.device.randoms = {0.0f, 0.5f, 0.99999994f, 0.0333f, 0.0334f};
    EXPECT_EQ(player->startRandomLevel(), 1);
    EXPECT_EQ(player->startRandomLevel(), 16);
    EXPECT_EQ(player->startRandomLevel(), 30);
    EXPECT_EQ(player->startRandomLevel(), 1);
    EXPECT_EQ(player->startRandomLevel(), 2);

    // Arcade level 12 with 30 levels: only the first 12.
    Restore({{"currentArcadeLevel", 12}});
    // The smaller of the arcade level and the level count is the limit: 0.99 * 12 is 11.88, which
    // gives 12.
    host.device.randoms = {0.99f};
    EXPECT_EQ(player->startRandomLevel(), 12);

    levelCount = 0;  // an empty catalogue still gives level 1
    host.device.randoms = {0.7f};
    EXPECT_EQ(player->startRandomLevel(), 1);
}

TEST_F(PlayerOperationsTest, FreeCoinClaimsPayAndRestartTheMinute) {
    Restore({{"gold", 10}});
    ASSERT_EQ(player->adsCounter(), 1);
    // Five seconds after set-up, so the new deadline is seen to run from the claim and not from
    // the start of the record.
    const std::int64_t T = kNow + 5'000;
    host.device.nowMillis = T;
    player->ClaimFreeCoins();
    EXPECT_EQ(player->gold(), 70);
    EXPECT_EQ(player->freeGoldRegenCounter(), T + 60'000);
    // Kept as text, because a time in milliseconds of this size does not fit the 32-bit integers
    // used for the other numbers.
    EXPECT_EQ(host.prefs.flushed().at("freeGoldRegenCounter"), fakes::MemoryPrefs::Value(std::to_string(T + 60'000)));
    // The comparison is strict: at the deadline itself the claim is still closed, and one
    // millisecond later it opens.
    host.device.nowMillis = T + 60'000;
    EXPECT_FALSE(player->IsFreeCoinClaimOffered());
    host.device.nowMillis = T + 60'001;
    EXPECT_TRUE(player->IsFreeCoinClaimOffered());

    // The clock stands still for these three claims, and the second and third are paid although a
    // new wait is running. ClaimFreeCoins does not check the wait, so callers must ask
    // IsFreeCoinClaimOffered first.
    player->ClaimFreeCoins();
    player->ClaimFreeCoins();
    player->ClaimFreeCoins();  // four in a row
    // Four claims take the counter from 1 to 3, so it does not simply count claims.
    EXPECT_EQ(player->adsCounter(), 3);
    EXPECT_EQ(player->gold(), 250);
    EXPECT_EQ(listener.told, (std::vector<std::int32_t>{70, 130, 190, 250}));
}

TEST_F(PlayerOperationsTest, AClockPutBackNeverMakesTheWaitLongerThanAMinute) {
    player->ClaimFreeCoins();  // the next claim at kNow + 60,000
    host.device.nowMillis = kNow - 86'400'000;  // the system clock goes back a day
    // Without this the wait would be a day and a minute, 86,460,000 ms. The refresh pulls the
    // deadline back to one minute from the present clock and stores it at once.
    player->RefreshFreeCoinClock();
    EXPECT_EQ(player->freeGoldRegenCounter(), kNow - 86'400'000 + 60'000);
    EXPECT_EQ(host.prefs.flushed().at("freeGoldRegenCounter"),
              fakes::MemoryPrefs::Value(std::to_string(kNow - 86'400'000 + 60'000)));
    EXPECT_EQ(player->FreeCoinsWaitMillis(), 60'000);

    struct Case {
        const char* stored;
        std::int64_t wait;
    };
    // The wait is held between -1 and 60,000. The two extreme values also guard the subtraction,
    // since the smallest 64-bit number minus the current time would overflow. A deadline equal to
    // now gives 0, which still counts as waiting.
    for (Case c : {Case{"-9223372036854775808", -1}, Case{"9223372036854775807", 60'000},
                   Case{"1700000030000", 30'000}, Case{"1700000000000", 0}, Case{"1699999999999", -1}}) {
        host.device.nowMillis = kNow;
        host.prefs.setString("freeGoldRegenCounter", c.stored);
        host.prefs.flush();
        Restore({});
        EXPECT_EQ(player->FreeCoinsWaitMillis(), c.wait) << c.stored;
        EXPECT_EQ(player->IsFreeCoinClaimOffered(), c.wait < 0) << c.stored;
    }
}

TEST_F(PlayerOperationsTest, EveryRewardStopsAtTheLargestBalanceInsteadOfWrapping) {
    constexpr std::int32_t kMax = 2'147'483'647;
    struct Case {
        const char* what;
        std::int32_t before;
        // Takes the player as an argument because Restore makes a new one for each case.
        std::function<void(Player&)> reward;
        std::int32_t after;
    };
    // A win pays 4, so kMax - 3 would pass the limit by one and kMax - 4 lands on it exactly. Free
    // coins pay 60, so kMax - 59 is again one too many.
    const Case cases[] = {
        {"arcade win at the top", kMax, [](Player& p) { p.wonArcade(); }, kMax},
        {"arcade win just below", kMax - 3, [](Player& p) { p.wonArcade(); }, kMax},
        {"arcade win that fits", kMax - 4, [](Player& p) { p.wonArcade(); }, kMax},
        {"free coins at the top", kMax, [](Player& p) { p.ClaimFreeCoins(); }, kMax},
        {"free coins just below", kMax - 59, [](Player& p) { p.ClaimFreeCoins(); }, kMax},
        {"free coins that fit", 5, [](Player& p) { p.ClaimFreeCoins(); }, 65},
    };
    for (const Case& c : cases) {
        // The score starts at its limit as well, so an arcade win must not turn it negative.
        Restore({{"gold", c.before}, {"score", kMax}});
        c.reward(*player);
        EXPECT_EQ(player->gold(), c.after) << c.what;
        EXPECT_EQ(host.prefs.flushed().at("gold"), fakes::MemoryPrefs::Value(c.after)) << c.what;
        // Listeners are told the capped balance once, even when it did not change.
        EXPECT_EQ(listener.told, std::vector<std::int32_t>{c.after}) << c.what;
        EXPECT_GE(player->score(), 0) << c.what;
    }
}

TEST_F(PlayerOperationsTest, ResetArcadeProgressKeepsCoinsScoreAndRandomMode) {
    Restore({{"gold", 500}, {"score", 40}, {"currentArcadeLevel", 41}, {"currentArcadeRevealCount", 3},
             {"currentArcadeBombCount", 2}, {"currentArcadeSubLevel", 1}, {"currentRandomLevel", 9},
             {"rateMode", 2}});
    // No save follows, so the reset has to store itself. It changes no coins, and the listeners
    // stay silent.
    player->ResetArcadeProgress();
    EXPECT_EQ(player->currentArcadeLevel(), 1);
    EXPECT_EQ(player->currentArcadeRevealCount(), 0);
    EXPECT_EQ(player->currentArcadeBombCount(), 0);
    EXPECT_EQ(player->currentArcadeSubLevel(), 0);
    EXPECT_EQ(player->gold(), 500);
    EXPECT_EQ(player->score(), 40);
    EXPECT_EQ(player->currentRandomLevel(), 9);
    EXPECT_EQ(player->rateMode(), 2);
    EXPECT_EQ(host.prefs.flushed().at("currentArcadeLevel"), fakes::MemoryPrefs::Value(1));
    EXPECT_TRUE(listener.told.empty());

    player->SaveRateMode(0);
    EXPECT_EQ(host.prefs.flushed().at("rateMode"), fakes::MemoryPrefs::Value(0));
}

TEST_F(PlayerOperationsTest, ListenersAreToldInOrderAndTwiceWhenAddedTwice) {
    RecordingListener second{host.prefs};
    player->AddGoldListener(second);
    // SetUp already added this listener, so it is now registered twice. Duplicates are kept, and
    // one update reaches it twice with the first-run balance of 800.
    player->AddGoldListener(listener);
    player->UpdateGoldToListeners();
    EXPECT_EQ(listener.told, (std::vector<std::int32_t>{800, 800}));
    EXPECT_EQ(second.told, std::vector<std::int32_t>{800});
}

}  // namespace
}  // namespace mirabu
