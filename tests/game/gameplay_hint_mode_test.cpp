// The reveal booster's slot pick (hint-selection mode) belongs to one board: whatever ends
// or rebuilds that board ends the pick, the pick holds one slot, and its confirmation pays
// only what the balance holds at that moment. Also: a skip shows every slot, however long
// the answer.
#include <gtest/gtest.h>

#include "game/gameplay_fixture.h"
#include "levels/level_rule.h"

namespace mirabu::gameplay_test {
namespace {

// Fixture levels: 5 BOOK over KOBXOAQLOMEBRT, 7 HOUSE, 15 CAB over TCAB.

int SelectedSlots(const GamePlayScene& s) {
    // Counts the highlights that are shown, not the screen's own selectedAnswerSlot pointer, so
    // the tests can tell when the two disagree. Each active highlight adds 1 through the bool to
    // int conversion.
    int n = 0;
    for (const AnswerSlot* slot : s.answerSlots) n += slot->selectedSlot->activeSelf();
    return n;
}

// A pick leaves traces in four places: the dialog, the selected pointer, the highlight and the
// pressable empty slots. All four are checked, because a leftover in one of them could still let a
// later press or confirm act on the ended pick.
void ExpectNoPick(const GamePlayScene& s) {
    EXPECT_FALSE(s.revealDialog->activeSelf());
    EXPECT_EQ(s.selectedAnswerSlot, nullptr);
    EXPECT_EQ(SelectedSlots(s), 0);
    for (const AnswerSlot* slot : s.answerSlots) {
        // Revealed and filled slots are passed over, since the rule is about empty ones. On a
        // skipped board every slot is revealed, so this loop then checks nothing and the three
        // expectations above carry the test.
        if (!slot->revealed() && !slot->filled()) {
            EXPECT_FALSE(slot->emptySlot->button()->interactable()) << "an empty slot is pressable only while picking";
        }
    }
}

// The skip moves the player record to level 8 while the screen still holds the solved level 7. A
// confirm that still worked here would charge for a reveal and mark it on level 8, which the
// player has not seen yet.
TEST(GameplayHintMode, ASkippedBoardEndsThePickAndItsConfirmPaysNothing) {
    struct Case {
        const char* how;
        void (*skip)(GamePlayScene&);
        int goldAfterSkip;
    };
    // The player starts with 800 coins. The bought skip costs 200 and solving the level earns 4,
    // giving 604; the offered skip is free, giving 804. A confirm that still paid would show up as
    // 60 less in either case.
    const Case cases[] = {
        {"bought", [](GamePlayScene& s) { s.ConfirmUsingBooster(kBoosterSkip); }, 800 - 200 + 4},
        {"by the skip offer", [](GamePlayScene& s) { s.WatchAdsToSkip(); }, 800 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A fresh board for each case, so the balance, the level and the pick start over.
        PlayBoard board;
        board.EnterArcade(7);
        GamePlayScene& s = *board.screen;
        s.ConfirmUsingBooster(kBoosterReveal);
        ASSERT_TRUE(s.revealDialog->activeSelf());
        c.skip(s);
        board.Frames(2);
        ASSERT_TRUE(s.won);
        ExpectNoPick(s);
        s.OnConfirmHintButtonPressed();
        board.Frames(2);
        EXPECT_EQ(board.player.gold(), c.goldAfterSkip);
        EXPECT_EQ(board.player.currentArcadeLevel(), 8);
        EXPECT_EQ(board.player.currentArcadeRevealCount(), 0) << "nothing revealed on the next level";
    }
}

// Choosing reveal a second time must not leave two highlighted slots or a highlight that the
// pointer does not know. The test does not fix which slot stays selected, just that exactly one is
// and that the pointer names it.
TEST(GameplayHintMode, ChoosingRevealAgainKeepsOneSelectedSlot) {
    PlayBoard board;
    board.EnterArcade(7);
    GamePlayScene& s = *board.screen;
    s.ConfirmUsingBooster(kBoosterReveal);
    board.Tap(*s.answerSlots[3]->emptySlot);
    ASSERT_EQ(s.selectedAnswerSlot, s.answerSlots[3]);
    s.ConfirmUsingBooster(kBoosterReveal);  // the hints button still works while picking
    EXPECT_EQ(SelectedSlots(s), 1);
    ASSERT_NE(s.selectedAnswerSlot, nullptr);
    EXPECT_TRUE(s.selectedAnswerSlot->selectedSlot->activeSelf());

    s.OnConfirmHintButtonPressed();
    board.Frames(2);
    // Summing the bools gives the number of revealed slots. One reveal for one payment is the
    // rule: 800 - 60 = 740, where a double charge would give 680.
    int revealed = 0;
    for (const AnswerSlot* slot : s.answerSlots) revealed += slot->revealed();
    EXPECT_EQ(revealed, 1);
    EXPECT_EQ(board.player.gold(), 740);
    ExpectNoPick(s);
}

// These boosters rebuild the slots, so a selectedAnswerSlot kept from before would belong to the
// old board. The prices follow from the results: removing letters takes 80 (800 to 720) and a
// picture's word takes 120 (800 to 680).
TEST(GameplayHintMode, ABoardRebuiltUnderThePickEndsIt) {
    struct Case {
        const char* booster;
        BoosterType type;
        int goldAfter;
    };
    for (Case c : {Case{"remove letters", kBoosterRemoveLetters, 720}, Case{"word of picture 1", kBoosterPicture1Word, 680},
                   Case{"word of picture 2", kBoosterPicture2Word, 680}}) {
        SCOPED_TRACE(c.booster);
        PlayBoard board;
        board.EnterArcade(5);
        GamePlayScene& s = *board.screen;
        // Fills the first two slots, which leaves slot 3 empty and free to be picked, and gives
        // the rebuild some letters to carry over.
        board.Spell("BO");
        s.ConfirmUsingBooster(kBoosterReveal);
        board.Tap(*s.answerSlots[3]->emptySlot);
        s.ConfirmUsingBooster(c.type);
        board.Frames(2);
        ExpectNoPick(s);
        EXPECT_EQ(board.Slots(), "BO__") << "the player's letters survive the rebuild";

        // The confirm of the ended pick has no slot of this board to reveal.
        s.OnConfirmHintButtonPressed();
        board.Frames(2);
        // The balance shows the booster's price alone; a reveal paid on top would leave 60 less,
        // for example 660 instead of 720.
        EXPECT_EQ(board.player.gold(), c.goldAfter);
        EXPECT_EQ(board.player.currentArcadeRevealCount(), 0);
        for (const AnswerSlot* slot : s.answerSlots) EXPECT_FALSE(slot->revealed());
    }
}

// Hiding the screen ends the pick even though no board replaces it yet. The confirm is called
// directly on the hidden screen, so it is the handler itself that has to refuse.
TEST(GameplayHintMode, ALeftBoardTakesNoConfirmAndComesBackWithoutThePick) {
    PlayBoard board;
    board.EnterArcade(7);
    GamePlayScene& s = *board.screen;
    s.ConfirmUsingBooster(kBoosterReveal);
    board.screenNode().setActive(false);  // the player went back to the main menu
    s.OnConfirmHintButtonPressed();
    board.Frames(2);
    EXPECT_EQ(board.player.gold(), 800);
    EXPECT_EQ(board.player.currentArcadeRevealCount(), 0);

    board.screenNode().setActive(true);
    // Calls EnterGame straight away instead of EnterArcade, which would first write the level and
    // the help counts into the prefs again. The player comes back with the record just as it was
    // left.
    ASSERT_TRUE(s.EnterGame(kArcadeMode));
    board.Frames(1);
    ExpectNoPick(s);
}

// A reveal costs 60, and the balance can fall between choosing it and confirming it. Both cases
// start with 130, enough to open the pick, and end below the price: 130 - 120 = 10, and 59, which
// is one coin short.
TEST(GameplayHintMode, ConfirmChecksThePriceAgainAndRefusesAShortBalance) {
    struct Case {
        const char* how;
        void (*spend)(PlayBoard&);
        int goldAfter;
    };
    const Case cases[] = {
        // 130 coins when reveal was chosen; a picture word bought while picking leaves 10.
        {"a word bought while picking", [](PlayBoard& b) { b.player.BuySubLevel(kArcadeMode, 1); }, 10},
        // The balance dropped some other way (another device's play, a sync).
        {"the balance dropped to 59", [](PlayBoard& b) {
             // The stored value is changed first and Setup run after it, so that the player record
             // takes up the 59.
             b.fake().prefs.setInt("gold", 59);
             b.player.Setup(b.engine().services());
         }, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PlayBoard board;
        // Must come before EnterArcade, whose player.Setup call loads the record from the prefs;
        // the assertion on 130 below guards this order.
        board.fake().prefs.setInt("gold", 130);
        board.EnterArcade(15);
        GamePlayScene& s = *board.screen;
        ASSERT_EQ(board.player.gold(), 130);
        s.ConfirmUsingBooster(kBoosterReveal);
        ASSERT_TRUE(s.revealDialog->activeSelf());
        c.spend(board);
        s.OnConfirmHintButtonPressed();
        board.Frames(2);
        EXPECT_EQ(board.player.gold(), c.goldAfter) << "never below zero, nothing taken";
        EXPECT_EQ(board.player.currentArcadeRevealCount(), 0);
        for (const AnswerSlot* slot : s.answerSlots) EXPECT_FALSE(slot->revealed());
        // A refused confirm closes the pick as well, so the player is not left in a selection that
        // cannot be paid for.
        ExpectNoPick(s);
    }
}

// The longest answer a board can show; the skip once covered only sixteen slots.
TEST(GameplaySkip, EverySlotOfTheLongestAnswerIsShown) {
    // The letters all differ, so a slot that is missing, repeated or out of order changes the
    // string compared below. The alphabet gives at most 26 letters, because substr stops at its
    // end.
    const std::string answer = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ").substr(0, std::size_t(kMaxAnswerLetters));
    for (bool byVideo : {false, true}) {
        SCOPED_TRACE(byVideo ? "by video" : "bought");
        PlayBoard board;
        // Comes after the PlayBoard is built, since its constructor loads the fixture levels into
        // this same singleton, and before EnterArcade, which reads the level. The empty object
        // takes index 0, so the long answer is level 1. Its letter list has one spare X.
        ASSERT_TRUE(WebLevel::GetSingleton().LoadResourceFromJsonString(
            R"({"levels": [{}, {"ans": ")" + answer + R"(", "avc": ")" + answer + R"(X", "words": ["ABC", "DEF"]}]})"));
        board.EnterArcade(1);
        GamePlayScene& s = *board.screen;
        ASSERT_EQ(s.answerSlots.size(), answer.size());
        if (byVideo) s.WatchAdsToSkip();
        else s.ConfirmUsingBooster(kBoosterSkip);
        board.Frames(2);
        EXPECT_EQ(board.Slots(), answer);
        for (const AnswerSlot* slot : s.answerSlots) EXPECT_TRUE(slot->revealed());
        EXPECT_TRUE(s.won);
        EXPECT_EQ(board.player.currentArcadeLevel(), 2);
        EXPECT_EQ(board.player.gold(), byVideo ? 804 : 604);
    }
}

}  // namespace
}  // namespace mirabu::gameplay_test
