#include "menus/star_dialog.h"

#include "shell/app_director.h"
#include "shell/global_state.h"

namespace mirabu {

void StarDialog::OnCloseButtonPressed() {
    if (!GlobalState::allowUserInput) return;
    if (AppDirector* director = AppDirector::Instance()) {
        director->PlaySfx("pull-back", 1.0f);
        director->CloseDialog();  // destroys this dialog
    }
}

}  // namespace mirabu
