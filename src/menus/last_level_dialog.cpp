/*
 * Sets the thank-you text and answers three buttons; random mode and the reset confirmation follow
 * only when CloseDialogWith returns a director, so a refused close starts neither.
 */
#include "menus/last_level_dialog.h"

#include "core/dialog_close.h"
#include "core/dialog_links.h"
#include "menus/menu_links.h"

namespace mirabu {

void LastLevelDialog::onCreate() {
    titleText = &element("titleText");
    if (host::Text* t = titleText->text()) t->setText("Thank you for playing");
}

void LastLevelDialog::OnRandomButtonPressed() {
    if (!CloseDialogWith("place")) return;
    // The dialog is already closed here, whether or not links exist.
    if (MenuLinks* links = MenuLinks::Current()) links->GoToGamePlayScene(kRandomMode);
}

void LastLevelDialog::OnResetButtonPressed() {
    if (DialogLinks* director = CloseDialogWith("place")) director->OpenConfirmResetDialog();
}

void LastLevelDialog::OnCloseButtonPressed() { CloseDialogWith("pull-back"); }

}  // namespace mirabu
