// The dialog shown when arcade mode has no level left: thanks the player and offers
// random mode or a fresh start of arcade mode.
#pragma once

#include "host/ui.h"

namespace mirabu {

// Every button is ignored while the input gate is closed (the dialog is still sliding in).
class LastLevelDialog : public host::Behaviour {
public:
    host::Node* titleText = nullptr;  // borrowed: an element of the dialog's own tree

    // Plays "place", closes the dialog and enters the gameplay screen in random mode.
    void OnRandomButtonPressed();
    // Plays "place", closes the dialog and opens the reset confirmation.
    void OnResetButtonPressed();
    // Plays "pull-back" and closes the dialog.
    void OnCloseButtonPressed();

protected:
    void onCreate() override;
};

}  // namespace mirabu
