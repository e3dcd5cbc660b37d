// Values that change at run time and are shared by every screen: the reference screen
// size fixed at start, the scale ratios of the current window and the user-input gate.
#pragma once

namespace mirabu {

class GlobalState {
public:
    // Reference screen, in reference pixels; fixed once per run by FixReferenceSize.
    static inline float OriginalWidth = 1242.0f;
    static inline float OriginalHeight = 2208.0f;
    static inline bool IsVertical = true;
    static inline bool CheckedAspectRatio = false;
    // Current window size over the reference size; recomputed by every layout pass.
    static inline float WidthRatio = 1.0f;
    static inline float HeightRatio = 1.0f;
    static inline float MinRatio = 1.0f;
    // The user-input gate: while false, board taps, typed letters and gated dialog buttons
    // do nothing. A plain flag, not a counter.
    static inline bool allowUserInput = true;

    // Chooses the reference size from the window size at start (device pixels): portrait
    // 1242 x 2208 when strictly taller than wide, else landscape 2208 x 1242. Only the
    // first call of a run has an effect.
    static void FixReferenceSize(int screenWidth, int screenHeight);
    // On a host whose window can be resized or turned (the desktop window, the page), the
    // orientation of the window at hand: the reference size follows it on every layout
    // pass, so a window made tall after a wide start lays out as a tall one. A phone app
    // with its orientation locked keeps the start's (FixReferenceSize alone).
    static void FollowOrientation(int screenWidth, int screenHeight);
    // WidthRatio, HeightRatio and MinRatio for the current window size (device pixels).
    static void UpdateRatios(int screenWidth, int screenHeight);
    // Every field back to its initial value, so a restart in the same process starts clean.
    static void ResetForNewRun();
};

}  // namespace mirabu
