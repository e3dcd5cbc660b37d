#include "platform/sdl/desktop_host.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <time.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/game_config.h"
#include "engine/file_resources.h"
#include "engine/read_file.h"
#include "host/activity.h"
#include "platform/common/captured_clipboard.h"
#include "platform/common/debug_log.h"
#include "platform/common/device_services.h"
#include "platform/common/game_session.h"
#include "platform/common/input_state.h"
#include "platform/curl/curl_http.h"
#include "platform/files/data_dir.h"
#include "platform/files/file_prefs.h"
#include "platform/files/folder_lock.h"
#include "platform/render/picture_share.h"
#include "platform/render/renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_events.h"

namespace mirabu::platform {
namespace {

constexpr float kMaxFrameSeconds = 0.25f;  // a stall (window dragged, debugger) is not game time

// The monotonic clock does not jump when the system time is set. Its values mean something only
// when subtracted from each other.
long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The phone's move-to-back: on a desktop standing in for Android it minimises the window.
class WindowActivity : public host::Activity {
public:
    WindowActivity(SDL_Window* window, bool android, host::Log& log) : window_(window), android_(android), log_(log) {}
    void moveTaskToBack(bool) override {
        if (!android_) {
            log_.line("activity: move to back ignored on the desktop");
            return;
        }
        SDL_MinimizeWindow(window_);
        log_.line("activity: moved to the background (window minimised)");
    }

private:
    SDL_Window* window_;  // borrowed
    bool android_;
    host::Log& log_;
};

// The window's own services: the store in the data folder, HTTP that waits for the first
// frame, the sound device, the window's move-to-back, links through the system, pictures
// for friends in shares/ of the data folder, and the system's clipboard.
struct DesktopServices final : HostServices {
    DesktopServices(const std::string& dataDir, const std::string& contentRoot, SDL_Window* window, bool android,
                    host::Log& log)
        : store(dataDir, &log),
          curl(DeferredHttp(), &log),
          sound(contentRoot),
          windowActivity(window, android, log),
          opener(&log),
          pictures(dataDir),
          copied(lastCopied, [&log](const std::string& text) {
              if (SDL_SetClipboardText(text.c_str()) == 0) return true;
              log.line(std::string("desktop: cannot copy to the clipboard: ") + SDL_GetError());
              return false;
          }) {}
    host::Prefs& prefs() override { return store; }
    host::Http& http() override { return curl; }
    host::Audio& audio() override { return sound; }
    host::Activity& activity() override { return windowActivity; }
    host::Share* share() override { return &pictures; }
    host::Clipboard* clipboard() override { return &copied; }

    // The requests of the first frame wait until it is on screen; then the transport starts
    // (libcurl and its TLS chain load on the transfer thread) and sends them in order.
    static HttpSettings DeferredHttp() {
        HttpSettings s;
        s.deferTransport = true;
        return s;
    }

    FilePrefs store;
    CurlHttp curl;
    SdlAudio sound;
    WindowActivity windowActivity;
    DesktopUrlOpener opener;
    render::PictureShare pictures;
    std::string lastCopied;
    CapturedClipboard copied;
};

// Default window: portrait 9:16 filling most of the display's height.
std::pair<int, int> defaultWindowSize() {
    // Stands as the screen size when SDL cannot report one; it leads to a window of 405 × 720.
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    int h = static_cast<int>(usable.h * 0.9);
    int w = h * 9 / 16;
    // On a narrow screen the width decides instead. A usable area of 400 × 1000 first gives 506 ×
    // 900, then 360 × 640.
    if (w > usable.w * 0.9) {
        w = static_cast<int>(usable.w * 0.9);
        h = w * 16 / 9;
    }
    // The same lower limits as the minimum size RunDesktop sets on the window.
    return {std::max(w, 180), std::max(h, 320)};
}

// The window's icon: the game's light bulb.
void setWindowIcon(SDL_Window* window, const std::string& svgPath) {
    if (SDL_RWops* rw = SDL_RWFromFile(svgPath.c_str(), "rb")) {
        if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 128, 128)) {
            // SDL copies the icon's pixels, so the surface can be freed at once.
            SDL_SetWindowIcon(window, s);
            SDL_FreeSurface(s);
        }
        // The SVG loader does not close the stream, so it is closed here whether or not the image
        // loaded.
        SDL_RWclose(rw);
    }
}

