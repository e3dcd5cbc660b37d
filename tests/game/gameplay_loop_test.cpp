// The gameplay loop's timers and the screen layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gameplay_fixture.h"

namespace mirabu::gameplay_test {
namespace {

// The time before the skip offer depends on the level: 30 seconds on level 5, 45 on level 8 and
// 100 on level 7.
TEST(GameplayLoop, SkipOfferTimerStartsPerLevel) {
    const std::pair<int, float> cases[] = {{5, 30.0f}, {8, 45.0f}, {7, 100.0f}};
    for (auto [level, seconds] : cases) {
        PlayBoard board;
        // Set before EnterArcade, which steps a frame. A running timer would already have lost
        // that frame's time, and the exact comparison below would fail.
        board.links().IsThereAnyAdsSupport = [] { return false; };  // keep the timer still
        board.EnterArcade(level);
        EXPECT_FLOAT_EQ(board.screen->watchAdsDialogCounter, seconds) << level;
        EXPECT_FLOAT_EQ(board.screen->lastInputCounter, 2.0f);
    }
}

// Samples the scale around the six-second mark: still 1 at 5.9 s, larger at 6.1 s and back to 1 by
// 6.8 s. The pulse therefore has to start near 6 s and finish within about 0.8 s. EnterArcade has
// already stepped one frame, which the 0.1 s margins absorb.
TEST(GameplayLoop, HintsButtonPulsesEverySixSeconds) {
    PlayBoard board;
    board.EnterArcade(7);
    host::Node& hints = *board.screen->hintsButton;
    board.Seconds(5.9f);
    EXPECT_FLOAT_EQ(hints.localScale().x, 1.0f);
    board.Seconds(0.2f);
    EXPECT_GT(hints.localScale().x, 1.0f);
    board.Seconds(0.7f);
    EXPECT_FLOAT_EQ(hints.localScale().x, 1.0f);
}

// zoomMode is 0 when no picture is enlarged, otherwise the picture's number. Tapping the other
// picture goes back to 0 and not straight to 2, so changing pictures takes two taps.
TEST(GameplayLoop, PictureTapsEnlargeAndShrink) {
    PlayBoard board;
    board.EnterArcade(7);
    GamePlayScene& s = *board.screen;
    board.Tap(*s.picture1);
    EXPECT_EQ(s.zoomMode, 1);
    board.Tap(*s.picture2);  // any tap while one is enlarged shrinks it
    EXPECT_EQ(s.zoomMode, 0);
    board.Tap(*s.picture2);
    EXPECT_EQ(s.zoomMode, 2);
}

// Child order of the picture layer and of the screen, by name.
std::vector<std::string> ChildNames(const host::Node& n) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n.childCount(); ++i) names.push_back(n.child(i).name());
    return names;
}

// Enlarging reorders two levels of nodes: the picture's frame within its layer, and the layer
// within the screen. Later siblings are drawn over earlier ones, so a larger index means nearer
// the top. Shrinking has to undo both moves.
TEST(GameplayLoop, AnEnlargedPictureLiesOverTheTopRowAndGoesBackInPlaceWhenShrunk) {
    for (int which : {1, 2}) {
        SCOPED_TRACE(which);
        PlayBoard board;
        board.EnterArcade(7);
        GamePlayScene& s = *board.screen;
        host::Node& layer = *s.node().find("pictureLayer");
        // Both orders are noted before the first tap. Comparing whole lists afterwards also
        // catches a neighbour that was displaced, which the index of the moved node alone would
        // not show.
        const std::vector<std::string> layerOrder = ChildNames(layer), screenOrder = ChildNames(s.node());
        // The picture receives the tap, while the frame around it is the node that moves among its
        // siblings.
        host::Node& picture = which == 1 ? *s.picture1 : *s.picture2;
        host::Node& frame = which == 1 ? *s.pictureBorder1 : *s.pictureBorder2;
        board.Tap(picture);
        ASSERT_EQ(s.zoomMode, which);
        EXPECT_EQ(frame.siblingIndex(), layer.childCount() - 1);  // over the plus and the words
        // Over every top-row button and the hint line, under the veil.
        for (const char* name : {"freeCoinsButton", "likeButton", "rateButton", "misspellingText", "shuffleButton"})
            EXPECT_GT(layer.siblingIndex(), s.node().find(name)->siblingIndex()) << name;
        // Directly under the foreground with nothing between them, so the veil still covers the
        // enlarged picture.
        EXPECT_EQ(layer.siblingIndex() + 1, s.foreground->siblingIndex());
        board.Tap(picture);
        ASSERT_EQ(s.zoomMode, 0);
        EXPECT_EQ(ChildNames(layer), layerOrder);
        EXPECT_EQ(ChildNames(s.node()), screenOrder);
    }
}

