#!/usr/bin/env python3
"""A blind review of the levels that a fresh eye can repeat.

    python3 tools/levels/blind_review.py sample --count 60 --out out/review
    python3 tools/levels/blind_review.py score out/review/guesses.tsv

"sample" picks COUNT levels of the level file by a fixed rule (level 1 + (i + 1/2) x
levels / COUNT for i = 0 ... COUNT - 1, so every stretch of the file gets its share and two
runs pick the same levels), plays each one headless with the real game and screenshots
its board as the player sees it: the two pictures and the tray, no words, no answer. The
boards go onto review sheets (out/review/sheet-1.png, ...), six to a page, numbered
#1, #2, ...; guesses.tsv lists the numbers for the reviewer to fill in. The reviewer
must not have seen the level tables: hand over only the sheets and guesses.tsv.

"score" compares each guess with its level's answer the way the board does (letters
only, in capitals: "ice cream" is ICECREAM) and prints the solve rate per 100 levels,
then each miss with its answer, for the review notes. A blank guess is a miss.

Needs the built game (build/mirabu) and the libraries the contact sheets use.
"""

import argparse
import ctypes
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

SIZE = (1080, 1920)         # a phone, portrait
SHEET_CELL = (360, 640)     # one board on a sheet: a third of the screenshot
PER_ROW, ROWS = 3, 2


def answer_key(text):
    return "".join(c for c in text.upper() if "A" <= c <= "Z")


def read_levels(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)["levels"]


def sample_levels(total, count):
    """The fixed rule: COUNT levels spread evenly over 1 ... total."""
    count = min(count, total)
    return [1 + int((i + 0.5) * total / count) for i in range(count)]


