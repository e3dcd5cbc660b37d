// The level checker on large level files: 10,000 and 1,000,000 levels of distinct answers
// (no pictures asked for), and the same files with every level broken (a foreign letter,
// a missing tile), so each level adds faults. Peak memory is the process's, printed as
// the counter "peak_MiB" (VmHWM).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>

#include "levels/level_checker.h"
#include "levels/level_file_loader.h"

namespace {

std::string LevelFile(int levels, bool broken) {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> letter(0, 25), length(4, 12);
    std::string text = "{\"levels\": [\n{}";
    for (int n = 1; n <= levels; ++n) {
        // Distinct answers: the level number in five base-26 digits, then random letters.
        std::string answer;
        for (int v = n, d = 0; d < 5; v /= 26, ++d) answer += char('A' + v % 26);
        for (int extra = length(rng) - 4; extra > 0; --extra) answer += char('A' + letter(rng));
        std::string tiles = answer;
        while (tiles.size() < 14) tiles += char('A' + letter(rng));
        if (broken) {
            answer += "\xc3\x89";
            tiles.pop_back();
            tiles.front() = '?';
        }
        const std::size_t half = answer.size() / 2;
        text += ",\n{\"ans\": \"" + answer + "\", \"avc\": \"" + tiles + "\", \"words\": [\"" + answer.substr(0, half) +
                "\", \"" + answer.substr(half) + "\"]}";
    }
    return text + "\n]}\n";
}

double PeakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void CheckFile(benchmark::State& state) {
    const std::string text = LevelFile(int(state.range(0)), state.range(1) != 0);
    std::size_t faults = 0;
    for (auto _ : state) {
        auto found = mirabu::CheckLevelFile(text, {});
        faults = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["levels"] = double(state.range(0));
    state.counters["faults"] = double(faults);
    state.counters["MB"] = double(text.size()) / 1e6;
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(CheckFile)->Args({10000, 0})->Args({10000, 1})->Args({1000000, 0})->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// A downloaded file read a slice a frame: the whole read and the longest single step, for a
// file just under the 8 MiB reply cap (about 110,000 levels). The step is what a frame pays.
void LoadFileInSlices(benchmark::State& state) {
    const std::string text = LevelFile(int(state.range(0)), false);
    double longestMs = 0.0;
    int steps = 0;
    bool accepted = false;
    for (auto _ : state) {
        mirabu::LevelFileLoader loader(text, 0);
        longestMs = 0.0;
        for (bool done = false; !done;) {
            const auto start = std::chrono::steady_clock::now();
            done = loader.Step();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            longestMs = std::max(longestMs, ms);
        }
        steps = loader.steps();
        accepted = loader.accepted();
    }
    state.counters["MB"] = double(text.size()) / 1e6;
    state.counters["steps"] = double(steps);
    state.counters["longest_step_ms"] = longestMs;
    state.counters["accepted"] = accepted ? 1.0 : 0.0;
}
BENCHMARK(LoadFileInSlices)->Arg(10000)->Arg(110000)->Unit(benchmark::kMillisecond)->Iterations(1);
