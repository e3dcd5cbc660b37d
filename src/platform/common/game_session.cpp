#include "platform/common/game_session.h"

#include <utility>

#include "core/game_config.h"
#include "core/game_run.h"
#include "core/global_state.h"

namespace mirabu::platform {

bool ClaimDataFolder(const std::string& dataDir, FolderLock& lock, std::string& note) {
    std::string why;
    switch (lock.take(dataDir, &why)) {
    case FolderLock::Result::Taken: return true;
    case FolderLock::Result::Busy: return false;
    case FolderLock::Result::Failed: break;
    }
    note = "cannot lock the data folder " + dataDir + " (" + why + "); playing on without";
    return true;
}

SessionSettings SessionSettingsOf(const HostOptions& options, std::string contentRoot, std::string dataDir) {
    SessionSettings s;
    s.contentRoot = std::move(contentRoot);
    s.dataDir = std::move(dataDir);
    s.device.platform = options.platform;
    if (!options.applicationId.empty()) s.device.applicationId = options.applicationId;
    s.device.seed = options.seed;
    s.server = options.server;
    s.scene = options.scene;
    s.behaviours = GameRun::Behaviours();
    return s;
}

GameSession::GameSession(SessionSettings settings, host::Log& log, const MakeServices& makeServices)
    : settings_(std::move(settings)),
      log_(log),
      device_(settings_.device),
      analytics_(settings_.dataDir, &log_, settings_.analytics),
      ads_(settings_.ads, &log_) {
    // A new run starts from the built-in configuration and fresh global state, as a new
    // process would (the headless host restarts runs within one process).
    GameConfig::ResetToDefaults();
    GlobalState::ResetForNewRun();

    // The host's services; the store opens here.
    services_ = makeServices(*this);
    HostServices& s = *services_;
    engine::LateContent* late = s.lateContent();
    if (!late) {
        // Read when a picture is first asked for: by then the edition's configuration is in.
        // Only a downloaded level file has levels beyond the built-in pictures.
        pictures_ = std::make_unique<ServerPictures>(
            s.http(), settings_.dataDir,
            [](const std::string& fileName) -> std::string {
                if (!GameConfig::NeedOnlineLevelFile) return "";
                return GameConfig::ContentBaseUrl + "/g" + std::to_string(GameConfig::GameId) + "/pictures/" + fileName;
            },
            &log_);
        late = pictures_.get();
    }
    engine_ = std::make_unique<engine::Engine>(
        engine::Backends{s.prefs(), s.http(), s.audio(), input_, device_, s.activity(), analytics_, ads_, ads_, log_,
                         s.share(), late, s.clipboard()},
        settings_.contentRoot, std::move(settings_.behaviours));
    ads_.attachScene(&engine_->scene(), &device_);
    try {
        // The edition's config.json, then the command line over it.
        GameConfig::Load(engine_->scene().resources());
        if (!settings_.server.empty()) {
            GameConfig::SetGameServerBaseUrl(settings_.server);
            GameConfig::ContentBaseUrl = settings_.server;
        }
        run_ = std::make_unique<GameRun>(engine_->scene());
        // --scene shows one template alone, for looking at it.
        if (settings_.scene.empty()) run_->Start();
        else engine_->scene().instantiate(settings_.scene, engine_->scene().root());
    } catch (...) {
        endRun();
        engine_.reset();
        throw;
    }
}

GameSession::~GameSession() {
    endRun();
    engine_.reset();
    pictures_.reset();
    services_.reset();
}

void GameSession::endRun() {
    run_.reset();
    ads_.attachScene(nullptr);
}

void GameSession::frame(float dt, std::span<const engine::PointerEvent> pointers) {
    engine_->frame(dt, pointers);
    if (pictures_) pictures_->poll(dt);
    ads_.update(dt);
}

}  // namespace mirabu::platform
