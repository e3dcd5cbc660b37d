// The ad overlay on a real engine scene: what the player sees while an ad plays.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "host/activity.h"
#include "host/audio.h"
#include "platform/common/ad_simulation.h"
#include "platform/common/debug_log.h"
#include "platform/common/device_services.h"
#include "platform/common/input_state.h"
#include "platform/curl/curl_http.h"
#include "platform/files/analytics_log.h"
#include "platform/files/file_prefs.h"
#include "test_support.h"

namespace mirabu::platform {
namespace {

// Plays nothing but remembers the master volume, so whoever sets it reads the same value back.
struct SilentAudio : host::Audio {
    void playOneShot(std::string_view, float) override {}
    void setMasterVolume(float v) override { volume = v; }
    float masterVolume() const override { return volume; }
    float volume = 1.0f;
};

struct NoActivity : host::Activity {
    void moveTaskToBack(bool) override {}
};

class AdOverlayTest : public ::testing::Test {
protected:
    // The parse result is dereferenced unchecked, so the text must be one that AdSettings accepts.
    static AdSettings Settings(const char* states) { return *AdSettings::Parse(states); }

    // The engine gets references to the members built before it, and the ad simulation fills two
    // of its backend slots. The behaviour registry is empty: the overlay must work without any
    // game behaviour.
    AdOverlayTest()
        : prefs(dir.path()), log(LogSettings{false, "", {}}), analytics(dir.path()),
          ads(Settings("host=ready,network=ready,load=1,seconds=2")),
          engine(engine::Backends{prefs, http, audio, input, device, activity, analytics, ads, ads, log},
                 MIRABU_CONTENT_DIR, host::BehaviourRegistry{}) {
        // The window has the scene's reference size, so one scene unit is one pixel; the
        // arithmetic in Tap relies on this.
        device.setScreenSize([] { return std::pair{1242, 2208}; });
        ads.attachScene(&engine.scene(), &device);
    }
    // The engine is the last member and so the first destroyed. Detaching here, before any member
    // goes, keeps the ads from holding a pointer to a dead scene.
    ~AdOverlayTest() override { ads.attachScene(nullptr); }

    // The ads advance before the engine, so a change they make to the overlay is part of the same
    // engine frame.
    void Frame(float dt = 1.0f / 60.0f) {
        ads.update(dt);
        engine.frame(dt, {});
    }
    // Looked up afresh on each call and null when no ad is showing. A pointer kept from an earlier
    // call must not be used once the ad may have ended.
    host::Node* Overlay() { return engine.scene().root().find("AdOverlay"); }
    // A finger down and up on the node's centre, through the engine's hit-testing: the
    // window is the reference size, its origin at the top left.
    void Tap(const host::Node& n) {
        const host::Rect r = n.worldRect();
        // The scene's origin is the centre with y upwards, the window's is the top left with y
        // downwards. A node at (0, 0) is tapped at (621, 1104), and one at cy = 1000 at y = 104.
        const float x = 1242.0f * 0.5f + r.cx, y = 2208.0f * 0.5f - r.cy;
        const engine::PointerEvent down{engine::PointerEvent::Type::Down, x, y, 0};
        const engine::PointerEvent up{engine::PointerEvent::Type::Up, x, y, 0};
        // Down and up go in separate engine frames. The ads are not updated here, so a test must
        // call Frame afterwards to let them act on the tap.
        engine.frame(1.0f / 60.0f, std::span(&down, 1));
        engine.frame(1.0f / 60.0f, std::span(&up, 1));
    }

