// The director's dialog host: the move-in and its scale, replacing and closing a dialog,
// the input gate around the slide-in, and the skip offer's three answers.
#include <gtest/gtest.h>

#include <functional>

#include "boosters/gift_feedback_dialog.h"
#include "game/director_fixture.h"
#include "menus/rate_dialog.h"
#include "menus/settings_dialog.h"

namespace mirabu::director_test {
namespace {

// Drives the director on a faked device and checks the one dialog it holds over its scenes. A test
// opens a dialog through the director, lets frames or seconds pass, then looks at the current
// dialog node, the cover, the sounds played and GlobalState::allowUserInput. That flag is the
// shared gate: opening a dialog closes it, and the end of the slide-in or an early close opens it
// again, so a test that presses a gated button first lets the slide run out.
int DialogsUnder(host::Node& director) {
    int n = 0;
    // A destroyed child does not count even if it is still listed, and the cover has to be
    // excluded by name because it contains "Dialog" too.
    for (auto& c : director.children())
        if (!c->destroyed() && c->name().find("Dialog") != std::string::npos && c->name() != "DialogCover") ++n;
    return n;
}

// The scale is minRatio unless height * minRatio exceeds 95 % of the screen height; then it is
// 0.95 * screenHeight / height. In the third row 1400 * 0.8696 is 1217, above 0.95 * 1080 = 1026,
// so the result is 1026 / 1400. In the last row both formulas give 1, so the scale does not jump
// at the limit.
TEST(DialogMoveInScale, NinetyFivePercentLimit) {
    struct Case {
        float height, minRatio, screenHeight, scale;
    };
    const Case cases[] = {
        {1400, 1080.0f / 1242.0f, 1920, 1080.0f / 1242.0f},  // 1217 px fits below 1824
        {1400, 1080.0f / 2208.0f, 1080, 1080.0f / 2208.0f},  // portrait start turned to landscape
        {1400, 1080.0f / 1242.0f, 1080, 0.95f * 1080 / 1400},  // landscape start: capped at 0.7329
        {1000, 1.0f, 950, 0.95f * 950 / 1000},
        {1000, 1.0f, 1000, 0.95f},  // as tall as the window: 95 % of it
        {950, 1.0f, 1000, 1.0f},    // exactly 95 % is not above the limit
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AppDirector::DialogMoveInScale(c.height, c.minRatio, c.screenHeight), c.scale, 1e-4f)
            << c.height << " " << c.minRatio << " " << c.screenHeight;
    // The third row once more as a plain number, so that the expected value does not rest on the
    // same formula as the code.
    EXPECT_NEAR(AppDirector::DialogMoveInScale(1400, 1080.0f / 1242.0f, 1080), 0.7329f, 1e-4f);
}

// A dialog of 1400 reference pixels, moved in again after its size was set.
float TallDialogScale(DirectorHost& h) {
    h.director().OpenSettingsDialog();
    host::Node* dialog = h.director().CurrentDialogNode();
    dialog->setSize({1000, 1400});
    h.director().MoveInCurrentDialog();
    // Read without running a frame: the scale has to be in place when the move-in starts, not when
    // it ends.
    return dialog->localScale().x;
}

TEST(DialogHost, TallDialogScaleOnRealWindows) {
    {
        DirectorHost h(1080, 1920);
        h.Frames(2);
        EXPECT_NEAR(TallDialogScale(h), 0.8696f, 1e-4f);
    }
    {
        // The window turns after the start, so the scale becomes 1080 / 2208 = 0.4891. The dialog
        // is then about 685 pixels high, below the limit of 1026, and the cap does not apply.
        DirectorHost h(1080, 1920);
        h.Frames(2);
        h.fake.device.width = 1920;
        h.fake.device.height = 1080;
        h.Frames(2);
        EXPECT_NEAR(TallDialogScale(h), 0.4891f, 1e-4f);
    }
    {
        // Here minRatio is 1080 / 1242 = 0.8696, which would make the dialog 1217 pixels high in a
        // window of 1080, so the cap of 1026 / 1400 applies.
        DirectorHost h(2208, 1080);
        h.Frames(2);
        EXPECT_NEAR(TallDialogScale(h), 0.7329f, 1e-4f);
        // A later layout pass scales by MinRatio without the limit.
        h.director().UpdateSize();
        EXPECT_NEAR(h.director().CurrentDialogNode()->localScale().x, 0.8696f, 1e-4f);
    }
}

TEST(DialogHost, SlidesInFromAboveTheTopEdgeWithTheGateClosed) {
    DirectorHost h(1080, 1920);
    h.Frames(2);
    h.director().OpenSettingsDialog();
    host::Node* dialog = h.director().CurrentDialogNode();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->name(), "SettingsDialog");
    EXPECT_EQ(&dialog->parent()->child(dialog->parent()->childCount() - 1), dialog) << "drawn on top";
    // Positions count from the middle of the window, so the top edge lies at 1920 / 2 = 960 and
    // the dialog comes to rest at 0.
    EXPECT_NEAR(dialog->localPosition().y, 960.0f + 272.2f, 0.1f);  // 272 px above the top edge
    EXPECT_TRUE(h.Find("DialogCover").activeSelf());
    EXPECT_FALSE(GlobalState::allowUserInput);

