// The TrueType export on small fonts made here: the outline walker, the
// tables each export flag asks for, kerning split into subtables, the
// character maps, header values, stored tables and cancelling. Every file is
// read back by fontTools.
#include "formats/sfnt/truetype/tt_export.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/native/pclt_record.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/truetype/tt_export_outline.h"
#include "formats/sfnt/tt_import.h"
#include "formats/sfnt/tth_test_util.h"
#include "framework/settings/options.h"
#include "model/encoding/code_page.h"
#include "model/font/font.h"
#include "model/glyph/image.h"
#include "opentype/font_layout.h"
#include "support/outline_builder.h"
#include "support/rect_glyph.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

using namespace vx;

GLYPH* Add(FONT& font, GLYPH* g) {
  font.glyphs->Append(&g, 1);
  return g;
}

// A font of a ".notdef", "A" and "B" (rectangles with Unicode values) and a
// "space".
void FillFont(FONT& font) {
  Add(font, RectGlyph(".notdef", 50, 0, 450, 700));
  Add(font, RectGlyph("A", 10, 0, 590, 700, 600))->AddUnicode(0x41);
  Add(font, RectGlyph("B", 20, 0, 520, 700, 560))->AddUnicode(0x42);
  Add(font, MakeGlyph("space", {0x20}, 250));
  StrAssign(&font.info.family_name, "Test Sans");
  StrAssign(&font.info.style_name, "Bold Italic");
}

class TrueTypeExport : public FontTest {
 protected:
  // Layout is compiled only where a test asks for it (the compiler is a
  // program of its own).
  TrueTypeExport() { prefs.TTEExportOT = 0; }
  // Exports the font with the flags into a file of the test folder; the
  // export's result.
  uint32_t Export(FONT& font, uint32_t flags, const std::string& name = "out.ttf",
                  TTExportProgress progress = nullptr) {
    TTF_FILE_RAM memory(4096);
    TT_EXPORT_CONTEXT context(&memory);
    context.preferences = &prefs;
    context.log = [this](int, const std::string& text) { log += text + "\n"; };
    const uint32_t result = BuildTrueTypeFont(context, &font, progress, flags, nullptr, nullptr);
    path = dir.path().string() + "/" + name;
    dir.Write(name, std::string(reinterpret_cast<const char*>(memory.GetBuffer()), size_t(memory.GetLength())));
    return result;
  }
  // Evaluates a Python expression on the font read by fontTools (as f).
  std::string Py(const std::string& expression) const {
    return RunCapture(
        {"/usr/bin/python3", "-c",
         "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\nr = (" + expression + ")\nprint(r)",
         path});
  }
  OPTIONS prefs;
  TempDir dir;
  std::string path;
  std::string log;  // the export log of every export of the test
};

// A run of two off-curve points stays two off-curve points (TrueType
// implies the midpoint), and a cubic curve that reaches the walker is
// written as quadratic pieces that follow it, not as a line to its end.
TEST_F(TrueTypeExport, WalkerWritesQuadraticRunsAndNeverFlattensCubics) {
  GLYPH quad(1);
  Add(quad, Pt(nMOVE, 0, 0));
  Add(quad, Pt(nOFF, 100, 0));
  Add(quad, Pt(nOFF, 200, 100));
  Add(quad, Pt(nLINE, 200, 200));
  TTGLYPH out;
  TT_EXPORT_ITERATOR walker(&out);
  quad.Walk(&walker, 0, 0, 0);
  ASSERT_EQ(out.points.size(), 4u);
  EXPECT_EQ(out.points[1].flags & kPtOnCurve, 0);
  EXPECT_EQ(out.points[2].flags & kPtOnCurve, 0);
  EXPECT_EQ(out.points[2].x, 200);
  EXPECT_EQ(out.points[2].y, 100);

  GLYPH cubic(1);
  Add(cubic, Pt(nMOVE, 0, 0));
  Add(cubic, Curve(0, 500, 500, 500, 500, 0));
  TTGLYPH curved;
  TT_EXPORT_ITERATOR second(&curved);
  cubic.Walk(&second, 0, 0, 0);
  ASSERT_GT(curved.points.size(), 3u);
  curved.ComputeBounds();
  // The cubic's top lies at y = 375.
  EXPECT_NEAR(curved.yMax, 375, 25);
}

// The tables each flag and option asks for, read back by fontTools.
TEST_F(TrueTypeExport, FlagsGiveTheirTables) {
  FONT font(0);
  FillFont(font);
  font.GetGlyph(1)->SetKerningPair(2, -40, 0, true, nullptr);
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t ttFlags;  // switches of the font's TrueType information
    const char* expected;
  } cases[] = {
      {"plain", kTTEUnicode, 0, "False, False, False"},
      {"kern table", kTTEUnicode | kTTEKernTable, 0, "True, False, False"},
      {"VDMX switch", kTTEUnicode, 0x20000, "False, True, False"},
      {"no device metrics", kTTEUnicode | kTTENoDeviceMetrics, 0x20000, "False, False, False"},
      {"vertical metrics", kTTEUnicode, 0x100000, "False, False, True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    font.ttInfo.head_flags = c.ttFlags;
    ASSERT_EQ(Export(font, c.flags), kTTEOk);
    EXPECT_EQ(Py("'kern' in f, 'VDMX' in f, 'vhea' in f"), std::string("(") + c.expected + ")\n");
    std::string report;
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", path}, &report), 0) << report;
  }
  EXPECT_EQ(Py("hex(f['vhea'].tableVersion)"), "0x11000\n");
  // The typographic ascender and descender of vertical text straddle the
  // centre line: half an em each way, the descender negative.
  EXPECT_EQ(Py("f['vhea'].ascent + f['vhea'].descent, f['vhea'].ascent > 0"), "(0, True)\n");
}

// Unicode and symbol fonts get their own character maps; the standard
// glyphs take their Mac codes.
TEST_F(TrueTypeExport, CharacterMapsFollowTheCharacterSet) {
  FONT font(0);
  FillFont(font);
  ASSERT_EQ(Export(font, kTTEUnicode), kTTEOk);
  EXPECT_EQ(Py("sorted((t.platformID, t.platEncID, t.format) for t in f['cmap'].tables)"),
            "[(0, 3, 4), (1, 0, 6), (3, 1, 4)]\n");
  EXPECT_EQ(Py("f.getBestCmap()[0x41], f['cmap'].getcmap(1, 0).cmap[0x42]"), "('A', 'B')\n");

  font.info.ms_charset = 2;
  ASSERT_EQ(Export(font, 0), kTTEOk);
  EXPECT_EQ(Py("sorted((t.platformID, t.platEncID) for t in f['cmap'].tables)"), "[(1, 0), (3, 0)]\n");

  font.info.ms_charset = 0;
  font.GetGlyph(2)->AddUnicode(0x1D400);
  ASSERT_EQ(Export(font, kTTEUnicode), kTTEOk);
  EXPECT_EQ(Py("f['cmap'].getcmap(3, 10).cmap[0x1D400], f['cmap'].getcmap(3, 10).cmap[0x41]"), "('B', 'A')\n");
}

// A stored cmap record of a code page: a character without a glyph in the
// font leads to glyph 0, never to an index past the glyphs.
TEST_F(TrueTypeExport, StoredCodePageRecordsMapMissingCharactersToGlyphZero) {
  const std::string page = dir.Write("test.cpg", "%%VELTRAX CODEPAGE: 1; Test Page\n0x41 0x0041\n0x42 0x1D400\n");
  ASSERT_EQ(LoadCodePageFiles({page}), 1);
  FONT font(0);
  FillFont(font);
  font.exportFlags |= 4;
  auto* rec = new CMAPTABLERECORD();
  rec->pid = 3, rec->eid = 1, rec->format = 4, rec->type = 1;
  std::snprintf(rec->pagename, sizeof rec->pagename, "Test Page");
  font.ttInfo.cmaps.Append(&rec, 1);
  const uint32_t result = Export(font, kTTEUnicode);
  FreeCodePages();
  ASSERT_EQ(result, kTTEOk);
  EXPECT_EQ(Py("sorted(f['cmap'].getcmap(3, 1).cmap.items())"), "[(65, 'A')]\n");
}

// Kerning pairs beyond what one subtable's 16-bit length holds go into
// further subtables; of two values for one pair the larger stays.
TEST_F(TrueTypeExport, KernTableSplitsLargePairLists) {
  FONT font(0);
  FillFont(font);
  // 105 glyphs kerning with 105 others: 11,025 pairs.
  for (int i = 0; i < 110; ++i) Add(font, RectGlyph(("g" + std::to_string(i)).c_str(), 0, 0, 100, 100));
  for (int l = 4; l < 109; ++l)
    for (int r = 4; r < 109; ++r) font.GetGlyph(l)->SetKerningPair(r, -10 - (r % 7), 0, true, nullptr);
  font.GetGlyph(1)->SetKerningPair(2, -40, 0, true, nullptr);
  ASSERT_EQ(Export(font, kTTEKeepOrder | kTTEKernTable), kTTEOk);
  EXPECT_EQ(Py("[len(t.kernTable) for t in f['kern'].kernTables]"), "[10920, 106]\n");
  EXPECT_EQ(Py("f['kern'].kernTables[0].kernTable[('A', 'B')]"), "-40\n");
}

