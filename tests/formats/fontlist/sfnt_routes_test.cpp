// Small fonts made for each fault, read from .ttf and .otf files and
// written again on every route (.ttf and .otf to either, and through .kzd):
// what a font holds comes back as fontTools, HarfBuzz and the OpenType
// sanitizer read it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "support/route_conversion.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

const std::string kMakeFonts = std::string(VX_FIXTURES_DIR) + "/formats/sfnt/make_route_fonts.py";
const std::string kCompiler = "/usr/libexec/afdko/makeotfexe";
const std::string kHbShape = "/usr/bin/hb-shape";
const std::string kOts = "/usr/bin/ots-sanitize";

class SfntRoutes : public vx::test::RouteTest {
 protected:
  static void SetUpTestSuite() {
    fixtures_ = std::make_unique<TempDir>();
    made_ = RunStatus({"/usr/bin/python3", kMakeFonts, fixtures_->path().string()}) == 0;
  }
  static void TearDownTestSuite() { fixtures_.reset(); }
  void SetUp() override {
    if (!made_ || !fs::exists(kCompiler) || !fs::exists(kHbShape) || !fs::exists(kOts))
      GTEST_SKIP() << "no fontTools, AFDKO, HarfBuzz or ots";
    RouteTest::SetUp();
  }
  void Reset() { vx::test::ResetRouteFontList(&prefs_); }
  static std::string Source(const std::string& name) { return (fixtures_->path() / name).string(); }
  // The source opened and written as `ext` (".ttf", ".otf", or ".kzd"
  // for the source's own format through a native document); the written
  // path, or empty with the failure recorded.
  std::string Convert(const std::string& name, const std::string& ext) { return ConvertFile(Source(name), ext); }

  static std::unique_ptr<TempDir> fixtures_;
  static bool made_;
};

std::unique_ptr<TempDir> SfntRoutes::fixtures_;
bool SfntRoutes::made_ = false;

const char* const kRoutes[][2] = {{"cmaps.ttf", ".ttf"}, {"cmaps.ttf", ".otf"}, {"cmaps.ttf", ".kzd"},
                                  {"cmaps.otf", ".otf"}, {"cmaps.otf", ".ttf"}, {"cmaps.otf", ".kzd"}};

// Every cmap subtable of the source comes back on every route, the
// Macintosh one of format 0 and the variation sequences (format 14)
// among them, each mapping what the source's did (fontTools); HarfBuzz
// takes the variation sequence to the variant glyph (6) and the default one
// to the base glyph (5).
TEST_F(SfntRoutes, EveryCmapSubtableAndVariationSequenceComesBack) {
  const char* const cmaps = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
for t in sorted(f['cmap'].tables, key=lambda t: (t.platformID, t.platEncID)):
    m = sorted(t.uvsDict.items()) if t.format == 14 else sorted(t.cmap.items())
    print(t.platformID, t.platEncID, t.format, m)
)";
  for (const auto& route : kRoutes) {
    SCOPED_TRACE(std::string(route[0]) + " -> " + route[1]);
    const std::string out = Convert(route[0], route[1]);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(cmaps, out), Inspect(cmaps, Source(route[0])));
    auto shaped = [](const std::string& font) {
      return RunCapture({kHbShape, "--no-glyph-names", "--no-positions", "--no-clusters", font,
                         "\xE4\xB8\x80\xEF\xB8\x80\xE4\xB8\x80\xF3\xA0\x84\x80"});
    };
    EXPECT_EQ(shaped(out), "[6|5]\n");
  }
}

// A kern subtable of more than 10,920 pairs, whose 16-bit length wraps, is
// read whole and written as several subtables: every pair comes back
// (fontTools), and HarfBuzz places a pair from past the wrapped length as
// the source places it. The kern table of a CFF font without GPOS stays too.
// A font that kerns through its kern table alone gets no GPOS and no GSUB
// beside it: HarfBuzz places every glyph of a kerned line as in the source
// (the kern table splits a value between the two glyphs, where a GPOS kern
// feature would put it on the first).
TEST_F(SfntRoutes, EveryKernPairComesBack) {
  const char* const pairs = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
pairs = {}
for t in f['kern'].kernTables:
    for k, v in t.kernTable.items():
        pairs.setdefault(k, v)
print(len(pairs), sorted(pairs.items())[::997])
)";
  const char* const layout = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print([t for t in ('GPOS', 'GSUB') if t in f])
)";
  // The advances and offsets HarfBuzz gives a line of pairs.
  const char* const positions = R"(
