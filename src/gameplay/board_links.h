// What the gameplay screen asks of the director, the dialog host, the top bar and the ad
// broker, gathered in one place so the screen's rules read without those classes' details.
// Each call does nothing (or answers "no") while the other side does not exist.
#pragma once

#include <functional>
#include <string>

namespace mirabu::board_links {

// Director
bool ReachLastArcadeLevel();
void PlaySfx(const std::string& sfxName, float soundWeight);
void ShareLevel(int level);
void ClaimFreeCoins();

// Dialog host
bool HasStarDialog();
void OpenRateDialog();
bool OpenSkipWatchAdsDialog();
void OpenHintsDialog(int availableBombs, bool picture1CanBeShown, bool picture2CanBeShown);
void CloseDialog();

// Top bar
void SetDisplayingLevel(int level);
void GoToGamePlayState();
void GoToWonState();
void PlayEarnedCoinAnimation();

// Ad broker. The Show calls may throw; callers catch.
bool IsThereAnyAdsSupport();
bool IsThereAnyAdsReady();
bool IsThereAnyRewardedAdsReady();
bool ShowAds();
bool ShowRewardedAds(std::function<void()> rewardedAdsCallback);
void LoadRewardedIfNeeded();
void LoadInterstitialIfNeeded();
// Reads and clears the ad network's "rewarded video finished" flag.
bool TakeCompletedAdmobRewarded();

}  // namespace mirabu::board_links
