// A Type 1 font made for the tests (tests/fixtures/formats/type1, put
// together by t1asm, with its AFM file beside it) opened and written as
// .pfb, .otf and .ttf: outlines drawn with fractional moves, a glyph defined
// twice, no space glyph, fractional private values and the code after a
// snap array, an encoding array of standard codes, FontInfo's underline and
// the AFM file's own values come back as the files held them, read by
// FreeType, fontTools and t1disasm; variants made by editing the source
// text before t1asm show the rest.
#include "formats/fontlist/type1_made_font.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/file_contents.h"
#include "support/freetype_font.h"
#include "support/test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

// The x extent and glyph names of each file, as FreeType loads them
// unscaled.
struct MadeFontView {
  std::vector<std::string> names;
  FT_BBox a{}, b{};
};

MadeFontView ViewOf(const fs::path& file) {
  MadeFontView view;
  FreeTypeFont ft(file.string());
  if (!ft.ok()) return view;
  for (int g = 0; g < ft.GlyphCount(); ++g) view.names.push_back(ft.Name(g));
  for (auto [name, box] : {std::pair{"A", &view.a}, std::pair{"B", &view.b}}) {
    const int g = ft.Index(name);
    if (g < 0 || FT_Load_Glyph(ft.face(), FT_UInt(g), FT_LOAD_NO_SCALE) != 0) continue;
    FT_Outline_Get_CBox(&ft.face()->glyph->outline, box);
  }
  return view;
}

// The named codes of a Type 1 file's encoding and its FontInfo underline,
// as fontTools reads them; empty without fontTools.
std::string EncodingAndUnderline(const fs::path& pfb) {
  const std::string script =
      "import sys\n"
      "from fontTools.t1Lib import T1Font\n"
      "t = T1Font(sys.argv[1]); t.parse(); e = t['Encoding']\n"
      "print(sorted((c, n) for c, n in enumerate(e) if n != '.notdef'))\n"
      "print(t['FontInfo']['UnderlinePosition'], t['FontInfo']['UnderlineThickness'])\n";
  return RunCapture({"/usr/bin/python3", "-c", script, pfb.string()});
}

// Ten moves of 52/5 unit end at 154, where the source's quotients put the
// edge (not at 150, each move rounded on its own); B is its second, larger
// definition; no space glyph is added. FreeType reads every output, and
// fontTools the names and bounds of the OpenType one.
TEST_F(Type1MadeFont, OutlinesAndGlyphSetAsTheFontHeldThem) {
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("defines B more than once"), std::string::npos) << notes[0];
  for (const fs::path& out : outputs) {
    const MadeFontView view = ViewOf(out);
    const std::vector<std::string> want{".notdef", ".null", "A", "B"};
    std::vector<std::string> got = view.names;
    if (out.extension() == ".ttf") got.erase(std::remove(got.begin(), got.end(), "NULL"), got.end());
    std::sort(got.begin(), got.end());  // the order is the writer's
    EXPECT_EQ(got, want) << out;
    EXPECT_EQ(view.a.xMin, 50) << out;
    EXPECT_EQ(view.a.xMax, 154) << out;
    EXPECT_EQ(view.b.xMax, 350) << out;
    EXPECT_EQ(view.b.yMax, 300) << out;
  }
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "from fontTools.pens.boundsPen import BoundsPen\n"
      "f = TTFont(sys.argv[1]); gs = f.getGlyphSet()\n"
      "for n in ('A', 'B'):\n"
      "  p = BoundsPen(gs); gs[n].draw(p); print(n, *p.bounds)\n"
      "print(' '.join(sorted(f.getGlyphOrder())))\n";
  const std::string text = RunCapture({"/usr/bin/python3", "-c", script, (dir / "out.otf").string()});
  if (text.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(text, "A 50 50 154 150\nB 50 0 350 300\n.notdef .null A B\n");
}

