// The prompt that asks the player to rate the game after a won level.
// For now a plain panel with a title, a short text and a close button.
#pragma once

#include "host/ui.h"

namespace mirabu {

class RateDialog : public host::Behaviour {
public:
    // Ignored while the input gate is closed; plays "pull-back" and closes the dialog.
    void OnCloseButtonPressed();
};

}  // namespace mirabu
