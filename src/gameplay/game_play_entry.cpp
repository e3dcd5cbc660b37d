// The gameplay screen: letter entry and the answer check.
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
// Letter entry and checking

std::string GamePlayScene::TypedText() const { return board_.Typed(); }

// Finds a slot by address, not by content, since several slots can hold the same letter. A slot of
// another board gives kNone.
int GamePlayScene::IndexOf(const AnswerSlot& slot) const {
    const auto it = std::find(answerSlots.begin(), answerSlots.end(), &slot);
    return it == answerSlots.end() ? BoardModel::kNone : int(it - answerSlots.begin());
}

int GamePlayScene::IndexOf(const CharacterButton& button) const {
    const auto it = std::find(characterButtons.begin(), characterButtons.end(), &button);
    return it == characterButtons.end() ? BoardModel::kNone : int(it - characterButtons.begin());
}

// Changes the model, the slot and the tile in one step; letters should go in through here, or the
// three drift apart. Both indexes must be valid, as they are not checked.
void GamePlayScene::PlaceLetter(int slot, int tile, char letter) {
    board_.Place(slot, tile, letter);
    answerSlots[std::size_t(slot)]->EnterCharacter(std::string(1, letter));
    characterButtons[std::size_t(tile)]->UseCharacter();
}

// The reverse of PlaceLetter, under the same conditions.
void GamePlayScene::TakeBackLetter(int slot, int tile) {
    board_.TakeBack(slot, tile);
    answerSlots[std::size_t(slot)]->RemoveCharacter();
    characterButtons[std::size_t(tile)]->ReleaseCharacter();
}

// Puts a tile's letter into the first open slot. Clicks arrive through
// CharacterButton::OnButtonPressed and typed letters through EnterCharacter; the tests for open
// input are made there. A full row ignores the press.
void GamePlayScene::PressCharacterButton(CharacterButton& characterButton) {
    const int tile = IndexOf(characterButton);
    const int slot = board_.FirstOpenSlot();
    if (tile == BoardModel::kNone || slot == BoardModel::kNone) return;
    AnswerSlot* target = answerSlots[std::size_t(slot)];
    DismissFirstRunHelp();
    // The letter is placed before its flight begins: the flight only shows a change already made,
    // so a quick next press finds the following slot.
    PlaceLetter(slot, tile, board_.tiles()[std::size_t(tile)].letter);
    motion_.FlyLetter(node(), *characterButton.background, *target->filledSlot, characterButton.characterString(),
                      *characterButton.characterText->text(), target->characterText, &target->node());
    // The scale to return to comes from the tray's layout, not from the tile, which may still be
    // in the middle of an earlier squash.
    const float rest = TrayButtonScale(characterButtons.size());
    motion_.Squash(characterButton.node(), {rest, rest, 1});
    UpdateClearButton();
    CheckAnswer();
    // A winning letter is left to the sound CheckAnswer plays.
    if (!won) Links().PlaySfx("place", 1.0f);
}

// A press on a slot has two meanings: while a reveal is being picked it chooses that slot,
// otherwise it sends the letter back to the tray. needSfx is false when the clear button presses
// many slots, so that one sound covers them all.
void GamePlayScene::PressAnswerSlot(AnswerSlot& answerSlot, bool needSfx) {
    if (!InputOpen()) return;

    const int slot = IndexOf(answerSlot);
    if (slot == BoardModel::kNone) return;
    const SlotState& state = board_.slots()[std::size_t(slot)];
    // Looked up before TakeBackLetter changes the slot. An empty slot has no tile, and outside the
    // picking mode its press ends without effect.
    const int tile = state.filled() ? board_.UsedTileFor(state.letter) : BoardModel::kNone;

    if (InHintSelectionMode()) {
        if (selectedAnswerSlot) selectedAnswerSlot->DeselectedForHint();
        // The chosen slot must be free for the revealed letter, so its own goes back, here without
        // a flight or a new check.
        if (tile != BoardModel::kNone) {
            TakeBackLetter(slot, tile);
            UpdateClearButton();
        }
        answerSlot.SelectedForHint();
        selectedAnswerSlot = &answerSlot;
        if (needSfx) Links().PlaySfx("place", 1.0f);
        return;
    }

    if (tile == BoardModel::kNone) return;
    CharacterButton* b = characterButtons[std::size_t(tile)];
    // A copy taken first, because the slot loses its letter on the next line while the flight
    // still has to show it.
    const std::string letter = answerSlot.characterString();
    TakeBackLetter(slot, tile);
    motion_.FlyLetter(node(), *answerSlot.filledSlot, *b->background, letter, *answerSlot.characterText->text(),
                      b->characterText);
    UpdateClearButton();
    if (needSfx) Links().PlaySfx("pull-back", 1.0f);
    // Taking a letter out of a wrong answer makes it incomplete, and this check then clears the
    // wrong state.
    CheckAnswer();
}

