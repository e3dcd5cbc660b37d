#include "platform/web/web_host.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/game_config.h"
#include "host/activity.h"
#include "host/audio.h"
#include "platform/common/ad_simulation.h"
#include "platform/common/capture_outputs.h"
#include "platform/common/captured_clipboard.h"
#include "platform/common/debug_log.h"
#include "platform/common/device_services.h"
#include "platform/common/game_session.h"
#include "platform/common/input_state.h"
#include "platform/files/analytics_log.h"
#include "platform/render/picture_share.h"
#include "platform/render/renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_events.h"
#include "platform/web/page_content.h"
#include "platform/web/web_http.h"
#include "platform/web/web_prefs.h"

// The page's side of the host: small functions of the page's JavaScript.
// clang-format off
EM_JS(void, mirabu_js_open_url, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});
// A phone or tablet: its main pointer is coarse (a finger).
EM_JS(int, mirabu_js_coarse_pointer, (), {
    return (typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches) ? 1 : 0;
});
EM_JS(void, mirabu_js_sync_store, (), {
    FS.syncfs(false, function(err) {
        if (err) console.warn("mirabu: storing to IndexedDB failed", err);
        Module._mirabu_store_synced(err ? 0 : 1);
    });
});
EM_JS(void, mirabu_js_reply, (int token, const char* text), {
    Module.mirabuReply(token, UTF8ToString(text));
});
EM_JS(void, mirabu_js_first_frame, (), {
    Module.mirabuFirstFrame();
});
EM_JS(void, mirabu_js_download, (const char* name, const unsigned char* bytes, int size), {
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: "image/png"});
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
});
EM_JS(void, mirabu_js_stopped, (const char* why), {
    Module.mirabuStopped(UTF8ToString(why));
});
// clang-format on

namespace mirabu::platform {
namespace {

constexpr float kMaxFrameSeconds = 0.25f;  // a hidden tab's pause is not game time

// A picture for friends is drawn as on the desktop and then downloaded by the browser,
// which has no folder of the player's to write it into.
class PageShare final : public render::PictureShare {
public:
    PageShare() : render::PictureShare({}) {}
    std::string handOver(std::string_view fileName, std::span<const std::uint8_t> png) override {
        if (png.empty() || fileName.empty()) return {};
        const std::string name(fileName);
        mirabu_js_download(name.c_str(), png.data(), int(png.size()));
        return "your downloads (" + name + ")";
    }
};

// Sound is let out only after the player's first touch, click or key: before it the
// browser would keep the audio device shut and play what was queued at the first touch.
// A clip whose file the page has not fetched yet is skipped, not remembered as missing.
// Every clip is also captured for the driver.
class PageAudio final : public host::Audio {
public:
    PageAudio(std::string contentRoot, std::vector<Captures::Sound>& out) : inner_(std::move(contentRoot)), out_(out) {}
    void unlock() { unlocked_ = true; }
    // `here` tells whether a clip's file is in the page's file system.
    void setHere(std::function<bool(std::string_view clip)> here) { here_ = std::move(here); }
    void update() {
        if (unlocked_) inner_.update();
    }
    void playOneShot(std::string_view clip, float volumeScale) override {
        out_.push_back({std::string(clip), volumeScale, inner_.masterVolume()});
        if (unlocked_ && (!here_ || here_(clip))) inner_.playOneShot(clip, volumeScale);
    }
    void setMasterVolume(float volume) override { inner_.setMasterVolume(volume); }
    float masterVolume() const override { return inner_.masterVolume(); }

private:
    SdlAudio inner_;
    std::vector<Captures::Sound>& out_;  // borrowed from the host
    std::function<bool(std::string_view)> here_;
    bool unlocked_ = false;
};

// A page cannot send itself to the background; the call is logged and kept for the driver.
class PageActivity final : public host::Activity {
public:
    PageActivity(std::vector<bool>& out, host::Log& log) : out_(out), log_(log) {}
    void moveTaskToBack(bool nonRoot) override {
        out_.push_back(nonRoot);
        log_.line("activity: a page cannot move to the back; ignored");
    }

private:
    std::vector<bool>& out_;  // borrowed from the host
    host::Log& log_;
};

}  // namespace

// The canvas, what draws into it and SDL under both, torn down in reverse.
struct WebHost::Window {
    SdlVideo video;
    SdlWindow window;
    SdlRenderer sdl;
};

// The debug log goes to the browser's console and to the driver.
static LogSettings PageLog(Captures& captures) {
    LogSettings s;
    s.toStderr = true;
    s.tracesToStderr = false;  // the player's console shows problems, not the game's traces
    s.capture = [&captures](const std::string& l) { captures.log.push_back(l); };
    return s;
}

// The page's own services: the store in IndexedDB, HTTP through the browser, sound from the
// first touch on, the content that comes after the start, pictures for friends as
// downloads, and the clipboard kept for the driver.
struct PageServices final : HostServices {
    PageServices(const HostOptions& options, bool storeUnread, Captures& captures, host::Log& log)
        : // A visit that could not read IndexedDB plays on a new store and copies nothing
          // back: the player's store there is kept for the next visit, and every save of
          // this one is refused, which the game tells the player.
          store(options.dataDir, &log,
                storeUnread ? WebPrefs::Sync([this] { store.synced(false); })
                            : WebPrefs::Sync([] { mirabu_js_sync_store(); })),
          web({}, &log),
          sound(options.contentRoot, captures.sounds),
          pageActivity(captures.moveTaskToBack, log),
          // The level pictures lie beside the page and come when a level first shows them.
          content(options.contentRoot, "content/", "/late-content.txt", &log),
          // Kept for the driver; the page's own clipboard is not reached from here yet.
          copied(captures.clipboard, [](const std::string&) { return false; }) {
        // A sound fetched after start (see the build's list) plays once it has arrived; one
        // packed into the page is always there.
        sound.setHere([this](std::string_view clip) {
            const std::string file = std::string(clip) + ".wav";
            return !content.fetch(file) || content.arrived(file);
        });
    }
    host::Prefs& prefs() override { return store; }
    host::Http& http() override { return web; }
    host::Audio& audio() override { return sound; }
    host::Activity& activity() override { return pageActivity; }
    host::Share* share() override { return &pictures; }
    engine::LateContent* lateContent() override { return &content; }
    host::Clipboard* clipboard() override { return &copied; }

