#!/bin/bash
# Screenshots for reviewing the look, through the headless driver:
#   game-*.png    the game itself (main menu, board, a wrong answer) on a 1080 x 1920
#                 phone in portrait and on 1920 x 1080 in landscape;
#   gameplay-*.png, boosters-dialog-*.png, dialogs-settings-portrait.png
#                 the pictures at the top of the README, from the tour (tour.py);
#   NAME.png      each small template (slot, tile, coin, star burst) shown alone on the
#                 1242 x 2208 reference screen. Screens are left out: alone, nobody lays
#                 them out.
#   docs/screenshots/make.sh [MIRABU_BINARY]      (default: build/mirabu)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=${1:-$root/build/mirabu}

shoot_game() {  # orientation width height
    local o=$1 w=$2 h=$3
    printf '%s\n' "frames 90" "screenshot $here/game-$o-menu.png" \
        "tap playButton" "frames 60" "screenshot $here/game-$o-board.png" \
        "type cewsrp" "frames 30" "screenshot $here/game-$o-wrong.png" |
        "$bin" --headless --size "${w}x${h}" --content "$root/content" >/dev/null
    echo "game $o"
}
shoot_game portrait 1080 1920
shoot_game landscape 1920 1080

# The pictures at the top of the README, from the player's tour at full size.
tour=$(mktemp -d)
python3 "$here/tour.py" "$bin" "$root/content" "$tour" 1080x1920 portrait
python3 "$here/tour.py" "$bin" "$root/content" "$tour" 1920x1080 landscape
for o in portrait landscape; do
    cp "$tour/tour-$o-level.png" "$here/gameplay-$o-play.png"
    cp "$tour/tour-$o-wrong.png" "$here/gameplay-$o-wrong.png"
    cp "$tour/tour-$o-won.png" "$here/gameplay-$o-won.png"
    cp "$tour/tour-$o-zoom.png" "$here/gameplay-$o-zoom.png"
    cp "$tour/tour-$o-dialog-boosters.png" "$here/boosters-dialog-$o.png"
done
cp "$tour/tour-portrait-dialog-settings.png" "$here/dialogs-settings-portrait.png"
rm -rf "$tour"
echo "README pictures"

for name in AnswerSlot CharacterButton CoinSymbol StarsYellow; do
    [ -f "$root/content/templates/$name.json" ] || continue
    printf 'frames 20\nscreenshot %s\n' "$here/$name.png" |
        "$bin" --headless --scene "$name" --size 1242x2208 --content "$root/content" >/dev/null
    echo "$name"
done
