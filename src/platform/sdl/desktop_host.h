// The desktop host: an SDL2 window with the game in it, at the display's refresh rate,
// with the real clock, sound and the shared platform services.
//
// For automated runs under a virtual display, two environment variables:
//   MIRABU_DESKTOP_SCRIPT=FILE      feeds scripted input, one command a line, run between
//                                   frames (see DesktopScript below);
//   MIRABU_FIRST_FRAME_FILE=FILE    the host writes the monotonic clock (nanoseconds) at
//                                   the first presented frame into FILE, for start-up timing,
//                                   and on a second line the bytes of the textures the
//                                   renderer then holds (4 per pixel, as drawn).
#pragma once

#include <string>
#include <vector>

#include "platform/common/host_options.h"

namespace mirabu::platform {

int RunDesktop(const HostOptions& options);

// Scripted input for the window, one command a line; blank lines and lines starting with
// '#' are skipped. Window coordinates are pixels from the top-left corner.
//   wait SECONDS        let real time pass, frames keep running
//   frames N            let N frames pass
//   click X Y           pointer down now, up on the next frame
//   down X Y / up X Y   one pointer edge
//   key NAME            space, backspace, delete or escape: pressed now, released next frame
//   type TEXT           characters typed (the rest of the line)
//   resize W H          sets the window's size in window points (a turned phone)
//   screenshot FILE     writes the window's pixels as PNG
//   quit                ends the run
struct DesktopScript {
    struct Command {
        std::string verb;
        std::vector<std::string> args;  // for `type`, the rest of the line as one argument
        int line = 0;
    };
    std::vector<Command> commands;
    // False (and the line and reason in `error`) for an unknown command or bad arguments.
    static bool Parse(const std::string& text, DesktopScript& out, std::string* error);
};

}  // namespace mirabu::platform