    WebPrefs store;
    WebHttp web;
    PageAudio sound;
    PageActivity pageActivity;
    PageContent content;
    PageShare pictures;
    CapturedClipboard copied;
};

// Everything the game runs on, built once the store has been read.
struct WebHost::Game {
    Game(WebHost& owner, SDL_Renderer* sdl)
        : log(PageLog(owner.captures_)),
          session(Settings(owner.options_), log, [this, &owner](GameSession& s) {
              auto made = std::make_unique<PageServices>(owner.options_, owner.storeUnread_, owner.captures_, log);
              services = made.get();
              s.device().setScreenSize([&owner] { return std::pair{owner.pixelW_, owner.pixelH_}; });
              s.device().setClock(&DeviceServices::SystemClockMillis);
              CaptureOutputs(owner.captures_, s.device(), s.analytics(), s.ads(), made->web,
                             [this](const std::string& url) {
                                 if (!DesktopUrlOpener::Allowed(url)) {
                                     log.line("links: not opened: " + url);
                                     return false;
                                 }
                                 // A page has no store app: the store's web page opens.
                                 mirabu_js_open_url(GameConfig::StoreWebPageFor(url).c_str());
                                 return true;
                             });
              return made;
          }),
          renderer(sdl, session.scene().resources()) {
        renderer.setSkipUnchanged(true);  // an idle screen costs the page nothing
    }

    static SessionSettings Settings(const HostOptions& options) {
        SessionSettings s = SessionSettingsOf(options, options.contentRoot, options.dataDir);
        // Events stay in the page (and reach the driver); no file grows in IndexedDB.
        s.analytics = AnalyticsSettings{true, false};
        s.ads = AdSettings::Parse(options.ads).value_or(AdSettings{});
        s.device.touchScreen = mirabu_js_coarse_pointer() != 0;
        return s;
    }

    DebugLog log;
    PageServices* services = nullptr;  // borrowed from the session
    GameSession session;
    render::Renderer renderer;
    SdlEventPump events;
    std::vector<engine::PointerEvent> pointers;
};

WebHost::WebHost(HostOptions options) : options_(std::move(options)) {
    // Touches are handled as touches, not as a mouse that SDL would make up from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    window_ = std::make_unique<Window>();
    if (!window_->video.ok())
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    // The canvas takes its size from the page's style (the whole viewport); SDL follows it
    // on every resize and turn, at the device's pixel ratio.
    // Made for GL from the start, asking for the context SDL's renderer wants: otherwise the
    // renderer makes the canvas a second time, which costs the first frame its time again.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window_->window.reset(SDL_CreateWindow("Mirabu", 0, 0, 360, 640,
                                           SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL));
    if (!window_->window) throw std::runtime_error(std::string("cannot open the canvas: ") + SDL_GetError());
    window_->sdl.reset(SDL_CreateRenderer(window_->window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!window_->sdl) window_->sdl.reset(SDL_CreateRenderer(window_->window.get(), -1, 0));
    if (!window_->sdl) throw std::runtime_error(std::string("cannot draw into the canvas: ") + SDL_GetError());
    SDL_GetRendererOutputSize(window_->sdl.get(), &pixelW_, &pixelH_);
    driver_ = std::make_unique<Driver>(*this, [this](const std::string& line) {
        if (running_ == 0) {
            // A fault while no command ran: the page's log shows it.
            SDL_Log("driver: %s", line.c_str());
            return;
        }
        replied_ = true;
        mirabu_js_reply(running_, line.c_str());
    });
}

