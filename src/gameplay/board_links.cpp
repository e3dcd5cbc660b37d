#include "gameplay/board_links.h"

#include "ads/ads_helper.h"
#include "host/audio.h"
#include "menus/top_bar.h"
#include "shell/game_run.h"

namespace mirabu {

namespace {

// The run's top bar: the director creates it once, so a search of the tree finds it.
TopBar* FindTopBar(GameRun& run) { return run.scene().root().findBehaviour<TopBar>(); }

}  // namespace

BoardLinks::BoardLinks(GameRun& run) {
    host::Services& s = run.services();
    GameRun* r = &run;

    // Director and dialog host: until the director takes these over, sounds go straight to
    // the host's player and dialogs answer "not open".
    ReachLastArcadeLevel = [] { return false; };
    PlaySfx = [&s](const std::string& sfxName, float soundWeight) {
        s.audio.playOneShot("sounds/" + sfxName, soundWeight);
    };
    ShareLevel = [](int) {};
    ClaimFreeCoins = [] {};
    ShowToast = [](const std::string&) {};
    HasStarDialog = [] { return false; };
    OpenRateDialog = [] {};
    OpenSkipWatchAdsDialog = [] { return false; };
    OpenHintsDialog = [](int, bool, bool) {};
    CloseDialog = [] {};

    SetDisplayingLevel = [r](int level) {
        if (TopBar* bar = FindTopBar(*r)) bar->SetDisplayingLevel(level);
    };
    SetGameMode = [r](GameMode mode) {
        if (TopBar* bar = FindTopBar(*r)) bar->SetGameMode(mode);
    };
    GoToGamePlayState = [r] {
        if (TopBar* bar = FindTopBar(*r)) bar->GoToGamePlayState();
    };
    GoToWonState = [r] {
        if (TopBar* bar = FindTopBar(*r)) bar->GoToWonState();
    };
    PlayEarnedCoinAnimation = [r] {
        if (TopBar* bar = FindTopBar(*r)) bar->PlayEarnedCoinAnimation();
    };

    // The ad broker, created on first use.
    IsThereAnyAdsSupport = [] { return AdsHelper::GetSingleton().IsThereAnyAdsSupport(); };
    IsThereAnyAdsReady = [] { return AdsHelper::GetSingleton().IsThereAnyAdsReady(); };
    IsThereAnyRewardedAdsReady = [] { return AdsHelper::GetSingleton().IsThereAnyRewardedAdsReady(); };
    ShowAds = [] { return AdsHelper::GetSingleton().ShowAds(); };
    ShowRewardedAds = [](std::function<void()> callback) {
        return AdsHelper::GetSingleton().ShowRewardedAds(std::move(callback));
    };
    LoadRewardedIfNeeded = [] { AdsHelper::GetSingleton().LoadRewardedIfNeeded(); };
    LoadInterstitialIfNeeded = [] { AdsHelper::GetSingleton().LoadInterstitialIfNeeded(); };
    TakeCompletedAdmobRewarded = [] {
        if (!AdsHelper::completedAdmobRewarded) return false;
        AdsHelper::completedAdmobRewarded = false;
        return true;
    };
}

BoardLinks* BoardLinks::Current() {
    return GameRun::Exists() ? &GameRun::Current().Single<BoardLinks>() : nullptr;
}

}  // namespace mirabu
