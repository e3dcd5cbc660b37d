#!/usr/bin/env python3
"""Builds the game's built-in level file, the daily pool and their pictures from tables.

    python3 tools/levels/make_levels.py          # write content/Jsons/levels.json,
                                                 # content/Jsons/daily.json
                                                 # and content/Pictures/
    python3 tools/levels/make_levels.py --check  # fail if the committed files
                                                 # differ from what the tables give
    python3 tools/levels/make_levels.py --rules  # only the table rules (no pictures needed)
    python3 tools/levels/make_levels.py --curve [PNG]  # the difficulty table (and plot)

levels.tsv (tab-separated, '#' starts a comment line) has one level a row:

    answer  full answer  word 1  word 2  kind  known

"kind" says how loose the link of pictures and answer is: "compound" (the words spell the
answer: SUN + FLOWER), "twist" (a spelling twist, read out the same: SAND + WITCH =
SANDWICH) or "sound" (the pictures must be said aloud to hear the answer: TWO + PEA =
TOUPEE). "known" is a reviewed mark of how common the answer is: 1 every player uses it,
2 most players know it, 3 a player may have to dig for it.

The first START_ROWS rows are the easy start and keep their order (the hint line names
levels of it by number). Every later row is placed by its difficulty score (score()
below): each 50-level block's mean score lies above the previous block's, while a picture
word never comes back within REUSE_GAP levels.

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

    WORD  source  mark  decoys

"mark" is a review mark of how directly the picture shows its word: 1 at a glance,
2 after a moment, 3 only with the tray's help (letters, numbers, signs). "decoys" are
plausible wrong readings of the picture, comma-separated (BAG for the briefcase of CASE);
the tray of a long answer carries their letters, so that the tray alone does not confirm
the right reading.

A source is the name, without ".svg", of a picture of the flat emoji set under
tools/node_modules/fluentui-emoji/icons/flat/ (npm package fluentui-emoji, MIT;
`npm install --no-save fluentui-emoji` in tools/), or art:NAME for our own drawing
tools/levels/art/NAME.svg where the set has no clear picture for the word. The copies
and the set's licence are committed, so the game never needs the package itself.

The tray ("avc") holds 14 letters: the answer's, then the pictures' letters that the
answer lacks (so a pun can be typed the way the pictures read), then, for an answer of
DECOY_LENGTH letters or more, the letters of the pictures' wrong readings, then random
fillers.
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
KINDS = ("compound", "twist", "sound")
MARKS = (1, 2, 3)
KNOWN = (1, 2, 3)
DECOY_LENGTH = 8     # answers this long get the letters of wrong readings on the tray
START_ROWS = 30      # the easy start, kept in table order
MAX_USES = 8         # levels one picture word may appear in
REUSE_GAP = 15       # a word's two uses are at least this many levels apart
BLOCK = 50           # levels per step of the difficulty curve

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


class Word:
    """A picture word: its picture, its review mark and its wrong readings."""

    def __init__(self, source, mark=None, decoys=()):
        self.source, self.mark, self.decoys = source, mark, tuple(decoys)


def read_words(path, need_marks=True):
    """Picture word -> Word; one source per word and one word per source."""
    words, owners = {}, {}
    for lineno, cells in table_lines(path):
        if not 2 <= len(cells) <= 4:
            raise TableError(f"words.tsv line {lineno}: expected 2 to 4 cells, found {len(cells)}")
        word, source = cells[0], cells[1]
        if not capital(word):
            raise TableError(f"words.tsv line {lineno}: {word!r} must be capital letters")
        if word in words:
            raise TableError(f"words.tsv line {lineno}: {word} is listed twice")
        if source in owners:
            raise TableError(f"words.tsv line {lineno}: {source} already stands for {owners[source]}; "
                             "one picture must not mean two words")
        mark = None
        if len(cells) > 2 and cells[2]:
            if cells[2] not in ("1", "2", "3"):
                raise TableError(f"words.tsv line {lineno}: mark {cells[2]!r} must be 1, 2 or 3")
            mark = int(cells[2])
        elif need_marks:
            raise TableError(f"words.tsv line {lineno}: {word} has no review mark")
        decoys = [d for d in (cells[3].split(",") if len(cells) > 3 else []) if d]
        for d in decoys:
            if not capital(d) or d == word:
                raise TableError(f"words.tsv line {lineno}: decoy {d!r} must be another word in capitals")
        words[word], owners[source] = Word(source, mark, decoys), word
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


def read_table(path, words, scored=True):
    """The rows of a level table. A scored table (the arcade levels) has the kind and
    known columns and only picture words with a review mark; the daily pool's table has
    the first four columns."""
    rows, answers = [], {}
    width = 6 if scored else 4
    for lineno, cells in table_lines(path):
        if len(cells) != width:
            raise TableError(f"line {lineno}: expected {width} cells, found {len(cells)}")
        answer, full, w1, w2 = cells[:4]
        kind, known = cells[4:] if scored else ("compound" if w1 + w2 == answer else "twist", "1")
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
            if depicted(words[word].source) == answer:
                raise TableError(f"{where}: the picture {words[word].source} shows the answer itself")
            if scored and words[word].mark is None:
                raise TableError(f"{where}: {word} has no review mark in words.tsv")
        if kind not in KINDS:
            raise TableError(f"{where}: kind {kind!r} must be one of {', '.join(KINDS)}")
        if (kind == "compound") != (w1 + w2 == answer):
            raise TableError(f"{where}: a level is a compound exactly when its words spell the answer")
        if known not in ("1", "2", "3"):
            raise TableError(f"{where}: known {known!r} must be 1, 2 or 3")
        rows.append({"line": lineno, "answer": answer, "full": full, "words": [w1, w2],
                     "pictures": [words[w1].source, words[w2].source], "kind": kind,
                     "known": int(known), "marks": [words[w1].mark, words[w2].mark],
                     "decoys": [words[w1].decoys, words[w2].decoys]})
    return rows


def spare_letters(answer, words, rng, decoys=()):
    """The letters that fill the tray beyond the answer's, and how many of them were
    brought by wrong readings of the pictures."""
    room = TRAY_SIZE - len(answer)
    missing = Counter("".join(words)) - Counter(answer)
    # A long pun can bring more picture letters than the tray has room for; the answer
    # always comes first.
    spares = sorted(missing.elements())[:room]
    tempting = 0
    if len(answer) >= DECOY_LENGTH:
        for decoy in decoys:
            # Only a wrong reading that fits whole is tempting: a player must be able to
            # spell it from the tray.
            lacking = sorted((Counter(decoy) - Counter(answer) - Counter(spares)).elements())
            if len(spares) + len(lacking) <= room:
                spares += lacking
                tempting += len(lacking)
    while len(spares) < room:
        spares.append(rng.choice(FILLERS))
    return spares, tempting


def readable(tray, answer):
    """True when the tray gives the answer away: three of its letters in a row."""
    return any(answer[i:i + 3] in tray for i in range(len(answer) - 2))


def make_tray(level, answer, words, decoys=(), seed="mirabu-level-"):
    """The shuffled tray and the number of its letters that spell wrong readings."""
    rng = random.Random(f"{seed}{level}")
    spares, tempting = spare_letters(answer, words, rng, decoys)
    letters = list(answer) + spares
    for _ in range(1000):
        rng.shuffle(letters)
        tray = "".join(letters)
        if not readable(tray, answer):
            return tray, tempting
    raise TableError(f"level {level} ({answer}): no unreadable shuffle found")


def level_decoys(row):
    """The pictures' wrong readings that the tray could carry, first picture first."""
    return [d for ds in row["decoys"] for d in ds if d != row["answer"]]


