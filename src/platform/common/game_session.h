// The one place where the game is put together. Every host (the desktop window, the
// headless driver, the page) builds a GameSession and then only opens its window or loop,
// pumps its events and calls frame() once per frame.
//
// A session builds, in this order: the device, the analytics log and the ad simulation;
// the host's own services (its store, HTTP, sound, activity), made by the host's hook; the
// engine over all of them; the configuration (the built-in values, then the content's
// config.json, then the command line); and the run, which builds the game's scene. It is
// torn down in the reverse order: the run first, the engine, then the services.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/engine.h"
#include "host/templates.h"
#include "platform/common/ad_simulation.h"
#include "platform/common/debug_log.h"
#include "platform/common/device_services.h"
#include "platform/common/host_options.h"
#include "platform/common/input_state.h"
#include "platform/common/server_pictures.h"
#include "platform/files/analytics_log.h"
#include "platform/files/folder_lock.h"

namespace mirabu {
class GameRun;
}

namespace mirabu::platform {

// The services that differ from host to host. Owned by the session; built after the
// shared services and destroyed after the engine that borrows them.
class HostServices {
public:
    virtual ~HostServices() = default;
    virtual host::Prefs& prefs() = 0;
    virtual host::Http& http() = 0;
    virtual host::Audio& audio() = 0;
    virtual host::Activity& activity() = 0;
    virtual host::Share* share() { return nullptr; }                  // nullptr: no sharing
    virtual engine::LateContent* lateContent() { return nullptr; }   // nullptr: all there at start
    virtual host::Clipboard* clipboard() { return nullptr; }          // nullptr: nothing is copied
};

struct SessionSettings {
    std::string contentRoot;        // the content folder the engine reads (resolved)
    std::string dataDir;            // the data folder: the store, analytics, shares
    DeviceSettings device;
    AnalyticsSettings analytics;
    AdSettings ads;
    std::string server;             // --server: the game and content servers over config.json
    std::string scene;              // --scene: this template alone instead of the game
    host::BehaviourRegistry behaviours;
};

// One game per data folder, or two would save over each other's progress: every host
// claims its folder first, before anything of it is read or written (the debug log
// included), and keeps `lock` for the whole process, so that it outlives the sessions of
// the headless driver's restarts. False when another game holds the folder. A folder that
// cannot be locked at all (a file system without locks) is played on; `note` says why.
bool ClaimDataFolder(const std::string& dataDir, FolderLock& lock, std::string& note);

// The settings every host derives from its command line the same way; the host then
// changes what it does its own way (the headless seed, its analytics kept in memory).
SessionSettings SessionSettingsOf(const HostOptions& options, std::string contentRoot, std::string dataDir);

class GameSession {
public:
    // Builds the host's own services once the shared ones exist; it may point the shared
    // ones (device, analytics, ads) at the host's outputs.
    using MakeServices = std::function<std::unique_ptr<HostServices>(GameSession&)>;

    // `log` is borrowed and outlives the session. Throws GameConfigError when the
    // content's config.json cannot be used and host::TemplateError when the game's scene
    // cannot be built; nothing of the session is left then.
    GameSession(SessionSettings settings, host::Log& log, const MakeServices& makeServices);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // One frame of `dt` seconds with the pointer events the host pumped: the engine (input,
    // behaviours, routines, tweens), then the ad simulation's deliveries.
    void frame(float dt, std::span<const engine::PointerEvent> pointers);
    // Ends the run (its single instances go, in reverse order) while the engine and the
    // services stay, for a host that flushes its store after the run's last word. The
    // destructor does it too.
    void endRun();

    host::Log& log() { return log_; }
    InputState& input() { return input_; }
    DeviceServices& device() { return device_; }
    AnalyticsLog& analytics() { return analytics_; }
    AdSimulation& ads() { return ads_; }
    HostServices& services() { return *services_; }
    engine::Engine& engine() { return *engine_; }
    host::Scene& scene() { return engine_->scene(); }
    const SessionSettings& settings() const { return settings_; }

private:
    SessionSettings settings_;
    host::Log& log_;                          // borrowed
    InputState input_;
    DeviceServices device_;
    AnalyticsLog analytics_;
    AdSimulation ads_;
    std::unique_ptr<HostServices> services_;  // owned; outlives the engine
    // Level pictures from the content server, for a host that brings no content of its own.
    std::unique_ptr<ServerPictures> pictures_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<GameRun> run_;
};

}  // namespace mirabu::platform
