#include "gameplay/board_links.h"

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

    ReachLastArcadeLevel = [] { return false; };
    PlaySfx = [&s](const std::string& sfxName, float soundWeight) {
        s.audio.playOneShot("sounds/" + sfxName, soundWeight);
    };
    ShareLevel = [](int) {};
    ClaimFreeCoins = [] {};

    HasStarDialog = [] { return false; };
    OpenRateDialog = [] {};
    OpenSkipWatchAdsDialog = [] { return false; };
    OpenHintsDialog = [](int, bool, bool) {};
    CloseDialog = [] {};

    SetDisplayingLevel = [r](int level) {
        if (TopBar* bar = FindTopBar(*r)) bar->SetDisplayingLevel(level);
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

    IsThereAnyAdsSupport = [] { return false; };
    IsThereAnyAdsReady = [] { return false; };
    IsThereAnyRewardedAdsReady = [] { return false; };
    ShowAds = [] { return false; };
    ShowRewardedAds = [](std::function<void()>) { return false; };
    LoadRewardedIfNeeded = [] {};
    LoadInterstitialIfNeeded = [] {};
    TakeCompletedAdmobRewarded = [] { return false; };
}

BoardLinks* BoardLinks::Current() {
    return GameRun::Exists() ? &GameRun::Current().Single<BoardLinks>() : nullptr;
}

}  // namespace mirabu
