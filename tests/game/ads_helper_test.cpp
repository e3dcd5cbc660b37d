// The ad broker over the two fake ad services, and the skip offer dialog.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ads/ads_helper.h"
#include "ads/skip_watch_ads_dialog.h"
#include "core/game_config.h"
#include "core/game_run.h"
#include "doubles/fakes.h"
#include "engine/engine.h"
#include "game/director_fixture.h"
#include "game/scene_driver.h"

namespace mirabu {
namespace {

// A run without a scene: enough for the broker, which only needs the services.
struct AdsHost {
    // The app id goes into the fake before the engine takes its backends from it, so whatever
    // later asks for the id sees the chosen variant. The run comes last because it is built on the
    // engine's scene.
    explicit AdsHost(std::string appId = "com.mirabu.game") {
        fake.device.appId = std::move(appId);
        engine.emplace(scene_driver::BackendsOf(fake), MIRABU_CONTENT_DIR, GameRun::Behaviours());
        run = std::make_unique<GameRun>(engine->scene());
    }
    // Looks up the broker's present interstitial on each call. The broker replaces that object
    // after it was closed, so a reference kept across a renewal would no longer be the current
    // one.
    fakes::FakeInterstitial& Interstitial(AdsHelper& b) { return static_cast<fakes::FakeInterstitial&>(*b.interstitial); }

