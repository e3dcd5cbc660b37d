#include "platform/sdl/desktop_host.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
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
#include "platform/sdl/sdl_keys.h"

namespace mirabu::platform {
namespace {

constexpr float kMaxFrameSeconds = 0.25f;  // a stall (window dragged, debugger) is not game time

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

std::optional<host::Key> keyNamed(const std::string& n) {
    if (n == "space") return host::Key::Space;
    if (n == "backspace") return host::Key::Backspace;
    if (n == "delete") return host::Key::Delete;
    if (n == "escape" || n == "back") return host::Key::Escape;
    return std::nullopt;
}

// Decodes UTF-8 into code points; a broken sequence is skipped byte by byte.
void decodeUtf8(const char* s, InputState& input) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char32_t c = *p;
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            ++p;
            continue;
        }
        c &= extra == 0 ? 0x7F : (0x3F >> extra);
        int i = 1;
        for (; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) break;
            c = (c << 6) | (p[i] & 0x3F);
        }
        if (i <= extra) {
            ++p;
            continue;
        }
        p += extra + 1;
        input.type(c);
    }
}

// Default window: portrait 9:16 filling most of the display's height.
std::pair<int, int> defaultWindowSize() {
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    int h = static_cast<int>(usable.h * 0.9);
    int w = h * 9 / 16;
    if (w > usable.w * 0.9) {
        w = static_cast<int>(usable.w * 0.9);
        h = w * 16 / 9;
    }
    return {std::max(w, 180), std::max(h, 320)};
}

// The window's icon: the game's light bulb.
void setWindowIcon(SDL_Window* window, const std::string& svgPath) {
    if (SDL_RWops* rw = SDL_RWFromFile(svgPath.c_str(), "rb")) {
        if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 128, 128)) {
            SDL_SetWindowIcon(window, s);
            SDL_FreeSurface(s);
        }
        SDL_RWclose(rw);
    }
}

bool saveWindow(SDL_Renderer* r, const std::string& path, std::string* error) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = s && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = SDL_GetError();
    if (s) SDL_FreeSurface(s);
    return ok;
}

// Runs a script between frames.
class ScriptRunner {
public:
    ScriptRunner(DesktopScript script, host::Log& log) : script_(std::move(script)), log_(log) {}

    struct Out {
        bool quit = false;
        std::string screenshot;
        int resizeW = 0;
        int resizeH = 0;
    };

    // Called once per frame before the events of the frame are handed on.
    Out step(float dt, std::vector<engine::PointerEvent>& pointers, InputState& input) {
        Out out;
        for (auto& p : pendingUps_) pointers.push_back(p);
        pendingUps_.clear();
        for (auto k : pendingReleases_) input.release(k);
        pendingReleases_.clear();
        if (waitSeconds_ > 0) {
            waitSeconds_ -= dt;
            return out;
        }
        if (waitFrames_ > 0) {
            --waitFrames_;
            return out;
        }
        while (next_ < script_.commands.size()) {
            const auto& c = script_.commands[next_++];
            // Within range: Parse checked every number.
            const auto num = [&](std::size_t i) { return float(std::strtod(c.args.at(i).c_str(), nullptr)); };
            if (c.verb == "wait") {
                waitSeconds_ = num(0);
                return out;
            }
            if (c.verb == "frames") {
                waitFrames_ = static_cast<int>(num(0));
                return out;
            }
            if (c.verb == "click" || c.verb == "down" || c.verb == "up") {
                engine::PointerEvent e;
                e.type = c.verb == "up" ? engine::PointerEvent::Type::Up : engine::PointerEvent::Type::Down;
                e.x = num(0);
                e.y = num(1);
                pointers.push_back(e);
                if (c.verb == "click") {
                    e.type = engine::PointerEvent::Type::Up;
                    pendingUps_.push_back(e);
                }
                return out;  // one pointer edge per frame, as a hand would
            }
            if (c.verb == "key") {
                const host::Key k = *keyNamed(c.args.at(0));
                input.press(k);
                pendingReleases_.push_back(k);
                return out;
            }
            if (c.verb == "type") {
                decodeUtf8(c.args.at(0).c_str(), input);
                return out;
            }
            if (c.verb == "screenshot") {
                out.screenshot = c.args.at(0);
                return out;
            }
            if (c.verb == "resize") {
                out.resizeW = static_cast<int>(num(0));
                out.resizeH = static_cast<int>(num(1));
                return out;
            }
            if (c.verb == "quit") {
                out.quit = true;
                return out;
            }
        }
        return out;
    }

private:
    DesktopScript script_;
    host::Log& log_;
    std::size_t next_ = 0;
    float waitSeconds_ = 0;
    int waitFrames_ = 0;
    std::vector<engine::PointerEvent> pendingUps_;
    std::vector<host::Key> pendingReleases_;
};

}  // namespace

