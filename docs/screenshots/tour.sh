#!/bin/bash
# The player's tour (tour.py) in the three window shapes of the README's before-and-after
# table: portrait 1080 x 1920 and landscape 1920 x 1080 at half size, and a 900 x 600
# window as it is.
#   docs/screenshots/tour.sh OUT_DIR [MIRABU_BINARY]      (default: build/mirabu)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$1
bin=${2:-$root/build/mirabu}
mkdir -p "$out"
python3 "$here/tour.py" "$bin" "$root/content" "$out" 1080x1920 portrait
python3 "$here/tour.py" "$bin" "$root/content" "$out" 1920x1080 landscape
python3 "$here/tour.py" "$bin" "$root/content" "$out" 900x600 small
if [ -x /usr/bin/mogrify ]; then
    /usr/bin/mogrify -resize 50% "$out"/tour-portrait-*.png "$out"/tour-landscape-*.png
fi