def tempting_letters(row):
    """How many tray letters a row's wrong readings bring (the tray's seed aside)."""
    _, tempting = spare_letters(row["answer"], row["words"], random.Random(0), level_decoys(row))
    return tempting


# What makes a level hard, in points: how loose the pun is, how far each picture is from
# its word at a glance, how rare the answer is, and how many tray letters lead astray.
# Length counts a little: each letter is one more tile to place.
KIND_POINTS = {"compound": 0.0, "twist": 2.0, "sound": 5.0}
MARK_POINTS = 1.0      # per mark step above 1, per picture
KNOWN_POINTS = 1.0     # per step above 1
DECOY_POINTS = 0.2     # per tempting letter
LENGTH_POINTS = 1.3   # per letter above five


def score(row):
    return (KIND_POINTS[row["kind"]]
            + MARK_POINTS * sum(m - 1 for m in row["marks"])
            + KNOWN_POINTS * (row["known"] - 1)
            + DECOY_POINTS * tempting_letters(row)
            + LENGTH_POINTS * max(0, len(row["answer"]) - 5))


def order(rows):
    """The level order: the easy start as listed, then the others from easiest to
    hardest, each taking the first place where its words were not seen in the last
    REUSE_GAP levels (so dips stay small and local). Near the end, where the few levels
    left may all share words, a level goes back to the latest earlier place with room."""
    start, rest = rows[:START_ROWS], rows[START_ROWS:]
    waiting = sorted(rest, key=lambda r: (score(r), len(r["answer"]), r["answer"]))
    placed = list(start)

    def fits(words, at):
        # Inserting before index `at`: the neighbours on both sides must not share a word.
        near = placed[max(0, at - (REUSE_GAP - 1)):at + REUSE_GAP - 1]
        return not any(set(words) & set(r["words"]) for r in near)

    while waiting:
        pick = next((r for r in waiting if fits(r["words"], len(placed))), None)
        if pick is not None:
            waiting.remove(pick)
            placed.append(pick)
            continue
        pick = waiting.pop(0)
        at = next((i for i in range(len(placed), START_ROWS, -1) if fits(pick["words"], i)), None)
        if at is None:
            raise TableError(f"{pick['answer']} finds no place where its picture words are "
                             f"{REUSE_GAP} levels from their other uses; add levels with other words")
        placed.insert(at, pick)
    return placed