    // Its gated close button does nothing while it slides.
    dialog->behaviour<SettingsDialog>()->OnCloseButtonPressed();
    // Twelve frames still lie inside the slide, so the ignored press and the closed gate are seen
    // midway; the 0.4 seconds after them are enough to finish it.
    h.Frames(12);
    EXPECT_EQ(h.director().CurrentDialogNode(), dialog);
    EXPECT_FALSE(GlobalState::allowUserInput);

    h.Seconds(0.4f);
    EXPECT_TRUE(GlobalState::allowUserInput);
    EXPECT_NEAR(dialog->worldPosition().x, 0.0f, 0.01f);
    EXPECT_NEAR(dialog->worldPosition().y, 0.0f, 0.01f);
    dialog->behaviour<SettingsDialog>()->OnCloseButtonPressed();
    EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);
    EXPECT_FALSE(h.Find("DialogCover").activeSelf());
    // Stops the test here when nothing was played, because back() on an empty list is undefined.
    ASSERT_FALSE(h.fake.audio.played.empty());
    EXPECT_EQ(h.fake.audio.played.back().first, "sounds/pull-back");
}

TEST(DialogHost, OpeningReplacesTheOpenDialogAndKeepsTheCover) {
    DirectorHost h;
    h.Frames(2);
    h.director().OpenRateDialog();
    h.Seconds(0.5f);
    // A handle instead of a pointer: it turns false once its node is destroyed, while a raw
    // pointer would dangle after the replacement.
    host::NodeHandle rate = h.director().CurrentDialogNode()->handle();
    h.director().OpenSettingsDialog();
    EXPECT_FALSE(rate) << "the replaced dialog is gone at once";
    h.Frames(1);
    EXPECT_EQ(DialogsUnder(h.director().node()), 1);
    EXPECT_EQ(h.director().CurrentDialogNode()->name(), "SettingsDialog");
    EXPECT_TRUE(h.Find("DialogCover").activeSelf());
    EXPECT_FALSE(GlobalState::allowUserInput);
    h.Seconds(0.5f);
    EXPECT_TRUE(GlobalState::allowUserInput);
    // The pull-back sound belongs to closing, so a dialog that gives way to another one must not
    // trigger it.
    EXPECT_TRUE(h.fake.audio.played.empty()) << "replacing plays no sound";
}

TEST(DialogHost, ClosingDuringTheSlideReopensTheGateClosingLaterLeavesIt) {
    DirectorHost h;
    h.Frames(2);
    h.director().OpenRateDialog();
    h.Seconds(0.1f);
    ASSERT_FALSE(GlobalState::allowUserInput);
    // The slide is cut off before it can open the gate, so closing has to do that itself;
    // otherwise input would stay blocked with no dialog on screen.
    h.director().CloseDialog();
    EXPECT_TRUE(GlobalState::allowUserInput);
    EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);
    // Runs past the moment at which the slide would have ended, to show that nothing left over
    // from it changes the gate or brings a dialog back.
    h.Seconds(1.0f);
    EXPECT_TRUE(GlobalState::allowUserInput);
    EXPECT_EQ(DialogsUnder(h.director().node()), 0);

    // Once the slide has ended the gate belongs to others (the win sequence, say).
    h.director().OpenRateDialog();
    h.Seconds(0.5f);
    GlobalState::allowUserInput = false;
    h.director().CloseDialog();
    EXPECT_FALSE(GlobalState::allowUserInput);

    // Closing with nothing open only hides the cover.
    GlobalState::allowUserInput = true;
    h.director().ShowDialogCover();
    h.director().CloseDialog();
    EXPECT_FALSE(h.Find("DialogCover").activeSelf());
    EXPECT_TRUE(GlobalState::allowUserInput);
}

TEST(DialogHost, OnTheBoardOpeningAndClosingHoldOffTheSkipOfferFiveSeconds) {
    DirectorHost h;
    h.Frames(2);
    h.director().GoToGamePlayScene(kArcadeMode);
    h.Frames(2);
    // Set to zero first, so that the 5 seen next can only come from opening the dialog; the same
    // is done before the close.
    h.game().lastInputCounter = 0.0f;
    h.director().OpenRateDialog();
    EXPECT_FLOAT_EQ(h.game().lastInputCounter, 5.0f);
    h.Seconds(1.0f);
    h.game().lastInputCounter = 0.0f;
    h.director().CloseDialog();
    EXPECT_FLOAT_EQ(h.game().lastInputCounter, 5.0f);
    // Of the five seconds started by the close, half a second is left, so the offer is not due
    // yet.
    h.Seconds(4.5f);
    EXPECT_GT(h.game().lastInputCounter, 0.0f);
    EXPECT_FALSE(h.game().SkipOfferDue());
}

