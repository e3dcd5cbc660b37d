// The player record's set-up from the preferences store: first run, the three migrations
// in order, load, and the stored form written by saveStates.
#include <gtest/gtest.h>

#include "doubles/fakes.h"
#include "player/player.h"

namespace mirabu {
namespace {

constexpr std::int64_t kNow = 1'700'000'000'000;

// The player is not set up in SetUp. A test first fills the store as an earlier install would have
// left it, then calls Start, because the migrations depend on what they find there.
struct PlayerSetupTest : ::testing::Test {
    fakes::FakeHost host;
    host::Services services = host.services();
    Player player;

    // The clock must be set before Start, since set-up derives the free coin time from it.
    void SetUp() override { host.device.nowMillis = kNow; }
    void Start() { player.Setup(services); }
};

TEST_F(PlayerSetupTest, EmptyStoreGivesTheFirstRunRecord) {
    Start();
    EXPECT_EQ(player.gold(), 800);  // the top-up of 400 does not apply to a new player
    EXPECT_EQ(player.rateMode(), 1);
    EXPECT_EQ(player.score(), 0);
    EXPECT_EQ(player.currentArcadeLevel(), 1);
    EXPECT_EQ(player.currentArcadeSubLevel(), 0);
    EXPECT_EQ(player.currentArcadeBombCount(), 0);
    EXPECT_EQ(player.currentArcadeRevealCount(), 0);
    EXPECT_EQ(player.currentRandomLevel(), -1);
    EXPECT_EQ(player.currentRandomSubLevel(), 0);
    EXPECT_EQ(player.currentRandomBombCount(), 0);
    EXPECT_EQ(player.currentRandomRevealCount(), 0);
    EXPECT_EQ(player.adsCounter(), 1);
    EXPECT_EQ(player.dbMode(), "mobile");
    // One millisecond in the past, because a claim is offered only once its time has gone by. With
    // kNow itself a new player would still be waiting.
    EXPECT_EQ(player.freeGoldRegenCounter(), kNow - 1);
    EXPECT_TRUE(player.IsFreeCoinClaimOffered());
    EXPECT_EQ(player.playerId(), -1);

    // These three marks record that a migration is done. A later start that finds them leaves the
    // values alone.
    EXPECT_EQ(host.prefs.getString("gold800"), "received");
    EXPECT_EQ(host.prefs.getString("hasAdsCounter"), "has");
    EXPECT_EQ(host.prefs.getString("revealMode"), "selected");
    EXPECT_EQ(host.prefs.getString("freeGoldRegenCounter"), std::to_string(kNow - 1));
    // Everything set-up wrote is durable: steps 1, 2 and 3 each flushed.
    EXPECT_EQ(host.prefs.flushCount, 3);
    // The number matches the 13 keys that saveStates writes, the three marks and dbMode. A further
    // key written on the first run would change it.
    EXPECT_EQ(host.prefs.flushed().size(), 17u);
}

TEST_F(PlayerSetupTest, ExistingInstallWithoutTopUpGainsFourHundredOnce) {
    host.prefs.setString("dbMode", "mobile");
    host.prefs.setInt("gold", 350);
    // The other two migrations are marked as done, so the top-up is the only one left to run: 350
    // + 400 is 750.
    host.prefs.setString("hasAdsCounter", "has");
    host.prefs.setString("revealMode", "selected");
    Start();
    EXPECT_EQ(player.gold(), 750);
    EXPECT_EQ(host.prefs.getInt("gold"), 750);
    EXPECT_EQ(host.prefs.getString("gold800"), "received");

    Player second;  // the next start
    second.Setup(services);
    // The mark from the first start holds, otherwise this would be 1150.
    EXPECT_EQ(second.gold(), 750);
}

TEST_F(PlayerSetupTest, TheTopUpStopsAtTheLargestBalance) {
    // The first value is already at the limit, the second reaches it exactly with 400 more, and
    // the third would pass it by 53.
    for (std::int32_t stored : {2'147'483'647, 2'147'483'247, 2'147'483'300}) {
        // A new store for each value, because the mark left by one top-up would prevent the next.
        fakes::FakeHost h;
        h.prefs.setString("dbMode", "mobile");
        h.prefs.setInt("gold", stored);
        h.prefs.setString("hasAdsCounter", "has");
        h.prefs.setString("revealMode", "selected");
        host::Services s = h.services();
        Player p;
        p.Setup(s);
        EXPECT_EQ(p.gold(), 2'147'483'647) << stored;
        EXPECT_EQ(h.prefs.getInt("gold"), 2'147'483'647) << stored;
    }
}

TEST_F(PlayerSetupTest, RevealCountsBecomeBitsOfTheFirstSlots) {
    struct Case {
        std::int32_t stored;
        std::int32_t bits;
    };
    // A count of n becomes the lowest n bits, (1 << n) - 1: 3 gives binary 111, which is 7, and 5
    // gives 31. Zero and negative counts give an empty mask.
    for (Case c : {Case{3, 7}, Case{1, 1}, Case{0, 0}, Case{-2, 0}, Case{5, 31}}) {
        fakes::FakeHost h;
        h.prefs.setString("dbMode", "mobile");
        h.prefs.setString("gold800", "received");
        h.prefs.setInt("currentArcadeRevealCount", c.stored);
        h.prefs.setInt("currentRandomRevealCount", c.stored);
        host::Services s = h.services();
        Player p;
        p.Setup(s);
        EXPECT_EQ(p.currentArcadeRevealCount(), c.bits) << "stored " << c.stored;
        EXPECT_EQ(p.currentRandomRevealCount(), c.bits) << "stored " << c.stored;
        EXPECT_EQ(h.prefs.getInt("currentArcadeRevealCount"), c.bits);
        EXPECT_EQ(h.prefs.getInt("currentRandomRevealCount"), c.bits);
    }
    // Once re-encoded, the bits are not encoded again at the next start.
    fakes::FakeHost h;
    h.prefs.setString("dbMode", "mobile");
    h.prefs.setString("gold800", "received");
    h.prefs.setString("hasAdsCounter", "has");
    // With this mark the stored 3 is already a mask, slots 0 and 1. Encoding it again would give 7
    // and open a third slot.
    h.prefs.setString("revealMode", "selected");
    h.prefs.setInt("currentArcadeRevealCount", 3);
    host::Services s = h.services();
    Player p;
    p.Setup(s);
    EXPECT_EQ(p.currentArcadeRevealCount(), 3);
}

TEST_F(PlayerSetupTest, AdsCounterMigrationEndsARunningFreeCoinWait) {
    host.prefs.setString("dbMode", "mobile");
    host.prefs.setString("gold800", "received");
    host.prefs.setString("revealMode", "selected");
    // An hour of waiting is left and the counter stands at 3. Since hasAdsCounter is absent, the
    // migration resets both.
    host.prefs.setString("freeGoldRegenCounter", std::to_string(kNow + 3'600'000));
    host.prefs.setInt("adsCounter", 3);
    Start();
    EXPECT_EQ(player.freeGoldRegenCounter(), kNow - 1);
    EXPECT_EQ(player.adsCounter(), 1);
    EXPECT_TRUE(player.IsFreeCoinClaimOffered());
}

TEST_F(PlayerSetupTest, FreeCoinClockReadsBackFromItsText) {
    struct Case {
        const char* stored;
        std::int64_t read;
    };
    // A text that is not a decimal 64-bit integer offers a claim at once.
    for (Case c : {Case{"-5", -5}, Case{"1700000060000", 1'700'000'060'000}, Case{"", kNow - 1},
                   Case{"12abc", kNow - 1}, Case{"+12", kNow - 1}, Case{"99999999999999999999", kNow - 1},
                   Case{" 12", kNow - 1}}) {
        fakes::FakeHost h;
        h.device.nowMillis = kNow;
        h.prefs.setString("dbMode", "mobile");
        h.prefs.setString("gold800", "received");
        // This mark matters here: without it the migration would replace the text under test with
        // kNow - 1, and the damaged and good cases would look the same.
        h.prefs.setString("hasAdsCounter", "has");
        h.prefs.setString("revealMode", "selected");
        h.prefs.setString("freeGoldRegenCounter", c.stored);
        host::Services s = h.services();
        Player p;
        p.Setup(s);
        // The whole text must be a number. 12abc is not read as 12, a leading plus or space is
        // refused, and twenty nines are too large for 64 bits. Negative times are accepted.
        EXPECT_EQ(p.freeGoldRegenCounter(), c.read) << "stored '" << c.stored << "'";
        p.saveStates();  // the next save mends a damaged text
        EXPECT_EQ(h.prefs.getString("freeGoldRegenCounter"), std::to_string(c.read));
    }
    EXPECT_EQ(Player::ClockToText(-5), "-5");
    // The smallest value has no positive counterpart in 64 bits, so a reader that parsed the
    // digits first and negated them afterwards would fail here.
    EXPECT_EQ(Player::ClockFromText("-9223372036854775808"), INT64_MIN);
}

TEST_F(PlayerSetupTest, SaveWritesTheRecordInItsKeyOrderAndFlushes) {
    Start();
    // Drops the writes made by set-up, so that only those of the one save below are compared.
    host.prefs.writes.clear();
    int flushes = host.prefs.flushCount;
    player.saveStates();
    // The comparison is exact, so an added, missing or moved key fails. The migration marks and
    // dbMode are not rewritten by a save, and no daily key appears because no daily was played.
    const std::vector<std::string> order = {"gold",
                                            "rateMode",
                                            "score",
                                            "currentArcadeLevel",
                                            "currentArcadeSubLevel",
                                            "currentArcadeBombCount",
                                            "currentArcadeRevealCount",
                                            "currentRandomLevel",
                                            "currentRandomSubLevel",
                                            "currentRandomBombCount",
                                            "currentRandomRevealCount",
                                            "freeGoldRegenCounter",
                                            "adsCounter"};
    EXPECT_EQ(host.prefs.writes, order);
    EXPECT_EQ(host.prefs.flushCount, flushes + 1);
}

TEST_F(PlayerSetupTest, ARestartAfterACrashKeepsWhatTheLastSaveStored) {
    Start();
    player.wonArcade();
    player.wonArcade();
    // A crash now: only what the flushes made durable survives.
    host.prefs.setInt("gold", 1);  // written but never flushed
    // Throws away the unflushed gold of 1. What remains is the state after the second win: 800 + 4
    // + 4 coins, level 3 and a score of 2.
    host.prefs.restartFromDisk();
    Player restarted;
    restarted.Setup(services);
    EXPECT_EQ(restarted.gold(), 808);
    EXPECT_EQ(restarted.currentArcadeLevel(), 3);
    EXPECT_EQ(restarted.score(), 2);
}

}  // namespace
}  // namespace mirabu