// Fractional standard stems and snap values are written as held, and so
// is the code after StemSnapH that gives interpreters [50.5 61] (not into
// the scratch font of the OpenType compiler, which cannot run it); blue
// zones keep the font's order, and those the font did not have stay out. t1disasm shows the text and
// fontTools' PostScript reader the values.
TEST_F(Type1MadeFont, PrivateValuesAreWrittenAsHeld) {
  const fs::path pfb = dir / "out.pfb";
  const std::string dis = RunCapture({"/usr/bin/t1disasm", pfb.string()});
  ASSERT_FALSE(dis.empty());
  for (const char* entry :
       {"/StdHW [ 50.5 ]", "/StdVW [ 80.25 ]", "/StemSnapH [ 50.5 61 70 ] systemdict /internaldict known { 1183615869",
        "{ pop [ 50.5 61 ] } if", "/StemSnapV [ 80.25 90 ]", "/BlueValues [ -12 0 700 712 500 510 ]"})
    EXPECT_NE(dis.find(entry), std::string::npos) << entry;
  for (const char* absent : {"/BlueScale", "/BlueShift", "/BlueFuzz"})
    EXPECT_EQ(dis.find(absent), std::string::npos) << absent;
  const std::string script =
      "import sys\n"
      "from fontTools.t1Lib import T1Font\n"
      "t = T1Font(sys.argv[1]); t.parse(); p = t['Private']\n"
      "print(p['StdHW'], p['StdVW'], p['StemSnapH'], p['StemSnapV'], sorted(k for k in p if k.startswith('Blue')))\n";
  const std::string text = RunCapture({"/usr/bin/python3", "-c", script, pfb.string()});
  if (text.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(text, "[50.5] [80.25] [50.5, 61] [80.25, 90] ['BlueValues']\n");
}

// The encoding array names only A and B, at their standard codes: it is
// written as that array, not as StandardEncoding (which would give C and
// the rest to glyphs the font lacks). FontInfo's underline (-100, 50) is
// the font's, not the AFM file's (-150, 60).
TEST_F(Type1MadeFont, EncodingArrayAndUnderlineAsTheFontHeldThem) {
  const fs::path pfb = dir / "out.pfb";
  const std::string dis = RunCapture({"/usr/bin/t1disasm", pfb.string()});
  ASSERT_FALSE(dis.empty());
  EXPECT_EQ(dis.find("StandardEncoding"), std::string::npos);
  EXPECT_NE(dis.find("/UnderlinePosition -100 def"), std::string::npos);
  EXPECT_NE(dis.find("/UnderlineThickness 50 def"), std::string::npos);
  const std::string text = EncodingAndUnderline(pfb);
  if (text.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(text, "[(65, 'A'), (66, 'B')]\n-100 50\n");
}

// The font and its AFM file disagree on the version, the italic angle and
// B's box: a .pfb written with its AFM gives each file its own value
// (t1disasm shows FontInfo, fontTools' AFM reader the AFM's), and the AFM
// lists .notdef as the file read did, and not .null, which it did not. B
// moved since has its outline's box.
TEST_F(Type1MadeFont, FontAndMetricsFileKeepTheirOwnValues) {
  const fs::path pfb = dir / "metrics" / "out.pfb";
  WriteWithMetrics(TheFontList().GetCurrentFont(), pfb);
  const std::string dis = RunCapture({"/usr/bin/t1disasm", pfb.string()});
  ASSERT_FALSE(dis.empty());
  EXPECT_NE(dis.find("/version (001.000)"), std::string::npos);
  EXPECT_NE(dis.find("/ItalicAngle 0 def"), std::string::npos);
  const std::string afm = ReadAll(dir / "metrics" / "out.afm");
  EXPECT_NE(afm.find("Version 1.0 [made]\r\n"), std::string::npos) << afm;
  EXPECT_NE(afm.find("ItalicAngle -1.5\r\n"), std::string::npos) << afm;
  const std::string script =
      "import sys\n"
      "from fontTools.afmLib import AFM\n"
      "a = AFM(sys.argv[1]); print(a.Version, a.ItalicAngle, a.IsFixedPitch)\n"
      "for n in sorted(a._chars): print(n, *a._chars[n])\n";
  const std::string text = RunCapture({"/usr/bin/python3", "-c", script, (dir / "metrics" / "out.afm").string()});
  FONT* font = TheFontList().GetCurrentFont();
  font->GetGlyphByName("B")->Shift(0, PackShortPoint(10, 0));
  WriteWithMetrics(font, dir / "moved" / "out.pfb");
  EXPECT_NE(ReadAll(dir / "moved" / "out.afm").find("N B ; B 60 0 360 300 ;"), std::string::npos);
  if (text.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(text,
            "1.0 [made] -1.5 false\n.notdef -1 500 (0, 0, 0, 0)\nA 65 300 (50, 50, 154, 150)\n"
            "B 66 400 (50, 0, 350, 305)\n");
}

// An AFM file whose font box, a width, underline (in thousandths of an em: 82
// beside FontInfo's 81 in Bitstream's Courier 10 Pitch), encoding name
// (t1-teams' "ISO10646-1") and track kerning are its own: each comes back
// in the AFM written, directly and through the native document, while the
// .pfb keeps the font's own underline; the outlines' box and the scheme a
// changed encoding calls for once the font changes.
class Type1MadeFontWithOwnMetrics : public Type1MadeFont {
 protected:
  void EditMetrics(std::string& text) override {
    const size_t scheme = text.find("FontSpecific");
    ASSERT_NE(scheme, std::string::npos);
    text.replace(scheme, 12, "ISO10646-1");
    // A unit beyond the outlines' box (as Bitstream's files are), and a
    // width a unit short of the font's (culmus' files truncate theirs).
    text.replace(text.find("FontBBox 0 0 350 300"), 20, "FontBBox -1 0 351 300");
    text.replace(text.find("N A ;") - 6, 3, "299");
    text.replace(text.find("EndFontMetrics"), 14,
                 "StartKernData\nStartTrackKern 1\nTrackKern -1 6 -0.1 72 -1.44\nEndTrackKern\nEndKernData\n"
                 "EndFontMetrics");
  }
};

TEST_F(Type1MadeFontWithOwnMetrics, MetricsFileValuesComeBackWhileTheFontsAreUnchanged) {
  ExpectNativeDocumentKeepsDirectRoute();
  const fs::path afm = dir / "direct" / "out.afm";
  const std::string script =
      "import sys\n"
      "from fontTools.afmLib import AFM\n"
      "a = AFM(sys.argv[1])\n"
      "print(a.FontBBox, a.UnderlinePosition, a.UnderlineThickness, a.EncodingScheme, a._chars['A'][1])\n";
  const std::string read = RunCapture({"/usr/bin/python3", "-c", script, afm.string()});
  EXPECT_EQ(read, "(-1, 0, 351, 300) -150 60 ISO10646-1 299\n");
  const std::string text = ReadAll(afm);
  EXPECT_NE(text.find("StartKernData\r\nStartTrackKern 1\r\nTrackKern -1 6 -0.1 72 -1.44\r\nEndTrackKern\r\n"
                      "EndKernData\r\n"),
            std::string::npos)
      << text;
  const std::string dis = RunCapture({"/usr/bin/t1disasm", (dir / "direct" / "out.pfb").string()});
  EXPECT_NE(dis.find("/UnderlineThickness 50 def"), std::string::npos);

  FONT* font = TheFontList().GetCurrentFont();
  font->GetGlyphByName("B")->Shift(0, PackShortPoint(10, 0));
  font->GetGlyphByName("A")->SetAdvance(0, 320);
  font->encoding->SetName(67, "A");
  WriteWithMetrics(font, dir / "changed" / "out.pfb");
  const std::string changed = RunCapture({"/usr/bin/python3", "-c", script, (dir / "changed" / "out.afm").string()});
  EXPECT_EQ(changed, "(0, 0, 360, 300) -150 60 FontSpecific 320\n");
}

// All glyphs of one width in a font that says isFixedPitch false (as some
// Courier variants do): FontInfo says false again.
class Type1MadeMonoFont : public Type1MadeFont {
 protected:
  void EditSource(std::string& text) override {
    for (auto [from, to] : {std::pair{"0 500 hsbw", "0 600 hsbw"},
                            {"0 0 hsbw", "0 600 hsbw"},
                            {"50 300 hsbw", "50 600 hsbw"},
                            {"50 400 hsbw", "50 600 hsbw"}})
      for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
        text.replace(at, std::strlen(from), to);
  }
};

TEST_F(Type1MadeMonoFont, FixedPitchAsTheFontSaysIt) {
  EXPECT_EQ(TheFontList().GetCurrentFont()->info.is_fixed_pitch, 0u);
  const std::string dis = RunCapture({"/usr/bin/t1disasm", (dir / "out.pfb").string()});
  ASSERT_FALSE(dis.empty());
  EXPECT_NE(dis.find("0 600 hsbw"), std::string::npos);
  EXPECT_NE(dis.find("/isFixedPitch false def"), std::string::npos);
}

// The encoding array names .null at 8, a glyph the font does not have:
// the array is written as the font had it, that entry included (fontTools
// reads it).
class Type1MadeFontWithoutNull : public Type1MadeFont {
 protected:
  void EditSource(std::string& text) override {
    const size_t glyph = text.find("/.null {");
    ASSERT_NE(glyph, std::string::npos);
    text.erase(glyph, text.find("} ND", glyph) + 4 - glyph);
    const size_t a = text.find("dup 65 /A put");
    ASSERT_NE(a, std::string::npos);
    text.insert(a, "dup 8 /.null put\n");
  }
};

TEST_F(Type1MadeFontWithoutNull, EncodingEntryOfAnAbsentGlyphStays) {
  const fs::path pfb = dir / "out.pfb";
  const std::string dis = RunCapture({"/usr/bin/t1disasm", pfb.string()});
  ASSERT_FALSE(dis.empty());
  EXPECT_NE(dis.find("dup 8 /.null put"), std::string::npos);
  EXPECT_EQ(dis.find("/.null {"), std::string::npos);
  const std::string text = EncodingAndUnderline(pfb);
  if (text.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(text, "[(8, '.null'), (65, 'A'), (66, 'B')]\n-100 50\n");
}

TEST_F(Type1MadeFont, NativeDocumentKeepsWhatTheDirectRouteKeeps) { ExpectNativeDocumentKeepsDirectRoute(); }

// The same font with StandardEncoding: written so by both routes, with an
// AFM that says AdobeStandardEncoding.
class Type1MadeStandardFont : public Type1MadeFont {
 protected:
  void EditSource(std::string& text) override {
    const size_t from = text.find("/Encoding 256 array"), to = text.find("readonly def", from);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    text.replace(from, to + 12 - from, "/Encoding StandardEncoding def");
  }
  void EditMetrics(std::string& text) override {
    const size_t at = text.find("FontSpecific");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 12, "AdobeStandardEncoding");
  }
};

TEST_F(Type1MadeStandardFont, NativeDocumentKeepsTheStandardEncoding) {
  ExpectNativeDocumentKeepsDirectRoute();
  EXPECT_NE(
      RunCapture({"/usr/bin/t1disasm", (dir / "again" / "out.pfb").string()}).find("/Encoding StandardEncoding def"),
      std::string::npos);
  EXPECT_NE(ReadAll(dir / "again" / "out.afm").find("EncodingScheme AdobeStandardEncoding"), std::string::npos);
}

// Kerning of the AFM file with decimals: each pair's value comes back as
// the file wrote it, on the direct route and through the native document,
// while the pair keeps the whole value the font's units give it; an edited
// pair says its new value. Only the pairs whose whole value would not give
// the file's back are held beside the font. The written files are read by
// fontTools (the pairs, whole) and as plain words (the values' text).
class Type1MadeKernedFont : public Type1MadeFont {
 protected:
  void EditMetrics(std::string& text) override {
    const size_t at = text.find("EndFontMetrics");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, KernData());
  }
  virtual std::string KernData() const {
    return "StartKernData\nStartKernPairs 3\nKPX A B -12.5\nKPX B A 7\nKPX A A -0.75\nEndKernPairs\nEndKernData\n";
  }
  // The pairs of an AFM file as its words give them, and as fontTools
  // reads them.
  static std::string Pairs(const fs::path& afm) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(ReadAll(afm));
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string key, left, right, value;
      if (words >> key >> left >> right >> value && key == "KPX") lines.push_back(left + " " + right + " " + value);
    }
    std::sort(lines.begin(), lines.end());  // the order is the writer's
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }
  static std::string FontToolsPairs(const fs::path& afm) {
    const std::string script =
        "import sys\n"
        "from fontTools.afmLib import AFM\n"
        "a = AFM(sys.argv[1]); print(sorted(a._kerning.items()))\n";
    return RunCapture({"/usr/bin/python3", "-c", script, afm.string()});
  }
  int PairValue(const char* left, const char* right) {
    FONT* font = TheFontList().GetCurrentFont();
    int l = -1, r = -1;
    if (!font->FindGlyphByName(left, &l, 1) || !font->FindGlyphByName(right, &r, 1)) return 0;
    const GLYPH* g = font->GetGlyph(l);
    const int pair = g->FindKerningPair(r);
    return pair < 0 ? 0 : g->GetKerningValue(pair, 0, nullptr);
  }
};