// Reads back what the renderer has just drawn. It has to run before SDL_RenderPresent, after which
// the back buffer's content is undefined.
bool saveWindow(SDL_Renderer* r, const std::string& path, std::string* error) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The order matters: a null surface ends the test before its pixels are used, and a failed
    // read back writes no file.
    bool ok = s && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = SDL_GetError();
    if (s) SDL_FreeSurface(s);
    return ok;
}

// The window, what draws into it and SDL under both, torn down in reverse: the renderer,
// the window, the image codecs, then SDL.
struct DesktopWindow {
    SdlVideo video;
    struct ImageCodecs {
        ImageCodecs() { IMG_Init(IMG_INIT_PNG); }
        ~ImageCodecs() { IMG_Quit(); }
    };
    std::optional<ImageCodecs> images;
    SdlWindow window;
    SdlRenderer sdl;
    bool vsync = false;
    int pixelW = 1;  // the drawable in device pixels, read every frame
    int pixelH = 1;

    // Null, with the reason in the log, when there is no display, window or renderer.
    static std::unique_ptr<DesktopWindow> Open(const HostOptions& options, host::Log& log) {
        // Touches are handled as touches, not as a mouse that SDL would make up from them.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        auto w = std::make_unique<DesktopWindow>();
        if (!w->video.ok()) {
            log.line(std::string("desktop: cannot start the video system: ") + SDL_GetError());
            return nullptr;
        }
        w->images.emplace();
        auto [winW, winH] = options.width > 0 && options.height > 0 ? std::pair{options.width, options.height}
                                                                     : defaultWindowSize();
        w->window.reset(SDL_CreateWindow("Mirabu", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!w->window) {
            log.line(std::string("desktop: cannot open a window: ") + SDL_GetError());
            return nullptr;
        }
        SDL_Window* window = w->window.get();
        SDL_SetWindowMinimumSize(window, 180, 320);
        w->sdl.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (!w->sdl) w->sdl.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC));
        if (!w->sdl) w->sdl.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
        if (!w->sdl) {
            log.line(std::string("desktop: cannot draw into the window: ") + SDL_GetError());
            return nullptr;
        }
        w->pixelW = winW;
        w->pixelH = winH;
        SDL_GetRendererOutputSize(w->sdl.get(), &w->pixelW, &w->pixelH);
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(w->sdl.get(), &info);
        w->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        return w;
    }

    // One frame of the display's refresh rate, in nanoseconds.
    long long frameInterval() const {
        SDL_DisplayMode mode{};
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window.get()));
        const int hz = SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        return 1000000000LL / hz;
    }
};

