// What the dialogs, and the widgets inside them, ask of the director's dialog host. The
// director answers it; the dialogs reach the one the run has installed through Current(),
// so no dialog needs to know the director's class.
#pragma once

#include <string>

namespace mirabu {

class DialogLinks {
public:
    virtual ~DialogLinks() = default;

    virtual void PlaySfx(const std::string& sfxName, float soundWeight) = 0;
    virtual void ShowToast(const std::string& text) = 0;  // a short message over everything
    virtual void CloseDialog() = 0;  // destroys the open dialog
    virtual void OpenConfirmResetDialog() = 0;
    virtual void OpenMoveProgressDialog() = 0;
    virtual void ResetArcadeProgress() = 0;
    virtual void UpdateSizeIfMainMenuScene() = 0;
    // The player record took progress from another device.
    virtual void ProgressReplaced() = 0;

    // The links installed in the run in progress, or nullptr (no run, or none installed:
    // the dialogs then do nothing).
    static DialogLinks* Current();
    // Makes `links` the run's links (borrowed: the caller uninstalls them before they go).
    static void Install(DialogLinks& links);
    // Removes `links` if they are the installed ones.
    static void Uninstall(const DialogLinks& links);
};

}  // namespace mirabu
