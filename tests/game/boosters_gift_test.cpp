// Free coins: the claim through the director, the gift dialog's texts and the one-minute
// clock as the board's free-coins button shows it.
#include <gtest/gtest.h>

#include "boosters/gift_feedback_dialog.h"
#include "game/director_fixture.h"
#include "menus/top_bar.h"

namespace mirabu::director_test {
namespace {

TEST(GiftFeedbackDialog, TextsForWhatWasEarned) {
    struct Case {
        int earned;
        const char* title;
        const char* description;
    };
    const char* failed = "Please check your the Internet connection and try again.";
    // Any amount above 0 counts as a success and the sentence is the same for all of them, so 1
    // also reads "1 coins". Zero and negative amounts share the failure text and show no number.
    const Case cases[] = {
        {60, "Congratulations!", "You received 60 coins.\n\nEnjoy \\(^o^"},
        {1, "Congratulations!", "You received 1 coins.\n\nEnjoy \\(^o^"},
        {0, "Failed", failed},
        {-5, "Failed", failed},
    };
    DirectorHost h;
    h.Frames(2);
    for (const Case& c : cases) {
        // Each case opens its dialog over the previous one, so the node has to be fetched again
        // after this call.
        h.director().OpenGiftFeedbackDialog(c.earned);
        auto* gift = h.director().CurrentDialogNode()->behaviour<GiftFeedbackDialog>();
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(gift->titleText->text()->text(), c.title) << c.earned;
        EXPECT_EQ(gift->descriptionText->text()->text(), c.description) << c.earned;
    }
}

TEST(FreeCoins, ClaimPaysReplacesTheOpenDialogAndRestartsTheMinute) {
    DirectorHost h;
    h.Frames(2);
    h.fake.prefs.setInt("gold", 100);
    h.player().Setup(h.engine().services());
    h.director().GoToGamePlayScene(kArcadeMode);
    h.Frames(2);
    h.director().OpenHintsDialog(3, true, true);
    // A handle, not a pointer, because the claim destroys this node while the test still wants to
    // ask about it. It may afterwards be empty or lead to a node marked as destroyed, and both
    // count as gone.
    host::NodeHandle hints = h.director().CurrentDialogNode()->handle();

    // The starting point for all the times below. The clock is set to absolute values from here,
    // so frames run in between don't shift the results.
    const std::int64_t T = h.fake.device.nowMillis;
    h.director().ClaimFreeCoins();
    EXPECT_TRUE(hints.get() == nullptr || hints.get()->destroyed()) << "the hints dialog goes at once";
    host::Node* dialog = h.director().CurrentDialogNode();
    ASSERT_NE(dialog, nullptr);
    auto* gift = dialog->behaviour<GiftFeedbackDialog>();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->titleText->text()->text(), "Congratulations!");
    EXPECT_EQ(gift->descriptionText->text()->text(), "You received 60 coins.\n\nEnjoy \\(^o^");
    EXPECT_EQ(h.player().gold(), 160);
    EXPECT_EQ(h.player().freeGoldRegenCounter(), T + 60'000);
    // The top bar's number may lag behind the balance, which is 160 at once. Half a second lets it
    // catch up and the dialog finish sliding in, so the close button takes the tap.
    h.Seconds(0.5f);
    EXPECT_EQ(h.Find("TopBar/coinText").text()->text(), "160");

    // Closing: "pull-back", and the gift is gone.
    h.fake.audio.played.clear();
    h.Tap(*dialog->find("closeButton"));
    EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);
    ASSERT_EQ(h.fake.audio.played.size(), 1u);
    EXPECT_EQ(h.fake.audio.played[0].first, "sounds/pull-back");

    // The board's free-coins button counts the minute down, and offers again only after it.
    host::Text* label = h.game().freeCoinsButton->find("label")->text();
    h.fake.device.nowMillis = T + 1'000;
    h.Frames(1);
    EXPECT_EQ(label->text(), "00:00:59");
    // At exactly 60,000 ms the label already reads zero but nothing is offered yet. The claim
    // needs a time later than the counter, which the next step reaches with one more millisecond.
    h.fake.device.nowMillis = T + 60'000;
    h.Frames(1);
    EXPECT_EQ(label->text(), "00:00:00");
    EXPECT_FALSE(h.player().IsFreeCoinClaimOffered());
    h.fake.device.nowMillis = T + 60'001;
    h.Frames(1);
    EXPECT_TRUE(h.player().IsFreeCoinClaimOffered());
    // The offer has a wording of its own. The test checks just that no clock is left in it, so the
    // text can change freely.
    EXPECT_EQ(label->text().find(':'), std::string::npos) << label->text();
}

}  // namespace
}  // namespace mirabu::director_test
