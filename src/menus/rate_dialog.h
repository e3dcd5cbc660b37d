// The prompt that asks the player, after a won level, to rate the game in the store.
// The answer goes into the player record's rate mode: 2 rated, 1 ask again, 0 never.
#pragma once

#include "host/ui.h"

namespace mirabu {

// Every button is ignored while the input gate is closed (the dialog is still sliding in).
class RateDialog : public host::Behaviour {
public:
    host::Node* descriptionText = nullptr;  // borrowed: elements of the dialog's own tree
    host::Node* buttonText = nullptr;       // the rate button's label
    bool alreadyClicked = false;            // one rating per dialog, however fast the taps

    // Rate mode 2, close, then the store page.
    void OnRateButtonClicked();
    // Rate mode 1: the prompt comes back after a later win.
    void OnRemindButtonClicked();
    // Rate mode 0: never asked again.
    void OnNoButtonClicked();

    // "If you like <game>, please rate it 5 stars \(^o^".
    static std::string DescriptionFor(const std::string& gameName);

protected:
    void onCreate() override;

private:
    // Sends the event, stores the rate mode and closes the dialog with `sfx`.
    void Answer(const char* event, const char* sfx, int rateMode);
};

}  // namespace mirabu
