#!/usr/bin/python3
"""Writes src/outputs/font_widths.inc: the advance widths of the figure's font, DejaVu Sans
and DejaVu Sans Bold, for the characters a figure is likely to hold (Latin, Greek, Cyrillic,
punctuation, arrows, mathematical operators). Both backends of the figure lay out text with
these widths, so the layout does not depend on a font library being present.

Run it again when the font changes (needs Debian's python3-fonttools and fonts-dejavu-core):
    /usr/bin/python3 scripts/font_widths.py > src/outputs/font_widths.inc
"""
import sys

from fontTools.ttLib import TTFont

FOLDER = "/usr/share/fonts/truetype/dejavu/"
RANGES = [(0x20, 0x7E), (0xA0, 0x24F), (0x370, 0x3FF), (0x400, 0x4FF), (0x2000, 0x20BF),
          (0x2100, 0x214F), (0x2190, 0x21FF), (0x2200, 0x22FF), (0xFFFD, 0xFFFD)]


def table(name, path):
    font = TTFont(path)
    units = font["head"].unitsPerEm
    assert units == 2048, units
    cmap = font.getBestCmap()
    metrics = font["hmtx"]
    version = font["name"].getDebugName(5)
    pairs = [(c, metrics[cmap[c]][0]) for first, last in RANGES for c in range(first, last + 1) if c in cmap]
    lines = [f"// {font['name'].getDebugName(4)}, {version}: {len(pairs)} characters.",
             f"inline constexpr std::uint16_t {name}MissingWidth = {metrics['.notdef'][0]};",
             f"inline constexpr CharacterWidth {name}[] = {{"]
    for i in range(0, len(pairs), 8):
        lines.append("    " + " ".join(f"{{0x{c:04x}, {w}}}," for c, w in pairs[i:i + 8]))
    lines.append("};")
    return "\n".join(lines)


print("// Advance widths of DejaVu Sans in 1/2048 em, sorted by character; written by")
print("// scripts/font_widths.py from the Debian font files. Do not edit by hand.")
print()
print(table("kRegularWidths", FOLDER + "DejaVuSans.ttf"))
print()
print(table("kBoldWidths", FOLDER + "DejaVuSans-Bold.ttf"))
