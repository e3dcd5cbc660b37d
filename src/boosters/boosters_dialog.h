// The boosters dialog, opened from the gameplay screen's hints button with what the board
// can offer on this level. It greys out what is not offered, words the remove-letters
// offer, and hands the chosen booster to the board, which takes the coins, applies it and
// closes the dialog. While the board works the dialog shows a waiting text instead of its
// buttons; if the player record's sync has failed it says so and lets the player close.
#pragma once

#include <cstdint>

#include "host/routines.h"
#include "host/templates.h"
#include "host/ui.h"
#include "player/booster_type.h"

namespace mirabu {

class BoostersDialog : public host::Behaviour {
public:
    // Colour alpha of a greyed-out booster's texts and images.
    static constexpr float kDisabledAlpha = 64.0f / 255.0f;

    // Elements of the dialog's own tree, borrowed for the dialog's life.
    host::Node* revealButton = nullptr;        // kind 1
    host::Node* bombButton = nullptr;          // kind 2
    host::Node* showPicture1Button = nullptr;  // kind 4
    host::Node* showPicture2Button = nullptr;  // kind 5
    host::Node* skipButton = nullptr;          // kind 3
    host::Node* closeButton = nullptr;
    host::Node* bombDescription = nullptr;     // text: the remove-letters offer
    host::Node* syncText = nullptr;            // text: waiting, then the failure
    host::Node* buttonsLayer = nullptr;        // holds the five booster buttons

    // availableBombs: letters one remove-letters use would take out (0 or less: none);
    // the picture flags are true while that picture's word is not shown yet.
    void InitWithHintInfos(int availableBombs, bool picture1CanBeShown, bool picture2CanBeShown);

    // Booster presses: ignored without a sound while the input gate is closed.
    void OnRevealButtonPressed();
    void OnBombButtonPressed();
    void OnShowPicture1ButtonPressed();
    void OnShowPicture2ButtonPressed();
    void OnSkipButtonPressed();
    // Ignored while the input gate is closed; plays "pull-back" and closes the dialog.
    void OnCloseButtonPressed();

    // Hands the kind to the board's confirmation step.
    void UseBooster(BoosterType boosterType);
    // Makes the button unpressable and fades its texts and images.
    static void DisableButton(host::Node& victimButton);
    // Waits, a second at a time, while the player record syncs; shows the failure if the
    // sync failed. `player` is the record's node.
    host::Task WaitForUseBooster(host::NodeHandle player);

protected:
    void onCreate() override;
    void onStart() override;

private:
    void PressBooster(BoosterType boosterType);
};

// Registers BoostersDialog and GiftFeedbackDialog.
void RegisterBoosterDialogBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu
