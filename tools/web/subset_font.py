#!/usr/bin/python3
# The page's copy of a font: only the letters, digits and punctuation that the game's texts
# use, without hinting (the page draws its text large), a third of the bytes a phone
# downloads before the menu. The font's licence reserves its name for the unmodified font,
# so the copy is named apart. Needs Debian's fonttools.
#   /usr/bin/python3 tools/web/subset_font.py IN.ttf OUT.ttf
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

source, target = sys.argv[1], sys.argv[2]
options = subset.Options()
options.hinting = False
options.desubroutinize = True
# The page draws text without a shaper, which reads none of the layout tables.
options.layout_features = []
options.drop_tables += ["GSUB", "GPOS", "GDEF", "DSIG"]
options.name_IDs = ["*"]
font = TTFont(source)
subsetter = subset.Subsetter(options)
# The game's texts are English: ASCII, Latin-1's signs (middle dot, degree, copyright, the
# multiplication and division signs), general punctuation, the euro and trade marks, arrows
# and a few mathematical signs.
subsetter.populate(unicodes=[*range(0x20, 0x7F), *range(0xA0, 0xC0), 0xD7, 0xF7, *range(0x2010, 0x2028),
                             *range(0x2030, 0x203B), 0x20AC, 0x2122, *range(0x2190, 0x2194), 0x2212,
                             0x2264, 0x2265])
subsetter.subset(font)
for record in font["name"].names:
    if record.nameID in (1, 3, 4, 6, 16, 18, 21):
        record.string = str(record.toUnicode()).replace("Comfortaa", "Mirabu Rounded")
font.save(target)
