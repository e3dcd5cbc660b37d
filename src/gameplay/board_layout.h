// Where the gameplay screen puts its elements for a window: positions relative to the
// screen's origin at the window centre (x right, y up, one unit per device pixel) and
// uniform scales, from the window size, the shared ratios, the orientation fixed at start
// and the enlarged picture. A pure function; the screen applies its result.
#pragma once

#include "host/math.h"

namespace mirabu {

struct BoardLayoutInput {
    float width = 0.0f, height = 0.0f;  // window, device pixels
    float widthRatio = 1.0f, heightRatio = 1.0f, minRatio = 1.0f;
    bool vertical = true;
    int zoomMode = 0;  // 0 none, 1 or 2: that picture enlarged
    // Heights from the template, for the first-run help that sits in the room under the
    // pictures.
    float shuffleButtonHeight = 0.0f;
    float answerTrayHeight = 0.0f;
};

struct Placement {
    host::Vec3 position;
    float scale = 1.0f;
};

struct BoardLayout {
    host::Vec2 backgroundSize;  // the background and the veil over the board
    Placement freeCoinsButton, likeButton, rateButton;
    Placement shuffleButton, clearButton, shareButton, askFriendsButton, misspellingText;
    Placement pictureBorder1, pictureBorder2, plusSymbol, wordText1, wordText2;
    Placement characterTray, answerTray, revealDialog, unplayablePanel, firstRunHelp;
    float endGameElementScale = 1.0f;  // the won panel keeps its own place
    float trayWidth = 0.0f;            // of both trays and the hint-selection panel, before scaling
    float pictureSide = 0.0f;          // a picture frame's side before scaling
    float pictureInnerSide = 0.0f;     // the picture inside it
    int drawnOnTop = 0;                // 1 or 2: that picture frame goes over its siblings
};

BoardLayout LayOutBoard(const BoardLayoutInput& in);

}  // namespace mirabu
