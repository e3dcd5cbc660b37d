/*
 * Each of the three answers runs through Answer, which reports an analytics event, plays a sound,
 * saves the rate mode and closes the dialog, in that order. Only the rate button goes on
 * afterwards, to the store page. Closing destroys the dialog, so whatever is needed later must be
 * fetched beforehand.
 */
#include "menus/rate_dialog.h"

#include "analytics/events.h"
#include "core/dialog_links.h"
#include "core/game_config.h"
#include "core/global_state.h"
#include "core/widgets.h"
#include "host/device.h"
#include "host/services.h"
#include "player/player.h"
#include "player/player_payloads.h"

namespace mirabu {

namespace {
// These numbers are saved in the player record, so renumbering them would change what existing
// records mean. The star dialog keeps its own copy of the 2.
constexpr int kRateModeDeclined = 0;
constexpr int kRateModeAsk = 1;
constexpr int kRateModeRated = 2;
}  // namespace

std::string RateDialog::DescriptionFor(const std::string& gameName) {
    return "If you like " + gameName + ", please rate it 5 stars \\(^o^";
}

void RateDialog::onCreate() {
    descriptionText = &element("descriptionText");
    buttonText = &element("buttonText");
    if (host::Text* t = buttonText->text()) t->setText("Rate now");
    // The rate button's press handler would otherwise open the fan page on every press.
    PressHandler* press = node().findBehaviour<PressHandler>();
    if (!press) throw host::TemplateError("RateDialog: the rate button has no PressHandler");
    press->BeRateButton();
    if (host::Text* t = descriptionText->text()) t->setText(DescriptionFor(GameConfig::GameName));
}

// Without a player there is no event and nothing to save, yet the sound and the closing still
// happen. CloseDialog must stay last, as no member may be touched after it.
void RateDialog::Answer(const char* event, const char* sfx, int rateMode) {
    Player* player = Player::Instance();
    if (player) analytics::SendEvent(host().analytics, event, [player] { return analytics::StandardPayload(*player); });
    DialogLinks* director = DialogLinks::Current();
    if (director) director->PlaySfx(sfx, 1.0f);
    if (player) player->SaveRateMode(rateMode);  // stores the record at once
    if (director) director->CloseDialog();       // destroys this dialog
}

void RateDialog::OnRateButtonClicked() {
    if (!GlobalState::allowUserInput || alreadyClicked) return;
    // Set before Answer, since the dialog no longer exists once that call has closed it.
    alreadyClicked = true;
    host::Services& services = host();  // the host outlives the dialog closed below
    Answer(analytics::kRateDialogRate, "place", kRateModeRated);
    // Works only from the local `services` and static configuration, never from the destroyed
    // dialog.
    OpenLink(services, GameConfig::StoreLinkFor(services.device.applicationId()));
}

void RateDialog::OnRemindButtonClicked() {
    if (!GlobalState::allowUserInput) return;
    Answer(analytics::kRateDialogRemind, "place", kRateModeAsk);
}

void RateDialog::OnNoButtonClicked() {
    if (!GlobalState::allowUserInput) return;
    Answer(analytics::kRateDialogNoRate, "pull-back", kRateModeDeclined);
}

}  // namespace mirabu
