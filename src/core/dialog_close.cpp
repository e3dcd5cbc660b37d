#include "core/dialog_close.h"

#include "core/global_state.h"
#include "shell/app_director.h"

namespace mirabu {

AppDirector* CloseDialogWith(const char* sfx) {
    if (!GlobalState::allowUserInput) return nullptr;
    AppDirector* director = AppDirector::Instance();
    if (!director) return nullptr;
    director->PlaySfx(sfx, 1.0f);
    director->CloseDialog();  // destroys the dialog: touch none of its members afterwards
    return director;
}

}  // namespace mirabu