    // Members are destroyed from the bottom up: the run goes before the engine that holds its
    // scene, and the engine before the fake behind its backends.
    fakes::FakeHost fake;
    std::optional<engine::Engine> engine;
    std::unique_ptr<GameRun> run;
};

// The ids are static, so they outlast a broker. The inner block ends the first run to show that
// they fall back to "unused" before the next run picks its own.
TEST(AdsHelper, CreationChoosesTheVariantsIdsAndStartsBothLoads) {
    EXPECT_EQ(AdsHelper::admobInterstitialId, "unused");
    EXPECT_EQ(AdsHelper::admobRewardedId, "unused");
    {
        AdsHost h("com.mirabu.amazon.game");
        // Find only looks and gives null while no broker exists; GetSingleton creates it on the
        // first call and returns the same object afterwards.
        EXPECT_EQ(AdsHelper::Find(), nullptr);
        AdsHelper& b = AdsHelper::GetSingleton();
        EXPECT_EQ(&AdsHelper::GetSingleton(), &b);
        EXPECT_EQ(AdsHelper::admobInterstitialId, GameConfig::AmazonAdmobInterstitialID);
        EXPECT_EQ(AdsHelper::admobRewardedId, GameConfig::AmazonAdmobRewardedID);
        EXPECT_EQ(h.fake.adNetwork.createdFor, (std::vector<std::string>{GameConfig::AmazonAdmobInterstitialID}));
        EXPECT_EQ(h.fake.adNetwork.video.loads, (std::vector<std::string>{GameConfig::AmazonAdmobRewardedID}));
        EXPECT_EQ(h.Interstitial(b).loads, 1);
    }
    EXPECT_EQ(AdsHelper::admobInterstitialId, "unused") << "a new run starts afresh";
    // The default app id selects the Android ids, where the one above selected the Amazon ids.
    AdsHost h;
    AdsHelper::GetSingleton();
    EXPECT_EQ(AdsHelper::admobRewardedId, GameConfig::AndroidAdmobRewardedID);

    const host::AdRequest request = AdsHelper::BuildRequest();
    // The simulator entry comes first, then the configured ids in their own order. The size of 3
    // checked below therefore also pins the configuration to two test devices.
    std::vector<std::string> devices = {"SIMULATOR"};
    devices.insert(devices.end(), GameConfig::AdTestDeviceIds.begin(), GameConfig::AdTestDeviceIds.end());
    EXPECT_EQ(request.testDevices, devices);
    EXPECT_EQ(request.testDevices.size(), 3u);
}

TEST(AdsHelper, HostServiceFirstAndItsRewardCallbackOnceWhateverTheOutcome) {
    for (host::ShowResult outcome : {host::ShowResult::Finished, host::ShowResult::Skipped, host::ShowResult::Failed}) {
        AdsHost h;
        h.fake.hostAds.readyPlacements = {"", "rewardedVideo"};
        AdsHelper& b = AdsHelper::GetSingleton();
        // Both services have something to show, so the zero show counts below prove that the
        // network is left alone while the host service is ready.
        h.Interstitial(b).loaded = true;
        h.fake.adNetwork.video.loaded = true;
        EXPECT_TRUE(b.IsThereAnyAdsReady());
        EXPECT_TRUE(b.ShowAds());
        int rewards = 0;
        EXPECT_TRUE(b.ShowRewardedAds([&] { ++rewards; }));
        EXPECT_EQ(h.fake.hostAds.shown, (std::vector<std::string>{"", "rewardedVideo"}));
        EXPECT_EQ(h.Interstitial(b).shows, 0);
        EXPECT_EQ(h.fake.adNetwork.video.shows, 0);
        ASSERT_TRUE(h.fake.hostAds.pending);
        // The fake keeps the completion callback, and the test plays the service by calling it by
        // hand. The count must be 1 for Skipped and Failed as well as for Finished.
        h.fake.hostAds.pending(outcome);
        h.fake.hostAds.pending(outcome);  // a second report rewards nothing more
        EXPECT_EQ(rewards, 1);
    }
}

TEST(AdsHelper, NothingReadyAnswersNoButSupportStaysYes) {
    AdsHost h;
    h.fake.hostAds.supported = false;
    h.fake.hostAds.readyPlacements = {"", "rewardedVideo"};  // ignored while unsupported
    AdsHelper& b = AdsHelper::GetSingleton();
    EXPECT_FALSE(b.IsThereAnyAdsReady());
    EXPECT_FALSE(b.IsThereAnyRewardedAdsReady());
    EXPECT_FALSE(b.ShowAds());
    EXPECT_FALSE(b.ShowRewardedAds([] { FAIL() << "no video, no reward"; }));
    EXPECT_TRUE(b.IsThereAnyAdsSupport()) << "the interstitial object exists from the start";
    EXPECT_TRUE(h.fake.hostAds.shown.empty());
}

TEST(AdsHelper, InterstitialIsRenewedOnlyAfterItWasClosed) {
    AdsHost h;
    h.fake.hostAds.supported = false;
    AdsHelper& b = AdsHelper::GetSingleton();
    h.Interstitial(b).loaded = true;
    EXPECT_TRUE(b.ShowAds());
    EXPECT_EQ(h.Interstitial(b).shows, 1);
    // A shown interstitial that has not reported its closing is still in use, so these calls must
    // leave the count at the single object made with the broker.
    for (int i = 0; i < 3; ++i) b.LoadInterstitialIfNeeded();
    EXPECT_EQ(h.fake.adNetwork.createdFor.size(), 1u);
    ASSERT_EQ(h.Interstitial(b).closed.size(), 1u);
    // Reports the closing as the SDK would. The first call after it creates the second object and
    // the next one finds nothing left to do, which gives 2 creations and not 3.
    h.Interstitial(b).closed[0](nullptr, "");
    b.LoadInterstitialIfNeeded();
    b.LoadInterstitialIfNeeded();
    EXPECT_EQ(h.fake.adNetwork.createdFor.size(), 2u);
    EXPECT_EQ(h.Interstitial(b).loads, 1) << "the new object is loaded once";
    EXPECT_FALSE(b.IsThereAnyAdsReady());
}

// With the host service off, rewarded ads fall to the network's one shared video object. Handlers
// added to it at every show would pile up, so three shows must leave one of each kind.
TEST(AdsHelper, NetworkVideoRaisesTheFlagAttachesHandlersOnceAndReloadsAfterClosing) {
    AdsHost h;
    h.fake.hostAds.supported = false;
    AdsHelper& b = AdsHelper::GetSingleton();
    fakes::FakeRewardedVideo& video = h.fake.adNetwork.video;
    video.loaded = true;
    int callbacks = 0;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(b.ShowRewardedAds([&] { ++callbacks; }));
    EXPECT_EQ(video.shows, 3);
    ASSERT_EQ(video.rewarded.size(), 1u);
    ASSERT_EQ(video.closed.size(), 1u);
    EXPECT_FALSE(AdsHelper::completedAdmobRewarded);
    video.rewarded[0](nullptr, "");
    EXPECT_TRUE(AdsHelper::completedAdmobRewarded);
    EXPECT_EQ(callbacks, 0) << "this path hands the reward back through the flag only";

    b.LoadRewardedIfNeeded();
    EXPECT_EQ(video.loads.size(), 1u) << "no reload before it was closed";
    video.closed[0](nullptr, "");
    // Closing alone is not enough for a reload: the video must also be missing. Setting this by
    // hand separates the two conditions.
    video.loaded = true;
    b.LoadRewardedIfNeeded();
    EXPECT_EQ(video.loads.size(), 1u) << "still loaded: nothing to fetch";
    video.loaded = false;
    // Loads go from 1, the one at creation, to 2. The second call adds none, because the first has
    // already used up the closing.
    b.LoadRewardedIfNeeded();
    b.LoadRewardedIfNeeded();
    EXPECT_EQ(video.loads.size(), 2u);
}

// The network pays only a video watched to its end: one closed early says so in a toast,
// one that earned its reward does not.
TEST(AdsHelper, ANetworkVideoClosedEarlySaysItPaidNothing) {
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded);
        // Turning the host service off before the director starts makes the network video the one
        // that is shown.
        director_test::DirectorHost h(1080, 1920, [](fakes::FakeHost& f) { f.hostAds.supported = false; });
        h.Frames(2);
        fakes::FakeRewardedVideo& video = h.fake.adNetwork.video;
        video.loaded = true;
        ASSERT_TRUE(AdsHelper::GetSingleton().ShowRewardedAds([] {}));
        // The reward is reported before the closing, so by the time the closing handler runs it
        // can tell whether the video paid.
        if (rewarded) video.rewarded[0](nullptr, "");
        video.closed[0](nullptr, "");
        h.Frames(2);
        const bool toast = h.Find("Toast").activeSelf();
        EXPECT_EQ(toast, !rewarded);
        if (!rewarded) {
            EXPECT_EQ(h.Find("Toast/toastText").text()->text(), "The video closed early: no reward this time");
        }
    }
}

