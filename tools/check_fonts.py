#!/usr/bin/python3
"""Opens installed fonts and generates them again on each route, then compares.

Routes: .ttf -> .ttf, .otf -> .otf, .ttf -> .otf, .otf -> .ttf and
X -> .kzd -> X; a bitmap-only .otb goes to .ttf, to .otf and through .kzd
to .ttf. A font with GSUB or GPOS also goes to its own format with its
layout compiled from the feature code its tables were decompiled into
(the routes "ttf-fea" and "otf-fea": the stored tables are dropped, as if
the user answered "Compiled"); there every lookup must come back doing what
it did (tests/fixtures/opentype/compare_layout.py), which the column
"lookups kept" counts. For every written font it checks that the conversion ran,
that ots-sanitize accepts the result, and that what the font holds came back:
outlines (area and bounds of every glyph, and the unhinted 128-pixel raster
of those that differ; CFF to CFF, points with fractions that lost them and
stem hints that changed), vertical metrics, glyph names,
cmap, header and OS/2 fields, names, hmtx's left side bearings against the
glyphs' bounds, and the source's tables (less those the
target format cannot hold), the cmap's subtables, variation sequences (cmap
format 14), kern table pairs and the glyph count, HarfBuzz's shaping of sample texts of every
script the font maps, with each of its layout features, HarfBuzz's glyph names and extents
where the source has them, and (TrueType to
TrueType with the font's own programs) the hinted rendering at 9 to 40 ppem.
It prints one line per font and route that lost something, then a summary
table.

    tools/check_fonts.py --veltrax build/release/veltrax [--jobs 3] [--results FILE] [--standard | FONT-OR-DIR...]
    tools/check_fonts.py --compare SOURCE WRITTEN   (one line per finding)
    tools/check_fonts.py --serve                    (--compare for each "SOURCE<tab>WRITTEN" line read)
    tools/check_fonts.py --table FILE               (the summary table of a results file)

With --results, every finished job is added to FILE as one JSON line, so a
run that is stopped early still gives its table (--table FILE). The jobs run
in a fixed shuffled order, so that part of a run covers every folder and
route alike.

Type 1 fonts (.pfb and .pfa, with the .afm beside them when there is one)
take their own routes: .pfb -> .pfb, .pfb -> .otf, .pfb -> .ttf and
.pfb -> .kzd -> .pfb (.pfa likewise; URW's .t1 files go to .pfa). There
every glyph is rastered at 100 ppem by name in both fonts, and the
FontInfo, Private and Encoding values (as fontTools' PostScript reader
gives them) and the AFM values (header keys and values, names, codes,
widths, bounding boxes, ligatures and kerning, every number with its
decimals) are compared where the target holds them; a table per route
follows the sfnt one.

A Type 1 SOURCE (.t1, .pfb, .pfa) has no cmap to compare with: the written
font must then map the characters its glyph names give (the Adobe Glyph List,
uniXXXX and uXXXXX names, and what FreeType's Unicode cmap of the source
gives them, the dingbat names included), each to a glyph of such a name, and
hold the same glyph names. A TrueType SOURCE whose post table names no glyphs
(format 3) must come back without names in .ttf; in .otf, where every glyph
has a name, its cmap is compared by glyph id.
"""

import argparse
import concurrent.futures
import ctypes
import json
import os
import random
import re
import struct
import subprocess
import sys
import tempfile

import freetype

from fontTools.pens.basePen import BasePen, NullPen
from fontTools.misc.arrayTools import pointInRect, unionRect, updateBounds
from fontTools.misc.bezierTools import calcCubicBounds, calcQuadraticBounds
from fontTools.agl import LEGACY_AGL2UV
from fontTools.misc.fixedTools import floatToFixed
from fontTools.t1Lib import T1Font
from fontTools.ttLib import TTFont

# The fonts that stand for every way a font lost data on these routes (the
# codes of a cmap, contour directions, rotated components, fractional CFF
# coordinates, duplicate and standard glyph names, metrics and name fields,
# tables, instructions, scripts with complex shaping, names that look made
# by index): `--standard` checks them alone.
STANDARD_FONTS = [
    "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
    "/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf",
    "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf",
    "/usr/share/fonts/truetype/gentiumplus/GentiumPlus-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansMongolian-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
    "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
    "/usr/share/fonts/opentype/ebgaramond/EBGaramond08-Italic.otf",
    "/usr/share/fonts/opentype/freefont/FreeSans.otf",
    "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf",
    "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_RB.otf",
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_I.otf",
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RI.otf",
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RZI.otf",
    "/usr/share/fonts/opentype/urw-base35/D050000L.otf",
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
    "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf",
    "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf",
    "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyretermes-regular.otf",
    "/usr/share/texmf/fonts/opentype/public/tex-gyre-math/texgyrepagella-math.otf",
    "/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf",
]

DEFAULT_DIRS = ["/usr/share/fonts/truetype", "/usr/share/fonts/opentype", "/usr/share/texmf/fonts/opentype",
                "/usr/share/fonts/type1", "/usr/share/fonts/X11/Type1", "/usr/share/texmf/fonts/type1"]
OTS = "/usr/bin/ots-sanitize"

# Tables that only one outline format holds, and those every generation
# rebuilds or rightly drops (a signature no longer matches the font).
ONLY_TT = {"glyf", "loca", "fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX", "cvar", "gvar"}
ONLY_CFF = {"CFF ", "CFF2", "VORG"}
DROPPED = {"DSIG"}


def has_layout(path):
  """Whether the font has a GSUB or GPOS table."""
  try:
    f = TTFont(path, lazy=True)
    return "GSUB" in f or "GPOS" in f
  except Exception:  # a font fontTools cannot read goes by the other routes only
    return False


def route_list(path):
  ext = os.path.splitext(path)[1].lower()
  if ext in TYPE1_SOURCE_EXTS:
    return type1_route_list(path)
  if ext == ".ttf":
    return [("ttf", ".ttf", [".ttf"]), ("ttf-otf", ".ttf", [".otf"]), ("kzd", ".ttf", [".kzd", ".ttf"])] + \
        ([("ttf-fea", ".ttf", [".ttf"])] if has_layout(path) else [])
  if ext == ".otf":
    return [("otf", ".otf", [".otf"]), ("otf-ttf", ".otf", [".ttf"]), ("kzd", ".otf", [".kzd", ".otf"])] + \
        ([("otf-fea", ".otf", [".otf"])] if has_layout(path) else [])
  if ext == ".otb":
    # A bitmap-only sfnt: the program writes no .otb, so it goes to both
    # outline formats (which keep its bitmap tables) and through .kzd.
    return [("otb-ttf", ".otb", [".ttf"]), ("otb-otf", ".otb", [".otf"]), ("kzd", ".otb", [".kzd", ".ttf"])]
  return []


ROUTE_TITLES = {
    "ttf": ".ttf → .ttf",
    "otf": ".otf → .otf",
    "ttf-otf": ".ttf → .otf",
    "otf-ttf": ".otf → .ttf",
    "otb-ttf": ".otb → .ttf",
    "otb-otf": ".otb → .otf",
    "kzd": "via .kzd",
    "ttf-fea": ".ttf → .ttf, layout compiled",
    "otf-fea": ".otf → .otf, layout compiled",
}

# Opens a font, drops its stored layout tables (so that nothing but its
# feature code, made from them, can give the written font its layout) and
# generates it: what the generate procedure does when the user answers
# "Compiled".
COMPILED_LAYOUT_SCRIPT = """
import sys
font = vx.OpenFont(sys.argv[1])
tables = font.truetypetables
i = 0
while i < len(tables):
    if tables[i].tag in ('GSUB', 'GPOS', 'GDEF', 'BUSG', 'SOPG', 'FEDG'):
        del tables[i]
    else:
        i += 1
vx.GenerateFont(font, ftTRUETYPE if sys.argv[2].endswith('.ttf') else ftOPENTYPE, sys.argv[2])
"""
COMPARE_LAYOUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "opentype",
                              "compare_layout.py")


def lookups_differ(src_path, out_path):
  """How many lookups of the source the written font lacks or has changed,
  feature by feature, with the first; None when all came back."""
  proc = subprocess.run(["/usr/bin/python3", COMPARE_LAYOUT, src_path, "--compiled", out_path], capture_output=True,
                        text=True)
  lines = proc.stdout.splitlines()
  missing = [l for l in lines if l.startswith("MISMATCH missing") or l.startswith("MISMATCH glyph count")]
  if proc.returncode != 0 or not any(l.startswith("compared ") for l in lines):
    return "not compared: " + ((proc.stderr or proc.stdout).strip().splitlines() or ["no output"])[-1][:120]
  if not missing:
    return None
  return "%d lookups lost or changed, e.g. %s" % (len(missing), missing[0][len("MISMATCH missing in "):][:120])


def post_nameless_glyphs(f):
  """The glyph ids a post table of format 2 gives an empty name."""
  if "post" not in f or "post" not in f.reader.tables:
    return set()
  raw = f.reader["post"]
  if len(raw) < 34 or struct.unpack(">I", raw[:4])[0] != 0x00020000:
    return set()
  count = struct.unpack(">H", raw[32:34])[0]
  if len(raw) < 34 + 2 * count:
    return set()
  indices = struct.unpack(">%dH" % count, raw[34:34 + 2 * count])
  names, at = [], 34 + 2 * count
  while at < len(raw):
    n = raw[at]
    names.append(raw[at + 1:at + 1 + n])
    at += 1 + n
  return {gid for gid, i in enumerate(indices) if i >= 258 and i - 258 < len(names) and not names[i - 258]}


def vertical_metrics(f):
  out = {}
  if "hhea" in f:
    h = f["hhea"]
    out.update(hheaAscent=h.ascent, hheaDescent=h.descent, hheaLineGap=h.lineGap)
  if "OS/2" in f:
    o = f["OS/2"]
    out.update(typoAscender=o.sTypoAscender, typoDescender=o.sTypoDescender, typoLineGap=o.sTypoLineGap,
               winAscent=o.usWinAscent, winDescent=o.usWinDescent)
  if "vhea" in f:
    v = f["vhea"]
    out.update(vheaAscent=v.ascent, vheaDescent=v.descent, vheaLineGap=v.lineGap)
  return out


def other_fields(f):
  out = {}
  head = f["head"]
  # The 16.16 value itself: a revision need not be whole thousandths.
  out["fontRevision"] = "%s (0x%08X)" % (round(head.fontRevision, 5), floatToFixed(head.fontRevision, 16) & 0xFFFFFFFF)
  out["macStyle"] = head.macStyle
  if "OS/2" in f:
    o = f["OS/2"]
    out["OS/2.version"] = o.version
    out["fsSelection"] = o.fsSelection
    out["sFamilyClass"] = o.sFamilyClass
    for name in ("ySubscriptXSize", "ySubscriptYSize", "ySubscriptYOffset", "ySuperscriptXSize",
                 "ySuperscriptYSize", "ySuperscriptYOffset", "yStrikeoutSize", "yStrikeoutPosition"):
      out[name] = getattr(o, name)
    if o.version >= 2:
      out["usMaxContext"] = o.usMaxContext
  return out


def name_records(f):
  """The name records (ids below 256, less the unique id and the version);
  of a key listed more than once, the first, which readers find."""
  if "name" not in f:
    return set()
  first = {}
  for n in f["name"].names:
    if n.nameID < 256 and n.nameID not in (3, 5):
      first.setdefault((n.nameID, n.platformID, n.platEncID, n.langID), n.toUnicode())
  return set(key + (text,) for key, text in first.items())


class _MeasurePen(BasePen):
  """The absolute area (as AreaPen sums it), the exact bounds (as BoundsPen
  finds them) and whether any point is off the whole units, of a glyph drawn
  once with its components decomposed."""

  def __init__(self, glyph_set):
    super().__init__(glyph_set)
    self.area = 0
    self.bounds = None
    self.fractions = False

  def _point(self, p):
    # A fraction counts from a hundredth of a unit, the precision the
    # program writes CFF fractions in (-93.998 is written as -94).
    if not self.fractions and (round(p[0] * 100) % 100 or round(p[1] * 100) % 100):
      self.fractions = True
    self.bounds = updateBounds(self.bounds, p) if self.bounds else (p[0], p[1], p[0], p[1])

  def _moveTo(self, p):
    self._point(p)
    self._p0 = self._start = p

  def _line(self, p1):
    x0, y0 = self._p0
    self.area -= (p1[0] - x0) * (p1[1] + y0) * .5
    self._p0 = p1

  def _lineTo(self, p):
    self._point(p)
    self._line(p)

  def _qCurveToOne(self, p1, p2):
    self._point(p2)
    for v in p1:
      if not self.fractions and round(v * 100) % 100:
        self.fractions = True
    p0 = self._p0
    if not pointInRect(p1, self.bounds):
      self.bounds = unionRect(self.bounds, calcQuadraticBounds(p0, p1, p2))
    x0, y0 = p0[0], p0[1]
    x1, y1 = p1[0] - x0, p1[1] - y0
    x2, y2 = p2[0] - x0, p2[1] - y0
    self.area -= (x2 * y1 - x1 * y2) / 3
    self._line(p2)

  def _curveToOne(self, p1, p2, p3):
    self._point(p3)
    for v in p1 + p2:
      if not self.fractions and round(v * 100) % 100:
        self.fractions = True
    p0 = self._p0
    if not pointInRect(p1, self.bounds) or not pointInRect(p2, self.bounds):
      self.bounds = unionRect(self.bounds, calcCubicBounds(p0, p1, p2, p3))
    x0, y0 = p0[0], p0[1]
    x1, y1 = p1[0] - x0, p1[1] - y0
    x2, y2 = p2[0] - x0, p2[1] - y0
    x3, y3 = p3[0] - x0, p3[1] - y0
    self.area -= (x1 * (-y2 - y3) + x2 * (y1 - 2 * y3) + x3 * (y1 + 2 * y2)) * 0.15
    self._line(p3)

  def _closePath(self):
    self._line(self._start)
    del self._p0, self._start

  def _endPath(self):
    if self._p0 != self._start:  # an open contour has no area
      raise NotImplementedError
    del self._p0, self._start


def glyph_measures(f):
  """Absolute area and bounds of every glyph in glyph order, each glyph
  decoded once (kept with the font); (-1.0, None) for a glyph the reader
  cannot draw."""
  cached = getattr(f, "_vx_glyph_measures", None)
  if cached is not None:
    return cached
  if not any(t in f for t in ("glyf", "CFF ", "CFF2")):
    # A font of bitmaps alone (colour emoji): no outline to measure.
    f._vx_glyph_measures = [(0.0, None)] * len(f.getGlyphOrder())
    f._vx_glyph_fractions = [False] * len(f.getGlyphOrder())
    return f._vx_glyph_measures
  gs = f.getGlyphSet()
  shapes, fractions = [], []
  for name in f.getGlyphOrder():
    try:
      pen = _MeasurePen(gs)
      gs[name].draw(pen)
      shapes.append((abs(pen.area), pen.bounds))
      fractions.append(pen.fractions)
    except Exception:  # a glyph the reader cannot draw counts as changed
      shapes.append((-1.0, None))
      fractions.append(False)
  f._vx_glyph_measures = shapes
  f._vx_glyph_fractions = fractions
  return shapes


def glyph_fractions(f):
  """Whether each glyph, in glyph order, has a point off the whole units."""
  glyph_measures(f)
  return f._vx_glyph_fractions


def glyph_shapes(f):
  """Absolute area and bounds of every glyph by glyph id."""
  return glyph_measures(f)


def stems_differ(a, b):
  """Whether two glyphs' stems differ by more than the hundredth of a unit
  the program writes CFF stems to (-16.625 is written as -16.63)."""
  return len(a) != len(b) or any(x[0] != y[0] or abs(x[1] - y[1]) > 1 or abs(x[2] - y[2]) > 1 for x, y in zip(a, b))


def glyph_stems(f):
  """The stem hints of every glyph of a CFF font in glyph order, each a
  sorted list of (kind, bottom, top) with the edges in hundredths of a unit
  (the implied stems of a first hint or counter mask included). A stem
  that no hint mask in force while the outline is drawn turns on is left
  out: it hints nothing (a mask replaced before anything was drawn counts
  for nothing)."""
  from fontTools.misc import psCharStrings
  found = []
  # The hint masks: those in force while something was drawn ("used", None
  # for all stems: drawing came before any mask), the last one met, and
  # whether anything was drawn since it.
  state = {}

  class Drawn(NullPen):
    def _drew(self, *args):
      state["drawn"] = True

    moveTo = lineTo = curveTo = qCurveTo = _drew

  class Stems(psCharStrings.T2OutlineExtractor):
    def stems(self, kind):
      args = self.popallWidth()
      pos = 0
      for i in range(0, len(args) - 1, 2):
        pos += args[i]
        found.append((kind, round(pos * 100), round((pos + args[i + 1]) * 100)))
        pos += args[i + 1]
      self.hintCount += len(args) // 2

    def op_hstem(self, index):
      self.stems("h")

    def op_vstem(self, index):
      self.stems("v")

    op_hstemhm, op_vstemhm = op_hstem, op_vstem

    def op_hintmask(self, index):
      if not self.hintMaskBytes:
        self.stems("v")
        self.hintMaskBytes = (self.hintCount + 7) // 8
      mask, index = self.callingStack[-1].getBytes(index, self.hintMaskBytes)
      if state.get("drawn"):
        if state.get("last") is None:
          state["used"] = None  # drawn with every stem
        elif state.get("used", set()) is not None:
          state["used"] = state.get("used", set()) | state["last"]
      state["last"] = {i for i in range(8 * len(mask)) if mask[i // 8] & (0x80 >> (i % 8))}
      state["drawn"] = False
      return mask, index

    def op_cntrmask(self, index):
      if not self.hintMaskBytes:
        self.stems("v")
        self.hintMaskBytes = (self.hintCount + 7) // 8
      return self.callingStack[-1].getBytes(index, self.hintMaskBytes)

  cached = getattr(f, "_vx_glyph_stems", None)
  if cached is not None:
    return cached
  top = f["CFF "].cff.topDictIndex[0]
  charstrings = top.CharStrings
  out = []
  for name in f.getGlyphOrder():
    found.clear()
    state.clear()
    cs = charstrings[name]
    try:
      cs.decompile()
      private = getattr(cs, "private", None) or top.Private
      extractor = Stems(Drawn(), getattr(private, "Subrs", None) or [], cs.globalSubrs,
                        private.nominalWidthX, private.defaultWidthX, private)
      extractor.execute(cs)
      if "last" in state:  # masks were met
        used = state.get("used", set())
        if used is not None:
          used = used | state["last"] if state.get("drawn") else used
          found[:] = [stem for i, stem in enumerate(found) if i in used]
    except Exception:  # a charstring the reader cannot run counts as changed
      found.append(("?", 0, 0))
    out.append(sorted(set(found)))
  f._vx_glyph_stems = out
  return out


def hmtx_off_bounds(font):
  """Glyphs whose hmtx left side bearing is a unit or more away from their
  xMin: fontTools' exact bounds of a CFF outline (which may be fractional);
  the xMin of a TrueType glyph's points, off-curve ones included, which is
  what a TrueType bearing stands for (an off-curve point may lie left of
  the curve's own extreme)."""
  if "hmtx" not in font:
    return []
  cached = getattr(font, "_vx_hmtx_off", None)
  if cached is not None:
    return cached
  glyf = font["glyf"] if "glyf" in font else None
  off = []
  for name, (area, bounds) in zip(font.getGlyphOrder(), glyph_measures(font)):
    if area < 0:  # a glyph the reader cannot draw is counted elsewhere
      continue
    if bounds is not None and glyf is not None:
      glyph = glyf[name]
      if glyph.numberOfContours == 0:
        continue
      glyph.recalcBounds(glyf)
      bounds = (glyph.xMin,)
    if bounds is not None and abs(font["hmtx"][name][1] - bounds[0]) >= 1:
      off.append(name)
  font._vx_hmtx_off = off
  return off


def shapes_differ(a, b, upem):
  pixel = upem / 128.0
  (area_a, box_a), (area_b, box_b) = a, b
  if (box_a is None) != (box_b is None):
    return True
  if box_a is not None and max(abs(x - y) for x, y in zip(box_a, box_b)) > pixel / 2:
    return True
  return abs(area_a - area_b) > max(pixel * pixel, 0.01 * area_a)


def rasters_differ(face_a, face_b, gid):
  """Whether a pixel's unhinted 128-pixel coverage differs by half or more
  away from the glyph's edges."""
  try:
    return raster_changed(glyph_bitmap(face_a, gid), glyph_bitmap(face_b, gid))
  except freetype.FT_Exception:
    return True


def raster_faces(src_path, out_path):
  faces = []
  for path in (src_path, out_path):
    face = freetype.Face(path)
    face.set_pixel_sizes(0, 128)
    faces.append(face)
  return faces


# TrueType programs a CFF font carries: kept in its OpenType output, not
# made the hinting of the glyf outlines of its TrueType one.
PROGRAMS = {"fpgm", "prep", "cvt "}


def tables_lost(src, dst, dst_ext):
  lost = []
  cff = "CFF " in src or "CFF2" in src
  for tag in src.keys():
    if tag == "GlyphOrder" or tag in dst or tag in DROPPED:
      continue
    # An empty table holds nothing, and the sanitizer rejects a font that
    # lists one (NanumGothic's TSI3): it is left out.
    if src.reader is not None and tag in src.reader.tables and src.reader.tables[tag].length == 0:
      continue
    if dst_ext == ".otf" and tag in ONLY_TT and not (cff and tag in PROGRAMS):
      continue
    if dst_ext == ".ttf" and cff and tag in PROGRAMS:
      continue
    if dst_ext == ".ttf" and tag in ONLY_CFF:
      continue
    lost.append(tag.strip())
  return lost


TYPE1_EXTS = (".t1", ".pfb", ".pfa")


def name_codes(name):
  """The Unicode values a glyph name gives."""
  m = re.fullmatch(r"uni([0-9A-F]{4})", name) or re.fullmatch(r"u([0-9A-F]{4,6})", name)
  if m:
    v = int(m.group(1), 16)
    return [v] if v <= 0x10FFFF and not 0xD800 <= v <= 0xDFFF else []
  return LEGACY_AGL2UV.get(name, [])


# Codes FreeType gives a glyph of these names as a stand-in when no glyph of
# the font holds them (NBSP for "space"...): its guess, not the font's.
FREETYPE_EXTRAS = {0x0394: "Delta", 0x03A9: "Omega", 0x2215: "fraction", 0x00AD: "hyphen", 0x02C9: "macron",
                   0x03BC: "mu", 0x2219: "periodcentered", 0x00A0: "space", 0x021A: "Tcommaaccent",
                   0x021B: "tcommaaccent"}


def freetype_unicodes(path):
  """FreeType's Unicode cmap of a Type 1 font, less its stand-ins: the codes
  the glyph names give by the Adobe lists (also the dingbat names a1...),
  without the variants it maps when the plain glyph is missing (A.sc)."""
  face = freetype.Face(path)
  try:
    face.select_charmap(freetype.FT_ENCODING_UNICODE)
  except freetype.FT_Exception:
    return {}
  out = {}
  code, gid = face.get_first_char()
  while gid:
    name = face.get_glyph_name(gid).decode("latin-1")
    if FREETYPE_EXTRAS.get(code) != name and "." not in name[1:]:
      out[code] = name
    code, gid = face.get_next_char(code, gid)
  return out


def compare_type1(src_path, out_path):
  """What differs between a Type 1 font and the sfnt font written from it."""
  t1 = parsed_type1(src_path)
  names = set(t1["CharStrings"].keys())
  dst = TTFont(out_path, lazy=True)
  found = {}
  dst_names = set(dst.getGlyphOrder())
  if names != dst_names:
    lost, added = sorted(names - dst_names), sorted(dst_names - names)
    found["names"] = "%d lost, %d added, e.g. %s" % (len(lost), len(added), " ".join((lost + added)[:6]))
  claims = {}
  for name in names:
    for code in name_codes(name):
      claims.setdefault(code, set()).add(name)
  for code, name in freetype_unicodes(src_path).items():
    claims.setdefault(code, set()).add(name)
  cmap = dst.getBestCmap() or {}
  unread = harfbuzz_unnamed(out_path, sorted(cmap))
  if unread:
    found["harfbuzz"] = unread
  wrong = sorted(c for c in set(claims) | set(cmap) if cmap.get(c) not in claims.get(c, ()))
  if wrong:
    found["cmap"] = "%d of %d codes differ, e.g. %s" % (len(wrong), len(claims), ", ".join(
        "U+%04X %s" % (c, cmap.get(c, "unmapped")) for c in wrong[:4]))
  return found


def compare(src_path, out_path, dst_ext, src=None):
  """What differs between the source and the written font, as a dict of
  findings; `src` is the source read already, if it was."""
  src = src or TTFont(src_path, lazy=True)
  dst = TTFont(out_path, lazy=True)
  found = {}
  src_order, dst_order = src.getGlyphOrder(), dst.getGlyphOrder()
  # A TrueType or bitmap font whose post table names no glyphs (format 3) has only the
  # names fontTools makes up: a CFF font must name its glyphs, so there the
  # names are not compared, and the cmap is compared by glyph id.
  unnamed = ("CFF " not in src and ("post" not in src or src["post"].formatType == 3.0) and dst_ext == ".otf")
  # Glyphs whose post entry is an empty name: fontTools calls them
  # glyphNNNNN, the program names them (from their codes): by glyph id too.
  nameless = post_nameless_glyphs(src) if not unnamed and len(src_order) == len(dst_order) else set()
  # A CID-keyed CFF font names no glyphs either (fontTools says cid00001,
  # the program cid1).
  if "CFF " in src and len(src_order) == len(dst_order) and hasattr(src["CFF "].cff.topDictIndex[0], "ROS"):
    nameless = set(range(len(src_order)))
  if len(src_order) != len(dst_order):
    found["names"] = "%d glyphs instead of %d" % (len(dst_order), len(src_order))
  elif src_order != dst_order and not unnamed:
    diff = [(a, b) for i, (a, b) in enumerate(zip(src_order, dst_order)) if a != b and i not in nameless]
    if diff:
      found["names"] = "%d names changed, e.g. %s" % (len(diff), ", ".join("%s→%s" % d for d in diff[:4]))
  a, b = src.getBestCmap() or {}, dst.getBestCmap() or {}
  if unnamed or nameless:
    a = {code: src.getGlyphID(name) for code, name in a.items()}
    b = {code: dst.getGlyphID(name) for code, name in b.items()}
  if a != b:
    diff = sorted(set(a.items()) ^ set(b.items()))
    found["cmap"] = "%d mappings differ, e.g. %s" % (len(diff), ", ".join("U+%04X %s" % d for d in diff[:4]))
  va, vb = vertical_metrics(src), vertical_metrics(dst)
  diff = [k for k in va if va.get(k) != vb.get(k)]
  if diff:
    found["vmetrics"] = ", ".join("%s %s→%s" % (k, va[k], vb.get(k)) for k in diff)
  fa, fb = other_fields(src), other_fields(dst)
  diff = [k for k in fa if fa.get(k) != fb.get(k)]
  if diff:
    found["fields"] = ", ".join("%s %s→%s" % (k, fa[k], fb.get(k)) for k in diff)
  # Records the source had that are missing or changed (added ones are not
  # a loss: generation may add the Macintosh names).
  lost = sorted(name_records(src) - name_records(dst))
  if lost:
    found["name records"] = "%d lost or changed, e.g. %s" % (len(lost), ", ".join("%d/%d/%d/0x%X" % r[:4]
                                                                                  for r in lost[:5]))
  lost = tables_lost(src, dst, dst_ext)
  if lost:
    found["tables"] = " ".join(lost)
  if "kern" in dst and "kern" not in src:
    found["kern"] = "kern table added"
  off = hmtx_off_bounds(dst)
  if off and "glyf" in src and "glyf" in dst:
    # TrueType to TrueType: a bearing the source itself held off its
    # glyph's xMin comes back as it was.
    src_off = set(hmtx_off_bounds(src))
    off = [n for n in off if n not in src_off or n not in src["hmtx"].metrics or
           src["hmtx"][n] != dst["hmtx"][n]]
  if off:
    found["hmtx"] = "%d bearings off their glyph's xMin, e.g. %s" % (len(off), " ".join(off[:5]))
  if len(src_order) == len(dst_order):
    upem = src["head"].unitsPerEm
    sa, sb = glyph_shapes(src), glyph_shapes(dst)
    changed = [i for i in range(len(sa)) if shapes_differ(sa[i], sb[i], upem)]
    # Area and bounds flag a glyph cheaply; its raster decides (a glyph whose
    # mirrored component's contour runs the other way has another signed
    # area but the same pixels).
    if changed:
      face_a, face_b = raster_faces(src_path, out_path)
      changed = [src_order[i] for i in changed if rasters_differ(face_a, face_b, i)]
    if changed:
      found["outline"] = "%d glyphs, e.g. %s" % (len(changed), " ".join(changed[:5]))
    # Points with fractions stay so where the target holds them (CFF).
    if "CFF " in src and dst_ext == ".otf":
      lost = [n for n, a, b in zip(src_order, glyph_fractions(src), glyph_fractions(dst)) if a and not b]
      if lost:
        found["fractions"] = "%d glyphs rounded to whole units, e.g. %s" % (len(lost), " ".join(lost[:5]))
      # Stem hints as read, fractions included (the glyph's own stems: an
      # autohinted glyph of a source without any is left out).
      changed = [n for n, a, b in zip(src_order, glyph_stems(src), glyph_stems(dst)) if a and stems_differ(a, b)]
      if changed:
        found["stems"] = "%d glyphs' stem hints changed, e.g. %s" % (len(changed), " ".join(changed[:5]))
  else:
    found["outline"] = "glyph count differs"
  found.update(sfnt_inventory(src, dst, dst_ext, by_id=bool(nameless)))
  shaping = shaping_differs(src_path, out_path, src)
  if shaping:
    found["shaping"] = shaping
  unread = harfbuzz_unread(src_path, out_path, src)
  if unread:
    found["harfbuzz"] = unread
  if "glyf" in src and "glyf" in dst and "fpgm" in src:
    hinting = hinted_rendering_differs(src_path, out_path, src)
    if hinting:
      found["hinting"] = hinting
  return found


def cmap_subtables(f):
  """The cmap's subtables as (platform, encoding, format) triples."""
  return set((t.platformID, t.platEncID, t.format) for t in f["cmap"].tables) if "cmap" in f else set()


def variation_sequences(f):
  """The format 14 sequences as (base, selector, glyph name or None for the default glyph)."""
  out = set()
  for t in f["cmap"].tables if "cmap" in f else []:
    if t.format == 14:
      for selector, entries in t.uvsDict.items():
        out.update((base, selector, name) for base, name in entries)
  return out


def kern_pairs(f):
  """The pairs of the kern table's format 0 subtables, by glyph names (the first value of a pair wins)."""
  pairs = {}
  if "kern" in f:
    for sub in f["kern"].kernTables:
      if getattr(sub, "format", None) == 0:
        for pair, value in sub.kernTable.items():
          pairs.setdefault(pair, value)
  return pairs


def sfnt_inventory(src, dst, dst_ext, by_id=False):
  """What a route lost of what every sfnt font holds: cmap subtables,
  variation sequences (by glyph id where the source's names were made),
  kern table pairs and the glyph count."""
  found = {}
  lost = sorted(cmap_subtables(src) - cmap_subtables(dst))
  if lost:
    found["cmap subtables"] = "lost " + ", ".join("%d/%d/%d" % t for t in lost)
  va, vb = variation_sequences(src), variation_sequences(dst)
  if by_id:
    va = {(b, s, src.getGlyphID(n) if n else None) for b, s, n in va}
    vb = {(b, s, dst.getGlyphID(n) if n else None) for b, s, n in vb}
  if va != vb:
    diff = sorted(va ^ vb, key=lambda s: (s[0], s[1], str(s[2])))
    found["variation sequences"] = "%d of %d differ, e.g. %s" % (len(diff), len(va), ", ".join(
        "U+%04X U+%04X %s" % s for s in diff[:3]))
  ka, kb = kern_pairs(src), kern_pairs(dst)
  if ka != kb:
    changed = sum(1 for p in ka if kb.get(p) != ka[p]) + sum(1 for p in kb if p not in ka)
    found["kern pairs"] = "%d → %d pairs, %d differ" % (len(ka), len(kb), changed)
  na, nb = len(src.getGlyphOrder()), len(dst.getGlyphOrder())
  if na != nb:
    found["glyph count"] = "%d → %d" % (na, nb)
  return found


HB_SHAPE = "/usr/bin/hb-shape"
LATIN_SAMPLE = "AVATAR To Ty Wa office affluent fjord 1/2 12:30 \"Q\" (x) T.V."


def sample_lines(font):
  """Lines of text covering every script of the font's cmap: its characters
  in code order, sixteen to a line (at most 96 of a script), and a Latin
  sample with kerning pairs and ligatures."""
  from fontTools import unicodedata
  by_script = {}
  for code in sorted((font.getBestCmap() or {}).keys()):
    if code < 0x20 or 0xD800 <= code <= 0xDFFF or code in (0x2028, 0x2029, 0x85):
      continue
    chars = by_script.setdefault(unicodedata.script(chr(code)), [])
    if len(chars) < 96:
      chars.append(chr(code))
  lines = []
  for chars in by_script.values():
    lines += ["".join(chars[i:i + 16]) for i in range(0, len(chars), 16)]
  if "Latn" in by_script:
    lines.append(LATIN_SAMPLE)
  return lines


def layout_features(font):
  tags = set()
  for tag in ("GSUB", "GPOS"):
    if tag in font and font[tag].table.FeatureList:
      tags.update(r.FeatureTag for r in font[tag].table.FeatureList.FeatureRecord)
  return sorted(tags)


def hb_shape_outputs(arg_lists):
  """What hb-shape prints for each list of arguments, all run in one
  process (its batch mode writes each run to a file of its own); runs that
  batch mode leaves without output run again alone."""
  outputs = [None] * len(arg_lists)
  with tempfile.TemporaryDirectory(prefix="vx-shape-") as tmp:
    files = [os.path.join(tmp, "%d.txt" % i) for i in range(len(arg_lists))]
    batch = "".join(";".join(args + ["--output-file=" + out]) + "\n" for args, out in zip(arg_lists, files))
    if "\n" not in "".join("".join(args) for args in arg_lists) and max(map(len, batch.splitlines())) < 4000:
      subprocess.run([HB_SHAPE, "--batch"], input=batch, capture_output=True, text=True)
      for i, out in enumerate(files):
        if os.path.exists(out):
          with open(out, encoding="utf-8", errors="replace") as f:
            outputs[i] = f.read()
  for i, args in enumerate(arg_lists):
    if outputs[i] is None:
      outputs[i] = subprocess.run([HB_SHAPE] + args, capture_output=True, text=True).stdout
  return outputs


def shaping_differs(src_path, out_path, src):
  """The first feature setting under which HarfBuzz shapes the sample lines
  differently (glyph ids, clusters and positions), or None."""
  if not os.path.exists(HB_SHAPE):
    return None
  lines = sample_lines(src)
  if not lines:
    return None
  with tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="utf-8", delete=False) as text:
    text.write("\n".join(lines) + "\n")
  try:
    settings = [""] + ["+" + t for t in layout_features(src)]
    arg_lists = []
    for features in settings:
      for path in (src_path, out_path):
        args = ["--no-glyph-names", "--text-file=" + text.name, path]
        if features:
          args.insert(0, "--features=" + features)
        arg_lists.append(args)
    outputs = hb_shape_outputs(arg_lists)
  finally:
    os.unlink(text.name)
  for i, features in enumerate(settings):
    a, b = outputs[2 * i], outputs[2 * i + 1]
    if a != b:
      a, b = a.splitlines(), b.splitlines()
      line = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), 0)
      return "%s: %r" % (features or "default features", lines[line][:24] if line < len(lines) else "")
  return None


def harfbuzz_glyphs(path, codes):
  """hb-shape's glyph names and whether each has a box, one per code (the
  fallback shaper substitutes nothing)."""
  args = [HB_SHAPE, "--shapers=fallback", "--show-extents", "--no-positions", "--no-clusters",
          "--unicodes=" + ",".join("U+%04X" % c for c in codes), path]
  line = subprocess.run(args, capture_output=True, text=True).stdout.strip()
  return [(m.group(1), m.group(2) != "0,0,0,0") for m in re.finditer(r"(.*?)<(-?\d+,-?\d+,-?\d+,-?\d+)>[|\]]",
                                                                        line[1:])]


def harfbuzz_unread(src_path, out_path, src, limit=96):
  """The first of the source's first `limit` mapped characters whose glyph
  HarfBuzz names or draws in the source but not in the written font (a
  table HarfBuzz refuses: its glyphs come as gidN without outlines), or
  None."""
  if not os.path.exists(HB_SHAPE):
    return None
  codes = sorted((src.getBestCmap() or {}).keys())[:limit]
  if not codes:
    return None
  a, b = harfbuzz_glyphs(src_path, codes), harfbuzz_glyphs(out_path, codes)
  if len(a) != len(b):
    return "%d glyphs shaped instead of %d" % (len(b), len(a))
  for code, (name_a, box_a), (name_b, box_b) in zip(codes, a, b):
    if re.fullmatch(r"gid\d+", name_b) and not re.fullmatch(r"gid\d+", name_a):
      return "U+%04X: %s without its name (%s)" % (code, name_b, name_a)
    if box_a and not box_b:
      return "U+%04X: %s without extents" % (code, name_b)
  return None


def harfbuzz_unnamed(path, codes, limit=96):
  """The first mapped character whose glyph HarfBuzz cannot name in a font
  that names every glyph (CFF outlines), or None."""
  if not os.path.exists(HB_SHAPE) or not codes or not path.lower().endswith(".otf"):
    return None
  codes = codes[:limit]
  for code, (name, _) in zip(codes, harfbuzz_glyphs(path, codes)):
    if re.fullmatch(r"gid\d+", name):
      return "U+%04X: %s without its name" % (code, name)
  return None


HINTED_SIZES = range(9, 41)


def hinted_rendering_differs(src_path, out_path, src, limit=400):
  """The first glyph (of the first `limit` mapped ones) and size from 9 to 40
  ppem whose hinted 1-bit and grey bitmaps differ, or None."""
  cmap = src.getBestCmap() or {}
  order = src.getGlyphOrder()
  index = {name: i for i, name in enumerate(order)}
  gids = sorted(set(index[n] for n in cmap.values() if n in index))[:limit]
  faces = [freetype.Face(p) for p in (src_path, out_path)]
  for size in HINTED_SIZES:
    for face in faces:
      face.set_pixel_sizes(0, size)
    for gid in gids:
      shots = []
      for face in faces:
        try:
          shots.append((glyph_bitmap(face, gid, freetype.FT_LOAD_DEFAULT | freetype.FT_LOAD_NO_AUTOHINT),
                        face.glyph.advance.x))
        except freetype.FT_Exception:
          shots.append(None)
      if shots[0] != shots[1]:
        return "%s at %d ppem" % (order[gid], size)
  return None


def run_route(job):
  veltrax, path, route, steps = job
  name, _, exts = route
  with tempfile.TemporaryDirectory(prefix="vx-check-") as tmp:
    current = path
    base = os.path.splitext(os.path.basename(path))[0]
    for i, ext in enumerate(exts):
      out = os.path.join(tmp, "%s.%d%s" % (base, i, ext))
      if name.endswith("-fea"):
        script = os.path.join(tmp, "compiled.py")
        with open(script, "w", encoding="utf-8") as f:
          f.write(COMPILED_LAYOUT_SCRIPT)
        command = [veltrax, "script", script, current, out]
      else:
        command = [veltrax, "convert", current, out]
      try:
        proc = subprocess.run(command, capture_output=True, text=True, timeout=900,
                              env=dict(os.environ, VELTRAX_DISPLAY="headless"))
      except subprocess.TimeoutExpired:
        return path, name, {"convert": "timed out"}
      if proc.returncode != 0 or not os.path.exists(out):
        lines = (proc.stderr or proc.stdout).strip().splitlines()
        # The compiler's first error says why; its last says only that it stopped.
        errors = [l for l in lines if "ERROR" in l or "syntax error" in l]
        return path, name, {"convert": (errors or lines or ["exit %d" % proc.returncode])[0 if errors else -1]}
      current = out
    if name.startswith("t1"):
      return path, name, compare_type1_route(path, current)
    findings = {}
    ots = subprocess.run([OTS, current], capture_output=True, text=True)
    if ots.returncode != 0:
      findings["ots"] = (ots.stderr or ots.stdout).strip().splitlines()[-1:]
    try:
      findings.update(compare(path, current, exts[-1]))
      if name.endswith("-fea"):
        lookups = lookups_differ(path, current)
        if lookups:
          findings["lookups"] = lookups
    except Exception as e:  # a font fontTools cannot read is a failed conversion too
      findings["read"] = repr(e)
    return path, name, findings


# What is measured of a font, kept with it (see glyph_measures, glyph_stems,
# hmtx_off_bounds) and, for sources, in the folder VX_CHECK_FONTS_CACHE
# names: the test processes that compare the written fonts of one source
# on different routes measure it once between them.
MEASURED = ("_vx_glyph_measures", "_vx_glyph_fractions", "_vx_glyph_stems", "_vx_hmtx_off")


def measured_cache_file(path):
  """The file that keeps what was measured of the font at `path`, named for
  the font's path, size and time and for this script; None without a
  cache folder."""
  folder = os.environ.get("VX_CHECK_FONTS_CACHE")
  if not folder:
    return None
  import hashlib
  st = os.stat(path)
  with open(__file__, "rb") as script:
    key = hashlib.sha256(script.read())
  key.update(("%s\0%d\0%d" % (os.path.abspath(path), st.st_size, st.st_mtime_ns)).encode())
  return os.path.join(folder, key.hexdigest() + ".pickle")


def load_measured(font, path):
  import pickle
  file = measured_cache_file(path)
  if file and os.path.exists(file):
    try:
      with open(file, "rb") as f:
        for name, value in pickle.load(f).items():
          setattr(font, name, value)
    except Exception:  # a damaged or half-written file is measured again
      pass


def save_measured(font, path):
  import pickle
  file = measured_cache_file(path)
  if not file:
    return
  values = {name: getattr(font, name) for name in MEASURED if hasattr(font, name)}
  os.makedirs(os.path.dirname(file), exist_ok=True)
  # Written beside it and renamed: another process reads it whole or not.
  fd, temp = tempfile.mkstemp(dir=os.path.dirname(file))
  with os.fdopen(fd, "wb") as f:
    pickle.dump(values, f)
  os.replace(temp, file)


def compare_files(src, out, sources=None):
  """The findings of --compare: the sanitizer's verdict on OUT and what it
  lost of SRC. `sources` keeps the sfnt sources read, by path, with what
  was measured of them."""
  findings = {}
  ots = subprocess.run([OTS, out], capture_output=True, text=True)
  if ots.returncode != 0:
    findings["ots"] = " ".join((ots.stderr or ots.stdout).strip().splitlines()[-1:])
  if src.lower().endswith(TYPE1_EXTS):
    findings.update(compare_type1(src, out))
  else:
    font = None
    if sources is not None:
      if src not in sources:
        sources[src] = TTFont(src, lazy=True)
        load_measured(sources[src], src)
      font = sources[src]
      before = [hasattr(font, name) for name in MEASURED]
    findings.update(compare(src, out, os.path.splitext(out)[1].lower(), font))
    if font is not None and before != [hasattr(font, name) for name in MEASURED]:
      save_measured(font, src)
  return findings


def serve():
  """--compare for many pairs in one process: each line of the input is
  SOURCE, a tab and WRITTEN; the answer is the findings, one a line, then a
  line of a record separator and the status (0, or 1 after a traceback)."""
  import traceback
  sources = {}
  for line in sys.stdin:
    src, _, out = line.rstrip("\n").partition("\t")
    status = 0
    try:
      for key, text in compare_files(src, out, sources).items():
        print("%s: %s" % (key, text))
    except Exception:  # the caller reports it as a failed comparison
      traceback.print_exc(file=sys.stdout)
      status = 1
    print("\x1e%d" % status, flush=True)
  return 0


def main():
  if len(sys.argv) == 4 and sys.argv[1] == "--compare":
    for key, text in compare_files(sys.argv[2], sys.argv[3]).items():
      print("%s: %s" % (key, text))
    return 0
  if len(sys.argv) == 2 and sys.argv[1] == "--serve":
    return serve()
  ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
  ap.add_argument("--veltrax")
  ap.add_argument("--jobs", type=int, default=3)
  ap.add_argument("--routes",
                  default="ttf,otf,ttf-otf,otf-ttf,otb-ttf,otb-otf,kzd,ttf-fea,otf-fea," + ",".join(TYPE1_ROUTES))
  ap.add_argument("--standard", action="store_true", help="the fonts of STANDARD_FONTS alone")
  ap.add_argument("--results", help="add each finished job to this file as a JSON line")
  ap.add_argument("--table", help="print the summary table of a results file and stop")
  ap.add_argument("paths", nargs="*")
  args = ap.parse_args()
  if args.table:
    with open(args.table, encoding="utf-8") as f:
      results = [tuple(json.loads(line)) for line in f if line.strip()]
    print_table(results)
    print_type1_table(results)
    return 0
  if not args.veltrax:
    ap.error("--veltrax is needed to run the routes")
  paths = args.paths or (STANDARD_FONTS if args.standard else DEFAULT_DIRS)
  fonts = []
  for p in paths:
    if os.path.isdir(p):
      for root, _, files in os.walk(p):
        fonts += [os.path.join(root, f) for f in files if f.lower().endswith((".ttf", ".otf", ".otb") + TYPE1_SOURCE_EXTS)]
    elif os.path.exists(p):
      fonts.append(p)
  fonts = unique_fonts(fonts)
  wanted = set(args.routes.split(","))
  jobs = [(args.veltrax, f, r, None) for f in fonts for r in route_list(f) if r[0] in wanted]
  random.Random(0).shuffle(jobs)
  results = []
  log = open(args.results, "a", encoding="utf-8") if args.results else None
  with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
    for path, route, findings in pool.map(run_route, jobs):
      results.append((path, route, findings))
      if log:
        log.write(json.dumps([path, route, findings], default=str) + "\n")
        log.flush()
      if findings:
        print("%s [%s]" % (os.path.basename(path), route))
        for key, text in findings.items():
          print("    %s: %s" % (key, text))
      sys.stdout.flush()
  if log:
    log.close()
  print_table(results)
  print_type1_table(results)
  bad = sum(1 for _, _, f in results if f)
  return 1 if bad else 0


def unique_fonts(paths):
  """Each font file once, by its real path: a Type 1 font found under
  several names (the TeX fonts are linked into the X11 folder, their AFM
  files beside the links) is checked under a name with its AFM file beside
  it, when one has."""
  chosen = {}
  for path in sorted(paths):
    real = os.path.realpath(path)
    if real not in chosen or (not os.path.exists(os.path.splitext(chosen[real])[0] + ".afm") and
                              os.path.exists(os.path.splitext(path)[0] + ".afm")):
      chosen[real] = path
  return sorted(chosen.values())


def print_table(results):
  columns = ["fonts", "converted", "ots", "outline changed", "vertical metrics equal", "glyph names equal",
             "cmap equal", "fields equal", "name records kept", "tables kept", "kern added", "shaping equal",
             "hinting equal", "HarfBuzz reads", "hmtx on bounds", "cmap subtables kept",
             "variation sequences equal", "kern pairs equal", "glyph count equal", "fractions kept", "stems kept",
             "lookups kept"]
  order = ["ttf", "otf", "ttf-otf", "otf-ttf", "otb-ttf", "otb-otf", "kzd", "ttf-fea", "otf-fea"]
  if not any(r in order for _, r, _ in results):
    return
  print()
  print("| route | " + " | ".join(columns) + " |")
  print("|---" * (len(columns) + 1) + "|")
  for route in order:
    rows = [f for _, r, f in results if r == route]
    if not rows:
      continue
    done = [f for f in rows if "convert" not in f and "read" not in f]
    counts = [
        len(rows),
        len(done),
        sum("ots" not in f for f in done),
        sum("outline" in f for f in done),
        sum("vmetrics" not in f for f in done),
        sum("names" not in f for f in done),
        sum("cmap" not in f for f in done),
        sum("fields" not in f for f in done),
        sum("name records" not in f for f in done),
        sum("tables" not in f for f in done),
        sum("kern" in f for f in done),
        sum("shaping" not in f for f in done),
        sum("hinting" not in f for f in done),
        sum("harfbuzz" not in f for f in done),
        sum("hmtx" not in f for f in done),
        sum("cmap subtables" not in f for f in done),
        sum("variation sequences" not in f for f in done),
        sum("kern pairs" not in f for f in done),
        sum("glyph count" not in f for f in done),
        sum("fractions" not in f for f in done),
        sum("stems" not in f for f in done),
        # Only the compiled routes compare lookup by lookup.
        sum("lookups" not in f for f in done) if route.endswith("-fea") else "",
    ]
    print("| %s | %s |" % (ROUTE_TITLES[route], " | ".join(str(c) for c in counts)))

# ---------------------------------------------------------------- Type 1

TYPE1_ROUTE_EXTS = (".pfb", ".pfa")
# Sources: URW's .t1 files (PFA text, their AFM files beside them) go to
# .pfa on the Type 1 routes.
TYPE1_SOURCE_EXTS = TYPE1_ROUTE_EXTS + (".t1",)
TYPE1_ROUTES = ["t1", "t1-otf", "t1-ttf", "t1-kzd"]
TYPE1_ROUTE_TITLES = {"t1": "Type 1 → Type 1", "t1-otf": "Type 1 → .otf", "t1-ttf": "Type 1 → .ttf",
                      "t1-kzd": "Type 1 via .kzd"}
T1_PPEM = 100
# FontInfo entries an OpenType font carries too (in its CFF top dictionary),
# and the Private entries every CFF font holds as the Type 1 font did.
CFF_FONTINFO = ("version", "Notice", "Copyright", "FullName", "FamilyName", "Weight", "ItalicAngle", "isFixedPitch",
                "UnderlinePosition", "UnderlineThickness")
CFF_PRIVATE = ("BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues", "BlueScale", "BlueShift", "BlueFuzz",
               "StdHW", "StdVW", "StemSnapH", "StemSnapV", "ForceBold")
# Private entries that are the format's plumbing, not the font's values.
T1_PRIVATE_PLUMBING = {"RD", "ND", "NP", "-|", "|-", "|", "Subrs", "OtherSubrs", "password", "MinFeature", "lenIV",
                       "UniqueID"}


def type1_route_list(path):
  ext = os.path.splitext(path)[1].lower()
  if ext == ".t1":
    ext = ".pfa"
  return [("t1", ext, [ext]), ("t1-otf", ext, [".otf"]), ("t1-ttf", ext, [".ttf"]), ("t1-kzd", ext, [".kzd", ext])]


def ps_string(value):
  """A string value as PostScript reads it: fontTools keeps the escapes."""
  if not isinstance(value, str) or "\\" not in value:
    return value
  out, i = [], 0
  escapes = {"n": "\n", "r": "\r", "t": "\t", "b": "\b", "f": "\f", "\\": "\\", "(": "(", ")": ")"}
  while i < len(value):
    c = value[i]
    if c == "\\" and i + 1 < len(value):
      m = re.match(r"[0-7]{1,3}", value[i + 1:])
      if m:
        out.append(chr(int(m.group(0), 8) & 0xFF))
        i += 1 + len(m.group(0))
        continue
      out.append(escapes.get(value[i + 1], value[i + 1]))
      i += 2
      continue
    out.append(c)
    i += 1
  return "".join(out)


def parsed_type1(path):
  """fontTools' T1Font of a Type 1 font, parsed, its bytes read as Latin-1
  (fontTools reads ASCII by default, and fails on a string or comment with
  other bytes, culmus' "\xa9"): each string keeps its bytes, one
  character a byte."""
  t1 = T1Font(path, encoding="latin-1")
  t1.parse()
  return t1


def type1_dicts(path):
  """FontInfo, Private and Encoding of a Type 1 font as fontTools reads it."""
  t1 = parsed_type1(path)
  font = t1.font
  info = {k: ps_string(v) for k, v in font.get("FontInfo", {}).items()}
  private = {k: v for k, v in font["Private"].items() if k not in T1_PRIVATE_PLUMBING}
  encoding = list(font.get("Encoding") or [])
  return info, private, encoding, set(font["CharStrings"].keys())


def cff_dicts(path):
  """The same values of the CFF table of an OpenType font."""
  f = TTFont(path)
  cff = f["CFF "].cff
  top = cff[cff.fontNames[0]]
  info = {k: getattr(top, k) for k in CFF_FONTINFO if hasattr(top, k)}
  # StdHW and StdVW are numbers in CFF, one-value arrays in Type 1.
  private = {k: ([v] if k in ("StdHW", "StdVW") else v)
             for k, v in ((k, getattr(top.Private, k)) for k in CFF_PRIVATE if hasattr(top.Private, k))}
  return info, private


# What a CFF reader takes for a Private entry that is absent (fontTools
# gives these values for entries the table does not hold).
CFF_PRIVATE_DEFAULTS = {"BlueScale": 0.039625, "BlueShift": 7, "BlueFuzz": 1, "ForceBold": 0}


def same_value(a, b):
  if isinstance(a, (list, tuple)) and isinstance(b, (list, tuple)):
    return len(a) == len(b) and all(same_value(x, y) for x, y in zip(a, b))
  if isinstance(a, (int, float)) and isinstance(b, (int, float)) and not isinstance(a, bool):
    return abs(a - b) < 1e-6
  return a == b


def dict_differences(a, b, keys=None):
  keys = sorted(set(a) | set(b)) if keys is None else [k for k in keys if k in a or k in b]
  return ["%s %s→%s" % (k, a.get(k, "none"), b.get(k, "none")) for k in keys if not same_value(a.get(k), b.get(k))]


def name_rasters(path, names):
  """The unhinted 100-pixel coverage of the named glyphs, by name."""
  face = freetype.Face(path)
  face.set_pixel_sizes(0, T1_PPEM)
  index = {}
  for gid in range(face.num_glyphs):
    try:
      # A name defined twice is the glyph of its last definition, as in
      # a PostScript interpreter (FreeType's name lookup takes the first).
      index[face.get_glyph_name(gid).decode("latin-1")] = gid
    except freetype.FT_Exception:
      break
  out = {}
  for name in names:
    if name in index:
      try:
        out[name] = glyph_bitmap(face, index[name])
      except freetype.FT_Exception:
        out[name] = None
  return out


def glyph_bitmap(face, gid, load=freetype.FT_LOAD_NO_HINTING):
  """The coverage of a glyph as FreeType renders it (unhinted unless `load`
  says otherwise): its place, size and bytes, which compare at once
  (coverage() gives the pixels)."""
  face.load_glyph(gid, load | freetype.FT_LOAD_NO_BITMAP)
  face.glyph.render(freetype.FT_RENDER_MODE_NORMAL)
  bm = face.glyph.bitmap._FT_Bitmap
  data = ctypes.string_at(bm.buffer, bm.rows * abs(bm.pitch)) if bm.buffer and bm.rows else b""
  return (face.glyph.bitmap_left, face.glyph.bitmap_top, bm.width, bm.rows, abs(bm.pitch), data)


def coverage(bitmap):
  """{(x, y): coverage} of a glyph_bitmap, placed by its origin."""
  left, top, width, rows, pitch, data = bitmap
  out = {}
  for row in range(rows):
    for col, v in enumerate(data[row * pitch:row * pitch + width]):
      if v:
        out[(left + col, top - row)] = v
  return out


def raster_changed(ra, rb):
  """Whether a pixel's coverage differs by half or more away from the glyph's edges."""
  if ra is None or rb is None:
    return ra is not rb
  if ra == rb:
    return False
  ra, rb = (coverage(r) if isinstance(r, tuple) else r for r in (ra, rb))

  def edge(r, x, y):
    return any(0 < r.get(p, 0) < 255 for p in ((x, y), (x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))

  return any(
      abs(ra.get(p, 0) - rb.get(p, 0)) >= 128 and not (edge(ra, *p) or edge(rb, *p)) for p in set(ra) | set(rb))


# Lines of an AFM file that open or close its sections, and those of the
# sections this comparison does not read (composites, track kerning).
AFM_STRUCTURE = {"StartFontMetrics", "EndFontMetrics", "StartCharMetrics", "EndCharMetrics", "StartKernData",
                 "StartKernPairs", "StartKernPairs0", "StartKernPairs1", "EndKernPairs", "EndKernData",
                 "StartComposites", "EndComposites", "CC", "StartTrackKern", "EndTrackKern", "TrackKern",
                 "StartDirection", "EndDirection"}


def afm_values(path):
  """Header values, per-glyph width and box, kerning pairs, codes and
  ligatures of an AFM file, every number with its decimals (fontTools'
  reader takes whole widths only, and ASCII only: Latin Modern's
  "WX 291.66667" and a notice with "\xa9" stop it). Its bytes are read as
  Latin-1; a name listed twice is its last line, as a reader keeps it."""
  def value(v):
    # "0.00" and "0" are one number; a box is a tuple; other texts stay texts.
    words = v.split()
    try:
      return float(v) if len(words) == 1 else tuple(float(w) for w in words)
    except (TypeError, ValueError):
      return v

  header, chars, kerning, codes, ligatures = {}, {}, {}, {}, {}
  with open(path, encoding="latin-1") as f:
    for line in f:
      words = line.split()
      if not words or words[0] in AFM_STRUCTURE:
        continue
      if words[0] == "KPX" and len(words) >= 4:
        kerning[(words[1], words[2])] = value(words[3])
      elif words[0] == "C":
        fields = {}
        pairs = []
        for field in line.split(";"):
          part = field.split()
          if len(part) >= 3 and part[0] == "L":
            pairs.append(tuple(part[1:3]))
          elif len(part) >= 2:
            fields[part[0]] = part[1:]
        if "N" not in fields:
          continue
        name = fields["N"][0]
        box = tuple(float(v) for v in fields.get("B", [])[:4])
        chars[name] = (float(fields["WX"][0]) if "WX" in fields else None, box)
        codes[name] = int(fields["C"][0], 0) if "C" in fields else -1
        ligatures[name] = sorted(pairs)
      elif words[0] not in ("Comment", "FontName", "Notice", "FullName"):
        header[words[0]] = value(line[len(words[0]):].strip())
  return header, chars, kerning, codes, {n: l for n, l in ligatures.items() if l}


# Heights an AFM writer must not make up: a file without them leaves them
# to the reader (who measures the outlines).
AFM_MEASURED_KEYS = ("Ascender", "Descender", "XHeight", "CapHeight")


def compare_afm(src_afm, out_afm):
  found = {}
  if not os.path.exists(out_afm):
    return {"afm": "no AFM written"}
  try:
    (ha, ca, ka, coa, la), (hb, cb, kb, cob, lb) = afm_values(src_afm), afm_values(out_afm)
  except Exception as e:  # an AFM fontTools cannot read
    return {"afm": repr(e)}
  # The source's header values, lost or changed (values a written AFM adds
  # from the font, such as StdHW, are not losses), and heights it made up.
  diff = dict_differences(ha, {k: hb.get(k) for k in ha})
  diff += ["%s none→%s" % (k, hb[k]) for k in AFM_MEASURED_KEYS if k in hb and k not in ha]
  lost = sorted(set(ca) ^ set(cb))
  # Widths exactly; boxes within a unit, which is how far the rounding of
  # curve extremes of one tool and another part.
  changed = sorted(n for n in set(ca) & set(cb) if ca[n][0] != cb[n][0] or len(ca[n][1]) != len(cb[n][1]) or
                   max([abs(x - y) for x, y in zip(ca[n][1], cb[n][1])] or [0]) > 1)
  kern = sorted(p for p in set(ka) | set(kb) if not same_value(ka.get(p), kb.get(p)))
  codes = sorted(n for n in set(coa) & set(cob) if coa[n] != cob[n])
  ligatures = sorted(n for n in set(la) | set(lb) if la.get(n) != lb.get(n))
  parts = []
  if diff:
    parts.append(", ".join(diff[:4]))
  if lost:
    parts.append("%d glyphs only in one, e.g. %s" % (len(lost), " ".join(lost[:4])))
  if changed:
    parts.append("%d widths or boxes, e.g. %s" % (len(changed), " ".join(changed[:4])))
  if kern:
    parts.append("%d KPX pairs, e.g. %s" % (len(kern), " ".join("%s/%s" % p for p in kern[:3])))
  if codes:
    parts.append("%d codes, e.g. %s" % (len(codes), " ".join("%s %d→%d" % (n, coa[n], cob[n]) for n in codes[:3])))
  if ligatures:
    parts.append("%d glyphs' ligatures, e.g. %s" % (len(ligatures), " ".join(ligatures[:4])))
  if parts:
    found["afm"] = "; ".join(parts)
  return found


def compare_type1_route(src_path, out_path):
  """What a written font lost of its Type 1 source."""
  found = {}
  try:
    info_a, private_a, encoding_a, names = type1_dicts(src_path)
  except Exception as e:  # a source fontTools cannot parse is left out
    return {"source": repr(e)}
  ext = os.path.splitext(out_path)[1].lower()
  try:
    if ext in TYPE1_ROUTE_EXTS:
      info_b, private_b, encoding_b, names_b = type1_dicts(out_path)
      diff = dict_differences(info_a, info_b)
      if diff:
        found["fontinfo"] = ", ".join(diff[:5])
      diff = dict_differences(private_a, private_b)
      if diff:
        found["private"] = ", ".join(diff[:5])
      codes = [c for c in range(max(len(encoding_a), len(encoding_b)))
               if (encoding_a[c] if c < len(encoding_a) else ".notdef") !=
               (encoding_b[c] if c < len(encoding_b) else ".notdef")]
      if codes:
        found["encoding"] = "%d codes, e.g. %s" % (len(codes), ", ".join(
            "%d %s→%s" % (c, encoding_a[c] if c < len(encoding_a) else "-", encoding_b[c] if c < len(encoding_b) else "-")
            for c in codes[:4]))
      src_afm = os.path.splitext(src_path)[0] + ".afm"
      if os.path.exists(src_afm):
        found.update(compare_afm(src_afm, os.path.splitext(out_path)[0] + ".afm"))
    else:
      dst = TTFont(out_path, lazy=True)
      names_b = set(dst.getGlyphOrder())
      off = hmtx_off_bounds(dst)
      if off:
        found["hmtx"] = "%d bearings off their glyph's xMin, e.g. %s" % (len(off), " ".join(off[:5]))
      if ext == ".otf":
        info_b, private_b = cff_dicts(out_path)
        diff = dict_differences(info_a, info_b, CFF_FONTINFO)
        if diff:
          found["fontinfo"] = ", ".join(diff[:5])
        private_a = dict(CFF_PRIVATE_DEFAULTS, **private_a)
        private_a["ForceBold"] = int(bool(private_a["ForceBold"]))
        private_b["ForceBold"] = int(bool(private_b.get("ForceBold", 0)))
        diff = dict_differences(private_a, private_b, CFF_PRIVATE)
        if diff:
          found["private"] = ", ".join(diff[:5])
  except Exception as e:  # a font fontTools cannot read is a failed conversion too
    return {"read": repr(e)}
  if names != names_b:
    lost, added = sorted(names - names_b), sorted(names_b - names)
    found["names"] = "%d lost, %d added, e.g. %s" % (len(lost), len(added), " ".join((lost + added)[:6]))
  common = sorted(names & names_b)
  ra, rb = name_rasters(src_path, common), name_rasters(out_path, common)
  changed = [n for n in common if raster_changed(ra.get(n), rb.get(n))]
  if changed:
    found["outline"] = "%d glyphs at %d ppem, e.g. %s" % (len(changed), T1_PPEM, " ".join(changed[:5]))
  return found


def print_type1_table(results):
  rows_all = [(r, f) for _, r, f in results if r in TYPE1_ROUTES]
  if not rows_all:
    return
  columns = ["fonts", "converted", "raster equal", "glyph names equal", "FontInfo equal", "Private equal",
             "Encoding equal", "AFM equal", "hmtx on bounds"]
  print()
  print("| Type 1 route | " + " | ".join(columns) + " |")
  print("|---" * (len(columns) + 1) + "|")
  for route in TYPE1_ROUTES:
    rows = [f for r, f in rows_all if r == route]
    if not rows:
      continue
    done = [f for f in rows if not {"convert", "read", "source"} & set(f)]
    counts = [len(rows), len(done)] + [
        sum(key not in f for f in done)
        for key in ("outline", "names", "fontinfo", "private", "encoding", "afm", "hmtx")
    ]
    # Values a target cannot hold are not counted: .ttf keeps no Type 1
    # dictionaries, .otf no Encoding array or AFM file, and a Type 1 font
    # no hmtx.
    if route == "t1-ttf":
      counts[4:8] = ["–"] * 4
    elif route == "t1-otf":
      counts[6:8] = ["–"] * 2
    else:
      counts[8] = "–"
    print("| %s | %s |" % (TYPE1_ROUTE_TITLES[route], " | ".join(str(c) for c in counts)))


if __name__ == "__main__":
  sys.exit(main())
