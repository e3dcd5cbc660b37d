#!/bin/bash
# Installs what is missing, builds everything into build/ and runs every test through CTest.
# Any arguments go to ctest, e.g. ./test.sh -R driver
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake --preset default >/dev/null  # build/, RelWithDebInfo (CMakePresets.json)
cmake --build --preset default
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