struct Place {
    const char* element;
    float x, y, scale;
};

// Finds each element by name in the live screen and compares its local place, with the same
// tolerances as the pure layout tests. The assertion on a missing node returns from this helper
// alone: the remaining places go unchecked, but the calling test carries on.
void ExpectPlaces(GamePlayScene& s, const std::vector<Place>& places) {
    for (const Place& p : places) {
        SCOPED_TRACE(p.element);
        host::Node* n = s.node().find(p.element);
        ASSERT_NE(n, nullptr);
        EXPECT_NEAR(n->localPosition().x, p.x, 0.01);
        EXPECT_NEAR(n->localPosition().y, p.y, 0.01);
        EXPECT_NEAR(n->localScale().x, p.scale, 1e-4);
    }
}

// Expects the same numbers as the BoardLayout test for this window, this time read from the nodes,
// so it covers the step that applies the layout to the screen.
TEST(GameplayLayout, PortraitReferenceScreen) {
    PlayBoard board(1242, 2208);
    board.EnterArcade(7);
    GamePlayScene& s = *board.screen;
    ExpectPlaces(s, {{"freeCoinsButton", 429, 894, 1},
                     {"rateButton", -429, 894, 1},
                     {"pictureBorder1", -300, 354, 1},
                     {"pictureBorder2", 300, 354, 1},
                     {"plusSymbol", 0, 354, 1},
                     {"wordText1", -300, 18, 1},
                     {"wordText2", 300, 18, 1},
                     {"characterTray", 0, -861, 1},
                     {"answerTray", 0, -538, 1},
                     {"revealDialog", 0, -861, 1},
                     {"shuffleButton", -525, -370, 1},
                     {"clearButton", -386, -370, 1},
                     {"shareButton", 525, -370, 1},
                     {"misspellingText", 0, 718, 1}});
    // At scale 1 the trays are exactly as wide as the window, and the background and foreground
    // match it in width and height.
    EXPECT_FLOAT_EQ(s.characterTray->size().x, 1242.0f);
    EXPECT_FLOAT_EQ(s.answerTray->size().x, 1242.0f);
    EXPECT_FLOAT_EQ(s.background->size().x, 1242.0f);
    EXPECT_FLOAT_EQ(s.foreground->size().y, 2208.0f);
}

TEST(GameplayLayout, LandscapeReferenceScreen) {
    PlayBoard board(2208, 1242);
    board.EnterArcade(7);
    GamePlayScene& s = *board.screen;
    ExpectPlaces(s, {{"pictureBorder1", -300, 165, 0.73f},
                     {"pictureBorder2", 300, 165, 0.73f},
                     {"wordText1", -300, -81, 0.73f},
                     {"characterTray", 0, -443.61f, 0.73f},
                     {"answerTray", 0, -207.82f, 0.73f},
                     {"revealDialog", 0, -443.61f, 0.73f},
                     {"shuffleButton", -639, 411, 1},
                     {"clearButton", -500, 411, 1},
                     {"shareButton", 639, 411, 1},
                     {"freeCoinsButton", 912, 411, 1},
                     {"rateButton", -912, 411, 1},
                     {"misspellingText", 0, 411, 0.65f}});
    // 2208 / 0.73 = 3024.66: the trays are drawn at 0.73 and still have to reach both edges.
    EXPECT_NEAR(s.characterTray->size().x, 3024.66f, 0.01);
    EXPECT_NEAR(s.answerTray->size().x, 3024.66f, 0.01);
}

