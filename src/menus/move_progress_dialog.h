// Moving progress between devices without an account: the dialog shows this device's
// progress code and takes a code from another device, which replaces the player record
// after the player has seen what will change.
#pragma once

#include <optional>

#include "host/templates.h"
#include "host/ui.h"
#include "player/progress_code.h"

namespace mirabu {

class MoveProgressDialog : public host::Behaviour {
public:
    host::Node* exportCodeText = nullptr;      // borrowed: this device's code
    host::Node* importCodeInput = nullptr;     // a one-line text input
    host::Node* importButton = nullptr;
    host::Node* importResultText = nullptr;    // why a code was refused, or what it did
    host::Node* confirmPanel = nullptr;        // shown while a read code waits for a yes
    host::Node* confirmText = nullptr;         // level and coins before and after
    host::Node* confirmImportButton = nullptr;
    host::Node* cancelImportButton = nullptr;

    // Every button does nothing while the input gate is closed (the dialog slides in).
    void OnImportButtonPressed();         // reads the typed code; refuses it or asks
    void OnConfirmImportButtonPressed();  // replaces the record with the code's progress
    void OnCancelImportButtonPressed();   // keeps the record
    void OnCopyButtonPressed();           // this device's code onto the clipboard
    void OnCloseButtonPressed();

    // What the confirmation says for a record going from `before` to `after`.
    static std::string ChangeText(const PlayerProgress& before, const PlayerProgress& after);

protected:
    void onCreate() override;

private:
    void ShowExportCode();
    void ShowResult(const std::string& text, bool good);

    std::optional<PlayerProgress> pending_;  // the code read, until confirmed or cancelled
};

void RegisterMoveProgressDialog(host::BehaviourRegistry& registry);

}  // namespace mirabu
