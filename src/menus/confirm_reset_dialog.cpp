/*
 * Closes the dialog on each button; only Yes goes on to reset arcade progress, and only when
 * CloseDialogWith returns a director.
 */
#include "menus/confirm_reset_dialog.h"

#include "core/dialog_close.h"
#include "core/dialog_links.h"

namespace mirabu {

void ConfirmResetDialog::OnYesButtonPressed() {
    if (DialogLinks* director = CloseDialogWith("place")) director->ResetArcadeProgress();
}

void ConfirmResetDialog::OnNoButtonPressed() { CloseDialogWith("pull-back"); }

void ConfirmResetDialog::OnCloseButtonPressed() { CloseDialogWith("pull-back"); }

}  // namespace mirabu
