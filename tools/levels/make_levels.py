#!/usr/bin/env python3
"""Builds the game's built-in level file, the daily pool and their pictures from tables.

    python3 tools/levels/make_levels.py          # write content/Jsons/levels.json,
                                                 # content/Jsons/daily.json
                                                 # and content/Pictures/
    python3 tools/levels/make_levels.py --check  # fail if the committed files
                                                 # differ from what the tables give

levels.tsv (tab-separated, '#' starts a comment line) has one level a row, in order
from level 1:

    answer  full answer  word 1  word 2

"answer" is the playable answer (capital letters only); "full answer" is what the
player sees after the win and may add the separators '|', '-' and ' '. The words are
what the two pictures stand for. When they spell the answer letter for letter the
level is a plain compound (SUN + FLOWER); when they do not it is a pun (SAND + WITCH =
SANDWICH) and the game's hint line says so, so a pun must sound like its answer.

daily.tsv has the same columns for the daily pool (content/Jsons/daily.json, one level
a day in its order, pictures "mrb-daily-N-1" and "-2"). No daily answer may be an arcade
answer, and both tables draw their pictures from the one words.tsv.

words.tsv maps every picture word to its one picture, so the same word always shows
the same picture and no picture stands for two words:

    WORD  source

A source is the name, without ".svg", of a picture of the flat emoji set under
tools/node_modules/fluentui-emoji/icons/flat/ (npm package fluentui-emoji, MIT;
`npm install --no-save fluentui-emoji` in tools/), or art:NAME for our own drawing
tools/levels/art/NAME.svg where the set has no clear picture for the word. The copies
and the set's licence are committed, so the game never needs the package itself.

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
WORDS = os.path.join(HERE, "words.tsv")
ART = os.path.join(HERE, "art")
EMOJI = os.path.join(ROOT, "tools", "node_modules", "fluentui-emoji")
OUT_JSON = os.path.join(ROOT, "content", "Jsons", "levels.json")
DAILY_TABLE = os.path.join(HERE, "daily.tsv")
OUT_DAILY_JSON = os.path.join(ROOT, "content", "Jsons", "daily.json")
# Each output: its table, its file, the prefix of its picture names and of its tray seeds.
ARCADE = (TABLE, OUT_JSON, "mrb-lvl-", "mirabu-level-")
DAILY = (DAILY_TABLE, OUT_DAILY_JSON, "mrb-daily-", "mirabu-daily-")
OUT_PICTURES = os.path.join(ROOT, "content", "Pictures")
LICENCE_NAME = "LICENSE-fluentui-emoji"
ART_NOTES = "NOTES-own-pictures.md"  # where our own drawings come from


class TableError(Exception):
    pass


def table_lines(path):
    """(line number, cells) of every row that is not blank or a comment."""
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.strip() and not line.startswith("#"):
                yield lineno, line.split("\t")


def capital(word):
    return word.isascii() and word.isalpha() and word.isupper()


def read_words(path):
    """Picture word -> source; one source per word and one word per source."""
    words, owners = {}, {}
    for lineno, cells in table_lines(path):
        if len(cells) != 2:
            raise TableError(f"words.tsv line {lineno}: expected 2 cells, found {len(cells)}")
        word, source = cells
        if not capital(word):
            raise TableError(f"words.tsv line {lineno}: {word!r} must be capital letters")
        if word in words:
            raise TableError(f"words.tsv line {lineno}: {word} is listed twice")
        if source in owners:
            raise TableError(f"words.tsv line {lineno}: {source} already stands for {owners[source]}; "
                             "one picture must not mean two words")
        words[word], owners[source] = source, word
    return words


def source_path(source):
    if source.startswith("art:"):
        return os.path.join(ART, source[4:] + ".svg")
    return os.path.join(EMOJI, "icons", "flat", source + ".svg")


def depicted(source):
    """What a source's file name says it shows, as capital letters ("HONEYBEE")."""
    name = source[4:] if source.startswith("art:") else source
    for suffix in ("-default",):
        if name.endswith(suffix):
            name = name[:-len(suffix)]
    return name.replace("-", "").upper()


def read_table(path, words):
    rows, answers = [], {}
    for lineno, cells in table_lines(path):
        if len(cells) != 4:
            raise TableError(f"line {lineno}: expected 4 cells, found {len(cells)}")
        answer, full, w1, w2 = cells
        where = f"line {lineno} ({answer})"
        if not capital(answer):
            raise TableError(f"{where}: answer must be capital letters A-Z")
        if not MIN_ANSWER <= len(answer) <= MAX_ANSWER:
            raise TableError(f"{where}: answer has {len(answer)} letters, "
                             f"allowed {MIN_ANSWER} to {MAX_ANSWER}")
        if answer in answers:
            raise TableError(f"{where}: the answer of line {answers[answer]} again")
        answers[answer] = lineno
        stripped = full
        for sep in SEPARATORS:
            stripped = stripped.replace(sep, "")
        if stripped != answer:
            raise TableError(f"{where}: full answer {full!r} does not reduce to the answer")
        if w1 == w2:
            raise TableError(f"{where}: both pictures stand for {w1}")
        for word in (w1, w2):
            if not capital(word):
                raise TableError(f"{where}: picture word {word!r} must be capital letters")
            if word not in words:
                raise TableError(f"{where}: {word} has no picture in words.tsv")
            if word == answer:
                raise TableError(f"{where}: a picture word is the whole answer")
            # A picture that already shows the whole answer (the honeybee for
            # HONEYBEE) leaves nothing to solve.
            if depicted(words[word]) == answer:
                raise TableError(f"{where}: the picture {words[word]} shows the answer itself")
        rows.append({"line": lineno, "answer": answer, "full": full,
                     "words": [w1, w2], "pictures": [words[w1], words[w2]]})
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


