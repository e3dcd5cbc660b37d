// The keys the game listens to, as SDL names them: shared by the window and the page.
#pragma once

#include <SDL.h>

#include <optional>

#include "host/input.h"

namespace mirabu::platform {

// Android's back button arrives as SDLK_AC_BACK and means the same as Escape.
inline std::optional<host::Key> KeyOfSdl(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE: return host::Key::Space;
        case SDLK_BACKSPACE: return host::Key::Backspace;
        case SDLK_DELETE: return host::Key::Delete;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return host::Key::Escape;
        default: return std::nullopt;
    }
}

}  // namespace mirabu::platform
