#!/bin/bash
# The animated picture in the README: level 1 played through the headless driver, a
# wrong letter taken back, the answer spelled, the won panel, drawn frame by frame and
# put together with ImageMagick (Debian's imagemagick package).
#   docs/screenshots/solve_gif.sh [MIRABU_BINARY]      (default: build/mirabu)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=${1:-$root/build/mirabu}
convert=/usr/bin/convert  # not a stand-in earlier on PATH
[ -x "$convert" ] || { echo "needs ImageMagick: apt-get install imagemagick" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

n=0
shots() {  # count step: that many pictures, `step` frames apart
    local count=$1 step=$2
    for ((i = 0; i < count; i++)); do
        printf 'frames %d\nscreenshot %s/f%03d.png\n' "$step" "$work" "$n"
        n=$((n + 1))
    done
}
{
    echo "frames 90"
    echo "tap playButton"
    shots 8 6
    for letter in c o w s; do echo "type $letter"; shots 4 3; done
    echo "key backspace press"; shots 4 3  # the S goes back to its tile
    for letter in b o y; do echo "type $letter"; shots 4 3; done
    shots 26 6
    shots 6 10
} | "$bin" --headless --size 540x960 --content "$root/content" >/dev/null
"$convert" "$work"/f*.png -resize 360x640 "$work"/small-%03d.png
"$convert" -delay 5 -loop 0 "$work"/small-*.png +dither -layers OptimizeFrame "$here/solve.gif"
echo "solve.gif: $(ls "$work"/small-*.png | wc -l) frames"
