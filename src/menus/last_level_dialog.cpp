#include "menus/last_level_dialog.h"

#include "shell/app_director.h"
#include "shell/global_state.h"

namespace mirabu {

void LastLevelDialog::OnCloseButtonPressed() {
    if (!GlobalState::allowUserInput) return;
    if (AppDirector* director = AppDirector::Instance()) {
        director->PlaySfx("pull-back", 1.0f);
        director->CloseDialog();  // destroys this dialog
    }
}

}  // namespace mirabu