import subprocess, sys
text = ''.join(chr(0x100 + g - 1) for g in (121, 1, 125, 60, 129, 99)) if 'big' in sys.argv[2] else 'AVATAR To'
out = subprocess.run(['/usr/bin/hb-shape', '--output-format=json', sys.argv[1], text], capture_output=True, text=True).stdout
import json
print([(g['ax'], g['dx']) for g in json.loads(out)])
)";
  const char* const cases[][2] = {{"bigkern.ttf", ".ttf"}, {"bigkern.ttf", ".otf"}, {"bigkern.ttf", ".kzd"},
                                  {"kern.otf", ".otf"},    {"kern.otf", ".ttf"},    {"kern.otf", ".kzd"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c[0]) + " -> " + c[1]);
    const std::string out = Convert(c[0], c[1]);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(pairs, out), Inspect(pairs, Source(c[0])));
    EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", positions, out, c[0]}),
              RunCapture({"/usr/bin/python3", "-c", positions, Source(c[0]), c[0]}));
    EXPECT_EQ(Inspect(layout, out), "[]\n");
  }
}

// A font whose name table has Unicode-platform records and no Macintosh
// ones comes back so on every route: the Unicode records stay (fontTools),
// and FreeType finds no Macintosh record. Of a key listed three times, the
// first record (the one readers find) is kept, and only it.
TEST_F(SfntRoutes, NameRecordsKeepTheirPlatforms) {
  const char* const unicode = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print(sorted((n.nameID, n.platEncID, n.toUnicode()) for n in f['name'].names if n.platformID == 0))
)";
  const char* const platforms = R"(
import sys, freetype
face = freetype.Face(sys.argv[1])
print(sorted(set(face.get_sfnt_name(i).platform_id for i in range(face.sfnt_name_count))))
)";
  const char* const cases[][2] = {{"names.ttf", ".ttf"}, {"names.ttf", ".otf"}, {"names.ttf", ".kzd"},
                                  {"names.otf", ".otf"}, {"names.otf", ".ttf"}, {"names.otf", ".kzd"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c[0]) + " -> " + c[1]);
    const std::string out = Convert(c[0], c[1]);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(unicode, out), Inspect(unicode, Source(c[0])));
    EXPECT_EQ(Inspect(platforms, out), "[0, 3]\n");
    const char* const copyright = R"(
import sys
from fontTools.ttLib import TTFont
print([n.toUnicode() for n in TTFont(sys.argv[1])['name'].names if (n.nameID, n.platformID) == (0, 3)])
)";
    EXPECT_EQ(Inspect(copyright, out), "['Copyright Names']\n");
  }
}

// Apple's morx and feat tables come back as read while the glyph order
// stays (fontTools), and HarfBuzz, which shapes with morx before GSUB,
// makes the ligature and small capitals of the source's morx.
TEST_F(SfntRoutes, AppleMorphTablesComeBack) {
  const char* const tables = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print([f.reader[t] if t in f.reader.tables else None for t in ('morx', 'feat')])
)";
  for (const char* ext : {".ttf", ".otf", ".kzd"}) {
    SCOPED_TRACE(std::string("aat.ttf -> ") + ext);
    const std::string out = Convert("aat.ttf", ext);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(tables, out), Inspect(tables, Source("aat.ttf")));
    auto shaped = [](const std::string& font) {
      return RunCapture({kHbShape, "--no-glyph-names", "--no-positions", "--no-clusters", font, "fia"});
    };
    EXPECT_EQ(shaped(out), shaped(Source("aat.ttf")));
  }
}

// A variable font is written as its default instance (not the mean of its
// corners): the glyphs' points and advances of fontTools' instance at the
// default location, HarfBuzz's advances and pair kerning of the source at
// that location, the source's own PostScript name, and no variation data
// left behind: no fvar, gvar or STAT, GDEF without its variation store,
// GPOS without variation-index devices and GSUB without feature variations
// (fontTools; the sanitizer rejects a store without fvar). FreeType sees no
// axes, and the open says so.
TEST_F(SfntRoutes, VariableFontIsWrittenAsItsDefaultInstanceAndSaysSo) {
  const char* const variations = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
devices = []
def walk(o, depth=0):
    if type(o).__name__ == 'Device':
        devices.append(o.DeltaFormat)
    elif isinstance(o, list) and depth < 12:
        for x in o: walk(x, depth + 1)
    elif hasattr(o, '__dict__') and depth < 12:
        for k, v in vars(o).items(): walk(v, depth + 1)
walk(f['GPOS'].table.LookupList)
print([t for t in ('fvar', 'gvar', 'avar', 'HVAR', 'MVAR', 'STAT', 'cvar') if t in f], f['GDEF'].table.VarStore,
      [d for d in devices if d & 0x8000], f['GSUB'].table.FeatureVariations, f['name'].getDebugName(6))
)";
  // Advances and tight bounds of the outlines; the points too of glyf ones.
  const char* const glyphs = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import BoundsPen
