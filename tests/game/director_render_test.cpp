// The director's layers and a dialog drawn by the software renderer in both orientations.
// Set MIRABU_SCREENSHOT_DIR to keep the pictures: docs/screenshots/director-*.png were made
// so, on a 1080 x 1920 and a 1920 x 1080 window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/scene_driver.h"
#include "platform/headless/headless_host.h"
#include "shell/app_director.h"

namespace mirabu {
namespace {

TEST(DirectorRender, LoadingOverlayMainMenuAndDialogInBothOrientations) {
    const std::filesystem::path dir = scene_driver::ScreenshotDir("director-render");
    struct Size {
        int width, height;
    };
    for (Size size : {Size{1080, 1920}, Size{1920, 1080}}) {
        platform::HostOptions options;
        options.headless = true;
        options.width = size.width;
        options.height = size.height;
        options.contentRoot = MIRABU_CONTENT_DIR;
        platform::HeadlessHost host(options);
        const std::string tag = size.width < size.height ? "portrait" : "landscape";
        auto shot = [&](const std::string& what) {
            std::string error;
            const std::filesystem::path file = dir / ("director-" + what + "-" + tag + ".png");
            EXPECT_TRUE(host.screenshot(file.string(), &error)) << what << ": " << error;
            EXPECT_GT(std::filesystem::file_size(file), 1000u) << what;
        };
        host.frames(90);  // the menu's enter animation has settled
        AppDirector* director = AppDirector::Instance();
        ASSERT_NE(director, nullptr);
        ASSERT_NE(director->CurrentSceneNode(), nullptr);
        EXPECT_EQ(director->CurrentSceneNode()->name(), "MainMenuScene");
        shot("main-menu");

        director->ShowLoadingScene("Loading...");
        host.frames(1);
        shot("loading");
        director->HideLoadingScene();

        director->OpenSettingsDialog();
        host.frames(40);  // past the 0.4 s slide
        ASSERT_NE(director->CurrentDialogNode(), nullptr);
        shot("dialog");
        director->CloseDialog();

        director->GoToGamePlayScene(kArcadeMode);
        host.frames(30);
        director->OpenSkipWatchAdsDialog();
        host.frames(40);
        shot("skip-offer");

        // The toast over the open dialog, after its fade-in.
        director->ShowToast("Opened in your browser");
        host.frames(20);
        shot("toast");
    }
}

}  // namespace
}  // namespace mirabu
