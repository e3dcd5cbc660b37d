#!/bin/bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs each for SECONDS, JOBS targets at a time; prints per target the
# runs, the corpus size and the findings, and exits 1 when anything was found.
#   tests/fuzz/run.sh [SECONDS] [JOBS] [MAX_LEN]   (defaults: 15 s, nproc, 4096 bytes; CI: 10 s)
# Each target's corpus grows in build-fuzz/corpus/TARGET/ from run to run, starting from the
# seeds in tests/fuzz/corpus/TARGET/; findings are written to build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-15}
jobs=${2:-$(nproc)}
max_len=${3:-4096}

tools/setup.sh fuzz
build=build-fuzz
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The preset "fuzz" (CMakePresets.json): clang, Debug; -O1 is what the sanitizers are made
# for; line tables give file:line in their reports.
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build --preset fuzz

rm -rf "$build/findings" "$build/logs"
mkdir -p "$build/findings" "$build/logs"
targets=()
for src in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
run_one() {
    local target=$1
    mkdir -p "$build/corpus/$target"
    # A slow input (timeout) or a greedy one (rss limit) is a finding like a crash; -max_len
    # keeps inputs to the sizes the game's files and replies have in practice.
    nice "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$build/corpus/$target" "tests/fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1 || true
}
export -f run_one
export build seconds max_len
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

status=0
printf '%-16s %12s %8s %9s\n' target runs corpus findings
for target in "${targets[@]}"; do
    log=$build/logs/$target.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    corpus=$(find "$build/corpus/$target" -type f | wc -l)
    found=$(find "$build/findings" -name "$target-*" -type f | wc -l)
    if grep -q -E '^SUMMARY|ERROR: libFuzzer' "$log" || [ -z "$runs" ]; then
        found=$((found > 0 ? found : 1))
    fi
    printf '%-16s %12s %8s %9s\n' "$target" "${runs:-?}" "$corpus" "$found"
    if [ "$found" -gt 0 ]; then
        status=1
        echo "--- $log" >&2
        grep -E -A30 'ERROR|SUMMARY|runtime error' "$log" | head -60 >&2 || true
    fi
done
exit "$status"