TEST(AdsHelper, SharedVideoHandlersOutliveTheirRunSafely) {
    auto h = std::make_unique<AdsHost>();
    // Only the run is reset below. The host still owns the fake, so this pointer stays valid to
    // the end of the test.
    fakes::FakeHost* fake = &h->fake;
    fake->hostAds.supported = false;
    fake->adNetwork.video.loaded = true;
    AdsHelper::GetSingleton().ShowRewardedAds({});
    // These are copies, taken while the run is alive, so the test can call them after it has
    // ended, as a late SDK report would.
    auto rewarded = fake->adNetwork.video.rewarded.at(0);
    auto closed = fake->adNetwork.video.closed.at(0);
    h->run.reset();  // the run ends; the SDK's shared video keeps its handlers
    rewarded(nullptr, "");
    closed(nullptr, "");
    // A reward that arrives after the run has ended must not raise the static flag, or the next
    // run would find a reward it never earned.
    EXPECT_FALSE(AdsHelper::completedAdmobRewarded);
}

// ---------------------------------------------------------------------------------------
// The skip offer

using director_test::DirectorHost;

// Enters an arcade level and opens the offer on it. The returned dialog belongs to the current
// dialog node, so use it only while the offer is open. The check is an EXPECT because ASSERT
// cannot be used in a function that returns a value.
SkipWatchAdsDialog& OpenOffer(DirectorHost& h) {
    h.Frames(2);
    h.director().GoToGamePlayScene(kArcadeMode);
    h.Frames(2);
    EXPECT_TRUE(h.director().OpenSkipWatchAdsDialog());
    return *h.director().CurrentDialogNode()->behaviour<SkipWatchAdsDialog>();
}

TEST(SkipWatchAdsDialog, NoSendsItsEventAndCloses) {
    DirectorHost h;
    SkipWatchAdsDialog& offer = OpenOffer(h);
    h.fake.analytics.events.clear();
    offer.OnNoButtonClicked();  // sliding in: ignored
    EXPECT_NE(h.director().CurrentDialogNode(), nullptr);
    EXPECT_TRUE(h.fake.analytics.events.empty());
    // Half a second lets the slide finish, after which the same click counts. The single event
    // expected below also shows that the early click was dropped, not queued.
    h.Seconds(0.5f);
    offer.OnNoButtonClicked();
    EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);
    ASSERT_EQ(h.fake.analytics.events.size(), 1u);
    EXPECT_EQ(h.fake.analytics.events[0].name, "noWatchAdsToSkipLevel");
    EXPECT_EQ(h.fake.audio.played.back().first, "sounds/pull-back");
}

TEST(SkipWatchAdsDialog, WatchClosesAndStartsTheVideo) {
    DirectorHost h;
    h.fake.hostAds.readyPlacements = {"rewardedVideo"};
    OpenOffer(h);
    h.Seconds(0.5f);
    // Taps the button found by its path instead of calling the handler, so the button's wiring is
    // tested too.
    h.Tap(h.Find("SkipWatchAdsDialog/watchAdsButton"));
    EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);
    EXPECT_EQ(h.fake.audio.played.back().first, "sounds/place");
    EXPECT_EQ(h.fake.hostAds.shown, (std::vector<std::string>{"rewardedVideo"}));
}

}  // namespace
}  // namespace mirabu
