// The move-progress dialog: reached from the settings dialog, shows this record's code,
// refuses a bad code without changing anything, and replaces the record only after the
// player has seen what changes.
#include <gtest/gtest.h>

#include <string>

#include "game/director_fixture.h"
#include "menus/move_progress_dialog.h"
#include "menus/settings_dialog.h"
#include "player/progress_code.h"

namespace mirabu::director_test {
namespace {

// Moves a player's progress by code through the dialog's own fields and buttons, and compares the
// record, the flushed preferences and the labels before and after. A code goes into the input
// field, the import button decodes and checks it, and then either a refusal appears in the result
// text or the confirm panel opens. The record is replaced and written to disk only by the confirm
// button. Tests that tap wait half a second after opening a dialog, because its buttons ignore
// presses until the slide-in ends.
MoveProgressDialog& OpenFromSettings(DirectorHost& h) {
    h.Tap(h.Find("TopBar/menuButton"));
    h.Seconds(0.5f);
    h.Tap(h.Find("SettingsDialog/moveProgressButton"));
    h.Seconds(0.5f);
    host::Node* dialog = h.director().CurrentDialogNode();
    // EXPECT instead of ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns a reference.
    EXPECT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->name(), "MoveProgressDialog");
    EXPECT_TRUE(h.Find("DialogCover").activeSelf());
    return *dialog->behaviour<MoveProgressDialog>();
}

const std::string& Text(const host::Node* n) { return n->text()->text(); }

void TypeCode(DirectorHost& h, MoveProgressDialog& d, const std::string& code) {
    h.Tap(*d.importCodeInput);
    // The field keeps the code of an earlier attempt, and typing would add to it. The tap before
    // this gives the field the focus, so that the typed keys land there.
    d.importCodeInput->textInput()->setText("");
    h.Type(code);
    EXPECT_EQ(d.importCodeInput->textInput()->text(), code);
}

// A valid record that differs from a new one in gold, score, rate mode and levels, so that a field
// lost on the way shows up in a comparison. The random level 22 stays below the arcade level 40,
// as the import demands.
PlayerProgress Elsewhere() {
    PlayerProgress p;
    p.gold = 1200;
    p.score = 39;
    p.rateMode = 2;
    p.arcadeLevel = 40;
    p.arcadeRevealCount = 0b11;
    p.randomLevel = 22;
    p.randomSubLevel = 1;
    return p;
}

TEST(MoveProgressDialog, ShowsTheRecordsCodeAndRefusesABadCodeLeavingEverythingAsItWas) {
    DirectorHost h;
    h.Frames(2);
    MoveProgressDialog& d = OpenFromSettings(h);
    EXPECT_EQ(Text(d.exportCodeText), EncodeProgressCode(h.player().Progress()));
    EXPECT_FALSE(d.confirmPanel->activeSelf());
    EXPECT_EQ(Text(d.importResultText), "");

    // A copy, not a reference: it has to keep the old contents while the attempts below run.
    const auto before = h.fake.prefs.flushed();
    const int flushes = h.fake.prefs.flushCount;
    std::string tampered = EncodeProgressCode(Elsewhere());
    // Puts in a character that is sure to differ from the one there: Y if it was Z, Z otherwise.
    tampered[3] = tampered[3] == 'Z' ? 'Y' : 'Z';
    // Three ways to be bad: one character changed, cut to 20 characters, and encoded with 3 as the
    // second argument.
    for (const std::string& bad : {tampered, EncodeProgressCode(Elsewhere()).substr(0, 20),
                                   EncodeProgressCode(Elsewhere(), 3)}) {
        TypeCode(h, d, bad);
        h.Tap(*d.importButton);
        EXPECT_EQ(Text(d.importResultText), CodeProblemText(DecodeProgressCode(bad))) << bad;
        // Needed beside the comparison above, which would also hold if both texts were empty.
        EXPECT_FALSE(Text(d.importResultText).empty());
        EXPECT_FALSE(d.confirmPanel->activeSelf()) << "nothing to confirm";
    }
    EXPECT_EQ(h.fake.prefs.flushed(), before);
    EXPECT_EQ(h.fake.prefs.flushCount, flushes) << "nothing was written";
    EXPECT_EQ(h.player().gold(), 800);
    EXPECT_EQ(Text(&h.Find("TopBar/coinText")), "800");
}

TEST(MoveProgressDialog, ACodeOfTheProgressAlreadyHereAsksNothingAndChangesNothing) {
    DirectorHost h;
    h.Frames(2);
    MoveProgressDialog& d = OpenFromSettings(h);
    const PlayerProgress before = h.player().Progress();
    // The exported code describes the record as it stands, so importing it must end in a message,
    // without a question and without a change.
    TypeCode(h, d, Text(d.exportCodeText));
    h.Tap(*d.importButton);
    EXPECT_FALSE(d.confirmPanel->activeSelf());
    EXPECT_EQ(Text(d.importResultText), "This code holds the progress already on this device: nothing to change.");
    EXPECT_EQ(h.player().Progress(), before);
}

TEST(MoveProgressDialog, AGoodCodeAsksFirstThenReplacesAndSavesTheRecordAndTheTopBarShowsTheNewBalance) {
    DirectorHost h;
    h.Frames(2);
    ASSERT_FALSE(h.Find("MainMenuScene/randomButton").activeSelf()) << "level 1: no random mode yet";
    // Kept for later: the code does not carry this counter, so the import must leave the device's
    // value alone.
    const std::int64_t clock = h.player().freeGoldRegenCounter();
    MoveProgressDialog& d = OpenFromSettings(h);

    TypeCode(h, d, EncodeProgressCode(Elsewhere()));
    h.Tap(*d.importButton);
    ASSERT_TRUE(d.confirmPanel->activeSelf());
    EXPECT_EQ(Text(d.confirmText),
              "Level 1 becomes level 40.\n800 coins become 1200 coins.\nThe progress on this device is replaced.");
    EXPECT_EQ(h.player().gold(), 800) << "nothing changes before the yes";

    // "Keep mine" drops it; asking again and saying yes applies it.
    h.Tap(*d.cancelImportButton);
    EXPECT_FALSE(d.confirmPanel->activeSelf());
    EXPECT_EQ(Text(d.importResultText), "Nothing changed.");
    EXPECT_EQ(h.player().Progress().arcadeLevel, 1);
    // The code is still in the field after the refusal, so the import can be asked for again
    // without typing it anew.
    h.Tap(*d.importButton);
    h.Tap(*d.confirmImportButton);

    EXPECT_EQ(h.player().Progress(), Elsewhere());
    EXPECT_EQ(h.player().freeGoldRegenCounter(), clock) << "the device's own clock stays";
    // Reads what was flushed, not what the player object holds in memory. std::get throws if a
    // value was stored as another type, and at() throws if the key is missing.
    const auto& disk = h.fake.prefs.flushed();
    EXPECT_EQ(std::get<std::int32_t>(disk.at("gold")), 1200) << "durable at once";
    EXPECT_EQ(std::get<std::int32_t>(disk.at("currentArcadeLevel")), 40);
    // The two set bits of 0b11 are stored as the number 3.
    EXPECT_EQ(std::get<std::int32_t>(disk.at("currentArcadeRevealCount")), 3);
    EXPECT_EQ(std::get<std::int32_t>(disk.at("currentRandomLevel")), 22);
    EXPECT_EQ(std::get<std::int32_t>(disk.at("rateMode")), 2);
    EXPECT_EQ(std::get<std::int32_t>(disk.at("score")), 39);
    EXPECT_EQ(Text(&h.Find("TopBar/coinText")), "1200");
    EXPECT_EQ(Text(d.importResultText), "Done: you are on level 40 with 1200 coins.");
    EXPECT_EQ(Text(d.exportCodeText), EncodeProgressCode(Elsewhere())) << "this device's code is now the new one";
    EXPECT_FALSE(d.confirmPanel->activeSelf());
    EXPECT_TRUE(h.Find("MainMenuScene/randomButton").activeSelf()) << "the menu is laid out for level 40";

    // A second yes has nothing left to apply.
    const int flushes = h.fake.prefs.flushCount;
    // The handler is called directly because the panel with its button is hidden by now.
    d.OnConfirmImportButtonPressed();
    EXPECT_EQ(h.fake.prefs.flushCount, flushes);
}

TEST(MoveProgressDialog, ACodeNamingLevelsThisGameDoesNotHaveIsRefused) {
    // Counted from the shipped level file, which grows as levels are added.
    const std::int32_t n = [] {
        DirectorHost h;
        h.Frames(2);
        return h.player().LevelCount();
    }();
    // The rows need the room: with n = 41 the random level n - 8 is 33, which still lies past
    // arcade level 31, as the third row wants.
    ASSERT_GT(n, 40);
    const std::string total = std::to_string(n);
    struct Case {
        std::int32_t arcade, random;
        std::string refusal;  // a part of the text, or "" when the code is taken
    };
    // The arcade level may reach n + 1, which means that all levels are done, but not n + 2. The
    // random level may equal the arcade level but not pass it, and it has to be one of the n
    // levels, so n + 1 is refused even when the arcade level is n + 1 as well. A random level of
    // -1 is accepted.
    const Case cases[] = {
        {1023, -1, "This code is for level 1023, but this game has " + total + " levels"},
        {n + 2, -1, "level " + std::to_string(n + 2)},
        {31, n - 8, "random level " + std::to_string(n - 8) + " lies past its level 31"},
        {31, 1023, "random level 1023 is not among the " + total + " levels"},
        {n + 1, n + 1, "random level " + std::to_string(n + 1) + " is not among"},
        {n + 1, n, ""},  // every level done, the last one drawn
        {31, 31, ""},
        {1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.arcade) + "/" + std::to_string(c.random));
        DirectorHost h;
        h.Frames(2);
        ASSERT_EQ(h.player().LevelCount(), n);
        MoveProgressDialog& d = OpenFromSettings(h);
        // The other fields keep the values from Elsewhere, so the row with level 1 still differs
        // from the new record, by its 1200 coins for example, and is not answered with "nothing to
        // change".
        PlayerProgress p = Elsewhere();
        p.arcadeLevel = c.arcade;
        p.randomLevel = c.random;
        const auto before = h.fake.prefs.flushed();
        TypeCode(h, d, EncodeProgressCode(p));
        h.Tap(*d.importButton);
        if (!c.refusal.empty()) {
            EXPECT_NE(Text(d.importResultText).find(c.refusal), std::string::npos) << Text(d.importResultText);
            EXPECT_FALSE(d.confirmPanel->activeSelf());
            EXPECT_EQ(h.fake.prefs.flushed(), before) << "nothing changes";
            EXPECT_EQ(h.player().currentArcadeLevel(), 1);
            continue;
        }
        EXPECT_EQ(Text(d.importResultText), "");
        ASSERT_TRUE(d.confirmPanel->activeSelf());
        h.Tap(*d.confirmImportButton);
        EXPECT_EQ(h.player().currentArcadeLevel(), c.arcade);
    }
}

TEST(MoveProgressDialog, ButtonsWaitForTheSlideInAndTheCloseButtonCloses) {
    DirectorHost h;
    h.Frames(2);
    h.director().OpenMoveProgressDialog();
    auto& d = *h.director().CurrentDialogNode()->behaviour<MoveProgressDialog>();
    ASSERT_FALSE(GlobalState::allowUserInput);
    // Filled in directly, without a tap or keys, so that the closed gate is tested on the import
    // handler alone.
    d.importCodeInput->textInput()->setText(EncodeProgressCode(Elsewhere()));
    d.OnImportButtonPressed();
    EXPECT_FALSE(d.confirmPanel->activeSelf()) << "the gate is closed";
    h.Seconds(0.5f);
    d.OnImportButtonPressed();
    EXPECT_TRUE(d.confirmPanel->activeSelf());
    h.Tap(h.Find("MoveProgressDialog/closeButton"));
    EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);
    // The dialog was closed with the question still open, and that counts as a no.
    EXPECT_EQ(h.player().gold(), 800);
}

}  // namespace
}  // namespace mirabu::director_test
