// What the gameplay screen asks of the rest of the game: the director, its dialog host,
// the top bar and the ad broker. The director answers it; a test puts its own answer in
// place. The screen reaches the one the run has installed through Current().
#pragma once

#include <functional>
#include <string>

#include "player/game_mode.h"

namespace mirabu {

// How a request to show an ad ended. A failure of the ad broker is told apart from "no ad
// to show", since the screen answers the two differently.
enum class AdStart {
    kStarted,
    kNotStarted,  // nothing loaded to show
    kFailed,      // the broker raised a failure while starting it
};

class BoardLinks {
public:
    virtual ~BoardLinks() = default;

    // Director
    virtual bool ReachLastArcadeLevel() = 0;
    virtual void PlaySfx(const std::string& sfxName, float soundWeight) = 0;
    virtual void ShareLevel(int shareLevel) = 0;
    virtual void ClaimFreeCoins() = 0;
    virtual void ShowToast(const std::string& text) = 0;  // a short message over everything
    virtual void GoToMainMenuScene(bool animateFromBeginning) = 0;

    // Dialog host
    virtual bool HasStarDialog() = 0;
    virtual void OpenRateDialog() = 0;
    virtual bool OpenSkipWatchAdsDialog() = 0;  // false while another dialog is open
    virtual void OpenHintsDialog(int availableBombs, bool picture1CanBeShown, bool picture2CanBeShown) = 0;
    virtual void CloseDialog() = 0;

    // Top bar
    virtual void SetDisplayingLevel(int level) = 0;
    virtual void SetGameMode(GameMode gameMode) = 0;
    virtual void GoToGamePlayState() = 0;
    virtual void GoToWonState() = 0;
    virtual void PlayEarnedCoinAnimation() = 0;

    // Ad broker. Showing never throws: a failure comes back as an outcome.
    virtual bool IsThereAnyAdsSupport() = 0;
    virtual bool IsThereAnyAdsReady() = 0;
    virtual bool IsThereAnyRewardedAdsReady() = 0;
    virtual AdStart ShowAds() = 0;  // an interstitial
    virtual AdStart ShowRewardedAds(std::function<void()> rewardedAdsCallback) = 0;
    virtual void LoadRewardedIfNeeded() = 0;
    virtual void LoadInterstitialIfNeeded() = 0;
    // Reads and clears the ad network's "rewarded video finished" flag.
    virtual bool TakeCompletedAdmobRewarded() = 0;

    // The links installed in the run in progress (while none are, a set that does nothing
    // and offers no ad), or nullptr when no run exists.
    static BoardLinks* Current();
    // Makes `links` the run's links (borrowed: the caller uninstalls them before they go).
    static void Install(BoardLinks& links);
    // Removes `links` if they are the installed ones.
    static void Uninstall(const BoardLinks& links);
};

}  // namespace mirabu