f = TTFont(sys.argv[1])
gs = f.getGlyphSet()
for name in ('A', 'B', 'C'):
    pen = BoundsPen(gs)
    gs[name].draw(pen)
    print(name, f['hmtx'][name][0], [round(v) for v in pen.bounds])
    if 'glyf' in f and sys.argv[2:] == ['points']:
        g = f['glyf'][name]
        print([(c.glyphName, c.x, c.y) for c in g.components] if g.isComposite() else list(g.getCoordinates(f['glyf'])[0]))
)";
  const char* const axes = R"(
import sys, freetype
print(freetype.Face(sys.argv[1]).has_multiple_masters)
)";
  auto shaped = [](const std::string& font) {
    return RunCapture({kHbShape, "--no-glyph-names", "--no-clusters", font, "ABCBA"});
  };
  const std::string source = Source("variable.ttf");
  const std::string sourceName = Inspect(variations, source);
  ASSERT_NE(sourceName.find(" Vary-Regular"), std::string::npos) << sourceName;
  for (const char* ext : {".ttf", ".otf"}) {
    SCOPED_TRACE(std::string("variable.ttf -> ") + ext);
    const std::string out = Convert("variable.ttf", ext);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(variations, out), "[] None [] None Vary-Regular\n");
    EXPECT_EQ(Inspect(axes, out), "False\n");
    EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", glyphs, out, "points"}),
              RunCapture({"/usr/bin/python3", "-c", glyphs, Source("default.ttf"),
                          ext == std::string(".ttf") ? "points" : ""}));
    EXPECT_EQ(shaped(out), shaped(source));
    ASSERT_EQ(TheFontList().openNotes.size(), 1u);
    EXPECT_NE(TheFontList().openNotes[0].find("opened at its default instance"), std::string::npos);
  }
}

// Fonts of bitmaps only (colour ones in CBDT/CBLC, no glyf, loca or CFF;
// 1-bit ones in EBDT/EBLC beside a glyf and loca too short to hold a
// glyph) open with their glyphs, without outlines, and say so; on every route their bitmap tables come back byte
// for byte with the glyph order, codes (the emoji's read from its
// full-repertoire subtable alone), variation sequences and advances they go
// with (fontTools), FreeType draws the source's bitmap for each character,
// and HarfBuzz lays the line out as in the source.
TEST_F(SfntRoutes, BitmapOnlyFontsKeepTheirBitmaps) {
  const char* const tables = R"(
import sys, hashlib
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print([hashlib.md5(f.reader[t]).hexdigest() for t in sys.argv[2:]], f.getGlyphOrder(),
      sorted(f.getBestCmap().items()), [f['hmtx'][g][0] for g in f.getGlyphOrder()],
      [sorted(t.uvsDict.items()) for t in f['cmap'].tables if t.format == 14])
)";
  const char* const bitmaps = R"(
