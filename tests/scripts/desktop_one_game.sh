#!/bin/bash
# Two windows on one data folder: while the first plays, the second says in a window
# titled with the edition's name that the game is already running on this folder, and
# leaves the folder as it was. Skipped when no virtual display server is installed.
#   desktop_one_game.sh MIRABU_BINARY REPO_ROOT
. "$(dirname "$0")/lib/window_setup.sh"

root=$(cd "$root" && pwd)
bin=$(realpath "$bin")
# An edition of its own name: the content with another config.json.
mkdir "$work/edition"
for entry in "$root"/content/*; do
    [ "$(basename "$entry")" = config.json ] || ln -s "$entry" "$work/edition/"
done
echo '{"GameName": "Picture Pair", "GameId": 14}' > "$work/edition/config.json"
printf 'wait 30\nquit\n' > "$work/script"
printf 'wait 1\nscreenshot %s\nwait 30\nquit\n' "$work/notice.png" > "$work/notice"

cat > "$work/inner.sh" <<'INNER'
#!/bin/bash
bin=$1 work=$2
named() { xwininfo -root -tree 2>/dev/null | grep -c '"Picture Pair"'; }
MIRABU_DESKTOP_SCRIPT="$work/script" "$bin" --size 540x960 --content "$work/edition" --data "$work/data" \
    >"$work/first.out" 2>&1 &
first=$!
for _ in $(seq 100); do [ -f "$work/data/prefs.json" ] && [ "$(named)" -ge 1 ] && break; sleep 0.2; done
[ -f "$work/data/prefs.json" ] || { echo "the first window did not start"; kill $first; exit 1; }
before=$(named)
(cd "$work/data" && ls; md5sum prefs.json*) >"$work/before"
MIRABU_DESKTOP_SCRIPT="$work/notice" "$bin" --size 540x960 --content "$work/edition" --data "$work/data" \
    >"$work/second.out" 2>&1 &
second=$!
for _ in $(seq 100); do [ -f "$work/notice.png" ] && break; kill -0 $second 2>/dev/null || break; sleep 0.2; done
shown=$(named)
kill -0 $second 2>/dev/null && alive=yes || alive=no
kill $second 2>/dev/null
wait $second
(cd "$work/data" && ls; md5sum prefs.json*) >"$work/after"
kill $first 2>/dev/null
wait $first
echo "windows named Picture Pair: $before, then $shown with the second game (waiting for its player: $alive)"
[ "$shown" -gt "$before" ] && [ $alive = yes ]
INNER
chmod +x "$work/inner.sh"
SDL_AUDIODRIVER=dummy timeout 90 xvfb-run -a -s "-screen 0 1280x1024x24" "$work/inner.sh" "$bin" "$work"
rc=$?
cat "$work/second.out"
[ $rc -eq 0 ] || fail "the second window said nothing in a window of the edition's name"
grep -q "Picture Pair is already running on the data folder" "$work/second.out" || fail "no message on the terminal"
cmp -s "$work/before" "$work/after" || { diff "$work/before" "$work/after"; fail "the second game touched the store"; }
[ -s "$work/notice.png" ] || fail "the second window showed nothing"
[ -n "${MIRABU_SHOTS:-}" ] && cp "$work/notice.png" "$MIRABU_SHOTS/"
echo "ok: a second window on the folder says the game is already running and touches nothing"
