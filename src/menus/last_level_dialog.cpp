#include "menus/last_level_dialog.h"

#include "shell/app_director.h"
#include "shell/global_state.h"

namespace mirabu {

namespace {
constexpr int kRandomMode = 2;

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

void LastLevelDialog::onCreate() {
    titleText = &element("titleText");
    if (host::Text* t = titleText->text()) t->setText("Thank you for playing");
}

void LastLevelDialog::OnRandomButtonPressed() {
    if (AppDirector* director = CloseWith("place")) director->GoToGamePlayScene(kRandomMode);
}

void LastLevelDialog::OnResetButtonPressed() {
    if (AppDirector* director = CloseWith("place")) director->OpenConfirmResetDialog();
}

void LastLevelDialog::OnCloseButtonPressed() { CloseWith("pull-back"); }

}  // namespace mirabu