WebHost::~WebHost() {
    game_.reset();
    window_.reset();
}

void WebHost::storeLoaded(bool ok) {
    if (!ok) SDL_Log("store: IndexedDB could not be read; this visit's progress will not be kept");
    storeUnread_ = !ok;
    startGame();
}

void WebHost::storeSynced(bool ok) {
    if (game_) game_->services->store.synced(ok);
}

void WebHost::startGame() {
    try {
        game_ = std::make_unique<Game>(*this, window_->sdl.get());
        // The edition's name, as the window's title on the desktop.
        SDL_SetWindowTitle(window_->window.get(), GameConfig::GameName.c_str());
    } catch (const std::exception& e) {
        stopped_ = true;
        mirabu_js_stopped(e.what());
        return;
    }
    SDL_StartTextInput();
    lastMs_ = emscripten_get_now();
}

void WebHost::frame() {
    if (!game_ || stopped_) return;
    Game& g = *game_;
    const double now = emscripten_get_now();
    const float dt = std::min(kMaxFrameSeconds, float((now - lastMs_) / 1000.0));
    lastMs_ = now;

    // The drawing buffer in device pixels, read every frame: a resize or a turn shows here.
    SDL_GetRendererOutputSize(window_->sdl.get(), &pixelW_, &pixelH_);

    g.session.input().beginFrame();
    g.pointers.clear();
    const SdlEventPump::Frame pumped =
        g.events.pump(PixelScaleOf(window_->window.get(), pixelW_, pixelH_), g.session.input(), g.pointers);
    if (pumped.sizeChanged || pumped.shown) g.renderer.invalidate();
    if (pumped.gestured) gestured_ = true;
    if (gestured_) g.services->sound.unlock();
    pumpDriver();
    driver_->feed(g.pointers);
    try {
        g.session.frame(dt, g.pointers);
    } catch (const std::exception& e) {
        stopped_ = true;
        driver_->fault(e.what());
        running_ = 0;
        for (const Line& l : lines_) mirabu_js_reply(l.token, R"({"error":"game fault: the game has stopped","line":0})");
        lines_.clear();
        mirabu_js_stopped(e.what());
        return;
    }
    g.renderer.draw(g.session.scene().root(), pixelW_, pixelH_);
    if (!g.renderer.stats().unchanged) SDL_RenderPresent(window_->sdl.get());
    if (++frames_ == 1) {
        mirabu_js_first_frame();
        // The sounds were left out of the start-up download; they come now, long before
        // the first touch can let them play.
        g.services->content.fetchAll("sounds/");
    }
    g.services->sound.update();
    g.services->content.poll(now);
    g.services->web.poll();  // results that came in since the engine polled are moved at once

    if (running_ != 0) {
        const bool alive = driver_->frameDone(dt);
        if (!driver_->busy()) {
            if (!replied_) mirabu_js_reply(running_, "");
            running_ = 0;
        }
        if (!alive) stopped_ = true;
    }
    pumpDriver();
}

void WebHost::drive(int token, std::string line) {
    lines_.push_back({token, std::move(line)});
    pumpDriver();
}

// Starts waiting lines while the driver is free; lines that need no frame answer at once.
void WebHost::pumpDriver() {
    while (game_ && !stopped_ && running_ == 0 && !lines_.empty()) {
        Line l = std::move(lines_.front());
        lines_.pop_front();
        running_ = l.token;
        replied_ = false;
        const bool alive = driver_->begin(l.text, ++lineNumber_);
        if (!driver_->busy()) {
            if (!replied_) mirabu_js_reply(running_, "");
            running_ = 0;
        }
        if (!alive) {
            stopped_ = true;
            mirabu_js_stopped("the game raised an exception");
        }
    }
}

host::Node& WebHost::root() { return game_->session.scene().root(); }
host::Resources& WebHost::resources() { return game_->session.scene().resources(); }
host::Prefs& WebHost::prefs() { return game_->services->store; }
InputState& WebHost::input() { return game_->session.input(); }
std::optional<bool> WebHost::flushSettled() { return game_->services->store.settled(); }

std::string WebHost::resizeWindow(int, int) { return "the page follows the browser's window; resize that"; }
std::string WebHost::restartRun() { return "a page restarts by reloading"; }
std::string WebHost::screenshotTo(const std::string&) { return "the page has no files; take the browser's screenshot"; }

}  // namespace mirabu::platform
