#!/bin/bash
# The kill soak tool: its judge of a store after a kill (a table of whole, damaged and
# inconsistent stores), then a short soak of 20 kills on the real game.
#   kill_soak.sh MIRABU_BINARY REPO_ROOT
set -u
bin=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$root" "$work" <<'PY' || exit 1
import os, sys
sys.path.insert(0, os.path.join(sys.argv[1], "tools", "bot"))
import kill_soak
work = sys.argv[2]

def judged(text, acknowledged, levels=100):
    folder = os.path.join(work, "case")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "prefs.json")
    if os.path.exists(path):
        os.unlink(path)
    if text is not None:
        open(path, "wb").write(text.encode())
    ints, note = kill_soak.read_store(folder)
    return [note] if note else kill_soak.check_store(ints, acknowledged, levels)

good = '{"ints":{"currentArcadeLevel":%d,"gold":%d,"currentRandomLevel":%d},"strings":{}}'
cases = [  # (store text or None, acknowledged level, expected fault or "" for none)
    (None, None, ""),                                 # killed before the first save
    (None, 1, ""),
    (good % (1, 800, -1), 1, ""),
    (good % (31, 920, -1), 30, ""),                   # a win saved but not yet reported
    (good % (101, 1200, 57), 101, ""),                # random mode after the last level
    (None, 5, "store is gone"),
    (good % (30, 916, -1), 31, "acknowledged progress lost"),
    (good % (31, 916, -1), 31, "stored balance 916"),
    (good % (0, 796, -1), None, "outside"),
    (good % (5, 816, 9), 5, "random level 9"),
    ('{"ints":{"currentArcadeLevel":3,"gold":8', 3, "not whole"),
    ('{"ints":[],"strings":{}}', 3, "lacks"),
    ('{"ints":{"gold":808},"strings":{}}', 3, "no arcade level"),
]
for text, acknowledged, expected in cases:
    faults = judged(text, acknowledged)
    if expected:
        assert any(expected in f for f in faults), (text, acknowledged, faults)
    else:
        assert not faults, (text, acknowledged, faults)
print("judge: %d cases ok" % len(cases))
PY

python3 "$root/tools/bot/kill_soak.py" --binary "$bin" --kills 20 --jobs 2 --report "$work/report.json" ||
    { echo "FAIL: the kill soak found faults"; exit 1; }
