// Small fonts made for the ways a TrueType or OpenType font did not come
// back as it went in (hinting added, device tables and name records added,
// turned components flattened, a CFF em lost, variation devices left behind,
// Apple layout replaced, bitmaps and vertical origins dropped, values out of
// the model's range), written on every route they take and read back with
// fontTools, FreeType, HarfBuzz, AFDKO's spot and the OpenType sanitizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/cstrings.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "opentype/font_layout.h"
#include "support/route_conversion.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "test_paths.h"

namespace {

class SfntFidelity : public vx::test::RouteTest {
 protected:
  static constexpr const char* kHbShapeTool = "/usr/bin/hb-shape";
  static constexpr const char* kSpotTool = "/usr/libexec/afdko/spot";
  static constexpr const char* kCompilerTool = "/usr/libexec/afdko/makeotfexe";

  static void SetUpTestSuite() {
    fonts_ = std::make_unique<TempDir>();
    const std::string maker = std::string(VX_FIXTURES_DIR) + "/formats/sfnt/make_fidelity_fonts.py";
    made_ = RunStatus({"/usr/bin/python3", maker, fonts_->path().string()}) == 0;
  }
  static void TearDownTestSuite() { fonts_.reset(); }
  void SetUp() override {
    if (!made_ || !std::filesystem::exists(kCompilerTool) || !std::filesystem::exists(kHbShapeTool) ||
        !std::filesystem::exists(kSpotTool))
      GTEST_SKIP() << "no fontTools, AFDKO or HarfBuzz";
    RouteTest::SetUp();
  }
  static std::string Font(const std::string& name) { return (fonts_->path() / name).string(); }
  std::string Convert(const std::string& name, const std::string& ext) { return ConvertFile(Font(name), ext); }
  // The font named opened alone (no questions), for an edit before writing.
  FONT* Open(const std::string& name) {
    vx::test::ResetRouteFontList(&prefs_);
    int index = -1;
    if (TheFontList().OpenFont(Font(name).c_str(), &index, -1) != 0) return nullptr;
    return TheFontList().GetFont(TheFontList().current);
  }
  std::string Generate(const std::string& ext) {
    const std::string out = (dir_.path() / ("edited" + std::to_string(++written_) + ext)).string();
    if (TheFontList().GenerateFont(TheFontList().current, out.c_str(), 0, -1) != 0) {
      ADD_FAILURE() << "cannot write " << out << ": " << TheFontList().failureDetail;
      return {};
    }
    return out;
  }
  // The lines of a spot dump that start with one of the names.
  static std::string Spot(const std::string& table, const std::string& font, const std::vector<std::string>& names) {
    std::istringstream out(RunCapture({kSpotTool, "-t", table, font}));
    std::string kept;
    for (std::string line; std::getline(out, line);)
      for (const std::string& name : names)
        if (line.rfind(name, 0) == 0) kept += line + "\n";
    return kept;
  }
  static std::string Shaped(const std::string& font, const std::string& text, const char* direction = "ltr") {
    return RunCapture({kHbShapeTool, "--no-glyph-names", std::string("--direction=") + direction, font, text});
  }

  static std::unique_ptr<TempDir> fonts_;
  static bool made_;
};

std::unique_ptr<TempDir> SfntFidelity::fonts_;
bool SfntFidelity::made_ = false;

struct Route {
  const char *font, *ext;
};

std::string RouteName(const Route& r) { return std::string(r.font) + " -> " + r.ext; }

// A font without any hinting comes back without: no fpgm, prep or cvt and
// no glyph program (fontTools; spot's table directory), from a TrueType
// source straight and through .kzd, and from an unhinted CFF source. The
// option that asks for such glyphs to be hinted too gives every outlined
// glyph a program.
TEST_F(SfntFidelity, UnhintedFontsStayUnhinted) {
  const char* const hinting = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
outlined = [n for n in f.getGlyphOrder() if f['glyf'][n].numberOfContours > 0]
programs = [n for n in outlined if f['glyf'][n].program.getBytecode()]
print([t for t in ('fpgm', 'prep', 'cvt ') if t in f], len(outlined), len(programs))
)";
  auto directory = [](const std::string& font) {
    const std::string tables = RunCapture({kSpotTool, "-T", font});
    std::string found;
    for (const char* tag : {"'fpgm'", "'prep'", "'cvt '"})
      if (tables.find(tag) != std::string::npos) found += tag;
    return found;
  };
  for (const Route& r : {Route{"plain.ttf", ".ttf"}, Route{"plain.ttf", ".kzd"}, Route{"plain.otf", ".ttf"}}) {
    SCOPED_TRACE(RouteName(r));
    const std::string out = Convert(r.font, r.ext);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(hinting, out), "[] 3 0\n");
    EXPECT_EQ(directory(out), "");
  }
  prefs_.AutohintReadWithoutHints = 1;
  const std::string hinted = Convert("plain.ttf", ".ttf");
  if (!hinted.empty()) {
    EXPECT_EQ(Inspect(hinting, hinted), "['fpgm', 'prep', 'cvt '] 3 3\n");
    EXPECT_EQ(directory(hinted), "'fpgm''prep''cvt '");
  }
}

// With no edit, a font comes back with what it had: no hdmx, LTSH or VDMX
// it lacked, head's flag of advances that instructions change as read, the
// name records of the platforms and ids it had (no Macintosh ones it
// lacked, no manufacturer made from the copyright), fsType 12 as it stands
// and the vertical header's yMaxExtent of its glyphs (fontTools, FreeType's
// names, spot's OS/2 and vhea). A manufacturer typed in is written.
TEST_F(SfntFidelity, DeviceTablesNamesAndEmbeddingComeBackAsRead) {
  const char* const held = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
names = sorted(set((n.platformID, n.nameID) for n in f['name'].names if n.nameID < 256))
print([t for t in ('hdmx', 'LTSH', 'VDMX') if t in f], f['head'].flags & 0x10, f['OS/2'].fsType, names)
print(f['vhea'].yMaxExtent if 'vhea' in f else None)
)";
  const char* const platforms = R"(
import sys, freetype
face = freetype.Face(sys.argv[1])
names = [face.get_sfnt_name(i) for i in range(face.sfnt_name_count)]
print(sorted(set((n.platform_id, n.name_id) for n in names if n.name_id < 256)))
)";
  const Route routes[] = {{"plain.ttf", ".ttf"}, {"plain.ttf", ".otf"}, {"plain.ttf", ".kzd"},  {"plain.otf", ".otf"},
                          {"plain.otf", ".ttf"}, {"plain.otf", ".kzd"}, {"hinted.ttf", ".ttf"}, {"hinted.ttf", ".kzd"}};
  for (const Route& r : routes) {
    SCOPED_TRACE(RouteName(r));
    const std::string out = Convert(r.font, r.ext);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(held, out), Inspect(held, Font(r.font)));
    EXPECT_EQ(Inspect(platforms, out), Inspect(platforms, Font(r.font)));
    EXPECT_EQ(Spot("OS/2=2", out, {"type "}), Spot("OS/2=2", Font(r.font), {"type "}));
    if (std::string(r.font) != "hinted.ttf") {
      EXPECT_EQ(Spot("OS/2=2", out, {"type "}), "type              =000c\n");
      EXPECT_EQ(Spot("vhea=2", out, {"yMaxExtent"}), "yMaxExtent            =880\n");
    }
  }
  FONT* font = Open("plain.ttf");
  ASSERT_NE(font, nullptr);
  StrAssign(&font->info.source, "Other Foundry");
  const std::string edited = Generate(".ttf");
  const char* const maker = R"(
import sys
from fontTools.ttLib import TTFont
print([(n.platformID, n.toUnicode()) for n in TTFont(sys.argv[1])['name'].names if n.nameID == 8])
)";
  if (!edited.empty()) {
    EXPECT_EQ(Inspect(maker, edited), "[(3, 'Other Foundry')]\n");
  }
}

// Composites with scaled and turned components come back as composites with
// the same records: each component's glyph, offset, transform (a 2 x 2 one
// for the turned ring) and scaled-offset flag, and the bearings (fontTools);
// FreeType lays the same points. In OpenType output, where they are
// decomposed, the outlines are the source's, and each left side bearing is
// the outline's least x (fontTools' bounds, FreeType's box).
TEST_F(SfntFidelity, CompositesKeepTheirTransforms) {
  const char* const records = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
for n in f.getGlyphOrder():
    g = f['glyf'][n]
    if g.isComposite():
        print(n, f['hmtx'][n], [(c.glyphName, c.x, c.y, c.flags & 0x1800, getattr(c, 'transform', None))
                                for c in g.components])
)";
  const char* const points = R"(
