// Driving the real engine over the fake host from a test: its backends, quiet frames at
// sixty a second, and taps on a node. The fixtures wrap these so tests read `h.Tap(...)`.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "doubles/fakes.h"
#include "engine/engine.h"
#include "host/ui.h"

namespace mirabu::scene_driver {

// Every service the engine needs, taken from the one fake host.
inline engine::Backends BackendsOf(fakes::FakeHost& f) {
    return engine::Backends{f.prefs,     f.http,    f.audio,     f.input, f.device, f.activity,
                            f.analytics, f.hostAds, f.adNetwork, f.log};
}

// `n` frames of a sixtieth of a second with no pointer input.
inline void Frames(engine::Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f, {});
}
// As many frames as `s` seconds take, rounded to the nearest.
inline void Seconds(engine::Engine& engine, float s) { Frames(engine, int(s * 60.0f + 0.5f)); }

// A finger down and up on the centre of the node's rectangle, one frame each. The world
// has its origin at the window's centre with y up; pointers count from the top left.
inline void Tap(engine::Engine& engine, const fakes::FakeHost& fake, const host::Node& n) {
    const host::Rect r = n.worldRect();
    const float x = float(fake.device.width) * 0.5f + r.cx, y = float(fake.device.height) * 0.5f - r.cy;
    const engine::PointerEvent down{engine::PointerEvent::Type::Down, x, y, 0};
    const engine::PointerEvent up{engine::PointerEvent::Type::Up, x, y, 0};
    engine.frame(1.0f / 60.0f, std::span(&down, 1));
    engine.frame(1.0f / 60.0f, std::span(&up, 1));
}

// Where a render test writes its pictures: MIRABU_SCREENSHOT_DIR when set (to keep them,
// e.g. docs/screenshots), else a folder of its own under the system's temporary folder.
inline std::filesystem::path ScreenshotDir(const std::string& test) {
    const char* keep = std::getenv("MIRABU_SCREENSHOT_DIR");
    const std::filesystem::path dir =
        keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path() / ("mirabu-" + test);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace mirabu::scene_driver
