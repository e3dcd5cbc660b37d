/*
 * Turns the window's size into static layout values: a reference size picked by orientation, then
 * the scale ratios against it. UpdateRatios divides by the reference size as it stands, so that
 * size has to be settled first. FollowOrientation also sets CheckedAspectRatio, so a later
 * FixReferenceSize does nothing until ResetForNewRun.
 */
#include "core/global_state.h"

#include <algorithm>

namespace mirabu {

void GlobalState::FixReferenceSize(int screenWidth, int screenHeight) {
    if (CheckedAspectRatio) return;  // once per run, even if a director is created again
    IsVertical = screenWidth < screenHeight;  // a square screen counts as landscape
    OriginalWidth = IsVertical ? 1242.0f : 2208.0f;
    OriginalHeight = IsVertical ? 2208.0f : 1242.0f;
    CheckedAspectRatio = true;
}

void GlobalState::FollowOrientation(int screenWidth, int screenHeight) {
    IsVertical = screenWidth < screenHeight;
    OriginalWidth = IsVertical ? 1242.0f : 2208.0f;
    OriginalHeight = IsVertical ? 2208.0f : 1242.0f;
    CheckedAspectRatio = true;
}

void GlobalState::UpdateRatios(int screenWidth, int screenHeight) {
    WidthRatio = float(screenWidth) / OriginalWidth;
    HeightRatio = float(screenHeight) / OriginalHeight;
    // Scaling both axes by the smaller ratio keeps reference-sized content inside the window
    // without stretching it.
    MinRatio = std::min(WidthRatio, HeightRatio);
}

void GlobalState::ResetForNewRun() {
    OriginalWidth = 1242.0f;
    OriginalHeight = 2208.0f;
    IsVertical = true;
    CheckedAspectRatio = false;
    WidthRatio = 1.0f;
    HeightRatio = 1.0f;
    MinRatio = 1.0f;
    allowUserInput = true;
}

}  // namespace mirabu