// Header values: the italic angle keeps its fraction, the revision its
// minor version, the caret follows the angle.
TEST_F(TrueTypeExport, HeaderValuesFromTheFont) {
  FONT font(0);
  FillFont(font);
  font.info.italic_angle = -12.5;
  font.info.version_major = 1;
  font.info.version_minor = 500;
  ASSERT_EQ(Export(font, kTTEUnicode), kTTEOk);
  EXPECT_EQ(Py("f['post'].italicAngle, round(f['head'].fontRevision * 65536)"), "(-12.5, 98303)\n");
  EXPECT_EQ(Py("f['hhea'].caretSlopeRise, f['hhea'].caretSlopeRun"), "(1000, 222)\n");
  EXPECT_EQ(Py("f['name'].getDebugName(4), f['name'].getDebugName(6)"),
            "('Test Sans Bold Italic', 'TestSans-BoldItalic')\n");
}

// The font's PCL header becomes the PCLT table only when the font's flag
// says it has one, and an import of the file gives back the same record
// with the flag set.
TEST_F(TrueTypeExport, ThePclHeaderIsWrittenWithItsFlagAndReadBack) {
  FONT font(0);
  FillFont(font);
  PCLTRecord pclt;
  pclt.fontNumber = 0x410003E8;
  pclt.pitch = 600, pclt.xHeight = 480, pclt.capHeight = 700, pclt.style = (16 << 5) | (1 << 2) | 1;
  pclt.typeFamily = 0x5123, pclt.symbolSet = 277;
  std::memcpy(pclt.typeface, "Test Sans   BdIt", 16);
  std::memcpy(pclt.characterComplement, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", 8);
  std::memcpy(pclt.fileName, "TESR00", 6);
  pclt.strokeWeight = -3, pclt.widthType = 2, pclt.serifStyle = 0x86;
  SetPCLTRecord(font, pclt);
  ASSERT_EQ(Export(font, kTTEUnicode), kTTEOk);
  EXPECT_EQ(Py("'PCLT' in f"), "False\n");
  font.auxWord = 1;
  ASSERT_EQ(Export(font, kTTEUnicode, "pclt.ttf"), kTTEOk);
  // fontTools keeps the table as bytes: version, then the record's fields.
  EXPECT_EQ(Py("__import__('struct').unpack('>IIHHHHHH16s8s6sbbBB', f.reader['PCLT'])"),
            "(65536, 1090520040, 600, 480, 517, 20771, 700, 277, b'Test Sans   BdIt', "
            "b'\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe', b'TESR00', -3, 2, 134, 0)\n");
  TT_IMPORTER importer(path.c_str());
  FONT* read = nullptr;
  ASSERT_EQ(importer.ImportTrueTypeFont(read, nullptr, 0), kTTImportOk);
  std::unique_ptr<FONT> owned(read);
  EXPECT_EQ(read->auxWord, 1);
  const PCLTRecord back = PCLTRecordOf(*read);
  EXPECT_EQ(std::vector<int>({int(back.fontNumber), back.pitch, back.xHeight, back.style, back.typeFamily,
                              back.capHeight, back.symbolSet, back.strokeWeight, back.widthType, back.serifStyle}),
            std::vector<int>({int(pclt.fontNumber), pclt.pitch, pclt.xHeight, pclt.style, pclt.typeFamily,
                              pclt.capHeight, pclt.symbolSet, pclt.strokeWeight, pclt.widthType, pclt.serifStyle}));
  EXPECT_EQ(std::string(back.typeface, 16) + std::string(back.characterComplement, 8) + std::string(back.fileName, 6),
            std::string(pclt.typeface, 16) + std::string(pclt.characterComplement, 8) + std::string(pclt.fileName, 6));
}

// Stored tables are written unless the export builds that table itself;
// a stored signature is dropped, stored layout needs the kept glyph order.
TEST_F(TrueTypeExport, StoredTablesNeverReplaceBuiltOnes) {
  FONT font(0);
  FillFont(font);
  auto store = [&](const char* tag, std::vector<uint8_t> bytes) {
    auto* t = new TT_CUSTOM_TABLE();
    t->tag = uint8_t(tag[0]) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
             uint32_t(uint8_t(tag[3])) << 24;
    t->SetData(bytes.data(), int(bytes.size()));
    font.storedTables.Append(&t, 1);
  };
  store("cmap", {0, 0, 0, 0});
  store("DSIG", {0, 0, 0, 1, 0, 0, 0, 0});
  store("TEST", {1, 2, 3, 4});
  store("GSUB", {0, 1, 0, 0, 0, 10, 0, 12, 0, 14, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(Export(font, kTTEUnicode), kTTEOk);
  EXPECT_EQ(Py("'DSIG' in f, 'GSUB' in f, f.reader['TEST'], len(f['cmap'].tables) > 1"),
            "(False, False, b'\\x01\\x02\\x03\\x04', True)\n");
  prefs.TTEExportOT = 1;
  ASSERT_EQ(Export(font, kTTEUnicode | kTTEKeepOrder), kTTEOk);
  EXPECT_EQ(Py("'GSUB' in f"), "True\n");
}

// A stored GSUB whose chained-context lookup calls itself would make a
// font whose layout never ends: the export stops and names the lookups.
TEST_F(TrueTypeExport, StoredLookupsThatCallThemselvesStopTheExport) {
  FONT font(0);
  FillFont(font);
  // Header, a list of one lookup (type 6), one subtable of format 3: one
  // input glyph and a lookup record naming lookup 0.
  const std::vector<uint8_t> gsub = {0, 1, 0, 0, 0, 0, 0, 0, 0, 10, 0, 1, 0, 4, 0, 6, 0, 0, 0,
                                     1, 0, 8, 0, 3, 0, 0, 0, 1, 0,  0, 0, 0, 0, 1, 0, 0, 0, 0};
  auto* t = new TT_CUSTOM_TABLE();
  t->tag = 'G' | 'S' << 8 | 'U' << 16 | uint32_t('B') << 24;
  t->SetData(gsub.data(), int(gsub.size()));
  font.storedTables.Append(&t, 1);
  prefs.TTEExportOT = 1;
  EXPECT_EQ(Export(font, kTTEUnicode | kTTEKeepOrder), kTTEStopped);
  EXPECT_NE(log.find("the font's GSUB table has lookups that call themselves: 0 -> 0"), std::string::npos) << log;
}

// A font with kerning and no feature code gets a GPOS from its generated
// kern feature, and no GSUB: it has no substitutions.
TEST_F(TrueTypeExport, KerningBecomesAKernFeature) {
  if (!std::filesystem::exists("/usr/libexec/afdko/makeotfexe")) GTEST_SKIP() << "no AFDKO";
  FONT font(0);
  FillFont(font);
  font.GetGlyph(1)->SetKerningPair(2, -40, 0, true, nullptr);
  prefs.TTEExportOT = 1;
  ASSERT_EQ(Export(font, kTTEUnicode | kTTEFeatures), kTTEOk);
  EXPECT_EQ(Py("'GSUB' in f, "
               "f['GPOS'].table.LookupList.Lookup[0].SubTable[0].PairSet[0].PairValueRecord[0].Value1.XAdvance"),
            "(False, -40)\n");
}

// An "O" of cubic curves: an outer and an inner ellipse.
GLYPH* RingGlyph(const char* name, uint32_t unicode) {
  GLYPH* g = MakeGlyph(name, {unicode}, 600);
  auto ellipse = [&](int cx, int cy, int rx, int ry) {
    const int kx = rx * 55 / 100, ky = ry * 55 / 100;
    Add(*g, Pt(nMOVE, cx, cy + ry));
    Add(*g, Curve(cx + kx, cy + ry, cx + rx, cy + ky, cx + rx, cy));
    Add(*g, Curve(cx + rx, cy - ky, cx + kx, cy - ry, cx, cy - ry));
    Add(*g, Curve(cx - kx, cy - ry, cx - rx, cy - ky, cx - rx, cy));
    Add(*g, Curve(cx - rx, cy + ky, cx - kx, cy + ry, cx, cy + ry));
  };
  ellipse(300, 350, 260, 360);
  ellipse(300, 350, 170, 270);
  return g;
}

// The glyph's nodes, one per point: (x, y, on-curve).
std::vector<std::array<int, 3>> NodePoints(const GLYPH& g) {
  std::vector<std::array<int, 3>> out;
  for (int k = 0; k < g.nodeCount; ++k) {
    const NODE* n = g.GetNode(k);
    out.push_back({n->X(0, 0, 1), n->Y(0, 0, 1), n->Type() == nOFF ? 0 : 1});
  }
  return out;
}

std::vector<std::array<int, 3>> FilePoints(const TTGLYPH& g) {
  std::vector<std::array<int, 3>> out;
  for (const TTglyphPoint& p : g.points) out.push_back({p.x, p.y, (p.flags & kPtOnCurve) ? 1 : 0});
  return out;
}

// Before the walk, the working copy is rewritten so that its nodes are the
// points the file gets, one for one: cubic curves become their quadratic
// pieces, a closing node on the start, an open contour (when skipped) and
// a lone move go. Links and hint commands follow their nodes.
TEST_F(TrueTypeExport, NodesOfTheWorkingCopyAreTheWrittenPoints) {
  GLYPH g(1);
  Add(g, Pt(nMOVE, 0, 0));
  Add(g, Pt(nLINE, 0, 400));                    // 1
  Add(g, Curve(100, 600, 400, 600, 500, 400));  // 2
  Add(g, Pt(nLINE, 500, 0));                    // 3: a link's first node
  Add(g, Pt(nLINE, 0, 0));                      // 4: closes on the start
  Add(g, Pt(nMOVE | nOPEN, 600, 0));            // 5: an open contour
  Add(g, Pt(nLINE, 700, 100));
  Add(g, Pt(nMOVE, 900, 900));  // 7: a lone move
  Add(g, Pt(nMOVE, 100, 100));  // 8
  Add(g, Pt(nOFF, 200, 100));
  Add(g, Pt(nOFF, 300, 200));
  Add(g, Pt(nLINE, 300, 300));  // 11: the link's second node
  g.hints = new GLYPHHINTS(1);
  HLINK link;
  link.node1 = 3;
  link.node2 = 11;
  g.hints->AddLink(2, link);

  for (const bool skipOpen : {true, false}) {
    SCOPED_TRACE(skipOpen ? "open contours skipped" : "open contours kept");
    GLYPH copy(g);
    ASSERT_TRUE(MatchNodesToPoints(&copy, skipOpen));
    EXPECT_FALSE(copy.HasCurves());
    TTGLYPH out;
    TT_EXPORT_ITERATOR walker(&out);
    copy.Walk(&walker, 0, 0, skipOpen ? 1 : 0);
    EXPECT_EQ(FilePoints(out), NodePoints(copy));
    EXPECT_EQ(out.endPoints.size(), skipOpen ? 2u : 3u);
    ASSERT_EQ(copy.hints->LinkCount(2), 1);
    const HLINK& moved = copy.hints->vlinks->data[0];
    EXPECT_EQ(copy.GetNode(moved.node1)->X(0, 0, 1), 500);
    EXPECT_EQ(copy.GetNode(moved.node2)->Y(0, 0, 1), 300);
  }
}

// "TrueType with autohinting": the file carries fpgm, prep and cvt and a
// program for every outlined glyph, on the points written; FreeType runs
// them under both interpreters without a bytecode error, and ttx
// disassembles them.
TEST_F(TrueTypeExport, AutohintedFontsCarryProgramsThatRunCleanly) {
  FONT font(0);
  FillFont(font);
  Add(font, RingGlyph("O", 'O'));
  Add(font, RectGlyph("I", 80, 0, 170, 700, 250))->AddUnicode('I');
  ASSERT_EQ(Export(font, kTTEUnicode | kTTEHint | kTTEAutohint), kTTEOk);
  std::string report;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", path}, &report), 0) << report;
  EXPECT_EQ(Py("'fpgm' in f, 'prep' in f, len(f['cvt '].values) > 0, "
               "[g for g in f.getGlyphOrder() if f['glyf'][g].numberOfContours > 0 and "
               "not f['glyf'][g].program.getBytecode()]"),
            "(True, True, True, [])\n");
  EXPECT_EQ(RunStatus({"/usr/bin/python3", "-m", "fontTools.ttx", "-q", "-o", path + ".ttx", "-t", "fpgm", "-t", "prep",
                       "-t", "glyf", path},
                      &report),
            0)
      << report;
  for (unsigned version : {35u, 40u}) {
    test::HintedFace face(path, version);
    ASSERT_NE(face.face(), nullptr);
    for (int gid = 0; gid < int(face.face()->num_glyphs); ++gid)
      for (int ppem = 8; ppem <= 72; ++ppem) ASSERT_EQ(face.Load(gid, ppem), 0) << version << " " << gid << " " << ppem;
  }
  // The ring's glyph program is its own, not an empty one.
  EXPECT_EQ(Py("len(f['glyf']['O'].program.getBytecode()) > 20"), "True\n");
}

// The glyphs' bitmap strikes become EBDT and EBLC: each size a strike,
// the rows top first; FreeType draws the same pixels at that size.
TEST_F(TrueTypeExport, BitmapStrikesAreWrittenAsEmbeddedBitmaps) {
  FONT font(0);
  FillFont(font);
  auto addBitmap = [](GLYPH* g, uint16_t ppem, int w, int h) {
    auto* image = new IMAGE();
    image->Allocate(w, h);
    image->Clear(0);
    for (int y = 0; y < h; ++y) image->SetPixel(y % w, y, 1);  // row 0 is the bottom row
    GLYPHBITMAP* b = g->bitmaps.GetAt(g->bitmaps.count);
    *b = GLYPHBITMAP{ppem, 1, -1, image, uint16_t(w + 2), 0};
  };
  addBitmap(font.GetGlyph(1), 12, 10, 9);
  addBitmap(font.GetGlyph(1), 16, 17, 12);
  addBitmap(font.GetGlyph(2), 12, 8, 9);
  ASSERT_EQ(Export(font, kTTEUnicode | kTTEBitmaps), kTTEOk);
  EXPECT_EQ(Py("[(s.bitmapSizeTable.ppemY, sorted(g for st in s.indexSubTables for g in st.names)) for s in "
               "f['EBLC'].strikes]"),
            "[(12, ['A', 'B']), (16, ['A'])]\n");
  FreeTypeFont ft(path);
  ASSERT_TRUE(ft.ok());
  FT_Face face = ft.face();
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 12), 0);
  ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'A'), FT_LOAD_DEFAULT), 0);
  const FT_GlyphSlot slot = face->glyph;
  ASSERT_EQ(slot->format, FT_GLYPH_FORMAT_BITMAP);
  ASSERT_EQ(slot->bitmap.width, 10u);
  ASSERT_EQ(slot->bitmap.rows, 9u);
  EXPECT_EQ(slot->bitmap_left, 1);
  EXPECT_EQ(slot->bitmap_top, 8);  // bottom -1, height 9
  EXPECT_EQ(slot->advance.x, 12 * 64);
  for (int row = 0; row < 9; ++row) {
    const int y = 8 - row;  // the model's row from the bottom
    for (int x = 0; x < 10; ++x) {
      const bool on = slot->bitmap.buffer[row * slot->bitmap.pitch + (x >> 3)] & (0x80 >> (x & 7));
      EXPECT_EQ(on, x == y % 10) << row << " " << x;
    }
  }
  // Without the flag the font has no bitmaps.
  ASSERT_EQ(Export(font, kTTEUnicode), kTTEOk);
  EXPECT_EQ(Py("'EBDT' in f, 'EBLC' in f"), "(False, False)\n");
}