import sys, freetype
face = freetype.Face(sys.argv[1])
for name in (b'ring.small', b'ring.oval', b'ring.turned', b'ring.moved', b'ring.slanted.small'):
    face.load_glyph(face.get_name_index(name), freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING)
    print(name.decode(), face.glyph.outline.points)
)";
  // The on-curve points FreeType lays, which a cubic outline drawn from the
  // quadratic one keeps. (fontTools' pens would place the ring scaled with
  // its offset unscaled, whatever the flag.)
  const char* const ends = R"(
import sys, freetype
face = freetype.Face(sys.argv[1])
for name in (b'ring.small', b'ring.oval', b'ring.turned', b'ring.moved', b'ring.slanted.small'):
    face.load_glyph(face.get_name_index(name), freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING)
    o = face.glyph.outline
    print(name.decode(), sorted(set(p for p, tag in zip(o.points, o.tags) if tag & 1)))
)";
  const std::string source = Font("composites.ttf");
  for (const char* ext : {".ttf", ".kzd", ".otf"}) {
    SCOPED_TRACE(std::string("composites.ttf -> ") + ext);
    const std::string out = Convert("composites.ttf", ext);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(ends, out), Inspect(ends, source));
    if (std::string(ext) == ".otf") {
      std::istringstream lines(
          Inspect(vx::test::kBearingsScript, out, {"ring.small", "ring.turned", "ring.slanted", "ring.slanted.small"}));
      int count = 0;
      for (std::string name; lines >> name; ++count) {
        int lsb = 0, pens = 0, box = 0;
        lines >> lsb >> pens >> box;
        EXPECT_EQ(lsb, pens) << name;
        EXPECT_EQ(lsb, box) << name;
      }
      EXPECT_EQ(count, 4);
      continue;
    }
    EXPECT_EQ(Inspect(records, out), Inspect(records, source));
    EXPECT_EQ(Inspect(points, out), Inspect(points, source));
  }
}

// A CFF font of 64 units per em keeps them, its FontMatrix of 1/64 in the
// FDArray of a CID-keyed font as in the top DICT of a name-keyed one: the
// em (fontTools' head, FreeType's face), the advances and boxes (fontTools)
// and HarfBuzz's advances are the source's on every route.
TEST_F(SfntFidelity, CffEmComesFromTheFontMatrix) {
  const char* const em = R"(
import sys, freetype
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import BoundsPen
f = TTFont(sys.argv[1])
gs = f.getGlyphSet()
boxes = []
for n in f.getGlyphOrder()[1:]:
    pen = BoundsPen(gs)
    gs[n].draw(pen)
    boxes.append((f['hmtx'][n][0], pen.bounds))
print(f['head'].unitsPerEm, freetype.Face(sys.argv[1]).units_per_EM, boxes)
)";
  for (const char* font : {"cid64.otf", "cff64.otf"})
    for (const char* ext : {".otf", ".ttf", ".kzd"}) {
      SCOPED_TRACE(std::string(font) + " -> " + ext);
      const std::string out = Convert(font, ext);
      if (out.empty()) continue;
      EXPECT_EQ(Inspect(em, out), Inspect(em, Font(font)));
      EXPECT_EQ(Shaped(out, "ABA"), Shaped(Font(font), "ABA"));
    }
}

// A variable font written as its default instance keeps its ligature caret
// (fontTools: format 1 at 250, without the variation store its device named)
// and the sanitizer takes the GDEF table.
TEST_F(SfntFidelity, FlattenedCaretsHoldNoVariationDevices) {
  const char* const carets = R"(
import sys
from fontTools.ttLib import TTFont
g = TTFont(sys.argv[1])['GDEF'].table
print([(c.Format, c.Coordinate) for c in g.LigCaretList.LigGlyph[0].CaretValue], getattr(g, 'VarStore', None))
)";
  for (const char* ext : {".ttf", ".otf"}) {
    SCOPED_TRACE(std::string("carets.ttf -> ") + ext);
    const std::string out = Convert("carets.ttf", ext);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(carets, out), "[(1, 250)] None\n");
  }
}

