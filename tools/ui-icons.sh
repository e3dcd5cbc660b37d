#!/bin/sh
# Copies the UI icons we use from the Fluent emoji set (npm package fluentui-emoji, MIT)
# into content/ui/, under the names the templates use. Run from anywhere; needs the package
# installed under tools/node_modules (npm install fluentui-emoji in tools/).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src="$here/node_modules/fluentui-emoji/icons/flat"
dst="$here/../content/ui"
[ -d "$src" ] || { echo "fluentui-emoji is not installed under tools/node_modules" >&2; exit 1; }
mkdir -p "$dst"

# resource name (content/ui/NAME.svg)   source icon
while read -r name icon; do
    [ -n "$name" ] || continue
    cp "$src/$icon.svg" "$dst/$name.svg"
done <<LIST
coin coin
gear gear
back-arrow back-arrow
light-bulb light-bulb
shuffle-tracks-button shuffle-tracks-button
wastebasket wastebasket
outbox-tray outbox-tray
thumbs-up thumbs-up-default
star star
glowing-star glowing-star
sparkles sparkles
play-button play-button
game-die game-die
globe globe-showing-europe-africa
video-game video-game
trophy trophy
party-popper party-popper
confetti-ball confetti-ball
wrapped-gift wrapped-gift
television television
magic-wand magic-wand
bomb bomb
eye eye
fast-forward-button fast-forward-button
cross cross-mark
check-mark-button check-mark-button
speaker-high-volume speaker-high-volume
muted-speaker muted-speaker
money-bag money-bag
red-heart red-heart
e-mail e-mail
hourglass hourglass-not-done
plus plus
crown crown
LIST

cp "$here/node_modules/fluentui-emoji/LICENSE" "$dst/LICENSE-fluentui-emoji"
echo "copied UI icons into content/ui"