// A composite's own flag word (rounding to the grid, kept from the file or
// set on new glyphs) reaches its component records; the offsets stay x and
// y values and the transform stays a scale.
TEST_F(TrueTypeExport, CompositesCarryTheGlyphsComponentFlags) {
  FONT font(0);
  FillFont(font);
  auto composite = [&](const char* name, uint32_t unicode, uint32_t flags) {
    GLYPH* g = MakeGlyph(name, {unicode}, 600);
    const uint32_t at[2] = {0, PackShortPoint(0, 100)};
    g->AddComponent(nullptr, 1, font.glyphs, &at[0], 0);
    g->AddComponent(nullptr, 2, font.glyphs, &at[1], 0);
    g->flags = (g->flags & ~GLYPH::gfUserMask) | flags;
    Add(font, g);
  };
  composite("C1", 0x100, ROUND_XY_TO_GRID);
  composite("C2", 0x101, 0);
  composite("C3", 0x102, WE_HAVE_A_TWO_BY_TWO | WE_HAVE_A_SCALE);
  ASSERT_EQ(Export(font, kTTEUnicode), kTTEOk);
  // fontTools keeps ARGS_ARE_XY_VALUES out of the flags it shows.
  EXPECT_EQ(Py("[[(c.flags & 0x8c, hasattr(c, 'x')) for c in f['glyf'][n].components] for n in ('C1', 'C2', 'C3')]"),
            "[[(4, True), (4, True)], [(0, True), (0, True)], [(0, True), (0, True)]]\n");
  std::string report;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", path}, &report), 0) << report;
}

