// A stand-in for both ad services (the host's built-in one and the ad network SDK) on
// hosts that have neither: the desktop window and the headless driver. Whether ads are
// there and how they end is set by a settings text, so every path of the game's ad broker
// can be played through.
//
// Settings text (the driver's `--ads STATES`): items separated by commas, each KEY=VALUE,
// blanks around either ignored, later items overriding earlier ones; an empty text gives
// the defaults (marked *).
//
//   host=ready|notready|unsupported*   the built-in service: ready for every placement,
//                                      supported but never ready, or not on this device
//   network=ready*|fail|none           ad network loads: complete and succeed, complete and
//                                      fail, or never complete (no inventory)
//   result=finished*|skipped|failed    how a shown ad ends once it has played its time;
//                                      failed ends it at once, without playing
//   seconds=2*                         seconds an ad plays (real time, >= 0)
//   load=30*                           frames an ad network load takes (>= 0)
//
//   e.g.  host=ready,result=skipped,seconds=0.5
//
// A shown ad is a full-screen overlay on top of the attached scene: `AdOverlay`, an image
// over the whole window that stops every tap, with a card that looks like an ad break:
// the texts `title` ("Advertisement") and `countdown` (whole seconds left), a stand-in
// creative, the bar `progressBar` that fills as the ad plays, a `note` on how it ends
// and, for rewarded videos, the close button `skipButton`, which ends the video at once
// as skipped (no reward). Results and events
// are delivered from update(), on the main thread, never from inside show().
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/ads.h"

namespace mirabu::host {
class Device;
class Log;
class Scene;
}

namespace mirabu::platform {

struct AdSettings {
    enum class Host { Ready, NotReady, Unsupported };
    enum class Network { Ready, Fail, None };
    Host host = Host::Unsupported;
    Network network = Network::Ready;
    host::ShowResult result = host::ShowResult::Finished;
    float seconds = 2.0f;
    int loadFrames = 30;

    // nullopt (and a reason naming the item in `error`) for a text outside the grammar.
    static std::optional<AdSettings> Parse(std::string_view text, std::string* error = nullptr);
};

class AdSimulation : public host::HostAds, public host::AdNetwork {
public:
    // Every event as a short text ("host.show rewardedVideo", "host.result skipped",
    // "network.rewarded.loaded", "network.rewarded.rewarded", ...), for captured runs.
    using Observer = std::function<void(const std::string&)>;

    // `log` is borrowed and may be null.
    explicit AdSimulation(AdSettings settings = {}, host::Log* log = nullptr);
    ~AdSimulation() override;
    AdSimulation(const AdSimulation&) = delete;
    AdSimulation& operator=(const AdSimulation&) = delete;

    // Where overlays go; both borrowed, either may be null (then ads play unseen). The
    // device gives the window size; without it the root's size is used. Attach nullptr
    // before the scene dies.
    void attachScene(host::Scene* scene, host::Device* device = nullptr);
    // Once per frame with the real seconds of the frame: completes loads, counts down the
    // ad being shown and delivers results.
    void update(float dt);
    void setObserver(Observer observer);

    bool showing() const;
    // As a press of the overlay's skipButton (only rewarded videos have one).
    void pressSkip();
    const AdSettings& settings() const;

    // host::HostAds
    bool isSupported() const override;
    bool isReady(const std::string& placement = "") const override;
    void show(const std::string& placement = "", std::function<void(host::ShowResult)> onResult = {}) override;

    // host::AdNetwork
    std::unique_ptr<host::InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    host::RewardedVideoAd& rewardedVideo() override;

    struct Core;  // shared with the ad objects, which may outlive this one

private:
    std::shared_ptr<Core> core_;
};

const char* ToString(host::ShowResult result);

}  // namespace mirabu::platform
