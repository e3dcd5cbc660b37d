// The settings dialog, opened from the top bar's menu button: the sound switch, whose
// choice outlives the run under the preference "mute", and the game's version.
#pragma once

#include "core/widgets.h"
#include "host/templates.h"
#include "host/ui.h"

namespace mirabu {

class SettingsDialog : public BasicUI {
public:
    // The preference that keeps the sound switch: 1 = all sound off, anything else = on.
    static constexpr const char* kMuteKey = "mute";

    host::Node* onButton = nullptr;   // borrowed: shown while sound is on; pressing turns it off
    host::Node* offButton = nullptr;  // borrowed: shown while sound is off; pressing turns it on
    host::Node* versionText = nullptr;
    host::Node* soundText = nullptr;  // the switch's label, as the template has it

    // The sound switch works even while the dialog slides in: it changes nothing but sound.
    void OnSoundOnButtonPressed();
    void OnSoundOffButtonPressed();
    // Ignored while the input gate is closed; plays "pull-back" and closes the dialog.
    void OnCloseButtonPressed();
    // Ignored while the input gate is closed; plays "place" and opens the move-progress
    // dialog in this one's place.
    void OnMoveProgressButtonPressed();

protected:
    void onCreate() override;

private:
    void ShowSoundOn(bool on);
    // Writes the switch and makes it durable at once: the director reads it at the next start.
    void StoreMute(bool muted);
};

// Registers the settings, move-progress, reset, last-level, rate and star dialogs.
void RegisterMenuDialogBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu
