/*
 * Shows the outcome of a coin gift by turning one amount into a title and a description. onCreate
 * must have run before SetEarnedGold, which writes to both texts without checking them again.
 */
#include "boosters/gift_feedback_dialog.h"

#include "core/dialog_close.h"

namespace mirabu {

void GiftFeedbackDialog::onCreate() {
    titleText = &element("titleText");
    descriptionText = &element("descriptionText");
    if (!titleText->text() || !descriptionText->text())
        throw host::TemplateError("GiftFeedbackDialog: titleText and descriptionText must be texts");
}

std::string GiftFeedbackDialog::TitleFor(int gold) { return gold <= 0 ? "Failed" : "Congratulations!"; }

// Uses the same limit as TitleFor; change both together, or a failure title could stand above a
// success message.
std::string GiftFeedbackDialog::DescriptionFor(int gold) {
    if (gold <= 0) return "Please check your the Internet connection and try again.";
    return "You received " + std::to_string(gold) + " coins.\n\nEnjoy \\(^o^";
}

void GiftFeedbackDialog::SetEarnedGold(int inEarnedGold) {
    earnedGold = inEarnedGold;
    titleText->text()->setText(TitleFor(earnedGold));
    descriptionText->text()->setText(DescriptionFor(earnedGold));
}

void GiftFeedbackDialog::OnCloseButtonPressed() { CloseDialogWith("pull-back"); }

}  // namespace mirabu
