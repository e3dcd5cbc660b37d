// What the director answers the gameplay screen about ads: a failure of the ad broker is
// caught where the screen's ad calls end, and each request gets the outcome it had.
#include <gtest/gtest.h>

#include "game/director_fixture.h"

namespace mirabu {
namespace {

using director_test::DirectorHost;

DirectorHost& OnBoard(DirectorHost& h) {
    h.Frames(2);
    h.director().GoToGamePlayScene(kArcadeMode);
    h.Frames(2);
    return h;
}

TEST(DirectorLinks, ShowingAnAdTellsStartedNothingToShowAndFailedApart) {
    struct Case {
        const char* what;
        bool ready, fails;
        AdStart outcome;
    };
    for (const Case& c : {Case{"ready", true, false, AdStart::kStarted}, Case{"none loaded", false, false, AdStart::kNotStarted},
                          Case{"the service fails", true, true, AdStart::kFailed}}) {
        SCOPED_TRACE(c.what);
        DirectorHost h;
        OnBoard(h);
        if (c.ready) h.fake.hostAds.readyPlacements = {"", "rewardedVideo"};
        h.fake.hostAds.failToShow = c.fails;
        BoardLinks& links = h.director();
        EXPECT_EQ(links.ShowAds(), c.outcome);
        EXPECT_EQ(links.ShowRewardedAds([] {}), c.outcome);
    }
}

TEST(DirectorLinks, AFailingVideoGrantsTheSkipAtOnce) {
    DirectorHost h;
    OnBoard(h);
    h.fake.hostAds.readyPlacements = {"rewardedVideo"};
    h.fake.hostAds.failToShow = true;
    h.game().WatchAdsToSkip();
    EXPECT_EQ(h.game().watchingAdType, 0);
    EXPECT_TRUE(h.game().won) << "every slot shows its letter";
}

TEST(DirectorLinks, AFailingFreeCoinsVideoOnlySaysNo) {
    DirectorHost h;
    OnBoard(h);
    h.fake.hostAds.readyPlacements = {"rewardedVideo"};
    h.Frames(1);  // the label offers the video
    h.fake.hostAds.failToShow = true;
    h.fake.audio.played.clear();
    const int gold = h.player().gold();
    h.game().OnFreeCoinsButtonPressed();
    ASSERT_EQ(h.fake.audio.played.size(), 2u);
    EXPECT_EQ(h.fake.audio.played[0].first, h.director().placeSound);
    EXPECT_EQ(h.fake.audio.played[1].first, h.director().pullBackSound);
    h.Seconds(1.0f);
    EXPECT_EQ(h.player().gold(), gold);
}

}  // namespace
}  // namespace mirabu
