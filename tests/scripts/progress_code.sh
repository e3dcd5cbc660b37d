#!/bin/bash
# Moving progress between two data folders through the driver: the settings dialog's
# move-progress button, the code shown on one "device" typed into another, a tampered and
# a cut-short code refused with nothing changed, and records at the limits (level 1 and
# the last level, 0 and 2,147,483,647 coins) carried over exactly and durably.
#   progress_code.sh MIRABU_BINARY REPO_ROOT
# With MIRABU_SCREENSHOT_DIR set, the dialog's states are drawn there in both orientations.
set -u
bin=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$bin" "$root" "$work" "${MIRABU_SCREENSHOT_DIR:-}" <<'PY'
import json, os, subprocess, sys
binary, root, work, shots = sys.argv[1:5]

def run(data, lines, size="1080x1920"):
    script = os.path.join(work, "script")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    out = subprocess.run([binary, "--headless", "--size", size, "--content", os.path.join(root, "content"),
                          "--data-dir", os.path.join(work, data), "--script", script],
                         capture_output=True, text=True, timeout=120)
    replies = [json.loads(l) for l in out.stdout.splitlines()]
    errors = [r for r in replies if "error" in r]
    assert not errors and out.returncode == 0, (errors, out.returncode, out.stderr)
    return replies

OPEN = ["frames 90", "tap menuButton", "wait 0.6", "tap moveProgressButton", "wait 0.6"]
KEYS = ["gold", "score", "rateMode", "currentArcadeLevel", "currentArcadeSubLevel", "currentArcadeBombCount",
        "currentArcadeRevealCount", "currentRandomLevel", "currentRandomSubLevel", "currentRandomBombCount",
        "currentRandomRevealCount"]

def shot(name, size):
    if not shots:
        return []
    tag = "portrait" if size == "1080x1920" else "landscape"
    return [f"screenshot {os.path.join(shots, f'progress-{name}-{tag}.png')}"]

def export(data, record, size="1080x1920"):
    """Gives the record to a fresh device and reads its code off the dialog."""
    lines = ["frames 5"] + [f"setpref int {k} {v}" for k, v in record.items()] + ["restart"] + OPEN
    lines += ["dump exportCodeText", "prefs"] + shot("export", size)
    replies = run(data, lines, size)
    code = replies[-1 - len(shot("x", size)) - 1]["dump"]["text"]
    prefs = replies[-1 - len(shot("x", size))]["prefs"]
    assert all(prefs[k] == v for k, v in record.items()), (prefs, record)
    return code

def attempt(data, code, confirm, size="1080x1920", name=None):
    lines = OPEN + ["prefs", "tap importCodeInput", f"type {code}", "tap importButton",
                    "dump importResultText", "dump confirmPanel"]
    if name:
        lines += shot(name + "-ask", size)
    if confirm:
        lines += ["tap confirmImportButton", "dump importResultText", "dump TopBar/coinText", "dump exportCodeText"]
        if name:
            lines += shot(name + "-done", size)
    lines += ["prefs", "restart", "frames 5", "prefs"]
    return [r for r in run(data, lines, size) if r != {"ok": True} and "screenshot" not in r]

def texts(node):
    out = [node.get("text", "")] if node.get("shown") else []
    for c in node["children"]:
        out += texts(c)
    return [t for t in out if t]

# The last level of the shipped file, and one past it (every arcade level won).
with open(os.path.join(root, "content", "Jsons", "levels.json"), encoding="utf-8") as f:
    last = len(json.load(f)["levels"]) - 1
records = [
    {"gold": 2147483647, "currentArcadeLevel": last, "score": last - 1, "rateMode": 2, "currentArcadeSubLevel": 1,
     "currentArcadeBombCount": 2, "currentArcadeRevealCount": 5, "currentRandomLevel": 17,
     "currentRandomSubLevel": 3, "currentRandomBombCount": 1, "currentRandomRevealCount": 4096},
    {"gold": 0, "currentArcadeLevel": 1, "score": 0, "rateMode": 0, "currentArcadeSubLevel": 0,
     "currentArcadeBombCount": 0, "currentArcadeRevealCount": 0, "currentRandomLevel": -1,
     "currentRandomSubLevel": 0, "currentRandomBombCount": 0, "currentRandomRevealCount": 0},
    {"gold": 2147483647, "currentArcadeLevel": last + 1, "score": 4095, "rateMode": 1, "currentArcadeSubLevel": 2,
     "currentArcadeBombCount": 7, "currentArcadeRevealCount": 8191, "currentRandomLevel": last,
     "currentRandomSubLevel": 0, "currentRandomBombCount": 0, "currentRandomRevealCount": 0},
]
for i, record in enumerate(records):
    size = "1080x1920" if i % 2 == 0 else "1920x1080"
    code = export(f"from{i}", record, size if i < 2 else "1080x1920")
    assert len(code) == 29 and code.count("-") == 5, code

    # The other device already has progress of its own: 950 coins on level 12.
    target = f"to{i}"
    run(target, ["frames 5", "setpref int gold 950", "setpref int currentArcadeLevel 12"])

    # Tampered (one character changed) and cut short: refused, nothing changes.
    flip = "3" if code[0] != "3" else "4"
    for bad, why in ((flip + code[1:], "does not check out"), (code[:-3], "too short")):
        before, result, panel, after, disk = attempt(target, bad, confirm=False, size=size,
                                                         name="refused" if i < 2 and why == "too short" else None)
        assert why in result["dump"]["text"], result
        assert not panel["dump"]["active"], "no confirmation for a refused code"
        assert before["prefs"] == after["prefs"] == disk["prefs"], "a refused code changes nothing"

    # The code as a player might type it: lower case, blanks instead of dashes.
    typed = code.lower().replace("-", " ")
    before, asked, panel, done, coins, shown, after, disk = attempt(target, typed, confirm=True, size=size,
                                                                    name="import" if i < 2 else None)
    assert asked["dump"]["text"] == "", asked
    assert panel["dump"]["active"], panel
    ask = " ".join(texts(panel["dump"]))
    assert f"Level 12 becomes level {record['currentArcadeLevel']}." in ask, ask
    assert f"950 coins become {record['gold']} coin" in ask, ask
    assert done["dump"]["text"].startswith("Done: you are on level"), done
    assert coins["dump"]["text"] == str(record["gold"]), coins
    assert shown["dump"]["text"] == code, "the device now shows the same code"
    for k in KEYS:
        assert after["prefs"][k] == record[k], (k, after["prefs"][k], record[k])
        assert disk["prefs"][k] == record[k], ("durable", k)
    print(f"record {i}: {code} carried over")
print("ok")
PY