TEST_F(Type1MadeKernedFont, MetricsFileKeepsItsKerningDecimals) {
  FONT* font = TheFontList().GetCurrentFont();
  EXPECT_EQ(PairValue("A", "B"), -13);
  EXPECT_EQ(PairValue("A", "A"), -1);
  EXPECT_EQ(font->type1Kept.kerning.size(), 2u);  // B A 7 needs nothing held
  ExpectNativeDocumentKeepsDirectRoute();
  const std::string want = "A A -0.75\nA B -12.5\nB A 7\n";
  EXPECT_EQ(Pairs(dir / "direct" / "out.afm"), want);
  EXPECT_EQ(Pairs(dir / "again" / "out.afm"), want);
  const std::string read = FontToolsPairs(dir / "again" / "out.afm");
  if (!read.empty()) {
    EXPECT_EQ(read, "[(('A', 'A'), 0), (('A', 'B'), -12), (('B', 'A'), 7)]\n");
  }
  // A pair edited since: its own value.
  FONT* again = TheFontList().GetCurrentFont();
  int a = -1, b = -1;
  ASSERT_TRUE(again->FindGlyphByName("A", &a, 1) && again->FindGlyphByName("B", &b, 1));
  again->GetGlyph(a)->SetKerningPair(b, -20, 0, false, nullptr);
  WriteWithMetrics(again, dir / "edited" / "out.pfb");
  EXPECT_EQ(Pairs(dir / "edited" / "out.afm"), "A A -0.75\nA B -20\nB A 7\n");
}

