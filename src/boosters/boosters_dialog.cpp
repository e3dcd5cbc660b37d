#include "boosters/boosters_dialog.h"

#include "boosters/gift_feedback_dialog.h"
#include "shell/app_director.h"
#include "shell/global_state.h"

namespace mirabu {

void BoostersDialog::InitWithHintInfos(int inAvailableBombs, bool inPicture1CanBeShown, bool inPicture2CanBeShown) {
    availableBombs = inAvailableBombs;
    picture1CanBeShown = inPicture1CanBeShown;
    picture2CanBeShown = inPicture2CanBeShown;
}

void BoostersDialog::OnCloseButtonPressed() {
    if (!GlobalState::allowUserInput) return;
    if (AppDirector* director = AppDirector::Instance()) {
        director->PlaySfx("pull-back", 1.0f);
        director->CloseDialog();  // destroys this dialog
    }
}

void RegisterBoosterDialogBehaviours(host::BehaviourRegistry& registry) {
    registry.add<BoostersDialog>("BoostersDialog").handler("OnCloseButtonPressed", &BoostersDialog::OnCloseButtonPressed);
    registry.add<GiftFeedbackDialog>("GiftFeedbackDialog")
        .handler("OnCloseButtonPressed", &GiftFeedbackDialog::OnCloseButtonPressed);
}

}  // namespace mirabu
