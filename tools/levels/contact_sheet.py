#!/usr/bin/env python3
"""Draws every level of a level file onto pages of PNG for review.

    python3 tools/levels/contact_sheet.py                   # all levels into out/sheets/
    python3 tools/levels/contact_sheet.py --from 1 --to 60  # a range
    python3 tools/levels/contact_sheet.py --blind           # pictures and numbers only

Each cell shows the level number, both pictures, the word under each picture and the
answer as the player sees it after the win; a pun (picture words that do not spell the
answer letter for letter) is marked "pun". With --blind the words and answers are left
out, so a reviewer can write down what each picture shows before looking.

The pictures are rasterised by SDL2_image, the library the game draws them with, so a
picture that the game cannot draw shows up here as a red box; texts use the game's own
font through SDL2_ttf. Needs only the libraries the game needs (tools/setup.sh installs
them), reached through ctypes: no Python packages.
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SEPARATORS = "|- "

PICTURE = 170        # pixels per picture side
GAP = 14             # between the two pictures of a cell
CELL_W = 2 * PICTURE + GAP + 40
CELL_H = PICTURE + 118
PIXELFORMAT_ARGB8888 = 0x16362004


class Rect(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("w", ctypes.c_int), ("h", ctypes.c_int)]


class Color(ctypes.Structure):
    _fields_ = [("r", ctypes.c_uint8), ("g", ctypes.c_uint8), ("b", ctypes.c_uint8), ("a", ctypes.c_uint8)]


class Surface(ctypes.Structure):
    # Only the leading members are read; the surface is always handled by pointer.
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int),
                ("h", ctypes.c_int), ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


SurfaceP = ctypes.POINTER(Surface)


def load_library(name, soname):
    path = ctypes.util.find_library(name) or soname
    try:
        return ctypes.CDLL(path)
    except OSError:
        sys.exit(f"contact_sheet: cannot load {soname}; run tools/setup.sh "
                 "(Debian packages libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev)")


class Sdl:
    def __init__(self):
        self.sdl = load_library("SDL2-2.0", "libSDL2-2.0.so.0")
        self.img = load_library("SDL2_image-2.0", "libSDL2_image-2.0.so.0")
        self.ttf = load_library("SDL2_ttf-2.0", "libSDL2_ttf-2.0.so.0")
        s, i, t = self.sdl, self.img, self.ttf
        s.SDL_RWFromConstMem.restype = ctypes.c_void_p
        s.SDL_RWFromConstMem.argtypes = [ctypes.c_void_p, ctypes.c_int]
        s.SDL_CreateRGBSurfaceWithFormat.restype = SurfaceP
        s.SDL_CreateRGBSurfaceWithFormat.argtypes = [ctypes.c_uint32, ctypes.c_int, ctypes.c_int,
                                                     ctypes.c_int, ctypes.c_uint32]
        s.SDL_FillRect.argtypes = [SurfaceP, ctypes.POINTER(Rect), ctypes.c_uint32]
        s.SDL_UpperBlit.argtypes = [SurfaceP, ctypes.POINTER(Rect), SurfaceP, ctypes.POINTER(Rect)]
        s.SDL_FreeSurface.argtypes = [SurfaceP]
        s.SDL_GetError.restype = ctypes.c_char_p
        i.IMG_Init.argtypes = [ctypes.c_int]
        i.IMG_Load_RW.restype = SurfaceP
        i.IMG_Load_RW.argtypes = [ctypes.c_void_p, ctypes.c_int]
        i.IMG_SavePNG.argtypes = [SurfaceP, ctypes.c_char_p]
        t.TTF_Init.restype = ctypes.c_int
        t.TTF_OpenFont.restype = ctypes.c_void_p
        t.TTF_OpenFont.argtypes = [ctypes.c_char_p, ctypes.c_int]
        t.TTF_RenderUTF8_Blended.restype = SurfaceP
        t.TTF_RenderUTF8_Blended.argtypes = [ctypes.c_void_p, ctypes.c_char_p, Color]
        if t.TTF_Init() != 0:
            sys.exit("contact_sheet: SDL2_ttf did not start: " + s.SDL_GetError().decode())

    def surface(self, w, h, rgb):
        surf = self.sdl.SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, PIXELFORMAT_ARGB8888)
        self.fill(surf, 0, 0, w, h, rgb)
        return surf

    def fill(self, surf, x, y, w, h, rgb):
        r, g, b = rgb
        self.sdl.SDL_FillRect(surf, ctypes.byref(Rect(x, y, w, h)), 0xFF000000 | r << 16 | g << 8 | b)

    def blit(self, src, dst, x, y):
        self.sdl.SDL_UpperBlit(src, None, dst, ctypes.byref(Rect(x, y, src.contents.w, src.contents.h)))

    def svg(self, text, size):
        """The picture rasterised at size × size, the way the game stretches it; None if unreadable."""
        data = stretched(text, size).encode("utf-8")
        buf = ctypes.create_string_buffer(data, len(data))
        rw = self.sdl.SDL_RWFromConstMem(buf, len(data))
        surf = self.img.IMG_Load_RW(rw, 1)
        return surf if surf else None

    def text(self, font, s, rgb):
        return self.ttf.TTF_RenderUTF8_Blended(font, s.encode("utf-8"), Color(*rgb, 255)) if s else None

    def font(self, path, size):
        f = self.ttf.TTF_OpenFont(path.encode(), size)
        if not f:
            sys.exit(f"contact_sheet: cannot open font {path}")
        return f


def stretched(svg, size):
    """The root <svg> tag given width and height = size, as the game's renderer does."""
    m = re.search(r"<svg\b[^>]*>", svg)
    if not m:
        return svg
    tag = re.sub(r'\s(width|height|preserveAspectRatio)="[^"]*"', "", m.group(0))
    tag = tag[:-1].rstrip("/") + f' width="{size}" height="{size}"' + ("/>" if m.group(0).endswith("/>") else ">")
    return svg[:m.start()] + tag + svg[m.end():]