import sys, freetype
face = freetype.Face(sys.argv[1])
face.select_size(0)
for code in sys.argv[2:]:
    face.load_char(int(code, 16), freetype.FT_LOAD_COLOR)
    b = face.glyph.bitmap
    print(b.width, b.rows, b.pixel_mode, bytes(b.buffer[:4]).hex(), face.glyph.advance.x)
)";
  const struct {
    const char *file, *data, *location, *text;
    std::vector<std::string> codes;
  } fonts[] = {{"emoji.ttf", "CBDT", "CBLC", "\xF0\x9F\x98\x80 \xF0\x9F\x98\x81", {"1F600", "1F601"}},
               {"bitmaps.ttf", "EBDT", "EBLC", "AB A", {"41", "42"}}};
  for (const auto& font : fonts)
    for (const char* ext : {".ttf", ".otf", ".kzd"}) {
      SCOPED_TRACE(std::string(font.file) + " -> " + ext);
      const std::string out = Convert(font.file, ext);
      if (out.empty()) continue;
      if (std::string(ext) != ".kzd") {
        ASSERT_EQ(TheFontList().openNotes.size(), 1u);
        EXPECT_EQ(TheFontList().openNotes[0], std::string("the font holds its glyphs only as bitmaps (") + font.data +
                                                  ", " + font.location +
                                                  "): the glyphs were opened without outlines; "
                                                  "the bitmap tables cannot be edited and are kept as they are");
      }
      const std::vector<std::string> tags{font.data, font.location};
      EXPECT_EQ(Inspect(tables, out, tags), Inspect(tables, Source(font.file), tags));
      EXPECT_EQ(Inspect(bitmaps, out, font.codes), Inspect(bitmaps, Source(font.file), font.codes));
      EXPECT_EQ(RunCapture({kHbShape, "--no-clusters", out, font.text}),
                RunCapture({kHbShape, "--no-clusters", Source(font.file), font.text}));
    }
}

// Contours keep the direction the TrueType source gives them, on the
// TrueType route and through .kzd: a lone contour drawn counter-clockwise is
// not reversed (nor its start moved), and a mirrored, slanted component that
// the editor holds decomposed runs as the rasteriser laid it (the signs of
// each contour's area, from fontTools' and from FreeType's decomposition).
TEST_F(SfntRoutes, ContoursKeepTheirDirection) {
  const char* const directions = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.areaPen import AreaPen
import freetype
f = TTFont(sys.argv[1])
face = freetype.Face(sys.argv[1])
for name in ('backslash', 'comma', 'semicolon.alt'):
    gs = f.getGlyphSet()
    rp = DecomposingRecordingPen(gs)
    gs[name].draw(rp)
    signs = []
    for op, args in rp.value:
        if op == 'moveTo':
            pen = AreaPen()
            pen.moveTo(*args)
        elif op in ('closePath', 'endPath'):
            pen.closePath()
            signs.append('+' if pen.value > 0 else '-')
        else:
            getattr(pen, op)(*args)
    face.load_glyph(f.getGlyphID(name), freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING)
    o = face.glyph.outline
    ft, start = [], 0
    for end in o.contours:
        pts = o.points[start:end + 1]
        a = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1] for i in range(len(pts)))
        ft.append('+' if a > 0 else '-')
        start = end + 1
    print(name, ''.join(signs), ''.join(ft), o.points[0] if name == 'backslash' else '')
)";
  for (const char* ext : {".ttf", ".kzd"}) {
    SCOPED_TRACE(std::string("directions.ttf -> ") + ext);
    const std::string out = Convert("directions.ttf", ext);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(directions, out), Inspect(directions, Source("directions.ttf")));
  }
}

// Vertical metrics come back on every route, from glyf and CFF sources
// alike: the vertical header's line values and each glyph's advance height
// (fontTools), and the vertical advances FreeType lays glyphs out with.
TEST_F(SfntRoutes, VerticalMetricsComeBack) {
  const char* const metrics = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
v = f['vhea']
print(v.ascent, v.descent, v.lineGap, sorted((n, m[0]) for n, m in f['vmtx'].metrics.items()))
)";
  const char* const advances = R"(
import sys, freetype
face = freetype.Face(sys.argv[1])
face.set_char_size(1000 * 64)
out = []
for g in range(face.num_glyphs):
    face.load_glyph(g, freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_VERTICAL_LAYOUT)
    out.append(face.glyph.metrics.vertAdvance)
print(out)
)";
  for (const auto& route : kRoutes) {
    SCOPED_TRACE(std::string(route[0]) + " -> " + route[1]);
    const std::string out = Convert(route[0], route[1]);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(metrics, out), Inspect(metrics, Source(route[0])));
    EXPECT_EQ(Inspect(advances, out), Inspect(advances, Source(route[0])));
  }
}

const char* const kFieldRoutes[][2] = {{"fields.ttf", ".ttf"},  {"fields.ttf", ".otf"},  {"fields.ttf", ".kzd"},
                                       {"fields.otf", ".otf"},  {"fields.otf", ".ttf"},  {"fields.otf", ".kzd"},
                                       {"fields0.ttf", ".ttf"}, {"fields0.ttf", ".otf"}, {"fields0.ttf", ".kzd"},
                                       {"fields0.otf", ".otf"}, {"fields0.otf", ".ttf"}, {"fields0.otf", ".kzd"}};

