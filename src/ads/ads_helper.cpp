/*
 * Serves each show request from the host's ad service when that is ready, and otherwise from an ad
 * the network has already loaded. Refresh flags drive the loading: a load clears its flag, the
 * ad's closed handler sets it again, and the next LoadRewardedIfNeeded or LoadInterstitialIfNeeded
 * call fetches a replacement. Host rewards are paid through a stored callback, while network
 * rewards are only recorded in shared static flags for other code to poll.
 */
#include "ads/ads_helper.h"

#include "core/game_config.h"
#include "core/game_run.h"

namespace mirabu {

namespace {

const std::string kRewardedPlacement = "rewardedVideo";

// The ad services outlive a run, so what they call back later goes to the broker of the
// run in progress, if any, never to a captured instance that may have ended with its run.
AdsHelper* LiveBroker() { return AdsHelper::Find(); }

}  // namespace

// Only picks the ad-unit ids; the loads that use them start in GetSingleton once the run holds the
// broker.
AdsHelper::AdsHelper(GameRun& run)
    : hostAds_(run.services().hostAds), adNetwork_(run.services().adNetwork) {
    const bool amazon = GameConfig::IsAmazonVariant(run.services().device);
    admobInterstitialId = amazon ? GameConfig::AmazonAdmobInterstitialID : GameConfig::AndroidAdmobInterstitialID;
    admobRewardedId = amazon ? GameConfig::AmazonAdmobRewardedID : GameConfig::AndroidAdmobRewardedID;
}

// The shared values are static and outlive the broker, so they are reset here to keep one run's
// video outcome from being read in the next.
AdsHelper::~AdsHelper() {
    admobInterstitialId = "unused";
    admobRewardedId = "unused";
    completedAdmobRewarded = false;
    closedAdmobUnrewarded = false;
}

// Only the call that creates the broker starts the loads; later calls return early, so replacing a
// used ad takes an explicit load call.
AdsHelper& AdsHelper::GetSingleton() {
    GameRun& run = GameRun::Current();
    if (AdsHelper* existing = run.FindSingle<AdsHelper>()) return *existing;
    AdsHelper& created = run.Single<AdsHelper>();
    created.LoadRewardedIfNeeded();
    created.LoadInterstitialIfNeeded();
    return created;
}

AdsHelper* AdsHelper::Find() { return GameRun::Exists() ? GameRun::Current().FindSingle<AdsHelper>() : nullptr; }

host::AdRequest AdsHelper::BuildRequest() {
    host::AdRequestBuilder builder;
    builder.addTestDevice("SIMULATOR");
    for (const std::string& id : GameConfig::AdTestDeviceIds) builder.addTestDevice(id);
    return builder.build();
}

// When the shared video is already loaded, the flag stays set, so a call after that ad is used can
// still load the next one.
void AdsHelper::LoadRewardedIfNeeded() {
    host::RewardedVideoAd& video = adNetwork_.rewardedVideo();
    if (!admobRewardedRefreshNeeded || video.isLoaded()) return;
    admobRewardedRefreshNeeded = false;
    video.load(BuildRequest(), admobRewardedId);
}

void AdsHelper::LoadInterstitialIfNeeded() {
    if (!admobInterstitialRefreshNeeded) return;
    admobInterstitialRefreshNeeded = false;
    interstitial.reset();  // the SDK's destroy
    interstitial = adNetwork_.createInterstitial(admobInterstitialId);
    if (!interstitial) return;
    // The broker owns the interstitial, so the handler cannot outlive it.
    interstitial->onClosed([this](const void* sender, const std::string& args) { HandleOnAdClosed(sender, args); });
    interstitial->load(BuildRequest());
}

// An unsupported service is never asked whether a placement is ready.
bool AdsHelper::HostReady(const std::string& placement) const {
    return hostAds_.isSupported() && hostAds_.isReady(placement);
}

bool AdsHelper::IsThereAnyAdsReady() const {
    if (HostReady("")) return true;
    return interstitial && interstitial->isLoaded();
}

bool AdsHelper::IsThereAnyRewardedAdsReady() const {
    if (HostReady(kRewardedPlacement)) return true;
    return adNetwork_.rewardedVideo().isLoaded();
}

// Checks readiness again in the same order as IsThereAnyAdsReady; false means nothing was shown.
bool AdsHelper::ShowAds() {
    if (HostReady("")) {
        hostAds_.show("");
        return true;
    }
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        return true;
    }
    return false;
}

bool AdsHelper::ShowRewardedAds(std::function<void()> rewardedAdsCallback) {
    if (HostReady(kRewardedPlacement)) {
        // Stored before show, so HandleShowResult finds it even if the result arrives during that
        // call. The network path below does not keep the callback.
        _rewardedAdsCallback = std::move(rewardedAdsCallback);
        hostAds_.show(kRewardedPlacement, [](host::ShowResult result) {
            if (AdsHelper* broker = LiveBroker()) broker->HandleShowResult(result);
        });
        return true;
    }
    host::RewardedVideoAd& video = adNetwork_.rewardedVideo();
    if (!video.isLoaded()) return false;
    if (!rewardBasedEventHandlersSet) {
        video.onRewarded([](const void* sender, const std::string& args) {
            if (AdsHelper* broker = LiveBroker()) broker->HandleRewardBasedVideoRewarded(sender, args);
        });
        video.onClosed([](const void* sender, const std::string& args) {
            if (AdsHelper* broker = LiveBroker()) broker->HandleRewardBasedVideoClosed(sender, args);
        });
        rewardBasedEventHandlersSet = true;
    }
    // Cleared for each show, so the closed handler judges this video and not an earlier one that
    // paid.
    rewardedSinceShow = false;
    video.show();
    return true;
}

bool AdsHelper::IsThereAnyAdsSupport() const {
    if (hostAds_.isSupported()) return true;
    // The shared rewarded video always exists: the network owns it for the whole program.
    return interstitial != nullptr;
}

void AdsHelper::HandleShowResult(host::ShowResult) {
    // The reward goes out whatever the outcome; the callback is taken first so that it may
    // show another video.
    if (!_rewardedAdsCallback) return;
    std::function<void()> callback = std::move(_rewardedAdsCallback);
    // A moved-from std::function has an unspecified state; clearing it makes a repeated result
    // return early instead of paying twice.
    _rewardedAdsCallback = nullptr;
    callback();
}

// Only marks the need: loading here would destroy the interstitial while its own closed handler is
// running.
void AdsHelper::HandleOnAdClosed(const void*, const std::string&) { admobInterstitialRefreshNeeded = true; }

// A reward followed by a close leaves closedAdmobUnrewarded alone; a close with no reward since
// the show sets it.
void AdsHelper::HandleRewardBasedVideoClosed(const void*, const std::string&) {
    admobRewardedRefreshNeeded = true;
    if (!rewardedSinceShow) closedAdmobUnrewarded = true;
}

void AdsHelper::HandleRewardBasedVideoRewarded(const void*, const std::string&) {
    completedAdmobRewarded = true;
    rewardedSinceShow = true;
}

}  // namespace mirabu