def check_rules(rows):
    """The rules of the whole ordered file that one row cannot break alone."""
    last, uses = {}, Counter()
    for n, row in enumerate(rows, 1):
        for word in row["words"]:
            uses[word] += 1
            # The easy start keeps its answers and order, and with them a few words
            # that come back sooner (CUP of EGG CUP and CUPCAKE); later levels keep the gap.
            if word in last and n - last[word] < REUSE_GAP and n > START_ROWS:
                raise TableError(f"level {n} ({row['answer']}): {word} was already in level {last[word]}")
            last[word] = n
    over = [f"{w} ({c})" for w, c in uses.most_common() if c > MAX_USES]
    if over:
        raise TableError(f"picture words in more than {MAX_USES} levels: {', '.join(over)}")
    means = block_means(rows)
    for b in range(1, len(means)):
        # The last block may be short; it still must not fall back.
        if means[b] <= means[b - 1]:
            raise TableError(f"levels {b * BLOCK + 1}-: mean score {means[b]:.2f} is not above "
                             f"the previous block's {means[b - 1]:.2f}")


def block_means(rows):
    return [sum(score(r) for r in rows[s:s + BLOCK]) / len(rows[s:s + BLOCK])
            for s in range(0, len(rows), BLOCK)]


def build(rows, seed="mirabu-level-"):
    levels = [{}]  # element 0 is never read: level numbers start at 1
    for n, row in enumerate(rows, 1):
        tray, _ = make_tray(n, row["answer"], row["words"], level_decoys(row), seed)
        levels.append({"ans": row["full"], "avc": tray, "words": row["words"]})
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
        rows = read_table(DAILY_TABLE, words, scored=False)
    except TableError as e:
        raise TableError(f"daily.tsv {e}") from None
    arcade = {row["answer"]: row["line"] for row in arcade_rows}
    for row in rows:
        if row["answer"] in arcade:
            raise TableError(f"daily.tsv line {row['line']} ({row['answer']}): the answer of "
                             f"levels.tsv line {arcade[row['answer']]}")
    return rows


def curve_table(rows):
    """Markdown table of the difficulty by 50-level block, for docs/levels.md."""
    lines = ["| Levels | Mean score | Lowest | Highest | Mean letters | Sound puns | Twists | "
             "Loose pictures | Tempting letters |",
             "|---|---|---|---|---|---|---|---|---|"]
    for start in range(0, len(rows), BLOCK):
        chunk = rows[start:start + BLOCK]
        scores = [score(r) for r in chunk]
        lengths = [len(r["answer"]) for r in chunk]
        kinds = Counter(r["kind"] for r in chunk)
        loose = sum(1 for r in chunk for m in r["marks"] if m > 1)
        tempting = sum(tempting_letters(r) for r in chunk)
        lines.append(f"| {start + 1}-{start + len(chunk)} | {sum(scores) / len(scores):.2f} | "
                     f"{min(scores):.2f} | {max(scores):.2f} | {sum(lengths) / len(lengths):.1f} | "
                     f"{kinds['sound']} | {kinds['twist']} | {loose} | {tempting} |")
    return "\n".join(lines)


