#!/bin/bash
# Installs what is missing, builds everything into build/ and runs every test through CTest.
# Any arguments go to ctest, e.g. ./test.sh -R driver
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