// Header values the model keeps come back as the source held them on every
// route: a revision of no whole thousandths and one of 0, a bold or italic
// macStyle beside a regular fsSelection, a vertical header of zeros,
// usMaxContext, and Macintosh name records of another script (fontTools,
// FreeType for the records, and AFDKO's spot for the head and vhea words).
TEST_F(SfntRoutes, HeaderFieldsComeBackAsRead) {
  const char* const fields = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
v = f['vhea']
print(f['head'].fontRevision, f['head'].macStyle, v.ascent, v.descent, v.lineGap, f['OS/2'].usMaxContext)
print(sorted((n.nameID, n.langID, n.string) for n in f['name'].names if (n.platformID, n.platEncID) == (1, 3)))
)";
  const char* const korean = R"(
import sys, freetype
face = freetype.Face(sys.argv[1])
names = [face.get_sfnt_name(i) for i in range(face.sfnt_name_count)]
print(sorted((n.name_id, n.language_id, n.string) for n in names if (n.platform_id, n.encoding_id) == (1, 3)))
)";
  auto spot = [](const std::string& font) {
    std::string lines;
    for (const char* table : {"head=2", "vhea=2"}) {
      std::istringstream out(RunCapture({"/usr/libexec/afdko/spot", "-t", table, font}));
      for (std::string line; std::getline(out, line);)
        if (line.rfind("fontRevision", 0) == 0 || line.rfind("macStyle", 0) == 0 || line.rfind("vertTypo", 0) == 0)
          lines += line + "\n";
    }
    return lines;
  };
  for (const auto& route : kFieldRoutes) {
    SCOPED_TRACE(std::string(route[0]) + " -> " + route[1]);
    const std::string out = Convert(route[0], route[1]);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(fields, out), Inspect(fields, Source(route[0])));
    EXPECT_EQ(Inspect(korean, out), Inspect(korean, Source(route[0])));
    const std::string words = spot(out);
    EXPECT_NE(words.find("vertTypoLineGap"), std::string::npos) << words;
    EXPECT_EQ(words, spot(Source(route[0])));
  }
}

// A CFF font's TrueType prep, which the model does not read, comes back in
// its OpenType output (fontTools' bytes, and the table directory as AFDKO's
// spot lists it). An empty table (VTT's TSI3) is left out beside its filled
// companion: it holds nothing, and the sanitizer (which every output here
// passes) rejects a font that lists one.
TEST_F(SfntRoutes, TablesTheModelDoesNotReadComeBack) {
  // The bytes of the named tables (None: absent), and their directory
  // entries.
  const char* const tables = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print([f.reader[t] if t in f.reader.tables else None for t in sys.argv[2].split()])
)";
  auto directory = [](const std::string& font, const std::string& tags) {
    std::istringstream out(RunCapture({"/usr/libexec/afdko/spot", "-T", font}));
    std::string kept;
    for (std::string line; std::getline(out, line);)
      if (const size_t at = line.find("={'");
          at != std::string::npos && tags.find(line.substr(at + 3, 4)) != std::string::npos)
        kept += line.substr(at + 3, 4) + " length " + line.substr(line.rfind(',') + 1) + "\n";
    return kept;
  };
  for (const char* ext : {".otf", ".kzd"}) {
    SCOPED_TRACE(std::string("programs.otf -> ") + ext);
    const std::string out = Convert("programs.otf", ext);
    if (out.empty()) continue;
    EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", tables, out, "prep"}), "[b'\\xb8\\x01\\xff\\x85']\n");
    EXPECT_EQ(directory(out, "prep"), "prep length 00000004}\n");
  }
  for (const char* ext : {".ttf", ".kzd"}) {
    SCOPED_TRACE(std::string("vtt.ttf -> ") + ext);
    const std::string out = Convert("vtt.ttf", ext);
    if (out.empty()) continue;
    EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", tables, out, "TSI1 TSI3"}),
              "[b'/* VTT 6.35 compiler */\\r', None]\n");
    EXPECT_EQ(directory(out, "TSI1 TSI3"), "TSI1 length 00000018}\n");
  }
}

