// The ad broker: interstitials and rewarded videos from the host's own ad service first,
// the mobile ad network SDK as the fallback. One instance per run, created on first use;
// it keeps one interstitial and the shared rewarded video of the ad network loaded.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/ads.h"

namespace mirabu {

class GameRun;

class AdsHelper {
public:
    // Chooses the ad-unit ids of the running store variant and starts both loads.
    explicit AdsHelper(GameRun& run);
    ~AdsHelper();
    AdsHelper(const AdsHelper&) = delete;
    AdsHelper& operator=(const AdsHelper&) = delete;

    // The run's broker, created on first use (a run must be in progress).
    static AdsHelper& GetSingleton();
    // The run's broker if it was created, else nullptr; never creates one.
    static AdsHelper* Find();

    // Shared values; "unused" and false until the first GetSingleton of a run, and again
    // once that run has ended.
    static inline std::string admobInterstitialId = "unused";
    static inline std::string admobRewardedId = "unused";
    // Set when the ad network's rewarded video earned its reward; gameplay reads and
    // clears it in its frame loop.
    static inline bool completedAdmobRewarded = false;
    // Set when the network's video closed before it earned its reward (closed early): the
    // director reads and clears it in its frame and tells the player nothing was paid.
    static inline bool closedAdmobUnrewarded = false;
    bool rewardedSinceShow = false;  // the network's video now playing has earned its reward

    std::function<void()> _rewardedAdsCallback;  // reward of a host-service video
    bool admobInterstitialRefreshNeeded = true;
    bool admobRewardedRefreshNeeded = true;
    bool rewardBasedEventHandlersSet = false;
    std::unique_ptr<host::InterstitialAd> interstitial;  // owned

    void LoadRewardedIfNeeded();
    void LoadInterstitialIfNeeded();
    bool IsThereAnyAdsReady() const;
    bool IsThereAnyRewardedAdsReady() const;
    bool ShowAds();
    bool ShowRewardedAds(std::function<void()> rewardedAdsCallback);
    bool IsThereAnyAdsSupport() const;

    void HandleShowResult(host::ShowResult result);
    void HandleOnAdClosed(const void* sender, const std::string& args);
    void HandleRewardBasedVideoClosed(const void* sender, const std::string& args);
    void HandleRewardBasedVideoRewarded(const void* sender, const std::string& args);

    // The request every ad-network load sends: the simulator and the configured test devices.
    static host::AdRequest BuildRequest();

private:
    bool HostReady(const std::string& placement) const;

    host::HostAds& hostAds_;      // borrowed; the host's services outlive the run
    host::AdNetwork& adNetwork_;  // borrowed
};

}  // namespace mirabu
