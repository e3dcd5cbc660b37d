#include "platform/headless/headless_host.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/game_config.h"
#include "core/game_run.h"
#include "core/global_state.h"

#include "host/activity.h"
#include "host/audio.h"
#include "platform/common/ad_simulation.h"
#include "platform/common/capture_outputs.h"
#include "platform/common/captured_clipboard.h"
#include "platform/common/debug_log.h"
#include "platform/common/device_services.h"
#include "platform/common/game_session.h"
#include "platform/curl/curl_http.h"
#include "platform/files/analytics_log.h"
#include "platform/files/data_dir.h"
#include "platform/files/file_prefs.h"
#include "platform/files/folder_lock.h"
#include "platform/files/forwarding_prefs.h"
#include "platform/headless/demo.h"
#include "platform/render/picture_share.h"
#include "platform/render/renderer.h"

namespace mirabu::platform {
namespace fs = std::filesystem;

namespace {

// Sounds are only recorded, with the master volume they would have played at.
class CapturingAudio final : public host::Audio {
public:
    explicit CapturingAudio(std::vector<Captures::Sound>& out) : out_(out) {}
    void playOneShot(std::string_view clip, float volumeScale) override {
        out_.push_back({std::string(clip), volumeScale, master_});
    }
    void setMasterVolume(float volume) override { master_ = volume; }
    float masterVolume() const override { return master_; }

private:
    std::vector<Captures::Sound>& out_;  // borrowed from the host
    float master_ = 1.0f;
};

class CapturingActivity final : public host::Activity {
public:
    explicit CapturingActivity(std::vector<bool>& out) : out_(out) {}
    void moveTaskToBack(bool nonRoot) override { out_.push_back(nonRoot); }

private:
    std::vector<bool>& out_;  // borrowed from the host
};

// The store as the game sees it, until the session is killed: from then on nothing more
// reaches the disk, so whatever the run's teardown writes dies with it, as it would in a
// killed process.
class KillablePrefs final : public ForwardingPrefs<FilePrefs&> {
public:
    // `store` is borrowed: the session owns both.
    explicit KillablePrefs(FilePrefs& store) : ForwardingPrefs(store) {}
    void kill() { killed_ = true; }

    bool flush() override { return killed_ ? false : store_.flush(); }

private:
    bool killed_ = false;
};

}  // namespace

host::BehaviourRegistry HeadlessBehaviours() {
    host::BehaviourRegistry registry = GameRun::Behaviours();
    RegisterDemoBehaviours(registry);
    return registry;
}

// The headless host's own services: the store on disk behind its kill switch, HTTP,
// and sound, move-to-back and shares that are only recorded.
struct HeadlessServices final : HostServices {
    HeadlessServices(HeadlessHost& owner, GameSession& session)
        : store(owner.dataDir(), &session.log()),
          killable(store),
          curl({}, &session.log()),
          sounds(owner.captures().sounds),
          moves(owner.captures().moveTaskToBack),
          pictures(owner.dataDir()),
          copied(owner.captures().clipboard) {}
    host::Prefs& prefs() override { return killable; }
    host::Http& http() override { return curl; }
    host::Audio& audio() override { return sounds; }
    host::Activity& activity() override { return moves; }
    host::Share* share() override { return &pictures; }
    host::Clipboard* clipboard() override { return &copied; }

    FilePrefs store;
    KillablePrefs killable;      // the store as the game sees it
    CurlHttp curl;
    CapturingAudio sounds;
    CapturingActivity moves;
    render::PictureShare pictures;  // shares/ in the data folder
    CapturedClipboard copied;       // kept for the driver only
};

// Everything that a killed process would lose: the log, the services, the engine and the run.
struct HeadlessHost::Session {
    explicit Session(HeadlessHost& owner)
        : log(LogSettings{owner.options_.verbose, {}, 0,
                          [&owner](const std::string& l) { owner.captures_.log.push_back(l); }}),
          game(Settings(owner), log, [this, &owner](GameSession& session) {
              auto made = std::make_unique<HeadlessServices>(owner, session);
              services = made.get();
              session.device().setScreenSize([&owner] { return std::pair{owner.width_, owner.height_}; });
              session.device().setClock([&owner] { return owner.utcNowMillis(); });
              // Links are only recorded: a headless run opens nothing.
              CaptureOutputs(owner.captures_, session.device(), session.analytics(), session.ads(), made->curl,
                             [](const std::string&) { return true; });
              return made;
          }) {}

    ~Session() {
        // A kill: nothing that the run's teardown writes reaches the disk.
        services->killable.kill();
        screenshots.reset();
    }