// A font whose glyphs the reader named (post format 3) is written naming
// every glyph once one is renamed; past the 65,278 names of their own that
// post's format 2 can number, the rest of 65,535 glyphs are written without
// a name, and the conversion says how many. Every glyph is still in the
// file (fontTools, FreeType), and the renamed one has its name.
TEST_F(SfntRoutes, GlyphsPastThePostTablesNamesAreNoted) {
  int index = -1;
  ASSERT_EQ(TheFontList().OpenFont(Source("manynames.ttf").c_str(), &index, -1), 0);
  FONT* font = TheFontList().GetFont(TheFontList().current);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->GlyphCount(), 65535);
  font->GetGlyph(1)->SetName("renamed", true);
  const std::string out = (dir_ / "manynames.ttf").string();
  ASSERT_EQ(TheFontList().GenerateFont(TheFontList().current, out.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  const char* const named = R"(
import struct, sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
post = f.reader['post']
indices = struct.unpack('>%dH' % f['maxp'].numGlyphs, post[34:34 + 2 * f['maxp'].numGlyphs])
print(f['maxp'].numGlyphs, f.getGlyphOrder()[1], indices[1:].count(0))
)";
  const std::string read = Inspect(named, out);
  int glyphs = 0, unnamed = -1;
  char first[64] = {};
  ASSERT_EQ(std::sscanf(read.c_str(), "%d %63s %d", &glyphs, first, &unnamed), 3) << read;
  EXPECT_EQ(glyphs, 65535);
  EXPECT_STREQ(first, "renamed");
  const std::string faces = R"(
import sys, freetype
face = freetype.Face(sys.argv[1])
print(face.num_glyphs, face.get_glyph_name(1).decode())
)";
  EXPECT_EQ(Inspect(faces.c_str(), out), "65535 renamed\n");
  std::string note;
  for (const std::string& n : TheFontList().generateNotes)
    if (n.find("no name in the post table") != std::string::npos) note = n;
  ASSERT_FALSE(note.empty());
  EXPECT_EQ(std::atoi(note.c_str()), unnamed) << note;
  EXPECT_GT(unnamed, 250);
}

// Points with fractions (16.16 values of a CFF charstring) keep them on
// the CFF route, straight and through .kzd, and in Type 1 output: fontTools
// reads every point of every glyph back as the source has it (to the
// hundredth the compiler is given), and tx draws the same paths. The
// .ttf route rounds each point once, from its exact place: the stem whose x
// steps by 0.4 and the cross of Biolinum land where the rounded source
// points lie. An edit of an outline ends its fractions, a change of its
// advance alone does not.
TEST_F(SfntRoutes, FractionalPointsComeBackOnTheCffRoute) {
  const char* const points = R"(
import sys
from fontTools.t1Lib import T1Font
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
glyphs = (T1Font if sys.argv[1].endswith('.pfb') else TTFont)(sys.argv[1]).getGlyphSet()
for name in sys.argv[2:]:
    pen = RecordingPen()
    glyphs[name.lstrip('~')].draw(pen)
    drawn = [(op, [tuple(round(v * 100) for v in p) for p in args]) for op, args in pen.value]
    # ~name: the glyph's points in any order (a contour turned).
    print(name, sorted(p for op, args in drawn for p in args) if name[0] == '~' else drawn)
)";
  auto tx = [](const std::string& font) {
    std::istringstream in(RunCapture({"/usr/libexec/afdko/tx", "-dump", "-6", "-g", "A,I,uni0353", font}));
    std::string paths, line;
    while (std::getline(in, line))
      if (line.find(" move") != std::string::npos || line.find(" line") != std::string::npos ||
          line.find(" curve") != std::string::npos || line.find("glyph[") == 0)
        paths += line + "\n";
    return paths;
  };
  auto pointsOf = [&](const std::string& font, const std::string& glyphs) {
    std::vector<std::string> argv{"/usr/bin/python3", "-c", points, font};
    std::istringstream names(glyphs);
    for (std::string name; names >> name;) argv.push_back(name);
    return RunCapture(argv);
  };
  const std::string source = Source("fractions.otf");
  const std::string expected = pointsOf(source, "A I ~o uni0353");
  ASSERT_NE(expected.find("(-35860, -5600)"), std::string::npos) << expected;
  for (const char* ext : {".otf", ".kzd", ".pfb"}) {
    SCOPED_TRACE(std::string("fractions.otf -> ") + ext);
    const std::string out = Convert("fractions.otf", ext);
    if (out.empty()) continue;
    EXPECT_EQ(pointsOf(out, "A I ~o uni0353"), expected);
    if (std::string(ext) != ".pfb") {
      EXPECT_EQ(tx(out), tx(source));  // glyph numbers are the file's
    }
  }
  // TrueType: the on-curve points of the line glyphs, each the source's
  // rounded once (halves down, as everywhere in the model).
  const char* const onCurve = R"(