bool DesktopScript::Parse(const std::string& text, DesktopScript& out, std::string* error) {
    out.commands.clear();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(n) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        Command c;
        c.line = n;
        if (!(words >> c.verb) || c.verb[0] == '#') continue;
        if (c.verb == "type") {
            std::string rest;
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            c.args.push_back(rest);
            out.commands.push_back(std::move(c));
            continue;
        }
        std::string a;
        while (words >> a) c.args.push_back(a);
        // Each number a finite value within [low, high], whole when asked: a script that
        // asks for what the loop cannot do is refused before anything runs.
        auto numbers = [&](std::size_t count, double low = -100000, double high = 100000, bool whole = false) {
            if (c.args.size() != count) return false;
            for (auto& s : c.args) {
                char* end = nullptr;
                const double d = std::strtod(s.c_str(), &end);
                if (end == s.c_str() || *end || !std::isfinite(d) || d < low || d > high) return false;
                if (whole && d != std::floor(d)) return false;
            }
            return true;
        };
        const std::string& v = c.verb;
        if (v == "wait" && !numbers(1, 0, 3600)) return fail("wait needs seconds, a number from 0 to 3600");
        else if (v == "frames" && !numbers(1, 0, 216000, true))
            return fail("frames needs a whole number of frames from 0 to 216000");
        else if ((v == "click" || v == "down" || v == "up") && !numbers(2))
            return fail(v + " needs X Y, numbers from -100000 to 100000");
        else if (v == "resize" && !numbers(2, 1, 16384, true))
            return fail("resize needs a width and a height, whole numbers from 1 to 16384");
        else if (v == "key" && (c.args.size() != 1 || !keyNamed(c.args[0])))
            return fail("key needs space, backspace, delete or escape");
        else if (v == "screenshot" && c.args.size() != 1) return fail("screenshot needs a file");
        else if (v == "quit" && !c.args.empty()) return fail("quit takes nothing");
        else if (v != "wait" && v != "frames" && v != "click" && v != "down" && v != "up" && v != "key" &&
                 v != "resize" && v != "screenshot" && v != "quit")
            return fail("unknown command '" + v + "'");
        out.commands.push_back(std::move(c));
    }
    return true;
}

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
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return;  // no display: the terminal's line is all
    const bool ttf = TTF_Init() == 0;
    constexpr int kW = 520, kH = 260, kPad = 28;
    SDL_Window* window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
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
    if (r) SDL_DestroyRenderer(r);
    if (window) SDL_DestroyWindow(window);
    if (ttf) TTF_Quit();
    SDL_Quit();
}

