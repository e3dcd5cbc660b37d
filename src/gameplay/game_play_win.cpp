// The gameplay screen: the win sequence and what follows it.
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
// Win sequence

void GamePlayScene::PlayWonAnimation() {
    Links().GoToWonState();
    startRoutine(WinSequence());
}

// The whole win, in order: the veil comes down over the board (1 s), the won panel shows,
// then its texts and Continue grow in (WonPanel). Each step waits on a clock that counts as
// the tweens it started do, so every step lands in the frame its tween starts or ends.
host::Task GamePlayScene::WinSequence() {
    TweenClock clock(host().time);
    host::TweenParams veil;
    veil.duration = 1.0f;
    host().tweens.colorTo(*foreground, host::Color{1, 1, 1, 1}, veil, false);
    co_await clock.Ended(0.0f, veil.duration);
    PlayWonAnimationForReal();
    co_await WonPanel(1.0f);
}

void GamePlayScene::PlayWonAnimationForReal() {
    foreground->image()->crossFadeAlpha(1.0f, 0.5f, false);
    endGameElement->setActive(true);
    RiseWonLetters();

    std::string query;
    for (char c : fullAnswerString)
        query += c == ' ' ? '+' : char(std::tolower(static_cast<unsigned char>(c)));
    if (auto* link = clearedText->findBehaviour<UrlButton>())
        link->theUrl = GameConfig::WordLookupUrl + "/#q=define+" + query;
}

// The won panel's texts and Continue, `delay` seconds after it shows; while the player
// record is still syncing, first the wait for it (WaitForWonArcade).
host::Task GamePlayScene::WonPanel(float delay) {
    Player* player = Player::Instance();
    if (player && player->IsSyncing()) {
        syncText->text()->crossFadeAlpha(1.0f, delay, false);
        co_await WaitForWonArcade(*player);
        co_return;
    }
    TweenClock clock(host().time);
    PlayWonAnimationPart2(delay);
    // The risen letters shrink away just before the text grows, so they never lie under it.
    co_await clock.Started(std::max(0.0f, delay - kWonLettersShrink));
    DropWonLetters();
    co_await clock.Started(delay);  // the won text starts to grow
    PlayStars();
    co_await clock.Ended(delay + 0.2f, 0.6f);  // Continue has grown
    DoneContinueButtonTween();
}

void GamePlayScene::PlayWonAnimationPart2(float delay) {
    clearedText->setActive(true);
    clearedText->setLocalScale({0.0f, 0.0f, 1.0f});
    const std::string full = Levels().getFullAnswerOfLevel(currentLevel);
    if (currentGameMode == kArcadeMode) SetText(clearedText, "Cleared!\n\nThe answer was\n\n" + full);
    else if (currentGameMode == kRandomMode) SetText(clearedText, "The answer was\n\n" + full + "\n\nCleared!");
    else if (currentGameMode == kDailyMode) SetText(clearedText, daily::WonText(dailyDay, full));
    // The pun explained: the words behind the two pictures, grown with the text above.
    // The daily's panel has its streak and week there instead.
    const std::string pun = currentGameMode == kDailyMode
                                ? std::string()
                                : PunString(Levels().getWordOfLevelAtIndex(currentLevel, 0),
                                            Levels().getWordOfLevelAtIndex(currentLevel, 1));
    SetText(punText, pun);
    punText->setActive(!pun.empty());
    if (currentGameMode == kDailyMode) ShowDailyResult(delay);
    clearedText->text()->crossFadeAlpha(1.0f, 0.0f, true);
    ShowEarnedCoins(delay);

    host::TweenParams grow;
    grow.duration = 0.6f;
    grow.delay = delay;
    grow.ease = host::Ease::EaseOutBack;
    host().tweens.scaleTo(*clearedText, {1, 1, 1}, grow);

    continueButton->setActive(true);
    syncText->text()->crossFadeAlpha(0.0f, 0.0f, true);
    continueButton->setLocalScale({0.0f, 0.0f, 1.0f});

    host::TweenParams button;
    button.duration = 0.6f;
    button.delay = delay + 0.2f;
    button.ease = host::Ease::EaseOutBack;
    host().tweens.scaleTo(*continueButton, {1, 1, 1}, button);
}

