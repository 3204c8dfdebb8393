/*
 * Compares two fonts in a Python script that reads their tables with fontTools and shapes one text
 * in both with hb-shape. Each source value is multiplied by the ratio of the two ems, rounded, and
 * held against the scaled font's value. Differences gather in one list and are printed together at
 * the end, so one run reports them all and a match prints nothing.
 */
#include "support/scaled_font.h"

#include "support/test_files.h"

namespace {

// Halves round down: at a ratio of 0.5, 5 becomes 2.5 and then 2. From 2048 to 1000 units, 1434
// becomes 700.2 and must read 700. An unchanged em counts as a difference itself. For hb-shape,
// "A=0@5,0+1366" splits into A, 0, 5, 0, 1366; the cluster is dropped and the rest compared with a
// slack of one unit.
const char* const kCompare = R"(
import sys, math, subprocess
from fontTools.ttLib import TTFont
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
r = b['head'].unitsPerEm / a['head'].unitsPerEm
bad = []
def scaled(v): return math.ceil(v * r - 0.5)
def check(what, old, new, slack=0):
    if abs(new - scaled(old)) > slack: bad.append('%s: %d -> %d, not %d' % (what, old, new, scaled(old)))
if a['head'].unitsPerEm == b['head'].unitsPerEm: bad.append('the units per em did not change')
for g in ('A', 'V', 'x', 'acutecomb', 'space'):
    if g in a['hmtx'].metrics and g in b['hmtx'].metrics: check('advance of ' + g, a['hmtx'][g][0], b['hmtx'][g][0])
for field in ('ascent', 'descent', 'lineGap'): check('hhea.' + field, getattr(a['hhea'], field), getattr(b['hhea'], field))
for field in ('sTypoAscender', 'sTypoDescender', 'sTypoLineGap', 'usWinAscent', 'usWinDescent', 'ySubscriptYSize',
              'ySuperscriptYOffset', 'yStrikeoutPosition', 'yStrikeoutSize', 'xAvgCharWidth'):
    check('OS/2.' + field, getattr(a['OS/2'], field), getattr(b['OS/2'], field))
if 'kern' in a and 'kern' in b:
    old, new = a['kern'].kernTables[0].kernTable, b['kern'].kernTables[0].kernTable
    for pair in list(old)[:200]:
        # The glyphs' pairs scale by the factor their transform measures
        # over 1000 units (0.488 for 1000 / 2048): a unit off at most.
        if pair in new: check('kern %s %s' % pair, old[pair], new[pair], 1)
        else: bad.append('kern %s %s is missing' % pair)
if 'cvt ' in a and 'cvt ' in b:
    for i, (old, new) in enumerate(zip(a['cvt '].values, b['cvt '].values)): check('cvt[%d]' % i, old, new)
if 'MATH' in a and 'MATH' in b:
    old, new = a['MATH'].table.MathConstants, b['MATH'].table.MathConstants
    for field in ('AxisHeight', 'FractionRuleThickness', 'SuperscriptShiftUp'):
        check('MATH ' + field, getattr(old, field).Value, getattr(new, field).Value)
def shaped(path):
    out = subprocess.run(['hb-shape', path, sys.argv[3]], capture_output=True, text=True).stdout
    # name=cluster@x,y+advance: the glyph and its offsets and advance
    glyphs = [g.replace('@', ',').replace('+', ',').replace('=', ',').split(',') for g in out.strip()[1:-1].split('|')]
    return [(g[0], [int(v) for v in g[2:]]) for g in glyphs]
old, new = shaped(sys.argv[1]), shaped(sys.argv[2])
if [g for g, _ in old] != [g for g, _ in new]: bad.append('hb-shape gives the glyphs %s, not %s' % (new, old))
for i, ((_, o), (_, n)) in enumerate(zip(old, new)):
    for k, (ov, nv) in enumerate(zip(o, n)): check('hb-shape glyph %d value %d' % (i, k), ov, nv, 1)
print('\n'.join(bad), end='')
)";

}  // namespace

// The order of the arguments matters: the script takes the first font as the one to scale from, so
// swapping them would invert the ratio.
std::string ScaledFontDifference(const std::string& source, const std::string& scaled, const std::string& text) {
  return RunCapture({"/usr/bin/python3", "-c", kCompare, source, scaled, text}, true);
}
