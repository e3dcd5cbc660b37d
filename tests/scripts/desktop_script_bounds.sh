#!/bin/bash
# A desktop script that asks for what the window's loop cannot do (a wait of 1e40 seconds,
# a negative one, frames or positions past any screen) is refused before anything runs:
# exit status 2, the log names the line and what the number must be, no store is written.
# Skipped when no virtual display server is installed.
#   desktop_script_bounds.sh MIRABU_BINARY REPO_ROOT
. "$(dirname "$0")/lib/window_setup.sh"

n=0
check() {  # SCRIPT-LINE EXPECTED-MESSAGE
    n=$((n + 1))
    printf '%s\nquit\n' "$1" > "$work/script$n"
    MIRABU_DESKTOP_SCRIPT="$work/script$n" SDL_AUDIODRIVER=dummy \
        timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$bin" --size 540x960 --content "$root/content" --data "$work/data$n" >"$work/out$n" 2>&1
    rc=$?
    [ $rc -eq 2 ] || fail "'$1' gave exit status $rc, not 2"
    grep -qF "desktop: cannot use the script: line 1: $2" "$work/data$n/debug.log" ||
        fail "'$1' was not refused with '$2': $(cat "$work/data$n/debug.log")"
    [ -e "$work/data$n/prefs.json" ] && fail "'$1': the game ran"
    echo "ok: '$1' refused: $2"
}
check "wait 1e40" "wait needs seconds, a number from 0 to 3600"
check "wait -1" "wait needs seconds, a number from 0 to 3600"
check "wait nan" "wait needs seconds, a number from 0 to 3600"
check "frames 1e12" "frames needs a whole number of frames from 0 to 216000"
check "click 1e39 5" "click needs X Y, numbers from -100000 to 100000"
check "resize 0 960" "resize needs a width and a height, whole numbers from 1 to 16384"
