// The gift dialog that the director opens after a free-coin claim, with the amount
// received; an amount of 0 or less reads as a failure.
#pragma once

#include <string>

#include "host/ui.h"

namespace mirabu {

class GiftFeedbackDialog : public host::Behaviour {
public:
    host::Node* titleText = nullptr;        // borrowed: elements of the dialog's own tree
    host::Node* descriptionText = nullptr;
    int earnedGold = 0;

    void SetEarnedGold(int inEarnedGold);
    // Ignored while the input gate is closed; plays "pull-back" and closes the dialog.
    void OnCloseButtonPressed();
    // The two texts for an amount: "Failed" for 0 or less.
    static std::string TitleFor(int earnedGold);
    static std::string DescriptionFor(int earnedGold);

protected:
    void onCreate() override;
};

}  // namespace mirabu
