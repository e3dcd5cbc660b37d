#!/bin/bash
# The daily puzzle on the real game: which level a date plays (the same in two data
# folders, TZ deciding the date of a headless run), a win paid once and saved at once, the
# streak over won, repeated, skipped and clock-moved days, and the help bought on a daily
# kept that day and gone the next.
#   daily_puzzle.sh MIRABU_BINARY REPO_ROOT
set -u
bin=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$bin" "$root" "$work" <<'PY'
import json, os, subprocess, sys
binary, root, work = sys.argv[1:4]
FIRST = 1_798_761_600_000  # 2027-01-01 00:00 UTC
DAY = 86_400_000
POOL = json.load(open(os.path.join(root, "content", "Jsons", "daily.json"), encoding="utf-8"))["levels"]
N = len(POOL) - 1

def at(day, hour=12):
    return FIRST + day * DAY + hour * 3_600_000

def run(data, clock, lines, tz=None):
    script = os.path.join(work, "script")
    with open(script, "w") as f:
        f.write("\n".join(["wait 2"] + lines) + "\n")
    env = dict(os.environ)
    env.pop("TZ", None)
    if tz is not None:
        env["TZ"] = tz
    out = subprocess.run([binary, "--headless", "--size", "540x960", "--content", os.path.join(root, "content"),
                          "--data-dir", os.path.join(work, data), "--clock-start", str(clock), "--script", script],
                         capture_output=True, text=True, timeout=120, env=env)
    replies = [json.loads(l) for l in out.stdout.splitlines()]
    errors = [r for r in replies if "error" in r]
    assert not errors and out.returncode == 0, (errors, out.returncode, out.stderr)
    return [r for r in replies if r != {"ok": True}]

def text(node):
    if "text" in node:
        return node["text"]
    for c in node["children"]:
        t = text(c)
        if t is not None:
            return t
    return None

def answer(element):
    return "".join(c for c in POOL[element]["ans"] if c.isalpha())

def board(data, clock, tz=None):
    """Title and picture words of the daily the game opens at `clock`."""
    r = run(data, clock, ["tap dailyButton", "wait 1.5", "dump gameNameText", "dump wordText1", "dump wordText2"], tz)
    return tuple(text(x["dump"]) for x in r)

def win(data, day):
    """Plays the daily of `day` to the won panel and returns the store and the events."""
    element = (day % N) + 1
    r = run(data, at(day), ["tap dailyButton", "wait 1.5", "type " + answer(element).lower(), "wait 4",
                            "dump dailyStreakText", "events"])
    prefs = run(data, at(day), ["prefs"])[0]["prefs"]  # a new process: only what was saved
    return text(r[0]["dump"]), r[1]["events"], prefs

# Which puzzle: day d plays element (d mod N) + 1, shown as "Daily #" + (d + 1); the day
# before 2027 plays #1; two players see the same.
for day, clock in [(0, at(0)), (1, at(1)), (N - 1, at(N - 1)), (N, at(N)), (N + 40, at(N + 40)),
                   (0, FIRST - 200 * DAY)]:
    element = (day % N) + 1
    expected = ("Daily #%d" % (day + 1), *POOL[element]["words"])
    for data in ("a", "b"):
        got = board(data, clock)
        assert got == expected, (day, data, got, expected)

# The date is the local one: 23:30 UTC on 1 January is already 2 January three hours east.
late = FIRST + 23 * 3_600_000 + 30 * 60_000
assert board("c", late)[0] == "Daily #1", board("c", late)
assert board("c", late, tz="UTC-3")[0] == "Daily #2", board("c", late, tz="UTC-3")
assert board("c", late, tz="UTC+5")[0] == "Daily #1"

# A fresh player stores no daily key until a daily is played.
fresh = run("fresh", at(3), ["prefs"])[0]["prefs"]
assert not [k for k in fresh if k.startswith("daily")], fresh

# Won, repeated, skipped and clock-moved days on one data folder:
# (day, streak shown on the panel, gold after, dailyLastWonDay after)
steps = [(10, 1, 810, 10),    # the first win pays 10
         (10, 1, 810, 10),    # the same day again: nothing
         (11, 2, 820, 11),    # the next day
         (13, 1, 830, 13),    # a day skipped: a new streak
         (5, 1, 830, 13),     # the clock moved back: played for nothing, the streak stays
         (14, 2, 840, 14),    # the clock right again: the next day counts
         (400, 1, 850, 400),  # the clock moved forward
         (20, 1, 850, 400)]   # and back again: no day earlier than the last won one pays
for day, streak, gold, last in steps:
    shown, events, prefs = win("streak", day)
    assert shown == "%d-day streak" % streak, (day, shown)
    assert prefs["gold"] == gold and prefs["dailyLastWonDay"] == last, (day, prefs)
    assert prefs["dailyStreak"] == streak, (day, prefs)
    assert prefs["currentArcadeLevel"] == 1 and prefs["score"] == 0, (day, prefs)
    won = [e for e in events if e["name"] == "dailyWon"]
    assert won and won[0]["payload"]["day"] == day and won[0]["payload"]["streak"] == prefs["dailyStreak"], events
assert json.loads("[" + prefs["dailyWonDays"] + "]") == [400], prefs
assert prefs["dailyBestStreak"] == 2, prefs

# The menu's button: done today or not, and the streak as it stands.
def label(day):
    r = run("streak", at(day), ["dump dailyButton"])
    return text(r[0]["dump"])
assert label(400) == "Done \u00b7 1-day streak", label(400)
assert label(401) == "Daily \u00b7 1-day streak", label(401)
assert label(402) == "Daily puzzle", label(402)  # a day went by without a win

# Help bought on a daily is kept that day and gone the next.
def removed(data, day, buy):
    lines = ["tap dailyButton", "wait 1.5"]
    if buy:
        lines += ["tap hintsButton", "wait 1.5", "tap bombButton", "wait 2"]
    lines += ["dump characterTray"]
    tray = run(data, at(day), lines)[-1]["dump"]
    return sum(1 for b in tray["children"] for c in b["children"] if c["name"] == "background" and not c["shown"])
assert removed("help", 30, True) == 3
assert removed("help", 30, False) == 3       # back the same day
help = run("help", at(30), ["prefs"])[0]["prefs"]
assert help["dailyRemoveCount"] == 1 and help["dailyHelpDay"] == 30 and help["gold"] == 720, help
assert removed("help", 31, False) == 0       # the next day starts clean
print("daily puzzle: ok")
PY
