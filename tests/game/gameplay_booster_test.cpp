// What boosters do to the board: the rebuild keeps the player's letters where it can.
#include <gtest/gtest.h>

#include "game/gameplay_fixture.h"

namespace mirabu::gameplay_test {
namespace {

// Fixture levels: 5 BOOK over KOBXOAQLOMEBRT, 7 HOUSE, 15 CAB over TCAB, 16 BAREFOOT
// over fourteen letters.

TEST(GameplayBoosters, RevealOnAFullBoardTakesTheFirstLetterOutAndPutsTheRestBack) {
    PlayBoard board;
    board.EnterArcade(15);
    GamePlayScene& s = *board.screen;
    // The answer is CAB, so CAT fills the row with a wrong word. No slot is free for the reveal,
    // which is why a letter has to come out first.
    board.Spell("CAT");
    ASSERT_EQ(s.answerSlots[1]->textColor(), AnswerSlot::kWrongColor);

    s.ConfirmUsingBooster(kBoosterReveal);
    EXPECT_TRUE(s.revealDialog->activeSelf());
    EXPECT_EQ(board.Slots(), "_AT");
    EXPECT_EQ(s.selectedAnswerSlot, s.answerSlots[0]);
    EXPECT_TRUE(s.answerSlots[0]->selectedSlot->activeSelf());
    EXPECT_EQ(s.answerSlots[1]->textColor(), AnswerSlot::kNormalColor) << "no longer a full wrong answer";
    EXPECT_EQ(board.player.gold(), 800) << "the coins go only when a slot is confirmed";

    s.OnConfirmHintButtonPressed();
    s.OnConfirmHintButtonPressed();  // a double tap before the reveal is applied pays once
    // The confirmed reveal is applied in a later frame, not in the call. That gap is what makes a
    // second tap possible, and it must not charge again: 800 - 60 = 740.
    board.Frames(2);
    EXPECT_FALSE(s.revealDialog->activeSelf());
    EXPECT_EQ(board.Slots(), "CAT");
    EXPECT_TRUE(s.answerSlots[0]->revealed());
    EXPECT_EQ(s.currentRevealCount, 1);
    EXPECT_EQ(board.player.currentArcadeRevealCount(), 1);
    EXPECT_EQ(board.player.gold(), 740);
    // CAT is complete and wrong again, so the player's A and T turn to the wrong colour while the
    // revealed C keeps the normal one.
    EXPECT_EQ(s.answerSlots[0]->textColor(), AnswerSlot::kNormalColor);
    EXPECT_EQ(s.answerSlots[1]->textColor(), AnswerSlot::kWrongColor);
    EXPECT_EQ(s.answerSlots[2]->textColor(), AnswerSlot::kWrongColor);
}

TEST(GameplayBoosters, CancelledRevealSpendsNothingAndLeavesTheLetterOut) {
    PlayBoard board;
    board.EnterArcade(15);
    GamePlayScene& s = *board.screen;
    board.Spell("CAT");
    s.ConfirmUsingBooster(kBoosterReveal);
    // While the dialog is open, tapping a filled slot takes its letter out and selects that slot.
    // The C taken out earlier does not return, so two slots are now empty.
    board.Tap(*s.answerSlots[2]->filledSlot);  // pick the T instead
    EXPECT_EQ(s.selectedAnswerSlot, s.answerSlots[2]);
    EXPECT_EQ(board.Slots(), "_A_");
    s.OnCancelHintButtonPressed();
    EXPECT_FALSE(s.revealDialog->activeSelf());
    EXPECT_EQ(s.selectedAnswerSlot, nullptr);
    // Cancelling restores no letters; it just drops the selection and closes the dialog, with the
    // coins untouched.
    EXPECT_EQ(board.Slots(), "_A_");
    EXPECT_EQ(board.player.gold(), 800);
}

TEST(GameplayBoosters, RemoveLettersKeepsThePlayersLetters) {
    PlayBoard board;
    board.EnterArcade(5);
    board.Spell("BO");
    board.screen->ConfirmUsingBooster(kBoosterRemoveLetters);
    board.Frames(2);
    // One use counts as 1 here though it removes three letters. It costs 80 coins: 800 - 80 = 720.
    EXPECT_EQ(board.screen->currentBombCount, 1);
    EXPECT_EQ(board.player.gold(), 720);
    EXPECT_EQ(board.Slots(), "BO__");
    // O1, B2 and X3 are removed; the letters go back on the free B and O.
    EXPECT_EQ(board.ButtonStates(), ".xxxu......u..");
}

TEST(GameplayBoosters, RemovedTilesDropIntoTheirLookAndCarryAMarkUsedOnesLack) {
    PlayBoard board;
    board.EnterArcade(5);
    board.Spell("BO");
    // Copies taken before the booster runs. The checks at rest compare them exactly, so the motion
    // has to end on the starting values themselves, not merely near them.
    std::vector<host::Vec3> places, scales;
    for (CharacterButton* b : board.screen->characterButtons) {
        places.push_back(b->node().localPosition());
        scales.push_back(b->node().localScale());
    }
    board.screen->ConfirmUsingBooster(kBoosterRemoveLetters);
    board.Frames(2);
    ASSERT_EQ(board.ButtonStates(), ".xxxu......u..");
    EXPECT_TRUE(board.screen->Motion().Busy());
    // Tile 1 is one of the three removed. Two frames are enough to apply the booster but not to
    // finish the drop.
    EXPECT_NE(board.screen->characterButtons[1]->node().localPosition(), places[1]);  // on its way down
    board.Seconds(1.0f);
    EXPECT_FALSE(board.screen->Motion().Busy());
    for (std::size_t i = 0; i < board.screen->characterButtons.size(); ++i) {
        const CharacterButton& b = *board.screen->characterButtons[i];
        SCOPED_TRACE(i);
        // At rest: in place, the empty background with the letter shown; the mark on
        // removed tiles only.
        EXPECT_EQ(b.node().localPosition(), places[i]);
        EXPECT_EQ(b.node().localScale(), scales[i]);
        // Used tiles, here 4 and 11, show the empty background as well, so the mark is what tells
        // a removed tile from a used one.
        EXPECT_EQ(b.removedMark->activeSelf(), b.bombed());
        if (b.bombed()) {
            EXPECT_EQ(b.removedMark->localScale(), (host::Vec3{1, 1, 1}));
            EXPECT_TRUE(b.backgroundEmpty->activeSelf());
            EXPECT_FALSE(b.background->activeSelf());
            EXPECT_EQ(b.characterText->text()->text(), b.characterString());
        }
    }
}

TEST(GameplayBoosters, SkipRevealsEverySlotAndWinsAsUsual) {
    PlayBoard board;
    board.EnterArcade(7);
    board.Spell("HO");
    board.ClearSounds();
    board.screen->ConfirmUsingBooster(kBoosterSkip);
    board.Frames(2);
    EXPECT_TRUE(board.screen->won);
    EXPECT_EQ(board.Slots(), "HOUSE");
    // The H and O the player had placed become revealed too. Revealed slots keep the normal
    // colour, unlike a row won by letters, which turns to the correct colour.
    for (AnswerSlot* slot : board.screen->answerSlots) {
        EXPECT_TRUE(slot->revealed());
        EXPECT_EQ(slot->textColor(), AnswerSlot::kNormalColor);
    }
    EXPECT_EQ(board.Played("correct"), 1);
    // The skip costs 200 and the win still pays its 4, leaving 604.
    EXPECT_EQ(board.player.gold(), 800 - 200 + 4);
    EXPECT_EQ(board.player.currentArcadeLevel(), 8);
}

TEST(GameplayBoosters, SkipByVideoWithNoVideoReadySolvesAtOnce) {
    PlayBoard board;
    board.EnterArcade(7);
    board.screen->counterForAds = 9;
    board.screen->WatchAdsToSkip();
    // No frame is run first: with no video to wait for, the level is solved inside the call.
    EXPECT_TRUE(board.screen->won);
    EXPECT_EQ(board.screen->counterForAds, 7);
    // The 4 coins for the win are paid and nothing is taken off: 800 + 4.
    EXPECT_EQ(board.player.gold(), 804) << "a skip by video costs nothing";
}

TEST(GameplayBoosters, BothSkipsSetTheMaskOfSixteenSlots) {
    // The answer holds at most 13 slots, so the low sixteen bits cover every one of them.
    for (bool byVideo : {false, true}) {
        SCOPED_TRACE(byVideo ? "watched video" : "bought");
        PlayBoard board;
        board.EnterArcade(7);
        // Drops what entering the level recorded, so the event found below belongs to this skip.
        board.fake().analytics.events.clear();
        if (byVideo) board.screen->WatchAdsToSkip();
        else board.screen->ConfirmUsingBooster(kBoosterSkip);
        board.Frames(2);
        EXPECT_TRUE(board.screen->won);
        // 65535 is sixteen set bits. HOUSE alone would need five, or 31, but both ways of skipping
        // store the same full mask whatever the answer's length.
        EXPECT_EQ(board.screen->currentRevealCount, 65535);
        if (byVideo) continue;
        const fakes::RecordingAnalytics::Event* used = nullptr;
        for (const auto& e : board.fake().analytics.events)
            if (e.name == "useBooster") used = &e;
        ASSERT_NE(used, nullptr);
        // Without this flag a payload that lacks the key would pass, as the loop would compare
        // nothing.
        bool sawReveal = false;
        for (const auto& [key, value] : used->payload)
            if (key == "currentReveal") {
                sawReveal = true;
                EXPECT_EQ(value, host::AnalyticsValue(65535));
            }
        EXPECT_TRUE(sawReveal);
    }
}

TEST(GameplayBoosters, HintsDialogOffersAtMostThreeSpareLetters) {
    // BAREFOOT uses eight of the fourteen letters and leaves six spare. At three a bomb, two bombs
    // use them up, and the dialog then gets -1 rather than 0.
    const std::pair<int, int> cases[] = {{0, 3}, {1, 2}, {2, -1}};  // bombs used, offer
    for (auto [bombs, offer] : cases) {
        SCOPED_TRACE(bombs);
        PlayBoard board;
        // 99 matches no case, so a dialog that never opens fails the check.
        int offered = 99;
        bool word1 = false, word2 = false;
        board.links().OpenHintsDialog = [&](int n, bool p1, bool p2) {
            offered = n;
            word1 = p1;
            word2 = p2;
        };
        // The last argument marks the word of the first picture as shown, so only the second word
        // is still on offer.
        board.EnterArcade(16, 0, bombs, 1);
        board.Tap(*board.screen->hintsButton);
        EXPECT_EQ(offered, offer);
        EXPECT_FALSE(word1) << "the word of picture 1 is already shown";
        EXPECT_TRUE(word2);
    }
}

TEST(GameplayFreeCoins, CountdownReadsHoursMinutesAndSeconds) {
    // Times are in milliseconds: 3'723'000 is 3723 seconds, or 1 hour, 2 minutes and 3 seconds.
    // Hours don't roll over into days and may take three digits.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00:00"}, {59'000, "00:00:59"}, {3'723'000, "01:02:03"}, {360'000'000, "100:00:00"}};
    for (auto [d, text] : cases) EXPECT_EQ(GamePlayScene::FreeCoinsCountdownText(d), text) << d;
}

TEST(GameplayFreeCoins, LabelOffersAVideoOnlyWhenAClaimIsDueAndOneIsReady) {
    PlayBoard board;
    bool ready = false;
    std::function<void()> reward;
    // The link reads the local variable by reference, so setting it to true later changes the
    // answer without linking again.
    board.links().IsThereAnyRewardedAdsReady = [&] { return ready; };
    board.links().ShowRewardedAds = [&](std::function<void()> callback) {
        // The reward is kept but never called, so the test covers the start of a video and not its
        // payment.
        reward = std::move(callback);
        return true;
    };
    board.EnterArcade(7);  // a first run leaves a claim due (d = -1)
    host::Text* label = board.screen->freeCoinsButton->find("label")->text();
    EXPECT_EQ(label->text(), "No Ads available");
    ready = true;
    board.Frames(1);
    EXPECT_EQ(label->text(), "Ads -> 60 Coins");
    EXPECT_FLOAT_EQ(label->fontSize(), 38.0f);

    board.ClearSounds();
    board.Tap(*board.screen->freeCoinsButton);
    EXPECT_EQ(board.screen->watchingAdType, 1);
    EXPECT_EQ(board.screen->watchRewardAdsCount, 1);
    EXPECT_EQ(board.Played("place"), 1);
    ASSERT_TRUE(reward);
    ASSERT_FALSE(board.fake().analytics.events.empty());
    EXPECT_EQ(board.fake().analytics.events.back().name, "watchRewardedVideo");

    // While the next claim is a minute away the label counts down and a press says no.
    const std::int64_t now = board.fake().device.nowMillis;
    board.fake().prefs.setString("freeGoldRegenCounter", std::to_string(now + 59'000));
    // The player reads the stored time again here; the label follows in the next frame.
    board.player.Setup(board.engine().services());
    board.Frames(1);
    EXPECT_EQ(label->text(), "00:00:59");
    EXPECT_FLOAT_EQ(label->fontSize(), 56.0f);
    board.ClearSounds();
    board.Tap(*board.screen->freeCoinsButton);
    // The refused press has its own sound, and the unchanged count below shows that no second
    // video was started.
    EXPECT_EQ(board.Played("pull-back"), 1);
    EXPECT_EQ(board.screen->watchRewardAdsCount, 1);
}

}  // namespace
}  // namespace mirabu::gameplay_test
