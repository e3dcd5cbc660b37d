/*
 * Keeps three things in step when the sound switch is pressed: which button shows, the stored mute
 * preference and the master volume. Opening the dialog reads the preference only to pick the
 * button and leaves the volume alone. The registration at the end also binds the press handlers of
 * the other menu dialogs to their names.
 */
#include "menus/settings_dialog.h"

#include "core/dialog_close.h"
#include "core/dialog_links.h"
#include "core/game_config.h"
#include "host/audio.h"
#include "host/prefs.h"
#include "host/services.h"
#include "menus/confirm_reset_dialog.h"
#include "menus/last_level_dialog.h"
#include "menus/move_progress_dialog.h"
#include "menus/rate_dialog.h"
#include "menus/star_dialog.h"

namespace mirabu {

void SettingsDialog::onCreate() {
    onButton = &element("onButton");
    offButton = &element("offButton");
    versionText = &element("versionText");
    soundText = &element("soundText");
    ShowSoundOn(host().prefs.getInt(kMuteKey) != 1);
    if (host::Text* t = versionText->text()) t->setText("Version: " + GameConfig::VersionString);
}

// Exactly one of the two buttons is active after this call, so the player can only press the one
// that flips the current state.
void SettingsDialog::ShowSoundOn(bool on) {
    onButton->setActive(on);
    offButton->setActive(!on);
}

void SettingsDialog::StoreMute(bool muted) {
    host::Prefs& prefs = host().prefs;
    prefs.setInt(kMuteKey, muted ? 1 : 0);
    prefs.flush();  // a refusal is logged by the store; the switch still applies to this run
}

// The button is named after the state it shows, not the one it brings: pressing it hides it,
// stores 1 under "mute" and sets the volume to 0. No click is played, as it could not be heard.
void SettingsDialog::OnSoundOnButtonPressed() {
    ShowSoundOn(false);
    StoreMute(true);
    host().audio.setMasterVolume(0.0f);
}

void SettingsDialog::OnSoundOffButtonPressed() {
    ShowSoundOn(true);
    StoreMute(false);
    host().audio.setMasterVolume(1.0f);
    // After the volume is back, so the player hears that sound is on.
    if (DialogLinks* director = DialogLinks::Current()) director->PlaySfx("place", 1.0f);
}

void SettingsDialog::OnCloseButtonPressed() { CloseDialogWith("pull-back"); }

void SettingsDialog::OnMoveProgressButtonPressed() {
    // CloseDialogWith hands back the director to go on with, or null, in which case no dialog is
    // opened. The closing comes first, and the opening goes through that pointer rather than
    // through this dialog.
    if (DialogLinks* director = CloseDialogWith("place")) director->OpenMoveProgressDialog();
}

// The strings are the names by which handlers are looked up, so renaming a method leaves them as
// they are, while changing a string breaks whatever refers to it.
void RegisterMenuDialogBehaviours(host::BehaviourRegistry& registry) {
    registry.add<SettingsDialog>("SettingsDialog")
        .handler("OnSoundOnButtonPressed", &SettingsDialog::OnSoundOnButtonPressed)
        .handler("OnSoundOffButtonPressed", &SettingsDialog::OnSoundOffButtonPressed)
        .handler("OnCloseButtonPressed", &SettingsDialog::OnCloseButtonPressed)
        .handler("OnMoveProgressButtonPressed", &SettingsDialog::OnMoveProgressButtonPressed);
    RegisterMoveProgressDialog(registry);
    registry.add<ConfirmResetDialog>("ConfirmResetDialog")
        .handler("OnYesButtonPressed", &ConfirmResetDialog::OnYesButtonPressed)
        .handler("OnNoButtonPressed", &ConfirmResetDialog::OnNoButtonPressed)
        .handler("OnCloseButtonPressed", &ConfirmResetDialog::OnCloseButtonPressed);
    registry.add<LastLevelDialog>("LastLevelDialog")
        .handler("OnRandomButtonPressed", &LastLevelDialog::OnRandomButtonPressed)
        .handler("OnResetButtonPressed", &LastLevelDialog::OnResetButtonPressed)
        .handler("OnCloseButtonPressed", &LastLevelDialog::OnCloseButtonPressed);
    registry.add<RateDialog>("RateDialog")
        .handler("OnRateButtonClicked", &RateDialog::OnRateButtonClicked)
        .handler("OnRemindButtonClicked", &RateDialog::OnRemindButtonClicked)
        .handler("OnNoButtonClicked", &RateDialog::OnNoButtonClicked);
    // The two star handlers take the star's number, 1 to 5, as an argument, unlike the other
    // handlers registered here.
    registry.add<StarDialog>("StarDialog")
        .handler("OnStarYellowButtonClicked", &StarDialog::OnStarYellowButtonClicked)
        .handler("OnStarDarkButtonClicked", &StarDialog::OnStarDarkButtonClicked)
        .handler("OnRateButtonClicked", &StarDialog::OnRateButtonClicked)
        .handler("OnCloseButtonPressed", &StarDialog::OnCloseButtonPressed);
}

}  // namespace mirabu
