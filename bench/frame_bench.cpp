// Frame cost of the renderer on the software target at 1080 × 1920 (a phone screen): a
// full gameplay board drawn steady, with an animation running (both redraw only what
// changed) and redrawn whole; the rasterisations of a steady frame, peak memory, and, when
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
#include "platform/render/renderer.h"

namespace {

using namespace mirabu;
using host::Color;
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

// ---- a board built by hand, with the looks of docs/look.md -----------------------------

class BenchResources : public host::Resources {
public:
    explicit BenchResources(std::string root) : root_(std::move(root)) {}
    std::optional<std::string> loadText(std::string_view) override { return std::nullopt; }
    host::TextureId loadTexture(std::string_view name) override {
        for (std::size_t i = 0; i < textures_.size(); ++i)
            if (textures_[i].name == name) return host::TextureId(i + 1);
        const std::string path = root_ + "/" + std::string(name) + ".svg";
        if (!std::filesystem::exists(path)) return 0;
        textures_.push_back({std::string(name), path, 0, 0});
        return host::TextureId(textures_.size());
    }
    const host::TextureInfo* texture(host::TextureId id) const override {
        return id >= 1 && id <= textures_.size() ? &textures_[id - 1] : nullptr;
    }
    host::SpriteId createSprite(host::TextureId t) override {
        sprites_.push_back(t);
        return host::SpriteId(sprites_.size());
    }
    void releaseSprite(host::SpriteId) override {}
    host::TextureId spriteTexture(host::SpriteId s) const override {
        return s >= 1 && s <= sprites_.size() ? sprites_[s - 1] : 0;
    }
    int liveSpriteCount() const override { return int(sprites_.size()); }
    bool hasTemplate(std::string_view) const override { return false; }
    const std::string& contentRoot() const override { return root_; }

private:
    std::string root_;
    std::vector<host::TextureInfo> textures_;
    std::vector<host::TextureId> sprites_;
};

class BenchScene : public host::Scene {
public:
    BenchScene() : root_(std::make_unique<Node>(*this, "root")) {}
    ~BenchScene() override { root_.reset(); }
    Node& root() override { return *root_; }
    host::Services& services() override { std::abort(); }
    Node* resolve(host::NodeId id) override {
        auto it = nodes_.find(id);
        return it == nodes_.end() ? nullptr : it->second;
    }
    std::unique_ptr<Node> instantiate(std::string_view) override { std::abort(); }
    Node& instantiate(std::string_view, Node&) override { std::abort(); }
    host::Tweens& tweens() override { std::abort(); }
    host::Time& time() override { std::abort(); }
    host::Resources& resources() override { std::abort(); }
    host::NodeId registerNode(Node& n) override {
        nodes_[++next_] = &n;
        return next_;
    }
    void unregisterNode(host::NodeId id) override { nodes_.erase(id); }
    void adoptRoutine(host::NodeId, host::Task) override {}

private:
    std::map<host::NodeId, Node*> nodes_;
    host::NodeId next_ = 0;
    std::unique_ptr<Node> root_;
};

host::Shape shape(host::Shape::Kind kind, float radius, std::uint32_t top, std::uint32_t bottom,
                  std::uint32_t stroke = 0, float strokeAlpha = 0, float strokeWidth = 0, float shadow = 0) {
    host::Shape s;
    s.kind = kind;
    s.radius = radius;
    s.fill = Color::Rgb(top);
    s.fillBottom = Color::Rgb(bottom);
    s.stroke = Color::Rgb(stroke, strokeAlpha);
    s.strokeWidth = strokeWidth;
    s.shadowOffset = shadow;
    s.shadowColor = Color::Rgb(0x1B1242, 0.33f);
    return s;
}

Node& place(Node& parent, const char* name, float x, float y, float w, float h) {
    Node& n = parent.createChild(name);
    n.setLocalPosition({x, y, 0});
    n.setSize({w, h});
    return n;
}

void label(Node& n, const std::string& s, float size, std::uint32_t color, bool bold, std::uint32_t outline = 0) {
    host::Text& t = n.addText();
    t.setText(s);
    t.setFontSize(size);
    t.setColor(Color::Rgb(color));
    t.setBold(bold);
    if (outline) t.setOutline(Color::Rgb(outline), 4);
}

struct Board {
    BenchScene scene;
    Node* pulsing = nullptr;  // animated in the tween case
    Node* fading = nullptr;
};

void buildBoard(Board& b, BenchResources& res) {
    using K = host::Shape::Kind;
    Node& screen = b.scene.root().createChild("GamePlayScene");
    const float s = float(kW) / 1242.0f;  // reference pixels to device pixels
    screen.setLocalScale({s, s, 1});
    screen.setSize({1242, 2208});
    Node& bg = place(screen, "background", 0, 0, 1242, 2208);
    bg.addImage().setShape(shape(K::RoundRect, 0, 0x5BC8F5, 0x7A5CF0));
    Node& bubbles = place(screen, "bubbles", 0, 0, 1242, 2208);
    if (auto t = res.loadTexture("ui/backdrop-bubbles")) bubbles.addImage().setSprite(res.createSprite(t));

    Node& bar = place(screen, "TopBar", 0, 1034, 1242, 140);
    bar.addImage().setColor(Color::Rgb(0x3B2E7E, 0.4f));
    Node& menu = place(bar, "backButton", -540, 0, 120, 120);
    menu.addImage().setShape(shape(K::Ellipse, 0, 0xFFFFFF, 0xE6E0FF, 0xFFFFFF, 1, 4, 6));
    menu.addButton();
    place(menu, "icon", 0, 0, 80, 80).addImage().setSprite(res.createSprite(res.loadTexture("ui/back-arrow")));
    label(place(bar, "gameNameText", 0, 0, 600, 110), "Level 1", 64, 0xFFFFFF, true, 0x3B2E7E);
    Node& coin = place(bar, "coinButton", 440, 0, 300, 110);
    coin.addImage().setShape(shape(K::RoundRect, 55, 0x3B2E7E, 0x3B2E7E, 0xFFC83D, 1, 5));
    place(coin, "coinIcon", -110, 0, 120, 120).addImage().setSprite(res.createSprite(res.loadTexture("ui/coin")));
    label(place(coin, "coinText", 30, 0, 200, 90), "800", 40, 0xFFFFFF, true, 0xA85A00);

    label(place(screen, "misspellingText", 0, 718, 1100, 90), "Two pictures, one word", 46, 0xFFFFFF, true, 0x3B2E7E);
    const char* pictures[] = {"Pictures/mrb-lvl-1-1", "Pictures/mrb-lvl-1-2"};  // COW + BOY
    for (int i = 0; i < 2; ++i) {
        Node& frame = place(screen, i ? "pictureBorder2" : "pictureBorder1", i ? 300 : -300, 354, 540, 540);
        frame.addImage().setShape(shape(K::RoundRect, 36, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 14));
        frame.addButton();
        Node& pic = place(frame, "picture", 0, 0, 504, 504);
        pic.addImage().setSprite(res.createSprite(res.loadTexture(pictures[i])));
        pic.image()->setPreserveAspect(true);
        label(place(screen, i ? "wordText2" : "wordText1", i ? 300 : -300, 18, 500, 80), i ? "BOY" : "COW", 56, 0xFFFFFF, true,
              0x3B2E7E);
    }
    place(screen, "plusSymbol", 0, 354, 110, 110).addImage().setSprite(res.createSprite(res.loadTexture("ui/plus")));
    const char* icons[] = {"ui/shuffle-tracks-button", "ui/wastebasket", "ui/outbox-tray"};
    const float xs[] = {-525, -386, 525};
    for (int i = 0; i < 3; ++i) {
        Node& btn = place(screen, "roundButton", xs[i], -370, 130, 130);
        btn.addImage().setShape(shape(K::Ellipse, 0, 0xFFFFFF, 0xE6E0FF, 0xFFFFFF, 1, 4, 8));
        btn.addButton();
        place(btn, "icon", 0, 0, 84, 84).addImage().setSprite(res.createSprite(res.loadTexture(icons[i])));
    }
    Node& hints = place(screen, "hintsButton", 300, -370, 330, 120);
    hints.addImage().setShape(shape(K::RoundRect, 60, 0xFFD54A, 0xFF9F1A, 0xFFFFFF, 0.5f, 6, 10));
    hints.addButton();
    place(hints, "icon", -110, 0, 84, 84).addImage().setSprite(res.createSprite(res.loadTexture("ui/light-bulb")));
    label(place(hints, "label", 40, 0, 220, 100), "Hints", 48, 0xFFFFFF, true, 0xA85A00);
    b.pulsing = &hints;

    Node& answerTray = place(screen, "answerTray", 0, -538, 1242, 190);
    answerTray.addImage().setShape(shape(K::RoundRect, 40, 0x2B2370, 0x2B2370));
    answerTray.image()->setColor(Color{1, 1, 1, 0.63f});
    const std::string answer = "COWBOY";
    Node& layer = place(answerTray, "answerSlotLayer", -0.5f * (118 * (answer.size() - 1) + 106), 0, 10, 10);
    for (std::size_t i = 0; i < answer.size(); ++i) {
        Node& slot = place(layer, "AnswerSlot", 118.0f * i + 53, 0, 106, 132);
        Node& face = place(slot, i < 3 ? "filledSlot" : "emptySlot", 0, 0, 106, 132);
        face.addImage().setShape(i < 3 ? shape(K::RoundRect, 22, 0x5B4FD0, 0x4236A8, 0xFFFFFF, 1, 5, 6)
                                        : shape(K::RoundRect, 22, 0x4A3FB0, 0x352C8C, 0xFFFFFF, 0.4f, 4, 6));
        face.addButton();
        label(place(slot, "characterText", 0, 0, 106, 132), i < 3 ? std::string(1, answer[i]) : "", 88, 0xFFFFFF, true);
    }
    Node& tray = place(screen, "characterTray", 0, -861, 1242, 420);
    const std::string letters = "YGGBOERCEWSRPO";
    for (std::size_t i = 0; i < letters.size(); ++i) {
        Node& tile = place(tray, "CharacterButton", 170.0f * (i % 7) - 510, 180.0f * (i / 7) - 90, 150, 160);
        const bool used = i == 7 || i == 4 || i == 9;  // C, O, W are in the slots
        Node& face = place(tile, used ? "backgroundEmpty" : "background", 0, 0, 150, 160);
        face.addImage().setShape(used ? shape(K::RoundRect, 30, 0x1B1242, 0x1B1242)
                                      : shape(K::RoundRect, 30, 0xFFFFFF, 0xFFE7B0, 0xF0B44C, 1, 5, 10));
        if (used) face.image()->setColor(Color{1, 1, 1, 0.25f});
        face.addButton();
        label(place(tile, "characterText", 0, 0, 150, 160), std::string(1, letters[i]), 96, 0x3B2E7E, true);
    }
    b.fading = tray.find("characterText");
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

void BM_SteadyFrame(benchmark::State& state) {
    BenchResources res(MIRABU_CONTENT_DIR);
    Board board;
    buildBoard(board, res);
    render::SoftwareTarget target(res, kW, kH);
    for (int i = 0; i < 3; ++i) target.draw(board.scene.root());
    std::vector<double> ms;
    long long rasterised = 0;
    for (auto _ : state) {
        const double t0 = cpuMs();
        target.draw(board.scene.root());
        ms.push_back(cpuMs() - t0);
        rasterised += target.stats().textsRasterised + target.stats().imagesRasterised;
    }
    report(state, ms, rasterised);
    state.counters["texts_rasterised_steady"] =
        benchmark::Counter(double(rasterised), benchmark::Counter::kAvgIterations);
    state.counters["cached_MB"] = double(target.stats().cachedBytes) / (1 << 20);
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The worst case: the whole screen redrawn (a screen switch, a dialog cover fading in).
void BM_FullRedrawFrame(benchmark::State& state) {
    BenchResources res(MIRABU_CONTENT_DIR);
    Board board;
    buildBoard(board, res);
    render::SoftwareTarget target(res, kW, kH);
    target.setPartialRedraw(false);
    for (int i = 0; i < 3; ++i) target.draw(board.scene.root());
    std::vector<double> ms;
    long long rasterised = 0;
    for (auto _ : state) {
        const double t0 = cpuMs();
        target.draw(board.scene.root());
        ms.push_back(cpuMs() - t0);
        rasterised += target.stats().textsRasterised + target.stats().imagesRasterised;
    }
    report(state, ms, rasterised);
}
BENCHMARK(BM_FullRedrawFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The hints button pulses (a looping scale tween) and one letter fades in and out.
void BM_TweenFrame(benchmark::State& state) {
    BenchResources res(MIRABU_CONTENT_DIR);
    Board board;
    buildBoard(board, res);
    render::SoftwareTarget target(res, kW, kH);
    for (int i = 0; i < 3; ++i) target.draw(board.scene.root());
    std::vector<double> ms;
    long long rasterised = 0;
    long long frame = 0;
    for (auto _ : state) {
        const float t = float(frame++) / 60.0f;
        const float k = 1.0f + 0.08f * std::sin(t * 6.2832f);
        board.pulsing->setLocalScale({k, k, 1});
        board.fading->text()->setFadeAlpha(0.5f + 0.5f * std::cos(t * 3.0f));
        const double t0 = cpuMs();
        target.draw(board.scene.root());
        ms.push_back(cpuMs() - t0);
        rasterised += target.stats().textsRasterised + target.stats().imagesRasterised;
    }
    report(state, ms, rasterised);
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
