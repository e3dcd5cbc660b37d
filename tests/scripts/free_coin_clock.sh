#!/bin/bash
# The free-coin clock against stored times the game never writes (a time a day or decades
# ahead, the smallest and largest 64-bit values) on a virtual clock: the wait shown on the
# free-coins button is never longer than the minute a claim starts, and a time more than a
# minute ahead is brought back to now + one minute and saved at once.
#   free_coin_clock.sh MIRABU_BINARY REPO_ROOT
set -u
bin=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$bin" "$root" "$work" <<'PY'
import json, os, subprocess, sys
binary, root, work = sys.argv[1:4]
NOW = 1_800_000_000_000
MINUTE = 60_000

def run(data, lines):
    script = os.path.join(work, "script")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    out = subprocess.run([binary, "--headless", "--size", "1080x1920", "--content", os.path.join(root, "content"),
                          "--data-dir", os.path.join(work, data), "--clock-start", str(NOW), "--script", script],
                         capture_output=True, text=True, timeout=120)
    replies = [json.loads(l) for l in out.stdout.splitlines()]
    errors = [r for r in replies if "error" in r]
    assert not errors and out.returncode == 0, (errors, out.returncode, out.stderr)
    return replies

def label(node):
    for c in node["children"]:
        if "text" in c:
            return c["text"]
        found = label(c)
        if found is not None:
            return found
    return None

# stored text -> (a wait is shown, stored afterwards)
cases = [
    (str(NOW + 86_400_000), True, NOW + MINUTE),           # the clock went back a day
    (str(NOW + 40 * 365 * 86_400_000), True, NOW + MINUTE),  # decades ahead
    ("9223372036854775807", True, NOW + MINUTE),
    (str(NOW + MINUTE + 1), True, NOW + MINUTE),
    ("-9223372036854775808", None, -9223372036854775808),         # long past: offered
]
for i, (stored, shown, kept) in enumerate(cases):
    data = f"d{i}"
    run(data, ["frames 2", f"setpref string freeGoldRegenCounter {stored}"])
    replies = run(data, ["frames 90", "prefs", "tap MainMenuScene/playButton", "frames 1",
                         "dump GamePlayScene/freeCoinsButton"])
    _, prefs, _, _, button = replies
    text = label(button["dump"])
    stored_now = int(prefs["prefs"]["freeGoldRegenCounter"])
    assert stored_now == kept, (stored, stored_now, kept)
    if shown:
        assert len(text) == len("00:01:00"), (stored, text)
        # The virtual clock has run 1.5 s since the start: the wait is then just under the minute.
        h, m, sec = (int(x) for x in text.split(":"))
        assert h == 0 and 55 <= 60 * m + sec <= 60, (stored, text)
    else:
        assert text in ("Ads -> 60 Coins", "No Ads available"), (stored, text)
    print(f"{stored}: shows {text!r}, stored {stored_now}")
print("ok")
PY
