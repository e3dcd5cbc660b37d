// The boosters dialog, opened from the gameplay screen's hints button with what the board can offer.
// For now a plain panel with a title, a short text and a close button.
#pragma once

#include "host/templates.h"
#include "host/ui.h"

namespace mirabu {

class BoostersDialog : public host::Behaviour {
public:
    int availableBombs = 0;
    bool picture1CanBeShown = false;
    bool picture2CanBeShown = false;
    void InitWithHintInfos(int inAvailableBombs, bool inPicture1CanBeShown, bool inPicture2CanBeShown);
    // Ignored while the input gate is closed; plays "pull-back" and closes the dialog.
    void OnCloseButtonPressed();
};

// Registers BoostersDialog and GiftFeedbackDialog.
void RegisterBoosterDialogBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu
