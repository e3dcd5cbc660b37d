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
#include "core/game_run.h"
#include "engine/engine.h"
#include "host/activity.h"
#include "host/audio.h"
#include "platform/common/ad_simulation.h"
#include "platform/common/capture_outputs.h"
#include "platform/common/captured_clipboard.h"
#include "platform/common/debug_log.h"
#include "platform/common/device_services.h"
#include "platform/common/input_state.h"
#include "platform/files/analytics_log.h"
#include "platform/render/picture_share.h"
#include "platform/render/renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/web/page_content.h"
#include "platform/web/web_http.h"
#include "platform/web/web_prefs.h"

// The page's side of the host: small functions of the page's JavaScript.
// clang-format off
EM_JS(void, mirabu_js_open_url, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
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

void TypeUtf8(const char* s, InputState& input) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char32_t c = *p;
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            ++p;
            continue;
        }
        c &= extra == 0 ? 0x7F : (0x3F >> extra);
        int i = 1;
        for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i) c = (c << 6) | (p[i] & 0x3F);
        if (i <= extra) {
            ++p;
            continue;
        }
        p += extra + 1;
        input.type(c);
    }
}

}  // namespace

struct WebHost::Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    ~Window() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// The debug log goes to the browser's console and to the driver.
static LogSettings PageLog(Captures& captures) {
    LogSettings s;
    s.toStderr = true;
    s.capture = [&captures](const std::string& l) { captures.log.push_back(l); };
    return s;
}

// Everything the game runs on, built once the store has been read.
struct WebHost::Game {
    Game(WebHost& owner, SDL_Renderer* sdl)
        : log(PageLog(owner.captures_)),
          // A visit that could not read IndexedDB plays on a new store and copies nothing
          // back: the player's store there is kept for the next visit, and every save of
          // this one is refused, which the game tells the player.
          prefs(owner.options_.dataDir, &log,
                owner.storeUnread_ ? WebPrefs::Sync([this] { prefs.synced(false); })
                                   : WebPrefs::Sync([] { mirabu_js_sync_store(); })),
          http({}, &log),
          audio(owner.options_.contentRoot, owner.captures_.sounds),
          activity(owner.captures_.moveTaskToBack, log),
          device(DeviceSettings{owner.options_.platform,
                                owner.options_.applicationId.empty() ? DeviceSettings{}.applicationId
                                                                    : owner.options_.applicationId,
                                owner.options_.seed}),
          // Events stay in the page (and reach the driver); no file grows in IndexedDB.
          analytics(owner.options_.dataDir, &log, AnalyticsSettings{true, false}),
          ads(AdSettings::Parse(owner.options_.ads).value_or(AdSettings{}), &log),
          // The level pictures lie beside the page and come when a level first shows them.
          content(owner.options_.contentRoot, "content/", "/late-content.txt", &log),
          // Kept for the driver; the page's own clipboard is not reached from here yet.
          clipboard(owner.captures_.clipboard, [](const std::string&) { return false; }) {
        // A sound fetched after start (see the build's list) plays once it has arrived; one
        // packed into the page is always there.
        audio.setHere([this](std::string_view clip) {
            const std::string file = std::string(clip) + ".wav";
            return !content.fetch(file) || content.arrived(file);
        });
        device.setScreenSize([&owner] { return std::pair{owner.pixelW_, owner.pixelH_}; });
        device.setClock(&DeviceServices::SystemClockMillis);
        CaptureOutputs(owner.captures_, device, analytics, ads, http, [this](const std::string& url) {
            if (!DesktopUrlOpener::Allowed(url)) {
                log.line("links: not opened: " + url);
                return false;
            }
            mirabu_js_open_url(url.c_str());
            return true;
        });
        engine = std::make_unique<engine::Engine>(
            engine::Backends{prefs, http, audio, input, device, activity, analytics, ads, ads, log, &share, &content, &clipboard},
            owner.options_.contentRoot, GameRun::Behaviours());
        ads.attachScene(&engine->scene(), &device);
        renderer = std::make_unique<render::Renderer>(sdl, engine->scene().resources());
        renderer->setSkipUnchanged(true);  // an idle screen costs the page nothing
        run = std::make_unique<GameRun>(engine->scene());
        if (owner.options_.scene.empty()) run->Start();
        else engine->scene().instantiate(owner.options_.scene, engine->scene().root());
    }
    ~Game() {
        run.reset();
        ads.attachScene(nullptr);
        renderer.reset();
        engine.reset();
    }

    DebugLog log;
    WebPrefs prefs;
    WebHttp http;
    PageAudio audio;
    PageActivity activity;
    InputState input;
    DeviceServices device;
    AnalyticsLog analytics;
    AdSimulation ads;
    PageContent content;
    PageShare share;
    CapturedClipboard clipboard;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<GameRun> run;
    std::map<SDL_FingerID, int> fingers;  // finger id → pointer index
    std::vector<engine::PointerEvent> pointers;
};

WebHost::WebHost(HostOptions options) : options_(std::move(options)), window_(std::make_unique<Window>()) {
    // Touches are handled as touches, not as a mouse that SDL would make up from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    // The canvas takes its size from the page's style (the whole viewport); SDL follows it
    // on every resize and turn, at the device's pixel ratio.
    // Made for GL from the start, asking for the context SDL's renderer wants: otherwise the
    // renderer makes the canvas a second time, which costs the first frame its time again.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window_->window = SDL_CreateWindow("Mirabu", 0, 0, 360, 640,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
    if (!window_->window) throw std::runtime_error(std::string("cannot open the canvas: ") + SDL_GetError());
    window_->sdl = SDL_CreateRenderer(window_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!window_->sdl) window_->sdl = SDL_CreateRenderer(window_->window, -1, 0);
    if (!window_->sdl) throw std::runtime_error(std::string("cannot draw into the canvas: ") + SDL_GetError());
    SDL_GetRendererOutputSize(window_->sdl, &pixelW_, &pixelH_);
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
    if (game_) game_->prefs.synced(ok);
}