// A font of 775 units per em: a pair of 2/1000 em is 2 units of the font,
// which a metrics file made from the font would give as 3; the file's 2
// comes back, and 31 (24 units, giving 31 again) is held by nothing.
class Type1Made775Font : public Type1MadeKernedFont {
 protected:
  void EditSource(std::string& text) override {
    const char* from = "/FontMatrix [0.001 0 0 0.001 0 0]";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(from), "/FontMatrix [0.00129032 0 0 0.00129032 0 0]");
  }
  std::string KernData() const override {
    return "StartKernData\nStartKernPairs 2\nKPX A B 2\nKPX B A -31\nEndKernPairs\nEndKernData\n";
  }
};

TEST_F(Type1Made775Font, MetricsFileKeepsPairsOfAnotherEm) {
  FONT* font = TheFontList().GetCurrentFont();
  EXPECT_EQ(font->UnitsPerEm(), 775);
  EXPECT_EQ(PairValue("A", "B"), 2);
  EXPECT_EQ(PairValue("B", "A"), -24);
  EXPECT_EQ(font->type1Kept.kerning.size(), 1u);
  ExpectNativeDocumentKeepsDirectRoute();
  const std::string want = "A B 2\nB A -31\n";
  EXPECT_EQ(Pairs(dir / "direct" / "out.afm"), want);
  EXPECT_EQ(Pairs(dir / "again" / "out.afm"), want);
  const std::string read = FontToolsPairs(dir / "again" / "out.afm");
  if (!read.empty()) {
    EXPECT_EQ(read, "[(('A', 'B'), 2), (('B', 'A'), -31)]\n");
  }
}

