// The director's answers to the gameplay screen that go on to the top bar and the ad
// broker. This is the one place the game's screens reach the ad broker through, so the
// broker's failures are caught here and handed back as outcomes.
#include <utility>

#include "ads/ads_helper.h"
#include "menus/top_bar.h"
#include "shell/app_director.h"

namespace mirabu {

namespace {

TopBar* TopBarOf(const host::NodeHandle& h) {
    host::Node* n = h.get();
    return n ? n->behaviour<TopBar>() : nullptr;
}

}  // namespace

void AppDirector::SetDisplayingLevel(int level) {
    if (TopBar* bar = TopBarOf(topBar)) bar->SetDisplayingLevel(level);
}

void AppDirector::SetGameMode(GameMode gameMode) {
    if (TopBar* bar = TopBarOf(topBar)) bar->SetGameMode(gameMode);
}

void AppDirector::GoToGamePlayState() {
    if (TopBar* bar = TopBarOf(topBar)) bar->GoToGamePlayState();
}

void AppDirector::GoToWonState() {
    if (TopBar* bar = TopBarOf(topBar)) bar->GoToWonState();
}

void AppDirector::PlayEarnedCoinAnimation() {
    if (TopBar* bar = TopBarOf(topBar)) bar->PlayEarnedCoinAnimation();
}

bool AppDirector::IsThereAnyAdsSupport() { return AdsHelper::GetSingleton().IsThereAnyAdsSupport(); }

bool AppDirector::IsThereAnyAdsReady() { return AdsHelper::GetSingleton().IsThereAnyAdsReady(); }

bool AppDirector::IsThereAnyRewardedAdsReady() { return AdsHelper::GetSingleton().IsThereAnyRewardedAdsReady(); }

// An interstitial that fails to show must not stop the level that follows it.
AdStart AppDirector::ShowAds() {
    try {
        return AdsHelper::GetSingleton().ShowAds() ? AdStart::kStarted : AdStart::kNotStarted;
    } catch (...) {
        return AdStart::kFailed;
    }
}

// A rewarded video that fails to start is reported so that the caller can grant the skip
// at once or tell the player that the free coins are not coming.
AdStart AppDirector::ShowRewardedAds(std::function<void()> rewardedAdsCallback) {
    try {
        return AdsHelper::GetSingleton().ShowRewardedAds(std::move(rewardedAdsCallback)) ? AdStart::kStarted
                                                                                           : AdStart::kNotStarted;
    } catch (...) {
        return AdStart::kFailed;
    }
}

void AppDirector::LoadRewardedIfNeeded() { AdsHelper::GetSingleton().LoadRewardedIfNeeded(); }

void AppDirector::LoadInterstitialIfNeeded() { AdsHelper::GetSingleton().LoadInterstitialIfNeeded(); }

bool AppDirector::TakeCompletedAdmobRewarded() {
    const bool completed = AdsHelper::completedAdmobRewarded;
    AdsHelper::completedAdmobRewarded = false;
    return completed;
}

}  // namespace mirabu