// A font of Apple layout alone (morx, and a kern table of version 1.0 with
// a pair subtable and a class subtable) comes back with those tables as
// read and no GSUB, GPOS or GDEF beside them (fontTools, spot's table
// directory), so HarfBuzz lays a kerned line and the ligature as in the
// source. Once its feature code is edited, the code is compiled.
TEST_F(SfntFidelity, AppleLayoutComesBackWithoutOpenTypeLayout) {
  const char* const tables = R"(
import sys, hashlib
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print([hashlib.md5(f.reader[t]).hexdigest() for t in ('kern', 'morx')], [t for t in ('GSUB', 'GPOS', 'GDEF') if t in f])
)";
  const std::string source = Font("aatkern.ttf");
  const std::string read = Inspect(tables, source);
  ASSERT_NE(read.find("[]"), std::string::npos) << read;
  for (const char* ext : {".ttf", ".otf", ".kzd"}) {
    SCOPED_TRACE(std::string("aatkern.ttf -> ") + ext);
    const std::string out = Convert("aatkern.ttf", ext);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(tables, out), read);
    const std::string directory = RunCapture({kSpotTool, "-T", out});
    EXPECT_EQ(directory.find("'GSUB'"), std::string::npos);
    EXPECT_EQ(directory.find("'GPOS'"), std::string::npos);
    EXPECT_EQ(Shaped(out, "AVATAR To fia"), Shaped(source, "AVATAR To fia"));
  }
  FONT* font = Open("aatkern.ttf");
  ASSERT_NE(font, nullptr);
  OT_DATA* data = FontLayoutData(font, false);
  ASSERT_NE(data, nullptr);
  ASSERT_FALSE(data->featureBlocks.empty());
  OT_FEATURE_INFO& block = *data->featureBlocks.front();
  block.SetName((std::string(block.Name() ? block.Name() : "") + "\n# edited\n").c_str());
  const std::string edited = Generate(".ttf");
  if (!edited.empty()) {
    EXPECT_NE(Inspect(tables, edited).find("'GSUB'"), std::string::npos);
  }
}

// Outlines with embedded bitmaps (EBDT, EBLC) keep the bitmaps in OpenType
// output as in TrueType output, from either source: EBDT as read
// (fontTools), and FreeType draws each character's bitmap as the source.
TEST_F(SfntFidelity, EmbeddedBitmapsComeBackInOpenTypeOutput) {
  const char* const data = R"(
import sys, hashlib
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print([hashlib.md5(f.reader[t]).hexdigest() if t in f.reader.tables else None for t in ('EBDT',)], 'EBLC' in f)
)";
  const char* const bitmaps = R"(
import sys, freetype
face = freetype.Face(sys.argv[1])
face.select_size(0)
for code in (0x41, 0x42):
    face.load_char(code, freetype.FT_LOAD_COLOR)
    b = face.glyph.bitmap
    print(b.width, b.rows, bytes(b.buffer).hex(), face.glyph.advance.x, face.glyph.bitmap_left, face.glyph.bitmap_top)
)";
  const Route routes[] = {{"strikes.ttf", ".otf"},
                          {"strikes.ttf", ".ttf"},
                          {"strikes.otf", ".otf"},
                          {"strikes.otf", ".ttf"},
                          {"strikes.otf", ".kzd"}};
  for (const Route& r : routes) {
    SCOPED_TRACE(RouteName(r));
    const std::string out = Convert(r.font, r.ext);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(data, out), Inspect(data, Font(r.font)));
    EXPECT_EQ(Inspect(bitmaps, out), Inspect(bitmaps, Font(r.font)));
  }
}