// The window's frame loop until it is closed (or the script quits): events, the script's
// input, one frame of the session, drawing; returns the number of frames.
long long RunFrames(DesktopWindow& w, GameSession& session, DesktopServices& services, render::Renderer& renderer,
                    DesktopScriptRunner* script, const std::string& contentRoot, host::Log& log) {
    const char* firstFrameFile = std::getenv("MIRABU_FIRST_FRAME_FILE");
    InputState& input = session.input();
    SdlEventPump events;
    std::vector<engine::PointerEvent> pointers;
    long long last = monotonicNs();
    long long frames = 0;
    bool running = true;
    SDL_StartTextInput();
    while (running) {
        input.beginFrame();
        pointers.clear();
        const long long now = monotonicNs();
        const float dt = std::min(kMaxFrameSeconds, float(now - last) / 1e9f);
        last = now;

        // The drawable size in device pixels, read every frame: a resize, a turn, or a
        // move to a screen of another density all show here.
        SDL_GetRendererOutputSize(w.sdl.get(), &w.pixelW, &w.pixelH);
        const SdlEventPump::Frame pumped = events.pump(PixelScaleOf(w.window.get(), w.pixelW, w.pixelH), input, pointers);
        if (pumped.quit) running = false;
        // The shown pixels may be gone (uncovered, restored): draw anew.
        if (pumped.shown || pumped.restored) renderer.invalidate();

        std::string screenshot;
        if (script) {
            auto out = script->step(dt, pointers, input);
            if (out.quit) running = false;
            screenshot = out.screenshot;
            // Reported as the window's size from the next frame on, as a real resize is.
            if (out.resizeW > 0) SDL_SetWindowSize(w.window.get(), out.resizeW, out.resizeH);
        }

        session.frame(dt, pointers);
        if (!screenshot.empty()) renderer.invalidate();  // read back from a whole frame
        renderer.draw(session.scene().root(), w.pixelW, w.pixelH);
        const bool drawn = !renderer.stats().unchanged;
        if (!screenshot.empty()) {
            std::string error;
            if (saveWindow(w.sdl.get(), screenshot, &error)) log.line("desktop: screenshot " + screenshot);
            else log.line("desktop: screenshot failed: " + error);
        }
        if (drawn) SDL_RenderPresent(w.sdl.get());
        services.sound.update();  // opens the sound device once its library has loaded
        // Without vsync (a software renderer, a virtual display) the loop paces itself to
        // the display's refresh rate instead of spinning.
        if (!w.vsync || !drawn) {
            const long long spare = w.frameInterval() - (monotonicNs() - now);
            if (spare > 1000000) SDL_Delay(Uint32(spare / 1000000));
        }
        if (++frames == 1) {
            if (firstFrameFile)
                std::ofstream(firstFrameFile) << monotonicNs() << "\n" << renderer.stats().cachedBytes << "\n";
            // The icon is not part of the first frame: set once that frame shows.
            setWindowIcon(w.window.get(), contentRoot + "/ui/light-bulb.svg");
            services.curl.startTransport();
        }
    }
    SDL_StopTextInput();
    return frames;
}

}  // namespace

