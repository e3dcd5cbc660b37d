#include "gameplay/board_layout.h"

#include <algorithm>

namespace mirabu {

namespace {

constexpr float kZoom = 2.25f;
// Side of a picture's frame before scaling; the picture sits inside with a margin. Lying,
// a frame is as large as the room between the button row above it and the plus sign
// beside it lets it be, from 460 up to the standing size.
constexpr float kPictureSidePortrait = 540.0f;
constexpr float kPictureSideLandscapeMin = 460.0f;
constexpr float kPictureMargin = 36.0f;
// Lying, the board is measured up from the bottom edge and drawn at this share of the
// height ratio.
constexpr float kLandscapeDraw = 0.73f;

// Lying, the frames are centred 165 reference pixels (of the height) above the middle and
// drawn at 0.73 of the height ratio; the button row's centre is 411 above the middle, its
// tallest button (the hints bulb) 150 across at the smaller ratio; the plus sign between
// the pictures is 120 across. The frame may grow until 8 pixels short of either.
float LandscapePictureSide(float wr, float hr, float mr) {
    constexpr float kGap = 8.0f;
    const float belowRow = (411.0f - 165.0f - 0.5f * 150.0f * mr / hr - kGap) / (0.5f * kLandscapeDraw);
    const float besidePlus = (300.0f * wr / hr - 0.5f * 120.0f * kLandscapeDraw - kGap) / (0.5f * kLandscapeDraw);
    return std::clamp(std::min(belowRow, besidePlus), kPictureSideLandscapeMin, kPictureSidePortrait);
}

}  // namespace

BoardLayout LayOutBoard(const BoardLayoutInput& in) {
    const float W = in.width, H = in.height;
    const float WR = in.widthRatio, HR = in.heightRatio, MR = in.minRatio;
    const float z1 = in.zoomMode == 1 ? kZoom : 1.0f;
    const float z2 = in.zoomMode == 2 ? kZoom : 1.0f;
    BoardLayout out;

    out.backgroundSize = {W, H};
    for (Placement* p : {&out.freeCoinsButton, &out.likeButton, &out.rateButton, &out.shuffleButton,
                         &out.clearButton, &out.shareButton, &out.askFriendsButton, &out.misspellingText})
        p->scale = MR;
    out.freeCoinsButton.position = {W / 2 - 192 * WR, H / 2 - 210 * HR, 0};
    out.likeButton.position = {192 * WR - W / 2, H / 2 - 210 * HR, 0};
    out.rateButton.position = out.likeButton.position;

    float s;
    if (in.vertical) {
        s = MR;
        out.pictureBorder1.position = {-300 * WR, 354 * HR, 0};
        out.pictureBorder2.position = {300 * WR, 354 * HR, 0};
        out.wordText1.position = {out.pictureBorder1.position.x, 18 * MR, 0};
        out.wordText2.position = {out.pictureBorder2.position.x, 18 * MR, 0};
        out.characterTray.position = {0, -861 * HR, 0};
        out.answerTray.position = {0, -538 * HR, 0};
        out.revealDialog.position = {0, -861 * HR, 0};
        out.shuffleButton.position = {-525 * WR, -370 * HR, 0};
        out.clearButton.position = {-386 * WR, -370 * HR, 0};
        out.shareButton.position = {525 * WR, -370 * HR, 0};
        // In the row between the pictures' words and the answer, in the gap between the
        // clear and the hints buttons.
        out.askFriendsButton.position = {-20 * WR, -370 * HR, 0};
        out.misspellingText.position = {0, H / 2 - 386 * HR, 0};
    } else {
        s = kLandscapeDraw * HR;
        const float topRowY = out.freeCoinsButton.position.y;
        out.pictureBorder1.position = {-300 * WR, 786 * HR - H / 2, 0};
        out.pictureBorder2.position = {300 * WR, 786 * HR - H / 2, 0};
        out.wordText1.position = {out.pictureBorder1.position.x, 540 * HR - H / 2, 0};
        out.wordText2.position = {out.pictureBorder2.position.x, 540 * HR - H / 2, 0};
        out.characterTray.position = {0, 243 * s - H / 2, 0};
        out.answerTray.position = {0, 566 * s - H / 2, 0};
        out.revealDialog.position = out.characterTray.position;
        out.shuffleButton.position = {465 * WR - W / 2, topRowY, 0};
        out.clearButton.position = {604 * WR - W / 2, topRowY, 0};
        out.shareButton.position = {W / 2 - 465 * WR, topRowY, 0};
        out.misspellingText.scale = 0.65f * MR;
        out.misspellingText.position = {0, topRowY, 0};
        // The top row is full: beside picture 1, under the rate button.
        out.askFriendsButton.position = {220 * WR - W / 2, 786 * HR - H / 2, 0};
    }
    out.pictureSide = in.vertical ? kPictureSidePortrait : LandscapePictureSide(WR, HR, MR);
    out.pictureInnerSide = out.pictureSide - kPictureMargin;
    out.pictureBorder1.scale = s * z1;
    out.pictureBorder2.scale = s * z2;
    out.plusSymbol = {{0, out.pictureBorder1.position.y, 0}, s};
    out.wordText1.scale = s;
    out.wordText2.scale = s;
    out.characterTray.scale = s;
    out.answerTray.scale = s;
    out.revealDialog.scale = s;
    out.trayWidth = W / s;
    out.unplayablePanel = {out.characterTray.position, s};
    out.endGameElementScale = s;

    // The first-run help sits in the room under the pictures: above the button row when
    // standing, above the answer row when lying.
    const float pictureBottom = out.pictureBorder1.position.y - 0.5f * out.pictureSide * s;
    const float below = in.vertical ? out.shuffleButton.position.y + 0.5f * in.shuffleButtonHeight * MR
                                    : out.answerTray.position.y + 0.5f * in.answerTrayHeight * s;
    out.firstRunHelp = {{0, 0.5f * (pictureBottom + below), 0}, in.vertical ? MR : s};

    // The enlarged picture moves to the middle (lying, a little lower) and over the other;
    // the words and the plus sign keep the places of the unzoomed pictures.
    Placement* zoomed = in.zoomMode == 1 ? &out.pictureBorder1 : in.zoomMode == 2 ? &out.pictureBorder2 : nullptr;
    if (zoomed) {
        zoomed->position.x = 0;
        if (!in.vertical) zoomed->position.y -= 150 * HR;
        out.drawnOnTop = in.zoomMode;
    }
    return out;
}

}  // namespace mirabu
