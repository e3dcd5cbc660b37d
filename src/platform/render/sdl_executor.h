// Runs a frame's draw list on SDL: everything, or, for a target that keeps its pixels, only
// where the list differs from the last one, and nothing when a window's frame is the same.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"

namespace mirabu::render {

class SdlExecutor {
public:
    explicit SdlExecutor(SDL_Renderer* sdl) : sdl_(sdl) {}  // borrowed

    // Runs `ops` (a `frameW` × `frameH` frame), keeps them as the last frame's and leaves
    // `ops` empty; counts draw calls and tells an unchanged frame in `stats`.
    void execute(std::vector<Op>& ops, int frameW, int frameH, RenderStats& stats);

    bool partial = false;        // redraw only what changed (the target keeps its pixels)
    bool skipUnchanged = false;  // draw nothing when the list equals the last one
    bool invalid = true;         // the next frame is drawn whole

private:
    static bool coversWindow(const Op& op, int frameW, int frameH);
    void run(const Op& op, const SDL_Rect* limit, RenderStats& stats);
    bool sameList(const std::vector<Op>& ops) const;

    SDL_Renderer* sdl_;          // borrowed
    std::vector<Op> previous;    // the last executed frame's
    int previousW = 0, previousH = 0;
};

}  // namespace mirabu::render