    static SessionSettings Settings(const HeadlessHost& owner) {
        SessionSettings s = SessionSettingsOf(owner.options_, owner.contentRoot_, owner.dataDir_);
        s.device.seed = owner.options_.seed.value_or(1);
        s.device.dateZone = DateZone::TzOrUtc;
        s.analytics = AnalyticsSettings{true, false};
        s.ads = AdSettings::Parse(owner.options_.ads).value_or(AdSettings{});
        s.behaviours = HeadlessBehaviours();
        return s;
    }

    DebugLog log;
    HeadlessServices* services = nullptr;  // borrowed from the session
    GameSession game;
    std::unique_ptr<render::SoftwareTarget> screenshots;  // made on the first screenshot
};

HeadlessHost::HeadlessHost(HostOptions options) : options_(std::move(options)) {
    if (options_.width > 0 && options_.height > 0) {
        width_ = options_.width;
        height_ = options_.height;
    }
    clockStart_ = options_.clockStartMillis.value_or(kDefaultClockStartMillis);
    if (options_.contentRoot.empty()) throw std::runtime_error("no content folder");
    if (options_.dataDir.empty()) {
        // Its own lock is the data folder's.
        tempDataDir_ = MakeTempDir("mirabu-data-", dataLock_);
        dataDir_ = tempDataDir_;
    } else {
        dataDir_ = options_.dataDir;
        if (!EnsureDir(dataDir_)) throw std::runtime_error("cannot create the data folder " + dataDir_);
        std::string note;
        if (!ClaimDataFolder(dataDir_, dataLock_, note))
            throw std::runtime_error("the game is already running on the data folder " + dataDir_ +
                                     "; this run leaves it alone");
        if (!note.empty()) captures_.log.push_back("data folder: " + note);
    }
    contentRoot_ = options_.contentRoot;
    try {
        if (!options_.levelsFile.empty()) {
            overlayDir_ = MakeLevelsOverlay(options_.contentRoot, options_.levelsFile, overlayLock_);
            contentRoot_ = overlayDir_;
        }
        startSession();
    } catch (...) {
        session_.reset();
        RemoveTree(overlayDir_);
        RemoveTree(tempDataDir_);
        throw;
    }
}

HeadlessHost::~HeadlessHost() {
    // The end of a headless run is a kill: what the game did not flush is not saved.
    session_.reset();
    GameConfig::ResetToDefaults();
    GlobalState::ResetForNewRun();
    RemoveTree(overlayDir_);
    RemoveTree(tempDataDir_);
}

void HeadlessHost::startSession() { session_ = std::make_unique<Session>(*this); }

void HeadlessHost::restart() {
    session_.reset();
    startSession();
}

void HeadlessHost::frame(std::span<const engine::PointerEvent> pointers) {
    session_->game.frame(kFrameSeconds, pointers);
    ++frameCount_;
    // The next frame's edges start from nothing; the script adds its own before it runs.
    session_->game.input().beginFrame();
}

void HeadlessHost::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

InputState& HeadlessHost::input() { return session_->game.input(); }

void HeadlessHost::resize(int width, int height) {
    width_ = width;
    height_ = height;
}

bool HeadlessHost::screenshot(const std::string& pngPath, std::string* error) {
    Session& s = *session_;
    if (!s.screenshots) s.screenshots = std::make_unique<render::SoftwareTarget>(s.game.scene().resources(), width_, height_);
    else s.screenshots->resize(width_, height_);
    s.screenshots->draw(s.game.scene().root());
    return s.screenshots->savePng(pngPath, error);
}

engine::Engine& HeadlessHost::engine() { return session_->game.engine(); }
host::Node& HeadlessHost::root() { return session_->game.scene().root(); }
host::Prefs& HeadlessHost::prefs() { return session_->services->killable; }
host::Resources& HeadlessHost::resources() { return session_->game.scene().resources(); }

std::string HeadlessHost::resizeWindow(int width, int height) {
    resize(width, height);
    return "";
}

std::string HeadlessHost::restartRun() {
    restart();
    return "";
}

std::string HeadlessHost::screenshotTo(const std::string& pngPath) {
    std::string why;
    if (screenshot(pngPath, &why)) return "";
    return why.empty() ? "cannot write it" : why;
}

std::int64_t HeadlessHost::utcNowMillis() const {
    // Whole frames of 1000/60 ms, computed from the count so that no rounding piles up.
    return clockStart_ + frameCount_ * 1000 / 60;
}

}  // namespace mirabu::platform
