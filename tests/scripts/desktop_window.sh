#!/bin/bash
# The real window under a virtual display: it opens, takes clicks and keys, plays sound
# and draws the game, driven by a desktop script. Skipped when no virtual display server
# is installed.
#   desktop_window.sh MIRABU_BINARY REPO_ROOT
. "$(dirname "$0")/lib/window_setup.sh"

# 540 x 960 window (height ratio 960 / 2208): the main menu's play button sits 130
# reference pixels below the centre (y = 480 + 57); its tap plays "place" and enters the
# board, whose first row of letters lies 861 + 90 below the centre (y = 480 + 413, x from
# 48). A letter is tapped and one typed, Backspace takes one back and Escape, the back
# key on Android, leaves the level; at the main menu it sends the app to the background.
cat > "$work/script" <<SCRIPT
wait 1.5
screenshot $work/menu.png
click 270 537
wait 1.0
click 48 893
wait 0.3
type a
key backspace
wait 0.3
screenshot $work/board.png
key escape
wait 0.5
screenshot $work/after.png
key escape
wait 0.3
resize 960 540
wait 0.5
screenshot $work/turned.png
quit
SCRIPT

MIRABU_DESKTOP_SCRIPT="$work/script" SDL_AUDIODRIVER=dummy \
    timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$bin" --size 540x960 --platform android --content "$root/content" --data "$work/data" >"$work/out" 2>&1
rc=$?
log=$work/data/debug.log
cat "$work/out"
[ $rc -eq 0 ] || fail "the game exited with $rc"
# The terminal stays quiet: the debug log goes to the data folder's debug.log (the virtual
# display's own start-up lines aside).
grep -v -E "^(_XSERVTrans|XIO|xvfb-run)" "$work/out" | grep -q . && fail "the game wrote to the terminal"
[ -s "$log" ] || fail "no debug.log in the data folder"
cat "$log"
[ -s "$work/menu.png" ] || fail "no screenshot of the window"
[ -s "$work/board.png" ] || fail "no screenshot of the board"
[ -s "$work/after.png" ] || fail "no screenshot after leaving"
# A PNG's width and height are the big-endian words at bytes 16 and 20.
size=$(od -An -tu1 -j16 -N8 "$work/turned.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
[ "$size" = "960x540" ] || fail "the turned window drew at $size, not 960x540"
grep -q "desktop: [0-9]* frames" "$log" || fail "no frame summary"
grep -q "activity: moved to the background" "$log" || fail "the back key at the menu did not minimise"
frames=$(sed -n 's/.*desktop: \([0-9]*\) frames.*/\1/p' "$log")
[ "$frames" -ge 60 ] || fail "only $frames frames"
sounds=$(sed -n 's/.* frames, \([0-9]*\) sounds played.*/\1/p' "$log")
[ "$sounds" -ge 1 ] || fail "no sound was played"
# The window, the sound and the renderer reported no trouble (the network is allowed to
# be away: the game copes with that on its own).
grep -E "(desktop|audio|renderer|software target): .*(fail|cannot|no sound|missing)" "$log" &&
    fail "the host reported trouble"
# The tap on play changed the screen.
cmp -s "$work/menu.png" "$work/board.png" && fail "the screen did not change"

# With --verbose the same lines reach the terminal too (a run that only draws one frame).
echo quit >"$work/quit"
MIRABU_DESKTOP_SCRIPT="$work/quit" SDL_AUDIODRIVER=dummy \
    timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$bin" --verbose --size 540x960 --content "$root/content" --data "$work/data" >"$work/verbose" 2>&1 ||
    fail "the --verbose run failed"
grep -q "desktop: 1 frames" "$work/verbose" || fail "--verbose did not show the log on the terminal"
[ "$(grep -c "desktop: [0-9]* frames" "$log")" -eq 2 ] || fail "the second run's lines are not in debug.log"
echo "ok: $frames frames, $sounds sounds"
