/*
 * Steps the ad simulation by hand, without a scene, and records its callbacks to check their order
 * and number. A settings text chooses how host and network ads behave, and calls to update() then
 * move loading and playing forward and deliver the results. Host ads take a callback in show(),
 * while network ads are loaded first and report through handlers set on the ad object. Since a
 * result arrives in a later update, the tests look both before and after stepping.
 */
#include <gtest/gtest.h>

#include "platform/common/ad_simulation.h"
#include "test_support.h"

namespace mirabu::platform {
namespace {

using host::ShowResult;

// Bad settings text is recorded as a failure and replaced by the defaults, so the caller still
// gets a usable object. The fatal ASSERT macros cannot be used in a function that returns a value.
AdSimulation Make(const char* states, host::Log* log = nullptr) {
    std::string error;
    auto s = AdSettings::Parse(states, &error);
    EXPECT_TRUE(s) << error;
    return AdSimulation(s.value_or(AdSettings{}), log);
}

// Runs frames of `dt` seconds.
void Frames(AdSimulation& ads, int n, float dt = 1.0f / 60.0f) {
    // At the default step 60 calls make one second of ad time.
    for (int i = 0; i < n; ++i) ads.update(dt);
}

TEST(AdSettings, ParsesTheStatesText) {
    // Empty text is valid and yields the defaults, which the next lines pin down.
    auto d = AdSettings::Parse("");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->host, AdSettings::Host::Unsupported);
    EXPECT_EQ(d->network, AdSettings::Network::Ready);
    EXPECT_EQ(d->result, ShowResult::Finished);
    EXPECT_EQ(d->seconds, 2.0f);

    // Spaces around names, values and commas are dropped. The host is given twice on purpose.
    auto s = AdSettings::Parse(" host = ready ,network=fail,result=skipped, seconds=0.5,load=3,host=notready");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->host, AdSettings::Host::NotReady);  // the later item wins
    EXPECT_EQ(s->network, AdSettings::Network::Fail);
    EXPECT_EQ(s->result, ShowResult::Skipped);
    EXPECT_EQ(s->seconds, 0.5f);
    EXPECT_EQ(s->loadFrames, 3);

    // Each entry breaks the format in its own way: no equals sign, an unknown value or key, a
    // negative, non-numeric or empty number, a fraction where frames are counted, a capital
    // letter, and a semicolon, which does not separate items.
    for (const char* bad : {"host", "host=maybe", "colour=red", "seconds=-1", "seconds=abc", "seconds=",
                            "load=1.5", "result=Finished", "network=none;host=ready"}) {
        std::string error;
        EXPECT_FALSE(AdSettings::Parse(bad, &error)) << bad;
        EXPECT_NE(error.find("ad states"), std::string::npos) << bad;
    }
}

TEST(AdSimulation, HostAdEndsWithTheConfiguredResultAfterItsTime) {
    // One second is 60 frames of 1/60 s. An ad set to fail does not play its time, so its count is
    // 1.
    struct Case { const char* states; ShowResult expected; int framesBeforeResult; };
    for (auto [states, expected, frames] : {Case{"host=ready,seconds=1", ShowResult::Finished, 60},
                                            Case{"host=ready,seconds=1,result=skipped", ShowResult::Skipped, 60},
                                            Case{"host=ready,seconds=1,result=failed", ShowResult::Failed, 1}}) {
        SCOPED_TRACE(states);
        AdSimulation ads = Make(states);
        EXPECT_TRUE(ads.isSupported());
        EXPECT_TRUE(ads.isReady("rewardedVideo"));
        std::vector<ShowResult> results;
        ads.show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
        EXPECT_TRUE(results.empty());  // never from inside show()
        // For 60 frames this runs 59, which must give nothing, and the two after it make 61. The
        // spare frame allows for rounding. For the failing ad it runs none.
        Frames(ads, frames - 1);
        EXPECT_TRUE(results.empty());
        Frames(ads, 2);
        EXPECT_EQ(results, std::vector<ShowResult>{expected});
        // Two more seconds show that the callback is not called a second time.
        Frames(ads, 120);
        EXPECT_EQ(results.size(), 1u);
        EXPECT_FALSE(ads.showing());
    }
}

TEST(AdSimulation, SkipEndsOnlyARewardedVideoAtOnce) {
    AdSimulation ads = Make("host=ready,seconds=5");
    std::vector<ShowResult> results;
    // The empty placement name plays as an interstitial, which is why the skip below has no
    // effect.
    ads.show("", [&](ShowResult r) { results.push_back(r); });
    ads.pressSkip();  // an interstitial has no skip button
    Frames(ads, 2);
    EXPECT_TRUE(results.empty());
    // With the two frames above this makes 302, just over the five seconds. The ad ends as
    // finished, so the earlier skip was not kept for later either.
    Frames(ads, 5 * 60);
    ASSERT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});

    ads.show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    Frames(ads, 10);
    // Ten frames are far short of five seconds, so the result in the next update can only come
    // from the skip.
    ads.pressSkip();
    Frames(ads, 1);
    EXPECT_EQ(results.back(), ShowResult::Skipped);
}

