// The gameplay screen: modes, the per-frame loop and the layout pass.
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
// Modes and the loop

void GamePlayScene::onUpdate() {
    // One frame time drives everything here: the running slides, the hints pulse and the two
    // counters of the skip offer.
    const float dt = host().time.deltaTime();
    motion_.Update(dt);
    Player* player = Player::Instance();

    // 1. Rate button.
    if (player) rateButton->setActive(player->rateMode() != 2);
    likeButton->setActive(false);

    // 2. Hints button pulse.
    timeLeft -= dt;
    // The button jumps to 1.15 and eases back to 1 over 0.6 seconds, so of the six seconds between
    // pulses it rests for about 5.4. Setting the counter to 6 instead of adding 6 drops the
    // overshoot, so one very long frame gives a single pulse and not several in a row.
    if (timeLeft < 0.0f) {
        hintsButton->setLocalScale({1.15f, 1.15f, 1.0f});
        host::TweenParams pulse;
        pulse.duration = 0.6f;
        pulse.ease = host::Ease::EaseOutExpo;
        host().tweens.scaleTo(*hintsButton, {1, 1, 1}, pulse);
        timeLeft = 6.0f;
    }

    if (won && currentGameMode == kDailyMode) UpdateDailyNextText();
    UpdatePictureCards();

    // 3. Skip offer on the two hard early levels.
    if (player && currentGameMode != kDailyMode && player->dbMode() == "mobile" && !won && !unplayable_ && Links().IsThereAnyAdsSupport() &&
        !shownSkipWatchAdsDialogDialog && currentRevealCount == 0 && currentBombCount == 0 &&
        currentSubLevel == 0 && (currentLevel == 5 || currentLevel == 8)) {
        // Both counters run only while the whole condition above holds. Buying a word, a reveal or
        // a removal stops them where they are, and only InitiateParameters gives them a new start:
        // 30 seconds on level 5, 45 on level 8. lastInputCounter stops at zero, while this one may
        // go below it.
        watchAdsDialogCounter -= dt;
        lastInputCounter = std::max(0.0f, lastInputCounter - dt);
        if (SkipOfferDue() && Links().IsThereAnyRewardedAdsReady()) {
            // The flag is set only when the dialog did open, so a refused one is tried again on a
            // later frame. Once set, it holds until InitiateParameters clears it for the next
            // board.
            if (Links().OpenSkipWatchAdsDialog()) shownSkipWatchAdsDialogDialog = true;
        }
    }

    // 4. Ad upkeep and the free-coins label.
    if (player && (player->playerId() > 0 || player->dbMode() == "mobile")) {
        Links().LoadRewardedIfNeeded();
        Links().LoadInterstitialIfNeeded();
        UpdateFreeCoinsLabel();
    }

    // 5. A rewarded video of the ad network finished: grant what it was watched for.
    if (Links().TakeCompletedAdmobRewarded()) {
        // watchingAdType remembers what the video was started for: 2 skips the level, 1 pays
        // coins, and another value grants nothing.
        if (watchingAdType == 2) WatchedAdsToSkipResult();
        else if (watchingAdType == 1) WatchedAdsForFreeCoins();
        // Cleared after the grant, so the next finished video pays only if something has set the
        // type again.
        watchingAdType = 0;
    }
}

// The card is worked out afresh from what each image holds, and no state is kept between calls.
// onUpdate asks every frame, so a picture that arrives late uncovers itself without a callback.
void GamePlayScene::UpdatePictureCards() {
    for (auto [picture, status] : {std::pair{picture1, pictureStatus1}, std::pair{picture2, pictureStatus2}}) {
        const PictureCard card = PictureCardOf(scene().resources(), *picture->image(), *loadingTexture->image());
        status->setActive(card != PictureCard::Shown);
        if (card == PictureCard::Shown) continue;
        SetText(status->find("statusText"), PictureCardText(card));
        // The dots fade back when nothing is coming, so the card does not look busy.
        if (host::Image* dots = status->image()) {
            // onCreate insists on a statusText but not on an image here, so the dots are optional.
            // Only the alpha changes and the template's colour stays.
            host::Color c = dots->color();
            c.a = card == PictureCard::Loading ? 1.0f : 0.45f;
            dots->setColor(c);
        }
    }
}

// After a lost connection leaving is allowed, even from a won board. Otherwise the end panel must
// be hidden and the board not won; before onCreate has set endGameElement the answer is no.
bool GamePlayScene::CanExit() const {
    if (connectionLost_) return true;
    return endGameElement && !endGameElement->activeSelf() && !won;
}

