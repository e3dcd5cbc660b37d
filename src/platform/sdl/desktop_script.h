// The window's scripted input, for automated runs under a virtual display
// (MIRABU_DESKTOP_SCRIPT, see desktop_host.h): the script's text and what runs it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "host/input.h"
#include "host/log.h"
#include "platform/common/input_state.h"

namespace mirabu::platform {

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

// Runs a script between the window's frames: its pointer edges, keys and text go into
// the frame's input; what only the window can do (screenshots, resizes, quitting) comes
// back from step().
class DesktopScriptRunner {
public:
    DesktopScriptRunner(DesktopScript script, host::Log& log) : script_(std::move(script)), log_(log) {}

    struct Out {
        bool quit = false;
        std::string screenshot;
        int resizeW = 0;
        int resizeH = 0;
    };

    // Called once per frame before the events of the frame are handed on.
    Out step(float dt, std::vector<engine::PointerEvent>& pointers, InputState& input);

private:
    DesktopScript script_;
    host::Log& log_;
    std::size_t next_ = 0;
    float waitSeconds_ = 0;
    int waitFrames_ = 0;
    std::vector<engine::PointerEvent> pendingUps_;
    std::vector<host::Key> pendingReleases_;
};

}  // namespace mirabu::platform
