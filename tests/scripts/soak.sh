#!/bin/bash
# Soak test: the bot plays 1,000 levels in a row on a fresh player, through the driver as
# a player would (arcade to its last level, then random mode from the last-level dialog).
# Passes when nothing crashed, every driver command succeeded, the balance ends at
# 800 + 4 coins per arcade level won, and the game's memory grew by at most 20 MiB between
# level 100 (everything loaded and warm) and the end. Under AddressSanitizer the resident
# size follows the sanitizer's quarantine, not the game, so there the bound is left to
# LeakSanitizer, which fails the game's exit status on a leak.
#   soak.sh MIRABU_BINARY REPO_ROOT [LEVELS]
set -u
bin=$1
root=$2
levels=${3:-1000}
if ! command -v python3 >/dev/null 2>&1; then
    echo "FAIL: the bot needs python3"
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sanitized=0
grep -qa __asan_init "$bin" && sanitized=1

start=$(date +%s)
python3 "$root/tools/bot/mirabu_bot.py" --binary "$bin" --data-dir "$work/data" --seed 7 \
    --levels "$levels" --report "$work/report.json"
rc=$?
end=$(date +%s)
[ -s "$work/report.json" ] || { echo "FAIL: the bot wrote no report (exit $rc)"; exit 1; }
cat "$work/report.json"

python3 - "$work/report.json" "$levels" "$rc" "$((end - start))" "$sanitized" <<'CHECK'
import json, sys
report = json.load(open(sys.argv[1]))
levels, rc, seconds, sanitized = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5] == "1"
faults = []
def need(ok, why):
    if not ok:
        faults.append(why)

need(report["failure"] is None, "the bot stopped: %s" % report["failure"])
need(rc == 0, "the bot exited with %d" % rc)
need(report["game_exit_status"] == 0, "the game exited with %s; driver errors: %s"
     % (report["game_exit_status"], report["driver_errors"]))
need(report["levels_played"] == levels, "%d levels played of %d" % (report["levels_played"], levels))
arcade = report["arcade_levels_won"]
available = report["arcade_levels_available"]
need(arcade == min(levels, available), "%d arcade levels won, %d available" % (arcade, available))
need(report["random_levels_won"] == levels - arcade, "%d random levels won" % report["random_levels_won"])
need(report["start_balance"] == 800, "a new player starts with %s coins" % report["start_balance"])
need(report["final_balance"] == 800 + 4 * arcade,
     "final balance %s, expected %d" % (report["final_balance"], 800 + 4 * arcade))
need(str(report["final_balance_shown"]) == str(report["final_balance"]),
     "the top bar shows %s, the store holds %s" % (report["final_balance_shown"], report["final_balance"]))
need(not report["faults"], "checks after wins failed: %s" % report["faults"][:5])

# Memory: from level 100 on the game has loaded everything it needs; what grows after
# that grows with every level.
warm = [s for s in report["rss_samples"] if s["levels"] == 100]
if levels >= 200:
    need(bool(warm) and warm[0]["rss_kib"], "no memory sample at level 100")
    if warm and warm[0]["rss_kib"] and report["final_rss_kib"]:
        growth = (report["final_rss_kib"] - warm[0]["rss_kib"]) / 1024.0
        print("memory: %.1f MiB at level 100, %.1f MiB at the end (%+.1f MiB), peak %.1f MiB"
              % (warm[0]["rss_kib"] / 1024.0, report["final_rss_kib"] / 1024.0, growth,
                 report["peak_rss_kib"] / 1024.0))
        if sanitized:
            print("memory bound not checked: the game is built with AddressSanitizer")
        else:
            need(growth <= 20.0, "memory grew by %.1f MiB from level 100 to the end" % growth)

print("time: %d s for %d levels (%s ms a level, %s frames a level)"
      % (seconds, report["levels_played"], report["wall_ms_per_level"], report["frames_per_level"]))
for f in faults:
    print("FAIL: " + f)
sys.exit(1 if faults else 0)
CHECK