// A composite's hint commands name the points of its decomposed outline.
// Quadratic components are written as they are, so the commands are
// compiled; cubic ones are converted by the interpreter unlike the file's
// component glyphs, so the composite is left unhinted, with a warning.
TEST_F(TrueTypeExport, CompositeCommandsAreCompiledOnlyOnTheWrittenPoints) {
  for (const bool cubic : {true, false}) {
    SCOPED_TRACE(cubic ? "cubic components" : "quadratic components");
    FONT font(0);
    FillFont(font);
    GLYPH* ring = Add(font, RingGlyph("O", 'O'));
    if (!cubic) ConvertToQuadratic(ring);
    GLYPH* q = MakeGlyph("Q", {'Q'}, 600);
    const uint32_t at = 0;
    q->AddComponent(nullptr, font.GlyphCount() - 1, font.glyphs, &at, 0);
    Add(font, q);
    TTH_INTERPRETER commands(q, &font);
    commands.SetPPM(48);
    commands.Append(new TTH_COMMAND_ALIGNV(0, 0));
    commands.Append(new TTH_COMMAND_ALIGNH(2, 0));
    commands.SaveProgram(q);
    ASSERT_GT(q->instructionLength, 0);
    log.clear();
    ASSERT_EQ(Export(font, kTTEUnicode | kTTEHint | kTTEVisualHints), kTTEOk);
    EXPECT_EQ(Py("hasattr(f['glyf']['Q'], 'program') and len(f['glyf']['Q'].program.getBytecode()) > 0"),
              cubic ? "False\n" : "True\n");
    EXPECT_EQ(log.find("glyph Q is not hinted") != std::string::npos, cubic) << log;
    std::string report;
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", path}, &report), 0) << report;
  }
}