// Two embedding bits at once (FSType 12, as some fonts hold it): each
// route keeps the value as the font held it, .pfb directly and through
// the native document (t1disasm) and .otf (fontTools' OS/2).
class Type1MadeFontOfTwoEmbeddingBits : public Type1MadeFont {
 protected:
  void EditSource(std::string& text) override {
    const size_t at = text.find("end readonly def");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, "/FSType 12 def\n");
  }
};

TEST_F(Type1MadeFontOfTwoEmbeddingBits, EmbeddingBitsAsHeld) {
  ExpectNativeDocumentKeepsDirectRoute();
  for (const char* pfb : {"direct/out.pfb", "again/out.pfb"})
    EXPECT_NE(RunCapture({"/usr/bin/t1disasm", (dir / pfb).string()}).find("/FSType 12 def"), std::string::npos) << pfb;
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "print(TTFont(sys.argv[1])['OS/2'].fsType)\n";
  const std::string text = RunCapture({"/usr/bin/python3", "-c", script, (dir / "out.otf").string()});
  if (text.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(text, "12\n");
}

// FontInfo and Private values the OpenType font's CFF dictionaries hold as
// the Type 1 font did: its version, a notice with a line feed written as
// \012 in the source, ForceBold (which the compiler leaves out), the blue
// zones in the font's order and the StemSnapH that interpreters read, as
// fontTools' CFF reader and tx give them.
class Type1MadeBoldFont : public Type1MadeFont {
 protected:
  void EditSource(std::string& text) override {
    for (auto [from, to] : {std::pair{"(Made for the tests of Veltrax)", "(Made for\\012the tests of Veltrax)"},
                            {"/StdHW [50.5] def", "/StdHW [50.5] def\n/ForceBold true def"}}) {
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, std::strlen(from), to);
    }
  }
};

