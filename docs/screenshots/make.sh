#!/bin/bash
# Screenshots of every template, each shown alone on the 1242 x 2208 reference screen
# through the headless driver, after half a second of its own animations.
#   docs/screenshots/make.sh [MIRABU_BINARY]      (default: build/mirabu)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=${1:-$root/build/mirabu}
for file in "$root"/content/templates/*.json; do
    name=$(basename "$file" .json)
    out="$here/$name.png"
    if printf 'frames 30\nscreenshot %s\n' "$out" |
        "$bin" --headless --scene "$name" --size 1242x2208 --content "$root/content" >/dev/null 2>&1 &&
        [ -s "$out" ]; then
        echo "$name"
    else
        echo "$name: could not be shown alone" >&2
        rm -f "$out"
    fi
done
