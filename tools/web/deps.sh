#!/bin/bash
# Builds the libraries of the web build (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, freetype)
# with emscripten from Debian's own source packages, once, into a prefix outside the clone:
#
#   ${MIRABU_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mirabu-web}/<key>/prefix
#
# where <key> names the emscripten version, each source package's version and a hash of
# this script, so a new Debian version or a changed recipe builds afresh and an unchanged
# one is found again by any clone on the machine. Emscripten's own ports would download
# from elsewhere; these sources come through apt with a private source list, so the
# system's apt configuration is untouched. Prints the prefix on the last line of stdout.
#
#   tools/web/deps.sh [-jN]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
jobs="-j$(nproc)"
for a in "$@"; do
    case "$a" in
        -j*) jobs="$a" ;;
        *) echo "deps: unknown argument $a" >&2; exit 2 ;;
    esac
done

# Source package and the installed package whose source version we build (the desktop
# build already installs these, so the versions are known without asking the network).
sources=(libsdl2:libsdl2-dev freetype:libfreetype-dev libsdl2-image:libsdl2-image-dev
         libsdl2-ttf:libsdl2-ttf-dev libsdl2-mixer:libsdl2-mixer-dev)
key="em$(emcc -dumpversion)"
declare -A version
for s in "${sources[@]}"; do
    src=${s%%:*} bin=${s#*:}
    v=$(dpkg-query -W -f='${source:Version}' "$bin" 2>/dev/null || true)
    if [ -z "$v" ]; then echo "deps: $bin is not installed (tools/setup.sh installs it)" >&2; exit 1; fi
    version[$src]=$v
    key+="_${src#lib}-${v%%+*}"
done
key+="_$(cat "$here/deps.sh" "$here/ftmodule.h" | sha256sum | cut -c1-10)"
cache="${MIRABU_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mirabu-web}"
root="$cache/$key"
prefix="$root/prefix"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

echo "deps: building the web libraries into $root (once)" >&2
# Sources, apt's private state and the build trees go in a scratch folder beside the prefix,
# removed once the prefix is complete.
work="$root/scratch"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"

# A source list of our own: the system's Debian archives with deb-src instead of deb.
list="$work/apt/sources.list"
: >"$list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$list"
done
parts="$work/apt/sources.list.d"
mkdir -p "$parts"
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$parts/$(basename "$f")"
done
apt_opts=(-o "Dir::Etc::sourcelist=$list" -o "Dir::Etc::sourceparts=$parts"
          -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
          -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
apt-get "${apt_opts[@]}" update -qq >&2
(
    cd "$work/src"
    for s in "${sources[@]}"; do
        src=${s%%:*}
        apt-get "${apt_opts[@]}" source --download-only -qq "$src=${version[$src]}" >&2
    done
    for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >&2; done
)
srcdir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n1; }

# The node here does not look in the folder of Debian's node modules, where emscripten's
# JavaScript tools find theirs (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# -O2 as the game; exceptions stay off in the libraries (they are C).
export CFLAGS="-O2" CXXFLAGS="-O2"
build() {  # name source-folder cmake-options...
    local name=$1 dir=$2
    shift 2
    echo "deps: $name" >&2
    emcmake cmake -S "$dir" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name-configure.log" 2>&1 \
        || { tail -n 40 "$work/$name-configure.log" >&2; exit 1; }
    cmake --build "$work/build-$name" "$jobs" >"$work/$name-build.log" 2>&1 \
        || { tail -n 40 "$work/$name-build.log" >&2; exit 1; }
    cmake --install "$work/build-$name" >/dev/null
}

# A page has no joysticks, haptics, sensors or battery of its own to ask about.
build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
cp "$here/ftmodule.h" "$(srcdir freetype)/include/freetype/config/ftmodule.h"
build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# SDL2_image's installed configuration asks for libpng even when stb decodes PNG; an
# empty target of that name satisfies it (see mirabu-web-deps.cmake).
build sdl2-image "$(srcdir libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build sdl2-ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# The game's sounds are WAV: every other codec stays out of the download.
build sdl2-mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON

# The sources and build trees are not needed again.
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
