#include "menus/confirm_reset_dialog.h"

#include "shell/app_director.h"
#include "shell/global_state.h"

namespace mirabu {

namespace {
// Plays `sfx` and closes the open dialog (this one); the director to go on with, or
// nullptr when the press is to be ignored.
AppDirector* CloseWith(const char* sfx) {
    if (!GlobalState::allowUserInput) return nullptr;
    AppDirector* director = AppDirector::Instance();
    if (!director) return nullptr;
    director->PlaySfx(sfx, 1.0f);
    director->CloseDialog();  // destroys the dialog: touch none of its members afterwards
    return director;
}
}  // namespace

void ConfirmResetDialog::OnYesButtonPressed() {
    if (AppDirector* director = CloseWith("place")) director->ResetArcadeProgress();
}

void ConfirmResetDialog::OnNoButtonPressed() { CloseWith("pull-back"); }

void ConfirmResetDialog::OnCloseButtonPressed() { CloseWith("pull-back"); }

}  // namespace mirabu