def make_tray(level, answer, words, seed="mirabu-level-"):
    rng = random.Random(f"{seed}{level}")
    letters = list(answer) + spare_letters(answer, words, rng)
    for _ in range(1000):
        rng.shuffle(letters)
        tray = "".join(letters)
        if not readable(tray, answer):
            return tray
    raise TableError(f"level {level} ({answer}): no unreadable shuffle found")


def build(rows, seed="mirabu-level-"):
    levels = [{}]  # element 0 is never read: level numbers start at 1
    for n, row in enumerate(rows, 1):
        levels.append({"ans": row["full"],
                       "avc": make_tray(n, row["answer"], row["words"], seed),
                       "words": row["words"]})
    # One level per line keeps diffs of the generated file reviewable.
    lines = [json.dumps(level, ensure_ascii=False) for level in levels]
    return '{"levels": [\n' + ",\n".join(lines) + "\n]}\n"


def picture_plan(rows, prefix="mrb-lvl-"):
    """Maps each output picture file name to its source path."""
    plan = {}
    for n, row in enumerate(rows, 1):
        for i, source in enumerate(row["pictures"], 1):
            src = source_path(source)
            if not os.path.isfile(src):
                raise TableError(f"line {row['line']} ({row['answer']}): no picture {src}")
            plan[f"{prefix}{n}-{i}.svg"] = src
    plan[LICENCE_NAME] = os.path.join(EMOJI, "LICENSE")
    plan[ART_NOTES] = os.path.join(ART, "README.md")
    return plan


def same_file(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def check(texts, plan):
    faults = []
    for path, text in texts.items():
        name = os.path.relpath(path, ROOT)
        if not os.path.isfile(path):
            faults.append(f"{name} is missing")
        else:
            with open(path, encoding="utf-8") as f:
                if f.read() != text:
                    faults.append(f"{name} differs from its table")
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


def write(texts, plan):
    os.makedirs(os.path.dirname(OUT_JSON), exist_ok=True)
    os.makedirs(OUT_PICTURES, exist_ok=True)
    for path, text in texts.items():
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    for name in os.listdir(OUT_PICTURES):
        # Only pictures this tool made are removed, so that a shortened table leaves
        # no stale level pictures behind.
        if name.startswith(("mrb-lvl-", "mrb-daily-")) and name not in plan:
            os.remove(os.path.join(OUT_PICTURES, name))
    for name, src in plan.items():
        shutil.copyfile(src, os.path.join(OUT_PICTURES, name))


def read_daily(words, arcade_rows):
    """The daily pool's rows; none may have an arcade answer."""
    try:
        rows = read_table(DAILY_TABLE, words)
    except TableError as e:
        raise TableError(f"daily.tsv {e}") from None
    arcade = {row["answer"]: row["line"] for row in arcade_rows}
    for row in rows:
        if row["answer"] in arcade:
            raise TableError(f"daily.tsv line {row['line']} ({row['answer']}): the answer of "
                             f"levels.tsv line {arcade[row['answer']]}")
    return rows


def ramp_table(rows, block=50):
    """Markdown table of answer lengths by level range, for docs/levels.md."""
    lines = ["| Levels | Shortest | Longest | Mean letters | Two-word answers | Puns |",
             "|---|---|---|---|---|---|"]
    for start in range(0, len(rows), block):
        chunk = rows[start:start + block]
        lengths = [len(r["answer"]) for r in chunk]
        spaced = sum(1 for r in chunk if " " in r["full"])
        puns = sum(1 for r in chunk if "".join(r["words"]) != r["answer"])
        lines.append(f"| {start + 1}-{start + len(chunk)} | {min(lengths)} | {max(lengths)} | "
                     f"{sum(lengths) / len(lengths):.1f} | {spaced} | {puns} |")
    return "\n".join(lines)


def main(argv):
    try:
        words = read_words(WORDS)
        rows = read_table(TABLE, words)
        daily_rows = read_daily(words, rows)
        texts = {OUT_JSON: build(rows, ARCADE[3]), OUT_DAILY_JSON: build(daily_rows, DAILY[3])}
        plan = picture_plan(rows, ARCADE[2])
        plan.update(picture_plan(daily_rows, DAILY[2]))
    except (TableError, OSError) as e:
        print(f"levels.tsv: {e}", file=sys.stderr)
        return 1
    if "--check" in argv:
        faults = check(texts, plan)
        for fault in faults:
            print(fault, file=sys.stderr)
        return 1 if faults else 0
    if "--ramp" in argv:
        print(ramp_table(rows))
        return 0
    write(texts, plan)
    puns = sum(1 for row in rows if "".join(row["words"]) != row["answer"])
    print(f"{len(rows)} levels ({puns} puns), {len(daily_rows)} daily levels, {len(plan) - 2} pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
