#!/bin/bash
# Installs what building, playing and testing the game need on Debian 12, and only what is
# missing: nothing is downloaded when everything is there. Uses sudo when not run as root.
#   tools/setup.sh          what the game and its tests need
#   tools/setup.sh fuzz     that, and clang with its sanitizer and libFuzzer runtimes
#   tools/setup.sh PKG...   that, and these Debian packages (./web.sh names emscripten's)
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config python3
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libcurl4-openssl-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
    xvfb xauth
)
for wanted in "$@"; do
    if [ "$wanted" = fuzz ]; then
        packages+=(clang libclang-rt-dev)
    else
        packages+=("$wanted")
    fi
done

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
    echo "setup: these packages are missing and there is no apt-get to install them: ${missing[*]}" >&2
    exit 1
fi
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "setup: run as root or install sudo; missing: ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
echo "setup: installing ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
