#!/usr/bin/env python3
"""Builds the game's built-in level file and its pictures from levels.tsv.

    python3 tools/levels/make_levels.py          # write content/Jsons/levels.json
                                                 # and content/Pictures/
    python3 tools/levels/make_levels.py --check  # fail if the committed files
                                                 # differ from what the table gives

Each row of levels.tsv (tab-separated, '#' starts a comment line) is one level, in
order from level 1:

    answer  full answer  word 1  picture 1  word 2  picture 2

"answer" is the playable answer (capital letters only); "full answer" is what the
player sees after the win and may add the separators '|', '-' and ' '. The words are
what the pictures stand for; they may differ from the answer's parts for a pun
(SAND + WITCH = SANDWICH). Pictures are file names, without ".svg", of the flat
emoji set under tools/node_modules/fluentui-emoji/icons/flat/ (npm package fluentui-emoji,
MIT; install it with `npm install fluentui-emoji` in tools/). The copies and the package's
licence are committed, so the game never needs the package itself.

The tray ("avc") holds 14 letters: the answer's, then the pictures' letters that the
answer lacks (so a pun can be typed the way the pictures read), then random fillers.
It is shuffled with a seed per level, so regenerating gives the same file, and a
shuffle that shows three letters of the answer in a row is drawn again.
"""

import json
import os
import random
import shutil
import sys
from collections import Counter

TRAY_SIZE = 14
MIN_ANSWER, MAX_ANSWER = 3, TRAY_SIZE - 1  # at least one spare letter
SEPARATORS = "|- "
# Filler letters drawn by rough English frequency, so spares look like plausible
# parts of words instead of giving themselves away as Q, X and Z.
FILLERS = "EEEEAAAOOOIIINNNRRRTTTSSSLLLUUDDGGCCMMPPBBHHKWYF"

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TABLE = os.path.join(HERE, "levels.tsv")
EMOJI = os.path.join(ROOT, "tools", "node_modules", "fluentui-emoji")
OUT_JSON = os.path.join(ROOT, "content", "Jsons", "levels.json")
OUT_PICTURES = os.path.join(ROOT, "content", "Pictures")
LICENCE_NAME = "LICENSE-fluentui-emoji"


class TableError(Exception):
    pass


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if len(cells) != 6:
                raise TableError(f"line {lineno}: expected 6 cells, found {len(cells)}")
            answer, full, w1, p1, w2, p2 = cells
            where = f"line {lineno} ({answer})"
            if not (answer.isascii() and answer.isalpha() and answer.isupper()):
                raise TableError(f"{where}: answer must be capital letters A-Z")
            if not MIN_ANSWER <= len(answer) <= MAX_ANSWER:
                raise TableError(f"{where}: answer has {len(answer)} letters, "
                                 f"allowed {MIN_ANSWER} to {MAX_ANSWER}")
            stripped = full
            for sep in SEPARATORS:
                stripped = stripped.replace(sep, "")
            if stripped != answer:
                raise TableError(f"{where}: full answer {full!r} does not reduce to the answer")
            for word in (w1, w2):
                if not (word.isascii() and word.isalpha() and word.isupper()):
                    raise TableError(f"{where}: picture word {word!r} must be capital letters")
            rows.append({"line": lineno, "answer": answer, "full": full,
                         "words": [w1, w2], "pictures": [p1, p2]})
    return rows


def spare_letters(answer, words, rng):
    """The letters that fill the tray beyond the answer's."""
    missing = Counter("".join(words)) - Counter(answer)
    spares = sorted(missing.elements())
    while len(spares) < TRAY_SIZE - len(answer):
        spares.append(rng.choice(FILLERS))
    # A long pun can bring more picture letters than the tray has room for; the
    # answer always comes first.
    return spares[:TRAY_SIZE - len(answer)]


def readable(tray, answer):
    """True when the tray gives the answer away: three of its letters in a row."""
    return any(answer[i:i + 3] in tray for i in range(len(answer) - 2))


def make_tray(level, answer, words):
    rng = random.Random(f"mirabu-level-{level}")
    letters = list(answer) + spare_letters(answer, words, rng)
    for _ in range(1000):
        rng.shuffle(letters)
        tray = "".join(letters)
        if not readable(tray, answer):
            return tray
    raise TableError(f"level {level} ({answer}): no unreadable shuffle found")


def build(rows):
    levels = [{}]  # element 0 is never read: level numbers start at 1
    for n, row in enumerate(rows, 1):
        levels.append({"ans": row["full"],
                       "avc": make_tray(n, row["answer"], row["words"]),
                       "words": row["words"]})
    # One level per line keeps diffs of the generated file reviewable.
    lines = [json.dumps(level, ensure_ascii=False) for level in levels]
    return '{"levels": [\n' + ",\n".join(lines) + "\n]}\n"


def picture_plan(rows):
    """Maps each output picture file name to its source path."""
    plan = {}
    for n, row in enumerate(rows, 1):
        for i, name in enumerate(row["pictures"], 1):
            src = os.path.join(EMOJI, "icons", "flat", name + ".svg")
            if not os.path.isfile(src):
                raise TableError(f"line {row['line']} ({row['answer']}): "
                                 f"no picture {name}.svg in the emoji set")
            plan[f"mrb-lvl-{n}-{i}.svg"] = src
    plan[LICENCE_NAME] = os.path.join(EMOJI, "LICENSE")
    return plan


def same_file(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def check(text, plan):
    faults = []
    if not os.path.isfile(OUT_JSON):
        faults.append("content/Jsons/levels.json is missing")
    else:
        with open(OUT_JSON, encoding="utf-8") as f:
            if f.read() != text:
                faults.append("content/Jsons/levels.json differs from the table")
    present = set(os.listdir(OUT_PICTURES)) if os.path.isdir(OUT_PICTURES) else set()
    for name, src in plan.items():
        dst = os.path.join(OUT_PICTURES, name)
        if name not in present:
            faults.append(f"content/Pictures/{name} is missing")
        elif not same_file(src, dst):
            faults.append(f"content/Pictures/{name} differs from its source")
    for name in sorted(present - set(plan)):
        faults.append(f"content/Pictures/{name} is not made by the table")
    return faults


def write(text, plan):
    os.makedirs(os.path.dirname(OUT_JSON), exist_ok=True)
    os.makedirs(OUT_PICTURES, exist_ok=True)
    with open(OUT_JSON, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    for name in os.listdir(OUT_PICTURES):
        # Only pictures this tool made are removed, so that a shortened table leaves
        # no stale level pictures behind.
        if name.startswith("mrb-lvl-") and name not in plan:
            os.remove(os.path.join(OUT_PICTURES, name))
    for name, src in plan.items():
        shutil.copyfile(src, os.path.join(OUT_PICTURES, name))


def main(argv):
    try:
        rows = read_table(TABLE)
        text = build(rows)
        plan = picture_plan(rows)
    except (TableError, OSError) as e:
        print(f"levels.tsv: {e}", file=sys.stderr)
        return 1
    if "--check" in argv:
        faults = check(text, plan)
        for fault in faults:
            print(fault, file=sys.stderr)
        return 1 if faults else 0
    write(text, plan)
    print(f"{len(rows)} levels, {len(plan) - 1} pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
