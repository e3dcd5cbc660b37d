// The star-rating dialog. While it is open the board ignores letters and slot taps.
// For now a plain panel with a title, a short text and a close button.
#pragma once

#include "host/ui.h"

namespace mirabu {

class StarDialog : public host::Behaviour {
public:
    // Ignored while the input gate is closed; plays "pull-back" and closes the dialog.
    void OnCloseButtonPressed();
};

}  // namespace mirabu
