// The gameplay screen: boosters, the skip offer and free coins on the board.
#include "gameplay/game_play_scene.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "analytics/events.h"
#include "core/game_config.h"
#include "core/game_run.h"
#include "core/global_state.h"
#include "daily/daily_model.h"
#include "daily/daily_pool.h"
#include "gameplay/answer_slot.h"
#include "gameplay/board_boosters.h"
#include "gameplay/board_layout.h"
#include "gameplay/board_links.h"
#include "gameplay/board_model.h"
#include "gameplay/character_button.h"
#include "gameplay/share_card.h"
#include "gameplay/tween_clock.h"
#include "host/analytics.h"
#include "host/clipboard.h"
#include "host/device.h"
#include "host/log.h"
#include "host/particles.h"
#include "host/prefs.h"
#include "host/share.h"
#include "host/tweens.h"
#include "levels/level_pictures.h"
#include "levels/level_rule.h"
#include "levels/web_level.h"
#include "player/player.h"

#include "gameplay/game_play_parts.h"

namespace mirabu {

using namespace gameplay_parts;

// ---------------------------------------------------------------------------------------
// Boosters on the board

void GamePlayScene::OnHintButtonPressed() {
    // Opens the booster dialog with what this board can still be offered. The two last arguments
    // are true while the word of picture 1 (bit 1) or picture 2 (bit 2) is still unbought: with
    // currentSubLevel 2 only the first is offered.
    if (!InputOpen()) return;
    Links().PlaySfx("place", 1.0f);
    const auto& tiles = board_.tiles();
    const auto bombed = std::count_if(tiles.begin(), tiles.end(), [](const TileState& t) { return t.removed; });
    host().log.trace("answerString.Length: " + std::to_string(answerString.size()));
    host().log.trace("sumOfBombed: " + std::to_string(bombed));
    Links().OpenHintsDialog(RemoveLettersOffer(board_), (currentSubLevel & 1) == 0, (currentSubLevel & 2) == 0);
}

// Books the chosen booster with the player, then leaves the board untouched until
// WaitForUseBooster has seen the player's sync end. Reveal is the exception: it needs a slot
// first.
void GamePlayScene::ConfirmUsingBooster(BoosterType confirmedBoosterType) {
    Player* player = Player::Instance();
    // A won board has nothing left to help with: refused like a booster that cannot be
    // afforded, so nothing is charged for it or carried over to the next level.
    if (!player || won || !player->CanUseBooster(confirmedBoosterType)) {
        Links().CloseDialog();
        return;
    }
    switch (confirmedBoosterType) {
        // Nothing is booked yet here; that happens in OnConfirmHintButtonPressed once a slot is
        // picked, so cancelling the pick needs nothing undone.
        case kBoosterReveal:
            Links().CloseDialog();
            OpenRevealDialog();
            return;
        case kBoosterRemoveLetters: player->UseBooster(kBoosterRemoveLetters, currentGameMode); break;
        case kBoosterSkip:
            if (currentGameMode == kDailyMode) {  // a daily is solved, not skipped
                Links().CloseDialog();
                return;
            }
            player->SkipLevel(currentGameMode, int(answerString.size()));
            break;
        // The bit is added to those already set, so a word bought earlier stays bought: 2 | 1
        // gives 3.
        case kBoosterPicture1Word: player->BuySubLevel(currentGameMode, currentSubLevel | 1); break;
        case kBoosterPicture2Word: player->BuySubLevel(currentGameMode, currentSubLevel | 2); break;
        default: return;
    }
    startRoutine(WaitForUseBooster(*player, confirmedBoosterType));
}

// Polls once a second until the player has synced, then copies the player's new counts to the
// screen and rebuilds what depends on them. A sync error or a board replaced in the meantime ends
// it without touching the board.
host::Task GamePlayScene::WaitForUseBooster(Player& player, BoosterType confirmedBoosterType) {
    // Taken before the first wait: if the number differs afterwards, the booster belonged to a
    // board that is gone.
    const int generation = boardGeneration_;
    while (player.IsSyncing()) co_await host::WaitSeconds{1.0f};
    // Cleared ahead of the early exit below; otherwise a failed sync would leave every later
    // reveal confirmation refused.
    if (confirmedBoosterType == kBoosterReveal) revealPending_ = false;
    if (player.GotSyncError() || generation != boardGeneration_) {
        host().log.trace("end WaitForUseBooster");
        co_return;
    }
    Links().CloseDialog();
    const bool arcade = currentGameMode == kArcadeMode, random = currentGameMode == kRandomMode;
    switch (confirmedBoosterType) {
        // Each mode keeps its own counts in the player, so the value must be read back from the
        // mode being played.
        case kBoosterReveal:
            if (arcade) currentRevealCount = player.currentArcadeRevealCount();
            else if (random) currentRevealCount = player.currentRandomRevealCount();
            else if (currentGameMode == kDailyMode) currentRevealCount = player.dailyRevealMask();
            break;
        case kBoosterRemoveLetters:
            if (arcade) currentBombCount = player.currentArcadeBombCount();
            else if (random) currentBombCount = player.currentRandomBombCount();
            else if (currentGameMode == kDailyMode) currentBombCount = player.dailyRemoveCount();
            break;
        // A skip is shown as a reveal of the whole row. The daily mode needs no branch, since
        // ConfirmUsingBooster turns its skip away.
        case kBoosterSkip:
            if (arcade || random) currentRevealCount = kRevealEverySlot;
            break;
        // What remains are the two picture words, which share one bit mask.
        default:
            if (arcade) currentSubLevel = player.currentArcadeSubLevel();
            else if (random) currentSubLevel = player.currentRandomSubLevel();
            else if (currentGameMode == kDailyMode) currentSubLevel = player.dailySubLevel();
            break;
    }
    analytics::SendEvent(host().analytics, analytics::kUseBooster, [&] {
        return analytics::UseBoosterPayload(confirmedBoosterType, ReportedLevel(), currentRevealCount, currentBombCount,
                                            player.gold());
    });
    lastInputCounter = 2.0f;
    // The typed letters are noted before the board is refreshed; ReinsertCharacterButtons puts
    // them back and then drops the note.
    SaveAnswerString();
    // Which tiles were removed already, read before UpdateBoosterStates, so that only the newly
    // removed ones are animated below.
    std::vector<bool> removedBefore;
    for (CharacterButton* b : characterButtons) removedBefore.push_back(b->bombed());
    UpdateBoosterStates();
    UpdateSubLevelState();
    UpdateMispellingText();
    // ManageRevealHint reinserts the letters itself, so both branches do it exactly once.
    if (confirmedBoosterType == kBoosterReveal) ManageRevealHint();
    else ReinsertCharacterButtons();
    // The tiles just removed drop into their greyed place and settle, their strike popping
    // on, so the player sees which letters went.
    for (std::size_t t = 0; t < characterButtons.size() && t < removedBefore.size(); ++t) {
        CharacterButton& b = *characterButtons[t];
        if (!b.bombed() || removedBefore[t]) continue;
        // Slide ends at the place and scale the tile has now, so only the start is displaced. A
        // tile 100 high at scale 0.8 starts 0.3 * 100 * 0.8 = 24 higher and 12 percent larger.
        const host::Vec3 at = b.node().localPosition(), scale = b.node().localScale();
        const float lift = 0.3f * b.node().size().y * scale.y;
        motion_.Slide(b.node(), {at.x, at.y + lift, at.z}, {scale.x * 1.12f, scale.y * 1.12f, scale.z},
                      BoardMotion::kDropSeconds, host::Ease::EaseOutBounce);
        motion_.Pop(*b.removedMark, b.removedMark->localScale());
    }
    host().log.trace("end WaitForUseBooster");
}

// Starts the picking of a slot to reveal, with one chosen in advance: the first empty slot that is
// not revealed or, when all of those are filled, the first of them after its letter has gone back
// to the tray.
void GamePlayScene::OpenRevealDialog() {
    // Chosen again while picking: the earlier pick gives way, so one slot is selected.
    if (selectedAnswerSlot) selectedAnswerSlot->DeselectedForHint();
    revealDialog->setActive(true);
    // Must be null before the loop, which takes it to mean that no empty slot has been found yet.
    selectedAnswerSlot = nullptr;
    for (AnswerSlot* slot : answerSlots) {
        if (slot->revealed()) continue;
        slot->EnterSelectingHintMode();
        if (!selectedAnswerSlot && !slot->filled()) {
            slot->SelectedForHint();
            selectedAnswerSlot = slot;
        }
    }
    // No empty slot was found. With slot 0 revealed and slots 1 to 4 filled, slot 1 gives up its
    // letter and becomes the pick.
    if (!selectedAnswerSlot) {
        for (std::size_t p = 0; p < answerSlots.size(); ++p) {
            const SlotState& slot = board_.slots()[p];
            if (slot.revealed) continue;
            // The tile is looked up by letter, as a slot does not name the tile it came from;
            // kNone means there is nothing to give back.
            const int tile = slot.filled() ? board_.UsedTileFor(slot.letter) : BoardModel::kNone;
            if (tile != BoardModel::kNone) {
                TakeBackLetter(int(p), tile);
                UpdateClearButton();
            }
            answerSlots[p]->SelectedForHint();
            selectedAnswerSlot = answerSlots[p];
            break;
        }
        // The row is no longer full, so its slots get the state CheckAnswer gives an incomplete
        // answer.
        for (AnswerSlot* slot : answerSlots)
            if (!slot->revealed()) slot->EnterNormalState();
    }
    UpdateMispellingText();
}

void GamePlayScene::OnConfirmHintButtonPressed() {
    // Only the pick of the board on screen counts: the mode ends with a won, skipped or
    // rebuilt board, and a left screen is not the board the player sees.
    if (!InHintSelectionMode() || !selectedAnswerSlot || revealPending_ || won || !node().activeInHierarchy())
        return;
    Player* player = Player::Instance();
    if (!player) return;
    // The balance may have dropped since reveal was chosen (a word bought while picking).
    if (!player->CanUseBooster(kBoosterReveal)) {
        OnCancelHintButtonPressed();
        return;
    }
    // Noted before the reveal changes the board, so the other letters can be put back afterwards.
    SaveAnswerString();
    const int i = IndexOf(*selectedAnswerSlot);
    if (i == BoardModel::kNone) return;
    // The reveal count is a bit mask with one bit per slot, slot 0 being the lowest. With slot 0
    // revealed (1), confirming slot 2 adds 4 and saves 5.
    player->SaveRevealCount(currentRevealCount + (1 << i), currentGameMode);
    // Holds off a second press until the routine clears it; the same bit added twice would carry
    // into another slot's bit.
    revealPending_ = true;
    startRoutine(WaitForUseBooster(*player, kBoosterReveal));
}

void GamePlayScene::OnCancelHintButtonPressed() {
    LeaveHintSelectionMode();
    Links().PlaySfx("pull-back", 1.0f);
}

// Returns at once when there is neither a mode nor a pick to end, so CheckAnswer can call it on
// every win.
void GamePlayScene::LeaveHintSelectionMode() {
    if (!InHintSelectionMode() && !selectedAnswerSlot) return;
    revealDialog->setActive(false);
    if (selectedAnswerSlot) {
        selectedAnswerSlot->DeselectedForHint();
        selectedAnswerSlot = nullptr;
    }
    for (AnswerSlot* slot : answerSlots)
        if (!slot->revealed()) slot->LeaveSelectingHintMode();
}

// Ends the picking after a reveal that went through. The letters go back before the sound, because
// they may complete the word: CheckAnswer then plays the winning sound and this one is left out.
void GamePlayScene::ManageRevealHint() {
    revealDialog->setActive(false);
    selectedAnswerSlot = nullptr;
    ReinsertCharacterButtons();
    if (!won) Links().PlaySfx("place", 1.0f);
}

void GamePlayScene::SaveAnswerString() { savedAnswerStringForHint = board_.SavedLetters(); }

// Puts the noted letters back into their own slots, where '_' stands for nothing to restore. A
// letter is dropped when its slot is now revealed or filled, or when no free tile carries it any
// more. No flight is shown.
void GamePlayScene::ReinsertCharacterButtons() {
    // A copy, so the loop does not depend on the member while CheckAnswer runs inside it.
    const std::string saved = savedAnswerStringForHint;
    for (std::size_t i = 0; i < answerSlots.size() && i < saved.size(); ++i) {
        const SlotState& slot = board_.slots()[i];
        if (slot.revealed || saved[i] == '_') continue;
        const int tile = board_.FreeTileFor(saved[i]);
        if (tile == BoardModel::kNone || slot.filled()) continue;
        PlaceLetter(int(i), tile, saved[i]);
        UpdateClearButton();
        // Checked after each letter, so the one that completes the word wins at once.
        CheckAnswer();
    }
    savedAnswerStringForHint.clear();
}

// Takes the offer to skip by watching a video. The skip is granted when the video reports back, or
// immediately when none is ready or none starts.
void GamePlayScene::WatchAdsToSkip() {
    Player* player = Player::Instance();
    const int gold = player ? player->gold() : 0;
    analytics::SendEvent(host().analytics, analytics::kWatchAdsToSkipLevel, [&] {
        return analytics::GameplayPayload(ReportedLevel(), currentRevealCount, currentBombCount, gold);
    });
    if (Links().IsThereAnyRewardedAdsReady()) {
        // 2 marks a video watched for a skip, 1 one watched for coins. It is set before the call
        // and put back to 0 if the video does not start.
        watchingAdType = 2;
        // A video that could not be started (or failed to) would leave the offer accepted
        // and never granted: grant it at once then, as when no video is ready.
        if (Links().ShowRewardedAds([this] { WatchedAdsToSkipResult(); }) == AdStart::kStarted) return;
        watchingAdType = 0;
    }
    WatchedAdsToSkipResult();
}

// Grants the skip on the screen alone, by marking every slot revealed and refreshing; unlike the
// skip booster it books nothing with the player here.
void GamePlayScene::WatchedAdsToSkipResult() {
    currentRevealCount = kRevealEverySlot;
    UpdateBoosterStates();
    UpdateSubLevelState();
    UpdateMispellingText();
    // Only ever lowers the counter; a value of 7 or less stays.
    if (counterForAds > 7) counterForAds = 7;
}

// Turns milliseconds into hh:mm:ss, dropping the part below a second. For 3,725,000: hours 1, then
// 3725 - 3600 = 125 seconds left, so 2 minutes and 5 seconds, "01:02:05". Hours are not wrapped
// into days.
std::string GamePlayScene::FreeCoinsCountdownText(std::int64_t d) {
    const std::int64_t hours = d / 3'600'000;
    const std::int64_t s = d / 1000 - 3600 * hours;
    const std::int64_t minutes = s / 60;
    const std::int64_t seconds = s - 60 * minutes;
    auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(hours) + ":" + two(minutes) + ":" + two(seconds);
}

void GamePlayScene::UpdateFreeCoinsLabel() {
    Player* player = Player::Instance();
    host::Text* label = FirstText(*freeCoinsButton);
    if (!player || !label) return;
    // The clock is refreshed before the wait is read from it.
    player->RefreshFreeCoinClock();
    const std::int64_t d = player->FreeCoinsWaitMillis();
    float wantedSize;
    // Below zero the wait is over and the label makes the offer; from zero up it counts down. The
    // longer wording gets the smaller type.
    if (d < 0) {
        // OnFreeCoinsButtonPressed compares the label with this exact wording to know that the
        // offer stands, so both must change together.
        label->setText(Links().IsThereAnyRewardedAdsReady() ? "Ads -> 60 Coins" : "No Ads available");
        wantedSize = 38.0f;
    } else {
        label->setText(FreeCoinsCountdownText(d));
        wantedSize = 56.0f;
    }
    if (label->fontSize() != wantedSize) label->setFontSize(wantedSize);
}

// Starts a video for coins, if the label shows the offer and a video is still ready; the label may
// be older than the ads' state, so both are tested.
void GamePlayScene::OnFreeCoinsButtonPressed() {
    if (!GlobalState::allowUserInput || won) return;
    host::Text* label = FirstText(*freeCoinsButton);
    if (!label || label->text() != "Ads -> 60 Coins" || !Links().IsThereAnyRewardedAdsReady()) {
        Links().PlaySfx("pull-back", 1.0f);
        return;
    }
    // Raised before the event is sent, so the report counts this video too.
    ++watchRewardAdsCount;
    Player* player = Player::Instance();
    const int gold = player ? player->gold() : 0;
    analytics::SendEvent(host().analytics, analytics::kWatchRewardedVideo, [&] {
        return analytics::WatchRewardedVideoPayload(ReportedLevel(), currentRevealCount, currentBombCount,
                                                    watchRewardAdsCount, gold);
    });
    Links().PlaySfx("place", 1.0f);
    watchingAdType = 1;
    // The coins are claimed in the callback, not here.
    if (Links().ShowRewardedAds([this] { WatchedAdsForFreeCoins(); }) == AdStart::kFailed)
        Links().PlaySfx("pull-back", 1.0f);
}

void GamePlayScene::WatchedAdsForFreeCoins() { Links().ClaimFreeCoins(); }

}  // namespace mirabu