class Game:
    """One headless run, driven a command at a time."""

    def __init__(self, binary, data, extra):
        self.p = subprocess.Popen([binary, "--headless", "--script", "-", "--data", data,
                                   "--size", f"{SIZE[0]}x{SIZE[1]}", *extra],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def cmd(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        reply = json.loads(self.p.stdout.readline())
        if "error" in reply:
            raise RuntimeError(f"'{line}': {reply['error']}")
        return reply

    def close(self):
        self.p.stdin.close()
        self.p.wait(timeout=60)


def shoot(binary, levels_file, numbers, folder):
    """The board of each level as a PNG in folder: board-LEVEL.png."""
    extra = ["--levels", levels_file] if levels_file else []
    with tempfile.TemporaryDirectory() as data:
        game = Game(binary, data, extra)
        game.cmd("frames 60")
        for level in numbers:
            game.cmd(f"setpref int currentArcadeLevel {level}")
            game.cmd("restart")
            game.cmd("frames 30")
            game.cmd("tap playButton")
            game.cmd("frames 90")
            game.cmd(f"screenshot {os.path.join(folder, f'board-{level}.png')}")
        game.close()


def sheets(numbers, folder):
    from contact_sheet import Rect, Sdl, SurfaceP
    sdl = Sdl()
    sdl.img.IMG_Load.restype = SurfaceP
    sdl.img.IMG_Load.argtypes = [ctypes.c_char_p]
    sdl.sdl.SDL_UpperBlitScaled.argtypes = [SurfaceP, ctypes.POINTER(Rect), SurfaceP, ctypes.POINTER(Rect)]
    font = sdl.font(os.path.join(ROOT, "content", "fonts", "Comfortaa-Bold.ttf"), 26)
    w, h = SHEET_CELL
    per_page = PER_ROW * ROWS
    pages = []
    for start in range(0, len(numbers), per_page):
        page = sdl.surface(PER_ROW * (w + 20) + 20, ROWS * (h + 56) + 20, (255, 255, 255))
        for k, level in enumerate(numbers[start:start + per_page]):
            x, y = 20 + (k % PER_ROW) * (w + 20), 20 + (k // PER_ROW) * (h + 56)
            label = sdl.text(font, f"#{start + k + 1}", (20, 20, 20))
            sdl.blit(label, page, x, y)
            sdl.sdl.SDL_FreeSurface(label)
            shot = sdl.img.IMG_Load(os.path.join(folder, f"board-{level}.png").encode())
            if not shot:
                sys.exit(f"blind_review: no screenshot of level {level}")
            sdl.sdl.SDL_UpperBlitScaled(shot, None, page, ctypes.byref(Rect(x, y + 40, w, h)))
            sdl.sdl.SDL_FreeSurface(shot)
        name = os.path.join(folder, f"sheet-{len(pages) + 1}.png")
        if sdl.img.IMG_SavePNG(page, name.encode()) != 0:
            sys.exit(f"blind_review: cannot write {name}")
        sdl.sdl.SDL_FreeSurface(page)
        pages.append(name)
    return pages


def cmd_sample(args):
    levels_file = args.levels or os.path.join(ROOT, "content", "Jsons", "levels.json")
    total = len(read_levels(levels_file)) - 1
    numbers = sample_levels(total, args.count)
    os.makedirs(args.out, exist_ok=True)
    shoot(args.binary, args.levels, numbers, args.out)
    pages = sheets(numbers, args.out)
    for level in numbers:
        os.remove(os.path.join(args.out, f"board-{level}.png"))
    with open(os.path.join(args.out, "guesses.tsv"), "w", encoding="utf-8") as f:
        f.write("# board\tlevel\tyour guess (leave blank when you give up)\n")
        for k, level in enumerate(numbers, 1):
            f.write(f"{k}\t{level}\t\n")
    print(f"{len(numbers)} boards on {len(pages)} sheets in {args.out}; guesses go into guesses.tsv")
    return 0


def score(guesses, levels, block=100):
    """(rows of "levels, solved, boards, rate", misses) for guesses {level: text}."""
    by_block, misses = {}, []
    for level, guess in sorted(guesses.items()):
        answer = levels[level].get("ans", "") if 0 < level < len(levels) else ""
        solved = bool(guess.strip()) and answer_key(guess) == answer_key(answer)
        b = (level - 1) // block
        done, seen = by_block.get(b, (0, 0))
        by_block[b] = (done + solved, seen + 1)
        if not solved:
            misses.append((level, guess.strip(), answer))
    rows = [(f"{b * block + 1}-{(b + 1) * block}", done, seen, 100.0 * done / seen)
            for b, (done, seen) in sorted(by_block.items())]
    return rows, misses


def read_guesses(path):
    guesses = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cells = line.rstrip("\n").split("\t")
            guesses[int(cells[1])] = cells[2] if len(cells) > 2 else ""
    return guesses


def cmd_score(args):
    levels = read_levels(args.levels or os.path.join(ROOT, "content", "Jsons", "levels.json"))
    rows, misses = score(read_guesses(args.guesses), levels, args.block)
    print("| Levels | Solved | Boards | Solve rate |")
    print("|---|---|---|---|")
    for name, done, seen, rate in rows:
        print(f"| {name} | {done} | {seen} | {rate:.0f} % |")
    total = sum(r[1] for r in rows), sum(r[2] for r in rows)
    print(f"\nall: {total[0]} of {total[1]} solved")
    for level, guess, answer in misses:
        print(f"level {level}: guessed {guess or '(nothing)'}, answer {answer}")
    return 0


def main(argv):
    ap = argparse.ArgumentParser(description="Blind review of the levels.")
    sub = ap.add_subparsers(dest="step", required=True)
    s = sub.add_parser("sample", help="render review sheets of a fixed sample")
    s.add_argument("--count", type=int, default=60)
    s.add_argument("--out", default=os.path.join(ROOT, "out", "review"))
    s.add_argument("--levels", help="a level file other than the built-in one")
    s.add_argument("--binary", default=os.path.join(ROOT, "build", "mirabu"))
    c = sub.add_parser("score", help="score a file of guesses")
    c.add_argument("guesses")
    c.add_argument("--levels")
    c.add_argument("--block", type=int, default=100)
    args = ap.parse_args(argv)
    return cmd_sample(args) if args.step == "sample" else cmd_score(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
