#include "menus/last_level_dialog.h"

#include "core/dialog_close.h"
#include "shell/app_director.h"

namespace mirabu {

void LastLevelDialog::onCreate() {
    titleText = &element("titleText");
    if (host::Text* t = titleText->text()) t->setText("Thank you for playing");
}

void LastLevelDialog::OnRandomButtonPressed() {
    if (AppDirector* director = CloseDialogWith("place")) director->GoToGamePlayScene(kRandomMode);
}

void LastLevelDialog::OnResetButtonPressed() {
    if (AppDirector* director = CloseDialogWith("place")) director->OpenConfirmResetDialog();
}

void LastLevelDialog::OnCloseButtonPressed() { CloseDialogWith("pull-back"); }

}  // namespace mirabu