// The return value tells the caller whether it is finished: true when the dialog was opened or
// there is no place for it, false when another dialog is in the way and the call should be
// repeated later.
TEST(DialogHost, SkipOfferOnlyOnAQuietBoard) {
    DirectorHost h;
    h.Frames(2);
    EXPECT_TRUE(h.director().OpenSkipWatchAdsDialog()) << "main menu: done, nothing to open";
    EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);

    h.director().GoToGamePlayScene(kArcadeMode);
    h.Frames(2);
    h.director().OpenHintsDialog(2, true, false);
    host::Node* hints = h.director().CurrentDialogNode();
    EXPECT_FALSE(h.director().OpenSkipWatchAdsDialog()) << "another dialog is open: try later";
    EXPECT_EQ(h.director().CurrentDialogNode(), hints);

    // The hints dialog has to go first, or the call would return false for that reason and the
    // loading scene would not be tested.
    h.director().CloseDialog();
    h.director().ShowLoadingScene("Syncing...");
    EXPECT_TRUE(h.director().OpenSkipWatchAdsDialog());
    EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);
    h.director().HideLoadingScene();

    EXPECT_TRUE(h.director().OpenSkipWatchAdsDialog());
    ASSERT_NE(h.director().CurrentDialogNode(), nullptr);
    EXPECT_EQ(h.director().CurrentDialogNode()->name(), "SkipWatchAdsDialog");
}

TEST(DialogHost, StarDialogIsToldApart) {
    DirectorHost h;
    h.Frames(2);
    EXPECT_FALSE(h.director().hasStarDialog());
    h.director().OpenRateDialog();
    EXPECT_FALSE(h.director().hasStarDialog());
    // Opened over the rate dialog, so the answer has to follow the current dialog through a
    // replacement as well as a close.
    h.director().OpenStarDialog();
    EXPECT_TRUE(h.director().hasStarDialog());
    h.director().CloseDialog();
    EXPECT_FALSE(h.director().hasStarDialog());
}

TEST(DialogHost, FreeCoinClaimOpensTheGiftWithTheAmount) {
    DirectorHost h;
    h.Frames(2);
    h.director().ClaimFreeCoins();
    // The claim adds 60 coins to the 800 of a new record.
    EXPECT_EQ(h.player().gold(), 860);
    host::Node* dialog = h.director().CurrentDialogNode();
    ASSERT_NE(dialog, nullptr);
    auto* gift = dialog->behaviour<GiftFeedbackDialog>();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->titleText->text()->text(), "Congratulations!");
    EXPECT_EQ(gift->descriptionText->text()->text(), "You received 60 coins.\n\nEnjoy \\(^o^");
    // An amount of zero turns the same open dialog into the failure message.
    gift->SetEarnedGold(0);
    EXPECT_EQ(gift->titleText->text()->text(), "Failed");
}

TEST(DialogHost, EveryOpenerBuildsItsTemplateWhoseButtonsClose) {
    struct Case {
        const char* name;
        std::function<void(AppDirector&)> open;
        const char* closeButton;
    };
    const Case cases[] = {
        {"BoostersDialog", [](AppDirector& d) { d.OpenHintsDialog(1, true, true); }, "closeButton"},
        {"GiftFeedbackDialog", [](AppDirector& d) { d.OpenGiftFeedbackDialog(60); }, "okButton"},
        {"SettingsDialog", [](AppDirector& d) { d.OpenSettingsDialog(); }, "closeButton"},
        {"ConfirmResetDialog", [](AppDirector& d) { d.OpenConfirmResetDialog(); }, "noButton"},
        {"LastLevelDialog", [](AppDirector& d) { d.OpenLastLevelDialog(); }, "closeButton"},
        {"RateDialog", [](AppDirector& d) { d.OpenRateDialog(); }, "noButton"},
        {"StarDialog", [](AppDirector& d) { d.OpenStarDialog(); }, "closeButton"},
    };
    // One host serves all rows, so each dialog has to close completely before the next row opens
    // its own.
    DirectorHost h;
    h.Frames(2);
    for (const Case& c : cases) {
        c.open(h.director());
        host::Node* dialog = h.director().CurrentDialogNode();
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->name(), c.name);
        EXPECT_FALSE(dialog->behaviours().empty()) << c.name;
        h.Seconds(0.5f);
        // Cleared just before the tap, so that the single sound expected below is the one made by
        // closing. The half second before it lets the gate open, without which the button would
        // not react.
        h.fake.audio.played.clear();
        h.Tap(*dialog->find(c.closeButton));
        EXPECT_EQ(h.director().CurrentDialogNode(), nullptr) << c.name;
        ASSERT_EQ(h.fake.audio.played.size(), 1u) << c.name;
        EXPECT_EQ(h.fake.audio.played[0].first, "sounds/pull-back") << c.name;
    }
}

}  // namespace
}  // namespace mirabu::director_test
