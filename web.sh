#!/bin/bash
# Installs what is missing, builds the game as a web page into build-web/ and serves it at
# http://127.0.0.1:8080/ (the libraries it needs are built once and kept outside the clone,
# see tools/web/deps.sh).
#   ./web.sh [--port N] [--build-only] [--content DIR] [--build-dir DIR]
# --content DIR builds the page of an edition (docs/editions.md) instead of content/;
# --build-dir DIR builds and serves DIR instead of build-web/.
set -euo pipefail
caller="$PWD"
cd "$(dirname "$0")"
port=8080
serve=1
content="$PWD/content"
build=build-web
while [ $# -gt 0 ]; do
    case "$1" in
        --port) port="${2:?--port needs a number}"; shift 2 ;;
        --port=*) port="${1#--port=}"; shift ;;
        --build-only) serve=0; shift ;;
        --content) content="${2:?--content needs a folder}"; shift 2 ;;
        --content=*) content="${1#--content=}"; shift ;;
        --build-dir) build="${2:?--build-dir needs a folder}"; shift 2 ;;
        --build-dir=*) build="${1#--build-dir=}"; shift ;;
        -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "web.sh: unknown option $1 (--port N, --build-only, --content DIR, --build-dir DIR)" >&2; exit 2 ;;
    esac
done
case "$port" in ''|*[!0-9]*) echo "web.sh: --port needs a number" >&2; exit 2 ;; esac
# Folders on the command line are the caller's, wherever this script lies.
case "$content" in /*) ;; *) [ "$content" = "$PWD/content" ] || content="$caller/$content" ;; esac
case "$build" in /*|build-web) ;; *) build="$caller/$build" ;; esac
if [ ! -d "$content" ]; then echo "web.sh: no content folder at $content" >&2; exit 2; fi
content="$(cd "$content" && pwd -P)"

# The desktop's packages too: the web libraries are built from the same Debian versions.
tools/setup.sh emscripten dpkg-dev fonttools
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
MIRABU_WEB_DEPS="$(tools/web/deps.sh | tail -n 1)"
export MIRABU_WEB_DEPS
cmake --preset web -B "$build" -DMIRABU_WEB_CONTENT="$content" >/dev/null
cmake --build "$build"
if [ "$serve" = 1 ]; then
    # Compressed, with the cache headers of a real host (tools/web/serve.mjs).
    exec node tools/web/serve.mjs "$build" "$port"
fi
