#include "core/dialog_close.h"

#include "core/dialog_links.h"
#include "core/global_state.h"

namespace mirabu {

DialogLinks* CloseDialogWith(const char* sfx) {
    if (!GlobalState::allowUserInput) return nullptr;
    DialogLinks* director = DialogLinks::Current();
    if (!director) return nullptr;
    director->PlaySfx(sfx, 1.0f);
    director->CloseDialog();  // destroys the dialog: touch none of its members afterwards
    return director;
}

}  // namespace mirabu