void GamePlayScene::RiseWonLetters() {
    if (host::Node* old = wonLetters_.get()) old->destroy();
    if (answerSlots.empty()) return;
    host::Node& layer = endGameElement->createChild("wonLetters");
    layer.moveToIndex(clearedText->siblingIndex());  // behind the text
    layer.setLocalPosition({clearedHome_.x, clearedHome_.y, 0});
    wonLetters_ = layer.handle();
    const AnswerSlot& model = *answerSlots.front();
    const host::Vec2 tile = model.node().size();
    const float gap = 0.12f * tile.x;
    const float n = float(answerSlots.size());
    // The row fits the card's text area (900 wide) and never grows past twice a slot.
    const float scale = std::min(2.0f, 880.0f / (n * tile.x + (n - 1) * gap));
    const float step = (tile.x + gap) * scale;
    // Spread over the card's first 0.85 s, so something moves until the text takes over.
    const float stagger = n > 1 ? 0.5f / (n - 1) : 0.0f;
    for (std::size_t i = 0; i < answerSlots.size(); ++i) {
        host::Node& letter = layer.createChild("wonLetter");
        letter.setSize(tile);
        host::Image& look = letter.addImage();
        look.setRaycastTarget(false);
        if (const host::Image* face = model.filledSlot->image()) look.setShape(face->shape());
        host::Node& label = letter.createChild("letter");
        label.setSize(tile);
        host::Text& text = label.addText();
        const host::Text& style = *model.characterText->text();
        text.setText(answerSlots[i]->answerString());
        text.setFontSize(style.fontSize());
        text.setBold(true);
        text.setColor(AnswerSlot::kNormalColor);
        text.setOutline(style.outlineColor(), style.outlineWidth());
        // Each rises from under the card's middle into the row, popping to size.
        const float x = (float(i) - 0.5f * (n - 1)) * step;
        letter.setLocalPosition({x, 0, 0});
        const host::Vec3 target = letter.worldPosition();
        letter.setLocalPosition({x, -260.0f, 0});
        letter.setLocalScale({0, 0, 1});
        host::TweenParams rise;
        rise.duration = 0.35f;
        rise.delay = float(i) * stagger;
        rise.ease = host::Ease::EaseOutBack;
        host().tweens.moveTo(letter, target, rise);
        host().tweens.scaleTo(letter, {scale, scale, 1}, rise);
    }
}

void GamePlayScene::DropWonLetters() {
    host::Node* layer = wonLetters_.get();
    if (!layer) return;
    for (std::size_t i = 0; i < layer->childCount(); ++i) {
        host::TweenParams shrink;
        shrink.duration = kWonLettersShrink;
        shrink.ease = host::Ease::EaseInBack;
        host().tweens.scaleTo(layer->child(i), {0, 0, 1}, shrink);
    }
    host::TweenParams gone;
    gone.duration = kWonLettersShrink + 0.05f;
    gone.onComplete = [handle = layer->handle()] {
        if (host::Node* n = handle.get()) n->destroy();
    };
    host().tweens.scaleTo(*layer, layer->localScale(), gone);
}

void GamePlayScene::ShowEarnedCoins(float delay) {
    // Arcade levels and a day's first daily win pay coins; the panel says how many, by a coin.
    int paid = currentGameMode == kArcadeMode ? Player::kArcadeWinReward : 0;
    if (currentGameMode == kDailyMode && dailyRewardShown_ > 0) paid = dailyRewardShown_;
    earnedText->setActive(paid > 0);
    if (paid <= 0) return;
    if (host::Text* t = FirstText(*earnedText)) t->setText("+" + std::to_string(paid));
    earnedText->setLocalScale({0.0f, 0.0f, 1.0f});
    host::TweenParams grow;
    grow.duration = 0.3f;
    grow.delay = delay + 0.3f;
    grow.ease = host::Ease::EaseOutBack;
    host().tweens.scaleTo(*earnedText, {1, 1, 1}, grow);
}

host::Task GamePlayScene::WaitForWonArcade(Player& player) {
    const int generation = boardGeneration_;
    while (player.IsSyncing()) co_await host::WaitSeconds{1.0f};
    if (generation != boardGeneration_) co_return;  // the player left for another level
    if (player.GotSyncError()) {
        ShowConnectionLost();
        co_return;
    }
    // Back from a retry the gate was open for leaving; close it again until Continue has
    // grown, as on the first pass.
    GlobalState::allowUserInput = false;
    co_await WonPanel(0.0f);
}

