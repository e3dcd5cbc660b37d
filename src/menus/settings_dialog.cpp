#include "menus/settings_dialog.h"

#include "menus/confirm_reset_dialog.h"
#include "menus/last_level_dialog.h"
#include "menus/rate_dialog.h"
#include "menus/star_dialog.h"
#include "shell/app_director.h"
#include "shell/global_state.h"

namespace mirabu {

void SettingsDialog::OnCloseButtonPressed() {
    if (!GlobalState::allowUserInput) return;
    if (AppDirector* director = AppDirector::Instance()) {
        director->PlaySfx("pull-back", 1.0f);
        director->CloseDialog();  // destroys this dialog
    }
}

void RegisterMenuDialogBehaviours(host::BehaviourRegistry& registry) {
    registry.add<SettingsDialog>("SettingsDialog").handler("OnCloseButtonPressed", &SettingsDialog::OnCloseButtonPressed);
    registry.add<ConfirmResetDialog>("ConfirmResetDialog")
        .handler("OnCloseButtonPressed", &ConfirmResetDialog::OnCloseButtonPressed);
    registry.add<LastLevelDialog>("LastLevelDialog")
        .handler("OnCloseButtonPressed", &LastLevelDialog::OnCloseButtonPressed);
    registry.add<RateDialog>("RateDialog").handler("OnCloseButtonPressed", &RateDialog::OnCloseButtonPressed);
    registry.add<StarDialog>("StarDialog").handler("OnCloseButtonPressed", &StarDialog::OnCloseButtonPressed);
}

}  // namespace mirabu