void WebHost::startGame() {
    if (!options_.server.empty()) {
        GameConfig::SetGameServerBaseUrl(options_.server);
        GameConfig::ContentBaseUrl = options_.server;
    }
    try {
        game_ = std::make_unique<Game>(*this, window_->sdl);
    } catch (const std::exception& e) {
        stopped_ = true;
        mirabu_js_stopped(e.what());
        return;
    }
    SDL_StartTextInput();
    lastMs_ = emscripten_get_now();
}

void WebHost::handleEvents(float toPxX, float toPxY) {
    Game& g = *game_;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    ev.window.event == SDL_WINDOWEVENT_SHOWN)
                    g.renderer->invalidate();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
                    if (ev.type == SDL_MOUSEBUTTONDOWN) gestured_ = true;
                    engine::PointerEvent p;
                    p.type = ev.type == SDL_MOUSEBUTTONDOWN ? engine::PointerEvent::Type::Down
                                                            : engine::PointerEvent::Type::Up;
                    p.x = float(ev.button.x) * toPxX;
                    p.y = float(ev.button.y) * toPxY;
                    g.pointers.push_back(p);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                const bool down = ev.type == SDL_FINGERDOWN;
                int index = -1;
                if (down) {
                    gestured_ = true;
                    // Single touch: a second finger is ignored while the first is down.
                    if (!g.input.multiTouch() && !g.fingers.empty()) break;
                    index = 0;
                    while (std::any_of(g.fingers.begin(), g.fingers.end(), [&](auto& f) { return f.second == index; }))
                        ++index;
                    g.fingers[ev.tfinger.fingerId] = index;
                } else {
                    auto it = g.fingers.find(ev.tfinger.fingerId);
                    if (it == g.fingers.end()) break;
                    index = it->second;
                    g.fingers.erase(it);
                }
                engine::PointerEvent p;
                p.type = down ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up;
                p.x = ev.tfinger.x * float(pixelW_);
                p.y = ev.tfinger.y * float(pixelH_);
                p.finger = index;
                g.pointers.push_back(p);
                break;
            }
            case SDL_KEYDOWN:
                gestured_ = true;
                if (!ev.key.repeat)
                    if (auto k = KeyOfSdl(ev.key.keysym.sym)) g.input.press(*k);
                break;
            case SDL_KEYUP:
                if (auto k = KeyOfSdl(ev.key.keysym.sym)) g.input.release(*k);
                break;
            case SDL_TEXTINPUT: TypeUtf8(ev.text.text, g.input); break;
            default: break;
        }
    }
}

void WebHost::frame() {
    if (!game_ || stopped_) return;
    Game& g = *game_;
    const double now = emscripten_get_now();
    const float dt = std::min(kMaxFrameSeconds, float((now - lastMs_) / 1000.0));
    lastMs_ = now;

    // The drawing buffer in device pixels, read every frame: a resize or a turn shows here.
    SDL_GetRendererOutputSize(window_->sdl, &pixelW_, &pixelH_);
    int pointW = 1, pointH = 1;
    SDL_GetWindowSize(window_->window, &pointW, &pointH);
    const float toPxX = float(pixelW_) / float(std::max(pointW, 1));
    const float toPxY = float(pixelH_) / float(std::max(pointH, 1));

    g.input.beginFrame();
    g.pointers.clear();
    handleEvents(toPxX, toPxY);
    if (gestured_) g.audio.unlock();
    pumpDriver();
    driver_->feed(g.pointers);
    try {
        g.engine->frame(dt, g.pointers);
        g.ads.update(dt);
    } catch (const std::exception& e) {
        stopped_ = true;
        driver_->fault(e.what());
        running_ = 0;
        for (const Line& l : lines_) mirabu_js_reply(l.token, R"({"error":"game fault: the game has stopped","line":0})");
        lines_.clear();
        mirabu_js_stopped(e.what());
        return;
    }
    g.renderer->draw(g.engine->scene().root(), pixelW_, pixelH_);
    if (!g.renderer->stats().unchanged) SDL_RenderPresent(window_->sdl);
    if (++frames_ == 1) {
        mirabu_js_first_frame();
        // The sounds were left out of the start-up download; they come now, long before
        // the first touch can let them play.
        g.content.fetchAll("sounds/");
    }
    g.audio.update();
    g.content.poll(now);
    g.http.poll();  // results that came in since the engine polled are moved at once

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

host::Node& WebHost::root() { return game_->engine->scene().root(); }
host::Resources& WebHost::resources() { return game_->engine->scene().resources(); }
host::Prefs& WebHost::prefs() { return game_->prefs; }
InputState& WebHost::input() { return game_->input; }
std::optional<bool> WebHost::flushSettled() { return game_->prefs.settled(); }

std::string WebHost::resizeWindow(int, int) { return "the page follows the browser's window; resize that"; }
std::string WebHost::restartRun() { return "a page restarts by reloading"; }
std::string WebHost::screenshotTo(const std::string&) { return "the page has no files; take the browser's screenshot"; }

}  // namespace mirabu::platform
