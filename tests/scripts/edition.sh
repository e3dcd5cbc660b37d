#!/bin/bash
# An edition made from data: a content folder with its own config.json (here beside the
# built-in level file, pictures and look) changes what the game shows without a rebuild,
# and a config.json with a value of the wrong kind stops the start with the key's name.
#   edition.sh MIRABU_BINARY REPO_ROOT
set -u
bin=$1
root=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

edition=$work/edition
mkdir -p "$edition"
for part in Jsons Pictures fonts sounds templates ui; do ln -s "$root/content/$part" "$edition/$part"; done

cat > "$edition/config.json" <<'JSON'
{"GameName": "Wordy Pics", "GameServerBaseUrl": "http://127.0.0.1:9",
 "SiblingAppIds": {"standard": ["org.wordy.one"]}}
JSON
printf 'frames 90\ndump MainMenuScene/logoText\ndump LoadingScene/logoText\ntap playButton\nwait 1\ntap TopBar/gameNameText\ndump TopBar/gameNameText\nrequests\n' \
    | "$bin" --headless --content "$edition" --script - > "$work/out" 2> "$work/err" \
    || fail "the edition did not run: $(cat "$work/err")"
python3 - "$work/out" <<'PY' || fail "the edition's name or server is not what the game shows"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
menu, loading = lines[1]["dump"], lines[2]["dump"]
assert menu["text"] == "Wordy Pics", menu
assert loading["text"] == "Wordy Pics", loading
def texts(node):
    yield node.get("text")
    for child in node["children"]:
        yield from texts(child)
assert "Wordy Pics" in list(texts(lines[6]["dump"])), lines[6]
urls = [r["url"] for r in lines[7]["requests"]]
assert urls and all(u.startswith("http://127.0.0.1:9/") for u in urls), urls
PY

# The shipped content folder: the built-in name.
printf 'frames 90\ndump MainMenuScene/logoText\n' | "$bin" --headless --content "$root/content" --script - > "$work/out" \
    || fail "the shipped content did not run"
grep -q '"text":"Mirabu"' "$work/out" || fail "the shipped name is not Mirabu: $(cat "$work/out")"

# Broken ones: exit status 2 and a message that names the key.
check_broken() {
    local json=$1 key=$2
    printf '%s' "$json" > "$edition/config.json"
    printf 'frames 1\n' | "$bin" --headless --content "$edition" --script - > "$work/out" 2> "$work/err"
    local status=$?
    [ "$status" -eq 2 ] || fail "$json: exit $status, not 2"
    grep -q "config.json" "$work/err" && grep -q "\"$key\"" "$work/err" \
        || fail "$json: the message does not name $key: $(cat "$work/err")"
}
check_broken '{"GameId": "fourteen"}' GameId
check_broken '{"NeedOnlineLevelFile": "yes"}' NeedOnlineLevelFile
check_broken '{"GameName": 7}' GameName
check_broken '{"GameServerBaseUrl": "game.example"}' GameServerBaseUrl
check_broken '{"SiblingAppIds": {"standard": [1]}}' SiblingAppIds.standard
check_broken '{"GameNmae": "Wordy"}' GameNmae
echo "edition: ok"