int RunDesktop(const HostOptions& options) {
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

    std::optional<ScriptRunner> script;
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
    const char* firstFrameFile = std::getenv("MIRABU_FIRST_FRAME_FILE");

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

    // Touches are handled as touches, not as a mouse that SDL would make up from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log.line(std::string("desktop: cannot start the video system: ") + SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);

    auto [winW, winH] = options.width > 0 && options.height > 0 ? std::pair{options.width, options.height}
                                                                 : defaultWindowSize();
    SDL_Window* window = SDL_CreateWindow("Mirabu", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        log.line(std::string("desktop: cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        log.line(std::string("desktop: cannot draw into the window: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    int pixelW = winW, pixelH = winH;
    SDL_GetRendererOutputSize(sdl, &pixelW, &pixelH);
    // Without vsync (a software renderer, a virtual display) the loop paces itself to the
    // display's refresh rate instead of spinning.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    auto frameInterval = [&] {
        SDL_DisplayMode mode{};
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
        const int hz = SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        return 1000000000LL / hz;
    };

    const bool android = options.platform == host::Platform::Android;
    SessionSettings settings = SessionSettingsOf(options, contentRoot, dataDir);
    std::string adError;
    auto adSettings = AdSettings::Parse(options.ads, &adError);
    if (!adSettings) log.line("desktop: ad settings: " + adError);
    settings.ads = adSettings.value_or(AdSettings{});
    DesktopServices* services = nullptr;  // borrowed from the session

    int rc = 0;
    try {
        GameSession session(std::move(settings), log, [&](GameSession& s) {
            auto made = std::make_unique<DesktopServices>(dataDir, contentRoot, window, android, log);
            services = made.get();
            // The shared services, as the headless host has them, with the real clock.
            s.device().setScreenSize([&] { return std::pair{pixelW, pixelH}; });
            s.device().setClock(&DeviceServices::SystemClockMillis);
            s.device().setUrlOpener([&opener = made->opener](const std::string& url) { return opener.open(url); });
            return made;
        });
        InputState& input = session.input();
        SDL_SetWindowTitle(window, GameConfig::GameName.c_str());
        render::Renderer renderer(sdl, session.scene().resources());
        renderer.setSkipUnchanged(true);  // an idle screen is not redrawn

        std::map<SDL_FingerID, int> fingers;  // finger id → pointer index of the frame loop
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
            SDL_GetRendererOutputSize(sdl, &pixelW, &pixelH);
            // Window points to device pixels (they differ on a high-DPI screen).
            int pointW = 1, pointH = 1;
            SDL_GetWindowSize(window, &pointW, &pointH);
            const float toPxX = float(pixelW) / float(std::max(pointW, 1));
            const float toPxY = float(pixelH) / float(std::max(pointH, 1));

            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                switch (ev.type) {
                    case SDL_QUIT: running = false; break;
                    case SDL_WINDOWEVENT:
                        // The shown pixels may be gone (uncovered, restored): draw anew.
                        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                            ev.window.event == SDL_WINDOWEVENT_SHOWN)
                            renderer.invalidate();
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                    case SDL_MOUSEBUTTONUP:
                        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
                            engine::PointerEvent p;
                            p.type = ev.type == SDL_MOUSEBUTTONDOWN ? engine::PointerEvent::Type::Down
                                                                    : engine::PointerEvent::Type::Up;
                            p.x = ev.button.x * toPxX;
                            p.y = ev.button.y * toPxY;
                            pointers.push_back(p);
                        }
                        break;
                    case SDL_FINGERDOWN:
                    case SDL_FINGERUP: {
                        const bool down = ev.type == SDL_FINGERDOWN;
                        int index = -1;
                        if (down) {
                            // Single touch: a second finger is ignored while the first is down.
                            if (!input.multiTouch() && !fingers.empty()) break;
                            index = 0;
                            while (std::any_of(fingers.begin(), fingers.end(),
                                               [&](auto& f) { return f.second == index; }))
                                ++index;
                            fingers[ev.tfinger.fingerId] = index;
                        } else {
                            auto it = fingers.find(ev.tfinger.fingerId);
                            if (it == fingers.end()) break;
                            index = it->second;
                            fingers.erase(it);
                        }
                        engine::PointerEvent p;
                        p.type = down ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up;
                        p.x = ev.tfinger.x * pixelW;
                        p.y = ev.tfinger.y * pixelH;
                        p.finger = index;
                        pointers.push_back(p);
                        break;
                    }
                    case SDL_KEYDOWN:
                        if (!ev.key.repeat)
                            if (auto k = KeyOfSdl(ev.key.keysym.sym)) input.press(*k);
                        break;
                    case SDL_KEYUP:
                        if (auto k = KeyOfSdl(ev.key.keysym.sym)) input.release(*k);
                        break;
                    case SDL_TEXTINPUT: decodeUtf8(ev.text.text, input); break;
                    default: break;
                }
            }

            std::string screenshot;
            if (script) {
                auto out = script->step(dt, pointers, input);
                if (out.quit) running = false;
                screenshot = out.screenshot;
                // Reported as the window's size from the next frame on, as a real resize is.
                if (out.resizeW > 0) SDL_SetWindowSize(window, out.resizeW, out.resizeH);
            }

            session.frame(dt, pointers);
            if (!screenshot.empty()) renderer.invalidate();  // read back from a whole frame
            renderer.draw(session.scene().root(), pixelW, pixelH);
            const bool drawn = !renderer.stats().unchanged;
            if (!screenshot.empty()) {
                std::string error;
                if (saveWindow(sdl, screenshot, &error)) log.line("desktop: screenshot " + screenshot);
                else log.line("desktop: screenshot failed: " + error);
            }
            if (drawn) SDL_RenderPresent(sdl);
            services->sound.update();  // opens the sound device once its library has loaded
            if (!vsync || !drawn) {
                const long long spare = frameInterval() - (monotonicNs() - now);
                if (spare > 1000000) SDL_Delay(Uint32(spare / 1000000));
            }
            if (++frames == 1) {
                if (firstFrameFile)
                    std::ofstream(firstFrameFile) << monotonicNs() << "\n" << renderer.stats().cachedBytes << "\n";
                // The icon is not part of the first frame: set once that frame shows.
                setWindowIcon(window, contentRoot + "/ui/light-bulb.svg");
                services->curl.startTransport();
            }
        }
        SDL_StopTextInput();
        log.line("desktop: " + std::to_string(frames) + " frames, " + std::to_string(services->sound.played()) +
                 " sounds played, audio " + (services->sound.open() ? "open" : "unavailable"));
        session.endRun();
        services->store.flush();
    } catch (const GameConfigError& e) {
        // The edition cannot start: say so where the person who made it looks.
        std::fprintf(stderr, "mirabu: %s\n", e.what());
        log.line(std::string("desktop: ") + e.what());
        rc = 2;
    } catch (const std::exception& e) {
        log.line(std::string("desktop: the game stopped: ") + e.what());
        rc = 1;
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return rc;
}

}  // namespace mirabu::platform
