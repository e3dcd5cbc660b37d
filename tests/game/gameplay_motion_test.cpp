// The board's motions: each ends exactly at the place, scale and look the rules give, and
// none of them ever holds up the next press.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/director_fixture.h"
#include "game/gameplay_fixture.h"

namespace mirabu::gameplay_test {
namespace {

constexpr int kRestFrames = int(BoardMotion::kLongestSeconds * 60.0f) + 2;

int CountNamed(const host::Node& n, const std::string& name) {
    int count = n.name() == name && !n.destroyed() ? 1 : 0;
    for (auto& c : n.children()) count += CountNamed(*c, name);
    return count;
}

// Every tile at its grid place at full size, every slot letter shown, nothing in flight.
void ExpectBoardAtRest(PlayBoard& board) {
    GamePlayScene& s = *board.screen;
    EXPECT_FALSE(s.Motion().Busy());
    EXPECT_EQ(CountNamed(s.node(), "flyingLetter"), 0);
    for (std::size_t i = 0; i < s.characterButtons.size(); ++i) {
        const host::Node& tile = s.characterButtons[i]->node();
        EXPECT_EQ(tile.localPosition().x, 170.0f * float(i % 7) - 510.0f) << i;
        EXPECT_EQ(tile.localPosition().y, 180.0f * float(i / 7) - 90.0f) << i;
        EXPECT_EQ(tile.localScale(), (host::Vec3{1, 1, 1})) << i;
        EXPECT_EQ(s.characterButtons[i]->characterText->text()->fadeAlpha(), 1.0f) << i;
    }
    for (AnswerSlot* slot : s.answerSlots) {
        EXPECT_EQ(slot->characterText->text()->fadeAlpha(), 1.0f);
        EXPECT_EQ(slot->node().localScale(), (host::Vec3{1, 1, 1}));
    }
    EXPECT_EQ(s.answerSlotLayer->localPosition().x, -0.5f * s.totalAnswerSlotWidth * s.answerSlotLayer->localScale().x);
    EXPECT_EQ(s.answerSlotLayer->localPosition().y, 0.0f);
}

TEST(GameplayMotion, ALetterFliesToItsSlotAndBackWithoutHoldingUpTheNextPress) {
    PlayBoard board;
    board.EnterArcade(7);  // HOUSE over H O U S E X Q
    GamePlayScene& s = *board.screen;
    board.Tap('H');
    // The board has the letter at once; only its look is on its way.
    EXPECT_EQ(board.Slots(), "H____");
    EXPECT_EQ(s.Motion().FlyingLetters(), 1);
    EXPECT_EQ(s.answerSlots[0]->characterText->text()->fadeAlpha(), 0.0f);
    EXPECT_NE(s.characterButtons[0]->node().localScale(), (host::Vec3{1, 1, 1})) << "the pressed tile squashes";
    board.Tap('O');  // in the same frame
    EXPECT_EQ(board.Slots(), "HO___");
    board.Frames(kRestFrames);
    ExpectBoardAtRest(board);

    board.Tap(*s.answerSlots[0]->filledSlot);  // back to its tile
    EXPECT_EQ(board.Slots(), "_O___");
    EXPECT_EQ(s.characterButtons[0]->characterText->text()->fadeAlpha(), 0.0f);
    board.Tap('H');  // and straight back again, mid-flight
    EXPECT_EQ(board.Slots(), "HO___");
    board.Frames(kRestFrames);
    ExpectBoardAtRest(board);
}

// Relative luminance contrast of two colours, 1 to 21.
float ContrastRatio(host::Color a, host::Color b) {
    auto lum = [](host::Color c) {
        auto ch = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * ch(c.r) + 0.7152f * ch(c.g) + 0.0722f * ch(c.b);
    };
    const float la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST(GameplayMotion, AWrongAnswerShakesTheRowShowsAMarkAndComesToRestInPlace) {
    PlayBoard board;
    board.EnterArcade(7);
    GamePlayScene& s = *board.screen;
    board.Spell("HOUS");
    EXPECT_EQ(board.Played("wrong"), 0);
    const float normalOutline = s.answerSlots[0]->characterText->text()->outlineWidth();
    board.Spell("X");
    EXPECT_TRUE(s.wrongMark->activeSelf());
    EXPECT_EQ(board.Played("wrong"), 1);  // with the shake, once
    for (AnswerSlot* slot : s.answerSlots) {
        EXPECT_EQ(slot->textColor(), AnswerSlot::kWrongColor);
        // Readable on the purple tile: an opaque outline far darker than the letter.
        const host::Text& t = *slot->characterText->text();
        EXPECT_EQ(t.outlineColor().a, 1.0f);
        EXPECT_GE(ContrastRatio(t.color(), t.outlineColor()), 4.5f);
        EXPECT_GE(t.outlineWidth(), 5.0f);
    }
    EXPECT_TRUE(s.Motion().Busy());
    board.Frames(kRestFrames);
    ExpectBoardAtRest(board);
    // The mark stands clear of the row, inside the tray.
    const host::Rect mark = s.wrongMark->worldRect(), last = s.answerSlots.back()->node().worldRect();
    EXPECT_GE(mark.cx - mark.w / 2, last.cx + last.w / 2);
    const host::Rect tray = s.answerTray->worldRect();
    EXPECT_LE(mark.cx + mark.w / 2, tray.cx + tray.w / 2);

    // Input is open during the shake: the wrong letter goes at once, and the mark with it.
    board.Spell("Q");  // the row is full: nothing happens
    board.Tap(*s.answerSlots[4]->filledSlot);
    EXPECT_EQ(board.Slots(), "HOUS_");
    EXPECT_FALSE(s.wrongMark->activeSelf());
    EXPECT_EQ(s.answerSlots[0]->characterText->text()->outlineWidth(), normalOutline);  // the plain look again
    board.Tap('E');
    EXPECT_TRUE(s.won);
    EXPECT_FALSE(s.wrongMark->activeSelf());
    EXPECT_EQ(board.Played("wrong"), 1);  // a right answer is not wrong
}

TEST(GameplayMotion, TheMarkOfALongAnswerStaysInsideTheTray) {
    PlayBoard board;
    board.EnterArcade(6);  // STRAWBERRIES: twelve slots
    GamePlayScene& s = *board.screen;
    board.Spell("STRAWBERRIEX");
    ASSERT_TRUE(s.wrongMark->activeSelf());
    board.Frames(kRestFrames);
    const host::Rect mark = s.wrongMark->worldRect(), tray = s.answerTray->worldRect();
    EXPECT_LE(mark.cx + mark.w / 2, tray.cx + tray.w / 2);
}

TEST(GameplayMotion, ShuffledTilesGlideToTheirNewPlacesAndTheBoardStaysOpen) {
    PlayBoard board;
    board.EnterArcade(5);  // BOOK over fourteen letters
    GamePlayScene& s = *board.screen;
    board.fake().device.randoms.assign(14, 0.99f);
    s.OnShuffleButtonPressed();
    EXPECT_TRUE(s.Motion().Busy());
    board.Tap('B');  // at once, while the tiles glide
    EXPECT_EQ(board.Slots(), "B___");
    board.Frames(kRestFrames);
    ExpectBoardAtRest(board);
}

TEST(GameplayMotion, TheEnlargedPictureGrowsFromItsPlaceAndShrinksBackToIt) {
    PlayBoard board;  // the 1242 x 2208 reference screen: every ratio is 1
    board.EnterArcade(7);
    GamePlayScene& s = *board.screen;
    s.OnPicture1Pressed();
    EXPECT_NE(s.pictureBorder1->localScale().x, 2.25f) << "it grows rather than jumps";
    board.Frames(kRestFrames);
    EXPECT_EQ(s.pictureBorder1->localPosition(), (host::Vec3{0, 354, 0}));
    EXPECT_EQ(s.pictureBorder1->localScale(), (host::Vec3{2.25f, 2.25f, 1}));
    s.OnPicture1Pressed();
    board.Frames(2);
    s.OnPicture2Pressed();  // taps in the middle of a motion are taken at once
    EXPECT_EQ(s.zoomMode, 2);
    s.OnPicture2Pressed();
    EXPECT_EQ(s.zoomMode, 0);
    board.Frames(kRestFrames);
    EXPECT_EQ(s.pictureBorder1->localPosition(), (host::Vec3{-300, 354, 0}));
    EXPECT_EQ(s.pictureBorder1->localScale(), (host::Vec3{1, 1, 1}));
    EXPECT_EQ(s.pictureBorder2->localPosition(), (host::Vec3{300, 354, 0}));
    EXPECT_EQ(s.pictureBorder2->localScale(), (host::Vec3{1, 1, 1}));
}

TEST(GameplayMotion, ALevelEnteredMidFlightLeavesNothingInTheAir) {
    PlayBoard board;
    board.EnterArcade(7);
    board.Spell("HOUSX");
    board.EnterArcade(8);  // before anything landed or stopped shaking
    board.Frames(1);
    ExpectBoardAtRest(board);
    EXPECT_FALSE(board.screen->wrongMark->activeSelf());
}

TEST(GameplayMotion, TheWonPanelSaysWhatWasEarnedAndTheStarsBurstBehindIt) {
    PlayBoard board;
    board.EnterArcade(1);  // CAB
    GamePlayScene& s = *board.screen;
    board.Spell("CAB");
    board.Seconds(3.0f);
    ASSERT_TRUE(s.endGameElement->activeSelf());
    EXPECT_TRUE(s.earnedText->activeSelf());
    EXPECT_EQ(s.earnedText->localScale(), (host::Vec3{1, 1, 1}));
    EXPECT_EQ(s.earnedText->find("label")->text()->text(), "+4");
    // The burst hangs under the veil's node, drawn before the panel and its texts.
    host::Node* stars = s.node().find("StarsYellow");
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->parent(), s.foreground);
    EXPECT_LT(s.foreground->siblingIndex(), s.endGameElement->siblingIndex());
    EXPECT_EQ(s.endGameElement->parent(), s.foreground->parent());
    // The gates keep their times: Continue works from when it has grown.
    EXPECT_TRUE(GlobalState::allowUserInput);
}

TEST(GameplayMotion, RandomLevelsEarnNoCoinsAndSayNone) {
    PlayBoard board;
    board.fake().prefs.setInt("currentRandomLevel", 1);
    board.EnterArcade(1);
    GamePlayScene& s = *board.screen;
    ASSERT_TRUE(s.EnterGame(kRandomMode));
    board.Spell("CAB");
    board.Seconds(3.0f);
    ASSERT_TRUE(s.endGameElement->activeSelf());
    EXPECT_FALSE(s.earnedText->activeSelf());
}

TEST(GameplayMotion, RevealedLettersSitInALockedTile) {
    PlayBoard board;
    board.EnterArcade(7, 0b101);  // H and U revealed
    GamePlayScene& s = *board.screen;
    const bool locked[] = {true, false, true, false, false};
    for (std::size_t i = 0; i < 5; ++i) {
        AnswerSlot& slot = *s.answerSlots[i];
        EXPECT_EQ(slot.lockedSlot->activeSelf(), locked[i]) << i;
        EXPECT_EQ(slot.emptySlot->activeSelf(), !locked[i]) << i;
        EXPECT_FALSE(slot.filledSlot->activeSelf()) << i;
    }
    // Entering, removing and the reveal picker never show the lock on a free slot.
    board.Spell("OSE");
    EXPECT_TRUE(s.won);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(s.answerSlots[i]->lockedSlot->activeSelf(), locked[i]) << i;
}

}  // namespace
}  // namespace mirabu::gameplay_test

