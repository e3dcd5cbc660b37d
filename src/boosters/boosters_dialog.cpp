/*
 * Turns a press on a booster button into a call to the gameplay board and keeps the dialog honest
 * about what happens next. onCreate resolves the elements first, because InitWithHintInfos and the
 * press path use those pointers unchecked. A press runs through PressBooster and UseBooster, then
 * for kinds other than reveal a routine polls the player record. Whether buttonsLayer is active
 * tells choosing from waiting, and onStart reads it that way.
 */
#include "boosters/boosters_dialog.h"

#include <string>

#include "boosters/booster_catalogue.h"
#include "boosters/gift_feedback_dialog.h"
#include "core/dialog_close.h"
#include "core/dialog_links.h"
#include "core/global_state.h"
#include "gameplay/game_play_scene.h"
#include "player/player.h"

namespace mirabu {

namespace {

// Turns a missing text component into an error that names the element, so a broken template fails
// when the dialog is created and not at a later setText.
host::Text& TextOf(host::Node& node, const char* field) {
    if (host::Text* text = node.text()) return *text;
    throw host::TemplateError("BoostersDialog: element '" + std::string(field) + "' has no text");
}

// Sets the alpha instead of multiplying it, so fading the same subtree twice looks the same as
// once. Texts keep their own red, green and blue; images are given plain white at that alpha,
// about 0.25.
void FadeSubtree(host::Node& node) {
    if (host::Text* text = node.text()) {
        host::Color c = text->color();
        c.a = BoostersDialog::kDisabledAlpha;
        text->setColor(c);
    }
    if (host::Image* image = node.image()) image->setColor(host::Color{1, 1, 1, BoostersDialog::kDisabledAlpha});
    for (const auto& child : node.children()) FadeSubtree(*child);
}

}  // namespace

void BoostersDialog::onCreate() {
    revealButton = &element("revealButton");
    bombButton = &element("bombButton");
    showPicture1Button = &element("showPicture1Button");
    showPicture2Button = &element("showPicture2Button");
    skipButton = &element("skipButton");
    closeButton = &element("closeButton");
    bombDescription = &element("bombDescription");
    syncText = &element("syncText");
    buttonsLayer = &element("buttonsLayer");
    // The returned references are dropped: these two calls are made for the check alone, since
    // later code dereferences text() on both elements directly.
    TextOf(*bombDescription, "bombDescription");
    TextOf(*syncText, "syncText");
}

void BoostersDialog::onStart() {
    // The waiting text belongs to the waiting state only; a booster chosen before the
    // first frame has already switched to it.
    if (buttonsLayer->activeSelf()) syncText->setActive(false);
}

// Only ever takes offers away, so it expects a dialog whose buttons are still enabled. With 0
// letters the description keeps its template wording, because RemoveLettersOffer is defined from 1
// up.
void BoostersDialog::InitWithHintInfos(int availableBombs, bool picture1CanBeShown, bool picture2CanBeShown) {
    if (availableBombs <= 0) DisableButton(*bombButton);
    else bombDescription->text()->setText(RemoveLettersOffer(availableBombs));
    if (!picture1CanBeShown) DisableButton(*showPicture1Button);
    if (!picture2CanBeShown) DisableButton(*showPicture2Button);
}

void BoostersDialog::DisableButton(host::Node& victimButton) {
    if (host::Button* button = victimButton.button()) {
        button->setInteractable(false);
        // The fade below is the whole greyed-out look; the usual disabled tint would dim it twice.
        button->setDisabledTint(host::Color{1, 1, 1, 1});
    }
    FadeSubtree(victimButton);
}

// The input gate is tested here and not in UseBooster, so a direct call to UseBooster bypasses it.
// A missing director costs only the sound; the booster is still used.
void BoostersDialog::PressBooster(BoosterType boosterType) {
    if (!GlobalState::allowUserInput) return;
    if (DialogLinks* director = DialogLinks::Current()) director->PlaySfx("place", 1.0f);
    UseBooster(boosterType);
}

void BoostersDialog::OnRevealButtonPressed() { PressBooster(kBoosterReveal); }
void BoostersDialog::OnBombButtonPressed() { PressBooster(kBoosterRemoveLetters); }
void BoostersDialog::OnShowPicture1ButtonPressed() { PressBooster(kBoosterPicture1Word); }
void BoostersDialog::OnShowPicture2ButtonPressed() { PressBooster(kBoosterPicture2Word); }
void BoostersDialog::OnSkipButtonPressed() { PressBooster(kBoosterSkip); }

void BoostersDialog::UseBooster(BoosterType boosterType) {
    GamePlayScene* board = GamePlayScene::Instance();
    // The switch to waiting comes before the board is called, because that call may destroy the
    // dialog and its elements with it. A reveal leaves the buttons in place and starts no wait.
    if (boosterType != kBoosterReveal) {
        buttonsLayer->setActive(false);
        syncText->setActive(true);
        closeButton->setActive(false);
    }
    if (board) board->ConfirmUsingBooster(boosterType);
    // The board closes this dialog when it refuses the booster or has applied it; a
    // closed dialog has nothing left to wait for.
    if (boosterType == kBoosterReveal || node().destroyed()) return;
    // The routine gets a handle and not the Player pointer, since the record may go away between
    // two polls. Without a player the handle is empty and the wait ends at its first check.
    Player* player = Player::Instance();
    startRoutine(WaitForUseBooster(player ? player->node().handle() : host::NodeHandle{}));
}

// The lambda may hold `player` by reference across the waits because a coroutine keeps its
// parameters in its own frame.
host::Task BoostersDialog::WaitForUseBooster(host::NodeHandle player) {
    // Looked up afresh after every wait: the handle reads as gone once the record is.
    auto record = [&player]() -> Player* {
        host::Node* n = player.get();
        return n ? n->behaviour<Player>() : nullptr;
    };
    while (record() && record()->IsSyncing()) co_await host::WaitSeconds{1.0f};
    // A sync that ends without an error changes nothing here. On failure the close button, hidden
    // by UseBooster, comes back, as the booster buttons stay hidden.
    if (Player* p = record(); p && p->GotSyncError()) {
        closeButton->setActive(true);
        syncText->text()->setText("Synchronization failed");
    }
}

void BoostersDialog::OnCloseButtonPressed() { CloseDialogWith("pull-back"); }

// The strings are the registered handler names, independent of the C++ names, so renaming a method
// does not rename its handler.
void RegisterBoosterDialogBehaviours(host::BehaviourRegistry& registry) {
    registry.add<BoostersDialog>("BoostersDialog")
        .handler("OnRevealButtonPressed", &BoostersDialog::OnRevealButtonPressed)
        .handler("OnBombButtonPressed", &BoostersDialog::OnBombButtonPressed)
        .handler("OnShowPicture1ButtonPressed", &BoostersDialog::OnShowPicture1ButtonPressed)
        .handler("OnShowPicture2ButtonPressed", &BoostersDialog::OnShowPicture2ButtonPressed)
        .handler("OnSkipButtonPressed", &BoostersDialog::OnSkipButtonPressed)
        .handler("OnCloseButtonPressed", &BoostersDialog::OnCloseButtonPressed);
    registry.add<GiftFeedbackDialog>("GiftFeedbackDialog")
        .handler("OnCloseButtonPressed", &GiftFeedbackDialog::OnCloseButtonPressed);
}

}  // namespace mirabu