    // Members are built in this order: the folder comes before the prefs and the analytics that
    // take its path, and the engine comes after all it refers to.
    testing::TempDir dir;
    FilePrefs prefs;
    CurlHttp http;
    SilentAudio audio;
    InputState input;
    DeviceServices device;
    NoActivity activity;
    DebugLog log;
    AnalyticsLog analytics;
    AdSimulation ads;
    engine::Engine engine;
};

TEST_F(AdOverlayTest, RewardedVideoCoversTheWindowCountsDownAndCanBeClosed) {
    // A list rather than a single value, so that a callback run twice would show.
    std::vector<host::ShowResult> results;
    ads.show("rewardedVideo", [&](host::ShowResult r) { results.push_back(r); });
    host::Node* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    host::Node& root = engine.scene().root();
    EXPECT_EQ(&root.child(root.childCount() - 1), overlay);  // drawn on top
    ASSERT_NE(overlay->image(), nullptr);
    EXPECT_TRUE(overlay->image()->raycastTarget());
    host::Rect r = overlay->worldRect();
    EXPECT_FLOAT_EQ(r.w, 1242.0f);
    EXPECT_FLOAT_EQ(r.h, 2208.0f);
    ASSERT_NE(overlay->find("title"), nullptr);
    EXPECT_EQ(overlay->find("title")->text()->text(), "Advertisement");
    host::Node* countdown = overlay->find("countdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->text()->text(), "2");

    // A tap anywhere lands on the ad, not on the game under it.
    for (auto [x, y] : {std::pair{621.0f, 1104.0f}, std::pair{5.0f, 5.0f}, std::pair{1237.0f, 2203.0f}}) {
        // The points are the centre and two spots 5 units inside opposite corners, so an overlay
        // smaller than the window would miss one.
        host::Node* hit = engine.hitTest(x, y);
        bool inOverlay = false;
        // The hit may be a child of the overlay, such as its card, so the search climbs the
        // parents.
        for (host::Node* n = hit; n; n = n->parent()) inOverlay |= n == overlay;
        EXPECT_TRUE(inOverlay) << x << "," << y;
    }

    // Something the game opens meanwhile goes under the ad.
    root.createChild("LateDialog");
    // 61 frames are about 1.02 s, just past the first second. The 0.98 s left is shown rounded up
    // as "1". The overlay must also have moved back behind the new dialog in child order to be
    // drawn last.
    for (int i = 0; i < 61; ++i) Frame();
    EXPECT_EQ(&root.child(root.childCount() - 1), Overlay());
    EXPECT_EQ(countdown->text()->text(), "1");
    EXPECT_TRUE(results.empty());
    // A titled card in the window with a bar that fills as the ad plays, and the close
    // button on the card.
    const host::Rect card = Overlay()->find("card")->worldRect();
    EXPECT_LT(card.w, 1242.0f);
    const host::Rect bar = Overlay()->find("progressBar")->worldRect();
    const host::Rect filled = Overlay()->find("progressFill")->worldRect();
    EXPECT_NEAR(filled.w, bar.w * 0.5f, bar.w * 0.02f) << "half of the two seconds have played";
    // A rectangle is given by its centre, so the left edge is cx - w / 2; a bar growing from its
    // middle would pass the width check but fail this one.
    EXPECT_NEAR(filled.cx - filled.w / 2, bar.cx - bar.w / 2, 0.5f) << "it fills from the left";
    const host::Rect close = Overlay()->find("skipButton")->worldRect();
    // Two opposite corners inside the card mean the whole button is inside; y points up, so the
    // first is the top left.
    EXPECT_TRUE(card.contains(close.cx - close.w / 2, close.cy + close.h / 2));
    EXPECT_TRUE(card.contains(close.cx + close.w / 2, close.cy - close.h / 2));

    host::Node* skip = Overlay()->find("skipButton");
    ASSERT_NE(skip, nullptr);
    ASSERT_NE(skip->button(), nullptr);
    Tap(*skip);
    Frame();
    EXPECT_EQ(results, std::vector<host::ShowResult>{host::ShowResult::Skipped});
    Frame();
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(AdOverlayTest, TheCardSpeaksOfPhonesOnlyWhereThereIsNoFinger) {
    for (bool touch : {false, true}) {
        DeviceSettings settings;
        settings.touchScreen = touch;
        DeviceServices here(settings);
        here.setScreenSize([] { return std::pair{1242, 2208}; });
        ads.attachScene(&engine.scene(), &here);
        ads.show("rewardedVideo", [](host::ShowResult) {});
        ASSERT_NE(Overlay(), nullptr);
        EXPECT_EQ(Overlay()->find("tagline")->text()->text(),
                  touch ? "A short ad plays here" : "On phones a short ad plays here");
        // The limit of 150 frames is 2.5 s, enough for the two-second ad to end, so the next round
        // starts without an overlay.
        for (int i = 0; i < 150 && Overlay(); ++i) Frame();
        // The device of this round dies at the end of the loop body, so the ads are handed back
        // the fixture's one first.
        ads.attachScene(&engine.scene(), &device);
    }
}

TEST_F(AdOverlayTest, TheBarAndTheCounterAgreeUntilTheEnd) {
    ads.show("rewardedVideo", [](host::ShowResult) {});
    host::Node* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    // 119 frames are about 1.98 s, so 0.02 s is left and the counter still shows "1". The bar must
    // agree with the counter, not with the exact time: one second of two gone is half its width.
    for (int i = 0; i < 119; ++i) Frame();  // just before the two seconds end
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(overlay->find("countdown")->text()->text(), "1");
    const float bar = overlay->find("progressBar")->worldRect().w;
    EXPECT_LE(overlay->find("progressFill")->worldRect().w, bar * 0.5f + 0.5f) << "one second of two is left";
}

TEST_F(AdOverlayTest, InterstitialPlaysItsTimeWithoutASkipButtonThenGoes) {
    auto ad = ads.createInterstitial("unit-i");
    int closed = 0;
    ad->onClosed([&](const void*, const std::string&) { ++closed; });
    ad->load({});
    // Loading is checked after a frame has run, since the ad simulation moves on in its update.
    Frame();
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Overlay()->find("skipButton"), nullptr);
    EXPECT_EQ(Overlay()->find("note")->text()->text(), "The game goes on when the ad ends.");
    // 122 frames are about 2.03 s, just past the ad's two seconds. The counter would show a close
    // reported twice.
    for (int i = 0; i < 122; ++i) Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Overlay(), nullptr);
}

}  // namespace
}  // namespace mirabu::platform
