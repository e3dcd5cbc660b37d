// The confirmation asked before arcade progress goes back to level 1.
#pragma once

#include "host/ui.h"

namespace mirabu {

// Every button is ignored while the input gate is closed (the dialog is still sliding in).
class ConfirmResetDialog : public host::Behaviour {
public:
    // Plays "place", closes the dialog and has the director reset arcade progress.
    void OnYesButtonPressed();
    // Both play "pull-back" and close the dialog; nothing is reset.
    void OnNoButtonPressed();
    void OnCloseButtonPressed();
};

}  // namespace mirabu
