// The headless host: the real game over the shared platform services, with a virtual
// clock of fixed 1/60 s frames that also drives the UTC time, seeded randomness, input
// from a script and every outward effect captured (links, sounds, analytics events, log
// lines, ad events, HTTP requests, move-to-back calls). No window, no sound device.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "host/ui.h"
#include "platform/common/captures.h"
#include "platform/common/host_options.h"
#include "platform/common/input_state.h"
#include "platform/files/folder_lock.h"
#include "platform/headless/driver.h"

namespace mirabu::platform {

class FilePrefs;

class HeadlessHost final : public DriverTarget {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // `options` must have its content root resolved. Opens the store in the data folder
    // (a fresh temporary one when none is given), builds the engine and starts a run.
    // Throws std::runtime_error when the host cannot be set up (no data folder, unreadable
    // level file) and host::TemplateError when the game's scene cannot be built.
    explicit HeadlessHost(HostOptions options);
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // One frame of 1/60 s with these pointer events. Key edges and typed characters are
    // given to input() before the call; they are forgotten when the next frame begins.
    void frame(std::span<const engine::PointerEvent> pointers = {});
    void frames(int count);
    // The input of the coming frame (cleared by the frame after it).
    InputState& input() override;

    // Takes effect from the next frame.
    void resize(int width, int height);
    int width() const override { return width_; }
    int height() const override { return height_; }

    // Ends the run as a killed process would (nothing flushed) and starts a new one on the
    // same data folder, with the store read back from disk. The virtual clock goes on.
    void restart();

    // Writes the tree as drawn now into a PNG; false with a reason when it could not.
    bool screenshot(const std::string& pngPath, std::string* error);

    engine::Engine& engine();
    host::Node& root() override;
    host::Resources& resources() override;
    host::Prefs& prefs() override;
    Captures& captures() override { return captures_; }
    const HostOptions& options() const { return options_; }
    const std::string& dataDir() const { return dataDir_; }
    const std::string& contentRoot() const { return contentRoot_; }
    long long frameCount() const { return frameCount_; }
    std::int64_t utcNowMillis() const;

    // What the driver asks for.
    void runFrame(std::span<const engine::PointerEvent> pointers) override { frame(pointers); }
    std::string resizeWindow(int width, int height) override;
    std::string restartRun() override;
    std::string screenshotTo(const std::string& pngPath) override;

private:
    struct Session;
    void startSession();

    HostOptions options_;
    std::string dataDir_;
    std::string tempDataDir_;     // owned temporary data folder, removed at the end; may be empty
    std::string contentRoot_;     // the content folder, or the overlay that swaps the level file
    std::string overlayDir_;      // owned overlay folder, removed at the end; may be empty
    FolderLock dataLock_;         // the data folder's, for the whole run, restarts included
    FolderLock overlayLock_;      // the overlay folder's
    int width_ = kDefaultHeadlessWidth;
    int height_ = kDefaultHeadlessHeight;
    std::int64_t clockStart_ = kDefaultClockStartMillis;
    long long frameCount_ = 0;    // frames since the first start, across restarts
    Captures captures_;
    std::unique_ptr<Session> session_;
};

// The game's behaviours plus the demo scene's, for the headless host's engine.
host::BehaviourRegistry HeadlessBehaviours();

}  // namespace mirabu::platform
