// The gameplay screen's layout as a function of the window: the reference screens'
// positions and scales, the enlarged picture, and a device turned after the start.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/board_layout.h"

namespace mirabu {
namespace {

// `got` is a reference into the BoardLayout under test, not a copy, so that layout has to outlive
// the list. Each test keeps it in a local for this reason.
struct Expect {
    const char* element;
    const Placement& got;
    float x, y, scale;
};

// Positions may differ by 0.01 units, which leaves room for float rounding in values such as
// -443.61; scales are held to 0.0001.
void Check(const std::vector<Expect>& expects) {
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.element);
        EXPECT_NEAR(e.got.position.x, e.x, 0.01f);
        EXPECT_NEAR(e.got.position.y, e.y, 0.01f);
        EXPECT_NEAR(e.got.scale, e.scale, 0.0001f);
    }
}

// All ratios are 1 here, so the numbers are the plain design offsets. The corner buttons are
// measured from the window's edges: 1242 / 2 - 192 = 429 across and 2208 / 2 - 210 = 894 up. The
// hint line sits at 1104 - 386 = 718.
TEST(BoardLayout, PortraitReferenceScreen) {
    const BoardLayout l = LayOutBoard({1242, 2208, 1, 1, 1, true, 0, 0, 0});
    Check({{"freeCoinsButton", l.freeCoinsButton, 429, 894, 1},
           {"rateButton", l.rateButton, -429, 894, 1},
           {"pictureBorder1", l.pictureBorder1, -300, 354, 1},
           {"pictureBorder2", l.pictureBorder2, 300, 354, 1},
           {"plusSymbol", l.plusSymbol, 0, 354, 1},
           {"wordText1", l.wordText1, -300, 18, 1},
           {"wordText2", l.wordText2, 300, 18, 1},
           {"characterTray", l.characterTray, 0, -861, 1},
           {"answerTray", l.answerTray, 0, -538, 1},
           {"revealDialog", l.revealDialog, 0, -861, 1},
           {"shuffleButton", l.shuffleButton, -525, -370, 1},
           {"clearButton", l.clearButton, -386, -370, 1},
           {"shareButton", l.shareButton, 525, -370, 1},
           {"misspellingText", l.misspellingText, 0, 718, 1}});
    EXPECT_FLOAT_EQ(l.trayWidth, 1242);
    // Zero means that neither picture is enlarged and the drawing order stays as it is.
    EXPECT_EQ(l.drawnOnTop, 0);
}

// The same edge offsets give 1104 - 192 = 912 and 621 - 210 = 411, while the pictures, words and
// trays shrink to 0.73.
TEST(BoardLayout, LandscapeReferenceScreen) {
    const BoardLayout l = LayOutBoard({2208, 1242, 1, 1, 1, false, 0, 0, 0});
    Check({{"freeCoinsButton", l.freeCoinsButton, 912, 411, 1},
           {"rateButton", l.rateButton, -912, 411, 1},
           {"pictureBorder1", l.pictureBorder1, -300, 165, 0.73f},
           {"pictureBorder2", l.pictureBorder2, 300, 165, 0.73f},
           {"wordText1", l.wordText1, -300, -81, 0.73f},
           {"wordText2", l.wordText2, 300, -81, 0.73f},
           {"characterTray", l.characterTray, 0, -443.61f, 0.73f},
           {"answerTray", l.answerTray, 0, -207.82f, 0.73f},
           {"revealDialog", l.revealDialog, 0, -443.61f, 0.73f},
           {"shuffleButton", l.shuffleButton, -639, 411, 1},
           {"clearButton", l.clearButton, -500, 411, 1},
           {"shareButton", l.shareButton, 639, 411, 1},
           {"misspellingText", l.misspellingText, 0, 411, 0.65f}});
    // The tray is itself drawn at 0.73, so its own width has to be 2208 / 0.73 = 3024.66 to span
    // the window.
    EXPECT_NEAR(l.trayWidth, 3024.66f, 0.01f);
}

TEST(BoardLayout, AnEnlargedPictureMovesToTheMiddleOverTheOther) {
    const BoardLayout lying = LayOutBoard({2208, 1242, 1, 1, 1, false, 1, 0, 0});
    Check({{"pictureBorder1", lying.pictureBorder1, 0, 15, 1.6425f},
           {"pictureBorder2", lying.pictureBorder2, 300, 165, 0.73f},
           {"plusSymbol", lying.plusSymbol, 0, 165, 0.73f},
           {"wordText1", lying.wordText1, -300, -81, 0.73f}});
    EXPECT_EQ(lying.drawnOnTop, 1);

    const BoardLayout standing = LayOutBoard({1242, 2208, 1, 1, 1, true, 2, 0, 0});
    Check({{"pictureBorder2", standing.pictureBorder2, 0, 354, 2.25f},
           {"pictureBorder1", standing.pictureBorder1, -300, 354, 1}});
    EXPECT_EQ(standing.drawnOnTop, 2);
}

// The window is now wide, but the flag still says standing, so the portrait offsets apply. Offsets
// across are stretched by wr = 1.7778 and offsets up by hr = 0.5625: picture 1 lands at x =
// -533.33, y = 199.13. Edge offsets are scaled before they are taken from the half size: 1104 -
// 192 * 1.7778 = 762.67.
TEST(BoardLayout, ATurnedDeviceKeepsTheStartingOrientationWithTheNewRatios) {
    const float wr = 2208.0f / 1242.0f, hr = 1242.0f / 2208.0f;
    const BoardLayout l = LayOutBoard({2208, 1242, wr, hr, hr, true, 0, 0, 0});
    Check({{"pictureBorder1", l.pictureBorder1, -300 * wr, 354 * hr, hr},
           {"characterTray", l.characterTray, 0, -861 * hr, hr},
           {"freeCoinsButton", l.freeCoinsButton, 1104 - 192 * wr, 621 - 210 * hr, hr},
           {"misspellingText", l.misspellingText, 0, 621 - 386 * hr, hr}});
    // Dividing by the tray's scale makes it span the new width: 2208 / 0.5625 = 3925.33, drawn at
    // 0.5625, is 2208 again.
    EXPECT_NEAR(l.trayWidth, 2208 / hr, 0.01f);
}

}  // namespace
}  // namespace mirabu
