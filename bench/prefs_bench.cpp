// The preferences store's save of a player record (about 20 keys), durable (fsync of the
// file and of its folder) beside the same write without fsync. Each iteration changes a
// value and flushes; the counters give the median and the 99th percentile of one save.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_prefs.h"

namespace {

using mirabu::platform::FilePrefs;
using mirabu::platform::PrefsSettings;

// The record as the game stores it: thirteen integers, a clock text and the markers.
void FillRecord(FilePrefs& p, int round) {
    const char* ints[] = {"gold", "rateMode", "score", "currentArcadeLevel", "currentArcadeSubLevel",
                          "currentArcadeBombCount", "currentArcadeRevealCount", "currentRandomLevel",
                          "currentRandomSubLevel", "currentRandomBombCount", "currentRandomRevealCount",
                          "adsCounter", "mute"};
    int i = 0;
    for (const char* key : ints) p.setInt(key, round * 7 + i++);
    p.setString("freeGoldRegenCounter", std::to_string(1766400000000LL + round));
    p.setString("dbMode", "mobile");
    p.setString("gold800", "received");
    p.setString("hasAdsCounter", "has");
    p.setString("revealMode", "selected");
    p.setString("lastVersion", "1.0.85");
    p.setInt("sessions", round);
}

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    std::size_t idx = std::size_t(q * double(v.size() - 1) + 0.5);
    return v[std::min(idx, v.size() - 1)];
}

void Save(benchmark::State& state, bool durable) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirabu-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    {
        PrefsSettings settings;
        settings.durable = durable;
        FilePrefs prefs(pattern, nullptr, settings);
        std::vector<double> ms;
        int round = 0;
        for (auto _ : state) {
            FillRecord(prefs, ++round);
            auto t0 = std::chrono::steady_clock::now();
            bool ok = prefs.flush();
            auto t1 = std::chrono::steady_clock::now();
            if (!ok) {
                state.SkipWithError("flush failed");
                break;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        if (!ms.empty()) {
            state.counters["median_ms"] = Percentile(ms, 0.5);
            state.counters["p99_ms"] = Percentile(ms, 0.99);
            state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}

void BM_PrefsDurableSave(benchmark::State& state) { Save(state, true); }
void BM_PrefsSaveWithoutFsync(benchmark::State& state) { Save(state, false); }

}  // namespace

BENCHMARK(BM_PrefsDurableSave)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefsSaveWithoutFsync)->Iterations(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
