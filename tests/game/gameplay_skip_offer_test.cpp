// The skip offer's timers on levels 5 and 8.
#include <gtest/gtest.h>

#include "game/gameplay_fixture.h"

namespace mirabu::gameplay_test {
namespace {

// The offer waits for two things: its 30 s timer has to run out, and two seconds have to pass
// without a letter. The tap at 29 s therefore holds it back beyond 30 s, until about 31 s.
TEST(GameplayLoop, LetterPressMovesTheSkipOfferToTwoSecondsOfQuiet) {
    PlayBoard board;
    int offers = 0;
    board.links().IsThereAnyAdsSupport = [] { return true; };
    board.links().IsThereAnyRewardedAdsReady = [] { return true; };
    board.links().OpenSkipWatchAdsDialog = [&] { return ++offers > 1; };  // busy once, then opens
    board.EnterArcade(5);  // BOOK, no help used
    GamePlayScene& s = *board.screen;
    board.Seconds(29.0f);
    EXPECT_FALSE(s.SkipOfferDue());
    board.Tap('B');
    board.Seconds(1.5f);  // 30.5 s: its time has passed, but not two quiet seconds
    EXPECT_LT(s.watchAdsDialogCounter, 0.0f);
    EXPECT_FALSE(s.SkipOfferDue());
    EXPECT_EQ(offers, 0);
    board.Seconds(0.6f);  // 31.1 s
    EXPECT_TRUE(s.SkipOfferDue());
    EXPECT_EQ(offers, 2) << "asked again in the next frame while another dialog was open";
    EXPECT_TRUE(s.shownSkipWatchAdsDialogDialog);
    board.Seconds(5.0f);
    EXPECT_EQ(offers, 2) << "once per level";
}

TEST(GameplayLoop, SkipOfferNeedsTheMobileRecordAndAdSupport) {
    PlayBoard board;
    int offers = 0;
    board.links().IsThereAnyRewardedAdsReady = [] { return true; };
    board.links().OpenSkipWatchAdsDialog = [&] { return ++offers > 0; };
    board.links().IsThereAnyAdsSupport = [] { return false; };
    board.EnterArcade(5);
    board.Seconds(31.0f);  // no ad support
    EXPECT_EQ(offers, 0);
    board.links().IsThereAnyAdsSupport = [] { return true; };
    // Ad support is back and 31 s of play are over, so the changed dbMode is what must hold the
    // offer back now. Setup runs again so that the player takes up the new preference.
    board.fake().prefs.setString("dbMode", "server");
    board.player.Setup(board.engine().services());
    board.Seconds(1.0f);
    EXPECT_EQ(offers, 0);
}

TEST(GameplayLoop, SkipOfferNeverCountsOnceHelpWasUsed) {
    PlayBoard board;
    board.links().IsThereAnyAdsSupport = [] { return true; };
    board.EnterArcade(5, 0, 1);  // one remove-letters use
    board.Seconds(40.0f);
    // 30 is the timer's full starting value. After 40 s of play it has lost nothing, so help used
    // on entry stops the countdown itself and does not merely block the offer at its end.
    EXPECT_FLOAT_EQ(board.screen->watchAdsDialogCounter, 30.0f);
    EXPECT_FALSE(board.screen->SkipOfferDue());
}

}  // namespace
}  // namespace mirabu::gameplay_test