// Tells the player, in a small window of the edition's name, that another game holds the
// data folder, and ends when the player has read it (OK, Enter, Escape, or closing it).
// Drawn with the game's own font, so that it needs nothing of the system but a display.
// A desktop script may look at it: its `wait`, `screenshot` and `quit` are followed.
void SayAlreadyRunning(const std::string& contentRoot, const std::string& dataDir, const DesktopScript* script) {
    std::string name = GameConfig::GameName;
    try {
        engine::FileResources resources(contentRoot);
        GameConfig::Load(resources);
        name = GameConfig::GameName;
    } catch (const std::exception&) {
        // The edition's configuration is the other game's concern; the built-in name will do.
    }
    std::fprintf(stderr, "mirabu: %s is already running on the data folder %s\n", name.c_str(), dataDir.c_str());
    SdlVideo video;
    if (!video.ok()) return;  // no display: the terminal's line is all
    const bool ttf = TTF_Init() == 0;
    constexpr int kW = 520, kH = 260, kPad = 28;
    SdlWindow window(SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0));
    SdlRenderer renderer(window ? SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE) : nullptr);
    SDL_Renderer* r = renderer.get();
    TTF_Font* title = ttf ? TTF_OpenFont((contentRoot + "/fonts/Comfortaa-Bold.ttf").c_str(), 22) : nullptr;
    TTF_Font* body = ttf ? TTF_OpenFont((contentRoot + "/fonts/Comfortaa-Regular.ttf").c_str(), 15) : nullptr;
    const SDL_Rect ok{kW - kPad - 110, kH - kPad - 44, 110, 44};
    auto text = [&](TTF_Font* font, const std::string& t, int x, int y, SDL_Color c, int wrap) {
        if (!font) return 0;
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, t.c_str(), c, Uint32(wrap));
        if (!s) return 0;
        const int h = s->h;
        if (SDL_Texture* tex = SDL_CreateTextureFromSurface(r, s)) {
            const SDL_Rect at{x < 0 ? ok.x + (ok.w - s->w) / 2 : x, y < 0 ? ok.y + (ok.h - s->h) / 2 : y, s->w, s->h};
            SDL_RenderCopy(r, tex, nullptr, &at);
            SDL_DestroyTexture(tex);
        }
        SDL_FreeSurface(s);
        return h;
    };
    auto draw = [&] {
        SDL_SetRenderDrawColor(r, 0xFF, 0xF6, 0xE5, 0xFF);  // the menu's cream
        SDL_RenderClear(r);
        int y = kPad;
        y += text(title, name + " is already running", kPad, y, {0x5A, 0x3A, 0x1E, 0xFF}, kW - 2 * kPad) + 12;
        text(body,
             "It is open on this data folder:\n" + dataDir +
                 "\n\nClose it first, or start with --data-dir and another folder.",
             kPad, y, {0x5A, 0x3A, 0x1E, 0xFF}, kW - 2 * kPad);
        SDL_SetRenderDrawColor(r, 0xF2, 0x8C, 0x28, 0xFF);  // the play button's orange
        SDL_RenderFillRect(r, &ok);
        text(title, "OK", -1, -1, {0xFF, 0xFF, 0xFF, 0xFF}, ok.w);
        SDL_RenderPresent(r);
    };
    std::size_t next = 0;
    Uint64 waitUntil = 0;
    for (bool open = r != nullptr; open;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) open = false;
            if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
                                          e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_SPACE))
                open = false;
            if (e.type == SDL_MOUSEBUTTONUP) {
                const SDL_Point at{e.button.x, e.button.y};
                if (SDL_PointInRect(&at, &ok)) open = false;
            }
        }
        draw();
        while (open && script && next < script->commands.size() && SDL_GetTicks64() >= waitUntil) {
            const DesktopScript::Command& c = script->commands[next++];
            if (c.verb == "wait") waitUntil = SDL_GetTicks64() + Uint64(std::clamp(std::atof(c.args.at(0).c_str()), 0.0, 60.0) * 1000);
            else if (c.verb == "screenshot") saveWindow(r, c.args.at(0), nullptr);
            else if (c.verb == "quit") open = false;
        }
        SDL_Delay(16);
    }
    if (body) TTF_CloseFont(body);
    if (title) TTF_CloseFont(title);
    renderer.reset();
    window.reset();
    if (ttf) TTF_Quit();
}

// The window makes and frees pictures of a few hundred kilobytes at every level. With
// glibc's defaults the heap keeps what they freed (its threshold for giving large blocks
// their own pages rises with each one freed, and its top is trimmed only past 128 KiB of
// slack plus padding), so resident memory creeps up level after level. Fixed thresholds
// give every large block its own pages, back to the system when freed.
void KeepTheHeapReturningMemory() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_TOP_PAD, 0);
#endif
}