TEST(AdSimulation, HostAdThatCannotShowReportsFailedLater) {
    for (const char* states : {"host=unsupported", "host=notready"}) {
        SCOPED_TRACE(states);
        testing::CapturedLog log;
        AdSimulation ads = Make(states, &log);
        EXPECT_FALSE(ads.isReady(""));
        // A host that is not ready still counts as supported. Only the unsupported one does not.
        EXPECT_EQ(ads.isSupported(), std::string(states) == "host=notready");
        std::vector<ShowResult> results;
        // A refused ad still owes its callback. It comes in the next update, as for an ad that
        // plays, so callers need just one path.
        ads.show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
        EXPECT_TRUE(results.empty());
        EXPECT_FALSE(ads.showing());
        Frames(ads, 1);
        EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
        EXPECT_FALSE(log.lines.empty());
    }
    // A second ad while one plays is refused the same way.
    AdSimulation ads = Make("host=ready,seconds=1");
    // Both ads write to the same list, so its order shows which ended first: the refused second
    // ad, then the first one at its normal end.
    std::vector<ShowResult> results;
    ads.show("", [&](ShowResult r) { results.push_back(r); });
    ads.show("", [&](ShowResult r) { results.push_back(r); });
    Frames(ads, 1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    // 62 frames in all pass the one second, so the refusal did not disturb the ad already playing.
    Frames(ads, 61);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Finished}));
}

TEST(AdSimulation, NetworkInterstitialLoadsShowsAndCloses) {
    AdSimulation ads = Make("network=ready,load=3,seconds=0.5");
    auto ad = ads.createInterstitial("unit-i");
    std::vector<const void*> closedBy;
    ad->onClosed([&](const void* sender, const std::string&) { closedBy.push_back(sender); });
    ad->show();  // not loaded: nothing happens
    EXPECT_FALSE(ads.showing());
    ad->load(host::AdRequestBuilder().addTestDevice("SIMULATOR").build());
    // With load=3 two frames are not enough and the third completes the load.
    Frames(ads, 2);
    EXPECT_FALSE(ad->isLoaded());
    Frames(ads, 1);
    EXPECT_TRUE(ad->isLoaded());
    ad->show();
    EXPECT_TRUE(ads.showing());
    EXPECT_FALSE(ad->isLoaded());  // shown once
    // 31 frames are about 0.52 s, just past the half second.
    Frames(ads, 31);
    // The sender is the ad object itself, and a single entry means it closed once.
    EXPECT_EQ(closedBy, std::vector<const void*>{ad.get()});
    EXPECT_FALSE(ads.showing());
}

TEST(AdSimulation, NetworkLoadsThatFailOrNeverComeLeaveAdsUnloaded) {
    for (const char* states : {"network=fail,load=1", "network=none,load=1"}) {
        SCOPED_TRACE(states);
        AdSimulation ads = Make(states);
        auto ad = ads.createInterstitial("unit-i");
        ad->load({});
        ads.rewardedVideo().load({}, "unit-r");
        // A load would take one frame here, so a hundred leave no doubt that it is not coming.
        Frames(ads, 100);
        EXPECT_FALSE(ad->isLoaded());
        EXPECT_FALSE(ads.rewardedVideo().isLoaded());
    }
}

TEST(AdSimulation, RewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    // The expected events are in order: the reward has to come before the close.
    struct Case { const char* states; bool skip; std::vector<std::string> events; };
    for (const auto& c : {Case{"load=0,seconds=0.1", false, {"rewarded", "closed"}},
                          Case{"load=0,seconds=0.1,result=skipped", false, {"closed"}},
                          Case{"load=0,seconds=0.1,result=failed", false, {"closed"}},
                          Case{"load=0,seconds=10", true, {"closed"}}}) {
        SCOPED_TRACE(c.states);
        AdSimulation ads = Make(c.states);
        auto& video = ads.rewardedVideo();
        std::vector<std::string> events;
        video.onRewarded([&](const void*, const std::string&) { events.push_back("rewarded"); });
        video.onClosed([&](const void* sender, const std::string&) {
            EXPECT_EQ(sender, &video);
            events.push_back("closed");
        });
        video.load({}, "unit-r");
        // Even with load=0 the test runs one update before it expects the ad to be loaded.
        Frames(ads, 1);
        ASSERT_TRUE(video.isLoaded());
        video.show();
        if (c.skip) ads.pressSkip();
        // Ten frames are about 0.17 s, enough for the ads of 0.1 s. The ad of ten seconds can
        // close in this time only through the skip.
        Frames(ads, 10);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(video.isLoaded());  // must be loaded again
    }
}

TEST(AdSimulation, HandlersMayReloadAndAdsMayOutliveTheirNetwork) {
    // Held by pointer so that the test can destroy the network while an ad still exists.
    auto ads = std::make_unique<AdSimulation>(*AdSettings::Parse("load=1,seconds=0.1"));
    auto& video = ads->rewardedVideo();
    int loads = 0;
    video.onClosed([&](const void*, const std::string&) { video.load({}, "unit-r"); });
    video.load({}, "unit-r");
    // Set before the first update, so it sees the first load complete as well as the reload: two
    // in all.
    ads->setObserver([&](const std::string& e) { loads += e == "network.rewarded.loaded"; });
    Frames(*ads, 2);
    video.show();
    // Playing 0.1 s takes about six frames, which leaves enough for the reload of one frame
    // started by the closed handler.
    Frames(*ads, 10);
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(video.isLoaded());  // reloaded from inside the closed handler

    // An interstitial destroyed while it plays is never called back.
    auto ad = ads->createInterstitial("unit-i");
    bool closed = false;
    ad->onClosed([&](const void*, const std::string&) { closed = true; });
    ad->load({});
    Frames(*ads, 2);
    ad->show();
    // The ad dies in mid-play. The ten frames that follow run past its end, where the closed
    // handler would otherwise be called.
    ad.reset();
    Frames(*ads, 10);
    EXPECT_FALSE(closed);

    // The game's broker may keep its interstitial longer than the host keeps the network.
    auto survivor = ads->createInterstitial("unit-i");
    ads.reset();
    // With the network gone, load() and show() must do nothing and the ad must read as not loaded,
    // so an ad may not rely on its network being alive.
    survivor->load({});
    survivor->show();
    EXPECT_FALSE(survivor->isLoaded());
}

}  // namespace
}  // namespace mirabu::platform
