// The last-level dialog's choices, the reset confirmation and the director's reset behind
// the loading overlay.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

#include "game/director_fixture.h"
#include "levels/web_level.h"
#include "menus/confirm_reset_dialog.h"
#include "menus/last_level_dialog.h"

namespace mirabu::director_test {
namespace {

// Arcade mode run out (one level beyond the catalogue), random mode at level 3.
struct OutOfLevels {
    DirectorHost h;
    // Size of the level catalogue once the constructor has run, so n + 1 is the first arcade level
    // that does not exist.
    int n = 0;

    // The order matters: the first frames bring the scene's singletons up, the stored levels are
    // written next, and only then does Setup run, so that the player record takes its levels from
    // those values.
    OutOfLevels() {
        h.Frames(2);
        n = WebLevel::GetSingleton().getNumberOfAvailableLevels();
        h.fake.prefs.setInt("currentArcadeLevel", n + 1);
        h.fake.prefs.setInt("currentRandomLevel", 3);
        Player& player = h.player();
        player.Setup(h.engine().services(), [&player](host::Task t) { player.startRoutine(std::move(t)); });
        // With arcade level n + 1 there is nothing to play, so this call opens the last-level
        // dialog and the main menu stays the current scene.
        h.director().GoToGamePlayScene(kArcadeMode);
    }
    // An empty string stands for "no dialog open", which lets the case tables compare closed and
    // open dialogs alike.
    std::string DialogName() {
        host::Node* d = h.director().CurrentDialogNode();
        return d ? d->name() : "";
    }
    std::string SceneName() { return h.director().CurrentSceneNode()->name(); }
    // The newest sound, or an empty string if none was played since the list was last cleared.
    std::string LastSound() { return h.fake.audio.played.empty() ? "" : h.fake.audio.played.back().first; }
    // Taps a button of the open dialog once it has slid in.
    void TapInDialog(const char* button) {
        // Half a second outlasts the slide; before that the buttons ignore presses and the tap
        // would be lost.
        h.Seconds(0.5f);
        // Cleared after the wait and before the tap, so whatever is recorded next comes from the
        // button and not from the dialog opening.
        h.fake.audio.played.clear();
        h.Tap(*h.director().CurrentDialogNode()->find(button));
    }
};

TEST(LastLevelDialog, OpensOverTheMenuWithItsTitleAndEachChoiceLeadsOn) {
    struct Case {
        const char* button;
        const char* sound;
        const char* dialogAfter;
        const char* sceneAfter;
    };
    const Case cases[] = {
        {"randomButton", "sounds/place", "", "GamePlayScene"},
        {"resetButton", "sounds/place", "ConfirmResetDialog", "MainMenuScene"},
        {"closeButton", "sounds/pull-back", "", "MainMenuScene"},
    };
    for (const Case& c : cases) {
        // A fresh run for each case, since the previous choice has already changed the dialog or
        // the scene.
        OutOfLevels run;
        ASSERT_EQ(run.DialogName(), "LastLevelDialog");
        EXPECT_EQ(run.h.Find("LastLevelDialog/titleText").text()->text(), "Thank you for playing");
        run.TapInDialog(c.button);
        EXPECT_EQ(run.LastSound(), c.sound) << c.button;
        EXPECT_EQ(run.DialogName(), c.dialogAfter) << c.button;
        EXPECT_EQ(run.SceneName(), c.sceneAfter) << c.button;
        // Only the random button starts a game: mode 2 at level 3, the random level stored by the
        // constructor.
        if (run.SceneName() == "GamePlayScene") {
            EXPECT_EQ(run.h.game().currentGameMode, 2);
            EXPECT_EQ(run.h.game().currentLevel, 3);
        }
        // Holds for resetButton too, which merely opens the confirmation; the arcade level changes
        // only after yesButton there.
        EXPECT_EQ(run.h.player().currentArcadeLevel(), run.n + 1) << "nothing reset yet";
    }
}

// Calls the handlers directly instead of tapping, so it is their own check of the input gate that
// gets tested.
TEST(LastLevelDialog, GatedButtonsDoNothingWhileTheDialogSlidesIn) {
    using Press = std::function<void(host::Node&)>;
    struct Case {
        const char* dialog;
        Press press;
    };
    const Case cases[] = {
        {"LastLevelDialog", [](host::Node& d) { d.behaviour<LastLevelDialog>()->OnRandomButtonPressed(); }},
        {"LastLevelDialog", [](host::Node& d) { d.behaviour<LastLevelDialog>()->OnResetButtonPressed(); }},
        {"LastLevelDialog", [](host::Node& d) { d.behaviour<LastLevelDialog>()->OnCloseButtonPressed(); }},
        {"ConfirmResetDialog", [](host::Node& d) { d.behaviour<ConfirmResetDialog>()->OnYesButtonPressed(); }},
        {"ConfirmResetDialog", [](host::Node& d) { d.behaviour<ConfirmResetDialog>()->OnNoButtonPressed(); }},
        {"ConfirmResetDialog", [](host::Node& d) { d.behaviour<ConfirmResetDialog>()->OnCloseButtonPressed(); }},
    };
    // One run serves every case, because a press that is ignored leaves nothing behind for the
    // next one.
    OutOfLevels run;
    for (const Case& c : cases) {
        if (std::string(c.dialog) == "ConfirmResetDialog") run.h.director().OpenConfirmResetDialog();
        else run.h.director().OpenLastLevelDialog();
        // Three frames leave the dialog still sliding; the assertion below proves the gate is
        // closed, without which an ignored press would mean nothing.
        run.h.Frames(3);
        ASSERT_FALSE(GlobalState::allowUserInput);
        run.h.fake.audio.played.clear();
        c.press(*run.h.director().CurrentDialogNode());
        // Gives an effect put off to the next frame the chance to show.
        run.h.Frames(1);
        EXPECT_EQ(run.DialogName(), c.dialog);
        EXPECT_TRUE(run.h.fake.audio.played.empty()) << c.dialog;
        EXPECT_FALSE(run.h.director().IsLoadingSceneShown());
        EXPECT_EQ(run.SceneName(), "MainMenuScene");
    }
    EXPECT_EQ(run.h.player().currentArcadeLevel(), run.n + 1);
}

TEST(ConfirmResetDialog, YesResetsArcadeBehindTheOverlayUntilTheSyncEnds) {
    OutOfLevels run;
    DirectorHost& h = run.h;
    run.TapInDialog("resetButton");
    ASSERT_EQ(run.DialogName(), "ConfirmResetDialog");
    // Kept to show later that the reset touches arcade progress and leaves gold, rate mode and the
    // random level alone.
    const int gold = h.player().gold();
    const int rateMode = h.player().rateMode();

    // The sync must be under way before "yes" is tapped, and its request id is kept so the test
    // can decide when it ends.
    h.player().SyncPlayerInfos();
    ASSERT_TRUE(h.player().IsSyncing());
    const auto sync = h.fake.http.lastId();
    run.TapInDialog("yesButton");
    EXPECT_EQ(run.LastSound(), "sounds/place");
    EXPECT_EQ(run.DialogName(), "");
    EXPECT_TRUE(h.director().IsLoadingSceneShown());
    EXPECT_EQ(h.Find("LoadingScene/loadingText").text()->text(), "Syncing...");
    // The level is already 1 while the sync is still running: the reset does not wait for it, only
    // the overlay does.
    EXPECT_EQ(h.player().currentArcadeLevel(), 1);
    EXPECT_EQ(std::get<std::int32_t>(h.fake.prefs.flushed().at("currentArcadeLevel")), 1) << "stored at once";

    h.Seconds(3.0f);
    EXPECT_TRUE(h.director().IsLoadingSceneShown()) << "a sync in progress keeps the overlay";
    // A failed request ends the sync as well, so the overlay must not depend on success.
    h.fake.http.fail(sync);
    // Two waits of up to one second each make 2 seconds at worst, leaving half a second to spare.
    h.Seconds(2.5f);  // each of the two waits looks once a second
    EXPECT_FALSE(h.player().IsSyncing());
    EXPECT_FALSE(h.director().IsLoadingSceneShown());
    EXPECT_FALSE(h.Find("MainMenuScene/randomButton").activeSelf()) << "the menu was laid out for level 1";

    EXPECT_EQ(h.player().gold(), gold);
    EXPECT_EQ(h.player().rateMode(), rateMode);
    EXPECT_EQ(h.player().currentRandomLevel(), 3);
    // Level 1 is in the catalogue, so the same call that opened the dialog in the constructor now
    // reaches the game.
    h.director().GoToGamePlayScene(kArcadeMode);
    EXPECT_EQ(run.SceneName(), "GamePlayScene");
    EXPECT_EQ(h.game().currentGameMode, 1);
    EXPECT_EQ(h.game().currentLevel, 1);
}

TEST(ConfirmResetDialog, EachAnswerWithNoSyncRunning) {
    struct Case {
        const char* button;
        const char* sound;
        bool resets;
    };
    const Case cases[] = {
        {"yesButton", "sounds/place", true},
        {"noButton", "sounds/pull-back", false},
        {"closeButton", "sounds/pull-back", false},
    };
    for (const Case& c : cases) {
        OutOfLevels run;
        // Opened directly, without passing through the last-level dialog.
        run.h.director().OpenConfirmResetDialog();
        run.TapInDialog(c.button);
        EXPECT_EQ(run.LastSound(), c.sound) << c.button;
        EXPECT_EQ(run.DialogName(), "") << c.button;
        EXPECT_FALSE(run.h.director().IsLoadingSceneShown()) << c.button << ": nothing to wait for";
        // After "yes" the level is 1; the other two answers keep n + 1.
        EXPECT_EQ(run.h.player().currentArcadeLevel(), c.resets ? 1 : run.n + 1) << c.button;
    }
}

}  // namespace
}  // namespace mirabu::director_test
