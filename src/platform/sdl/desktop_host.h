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

#include "platform/common/host_options.h"
#include "platform/sdl/desktop_script.h"

namespace mirabu::platform {

int RunDesktop(const HostOptions& options);
}  // namespace mirabu::platform