def playable(full):
    for sep in SEPARATORS:
        full = full.replace(sep, "")
    return full


def centred(sdl, page, surf, cx, y):
    if surf:
        sdl.blit(surf, page, cx - surf.contents.w // 2, y)
        sdl.sdl.SDL_FreeSurface(surf)


def draw_cell(sdl, fonts, page, x, y, level, record, pictures, blind):
    sdl.fill(page, x + 4, y + 4, CELL_W - 8, CELL_H - 8, (246, 243, 236))
    words = record.get("words", ["", ""])
    full = record.get("ans", "")
    pun = "".join(words[:2]) != playable(full)
    label = f"{level}" + ("   pun" if pun and not blind else "")
    centred(sdl, page, sdl.text(fonts["small"], label, (150, 60, 40) if pun and not blind else (90, 90, 90)),
            x + CELL_W // 2, y + 8)
    px = x + (CELL_W - 2 * PICTURE - GAP) // 2
    for i in range(2):
        left = px + i * (PICTURE + GAP)
        sdl.fill(page, left, y + 34, PICTURE, PICTURE, (255, 255, 255))
        path = os.path.join(pictures, f"mrb-lvl-{level}-{i + 1}.svg")
        surf = None
        if os.path.isfile(path):
            with open(path, encoding="utf-8") as f:
                surf = sdl.svg(f.read(), PICTURE - 10)
        if surf:
            sdl.blit(surf, page, left + 5, y + 39)
            sdl.sdl.SDL_FreeSurface(surf)
        else:
            sdl.fill(page, left, y + 34, PICTURE, PICTURE, (220, 40, 40))
        if not blind and i < len(words):
            centred(sdl, page, sdl.text(fonts["small"], words[i], (40, 40, 40)),
                    left + PICTURE // 2, y + 38 + PICTURE)
    if not blind:
        centred(sdl, page, sdl.text(fonts["big"], full, (20, 90, 160)), x + CELL_W // 2, y + 68 + PICTURE)


def main(argv):
    ap = argparse.ArgumentParser(description="Contact sheets of the levels, for review.")
    ap.add_argument("--levels", default=os.path.join(ROOT, "content", "Jsons", "levels.json"))
    ap.add_argument("--pictures", default=os.path.join(ROOT, "content", "Pictures"))
    ap.add_argument("--out", default=os.path.join(ROOT, "out", "sheets"), help="folder for the pages")
    ap.add_argument("--from", dest="first", type=int, default=1)
    ap.add_argument("--to", dest="last", type=int, default=0, help="last level (default: all)")
    ap.add_argument("--columns", type=int, default=5)
    ap.add_argument("--rows", type=int, default=6)
    ap.add_argument("--blind", action="store_true", help="pictures and level numbers only")
    args = ap.parse_args(argv)

    with open(args.levels, encoding="utf-8") as f:
        levels = json.load(f)["levels"]
    last = len(levels) - 1 if args.last <= 0 else min(args.last, len(levels) - 1)
    numbers = list(range(max(1, args.first), last + 1))
    per_page = args.columns * args.rows
    sdl = Sdl()
    font_path = os.path.join(ROOT, "content", "fonts", "Comfortaa-Bold.ttf")
    fonts = {"small": sdl.font(font_path, 19), "big": sdl.font(font_path, 27)}
    os.makedirs(args.out, exist_ok=True)
    pages = 0
    for start in range(0, len(numbers), per_page):
        chunk = numbers[start:start + per_page]
        rows = (len(chunk) + args.columns - 1) // args.columns
        page = sdl.surface(args.columns * CELL_W, rows * CELL_H + 40, (255, 255, 255))
        title = f"levels {chunk[0]}-{chunk[-1]}" + ("  (blind)" if args.blind else "")
        centred(sdl, page, sdl.text(fonts["small"], title, (0, 0, 0)), args.columns * CELL_W // 2, 10)
        for k, level in enumerate(chunk):
            x, y = (k % args.columns) * CELL_W, 40 + (k // args.columns) * CELL_H
            record = levels[level] if isinstance(levels[level], dict) else {}
            draw_cell(sdl, fonts, page, x, y, level, record, args.pictures, args.blind)
        name = os.path.join(args.out, f"levels-{chunk[0]:04d}-{chunk[-1]:04d}"
                            + ("-blind" if args.blind else "") + ".png")
        if sdl.img.IMG_SavePNG(page, name.encode()) != 0:
            sys.exit(f"contact_sheet: cannot write {name}")
        sdl.sdl.SDL_FreeSurface(page)
        pages += 1
    print(f"{len(numbers)} levels on {pages} pages in {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