// The guard is looser than InputOpen: on an unplayable level the pictures can still be enlarged.
// With either picture enlarged, a press on this one only shrinks back to mode 0, so going from one
// enlarged picture to the other takes two presses.
void GamePlayScene::OnPicture1Pressed() {
    if (!GlobalState::allowUserInput || won) return;
    Links().PlaySfx("place", 1.0f);
    // Starts the two-second count again that onUpdate runs down while a skip offer is possible.
    lastInputCounter = 2.0f;
    ZoomTo(zoomMode == 0 ? 1 : 0);
}

void GamePlayScene::OnPicture2Pressed() {
    if (!GlobalState::allowUserInput || won) return;
    Links().PlaySfx("place", 1.0f);
    lastInputCounter = 2.0f;
    ZoomTo(zoomMode == 0 ? 2 : 0);
}

// Where the frames stand must be read before UpdateSize, which ends running slides and puts both
// frames straight at their new places. The slides then start from the old pose, so a press in the
// middle of a slide goes on from what is on screen.
void GamePlayScene::ZoomTo(int mode) {
    // The picture grows from its place, or shrinks back to it.
    const host::Vec3 p1 = pictureBorder1->localPosition(), s1 = pictureBorder1->localScale();
    const host::Vec3 p2 = pictureBorder2->localPosition(), s2 = pictureBorder2->localScale();
    // Has to be set before the layout pass, which takes the zoom from this field.
    zoomMode = mode;
    UpdateSize();
    motion_.Slide(*pictureBorder1, p1, s1, BoardMotion::kGrowSeconds, host::Ease::EaseOutQuad);
    motion_.Slide(*pictureBorder2, p2, s2, BoardMotion::kGrowSeconds, host::Ease::EaseOutQuad);
}

void GamePlayScene::OnRateButtonPressed() {
    if (!GlobalState::allowUserInput || won) return;
    Player* player = Player::Instance();
    const int gold = player ? player->gold() : 0;
    analytics::SendEvent(host().analytics, analytics::kRateButtonPressed, [&] {
        return analytics::GameplayPayloadWithScene(ReportedLevel(), currentRevealCount, currentBombCount, gold,
                                                   analytics::kSceneInGame);
    });
    Links().PlaySfx("place", 1.0f);
    // Mode 2 is the value onUpdate tests, so the button is gone from the next frame on. Without a
    // player nothing is saved, the link still opens and the button stays.
    if (player) player->SaveRateMode(2);
    OpenLink(host(), GameConfig::StoreLinkFor(host().device.applicationId()));
}

void GamePlayScene::OnShareButtonPressed() {
    // EnterGame also turns this button off for a daily; the handler refuses it as well, so it does
    // not depend on the button's state.
    if (!InputOpen() || currentGameMode == kDailyMode) return;
    Player* player = Player::Instance();
    const int gold = player ? player->gold() : 0;
    analytics::SendEvent(host().analytics, analytics::kShareLevelOnFacebook, [&] {
        return analytics::GameplayPayload(ReportedLevel(), currentRevealCount, currentBombCount, gold);
    });
    Links().PlaySfx("place", 1.0f);
    Links().ShareLevel(currentLevel);
}

void GamePlayScene::OnAskFriendsButtonPressed() {
    if (!InputOpen()) return;
    Links().PlaySfx("place", 1.0f);
    // The card is a separate node tree owned here, so it is gone when the method returns,
    // whichever way the picture went.
    std::unique_ptr<host::Node> card = BuildShareCard(scene(), ShareCardOf(*this));
    host::Share& share = host().share;
    const std::vector<std::uint8_t> png = share.renderPng(*card, kShareCardWidth, kShareCardHeight);
    // An empty PNG means drawing failed, and then nothing is handed over. The place is empty in
    // both failures, so the PNG has to be tested first to tell the player the right one.
    const std::string where = png.empty() ? std::string() : share.handOver(ShareCardFileName(currentLevel), png);
    if (png.empty()) {
        host().log.line("share: the picture of level " + std::to_string(currentLevel) + " could not be made");
        Links().ShowToast("The picture could not be made");
    } else if (where.empty()) {
        host().log.line("share: the picture of level " + std::to_string(currentLevel) + " could not be written");
        Links().ShowToast("The picture could not be saved");
    } else {
        Links().ShowToast("Picture for your friends: " + where);
    }
}

// ---------------------------------------------------------------------------------------
// Layout