// With the VOLT option the compiled layout is stored in the font as VOLT
// project text ("TSIV"), in the generated glyph order; a second export
// replaces it.
TEST_F(TrueTypeExport, CompiledLayoutIsStoredAsVoltProject) {
  if (!std::filesystem::exists("/usr/libexec/afdko/makeotfexe")) GTEST_SKIP() << "no AFDKO";
  FONT font(0);
  FillFont(font);
  font.GetGlyph(1)->SetKerningPair(2, -40, 0, true, nullptr);
  std::istringstream code("feature salt { sub A by B; } salt;\n");
  FontReadFeatureCode(&font, code, code.str().size());
  prefs.TTEExportOT = 1;
  prefs.TTEExportVOLT = 1;
  for (int pass = 0; pass < 2; ++pass) ASSERT_EQ(Export(font, kTTEUnicode | kTTEFeatures), kTTEOk);
  int count = 0;
  std::string text;
  for (int i = 0; i < font.storedTables.count; ++i)
    if (font.storedTables.data[i]->FileTag() == 0x54534956) {  // "TSIV"
      ++count;
      text.assign(reinterpret_cast<const char*>(font.storedTables.data[i]->data), font.storedTables.data[i]->length);
    }
  EXPECT_EQ(count, 1);
  EXPECT_NE(text.find("DEF_GLYPH \"A\" ID 1"), std::string::npos) << text;
  EXPECT_NE(text.find("DEF_LOOKUP"), std::string::npos) << text;
  EXPECT_NE(text.find("DEF_FEATURE NAME"), std::string::npos) << text;
  EXPECT_NE(text.find("END_SUB"), std::string::npos) << text;
}