namespace mirabu::director_test {
namespace {

TEST(FirstRunHelp, ANewPlayersFirstLevelSaysHowToPlayUntilTheFirstLetter) {
    struct Case {
        host::Platform platform;
        const char* text;
        bool touch = false;
    };
    const Case cases[] = {
        {host::Platform::Android, "Tap the letters to spell\nthe word the two pictures make"},
        {host::Platform::Desktop, "Tap the letters, or type them, to spell\nthe word the two pictures make"},
        {host::Platform::Desktop, "Tap the letters to spell\nthe word the two pictures make", true},  // the page on a phone
    };
    for (const Case& c : cases) {
        DirectorHost h(1080, 1920, [&](fakes::FakeHost& f) {
            f.device.platformKind = c.platform;
            f.device.touch = c.touch;
        });
        h.Seconds(1.0f);
        h.director().GoToGamePlayScene(kArcadeMode);
        h.Frames(1);
        host::Node& help = h.Find("GamePlayScene/firstRunHelp");
        ASSERT_TRUE(help.activeSelf());
        EXPECT_EQ(help.find("helpText")->text()->text(), c.text);
        EXPECT_FALSE(help.image()->raycastTarget()) << "it never takes a tap";
        h.game().OnPicture1Pressed();
        EXPECT_FALSE(help.activeSelf()) << "never over an enlarged picture";
        h.game().OnPicture1Pressed();
        EXPECT_TRUE(help.activeSelf());
        // Taps go through it: the board is open under it.
        h.Type("c");
        EXPECT_EQ(h.game().TypedText(), "C");
        EXPECT_FALSE(help.activeSelf());
        EXPECT_EQ(h.fake.prefs.getInt(GamePlayScene::kFirstRunHelpKey), 1);
        h.KeyFrame({host::Key::Backspace}, {});
        EXPECT_EQ(h.game().TypedText(), "");
        EXPECT_FALSE(help.activeSelf()) << "an empty board again does not bring it back";
        h.director().GoToMainMenuScene(true);
        h.Frames(2);
        h.director().GoToGamePlayScene(kArcadeMode);
        h.Frames(1);
        EXPECT_FALSE(help.activeSelf()) << "nor does the level entered again";
    }
}

TEST(FirstRunHelp, NeverOnLaterLevelsOrForAPlayerWhoHasPlayed) {
    {
        DirectorHost later;
        later.Seconds(1.0f);
        later.fake.prefs.setInt("currentArcadeLevel", 2);
        later.player().Setup(later.engine().services());
        later.director().GoToGamePlayScene(kArcadeMode);
        later.Frames(1);
        EXPECT_FALSE(later.Find("GamePlayScene/firstRunHelp").activeSelf());
    }
    DirectorHost played(1080, 1920, [](fakes::FakeHost& f) { f.prefs.setInt(GamePlayScene::kFirstRunHelpKey, 1); });
    played.Seconds(1.0f);
    played.director().GoToGamePlayScene(kArcadeMode);
    played.Frames(1);
    EXPECT_FALSE(played.Find("GamePlayScene/firstRunHelp").activeSelf());
}

}  // namespace
}  // namespace mirabu::director_test