int RunDesktop(const HostOptions& options) {
    KeepTheHeapReturningMemory();
    const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    EnsureDir(dataDir);
    // One game per data folder, or two would save over each other's progress. Taken before
    // anything reads or writes the folder; a second game ends without touching it.
    FolderLock dataLock;
    std::string lockNote;
    if (!ClaimDataFolder(dataDir, dataLock, lockNote)) {
        // Nothing of the folder is written, the debug log included: it is the other game's.
        DesktopScript notice;
        if (const char* path = std::getenv("MIRABU_DESKTOP_SCRIPT"))
            if (const auto text = engine::ReadWholeFile(path); !text || !DesktopScript::Parse(*text, notice, nullptr))
                notice.commands.clear();
        SayAlreadyRunning(options.contentRoot, dataDir, std::getenv("MIRABU_DESKTOP_SCRIPT") ? &notice : nullptr);
        return 2;
    }
    // The terminal stays quiet: the log goes to the data folder, and to stderr only when
    // asked for.
    LogSettings logSettings;
    logSettings.toStderr = options.verbose;
    logSettings.filePath = dataDir + "/" + std::string(kDebugLogFileName);
    logSettings.rotateBytes = kDebugLogRotateBytes;
    DebugLog log(logSettings);
    if (!lockNote.empty()) log.line("desktop: " + lockNote);

    std::optional<DesktopScriptRunner> script;
    if (const char* path = std::getenv("MIRABU_DESKTOP_SCRIPT")) {
        DesktopScript parsed;
        std::string error;
        const auto text = engine::ReadWholeFile(path);
        if (!text || !DesktopScript::Parse(*text, parsed, &error)) {
            log.line("desktop: cannot use the script: " + (text ? error : std::string("cannot read it")));
            return 2;
        }
        script.emplace(std::move(parsed), log);
    }

    // --levels: the game reads its content from a folder that is the real one except for
    // the level file, as the headless driver does. Removed when the window closes.
    struct RemovedAtEnd {
        std::string path;
        FolderLock lock;  // held while the window lives: the folder is not left over
        ~RemovedAtEnd() { RemoveTree(path); }
    } levelsOverlay;
    std::string contentRoot = options.contentRoot;
    if (!options.levelsFile.empty()) {
        try {
            levelsOverlay.path = MakeLevelsOverlay(options.contentRoot, options.levelsFile, levelsOverlay.lock);
        } catch (const std::exception& e) {
            // The game cannot start: said on the terminal too, as for a bad option.
            std::fprintf(stderr, "mirabu: %s\n", e.what());
            log.line(std::string("desktop: ") + e.what());
            return 2;  // as the headless driver: the host could not be set up
        }
        contentRoot = levelsOverlay.path;
    }

    std::unique_ptr<DesktopWindow> window = DesktopWindow::Open(options, log);
    if (!window) return 1;

    const bool android = options.platform == host::Platform::Android;
    SessionSettings settings = SessionSettingsOf(options, contentRoot, dataDir);
    std::string adError;
    auto adSettings = AdSettings::Parse(options.ads, &adError);
    if (!adSettings) log.line("desktop: ad settings: " + adError);
    settings.ads = adSettings.value_or(AdSettings{});
    DesktopServices* services = nullptr;  // borrowed from the session

    try {
        GameSession session(std::move(settings), log, [&](GameSession& s) {
            auto made = std::make_unique<DesktopServices>(dataDir, contentRoot, window->window.get(), android, log);
            services = made.get();
            // The shared services, as the headless host has them, with the real clock.
            s.device().setScreenSize([&w = *window] { return std::pair{w.pixelW, w.pixelH}; });
            s.device().setClock(&DeviceServices::SystemClockMillis);
            s.device().setUrlOpener([&opener = made->opener](const std::string& url) { return opener.open(url); });
            return made;
        });
        SDL_SetWindowTitle(window->window.get(), GameConfig::GameName.c_str());
        render::Renderer renderer(window->sdl.get(), session.scene().resources());
        renderer.setSkipUnchanged(true);  // an idle screen is not redrawn

        const long long frames = RunFrames(*window, session, *services, renderer, script ? &*script : nullptr,
                                           contentRoot, log);
        log.line("desktop: " + std::to_string(frames) + " frames, " + std::to_string(services->sound.played()) +
                 " sounds played, audio " + (services->sound.open() ? "open" : "unavailable"));
        session.endRun();
        services->store.flush();
    } catch (const GameConfigError& e) {
        // The edition cannot start: say so where the person who made it looks.
        std::fprintf(stderr, "mirabu: %s\n", e.what());
        log.line(std::string("desktop: ") + e.what());
        return 2;
    } catch (const std::exception& e) {
        log.line(std::string("desktop: the game stopped: ") + e.what());
        return 1;
    }
    return 0;
}

}  // namespace mirabu::platform
