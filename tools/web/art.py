#!/usr/bin/python3
# Draws the page's logo and icon as SVG from the game's own art: the main menu's cloud
# (content/ui/logo-backdrop.svg) with the game's name set in the game's bold font, the
# letters turned into outlines so that the page shows them before any font has arrived.
# Writes logo.svg (the loader's), icon.svg and icon-maskable.svg (square, the home
# screen's) into OUT; the PNG
# icons are rendered from icon.svg by tools/web/icons.mjs. Needs Debian's fonttools.
#   /usr/bin/python3 tools/web/art.py CONTENT OUT [NAME]
import re
import sys
from pathlib import Path

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

content, out = Path(sys.argv[1]), Path(sys.argv[2])
name = sys.argv[3] if len(sys.argv) > 3 else "Mirabu"

font = TTFont(content / "fonts/Comfortaa-Bold.ttf")
glyphs = font.getGlyphSet()
cmap = font.getBestCmap()
upm = font["head"].unitsPerEm


def wordmark(cx, baseline, height):
    """The name's outlines as one SVG path, centred on cx, with capitals `height` tall."""
    scale = height / font["OS/2"].sCapHeight
    names = [cmap[ord(c)] for c in name if ord(c) in cmap]
    width = sum(glyphs[g].width for g in names) * scale
    pen = SVGPathPen(glyphs, ntos=lambda v: f"{v:.0f}")
    x = cx - width / 2
    for g in names:
        glyphs[g].draw(TransformPen(pen, (scale, 0, 0, -scale, x, baseline)))
        x += glyphs[g].width * scale
    return pen.getCommands(), width


backdrop = (content / "ui/logo-backdrop.svg").read_text()
inner = re.sub(r"^.*?<svg[^>]*>|</svg>\s*$", "", backdrop, flags=re.S).strip()


def mark(cx, baseline, height, max_width):
    d, width = wordmark(cx, baseline, height)
    if width > max_width:  # a long edition name is set smaller
        d, width = wordmark(cx, baseline - height * (1 - max_width / width) / 2, height * max_width / width)
    # A white outline, as on the menu, and the letters a little heavier than the face.
    return (f'<path d="{d}" fill="none" stroke="#FFFFFF" stroke-width="22" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="#5B3FD0" stroke="#5B3FD0" stroke-width="7" stroke-linejoin="round"/>')


# The loader's logo: the menu's cloud and name, as the main menu draws them.
(out / "logo.svg").write_text(
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 560" role="img" '
    f'aria-label="{name}">{inner}{mark(500, 330, 110, 700)}</svg>\n')

# The icons: the menu's sky behind the cloud and name. The maskable one keeps them inside
# the middle circle that a launcher may cut the icon to.
def icon(scale):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">'
            '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#5BC8F5"/><stop offset="1" stop-color="#7A5CF0"/>'
            '</linearGradient></defs><rect width="512" height="512" fill="url(#sky)"/>'
            f'<g transform="translate({256 - 500 * scale:.1f} {256 - 265 * scale:.1f}) scale({scale})">'
            f'{inner}{mark(500, 330, 110, 700)}</g></svg>\n')


(out / "icon.svg").write_text(icon(0.46))
(out / "icon-maskable.svg").write_text(icon(0.36))
