// Board set-up and letter entry on the gameplay screen.
#include <gtest/gtest.h>

#include "game/gameplay_fixture.h"

namespace mirabu::gameplay_test {
namespace {

// Fixture levels used here: 1 CAB (letters ABC), 5 BOOK (KOBXOAQLOMEBRT), 6 STRAWBERRIES
// (12 letters), 7 HOUSE, 11 WATERMELONS, 14 STRAWBERRYJAM.

TEST(GameplayBoard, AnswerRowWidthScaleAndPlaceFollowTheAnswerLength) {
    struct Case {
        int level;
        std::size_t letters;
        float width, scale, x;
    };
    const Case cases[] = {
        {7, 5, 578.0f, 1.0f, -289.0f},
        {11, 11, 1286.0f, 0.9f, -578.7f},
        {6, 12, 1404.0f, 0.85f, -596.7f},
        {14, 13, 1522.0f, 0.8f, -608.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlayBoard board;
        board.EnterArcade(c.level);
        GamePlayScene& s = *board.screen;
        ASSERT_EQ(s.answerSlots.size(), c.letters);
        EXPECT_FLOAT_EQ(s.totalAnswerSlotWidth, c.width);
        EXPECT_FLOAT_EQ(s.answerSlotLayer->localScale().x, c.scale);
        EXPECT_NEAR(s.answerSlotLayer->localPosition().x, c.x, 1e-3);
        EXPECT_FLOAT_EQ(s.answerSlots.front()->node().localPosition().x, 53.0f);
        EXPECT_FLOAT_EQ(s.answerSlots.back()->node().localPosition().x, 118.0f * float(c.letters - 1) + 53.0f);
    }
}

TEST(GameplayBoard, FourteenButtonsFillTwoRowsOfSeven) {
    PlayBoard board;
    board.EnterArcade(5);
    auto& buttons = board.screen->characterButtons;
    ASSERT_EQ(buttons.size(), 14u);
    EXPECT_EQ(board.Letters(), "KOBXOAQLOMEBRT");  // not shuffled when built
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const host::Vec3 p = buttons[i]->node().localPosition();
        EXPECT_FLOAT_EQ(p.x, 170.0f * float(i % 7) - 510.0f) << i;
        EXPECT_FLOAT_EQ(p.y, i < 7 ? -90.0f : 90.0f) << i;
    }
}

TEST(GameplayBoard, SpareLettersAreMatchedFromTheEndOfTheList) {
    // BOOK over K O B X O A Q L O M E B R T: B@11, O@8, O@4 and K@0 carry the answer, so
    // the spare letters start with O@1, B@2, X@3.
    struct Case {
        int bombs;
        const char* states;
    };
    const Case cases[] = {
        {0, ".............."},
        {1, ".xxx.........."},
        {2, ".xxx.xxx......"},  // O1 B2 X3, then A5 Q6 L7
        {9, ".xxx.xxx.xx.xx"},  // every spare letter, no answer letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bombs);
        PlayBoard board;
        board.EnterArcade(5, 0, c.bombs);
        EXPECT_EQ(board.ButtonStates(), c.states);
    }
}

TEST(GameplayBoard, ShuffleMatchesTheSpareLettersAgainOnTheNewOrder) {
    PlayBoard board;
    board.EnterArcade(5, 0, 1);
    // Every draw picks the last position: each button in turn swaps with the last one,
    // which moves the T to the front and everything else one place on.
    board.fake().device.randoms.assign(14, 0.99f);
    board.screen->ShuffleCharactersButton();
    EXPECT_EQ(board.Letters(), "TKOBXOAQLOMEBR");
    // Marks move with their buttons until the next rebuild...
    EXPECT_EQ(board.ButtonStates(), "..xxx.........");
    for (std::size_t i = 0; i < 14; ++i)
        EXPECT_FLOAT_EQ(board.screen->characterButtons[i]->node().localPosition().x, 170.0f * float(i % 7) - 510.0f);
    // ...which matches from the end of the new order (B@12, O@9, O@5, K@1), so the first
    // spare letters are now T@0, O@2 and B@3.
    board.screen->UpdateBoosterStates();
    EXPECT_EQ(board.ButtonStates(), "x.xx..........");
}

TEST(GameplayBoard, RevealMaskRevealsItsSlotsAndUsesNonSpareButtons) {
    PlayBoard board;
    board.EnterArcade(7, 0b101);  // HOUSE over H O U S E X Q
    EXPECT_EQ(board.Slots(), "H_U__");
    EXPECT_TRUE(board.screen->answerSlots[0]->revealed());
    EXPECT_FALSE(board.screen->answerSlots[1]->revealed());
    EXPECT_EQ(board.ButtonStates(), "u.u....");
    EXPECT_FALSE(board.screen->won);
}

TEST(GameplayBoard, LettersGoIntoTheFirstFreeSlotAndWinWithCorrect) {
    PlayBoard board;
    board.EnterArcade(1);  // CAB over A B C
    const int gold = board.player.gold();
    board.ClearSounds();
    board.Tap('C');
    board.Tap('A');
    EXPECT_EQ(board.Slots(), "CA_");
    EXPECT_EQ(board.Played("place"), 2);
    board.Tap('B');
    EXPECT_TRUE(board.screen->won);
    EXPECT_EQ(board.Played("place"), 2) << "the winning letter plays correct instead";
    EXPECT_EQ(board.Played("correct"), 1);
    EXPECT_FALSE(GlobalState::allowUserInput);
    EXPECT_EQ(board.player.gold(), gold + 4);
    EXPECT_EQ(board.player.currentArcadeLevel(), 2);
    for (AnswerSlot* s : board.screen->answerSlots) EXPECT_EQ(s->textColor(), AnswerSlot::kCorrectColor);
}

TEST(GameplayBoard, FullRowTakesNoLetterAndPlaysNothing) {
    PlayBoard board;
    board.EnterArcade(7);  // HOUSE
    board.Spell("HOUSX");
    board.ClearSounds();
    board.Tap('Q');
    EXPECT_EQ(board.Slots(), "HOUSX");
    EXPECT_EQ(board.ButtonStates(), "uuuu.u.");
    EXPECT_EQ(board.Played("place"), 0);
}

TEST(GameplayBoard, FullWrongAnswerTurnsOrangeRedUntilALetterIsTakenBack) {
    PlayBoard board;
    board.EnterArcade(7, 0b1);  // H revealed
    board.Spell("OUSX");
    GamePlayScene& s = *board.screen;
    EXPECT_EQ(s.answerSlots[0]->textColor(), AnswerSlot::kNormalColor) << "a revealed slot is never recoloured";
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(s.answerSlots[i]->textColor(), AnswerSlot::kWrongColor) << i;
    board.ClearSounds();
    board.Tap(*s.answerSlots[4]->filledSlot);
    EXPECT_EQ(board.Slots(), "HOUS_");
    EXPECT_EQ(board.Played("pull-back"), 1);
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(s.answerSlots[i]->textColor(), AnswerSlot::kNormalColor) << i;
}

TEST(GameplayBoard, TypedLettersMatchButtonsWithoutRegardToCase) {
    PlayBoard board;
    board.EnterArcade(1);  // CAB over A B C
    GamePlayScene& s = *board.screen;
    s.EnterCharacter("b");
    EXPECT_EQ(board.Slots(), "B__");
    s.EnterCharacter("B");  // the only B is used
    s.EnterCharacter("z");  // not on the board
    EXPECT_EQ(board.Slots(), "B__");
    s.EnterCharacter("C");
    EXPECT_EQ(board.Slots(), "BC_");
}

TEST(GameplayBoard, DeleteKeySkipsRevealedSlotsAndClearEmptiesFromTheRight) {
    PlayBoard board;
    board.EnterArcade(7, 0b100);  // HOUSE, U revealed
    GamePlayScene& s = *board.screen;
    board.Spell("HO");
    EXPECT_EQ(board.Slots(), "HOU__");
    s.OnDeleteKeyPressed();
    EXPECT_EQ(board.Slots(), "H_U__");
    s.OnDeleteKeyPressed();
    s.OnDeleteKeyPressed();  // only the revealed U is left: nothing happens
    EXPECT_EQ(board.Slots(), "__U__");
    EXPECT_FALSE(s.clearButton->button()->interactable());

    board.Spell("HOSX");
    EXPECT_TRUE(s.clearButton->button()->interactable());
    board.ClearSounds();
    board.Tap(*s.clearButton);
    EXPECT_EQ(board.Slots(), "__U__");
    EXPECT_EQ(board.Played("pull-back"), 1);
    EXPECT_EQ(board.ButtonStates(), "..u....");
    EXPECT_FALSE(s.clearButton->button()->interactable());
}

TEST(GameplayBoard, EnteringPastTheLastArcadeLevelLeavesTheBoardAlone) {
    PlayBoard board;
    board.EnterArcade(7);
    board.Spell("HO");
    board.links().ReachLastArcadeLevel = [] { return true; };
    EXPECT_FALSE(board.screen->EnterGame(kArcadeMode));
    EXPECT_EQ(board.screen->currentLevel, 7);
    EXPECT_EQ(board.Slots(), "HO___");
}

TEST(GameplayBoard, RebuildingALevelKeepsTwoPictureSprites) {
    PlayBoard board;
    const int before = board.engine().scene().resources().liveSpriteCount();
    board.EnterArcade(7);
    const int once = board.engine().scene().resources().liveSpriteCount();
    board.EnterArcade(7);
    EXPECT_EQ(board.engine().scene().resources().liveSpriteCount(), once);
    EXPECT_LE(once - before, 2);
}

TEST(GameplayBoard, ClosedGateIgnoresEveryPress) {
    PlayBoard board;
    board.EnterArcade(7);
    board.Spell("HO");
    GlobalState::allowUserInput = false;
    // Pressed directly: the gate itself is checked, so the handlers must be reached.
    board.screen->characterButtons[2]->background->button()->press();
    board.screen->answerSlots[0]->filledSlot->button()->press();
    board.screen->EnterCharacter("U");
    board.screen->OnDeleteKeyPressed();
    EXPECT_EQ(board.Slots(), "HO___");
}

}  // namespace
}  // namespace mirabu::gameplay_test
