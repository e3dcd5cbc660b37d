// Keys and typing on the board while a dialog is open over it: the dialog has the keys
// (its own text input takes what is typed), the board behind it takes none, and a board
// that is won spends nothing for a booster chosen late.
#include <gtest/gtest.h>

#include <string>

#include "game/director_fixture.h"
#include "gameplay/answer_slot.h"
#include "gameplay/character_button.h"

namespace mirabu::director_test {
namespace {

// The slots' letters, "_" for an empty one.
std::string Slots(DirectorHost& h) {
    std::string s;
    for (AnswerSlot* a : h.game().answerSlots) s += a->filled() ? a->characterString() : std::string("_");
    return s;
}

// The game on arcade level 1 (COWBOY), with C typed into the first slot.
struct TypedBoard {
    TypedBoard() {
        h.Frames(2);
        h.director().GoToGamePlayScene(kArcadeMode);
        h.Frames(2);
        h.Type("c");
        EXPECT_EQ(Slots(h), "C_____");
    }
    DirectorHost h;
};

TEST(DialogInput, LettersSpaceAndDeleteLeaveTheBoardAloneWhileADialogIsOpen) {
    struct Case {
        const char* dialog;
        void (*open)(DirectorHost&);
    };
    const Case cases[] = {
        {"boosters", [](DirectorHost& h) { h.Tap(*h.game().hintsButton); }},
        {"rate", [](DirectorHost& h) { h.director().OpenRateDialog(); }},
        {"settings", [](DirectorHost& h) { h.director().OpenSettingsDialog(); }},
        {"star", [](DirectorHost& h) { h.director().OpenStarDialog(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        TypedBoard b;
        DirectorHost& h = b.h;
        const int gold = h.player().gold();
        c.open(h);
        h.Seconds(0.5f);
        ASSERT_NE(h.director().CurrentDialogNode(), nullptr);

        h.Type("owboy");  // the rest of the answer: it would win the level behind the dialog
        h.KeyFrame({host::Key::Backspace}, {});
        h.KeyFrame({host::Key::Delete}, {});
        h.KeyFrame({host::Key::Space}, {});
        EXPECT_EQ(Slots(h), "C_____");
        EXPECT_FALSE(h.game().won);
        EXPECT_EQ(h.player().gold(), gold);
        EXPECT_EQ(h.player().currentArcadeLevel(), 1);
        ASSERT_NE(h.director().CurrentDialogNode(), nullptr) << "the dialog stays until closed";

        // The back key keeps its rule: it closes the dialog, and the board takes keys again.
        h.KeyFrame({}, {host::Key::Escape});
        EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);
        h.Type("o");
        h.KeyFrame({host::Key::Backspace}, {});
        h.Type("ow");
        EXPECT_EQ(Slots(h), "COW___");
    }
}

TEST(DialogInput, ATextInputInADialogOverTheBoardStillTakesWhatIsTyped) {
    TypedBoard b;
    DirectorHost& h = b.h;
    h.director().OpenStarDialog();
    h.Seconds(0.5f);
    host::Node& dialog = *h.director().CurrentDialogNode();
    h.Tap(*dialog.find("commentField"));
    h.Type("owboy");
    EXPECT_EQ(dialog.find("commentField")->textInput()->text(), "owboy");
    EXPECT_EQ(Slots(h), "C_____");
    EXPECT_FALSE(h.game().won);
}

// A board won while the boosters dialog is still open (here by letters put in directly,
// as nothing else can reach it) must not charge for any booster chosen afterwards.
TEST(DialogInput, NoBoosterSpendsOnceTheBoardIsWon) {
    for (const char* button : {"revealButton", "bombButton", "showPicture1Button", "showPicture2Button", "skipButton"}) {
        SCOPED_TRACE(button);
        TypedBoard b;
        DirectorHost& h = b.h;
        h.Tap(*h.game().hintsButton);
        h.Seconds(0.5f);
        host::Node* dialog = h.director().CurrentDialogNode();
        ASSERT_NE(dialog, nullptr);
        for (char letter : std::string("OWBOY")) {
            for (CharacterButton* cb : h.game().characterButtons) {
                if (!cb->used() && !cb->bombed() && cb->characterString() == std::string(1, letter)) {
                    h.game().PressCharacterButton(*cb);
                    break;
                }
            }
        }
        ASSERT_TRUE(h.game().won);
        const int gold = h.player().gold();
        ASSERT_EQ(gold, 804);
        h.Seconds(4.0f);  // the won panel has grown and opened the gate again
        ASSERT_TRUE(GlobalState::allowUserInput);
        ASSERT_EQ(h.director().CurrentDialogNode(), dialog);
        h.Tap(*dialog->find(button));
        h.Frames(2);
        h.game().OnConfirmHintButtonPressed();  // in case the reveal panel came up
        h.Seconds(2.0f);
        EXPECT_EQ(h.player().gold(), gold);
        EXPECT_EQ(h.player().currentArcadeLevel(), 2);
        EXPECT_EQ(h.player().currentArcadeSubLevel(), 0);
        EXPECT_EQ(h.player().currentArcadeBombCount(), 0);
        EXPECT_EQ(h.player().currentArcadeRevealCount(), 0) << "nothing carried over to the next level";
        EXPECT_FALSE(h.game().revealDialog->activeSelf());
        EXPECT_EQ(h.director().CurrentDialogNode(), nullptr) << "the refused booster closes the dialog";
    }
}

}  // namespace
}  // namespace mirabu::director_test
