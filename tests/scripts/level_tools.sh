#!/usr/bin/env bash
# The level tools' own rules on small tables: the tray of a long answer carries the letters
# of a wrong reading, the order keeps the easy start and rises block by block with words
# kept apart, a row's kind must match its spelling, and the blind review samples by its
# fixed rule and scores guesses as the board compares answers. Then the shipped tables
# keep every rule (no pictures needed for that).
#
# Usage: level_tools.sh MIRABU_BINARY REPO_ROOT
set -euo pipefail
ROOT="$2"

python3 - "$ROOT" <<'PY'
import os
import random
import sys
import tempfile

root = sys.argv[1]
sys.path.insert(0, os.path.join(root, "tools", "levels"))
import blind_review
import make_levels as m


def check(condition, what):
    if not condition:
        sys.exit(f"level_tools: {what}")


# Wrong readings: whole, only on long answers, only when they fit.
rng = random.Random(1)
spares, tempting = m.spare_letters("WAVELENGTH", ["WAVE", "LENGTH"], rng, ["RULER"])
check(tempting == 3 and sorted(spares[:3]) == ["R", "R", "U"], f"RULER on WAVELENGTH's tray: {spares}")
spares, tempting = m.spare_letters("TEAPOT", ["TEA", "POT"], rng, ["KETTLE"])
check(tempting == 0, "a short answer carries no wrong reading")
spares, tempting = m.spare_letters("BUTTERFINGERS", ["BUTTER", "FINGER"], rng, ["MARGARINE"])
check(tempting == 0 and len(spares) == 1, "a wrong reading that does not fit whole is left out")


def row(answer, w1, w2, kind="compound", known=1, marks=(1, 1), decoys=((), ())):
    return {"line": 0, "answer": answer, "full": answer, "words": [w1, w2], "kind": kind,
            "known": known, "marks": list(marks), "decoys": [list(d) for d in decoys],
            "pictures": ["", ""]}


# The order: the easy start as given, then by score, a word never back within the gap.
start = [row(f"S{chr(65 + i)}X", f"S{i}", f"T{i}") for i in range(m.START_ROWS)]
rest = []
for i in range(120):
    word = "HOT" if i % 20 == 0 else f"W{i}"
    rest.append(row(f"R{i:03d}".replace("0", "Q").replace("1", "Z"), word, f"V{i}",
                    kind=("sound" if i % 3 == 0 else "twist"), known=1 + i % 3))
placed = m.order(start + rest)
check([r["answer"] for r in placed[:m.START_ROWS]] == [r["answer"] for r in start], "the easy start keeps its order")
m.check_rules(placed)
hot = [n for n, r in enumerate(placed, 1) if "HOT" in r["words"]]
check(all(b - a >= m.REUSE_GAP for a, b in zip(hot, hot[1:])), f"HOT too close: {hot}")
means = m.block_means(placed)
check(all(b > a for a, b in zip(means, means[1:])), f"block means do not rise: {means}")
try:
    m.check_rules(start + [row(f"X{chr(65 + i)}Y", "OFTEN", f"U{i}") for i in range(m.MAX_USES + 1)])
    sys.exit("level_tools: a word in nine levels passed")
except m.TableError:
    pass

# A row's kind must match its spelling.
words = {w: m.Word(w.lower(), 1) for w in ("SAND", "WITCH", "SUN", "HAT")}
for line, fine in (("SANDWICH\tSANDWICH\tSAND\tWITCH\ttwist\t1", True),
                   ("SANDWICH\tSANDWICH\tSAND\tWITCH\tcompound\t1", False),
                   ("SUNHAT\tSUN HAT\tSUN\tHAT\tcompound\t1", True),
                   ("SUNHAT\tSUN HAT\tSUN\tHAT\tsound\t1", False),
                   ("SUNHAT\tSUN HAT\tSUN\tHAT\tcompound\t4", False)):
    with tempfile.NamedTemporaryFile("w", suffix=".tsv", delete=False) as f:
        f.write(line + "\n")
    try:
        m.read_table(f.name, words)
        check(fine, f"accepted: {line}")
    except m.TableError:
        check(not fine, f"refused: {line}")
    finally:
        os.remove(f.name)

# The blind review: a fixed, even sample; guesses compared by their letters.
check(blind_review.sample_levels(600, 6) == [51, 151, 251, 351, 451, 551], "the sample rule")
check(blind_review.sample_levels(4, 10) == [1, 2, 3, 4], "a sample larger than the file")
levels = [{}, {"ans": "ICE CREAM"}, {"ans": "SUN-HAT"}, {"ans": "TOUPEE"}]
rows, misses = blind_review.score({1: "ice cream", 2: "sunhat", 3: ""}, levels, block=2)
check(rows == [("1-2", 2, 2, 100.0), ("3-4", 0, 1, 0.0)], f"scores {rows}")
check(misses == [(3, "", "TOUPEE")], f"misses {misses}")
PY

python3 "$ROOT/tools/levels/make_levels.py" --rules
