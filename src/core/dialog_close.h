// The closing step shared by the dialogs' buttons.
#pragma once

namespace mirabu {

class DialogLinks;

// Plays `sfx` and closes the open dialog; the director to go on with, or nullptr when the
// press is to be ignored (input gate closed, or no director). The caller's dialog is
// destroyed by then: it must touch none of its members afterwards.
DialogLinks* CloseDialogWith(const char* sfx);

}  // namespace mirabu