void GamePlayScene::UpdateSize() {
    motion_.FinishAll();  // a new layout puts everything at its place at once
    BoardLayoutInput in;
    in.width = float(host().device.screenWidth());
    in.height = float(host().device.screenHeight());
    in.widthRatio = GlobalState::WidthRatio;
    in.heightRatio = GlobalState::HeightRatio;
    in.minRatio = GlobalState::MinRatio;
    in.vertical = GlobalState::IsVertical;
    in.zoomMode = zoomMode;
    // These two heights are measured from the nodes. The pass itself never changes them, since it
    // gives the button only a scale and a position and the tray only a new width, so repeated
    // passes do not drift.
    in.shuffleButtonHeight = shuffleButton->size().y;
    in.answerTrayHeight = answerTray->size().y;
    const BoardLayout layout = LayOutBoard(in);

    background->setSize(layout.backgroundSize);
    foreground->setSize(layout.backgroundSize);
    auto place = [](host::Node* n, const Placement& p) {
        n->setLocalScale(Uniform(p.scale));
        n->setLocalPosition(p.position);
    };
    place(freeCoinsButton, layout.freeCoinsButton);
    place(likeButton, layout.likeButton);
    place(rateButton, layout.rateButton);
    place(shuffleButton, layout.shuffleButton);
    place(clearButton, layout.clearButton);
    place(shareButton, layout.shareButton);
    place(askFriendsButton, layout.askFriendsButton);
    place(misspellingText, layout.misspellingText);
    // Lying, the hint line is drawn at 0.65 of the standing scale in the top row, where its
    // box still has room across: a larger font keeps it readable there.
    if (host::Text* t = misspellingText->text())
        t->setFontSize(GlobalState::IsVertical ? hintLineFontSize_ : kLyingHintLineFontShare * hintLineFontSize_);
    place(pictureBorder1, layout.pictureBorder1);
    place(pictureBorder2, layout.pictureBorder2);
    place(plusSymbol, layout.plusSymbol);
    place(wordText1, layout.wordText1);
    place(wordText2, layout.wordText2);
    for (auto [tray, p] : {std::pair{characterTray, layout.characterTray}, std::pair{answerTray, layout.answerTray},
                           std::pair{revealDialog, layout.revealDialog}}) {
        place(tray, p);
        // The height is passed through unchanged because the answer tray's height is an input of
        // the next pass.
        tray->setSize({layout.trayWidth, tray->size().y});
    }
    for (auto [border, picture] : {std::pair{pictureBorder1, picture1}, std::pair{pictureBorder2, picture2}}) {
        border->setSize({layout.pictureSide, layout.pictureSide});
        picture->setSize({layout.pictureInnerSide, layout.pictureInnerSide});
    }
    // The status look is drawn at the template's size and scaled with the picture, text and all.
    for (auto [picture, status] : {std::pair{picture1, pictureStatus1}, std::pair{picture2, pictureStatus2}})
        status->setLocalScale(Uniform(picture->size().x / std::max(1.0f, status->size().x)));
    place(unplayablePanel, layout.unplayablePanel);
    endGameElement->setLocalScale(Uniform(layout.endGameElementScale));
    place(firstRunHelp, layout.firstRunHelp);
    // The wish is kept apart from what is shown, so the help comes back when the picture shrinks
    // again.
    firstRunHelp->setActive(firstRunHelpWanted_ && zoomMode == 0);  // never over an enlarged picture
    // Both frames back in their places first, so a shrunk picture no longer hides the
    // plus and the words; then the enlarged one over its siblings.
    for (auto [border, home] : border1Home_ < border2Home_
                                   ? std::array{std::pair{pictureBorder1, border1Home_}, std::pair{pictureBorder2, border2Home_}}
                                   : std::array{std::pair{pictureBorder2, border2Home_}, std::pair{pictureBorder1, border1Home_}})
        border->moveToIndex(home);
    if (layout.drawnOnTop == 1) pictureBorder1->moveToLast();
    if (layout.drawnOnTop == 2) pictureBorder2->moveToLast();
    // An enlarged picture lies over the top-row buttons and the hint line, still under
    // the veil.
    pictureLayer->moveToIndex(pictureLayerHome_);
    // The layer goes to its home index first, so the foreground's index is read from the usual
    // order. With the layer at 3 and the foreground at 10, moving the layer to 9 leaves it
    // directly beneath the foreground.
    if (layout.drawnOnTop != 0) pictureLayer->moveToIndex(foreground->siblingIndex() - 1);
}

}  // namespace mirabu
