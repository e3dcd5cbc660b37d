#!/bin/bash
# The window's memory over many levels: plays arcade levels 1..N (default 300) in the real
# window under a virtual display, answering each from the level file, and samples the
# process's resident memory (VmRSS) at every level the store reaches. Prints the samples
# at a few levels and the growth between them, which should stay flat once the first
# levels are played:
#   bench/window_memory.sh MIRABU_BINARY REPO_ROOT [LAST [FIRST]]
# plays from level FIRST (default 1) to LAST (default 300).
# Needs xvfb-run. Ads are off and the rating prompt declined, so nothing stops the run.
set -u
bin=$(realpath "$1")
root=$(cd "$2" && pwd)
levels=${3:-300}
first=${4:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$bin" "$root" "$work" "$levels" "$first" <<'PY'
import json, os, subprocess, sys, time

BIN, ROOT, WORK, N, FIRST = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
levels = json.load(open(os.path.join(ROOT, "content", "Jsons", "levels.json")))["levels"]
data = os.path.join(WORK, "data")
os.makedirs(data)
store = {"ints": {"gold": 800 + 4 * (FIRST - 1), "rateMode": 0, "score": FIRST - 1, "currentArcadeLevel": FIRST,
                  "currentRandomLevel": -1,
                  "adsCounter": 1},
         "strings": {"dbMode": "mobile", "gold800": "received", "hasAdsCounter": "has", "revealMode": "selected",
                     "freeGoldRegenCounter": "0"}}
open(os.path.join(data, "prefs.json"), "w").write(json.dumps(store))
# 540 x 960: the main menu's play button at (270, 537). Each level: the answer typed, the
# win sequence, Space for Continue once it takes it, the next level's entry.
lines = ["wait 2", "click 270 537", "wait 1.5"]
for n in range(FIRST, N + 1):
    answer = "".join(c for c in levels[n]["ans"] if c.isalpha())
    lines += [f"type {answer.lower()}", "wait 4", "key space", "wait 1.5"]
lines.append("quit")
open(os.path.join(WORK, "script"), "w").write("\n".join(lines) + "\n")

env = dict(os.environ, MIRABU_DESKTOP_SCRIPT=os.path.join(WORK, "script"), SDL_AUDIODRIVER="dummy")
inner = os.path.join(WORK, "inner.sh")
open(inner, "w").write(f'#!/bin/sh\nexec "{BIN}" --size 540x960 --content "{ROOT}/content" --data "{data}" '
                       f'--ads host=unsupported,network=none --server http://127.0.0.1:1\n')
os.chmod(inner, 0o755)
xvfb = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", inner], env=env,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def game_pid():
    for p in os.listdir("/proc"):
        if p.isdigit():
            try:
                if os.readlink(f"/proc/{p}/exe") == BIN and data in open(f"/proc/{p}/cmdline").read():
                    return int(p)
            except OSError:
                pass
    return None


pid = None
while pid is None and xvfb.poll() is None:
    time.sleep(0.2)
    pid = game_pid()
rss = {}  # level reached -> the last resident size seen there, KiB
while xvfb.poll() is None:
    try:
        kib = next(int(l.split()[1]) for l in open(f"/proc/{pid}/status") if l.startswith("VmRSS:"))
        level = json.load(open(os.path.join(data, "prefs.json")))["ints"]["currentArcadeLevel"]
        rss[level] = kib
    except (OSError, ValueError, StopIteration, KeyError):
        pass
    time.sleep(0.25)
reached = max(rss) if rss else 0
print(f"levels won: {reached - FIRST} of {N - FIRST + 1}")
marks = [m for m in (2, 10, 60, 100, 200, 300) if m in rss]
for m in marks:
    print(f"level {m:4d}: resident {rss[m] / 1024:7.1f} MiB")
for a, b in ((10, 60), (100, 300)):
    if a in rss and b in rss:
        print(f"growth from level {a} to {b}: {(rss[b] - rss[a]) / 1024:+.1f} MiB")
sys.exit(0 if reached > N else 1)
PY