// Typing uses the tile path: any free tile with the letter is pressed as if tapped. Longer or
// empty input and letters without a free tile are ignored.
void GamePlayScene::EnterCharacter(const std::string& incharacter) {
    if (!InputOpen() || InHintSelectionMode() || incharacter.size() != 1) return;
    const int tile = board_.FreeTileFor(incharacter[0]);
    if (tile != BoardModel::kNone) PressCharacterButton(*characterButtons[std::size_t(tile)]);
}

void GamePlayScene::OnDeleteKeyPressed() {
    if (!GlobalState::allowUserInput || won || InHintSelectionMode()) return;
    const int slot = board_.LastTakeableSlot();
    if (slot != BoardModel::kNone) PressAnswerSlot(*answerSlots[std::size_t(slot)], true);
}

void GamePlayScene::OnClearButtonPressed() {
    if (!InputOpen()) return;
    Links().PlaySfx("pull-back", 1.0f);
    // Runs from the last slot to the first; the test comes before the decrement, so an unsigned
    // index works: 4 slots give 3, 2, 1, 0 and an empty row gives none.
    for (std::size_t k = answerSlots.size(); k-- > 0;)
        if (board_.slots()[k].takeable()) PressAnswerSlot(*answerSlots[k], false);
}

void GamePlayScene::ResetLastInputCounter() { lastInputCounter = 5.0f; }

void GamePlayScene::UpdateClearButton() {
    SetInteractable(clearButton, board_.TakeableCount() > 0);
    lastInputCounter = 2.0f;
}

// Judges the row after a change and brings slots, wrong mark and hint line in step with the
// result. The first right answer also books the win with the player for the current mode, closes
// input and starts the winning animation.
void GamePlayScene::CheckAnswer() {
    const AnswerCheck check = board_.Check();
    // Once won, a later check of the same board (a rebuild, restored letters) must not pay
    // the win again.
    if (!won && !unplayable_ && check == AnswerCheck::kRight) {
        // Set before the steps below, so whatever they trigger already sees a won board.
        won = true;
        if (Player* player = Player::Instance()) {
            if (currentGameMode == kRandomMode) player->startRandomLevel();
            else if (currentGameMode == kArcadeMode) player->wonArcade();
            else if (currentGameMode == kDailyMode) {
                const daily::WinOutcome outcome = player->wonDaily(dailyDay);
                // A win that does not count shows a reward of 0.
                dailyRewardShown_ = outcome.counted ? outcome.reward : 0;
                dailyStreakShown_ = daily::ShownStreak(player->dailyRecord(), dailyDay);
                const bool hints = currentRevealCount != 0 || currentBombCount != 0 || currentSubLevel != 0;
                analytics::SendEvent(host().analytics, analytics::kDailyWon, [&] {
                    return analytics::DailyWonPayload(dailyDay, dailyWrongAnswers, hints, outcome.after.streak);
                });
            }
        }
        Links().PlaySfx("correct", 1.0f);
        GlobalState::allowUserInput = false;
        LeaveHintSelectionMode();  // a won board has nothing left to reveal
        PlayWonAnimation();
    }
    const bool wrong = !won && !unplayable_ && check != AnswerCheck::kIncomplete;
    // Must come before ShowWrongAnswer, which sets wrongShown_. A full wrong row counts 1,
    // checking it again adds nothing, and taking a letter out and filling it wrongly again makes
    // 2.
    if (wrong && !wrongShown_) ++dailyWrongAnswers;  // once per full wrong answer
    // Revealed slots keep their own look whatever the answer.
    for (AnswerSlot* slot : answerSlots) {
        if (slot->revealed()) continue;
        if (won) slot->EnterCorrectState();
        else if (wrong) slot->EnterWrongState();
        else slot->EnterNormalState();
    }
    ShowWrongAnswer(wrong);
    UpdateMispellingText();
}

