"""Synthetic fonts for the generation benchmarks.

    make_bench_font.py KIND GLYPHS PAIRS OUT

KIND is ttf (glyf outlines) or otf (CFF outlines). The font has GLYPHS
glyphs: .notdef, then DejaVu Sans's outlines (without instructions) over and
over, each mapped to a code of its own (printable ASCII and Latin letters
first, then the private use areas) and named after it as large fonts name
their glyphs ("uni0041", "u0F0000"). PAIRS kerning pairs go
into a GPOS kern feature of glyph pairs: the first left-hand glyphs each kern
with the same run of right-hand glyphs, as many of both as the count needs.
"""

import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.otlLib import builder as otl
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import otTables as ot

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def codes(count):
    """Code points for `count` glyphs: printable ASCII, Latin-1 letters,
    then the private use areas (BMP, planes 15 and 16)."""
    pools = [range(0x21, 0x7F), range(0xC0, 0x250), range(0xE000, 0xF900),
             range(0xF0000, 0xFFFFE), range(0x100000, 0x10FFFE)]
    out = []
    for pool in pools:
        for c in pool:
            if len(out) == count:
                return out
            out.append(c)
    return out


def kern_lookup(names, pairs):
    """A kern lookup of `pairs` glyph pairs, split into subtables of a few
    left-hand glyphs each and wrapped as extension subtables, so that no
    offset overflows and fontTools need not try its overflow repairs."""
    side = max(1, math.ceil(math.sqrt(pairs)))
    lefts, rights = names[:side], names[-side:]
    glyph_map = {n: i + 1 for i, n in enumerate(names)}
    glyph_map[".notdef"] = 0
    per_subtable = max(1, 12000 // side)
    subtables, made = [], 0
    for start in range(0, len(lefts), per_subtable):
        values = {}
        for left in lefts[start:start + per_subtable]:
            for right in rights:
                if made == pairs:
                    break
                values[(left, right)] = (otl.buildValue({"XAdvance": -(made % 97) - 1}), None)
                made += 1
        if not values:
            break
        extension = ot.ExtensionPos()
        extension.Format = 1
        extension.ExtensionLookupType = 2
        extension.ExtSubTable = otl.buildPairPosGlyphsSubtable(values, glyph_map)
        subtables.append(extension)
    lookup = ot.Lookup()
    lookup.LookupType = 9
    lookup.LookupFlag = 0
    lookup.SubTable = subtables
    lookup.SubTableCount = len(subtables)
    return lookup, glyph_map


def gpos_table(lookup):
    gpos = ot.GPOS()
    gpos.Version = 0x00010000
    gpos.LookupList = ot.LookupList()
    gpos.LookupList.Lookup = [lookup]
    gpos.LookupList.LookupCount = 1
    feature = ot.FeatureRecord()
    feature.FeatureTag = "kern"
    feature.Feature = ot.Feature()
    feature.Feature.FeatureParams = None
    feature.Feature.LookupListIndex = [0]
    feature.Feature.LookupCount = 1
    gpos.FeatureList = ot.FeatureList()
    gpos.FeatureList.FeatureRecord = [feature]
    gpos.FeatureList.FeatureCount = 1
    lang = ot.DefaultLangSys()
    lang.LookupOrder = None
    lang.ReqFeatureIndex = 0xFFFF
    lang.FeatureIndex = [0]
    lang.FeatureCount = 1
    script = ot.ScriptRecord()
    script.ScriptTag = "DFLT"
    script.Script = ot.Script()
    script.Script.DefaultLangSys = lang
    script.Script.LangSysRecord = []
    script.Script.LangSysCount = 0
    gpos.ScriptList = ot.ScriptList()
    gpos.ScriptList.ScriptRecord = [script]
    gpos.ScriptList.ScriptCount = 1
    table = newTable("GPOS")
    table.table = gpos
    return table


def main():
    kind, count, pairs, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    source = TTFont(DEJAVU)
    glyf, hmtx = source["glyf"], source["hmtx"]
    shapes = [n for n in source.getGlyphOrder()
              if glyf[n].numberOfContours > 0 and not glyf[n].isComposite()]
    values = codes(count - 1)
    names = [("uni%04X" if c <= 0xFFFF else "u%X") % c for c in values]
    order = [".notdef"] + names
    fb = FontBuilder(2048, isTTF=(kind == "ttf"))
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(dict(zip(values, names)))
    metrics, outlines = {".notdef": (1229, 0)}, {}
    for i, name in enumerate(order):
        shape = shapes[(i * 7) % len(shapes)]
        pen = TTGlyphPen(None) if kind == "ttf" else T2CharStringPen(hmtx[shape][0], None)
        if name != ".notdef":
            glyf[shape].draw(pen, glyf)
            metrics[name] = hmtx[shape]
        outlines[name] = pen.glyph() if kind == "ttf" else pen.getCharString()
    if kind == "ttf":
        fb.setupGlyf(outlines)
    else:
        fb.setupCFF("VxBench-Regular", {"FullName": "VxBench Regular"}, outlines, {})
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=1901, descent=-483)
    fb.setupNameTable({"familyName": "VxBench", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=1556, sTypoDescender=-492, usWinAscent=1901, usWinDescent=483)
    fb.setupPost()
    if pairs > 0:
        lookup, _ = kern_lookup(names, pairs)
        fb.font["GPOS"] = gpos_table(lookup)
    fb.save(out)


if __name__ == "__main__":
    main()
