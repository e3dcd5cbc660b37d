#!/bin/bash
# --levels FILE in the real window: the window plays that file. Its first level is CAB,
# which the built-in file does not have: typing c, a, b wins it, and the store then holds
# arcade level 2 and the reward. A level file that cannot be read stops the start with
# exit status 2. Skipped when no virtual display server is installed.
#   desktop_levels.sh MIRABU_BINARY REPO_ROOT
. "$(dirname "$0")/lib/window_setup.sh"

cat > "$work/levels.json" <<'LEVELS'
{"levels": [{},
 {"ans": "CAB", "avc": "CABXYZQRSTUVWD", "words": ["CA", "B"]},
 {"ans": "DOG", "avc": "DOGXYZQRSTUVWA", "words": ["DO", "G"]}]}
LEVELS

# 540 x 960 window: the main menu's play button sits at y = 480 + 57 (see desktop_window.sh).
cat > "$work/script" <<SCRIPT
wait 1.5
click 270 537
wait 1.0
type c
type a
type b
wait 0.5
quit
SCRIPT

mkdir "$work/tmp"
MIRABU_DESKTOP_SCRIPT="$work/script" SDL_AUDIODRIVER=dummy TMPDIR="$work/tmp" \
    timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$bin" --size 540x960 --content "$root/content" --data "$work/data" --levels "$work/levels.json" \
    >"$work/out" 2>&1
rc=$?
cat "$work/out"
[ $rc -eq 0 ] || fail "the game exited with $rc"
python3 - "$work/data/prefs.json" <<'PY' || fail "the window did not play the given level file"
import json, sys
prefs = json.load(open(sys.argv[1]))["ints"]
level, gold = prefs.get("currentArcadeLevel"), prefs.get("gold")
print("store: currentArcadeLevel", level, "gold", gold)
sys.exit(0 if level == 2 and gold == 804 else 1)
PY
# The folder made for the level file is gone with the window.
ls -d "$work"/tmp/mirabu-content-* 2>/dev/null && fail "the content folder for --levels was left behind"

MIRABU_DESKTOP_SCRIPT="$work/script" SDL_AUDIODRIVER=dummy \
    timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$bin" --size 540x960 --content "$root/content" --data "$work/data2" --levels "$work/missing.json" \
    >"$work/out2" 2>&1
rc=$?
cat "$work/out2"
[ $rc -eq 2 ] || fail "an unreadable level file gave exit status $rc, not 2"
grep -q "cannot read the level file" "$work/out2" || fail "no message about the level file"
echo "ok: the window played the given level file"
