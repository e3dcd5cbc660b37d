/*
 * Handles the two answers to the skip offer, each of which closes the dialog. Declining reports an
 * analytics event first; accepting hands over to the gameplay screen, which runs the video.
 */
#include "ads/skip_watch_ads_dialog.h"

#include "analytics/events.h"
#include "core/dialog_close.h"
#include "core/dialog_links.h"
#include "core/global_state.h"
#include "gameplay/game_play_scene.h"
#include "host/analytics.h"
#include "host/services.h"
#include "player/player.h"
#include "player/player_payloads.h"

namespace mirabu {

void SkipWatchAdsDialog::OnNoButtonClicked() {
    if (!GlobalState::allowUserInput) return;
    host::Analytics& analytics = host().analytics;
    // Sent before closing, because host() is reached through this dialog, which CloseDialog
    // destroys. Without a player there is no payload, so no event goes out.
    if (analytics.enabled()) {
        if (Player* player = Player::Instance())
            analytics.customEvent(analytics::kNoWatchAdsToSkipLevel, analytics::StandardPayload(*player));
    }
    DialogLinks* director = DialogLinks::Current();
    if (!director) return;
    director->PlaySfx("pull-back", 1.0f);
    director->CloseDialog();  // destroys this dialog; nothing of it is touched afterwards
}

void SkipWatchAdsDialog::OnWatchAdsButtonClicked() {
    // If the close is refused, no video starts. Afterwards the screen is found through its static
    // Instance, not through this dialog.
    if (!CloseDialogWith("place")) return;
    if (GamePlayScene* screen = GamePlayScene::Instance()) screen->WatchAdsToSkip();
}

void RegisterAdsBehaviours(host::BehaviourRegistry& registry) {
    registry.add<SkipWatchAdsDialog>("SkipWatchAdsDialog")
        .handler("OnNoButtonClicked", &SkipWatchAdsDialog::OnNoButtonClicked)
        .handler("OnWatchAdsButtonClicked", &SkipWatchAdsDialog::OnWatchAdsButtonClicked);
}

}  // namespace mirabu
