// The one translation of SDL's events into the game's input, shared by the window and the
// page: the left mouse button and fingers become pointer events in device pixels, the
// game's keys become key edges, typed text becomes characters. What a host does beyond
// input (quitting, drawing anew, letting sound out) it reads from the frame's summary.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "platform/common/input_state.h"

namespace mirabu::platform {

// Owners of SDL's window and renderer: destroyed with the owner, renderer first when both
// sit in one scope in the usual order (window, then renderer).
struct SdlWindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct SdlRendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
using SdlWindow = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using SdlRenderer = std::unique_ptr<SDL_Renderer, SdlRendererDeleter>;

// SDL's video and event system, started for as long as the owner lives (SDL_Quit at the
// end, whether the start worked or not, as SDL asks).
class SdlVideo {
public:
    SdlVideo() : ok_(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {}
    ~SdlVideo() { SDL_Quit(); }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// Decodes UTF-8 into typed characters; a broken sequence is skipped byte by byte.
void TypeUtf8(const char* text, InputState& input);

// How window points (SDL's mouse coordinates) become device pixels, and the drawable's
// size in device pixels (fingers come as fractions of it). They differ on a high-DPI screen.
struct PixelScale {
    float toPxX = 1.0f;
    float toPxY = 1.0f;
    int pixelW = 1;
    int pixelH = 1;
};
// The scale of a window whose drawable is `pixelW` × `pixelH` device pixels.
PixelScale PixelScaleOf(SDL_Window* window, int pixelW, int pixelH);

class SdlEventPump {
public:
    // What the frame's events said beyond the input they fed.
    struct Frame {
        bool quit = false;         // the window was closed
        bool gestured = false;     // a touch, a click or a key: the player is here
        bool shown = false;        // exposed or shown: the pixels on screen may be gone
        bool restored = false;     // restored from a minimised window
        bool sizeChanged = false;  // the window's size changed
    };

    // Takes every waiting event off SDL's queue.
    Frame pump(const PixelScale& scale, InputState& input, std::vector<engine::PointerEvent>& pointers);
    // One event, into `frame`.
    void translate(const SDL_Event& event, const PixelScale& scale, InputState& input,
                   std::vector<engine::PointerEvent>& pointers, Frame& frame);

private:
    std::map<SDL_FingerID, int> fingers_;  // finger down → its pointer index
};

}  // namespace mirabu::platform
