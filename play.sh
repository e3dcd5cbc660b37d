#!/bin/bash
# Installs what is missing, builds the game (Release) and plays it in a window.
# Any arguments go to the game, e.g. ./play.sh --size 540x960 --platform android
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRABU_BENCHMARKS=OFF >/dev/null
cmake --build build-release --target mirabu
exec build-release/mirabu "$@"
