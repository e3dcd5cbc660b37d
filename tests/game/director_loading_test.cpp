// The loading overlay: its layout in both orientations and its two faces.
#include <gtest/gtest.h>

#include "game/director_fixture.h"
#include "shell/loading_scene.h"

namespace mirabu::director_test {
namespace {

TEST(LoadingOverlay, LayoutInBothOrientations) {
    struct Case {
        int width, height;
        float logoY, lineY, scale;
    };
    // The logo and the line sit closer to the middle or further from it by orientation, while the
    // scale is the same in both.
    const Case cases[] = {
        {1080, 1920, 205.2f, -113.0f, 0.8696f},
        {1920, 1080, 173.9f, -165.2f, 0.8696f},
    };
    for (const Case& c : cases) {
        // The window size is set before the scene starts, so each orientation needs its own host.
        DirectorHost h(c.width, c.height);
        h.Frames(2);
        h.director().ShowLoadingScene("Syncing...");
        host::Node& logo = h.Find("LoadingScene/gameLogo");
        host::Node& line = h.Find("LoadingScene/loadingText");
        host::Node& login = h.Find("LoadingScene/loginButton");
        EXPECT_NEAR(logo.worldPosition().y, c.logoY, 0.05f) << c.width;
        EXPECT_NEAR(line.worldPosition().y, c.lineY, 0.05f) << c.width;
        // The login button is held to the same height as the status line, since only one of the
        // two is visible at a time.
        EXPECT_NEAR(login.worldPosition().y, c.lineY, 0.05f) << c.width;
        EXPECT_FLOAT_EQ(logo.worldPosition().x, 0.0f);
        for (host::Node* n : {&logo, &line, &login}) EXPECT_NEAR(n->localScale().x, c.scale, 1e-4f) << n->name();
        // Unlike the scaled logo and text, the background must span the whole window.
        EXPECT_EQ(h.Find("LoadingScene/background").size(), (host::Vec2{float(c.width), float(c.height)}));
    }
}

TEST(LoadingOverlay, StatusLineAndLoginButtonShareOnePlace) {
    DirectorHost h;
    h.Frames(2);
    h.director().ShowLoadingScene("Loading...");
    // The overlay's methods are called directly from here on, to switch its two faces without a
    // real login.
    auto& overlay = *h.Find("LoadingScene").behaviour<LoadingScene>();
    EXPECT_FALSE(overlay.loginButton->activeSelf()) << "hidden from the start";
    overlay.ShowLoginButton();
    EXPECT_TRUE(overlay.loginButton->activeSelf());
    EXPECT_FALSE(overlay.loadingText->activeSelf());
    overlay.ShowTextString("Syncing...");
    EXPECT_FALSE(overlay.loginButton->activeSelf());
    EXPECT_TRUE(overlay.loadingText->activeSelf());
    EXPECT_EQ(overlay.loadingText->text()->text(), "Syncing...");

    // The status text has just hidden the button, so it is shown again before the tap can reach
    // it.
    overlay.ShowLoginButton();
    h.Frames(1);
    h.Tap(*overlay.loginButton);
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(h.fake.audio.played.empty());
    EXPECT_EQ(h.fake.audio.played.back(), (std::pair<std::string, float>{"sounds/place", 1.0f}));
    EXPECT_EQ(overlay.loadingText->text()->text(), "Connecting...");
    EXPECT_TRUE(h.director().IsLoadingSceneShown());
}

// Calls the director's reset directly, with no dialog involved, while a sync is in progress.
TEST(LoadingOverlay, ResetRunsBehindTheOverlayUntilNoSyncIsLeft) {
    DirectorHost h;
    h.Frames(2);
    h.fake.prefs.setInt("currentArcadeLevel", 12);
    // Makes the player read the level 12 just stored. Its tasks are adopted by the scene under the
    // player's node.
    h.player().Setup(h.engine().services(), [&](host::Task t) {
        h.engine().scene().adoptRoutine(h.player().node().id(), std::move(t));
    });
    ASSERT_EQ(h.player().currentArcadeLevel(), 12);
    const int gold = h.player().gold();
    h.player().SyncPlayerInfos();
    const auto sync = h.fake.http.lastId();
    h.director().ResetArcadeProgress();
    EXPECT_TRUE(h.director().IsLoadingSceneShown());
    EXPECT_EQ(h.Find("LoadingScene/loadingText").text()->text(), "Syncing...");
    EXPECT_EQ(h.player().currentArcadeLevel(), 1);
    // Two seconds without a reply cover more than one of the once-a-second looks, and the overlay
    // must outlast them.
    h.Seconds(2.0f);
    EXPECT_TRUE(h.director().IsLoadingSceneShown());
    h.fake.http.fail(sync);
    // Long enough for both one-second waits to notice that the sync has ended.
    h.Seconds(2.5f);
    EXPECT_FALSE(h.director().IsLoadingSceneShown());
    EXPECT_EQ(h.player().gold(), gold);
}

}  // namespace
}  // namespace mirabu::director_test
