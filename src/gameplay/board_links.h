// What the gameplay screen asks of the director, the dialog host, the top bar and the ad
// broker, as one replaceable set of calls held by the run. Each call has a default that
// goes to the real object where it exists (the top bar found in the scene, the host's
// sound player) and otherwise does nothing or answers "no"; the director, or a test,
// replaces the calls it answers.
#pragma once

#include <functional>
#include <string>

#include "player/game_mode.h"

namespace mirabu {

class GameRun;

struct BoardLinks {
    explicit BoardLinks(GameRun& run);

    // Director
    std::function<bool()> ReachLastArcadeLevel;
    std::function<void(const std::string& sfxName, float soundWeight)> PlaySfx;
    std::function<void(int level)> ShareLevel;
    std::function<void()> ClaimFreeCoins;
    std::function<void(const std::string& text)> ShowToast;  // a short message over everything

    // Dialog host
    std::function<bool()> HasStarDialog;
    std::function<void()> OpenRateDialog;
    std::function<bool()> OpenSkipWatchAdsDialog;  // false while another dialog is open
    std::function<void(int availableBombs, bool picture1CanBeShown, bool picture2CanBeShown)> OpenHintsDialog;
    std::function<void()> CloseDialog;

    // Top bar
    std::function<void(int level)> SetDisplayingLevel;
    std::function<void(GameMode gameMode)> SetGameMode;
    std::function<void()> GoToGamePlayState;
    std::function<void()> GoToWonState;
    std::function<void()> PlayEarnedCoinAnimation;

    // Ad broker. The Show calls may throw; the screen catches.
    std::function<bool()> IsThereAnyAdsSupport;
    std::function<bool()> IsThereAnyAdsReady;
    std::function<bool()> IsThereAnyRewardedAdsReady;
    std::function<bool()> ShowAds;
    std::function<bool(std::function<void()> rewardedAdsCallback)> ShowRewardedAds;
    std::function<void()> LoadRewardedIfNeeded;
    std::function<void()> LoadInterstitialIfNeeded;
    // Reads and clears the ad network's "rewarded video finished" flag.
    std::function<bool()> TakeCompletedAdmobRewarded;

    // The run's set (GameRun::Single), or nullptr when no run exists.
    static BoardLinks* Current();
};

}  // namespace mirabu