void GamePlayScene::ShowConnectionLost() {
    SetText(syncText, "Connection Lost");
    syncText->text()->crossFadeAlpha(1.0f, 0.0f, true);
    retrySyncButton->setActive(true);
    connectionLost_ = true;
    // The panel and Continue are not shown on this path; open the gate so the retry
    // button, the top bar and the back key can act. Every board press still tests `won`.
    GlobalState::allowUserInput = true;
}

void GamePlayScene::OnRetrySyncButtonPressed() {
    if (!connectionLost_ || !GlobalState::allowUserInput) return;
    Player* player = Player::Instance();
    if (!player) return;
    Links().PlaySfx("place", 1.0f);
    connectionLost_ = false;
    revealPending_ = false;
    retrySyncButton->setActive(false);
    SetText(syncText, syncTextDefault_);
    player->SyncPlayerInfos();
    startRoutine(WaitForWonArcade(*player));
}

std::string GamePlayScene::PunString(const std::string& word1, const std::string& word2) {
    if (word1.empty() || word2.empty()) return "";
    return word1 + " + " + word2;
}

void GamePlayScene::PlayStars() {
    // Under the veil's node, which is drawn before the won panel: the stars burst around
    // the panel and never over its texts.
    host::Node& stars = scene().instantiate("StarsYellow", *foreground);
    const host::Vec3 at = clearedText->worldPosition();
    stars.setWorldPosition({at.x, at.y, -3.0f});
    if (host::ParticleEffect* ps = stars.particles()) {
        ps->setStartSize(GlobalState::MinRatio * 1.6f);
        ps->setLooping(false);
    }
    stars.addBehaviour<ParticleSystemAutoDestroy>();
    Links().PlaySfx("victory", 0.25f);
}

void GamePlayScene::DoneContinueButtonTween() { GlobalState::allowUserInput = true; }

void GamePlayScene::OnContinueButtonPressed() {
    if (!GlobalState::allowUserInput) return;
    Links().PlaySfx("place", 1.0f);
    won = false;
    if (currentGameMode == kDailyMode) {
        // A daily ends at the menu: no next level, rate prompt or interstitial.
        endGameElement->setActive(false);
        Links().GoToMainMenuScene(false);
        return;
    }
    if (!EnterGame(currentGameMode)) return;

    if (currentGameMode == kArcadeMode) Links().PlayEarnedCoinAnimation();

    Player* player = Player::Instance();
    const int rateMode = player ? player->rateMode() : 0;
    const ContinueOutcome next = ContinueRules(counterForAds, rateMode, currentGameMode, currentLevel,
                                               [] { return Links().IsThereAnyAdsReady(); });
    counterForAds = next.counterForAds;
    if (next.openRateDialog) Links().OpenRateDialog();
    if (next.showAd) Links().ShowAds();  // one that fails to show changes nothing here
}

GamePlayScene::ContinueOutcome GamePlayScene::ContinueRules(int counterForAds, int rateMode, GameMode gameMode,
                                                            int enteredLevel, const std::function<bool()>& adReady) {
    ContinueOutcome out;
    out.counterForAds = counterForAds;
    out.openRateDialog = rateMode == 1 && (enteredLevel > 12 || gameMode != kArcadeMode);
    if (counterForAds < 9) {
        ++out.counterForAds;
    } else if (!out.openRateDialog && enteredLevel >= 10 && adReady()) {
        out.counterForAds = 0;
        out.showAd = true;
    }
    return out;
}

void GamePlayScene::OnNextLevelButtonPressed() {
    if (!unplayable_ || !GlobalState::allowUserInput || Links().HasStarDialog()) return;
    Links().PlaySfx("place", 1.0f);
    if (Player* player = Player::Instance()) player->PassUnplayableLevel(currentGameMode);
    EnterGame(currentGameMode);
}

void GamePlayScene::OnSpaceKeyPressed() {
    if (GlobalState::allowUserInput && endGameElement->activeSelf() && !connectionLost_) OnContinueButtonPressed();
}

}  // namespace mirabu
