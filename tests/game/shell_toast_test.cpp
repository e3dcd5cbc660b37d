// The shared toast: a short message under the top bar, above every screen and dialog,
// that fades in, stays and fades out without ever taking a tap.
#include <gtest/gtest.h>

#include <string>

#include "core/toast.h"
#include "game/director_fixture.h"

namespace mirabu::director_test {
namespace {

// Compares twice the distance between centres with the summed sizes, on both axes. Touching edges
// do not count: two 100-wide rectangles with centres 100 apart give 200 < 200, which is false.
bool Overlap(const host::Rect& a, const host::Rect& b) {
    return std::abs(a.cx - b.cx) * 2 < a.w + b.w && std::abs(a.cy - b.cy) * 2 < a.h + b.h;
}

Toast& ToastOf(DirectorHost& h) { return *h.Find("Toast").behaviour<Toast>(); }

// Walks through one toast's life with waits set off from the phase changes, so that rounding to
// whole frames cannot tip a check.
TEST(Toast, ShowsTheTextFadesInStaysAndGoesAwayByItself) {
    DirectorHost h;
    h.Frames(2);
    EXPECT_FALSE(h.Find("Toast").activeSelf());
    h.director().ShowToast("Opened in your browser");
    EXPECT_TRUE(h.Find("Toast").activeSelf());
    EXPECT_EQ(h.Find("Toast/toastText").text()->text(), "Opened in your browser");
    h.Seconds(Toast::kFadeInSeconds + 0.05f);
    EXPECT_FLOAT_EQ(ToastOf(h).Opacity(), 1.0f);
    EXPECT_FLOAT_EQ(h.Find("Toast/toastText").text()->fadeAlpha(), 1.0f);
    // The extra 0.05 s above and the 0.2 s held back here put this check 0.15 s before the stay
    // ends.
    h.Seconds(Toast::kStaySeconds - 0.2f);
    EXPECT_TRUE(h.Find("Toast").activeSelf());
    // Makes up the 0.2 s, then passes the end of the fade-out by 0.15 s in all.
    h.Seconds(0.2f + Toast::kFadeOutSeconds + 0.1f);
    EXPECT_FALSE(h.Find("Toast").activeSelf());
}

// A new message restarts the stay but not the opacity, which goes on from where it is.
TEST(Toast, ASecondMessageReplacesTheFirstAndStaysItsWholeTime) {
    DirectorHost h;
    h.Frames(2);
    h.director().ShowToast("first");
    h.Seconds(2.0f);
    h.director().ShowToast("second");
    EXPECT_EQ(h.Find("Toast/toastText").text()->text(), "second");
    // If the time still ran from the first message, the toast would be 2 s further on by now and
    // no longer at full opacity.
    h.Seconds(Toast::kStaySeconds - 0.1f);
    EXPECT_TRUE(h.Find("Toast").activeSelf());
    EXPECT_FLOAT_EQ(ToastOf(h).Opacity(), 1.0f);
    // Coming back during the fade-out, it brightens again rather than blinking.
    h.Seconds(0.1f + Toast::kFadeInSeconds + Toast::kFadeOutSeconds / 2);
    // Since "second" the waits add up to the stay, the fade-in and half the fade-out, so the toast
    // is partly faded here.
    const float fading = ToastOf(h).Opacity();
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 1.0f);
    h.director().ShowToast("third");
    // No frame has run since ShowToast, so a jump to 0 or 1 made by the call itself would be seen.
    EXPECT_FLOAT_EQ(ToastOf(h).Opacity(), fading);
    h.Seconds(Toast::kFadeInSeconds);
    EXPECT_FLOAT_EQ(ToastOf(h).Opacity(), 1.0f);
}

TEST(Toast, StaysAboveADialogOpenedAfterItAndLetsTapsThrough) {
    DirectorHost h;
    h.Seconds(1.0f);
    h.director().ShowToast("Opened in your browser");
    h.director().OpenSettingsDialog();
    h.Frames(1);
    host::Node& director = h.director().node();
    // Being the last child is what this test takes as being on top; the dialog opened later must
    // not end up behind it in the list.
    EXPECT_EQ(&director.child(director.childCount() - 1), &h.Find("Toast"));
    // With the dialog gone, the toast is what lies over the play button for the tap below.
    h.director().CloseDialog();
    h.Frames(1);

    // Laid right over the play button, the toast still lets the tap reach it.
    host::Node& play = h.Find("MainMenuScene/playButton");
    h.Find("Toast").setWorldPosition(play.worldPosition());
    h.Tap(play);
    h.Frames(1);
    EXPECT_TRUE(h.director().IsGamePlaySceneCurrent());
}

TEST(Toast, SitsInsideTheWindowBelowTheTopBarInEveryShape) {
    const int shapes[][2] = {{1080, 1920}, {1080, 1440}, {1920, 1080}, {1440, 1080}, {900, 600}, {600, 900}};
    for (auto [w, hgt] : shapes) {
        DirectorHost h(w, hgt);
        h.Frames(2);
        h.director().GoToGamePlayScene(kArcadeMode);
        h.Frames(2);
        h.director().ShowToast("Could not open the link");
        h.Frames(1);
        const host::Rect toast = h.Find("Toast/background").worldRect();
        // World coordinates start at the window's centre, so a 1080-wide window reaches from -540
        // to 540.
        EXPECT_LE(toast.cx + toast.w / 2, w / 2.0f) << w << "x" << hgt;
        EXPECT_GE(toast.cx - toast.w / 2, -w / 2.0f) << w << "x" << hgt;
        for (const char* path : {"TopBar/gameNameText", "TopBar/coinButton", "TopBar/backButton", "TopBar/strip"})
            EXPECT_FALSE(Overlap(toast, h.Find(path).worldRect())) << path << " in " << w << "x" << hgt;
    }
}

// Every button that opens a link says what came of it.
TEST(Toast, LinkButtonsTellWhetherTheLinkOpened) {
    struct Button {
        const char* path;
        bool onBoard;
    };
    // onBoard marks the buttons that need the game screen opened first; the others are tapped on
    // the main menu.
    const Button buttons[] = {{"MainMenuScene/inviteButton", false},
                              {"MainMenuScene/rankingButton", false},
                              {"MainMenuScene/ourGamesButton", false},
                              {"GamePlayScene/shareButton", true},
                              {"GamePlayScene/rateButton", true}};
    struct Case {
        host::Platform platform;
        bool opens;
        const char* toast;  // "" = none
    };
    // A failure is told on both platforms, a success only on the desktop. On Android an opened
    // link leaves no toast.
    const Case cases[] = {{host::Platform::Desktop, true, "Opened in your browser"},
                          {host::Platform::Desktop, false, "Could not open the link"},
                          {host::Platform::Android, false, "Could not open the link"},
                          {host::Platform::Android, true, ""}};
    for (const Button& b : buttons) {
        for (const Case& c : cases) {
            // A new game for each pair of button and case, so no toast or opened link carries over
            // from the one before.
            DirectorHost h(1080, 1920, [&](fakes::FakeHost& f) {
                f.device.platformKind = c.platform;
                f.device.opensLinks = c.opens;
            });
            h.Seconds(1.5f);
            if (b.onBoard) {
                h.director().GoToGamePlayScene(kArcadeMode);
                h.Seconds(1.0f);
            }
            h.Tap(h.Find(b.path));
            h.Frames(1);
            // The fake device records the attempt even when it is set not to open links, so one
            // entry is expected in each case.
            ASSERT_EQ(h.fake.device.openedUrls.size(), 1u) << b.path;
            const bool shown = h.Find("Toast").activeSelf();
            // The first character of an empty string is its terminating zero, so this expects a
            // toast exactly when the case names a text.
            EXPECT_EQ(shown, *c.toast != 0) << b.path << " opens=" << c.opens;
            if (shown) {
                EXPECT_EQ(h.Find("Toast/toastText").text()->text(), c.toast) << b.path;
            }
        }
    }
    // Asked directly, as no button case above expects this text: a mailto link names the mail
    // program instead of the browser.
    EXPECT_EQ(OpenLinkToastText("mailto:help@example.org", true, true), "Opened in your mail program");
}

}  // namespace
}  // namespace mirabu::director_test
