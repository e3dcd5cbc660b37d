#!/bin/bash
# Start-up through the driver: a fresh data folder opens the main menu on the first frame
# with 800 coins and one "enterGame"; a second start on the same folder keeps what was
# won; an older store (mobile, 350 coins, no first-run gift yet) starts with 750.
#   startup.sh MIRABU_BINARY REPO_ROOT
set -u
bin=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

run() {  # run DATA_DIR SCRIPT_FILE OUT_FILE
    "$bin" --headless --platform android --content "$root/content" --data-dir "$1" --script "$2" >"$3" 2>"$work/err" ||
        { cat "$3" "$work/err"; fail "the driver failed on $2"; }
}

answer=$(python3 -c "
import json, sys
levels = json.load(open(sys.argv[1]))['levels']
print(''.join(c for c in levels[1]['ans'] if c not in '|- '))" "$root/content/Jsons/levels.json")

# 1. Fresh data folder.
cat > "$work/first" <<SCRIPT
frames 1
dump LoadingScene
dump MainMenuScene
dump TopBar/coinText
events
wait 1
events
tap MainMenuScene/playButton
wait 1
type $answer
wait 2
prefs
SCRIPT
run "$work/data" "$work/first" "$work/out1"

python3 - "$work/out1" <<'PY' || exit 1
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
assert len(lines) == 12, lines
assert not lines[1]["dump"]["shown"], "the loading overlay is gone after the first frame"
assert lines[2]["dump"]["shown"], "the main menu is current after the first frame"
assert lines[3]["dump"]["text"] == "800", lines[3]
first = [e["name"] for e in lines[4]["events"]]
later = [e["name"] for e in lines[6]["events"]]
assert first.count("enterGame") == 1 and "enterGame" not in later, (first, later)
prefs = lines[11]["prefs"]
assert prefs["gold"] == 804 and prefs["currentArcadeLevel"] == 2, prefs
PY

# 2. The same folder again: the won coins stay.
printf 'frames 1\ndump TopBar/coinText\n' > "$work/again"
run "$work/data" "$work/again" "$work/out2"
grep -q '"text":"804"' "$work/out2" || fail "second start shows $(cat "$work/out2")"

# 3. A store from an older version: mobile, 350 coins, the first-run gift not yet given.
mkdir -p "$work/old"
echo '{"ints":{"gold":350},"strings":{"dbMode":"mobile"}}' > "$work/old/prefs.json"
printf 'frames 1\ndump TopBar/coinText\nprefs\n' > "$work/old-script"
run "$work/old" "$work/old-script" "$work/out3"
python3 - "$work/out3" <<'PY' || exit 1
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
assert lines[1]["dump"]["text"] == "750", lines[1]
assert lines[2]["prefs"]["gold"] == 750, lines[2]
PY
echo "startup: ok"