std::time_t FixedExportClock() { return 1700000000; }

// The glyphs are converted on several threads, and a composite's bounds
// are its components'. Here each heavy glyph (many contours) is followed by
// four composites that use it, so that they are taken while it is being
// converted; each also uses a simple glyph converted after it and every
// fourth one a composite of composites. With eight threads the file is
// byte for byte the one a single thread writes (the dates fixed), and every
// composite is measured on its whole outline: its bounds and side bearings
// are those fontTools finds.
TEST_F(TrueTypeExport, CompositesAreMeasuredAfterTheirComponents) {
  FONT font(0);
  Add(font, RectGlyph(".notdef", 50, 0, 450, 700));
  constexpr int kBlocks = 50, kSimple = 300;
  const int firstNested = 1 + 5 * kBlocks, firstSimple = firstNested + kBlocks;
  for (int b = 0; b < kBlocks; ++b) {
    GLYPH* h = Add(font, MakeGlyph(("heavy" + std::to_string(b)).c_str(), {}, 600));
    for (int k = 0; k < 120; ++k) AddSquare(*h, (k % 12) * 40 + b, (k / 12) * 40 - b, 30);
    for (int j = 0; j < 4; ++j) Add(font, MakeGlyph(("c" + std::to_string(4 * b + j)).c_str(), {}, 600));
  }
  for (int b = 0; b < kBlocks; ++b) Add(font, MakeGlyph(("m" + std::to_string(b)).c_str(), {}, 600));
  for (int i = 0; i < kSimple; ++i)
    Add(font, RectGlyph(("s" + std::to_string(i)).c_str(), i, -i, 100 + 2 * i, 500 + i, 600));
  auto compose = [&](int glyph, int component, int dx, int dy) {
    const uint32_t at = PackShortPoint(dx, dy);
    ASSERT_EQ(font.GetGlyph(glyph)->AddComponent(nullptr, component, font.glyphs, &at, 0), 1);
  };
  // A composite named as a component while it is still empty stays a
  // reference to it: the composites of composites.
  for (int b = 0; b < kBlocks; ++b) compose(2 + 5 * b, firstNested + b, -20, 30);
  for (int b = 0; b < kBlocks; ++b) {
    compose(firstNested + b, 1 + 5 * ((b + 1) % kBlocks), 10 * b, -5 * b);
    compose(firstNested + b, firstSimple + (7 * b) % kSimple, 0, 900);
    for (int j = 0; j < 4; ++j) {
      const int i = 4 * b + j;
      compose(2 + 5 * b + j, 1 + 5 * b, i, i - 100);
      compose(2 + 5 * b + j, firstSimple + (13 * i) % kSimple, 3 * i, 50);
    }
  }
  // Vertical metrics, so that the top side bearings are written.
  for (int g = 0; g < font.GlyphCount(); ++g) font.GetGlyph(g)->SetAdvance(0, 600, 1000);
  font.ttInfo.head_flags |= 0x100000;

  const auto clock = headTABLE::clock;
  headTABLE::clock = FixedExportClock;
  std::string files[2];
  for (int k = 0; k < 2; ++k) {
    SetTrueTypeExportThreads(k == 0 ? 1 : 8);
    TTF_FILE_RAM memory(1 << 16);
    TT_EXPORT_CONTEXT context(&memory);
    context.preferences = &prefs;
    const uint32_t result = BuildTrueTypeFont(context, &font, nullptr, kTTEKeepOrder, nullptr, nullptr);
    SetTrueTypeExportThreads(0);
    ASSERT_EQ(result, kTTEOk);
    files[k].assign(reinterpret_cast<const char*>(memory.GetBuffer()), size_t(memory.GetLength()));
  }
  headTABLE::clock = clock;
  EXPECT_TRUE(files[0] == files[1]) << "the threads wrote another file";

  path = dir / "composites.ttf";
  dir.Write("composites.ttf", files[1]);
  EXPECT_EQ(Py("[n for n in f.getGlyphOrder() if f['glyf'][n].isComposite() and "
               "((lambda g, old: (g.recalcBounds(f['glyf']), old != (g.xMin, g.yMin, g.xMax, g.yMax) or "
               "f['hmtx'][n][1] != g.xMin or f['vmtx'][n][1] != 1000 - g.yMax)[1])"
               "(f['glyf'][n], (f['glyf'][n].xMin, f['glyf'][n].yMin, f['glyf'][n].xMax, f['glyf'][n].yMax)))]"),
            "[]\n");
  EXPECT_EQ(Py("sum(f['glyf'][n].isComposite() for n in f.getGlyphOrder()), f['maxp'].maxComponentDepth"),
            "(250, 2)\n");
}

int32_t CancelAtOnce(int32_t kind, intptr_t) { return kind == 1 ? 1 : 0; }

TEST_F(TrueTypeExport, CancelWritesNothing) {
  FONT font(0);
  FillFont(font);
  TTF_FILE_RAM memory(16);
  TT_EXPORT_CONTEXT context(&memory);
  context.preferences = &prefs;
  EXPECT_EQ(BuildTrueTypeFont(context, &font, CancelAtOnce, kTTEUnicode, nullptr, nullptr), kTTEStopped);
  EXPECT_TRUE(context.cancelled);
  EXPECT_EQ(memory.GetLength(), 0);
}

}  // namespace