def word_counts(rows):
    uses = Counter(w for r in rows for w in r["words"])
    word, most = uses.most_common(1)[0]
    return f"{len(uses)} picture words; the most repeated, {word}, is in {most} levels"


def plot_curve(rows, path):
    """The curve as a PNG: each level's score as a dot, each block's mean as a bar."""
    sys.path.insert(0, HERE)
    from contact_sheet import Sdl  # the game's own libraries, through ctypes
    sdl = Sdl()
    font = sdl.font(os.path.join(ROOT, "content", "fonts", "Comfortaa-Bold.ttf"), 18)
    w, h, left, bottom, top = 1200, 520, 70, 60, 40
    scores = [score(r) for r in rows]
    high = max(10.0, float(int(max(scores)) + 1))
    page = sdl.surface(w, h, (255, 255, 255))
    plot_w, plot_h = w - left - 30, h - bottom - top

    def y_of(v):
        return int(top + plot_h - v / high * plot_h)

    def x_of(level):
        return int(left + (level - 1) / len(rows) * plot_w)

    for v in range(0, int(high) + 1, 2):
        sdl.fill(page, left, y_of(v), plot_w, 1, (225, 225, 225))
        label = sdl.text(font, str(v), (90, 90, 90))
        sdl.blit(label, page, left - 12 - label.contents.w, y_of(v) - 10)
        sdl.sdl.SDL_FreeSurface(label)
    for b, mean in enumerate(block_means(rows)):
        x0, x1 = x_of(b * BLOCK + 1), x_of(min(len(rows), (b + 1) * BLOCK) + 1)
        sdl.fill(page, x0 + 2, y_of(mean), x1 - x0 - 4, y_of(0) - y_of(mean), (186, 214, 240))
        sdl.fill(page, x0 + 2, y_of(mean) - 2, x1 - x0 - 4, 4, (30, 100, 170))
        label = sdl.text(font, str(b * BLOCK + 1), (60, 60, 60))
        sdl.blit(label, page, x0, y_of(0) + 8)
        sdl.sdl.SDL_FreeSurface(label)
    colours = {"compound": (90, 90, 90), "twist": (230, 140, 20), "sound": (200, 40, 40)}
    for n, (row, v) in enumerate(zip(rows, scores), 1):
        sdl.fill(page, x_of(n), y_of(v) - 2, 3, 4, colours[row["kind"]])
    sdl.fill(page, left, y_of(0), plot_w, 2, (0, 0, 0))
    title = sdl.text(font, "difficulty score by level: dots are levels (grey compound, orange "
                     "twist, red sound pun), bars the mean of each 50 levels", (20, 20, 20))
    sdl.blit(title, page, left, 8)
    sdl.sdl.SDL_FreeSurface(title)
    if sdl.img.IMG_SavePNG(page, path.encode()) != 0:
        raise OSError(f"cannot write {path}")
    sdl.sdl.SDL_FreeSurface(page)


def main(argv):
    try:
        words = read_words(WORDS, need_marks=False)
        rows = order(read_table(TABLE, words))
        check_rules(rows)
        daily_rows = read_daily(words, rows)
        if "--rules" in argv:
            print(f"{len(rows)} levels keep the rules; {word_counts(rows)}")
            return 0
        if "--curve" in argv:
            print(curve_table(rows))
            print(word_counts(rows))
            rest = argv[argv.index("--curve") + 1:]
            if rest:
                plot_curve(rows, rest[0])
            return 0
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
    write(texts, plan)
    puns = sum(1 for row in rows if "".join(row["words"]) != row["answer"])
    print(f"{len(rows)} levels ({puns} puns), {len(daily_rows)} daily levels, {len(plan) - 2} pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
