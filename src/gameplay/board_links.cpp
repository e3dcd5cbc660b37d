#include "gameplay/board_links.h"

#include "host/audio.h"
#include "shell/game_run.h"

namespace mirabu::board_links {

// Until the director, top bar and ad broker are wired in, sounds go straight to the
// host's player and everything else answers "no".

bool ReachLastArcadeLevel() { return false; }

void PlaySfx(const std::string& sfxName, float soundWeight) {
    if (!GameRun::Exists()) return;
    GameRun::Current().services().audio.playOneShot("sounds/" + sfxName, soundWeight);
}

void ShareLevel(int) {}
void ClaimFreeCoins() {}

bool HasStarDialog() { return false; }
void OpenRateDialog() {}
bool OpenSkipWatchAdsDialog() { return false; }
void OpenHintsDialog(int, bool, bool) {}
void CloseDialog() {}

void SetDisplayingLevel(int) {}
void GoToGamePlayState() {}
void GoToWonState() {}
void PlayEarnedCoinAnimation() {}

bool IsThereAnyAdsSupport() { return false; }
bool IsThereAnyAdsReady() { return false; }
bool IsThereAnyRewardedAdsReady() { return false; }
bool ShowAds() { return false; }
bool ShowRewardedAds(std::function<void()>) { return false; }
void LoadRewardedIfNeeded() {}
void LoadInterstitialIfNeeded() {}
bool TakeCompletedAdmobRewarded() { return false; }

}  // namespace mirabu::board_links