void GamePlayScene::UpdateFirstRunHelp() {
    // A new player's first board says how it works, until the first letter goes in.
    const bool show = currentGameMode == kArcadeMode && currentLevel == 1 && host().prefs.getInt(kFirstRunHelpKey) != 1 &&
                      TypedText().empty();
    // Remembered apart from what is visible: outside zoomMode 0 the help stays hidden though still
    // wanted.
    firstRunHelpWanted_ = show;
    firstRunHelp->setActive(show && zoomMode == 0);
    if (!show) return;
    const bool keyboard = !host().device.touchScreen();
    SetText(firstRunHelp->find("helpText"), keyboard ? "Tap the letters, or type them, to spell\nthe word the two pictures make"
                                                    : "Tap the letters to spell\nthe word the two pictures make");
    // The box, its icon and its text fade in together over 0.4 seconds, each from fully clear; a
    // missing element is skipped.
    for (host::Node* n : {firstRunHelp, firstRunHelp->find("icon"), firstRunHelp->find("helpText")}) {
        if (!n) continue;
        if (n->image()) {
            n->image()->setFadeAlpha(0.0f);
            n->image()->crossFadeAlpha(1.0f, 0.4f, false);
        }
        if (n->text()) {
            n->text()->setFadeAlpha(0.0f);
            n->text()->crossFadeAlpha(1.0f, 0.4f, false);
        }
    }
}

// Writes the setting once, on the first letter placed while the help is wanted, and flushes it at
// once so the help does not return after a sudden exit.
void GamePlayScene::DismissFirstRunHelp() {
    if (!firstRunHelpWanted_) return;
    firstRunHelpWanted_ = false;
    firstRunHelp->setActive(false);
    host().prefs.setInt(kFirstRunHelpKey, 1);
    host().prefs.flush();
}

void GamePlayScene::ShowWrongAnswer(bool wrong) {
    // Colour alone does not tell everyone: a mark comes beside the row, and the row
    // shakes once when the answer turns wrong.
    wrongMark->setActive(wrong);
    if (!wrong) {
        // Arms the shake and the count again for the next full wrong row.
        wrongShown_ = false;
        return;
    }
    const float s = answerSlotLayer->localScale().x;
    const float rowHalf = 0.5f * totalAnswerSlotWidth * s;
    const float markHalf = 0.5f * wrongMark->size().x;
    // Beside the row's right end, or over its corner when the row fills the tray.
    const float x = std::min(rowHalf + 24.0f + markHalf, 0.5f * answerTray->size().x - markHalf - 8.0f);
    const bool beside = x - markHalf >= rowHalf;
    wrongMark->setLocalPosition({x, beside ? 0.0f : 0.5f * kSlotHeight * s, 0});
    // The mark is placed on each call, but shake, pop and sound come once per wrong answer.
    if (wrongShown_) return;
    wrongShown_ = true;
    motion_.Shake(*answerSlotLayer, kShakeShare * totalAnswerSlotWidth * s);
    motion_.Pop(*wrongMark, {1, 1, 1});
    Links().PlaySfx("wrong", 1.0f);  // the sound goes with the shake
}

// Compares bytes as unsigned, so those above 127 sort after plain letters whether or not the
// platform's char is signed.
std::string GamePlayScene::SortedString(const std::string& str) {
    std::string sorted = str;
    std::sort(sorted.begin(), sorted.end(),
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
    return sorted;
}

// Chooses the line under the board from its present state; null means there is nothing to say and
// hides the text. It runs at the end of each check and after boosters.
void GamePlayScene::UpdateMispellingText() {
    // The lines tied to level numbers are the arcade file's own: a daily passes no number.
    const char* line = HintLineFor(board_, {currentGameMode == kDailyMode ? 0 : currentLevel, currentSubLevel,
                                            unplayable_, TextOf(wordText1) + TextOf(wordText2)});
    misspellingText->setActive(line != nullptr);
    if (line) SetText(misspellingText, line);
}

}  // namespace mirabu
