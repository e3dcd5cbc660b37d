// The two ad services the ad broker stands on: the host's built-in ad service, and a
// mobile ad network SDK as the fallback.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirabu::host {

// ---- The host's built-in ad service ----
enum class ShowResult { Finished, Skipped, Failed };

class HostAds {
public:
    virtual ~HostAds() = default;
    virtual bool isSupported() const = 0;
    // Ready for the default placement (empty name) or a named one ("rewardedVideo").
    virtual bool isReady(const std::string& placement = "") const = 0;
    // Shows the default placement (empty name) or a named one; `onResult` (may be empty)
    // is called once, on the main thread, when the ad ends.
    virtual void show(const std::string& placement = "",
                      std::function<void(ShowResult)> onResult = {}) = 0;
};

// ---- The ad network SDK ----
struct AdRequest {
    std::vector<std::string> testDevices;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& addTestDevice(std::string id) { request_.testDevices.push_back(std::move(id)); return *this; }
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

// Handlers receive the sender and an argument text, as the SDK's events do. They are
// called on the main thread and must only set flags.
using AdEventHandler = std::function<void(const void* sender, const std::string& args)>;

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;  // destroying it is the SDK's destroy
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void onClosed(AdEventHandler handler) = 0;  // adds a handler
};

class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    virtual void load(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void onRewarded(AdEventHandler handler) = 0;
    virtual void onClosed(AdEventHandler handler) = 0;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    // The SDK's shared rewarded-video object; the network owns it.
    virtual RewardedVideoAd& rewardedVideo() = 0;
};

}  // namespace mirabu::host