import math, sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
f = TTFont(sys.argv[1])
for name in ('I', 'uni0353'):
    if 'glyf' in f:
        coords, ends, flags = f['glyf'][name].getCoordinates(f['glyf'])
        pts = sorted(tuple(c) for c, fl in zip(coords, flags) if fl & 1)
    else:
        pen = RecordingPen()
        f.getGlyphSet()[name].draw(pen)
        pts = sorted((math.ceil(x - 0.5), math.ceil(y - 0.5)) for op, args in pen.value for x, y in args)
    print(name, pts)
)";
  const std::string ttf = Convert("fractions.otf", ".ttf");
  if (!ttf.empty()) {
    EXPECT_EQ(Inspect(onCurve, ttf), Inspect(onCurve, source));
  }

  // An edited outline is written in whole units; an advance changed alone
  // leaves the points as they were.
  Reset();
  int index = -1;
  ASSERT_EQ(TheFontList().OpenFont(source.c_str(), &index, -1), 0);
  FONT* font = TheFontList().GetFont(TheFontList().current);
  ASSERT_NE(font, nullptr);
  int stem = -1, round = -1;
  ASSERT_TRUE(font->FindGlyphByName("I", &stem, 1));
  ASSERT_TRUE(font->FindGlyphByName("o", &round, 1));
  ASSERT_NE(font->GetGlyph(stem)->ExactPoints(), nullptr);
  {
    GLYPHCHANGE change(font, stem);
    GLYPH* g = font->GetGlyph(stem);
    NODE* n = g->GetNode(1);  // (302.4, 0)
    n->SetXY(0, 0, 1, n->X(0, 0, 1) + 10, n->Y(0, 0, 1));
    g->InvalidateCaches();
  }
  EXPECT_EQ(font->GetGlyph(stem)->exactPoints, nullptr);
  {
    GLYPHCHANGE change(font, round);
    font->GetGlyph(round)->SetAdvance(0, 520);
  }
  ASSERT_NE(font->GetGlyph(round)->ExactPoints(), nullptr);
  const std::string edited = (dir_ / "edited.otf").string();
  ASSERT_EQ(TheFontList().GenerateFont(TheFontList().current, edited.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  const char* const whole = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
pen = RecordingPen()
TTFont(sys.argv[1]).getGlyphSet()['I'].draw(pen)
print([(x, y) for op, args in pen.value for x, y in args])
)";
  EXPECT_EQ(
      Inspect(whole, edited),
      "[(100, 0), (312, 0), (302, 600), (102, 600), (102, 500), (102, 400), (101, 300), (101, 200), (100, 100)]\n");
  EXPECT_EQ(pointsOf(edited, "~o"), pointsOf(source, "~o"));
}

// In OpenType output the left side bearing is the outline's least x,
// rounded once, where it lies on a curve between the glyph's points (Lato's
// quoteleft), at the implied midpoint of two off-curve points (NanumGothic's
// one), and in a composite that holds a lone point: hmtx against the bounds
// of fontTools and FreeType's exact box of the written outline.
TEST_F(SfntRoutes, OpenTypeBearingsAreTheOutlinesLeastX) {
  const std::string out = Convert("bearings.ttf", ".otf");
  if (!out.empty()) {
    EXPECT_EQ(Inspect(vx::test::kBearingsScript, out, {"quoteleft", "one", "quotedblleft"}),
              "quoteleft 217 217 217\none 142 142 142\nquotedblleft 217 217 217\n");
  }
}