TEST_F(Type1MadeBoldFont, CffDictionariesHoldTheFontsValues) {
  const fs::path otf = dir / "out.otf";
  const std::string dump = RunCapture({"/usr/libexec/afdko/tx", "-dump", "-0", otf.string()});
  ASSERT_FALSE(dump.empty());
  for (const char* line : {"version             \"001.000\"", "Notice              \"Made for\nthe tests of Veltrax\"",
                           "ForceBold           true"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "t = TTFont(sys.argv[1])['CFF '].cff.topDictIndex[0]\n"
      "p = t.Private\n"
      "print(repr(t.version), repr(t.Notice), p.ForceBold, p.StdHW, p.BlueValues, p.StemSnapH)\n";
  const std::string text = RunCapture({"/usr/bin/python3", "-c", script, otf.string()});
  if (text.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(text, "'001.000' 'Made for\\nthe tests of Veltrax' 1 50.5 [-12, 0, 700, 712, 500, 510] [50.5, 61.0]\n");
}

// A clockwise contour (which the writer turns the PostScript way) whose
// hints are replaced twice: stems A, then B from the second node of its
// top, then A again from its right side's foot to the closing segment.
// Turned, each segment keeps its set: A, B, A met from the other end, no
// two sets swapped. fontTools' charstring reader gives the set of each
// segment drawn; t1disasm shows the two switches.
class Type1MadeReplacedHintsFont : public Type1MadeFont {
 protected:
  void EditSource(std::string& text) override {
    const char* subrs = "/Subrs 1 array\ndup 0 {\n\treturn\n\t} NP\n";
    size_t at = text.find(subrs);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(subrs),
                 "/Subrs 7 array\n"
                 "dup 0 {\n\t3 0 callothersubr\n\tpop\n\tpop\n\tsetcurrentpoint\n\treturn\n\t} NP\n"
                 "dup 1 {\n\t0 1 callothersubr\n\treturn\n\t} NP\n"
                 "dup 2 {\n\t0 2 callothersubr\n\treturn\n\t} NP\n"
                 "dup 3 {\n\treturn\n\t} NP\n"
                 "dup 4 {\n\t1 3 callothersubr\n\tpop\n\tcallsubr\n\treturn\n\t} NP\n"
                 "dup 5 {\n\t280 20 hstem\n\t230 20 vstem\n\treturn\n\t} NP\n"
                 "dup 6 {\n\t0 20 hstem\n\t-50 20 vstem\n\treturn\n\t} NP\n");
    // The last B, drawn clockwise.
    at = text.rfind("/B {");
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find("} ND", at);
    text.replace(at, end - at,
                 "/B {\n\t50 400 hsbw\n\t0 20 hstem\n\t-50 20 vstem\n\t0 0 rmoveto\n\t0 300 rlineto\n"
                 "\t150 0 rlineto\n\t5 1 3 callothersubr\n\tpop\n\tcallsubr\n\t150 0 rlineto\n\t0 -300 rlineto\n"
                 "\t6 1 3 callothersubr\n\tpop\n\tcallsubr\n\t-150 0 rlineto\n\tclosepath\n\tendchar\n\t");
  }
};

TEST_F(Type1MadeReplacedHintsFont, TurnedContourKeepsEachSegmentsHints) {
  const fs::path pfb = dir / "out.pfb";
  const std::string dis = RunCapture({"/usr/bin/t1disasm", pfb.string()});
  const size_t glyph = dis.find("/B {");
  ASSERT_NE(glyph, std::string::npos);
  const std::string b = dis.substr(glyph, dis.find("endchar", glyph) - glyph);
  size_t switches = 0;
  for (size_t at = b.find(" 4 callsubr"); at != std::string::npos; at = b.find(" 4 callsubr", at + 1)) ++switches;
  EXPECT_EQ(switches, 2u) << b;
  // Each drawing operator with the stems in force, by their lowest edge.
  const std::string script =
      "import sys\n"
      "from fontTools.t1Lib import T1Font\n"
      "t = T1Font(sys.argv[1]); t.parse(); subrs = t['Private']['Subrs']\n"
      "def stems(program):\n"
      "  out, args = [], []\n"
      "  for tok in program:\n"
      "    if isinstance(tok, str):\n"
      "      if tok in ('hstem', 'vstem'): out.append(tok[0] + str(args[0]))\n"
      "      args = []\n"
      "    else: args.append(tok)\n"
      "  return ' '.join(out)\n"
      "cs = t['CharStrings']['B']; cs.decompile(); current, args, steps = '', [], []\n"
      "start = [i for i, tok in enumerate(cs.program) if tok in ('rmoveto', 'hmoveto', 'vmoveto')][0]\n"
      "current = stems(cs.program[:start])\n"
      "for tok in cs.program[start:]:\n"
      "  if not isinstance(tok, str): args.append(tok); continue\n"
      "  if tok == 'callsubr' and len(args) >= 2 and args[-1] == 4:\n"
      "    s = subrs[args[-2]]; s.decompile(); current = stems(s.program)\n"
      "  elif tok.endswith('to') or tok == 'closepath': steps.append(current)\n"
      "  args = []\n"
      "print(' | '.join(steps))\n";
  const std::string text = RunCapture({"/usr/bin/python3", "-c", script, pfb.string()});
  if (text.empty()) GTEST_SKIP() << "fontTools is not installed";
  // From (150, 0): right (A), up the right side (B), along the top to the
  // middle (B), on to (0, 300) (A), down (A), closing back (A).
  const std::string a = "h0 v-50", bSet = "h280 v230";
  EXPECT_EQ(text, a + " | " + a + " | " + bSet + " | " + bSet + " | " + a + " | " + a + " | " + a + "\n");
}

}  // namespace
