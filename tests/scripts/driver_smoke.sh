#!/bin/bash
# The automation driver end to end on the demo scene: dump, tap, screenshot, restart, an
# unknown path (a non-zero exit), bad flags (exit 2), and a script from standard input.
#   driver_smoke.sh MIRABU_BINARY REPO_ROOT
set -u
bin=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat > "$work/script" <<SCRIPT
# the demo at half size
dump DemoScene/titleText
tap helloButton
dump titleText
tap countButton/label
sounds
screenshot $work/shot.png
setpref int gold 900
restart
prefs
dump titleText
tap noSuchButton
key escape press
type Ab
wait 0.5
SCRIPT

"$bin" --headless --scene DemoScene --size 540x960 --content "$root/content" \
    --data-dir "$work/data" --script "$work/script" >"$work/out" 2>"$work/err"
rc=$?
cat "$work/out"
[ $rc -eq 1 ] || fail "an unknown path must give exit status 1, got $rc"
[ -s "$work/shot.png" ] || fail "no screenshot"

python3 - "$work/out" <<'PY' || exit 1
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
commands = 14
assert len(lines) == commands, f"{len(lines)} replies for {commands} commands"
ok = {"ok": True}
d = lines[0]["dump"]
assert d["name"] == "titleText" and d["text"] == "Mirabu demo" and d["shown"], d
assert d["world"] == [0, 20], d["world"]            # pos (0, 40) at the window's scale 0.5
assert lines[1] == ok, lines[1]
assert lines[2]["dump"]["text"] == "Hello!", lines[2]
assert lines[3] == ok, lines[3]
sounds = lines[4]["sounds"]
assert [s["clip"] for s in sounds] == ["sounds/place", "sounds/pull-back"], sounds
assert lines[5]["screenshot"].endswith("shot.png") and lines[5]["width"] == 540, lines[5]
assert lines[6] == ok and lines[7] == ok, lines[6:8]
assert lines[8] == {"prefs": {"gold": 900}}, lines[8]
assert lines[9]["dump"]["text"] == "Mirabu demo", "the restarted run starts afresh"
assert "noSuchButton" in lines[10]["error"] and lines[10]["line"] == 12, lines[10]
assert lines[11:] == [ok, ok, ok], lines[11:]
PY

head -c 8 "$work/shot.png" | od -c | grep -q "P   N   G" || fail "the screenshot is not a PNG"

# The data folder keeps what was flushed, for the next process.
echo prefs | "$bin" --headless --scene DemoScene --content "$root/content" --data-dir "$work/data" \
    --script - >"$work/again" || fail "a second run on the same data failed"
grep -qx '{"prefs":{"gold":900}}' "$work/again" || fail "the second run saw $(cat "$work/again")"

# Bad flags: a message on stderr and exit status 2.
for args in "--size big" "--seed -3" "--platform ios" "--frobnicate" "--headless --ads host=maybe"; do
    # shellcheck disable=SC2086
    "$bin" $args </dev/null >"$work/bad.out" 2>"$work/bad.err"
    rc=$?
    [ $rc -eq 2 ] || fail "'$args' gave exit status $rc"
    [ -s "$work/bad.err" ] || fail "'$args' gave no message"
done
echo "driver smoke: ok"