// Vertical metrics come back on every route: each glyph's advance height,
// the ideographic space's (no outline) among them (fontTools), and
// HarfBuzz's vertical layout of the line, its origins included, which a
// CFF output holds in VORG (the source's as read from a CFF source).
TEST_F(SfntFidelity, VerticalAdvancesAndOriginsComeBack) {
  const char* const advances = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
v = f['VORG'] if 'VORG' in f else None
print([f['vmtx'][n][0] for n in f.getGlyphOrder()], v and (v.defaultVertOriginY, sorted(v.VOriginRecords.items())))
)";
  const std::string line = "\xE3\x80\x80\xE4\xB8\x80\xE3\x80\x80\xE4\xBA\x8C";  // U+3000 U+4E00 U+3000 U+4E8C
  const Route routes[] = {{"vertical.ttf", ".ttf"}, {"vertical.ttf", ".otf"}, {"vertical.ttf", ".kzd"},
                          {"vertical.otf", ".otf"}, {"vertical.otf", ".ttf"}, {"vertical.otf", ".kzd"}};
  for (const Route& r : routes) {
    SCOPED_TRACE(RouteName(r));
    const std::string out = Convert(r.font, r.ext);
    if (out.empty()) continue;
    const std::string read = Inspect(advances, Font(r.font)), written = Inspect(advances, out);
    const bool vorg = written.find("None") == std::string::npos;
    EXPECT_EQ(written.substr(0, written.find(']') + 1), read.substr(0, read.find(']') + 1));
    EXPECT_EQ(vorg, out.substr(out.size() - 4) == ".otf") << written;
    if (std::string(r.font) == "vertical.otf" && vorg) {
      EXPECT_EQ(written, read);
    }
    EXPECT_EQ(Shaped(out, line, "ttb"), Shaped(Font(r.font), line, "ttb"));
  }
}

// Values at the edges of the model's ranges come back on every route: a
// space 65,534 units wide (fontTools, HarfBuzz), lone surrogates mapped in
// the Windows subtable and the Macintosh subtable of format 0 (fontTools,
// FreeType's charmaps), and the old Apple mort table as read.
TEST_F(SfntFidelity, SmallValuesComeBack) {
  const char* const values = R"(
import sys, hashlib
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
windows = f['cmap'].getcmap(3, 1).cmap
mac = f['cmap'].getcmap(1, 0)
print(f['hmtx']['space'][0], sorted((c, g) for c, g in windows.items() if 0xD800 <= c <= 0xDFFF),
      mac and (mac.format, sorted(mac.cmap.items())), hashlib.md5(f.reader['mort']).hexdigest())
)";
  const char* const charmaps = R"(
import sys, freetype
face = freetype.Face(sys.argv[1])
face.select_charmap(freetype.FT_ENCODING_UNICODE)
unicode = [face.get_char_index(c) > 0 for c in (0xD800, 0xD801, 0x41)]
face.select_charmap(freetype.FT_ENCODING_APPLE_ROMAN)
print(unicode, [face.get_char_index(c) > 0 for c in (0x20, 0x41, 0x61)])
)";
  const Route routes[] = {{"small.ttf", ".ttf"}, {"small.ttf", ".otf"}, {"small.ttf", ".kzd"},
                          {"small.otf", ".otf"}, {"small.otf", ".ttf"}, {"small.otf", ".kzd"}};
  for (const Route& r : routes) {
    SCOPED_TRACE(RouteName(r));
    const std::string out = Convert(r.font, r.ext);
    if (out.empty()) continue;
    EXPECT_EQ(Inspect(values, out), Inspect(values, Font(r.font)));
    EXPECT_EQ(Inspect(charmaps, out), "[True, True, True] [True, True, True]\n");
    EXPECT_EQ(Shaped(out, "A A"), Shaped(Font(r.font), "A A"));
  }
}

// A cmap that maps a code past U+10FFFF opens, and the open says that the
// code was left out; the font written maps the others and passes the
// sanitizer.
TEST_F(SfntFidelity, CodesPastUnicodeAreLeftOutAndSaid) {
  const char* const codes = R"(
import sys
from fontTools.ttLib import TTFont
print(sorted(TTFont(sys.argv[1]).getBestCmap().items()))
)";
  for (const char* ext : {".ttf", ".otf"}) {
    SCOPED_TRACE(std::string("outofrange.ttf -> ") + ext);
    const std::string out = Convert("outofrange.ttf", ext);
    if (out.empty()) continue;
    ASSERT_EQ(TheFontList().openNotes.size(), 1u);
    EXPECT_EQ(TheFontList().openNotes[0],
              "the cmap maps 1 code past U+10FFFF, the last Unicode value (U+110000): it stands for no character "
              "and was left out");
    EXPECT_EQ(Inspect(codes, out), "[(65, 'A')]\n");
  }
}

}  // namespace
