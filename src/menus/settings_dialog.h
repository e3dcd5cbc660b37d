// The settings dialog, opened from the top bar's menu button.
// For now a plain panel with a title, a short text and a close button.
#pragma once

#include "host/templates.h"
#include "host/ui.h"

namespace mirabu {

class SettingsDialog : public host::Behaviour {
public:
    // Ignored while the input gate is closed; plays "pull-back" and closes the dialog.
    void OnCloseButtonPressed();
};

// Registers the settings, reset, last-level, rate and star dialogs.
void RegisterMenuDialogBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu
