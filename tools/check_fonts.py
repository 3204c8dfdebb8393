#!/usr/bin/python3
"""Opens installed fonts and generates them again on each route, then compares.

Routes: .ttf -> .ttf, .otf -> .otf, .ttf -> .otf, .otf -> .ttf and
X -> .kzd -> X. For every written font it checks that the conversion ran,
that ots-sanitize accepts the result, and that what the font holds came back:
outlines (area and bounds of every glyph, and the unhinted 128-pixel raster
of those that differ), vertical metrics, glyph names,
cmap, header and OS/2 fields, names, and the source's tables (less those the
target format cannot hold), the cmap's subtables, variation sequences (cmap
format 14), kern table pairs and the glyph count, HarfBuzz's shaping of sample texts of every
script the font maps, with each of its layout features, and (TrueType to
TrueType with the font's own programs) the hinted rendering at 9 to 40 ppem.
It prints one line per font and route that lost something, then a summary
table.

    tools/check_fonts.py --veltrax build/release/veltrax [--jobs 3] [--results FILE] [--standard | FONT-OR-DIR...]
    tools/check_fonts.py --compare SOURCE WRITTEN   (one line per finding)
    tools/check_fonts.py --table FILE               (the summary table of a results file)

With --results, every finished job is added to FILE as one JSON line, so a
run that is stopped early still gives its table (--table FILE). The jobs run
in a fixed shuffled order, so that part of a run covers every folder and
route alike.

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
import json
import os
import random
import re
import subprocess
import sys
import tempfile

import freetype

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.agl import LEGACY_AGL2UV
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

DEFAULT_DIRS = ["/usr/share/fonts/truetype", "/usr/share/fonts/opentype", "/usr/share/texmf/fonts/opentype"]
OTS = "/usr/bin/ots-sanitize"

# Tables that only one outline format holds, and those every generation
# rebuilds or rightly drops (a signature no longer matches the font).
ONLY_TT = {"glyf", "loca", "fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX", "cvar", "gvar"}
ONLY_CFF = {"CFF ", "CFF2", "VORG"}
DROPPED = {"DSIG"}


def route_list(path):
  ext = os.path.splitext(path)[1].lower()
  if ext == ".ttf":
    return [("ttf", ".ttf", [".ttf"]), ("ttf-otf", ".ttf", [".otf"]), ("kzd", ".ttf", [".kzd", ".ttf"])]
  if ext == ".otf":
    return [("otf", ".otf", [".otf"]), ("otf-ttf", ".otf", [".ttf"]), ("kzd", ".otf", [".kzd", ".otf"])]
  return []


ROUTE_TITLES = {
    "ttf": ".ttf → .ttf",
    "otf": ".otf → .otf",
    "ttf-otf": ".ttf → .otf",
    "otf-ttf": ".otf → .ttf",
    "kzd": "via .kzd",
}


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
  out["fontRevision"] = round(head.fontRevision, 3)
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
  """The name records (ids below 256, less the unique id and the version)."""
  if "name" not in f:
    return set()
  return set((n.nameID, n.platformID, n.platEncID, n.langID, n.toUnicode())
             for n in f["name"].names if n.nameID < 256 and n.nameID not in (3, 5))


def glyph_shapes(f):
  """Absolute area and bounds of every glyph by glyph id."""
  gs = f.getGlyphSet()
  shapes = []
  for name in f.getGlyphOrder():
    area, bounds = 0.0, None
    try:
      pen = AreaPen(gs)
      gs[name].draw(pen)
      bpen = BoundsPen(gs)
      gs[name].draw(bpen)
      area, bounds = abs(pen.value), bpen.bounds
    except Exception:  # a glyph the reader cannot draw counts as changed
      area, bounds = -1.0, None
    shapes.append((area, bounds))
  return shapes


def shapes_differ(a, b, upem):
  pixel = upem / 128.0
  (area_a, box_a), (area_b, box_b) = a, b
  if (box_a is None) != (box_b is None):
    return True
  if box_a is not None and max(abs(x - y) for x, y in zip(box_a, box_b)) > pixel / 2:
    return True
  return abs(area_a - area_b) > max(pixel * pixel, 0.01 * area_a)


def glyph_raster(face, gid):
  """The unhinted 128-pixel coverage of a glyph as {(x, y): coverage}, placed by its origin."""
  face.load_glyph(gid, freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_NO_BITMAP)
  face.glyph.render(freetype.FT_RENDER_MODE_NORMAL)
  bm = face.glyph.bitmap
  left, top = face.glyph.bitmap_left, face.glyph.bitmap_top
  out = {}
  for row in range(bm.rows):
    line = bm.buffer[row * bm.pitch:row * bm.pitch + bm.width]
    for col, v in enumerate(line):
      if v:
        out[(left + col, top - row)] = v
  return out


def rasters_differ(face_a, face_b, gid):
  """Whether a pixel's coverage differs by half or more away from the glyph's edges."""
  try:
    ra, rb = glyph_raster(face_a, gid), glyph_raster(face_b, gid)
  except freetype.FT_Exception:
    return True

  def edge(r, x, y):
    return any(0 < r.get(p, 0) < 255 for p in ((x, y), (x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))

  for x, y in set(ra) | set(rb):
    if abs(ra.get((x, y), 0) - rb.get((x, y), 0)) >= 128 and not (edge(ra, x, y) or edge(rb, x, y)):
      return True
  return False


def raster_faces(src_path, out_path):
  faces = []
  for path in (src_path, out_path):
    face = freetype.Face(path)
    face.set_pixel_sizes(0, 128)
    faces.append(face)
  return faces


def tables_lost(src, dst, dst_ext):
  lost = []
  for tag in src.keys():
    if tag == "GlyphOrder" or tag in dst or tag in DROPPED:
      continue
    if dst_ext == ".otf" and tag in ONLY_TT:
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
  t1 = T1Font(src_path)
  t1.parse()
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
  wrong = sorted(c for c in set(claims) | set(cmap) if cmap.get(c) not in claims.get(c, ()))
  if wrong:
    found["cmap"] = "%d of %d codes differ, e.g. %s" % (len(wrong), len(claims), ", ".join(
        "U+%04X %s" % (c, cmap.get(c, "unmapped")) for c in wrong[:4]))
  return found


def compare(src_path, out_path, dst_ext):
  """What differs between the source and the written font, as a dict of findings."""
  src = TTFont(src_path, lazy=True)
  dst = TTFont(out_path, lazy=True)
  found = {}
  src_order, dst_order = src.getGlyphOrder(), dst.getGlyphOrder()
  # A TrueType font whose post table names no glyphs (format 3) has only the
  # names fontTools makes up: a CFF font must name its glyphs, so there the
  # names are not compared, and the cmap is compared by glyph id.
  unnamed = "glyf" in src and ("post" not in src or src["post"].formatType == 3.0) and dst_ext == ".otf"
  if len(src_order) != len(dst_order):
    found["names"] = "%d glyphs instead of %d" % (len(dst_order), len(src_order))
  elif src_order != dst_order and not unnamed:
    diff = [(a, b) for a, b in zip(src_order, dst_order) if a != b]
    found["names"] = "%d names changed, e.g. %s" % (len(diff), ", ".join("%s→%s" % d for d in diff[:4]))
  a, b = src.getBestCmap() or {}, dst.getBestCmap() or {}
  if unnamed:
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
  else:
    found["outline"] = "glyph count differs"
  found.update(sfnt_inventory(src, dst, dst_ext))
  shaping = shaping_differs(src_path, out_path, src)
  if shaping:
    found["shaping"] = shaping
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


def sfnt_inventory(src, dst, dst_ext):
  """What a route lost of what every sfnt font holds: cmap subtables,
  variation sequences, kern table pairs and the glyph count."""
  found = {}
  lost = sorted(cmap_subtables(src) - cmap_subtables(dst))
  if lost:
    found["cmap subtables"] = "lost " + ", ".join("%d/%d/%d" % t for t in lost)
  va, vb = variation_sequences(src), variation_sequences(dst)
  if va != vb:
    diff = sorted(va ^ vb, key=lambda s: (s[0], s[1], s[2] or ""))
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
    for features in [""] + ["+" + t for t in layout_features(src)]:
      runs = []
      for path in (src_path, out_path):
        args = [HB_SHAPE, "--no-glyph-names", "--text-file=" + text.name, path]
        if features:
          args.insert(1, "--features=" + features)
        runs.append(subprocess.run(args, capture_output=True, text=True).stdout)
      if runs[0] != runs[1]:
        a, b = runs[0].splitlines(), runs[1].splitlines()
        line = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), 0)
        return "%s: %r" % (features or "default features", lines[line][:24] if line < len(lines) else "")
  finally:
    os.unlink(text.name)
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
          face.load_glyph(gid, freetype.FT_LOAD_DEFAULT | freetype.FT_LOAD_NO_BITMAP | freetype.FT_LOAD_NO_AUTOHINT)
          face.glyph.render(freetype.FT_RENDER_MODE_NORMAL)
        except freetype.FT_Exception:
          shots.append(None)
          continue
        bm = face.glyph.bitmap
        shots.append((face.glyph.bitmap_left, face.glyph.bitmap_top, bm.width, bm.rows, bytes(bm.buffer),
                      face.glyph.advance.x))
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
      try:
        proc = subprocess.run([veltrax, "convert", current, out], capture_output=True, text=True, timeout=900)
      except subprocess.TimeoutExpired:
        return path, name, {"convert": "timed out"}
      if proc.returncode != 0 or not os.path.exists(out):
        lines = (proc.stderr or proc.stdout).strip().splitlines()
        return path, name, {"convert": lines[-1] if lines else "exit %d" % proc.returncode}
      current = out
    findings = {}
    ots = subprocess.run([OTS, current], capture_output=True, text=True)
    if ots.returncode != 0:
      findings["ots"] = (ots.stderr or ots.stdout).strip().splitlines()[-1:]
    try:
      findings.update(compare(path, current, exts[-1]))
    except Exception as e:  # a font fontTools cannot read is a failed conversion too
      findings["read"] = repr(e)
    return path, name, findings


def main():
  if len(sys.argv) == 4 and sys.argv[1] == "--compare":
    src, out = sys.argv[2], sys.argv[3]
    findings = {}
    ots = subprocess.run([OTS, out], capture_output=True, text=True)
    if ots.returncode != 0:
      findings["ots"] = " ".join((ots.stderr or ots.stdout).strip().splitlines()[-1:])
    if src.lower().endswith(TYPE1_EXTS):
      findings.update(compare_type1(src, out))
    else:
      findings.update(compare(src, out, os.path.splitext(out)[1].lower()))
    for key, text in findings.items():
      print("%s: %s" % (key, text))
    return 0
  ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
  ap.add_argument("--veltrax")
  ap.add_argument("--jobs", type=int, default=3)
  ap.add_argument("--routes", default="ttf,otf,ttf-otf,otf-ttf,kzd")
  ap.add_argument("--standard", action="store_true", help="the fonts of STANDARD_FONTS alone")
  ap.add_argument("--results", help="add each finished job to this file as a JSON line")
  ap.add_argument("--table", help="print the summary table of a results file and stop")
  ap.add_argument("paths", nargs="*")
  args = ap.parse_args()
  if args.table:
    with open(args.table, encoding="utf-8") as f:
      results = [tuple(json.loads(line)) for line in f if line.strip()]
    print_table(results)
    return 0
  if not args.veltrax:
    ap.error("--veltrax is needed to run the routes")
  paths = args.paths or (STANDARD_FONTS if args.standard else DEFAULT_DIRS)
  fonts = []
  for p in paths:
    if os.path.isdir(p):
      for root, _, files in os.walk(p):
        fonts += [os.path.join(root, f) for f in files if f.lower().endswith((".ttf", ".otf"))]
    elif os.path.exists(p):
      fonts.append(p)
  fonts = sorted(set(os.path.realpath(f) for f in fonts))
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
  bad = sum(1 for _, _, f in results if f)
  return 1 if bad else 0


def print_table(results):
  columns = ["fonts", "converted", "ots", "outline changed", "vertical metrics equal", "glyph names equal",
             "cmap equal", "fields equal", "name records kept", "tables kept", "kern added", "shaping equal",
             "hinting equal", "cmap subtables kept", "variation sequences equal", "kern pairs equal",
             "glyph count equal"]
  print()
  print("| route | " + " | ".join(columns) + " |")
  print("|---" * (len(columns) + 1) + "|")
  order = ["ttf", "otf", "ttf-otf", "otf-ttf", "kzd"]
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
        sum("cmap subtables" not in f for f in done),
        sum("variation sequences" not in f for f in done),
        sum("kern pairs" not in f for f in done),
        sum("glyph count" not in f for f in done),
    ]
    print("| %s | %s |" % (ROUTE_TITLES[route], " | ".join(str(c) for c in counts)))

if __name__ == "__main__":
  sys.exit(main())