// Stem hints whose edges have fractions (Biolinum Bold's -227.5) keep them
// on the CFF route, straight and through .kzd, and in Type 1 output, by tx
// and by fontTools (every stem's edges to the hundredth). The model's hints
// are the edges each rounded once; a hint moved by hand ends the glyph's
// fractions, and the glyph is written in whole units.
TEST_F(SfntRoutes, FractionalStemsComeBackOnTheCffRoute) {
  // tx's stem lines (its glyph numbers are each file's own).
  auto tx = [](const std::string& font) {
    std::istringstream in(RunCapture({"/usr/libexec/afdko/tx", "-dump", "-6", "-g", "I,uni0353", font}));
    std::string stems;
    for (std::string line; std::getline(in, line);)
      if (line.find("stem") != std::string::npos) stems += line + "\n";
    return stems;
  };
  const char* const fontTools = R"(
import sys
from fontTools.misc import psCharStrings as ps
from fontTools.pens.basePen import NullPen
from fontTools.t1Lib import T1Font
from fontTools.ttLib import TTFont
found = []
def keep(kind, args):
    pos = 0
    for i in range(0, len(args) - 1, 2):
        pos += args[i]
        found.append((kind, round(pos * 100), round((pos + args[i + 1]) * 100)))
        pos += args[i + 1]
class T2(ps.T2OutlineExtractor):
    def stems(self, kind):
        args = self.popallWidth()
        keep(kind, args)
        self.hintCount += len(args) // 2
    def op_hstem(self, i): self.stems('h')
    def op_vstem(self, i): self.stems('v')
    op_hstemhm, op_vstemhm = op_hstem, op_vstem
    def op_hintmask(self, index):
        if not self.hintMaskBytes:
            self.stems('v')
            self.hintMaskBytes = (self.hintCount + 7) // 8
        return self.callingStack[-1].getBytes(index, self.hintMaskBytes)
class T1(ps.T1OutlineExtractor):
    def op_hstem(self, i): keep('h', self.popall())
    def op_vstem(self, i):
        x, dx = self.popall()
        keep('v', [x + self.sbx, dx])
ps.T2CharString.outlineExtractor = T2
ps.T1OutlineExtractor = T1
glyphs = (T1Font if sys.argv[1].endswith('.pfb') else TTFont)(sys.argv[1]).getGlyphSet()
for name in ('I', 'uni0353'):
    found.clear()
    glyphs[name].draw(NullPen())
    print(name, sorted(set(found)))
)";
  const std::string source = Source("fractions.otf");
  const std::string expected = Inspect(fontTools, source);
  ASSERT_EQ(expected,
            "I [('h', 0, 2050), ('h', 57975, 60000), ('v', 10020, 30240)]\n"
            "uni0353 [('h', -22750, -20300), ('v', -35860, -33340)]\n");
  for (const char* ext : {".otf", ".kzd", ".pfb"}) {
    SCOPED_TRACE(std::string("fractions.otf -> ") + ext);
    const std::string out = Convert("fractions.otf", ext);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(fontTools, out), expected);
    EXPECT_EQ(tx(out), tx(source));
  }

  Reset();
  int index = -1;
  ASSERT_EQ(TheFontList().OpenFont(source.c_str(), &index, -1), 0);
  FONT* font = TheFontList().GetFont(TheFontList().current);
  ASSERT_NE(font, nullptr);
  int stem = -1, cross = -1;
  ASSERT_TRUE(font->FindGlyphByName("I", &stem, 1));
  ASSERT_TRUE(font->FindGlyphByName("uni0353", &cross, 1));
  // Each edge rounded once, halves down.
  auto hints = [&](int g, int kind) {
    std::string text;
    const GLYPHHINTS* h = font->GetGlyph(g)->hints;
    for (int i = 0; h && i < h->HintCount(kind); ++i)
      text += std::to_string(h->Hint(kind, i)->position) + "+" + std::to_string(h->Hint(kind, i)->width) + " ";
    return text;
  };
  EXPECT_EQ(hints(stem, 1), "0+20 580+20 ");
  EXPECT_EQ(hints(stem, 2), "100+202 ");
  EXPECT_EQ(hints(cross, 1), "-228+25 ");
  EXPECT_EQ(hints(cross, 2), "-359+26 ");
  ASSERT_NE(font->GetGlyph(stem)->ExactStems(1), nullptr);
  {
    GLYPHCHANGE change(font, stem);
    font->GetGlyph(stem)->hints->Hint(1, 0)->position = 1;
  }
  EXPECT_EQ(font->GetGlyph(stem)->exactStems, nullptr);
  EXPECT_NE(font->GetGlyph(cross)->ExactStems(1), nullptr);
  const std::string edited = (dir_ / "edited.otf").string();
  ASSERT_EQ(TheFontList().GenerateFont(TheFontList().current, edited.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  EXPECT_EQ(Inspect(fontTools, edited),
            "I [('h', 100, 2100), ('h', 58000, 60000), ('v', 10000, 30200)]\n"
            "uni0353 [('h', -22750, -20300), ('v', -35860, -33340)]\n");
}

}  // namespace
