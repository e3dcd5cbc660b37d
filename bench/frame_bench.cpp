// Frame cost of the renderer on the software target at 1080 × 1920 (a phone screen): the
// game's board of level 1 (the real game, headless) drawn steady, with an animation
// running (both redraw only what changed) and redrawn whole; the rasterisations of a steady frame, peak memory, and, when
// a display is there, the cold start of the game to its first drawn frame beside a bare
// SDL2 program doing only that.
//
//   frame_bench [benchmark flags]        the frame benchmarks, then the start-up figures
//   frame_bench --bare-sdl FILE          (internal) the bare program: window, renderer,
//                                        one presented frame; writes the time to FILE
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/resources.h"
#include "host/routines.h"
#include "host/ui.h"
#include "host/tweens.h"
#include "platform/headless/headless_host.h"
#include "platform/render/renderer.h"

namespace {

using namespace mirabu;
using host::Node;

constexpr int kW = 1080, kH = 1920;

long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Per-frame CPU times in milliseconds → percentile counters.
void report(benchmark::State& state, std::vector<double>& ms, long long rasterised) {
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, std::size_t(p * ms.size()))]; };
    state.counters["p50_ms"] = pct(0.50);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["rasterised_per_frame"] =
        benchmark::Counter(double(rasterised), benchmark::Counter::kAvgIterations);
}

// The game itself, headless at 1080 x 1920, on the board of level 1.
std::unique_ptr<platform::HeadlessHost> startGame(benchmark::State& state) {
    platform::HostOptions o;
    o.headless = true;
    o.width = kW;
    o.height = kH;
    o.contentRoot = MIRABU_CONTENT_DIR;
    try {
        auto game = std::make_unique<platform::HeadlessHost>(o);
        game->frames(90);
        Node* play = game->root().find("playButton");
        if (!play || !play->button()) throw std::runtime_error("no play button");
        play->button()->press();
        game->frames(90);
        return game;
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("the game did not start: ") + e.what()).c_str());
        return nullptr;
    }
}

// Draws the game's board each frame; `animate` starts a looping scale tween on the hints
// button first, as the board's own animations would.
void boardFrames(benchmark::State& state, bool animate, bool partial) {
    auto game = startGame(state);
    if (!game) return;
    host::Scene& scene = game->engine().scene();
    if (animate) {
        Node* hints = game->root().find("hintsButton");
        if (!hints) {
            state.SkipWithError("no hints button");
            return;
        }
        host::TweenParams p;
        p.duration = 0.5f;
        p.loop = host::LoopType::PingPong;
        p.ease = host::Ease::EaseInOutSine;
        const host::Vec3 s = hints->localScale();
        scene.tweens().scaleTo(*hints, {s.x * 1.15f, s.y * 1.15f, 1}, p);
    }
    render::SoftwareTarget target(scene.resources(), kW, kH);
    target.setPartialRedraw(partial);
    for (int i = 0; i < 3; ++i) target.draw(game->root());
    std::vector<double> ms;
    long long rasterised = 0, texts = 0;
    for (auto _ : state) {
        if (animate) game->frame();  // the engine's frame is not counted
        const double t0 = cpuMs();
        target.draw(game->root());
        ms.push_back(cpuMs() - t0);
        rasterised += target.stats().textsRasterised + target.stats().imagesRasterised;
        texts += target.stats().textsRasterised;
    }
    report(state, ms, rasterised);
    state.counters["texts_rasterised"] = benchmark::Counter(double(texts), benchmark::Counter::kAvgIterations);
    state.counters["cached_MB"] = double(target.stats().cachedBytes) / (1 << 20);
}

void BM_SteadyFrame(benchmark::State& state) { boardFrames(state, false, true); }
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The hints button pulses (a looping scale tween).
void BM_TweenFrame(benchmark::State& state) { boardFrames(state, true, true); }
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The worst case: the whole screen redrawn (a screen switch, a dialog cover fading in).
void BM_FullRedrawFrame(benchmark::State& state) { boardFrames(state, false, false); }
BENCHMARK(BM_FullRedrawFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- cold start ----------------------------------------------------------------------

int bareSdl(const char* out) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                     SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 0x3B, 0x2E, 0x7E, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    std::ofstream(out) << monotonicNs() << "\n";
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

// Runs `argv` with `env` added and returns milliseconds from the spawn to the first frame
// the program reports in `stampFile`; -1 when it did not report.
double timeToFirstFrame(std::vector<std::string> argv, std::vector<std::string> env, const std::string& stampFile) {
    std::filesystem::remove(stampFile);
    const long long start = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        for (auto& e : env) putenv(e.data());
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(stampFile);
    long long stamp = 0;
    if (!(in >> stamp) || stamp < start) return -1;
    return (stamp - start) / 1e6;
}

double median(std::vector<double> v) {
    v.erase(std::remove(v.begin(), v.end(), -1.0), v.end());
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void coldStart(const std::string& self) {
    if (!std::getenv("DISPLAY")) {
        std::printf("cold start: skipped (no display)\n");
        return;
    }
    const std::filesystem::path game = std::filesystem::path(self).parent_path().parent_path() / "mirabu";
    const std::string stamp = (std::filesystem::temp_directory_path() / ("frame_bench_" + std::to_string(getpid()))).string();
    const std::string script = stamp + ".script";
    std::ofstream(script) << "quit\n";
    std::vector<double> bare, ours;
    for (int i = 0; i < 5; ++i) {
        bare.push_back(timeToFirstFrame({self, "--bare-sdl", stamp}, {}, stamp));
        if (std::filesystem::exists(game))
            ours.push_back(timeToFirstFrame({game.string(), "--size", "540x960"},
                                            {"MIRABU_FIRST_FRAME_FILE=" + stamp, "MIRABU_DESKTOP_SCRIPT=" + script,
                                             "SDL_AUDIODRIVER=dummy"},
                                            stamp));
    }
    std::filesystem::remove(script);
    std::filesystem::remove(stamp);
    const double b = median(bare), g = median(ours);
    std::printf("cold start to first frame (median of 5): bare SDL2 %.1f ms\n", b);
    if (g < 0)
        std::printf("cold start to first frame: the game drew no frame (is it built and can it start?)\n");
    else
        std::printf("cold start to first frame (median of 5): game %.1f ms (%.1f ms more than bare SDL2)\n", g, g - b);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf("peak memory of the largest child (game window): %.1f MB\n", children.ru_maxrss / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--bare-sdl") return bareSdl(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    std::printf("peak memory of the benchmark (software target %dx%d): %.1f MB\n", kW, kH, self.ru_maxrss / 1024.0);
    coldStart(std::filesystem::canonical("/proc/self/exe").string());
    return 0;
}