// Lying, the hint line is drawn at 0.65 of the scale: its font grows so that it reads as
// large as at least 0.84 of the standing one, and still fits its box.
TEST(GameplayLayout, TheLyingHintLineKeepsAReadableFont) {
    // Builds a board of the given size and returns the font size as seen on screen, the font times
    // its world scale. The box height and the raw font size are copied out through the references,
    // because the board and its nodes are gone when the lambda returns.
    auto shown = [](int w, int h, float& boxHeight, float& font) {
        PlayBoard board(w, h);
        board.EnterArcade(7);
        const host::Node& line = *board.screen->misspellingText;
        boxHeight = line.size().y;
        font = line.text()->fontSize();
        return font * line.worldScale().y;
    };
    float box = 0, font = 0;
    const float standing = shown(1242, 2208, box, font);
    // Runs second on purpose of the check below: it overwrites box and font, so the fit is tested
    // with the lying values.
    const float lying = shown(2208, 1242, box, font);
    // With an unchanged font the line would read at 0.65 of the standing size. Reaching 0.84 takes
    // a font at least 0.84 / 0.65 = 1.29 times as large.
    EXPECT_GE(lying, 0.84f * standing);
    // Takes 1.2 times the font size as the height of a line. Font and box are both in the line's
    // own units, so the 0.65 scale does not enter into it.
    EXPECT_LE(2 * 1.2f * font, box) << "two lines fit the box";
}

TEST(GameplayLayout, EnlargedPictureIsCentredAndDrawnOnTop) {
    PlayBoard board(2208, 1242);
    board.EnterArcade(7);
    GamePlayScene& s = *board.screen;
    s.OnPicture1Pressed();
    // Converts the longest motion to frames at 60 a second; the extra frame makes up for the
    // fraction that the int conversion drops.
    board.Frames(int(BoardMotion::kLongestSeconds * 60) + 1);  // the picture has grown into place
    ExpectPlaces(s, {{"pictureBorder1", 0, 15, 1.6425f},
                     {"pictureBorder2", 300, 165, 0.73f},
                     {"wordText1", -300, -81, 0.73f},
                     {"plusSymbol", 0, 165, 0.73f}});
    EXPECT_GT(s.pictureBorder1->siblingIndex(), s.pictureBorder2->siblingIndex());
}

// The board starts upright at 1080 x 1920 and the window is then turned. UpdateRatios is called
// without FixReferenceSize, so the starting orientation stays and the portrait offsets are used
// with the new ratios.
TEST(GameplayLayout, PortraitIsKeptAfterARotation) {
    PlayBoard board(1080, 1920);
    board.EnterArcade(7);
    board.fake().device.width = 1920;
    board.fake().device.height = 1080;
    GlobalState::UpdateRatios(1920, 1080);  // 1.5459, 0.4891, 0.4891
    GamePlayScene& s = *board.screen;
    // Has to follow UpdateRatios, since the places are worked out from the ratios set there.
    s.UpdateSize();
    const float wr = 1920.0f / 1242.0f, hr = 1080.0f / 2208.0f;
    // Picture 1 lands at x = -300 * 1.5459 = -463.77 and y = 354 * 0.4891 = 173.15. The hint line
    // hangs from the top edge, half of the new height: 540 - 386 * 0.4891 = 351.2.
    ExpectPlaces(s, {{"pictureBorder1", -300 * wr, 354 * hr, hr},
                     {"characterTray", 0, -861 * hr, hr},
                     {"shuffleButton", -525 * wr, -370 * hr, hr},
                     {"misspellingText", 0, 540 - 386 * hr, hr}});
    EXPECT_NEAR(s.characterTray->size().x, 1920.0f / hr, 0.01);
}

}  // namespace
}  // namespace mirabu::gameplay_test
