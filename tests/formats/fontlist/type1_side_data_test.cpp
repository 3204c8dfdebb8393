// The side data of a Type 1 font and its AFM file on every route: the
// made font (type1_made_font.h) in variants, each showing one kind of value
// that was lost, written directly as .pfb with its AFM file, through the
// native document as .pfa with its AFM file, and as .otf and .ttf; read by
// fontTools (its PostScript, AFM and sfnt readers, and check_fonts' AFM
// comparison), t1disasm, FreeType, HarfBuzz and ots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/type1_made_font.h"
#include "formats/metrics/metrics_files.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/file_contents.h"
#include "support/test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

std::string Python(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> command{"/usr/bin/python3", "-c", script};
  command.insert(command.end(), args.begin(), args.end());
  return RunCapture(command);
}

// t1disasm's text of a font, less the line of the time it was written.
std::string Disassembled(const fs::path& font) {
  std::string out = RunCapture({"/usr/bin/t1disasm", font.string()});
  const size_t date = out.find("%%CreationDate:");
  if (date != std::string::npos) out.erase(date, out.find('\n', date) - date);
  return out;
}

// check_fonts' comparison of two AFM files: names, codes, widths, boxes,
// ligatures, kerning and header keys, with every decimal; "{}" when equal.
std::string CompareAfm(const fs::path& source, const fs::path& written) {
  const std::string script =
      "import sys\n"
      "sys.path.insert(0, sys.argv[1])\n"
      "from check_fonts import compare_afm\n"
      "print(compare_afm(sys.argv[2], sys.argv[3]))\n";
  return Python(script, {std::string(VX_FIXTURES_DIR) + "/../../tools", source.string(), written.string()});
}

// The fonts of the routes, each written once per test.
class Type1SideData : public Type1MadeFont {
 protected:
  // The font written directly as .pfb with its AFM (and INF) file, and
  // again as .pfa from the native document it was saved as.
  std::vector<fs::path> Type1Routes() {
    const fs::path direct = dir / "direct" / "out.pfb", again = dir / "again" / "out.pfa";
    WriteWithMetrics(TheFontList().GetCurrentFont(), direct);
    const fs::path kzd = dir / "out.kzd";
    EXPECT_EQ(TheFontList().GenerateFontFile(TheFontList().GetCurrentFont(), kzd.c_str(), 0, -1, 0), 0);
    ResetFontList();
    TheFontList().interactive = 0;
    TheFontList().preferences = &options;
    int index = -1;
    EXPECT_EQ(TheFontList().OpenFont(kzd.c_str(), &index, -1), 0);
    WriteWithMetrics(TheFontList().GetCurrentFont(), again);
    return {direct, again};
  }
  fs::path Otf() const { return dir / "out.otf"; }
  fs::path Ttf() const { return dir / "out.ttf"; }
};

// ---------------------------------------------------------------- the AFM

// An AFM file with ligatures, a width with decimals, a glyph listed twice
// (the first line not the glyph's metrics), a code the font's encoding
// lacks, pairs of value 0 and of a glyph named by a digit, heights it
// leaves out, one with decimals and one beyond any font's range, and an
// underline with decimals; its italic angle is not the font's.
class Type1SideDataMetrics : public Type1SideData {
 protected:
  void EditSource(std::string& text) override {
    Replace(text, "/.null {",
            "/1 {\n\t50 300 hsbw\n\t0 0 rmoveto\n\t100 0 rlineto\n\t0 100 rlineto\n\t-100 0 rlineto\n\tclosepath\n"
            "\tendchar\n\t} ND\n/.null {");
  }
  void EditMetrics(std::string& text) override {
    Replace(text, "UnderlineThickness 60", "UnderlineThickness 69.8242\nCapHeight 694.444\nDescender -2147483648");
    Replace(text, "C 65 ; WX 300 ; N A ; B 50 50 154 150 ;",
            "C 65 ; WX 300.25 ; N A ; B 50 50 154 150 ; L A B ; L 1 A ;");
    Replace(text, "C 66 ; WX 400 ; N B ; B 50 0 350 305 ;",
            "C 66 ; WX 250 ; N B ; B 0 0 10 10 ;\nC 49 ; WX 300 ; N 1 ; B 50 0 150 100 ;\n"
            "C 66 ; WX 400 ; N B ; B 50 0 350 305 ;");
    Replace(text, "EndFontMetrics",
            "StartKernData\nStartKernPairs 3\nKPX A B 0\nKPX A 1 -0.99626\nKPX 1 A -20\nEndKernPairs\nEndKernData\n"
            "EndFontMetrics");
  }
};

TEST_F(Type1SideDataMetrics, TheAfmWrittenHoldsEveryValueOfTheOneRead) {
  // A height beyond every font's range is held within it, with a note.
  bool noted = false;
  for (const std::string& note : notes) noted = noted || note.find("Descender -2147483648") != std::string::npos;
  EXPECT_TRUE(noted);
  EXPECT_EQ(TheFontList().GetCurrentFont()->masters.masters[0].descender, -32767);
  for (const fs::path& font : Type1Routes()) {
    SCOPED_TRACE(font.string());
    const fs::path afm = fs::path(font).replace_extension(".afm");
    const std::string compared = CompareAfm(dir / "fidelity.afm", afm);
    if (compared.empty()) GTEST_SKIP() << "fontTools is not installed";
    EXPECT_EQ(compared, "{}\n");
    const std::string text = ReadAll(afm);
    for (const char* line : {"UnderlineThickness 69.8242\r", "CapHeight 694.444\r", "Descender -2147483648\r",
                             "C 49 ; WX 300 ; N 1 ; B 50 0 150 100 ;\r", "WX 300.25 ; N A", "; L A B ; L 1 A ;\r",
                             "KPX A B 0\r", "KPX A 1 -0.99626\r"})
      EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The font's heights are measured; the file gave none.
    for (const char* absent : {"Ascender", "XHeight", "N B ; B 0 0 10 10"})
      EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    // The INF file takes the font's angle, the AFM its own.
    EXPECT_NE(ReadAll(fs::path(font).replace_extension(".inf")).find("ItalicAngle 0\r"), std::string::npos);
  }
  // The OpenType and TrueType fonts are written, the glyph named "1"
  // kerned, the out-of-range height held in the compiler's range.
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1]); pairs = []\n"
      "for lookup in f['GPOS'].table.LookupList.Lookup:\n"
      "  for st in lookup.SubTable:\n"
      "    for i, g in enumerate(st.Coverage.glyphs):\n"
      "      for p in st.PairSet[i].PairValueRecord: pairs.append((g, p.SecondGlyph, p.Value1.XAdvance))\n"
      "print(sorted(pairs), f['OS/2'].sTypoDescender)\n";
  for (const fs::path& font : {Otf(), Ttf()}) {
    EXPECT_EQ(Python(script, {font.string()}), "[('1', 'A', -20), ('A', '1', -1)] -32767\n") << font;
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", font.string()}), 0) << font;
  }
}

// The font made a multiple-master font (an axis added): its master
// metrics file and each master's AFM file keep the values of the file read
// while the master still has the font's values, and the master changed
// since writes its own.
TEST_F(Type1SideDataMetrics, MasterMetricsFilesKeepTheValuesOfTheFileRead) {
  FONT* font = TheFontList().GetCurrentFont();
  ASSERT_TRUE(font->DefineAxis("Weight"));
  int a = -1;
  ASSERT_TRUE(font->FindGlyphByName("A", &a, 1));
  font->GetGlyph(a)->metrics[1][0] = 320;
  const fs::path out = dir / "mm" / "out.pfb";
  fs::create_directories(out.parent_path());
  ASSERT_EQ(ExportMetrics(font, out.c_str(), (2u << 16) | 0x2000, -1, options), 0);
  // The first master's file is the file read but for the weight, which
  // the master's place on the axis names.
  const std::string compared = CompareAfm(dir / "fidelity.afm", dir / "mm" / "out.00.afm");
  if (compared.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(compared, "{'afm': 'Weight Regular\u2192Normal'}\n");
  const std::string second = ReadAll(dir / "mm" / "out.01.afm");
  for (const char* line : {"UnderlineThickness 69.8242\r", "CapHeight 694.444\r", "C 65 ; WX 320 ; N A",
                           "; L A B ; L 1 A ;\r", "KPX A B 0\r", "KPX A 1 -0.99626\r"})
    EXPECT_NE(second.find(line), std::string::npos) << line << "\n" << second;
  for (const char* absent : {"Ascender", "XHeight", "WX 300.25"})
    EXPECT_EQ(second.find(absent), std::string::npos) << absent;
  // The master metrics file, of the font at its current weights (the
  // first master's).
  const std::string master = ReadAll(dir / "mm" / "out.amm");
  for (const char* line : {"\rCapHeight 694.444\r", "\rDescender -2147483648\r", "\rUnderlineThickness 69.8242\r"})
    EXPECT_NE(master.find(line), std::string::npos) << line << "\n" << master;
  EXPECT_EQ(master.find("XHeight"), std::string::npos) << master;
}

// ------------------------------------------------------------- blue zones

// Zones the font has none of: an empty BlueValues array, or none at all.
// Autohinted, the glyphs get their stems all the same.
class Type1SideDataEmptyZones : public Type1SideData {
 protected:
  int Autohint() const override { return 3; }
  void EditSource(std::string& text) override { Replace(text, "/BlueValues [-12 0 700 712 500 510] def", Zones()); }
  virtual std::string Zones() const { return "/BlueValues [] def"; }
};

class Type1SideDataNoZones : public Type1SideDataEmptyZones {
 protected:
  std::string Zones() const override { return ""; }
};

void ExpectNoZonesMadeUp(const std::vector<fs::path>& routes, bool empty, const fs::path& otf) {
  const FONT* font = TheFontList().GetCurrentFont();
  EXPECT_EQ(font->info.blue_values_num, 0);
  EXPECT_EQ(font->info.other_blues_num, 0);
  for (const fs::path& out : routes) {
    const std::string text = Disassembled(out);
    ASSERT_FALSE(text.empty()) << out;
    EXPECT_EQ(text.find("/BlueValues [ ]") != std::string::npos, empty) << out;
    EXPECT_EQ(text.find("/OtherBlues"), std::string::npos) << out;
    // The hinter got zones of its own: A, which had no hints, has stems.
    const size_t a = text.find("/A {");
    ASSERT_NE(a, std::string::npos);
    EXPECT_NE(text.substr(a, text.find("endchar", a) - a).find("stem"), std::string::npos) << out;
  }
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "p = TTFont(sys.argv[1])['CFF '].cff.topDictIndex[0].Private\n"
      "print(sorted(k for k in p.rawDict if 'Blues' in k or k == 'BlueValues'))\n";
  const std::string cff = Python(script, {otf.string()});
  EXPECT_EQ(cff, "[]\n");
}

// A, moved since it was read (a glyph as read without hints stays so), is
// autohinted.
TEST_F(Type1SideDataEmptyZones, AnEmptyZoneListStaysEmpty) {
  TheFontList().GetCurrentFont()->GetGlyphByName("A")->Shift(0, PackShortPoint(10, 0));
  ExpectNoZonesMadeUp(Type1Routes(), true, Otf());
}

TEST_F(Type1SideDataNoZones, AFontWithoutZonesGetsNone) {
  TheFontList().GetCurrentFont()->GetGlyphByName("A")->Shift(0, PackShortPoint(10, 0));
  ExpectNoZonesMadeUp(Type1Routes(), false, Otf());
}

// --------------------------------------------------------------- encoding

// A glyph at three codes, .null at 8, and codes copied by the PostScript
// of the encoding, as fonts made for TeX copy them.
class Type1SideDataEncoding : public Type1SideData {
 protected:
  void EditSource(std::string& text) override {
    Replace(text, "dup 66 /B put\nreadonly def",
            "dup 66 /B put\ndup 25 /A put\ndup 188 /A put\ndup 8 /.null put\ndup 161 /B put\ndup 162 /A put\n"
            "dup dup 161 2 getinterval 0 exch putinterval dup dup 127 exch 162 get put\nreadonly def");
  }
};

TEST_F(Type1SideDataEncoding, EveryCodeOfTheArrayStays) {
  const std::string script =
      "import sys\n"
      "from fontTools.t1Lib import T1Font\n"
      "t = T1Font(sys.argv[1]); t.parse()\n"
      "print([(c, n) for c, n in enumerate(t['Encoding']) if n != '.notdef'])\n";
  const std::string read = Python(script, {source.string()});
  if (read.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(read,
            "[(0, 'B'), (1, 'A'), (8, '.null'), (25, 'A'), (65, 'A'), (66, 'B'), (127, 'A'), (161, 'B'), (162, 'A'), "
            "(188, 'A')]\n");
  for (const fs::path& font : Type1Routes()) {
    EXPECT_EQ(Python(script, {font.string()}), read) << font;
    // The AFM file keeps the codes its source gave (A at 65 only).
    EXPECT_EQ(CompareAfm(dir / "fidelity.afm", fs::path(font).replace_extension(".afm")), "{}\n") << font;
  }
}

// ------------------------------------------------------ FontInfo's bytes

// A notice in Latin-1 bytes (the copyright sign 0xA9) and a copyright in
// UTF-8: each keeps its bytes in the Type 1 fonts, the compiler's CFF
// strings and the AFM file, and the name records get the characters.
class Type1SideDataBytes : public Type1SideData {
 protected:
  void EditSource(std::string& text) override {
    Replace(text, "(Made for the tests of Veltrax)", "(Copyright \xA9 2009 Caf\xE9)");
    Replace(text, "/FullName (Vx Fidelity)",
            "/Copyright (Gr\xC3\xBC\xC3\x9F"
            "e) readonly def\n/FullName (Vx Fidelity)");
  }
};

TEST_F(Type1SideDataBytes, StringsKeepTheirBytes) {
  // Each string's bytes, one character a byte.
  const std::string t1 =
      "import sys\n"
      "sys.path.insert(0, sys.argv[2])\n"
      "from check_fonts import parsed_type1, ps_string\n"
      "i = parsed_type1(sys.argv[1]).font['FontInfo']\n"
      "print(ascii(ps_string(i['Notice'])), ascii(ps_string(i['Copyright'])))\n";
  const std::string tools = std::string(VX_FIXTURES_DIR) + "/../../tools";
  const std::string want = "'Copyright \\xa9 2009 Caf\\xe9' 'Gr\\xc3\\xbc\\xc3\\x9fe'\n";
  EXPECT_EQ(Python(t1, {source.string(), tools}), want);
  for (const fs::path& font : Type1Routes()) {
    EXPECT_EQ(Python(t1, {font.string(), tools}), want) << font;
    EXPECT_NE(ReadAll(fs::path(font).replace_extension(".afm")).find("Comment Copyright Copyright \xA9 2009 Caf\xE9\r"),
              std::string::npos);
  }
  const std::string sfnt =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1]); n = f['name']\n"
      "print(n.getName(0, 3, 1, 0x409).toUnicode(), n.getName(10, 3, 1, 0x409).toUnicode())\n"
      "if 'CFF ' in f: print(ascii(f['CFF '].cff.topDictIndex[0].Notice))\n";
  EXPECT_EQ(Python(sfnt, {Otf().string()}),
            "Gr\xC3\xBC\xC3\x9F"
            "e Copyright \xC2\xA9 2009 Caf\xC3\xA9\n'Copyright \\xa9 2009 Caf\\xe9'\n");
  EXPECT_EQ(Python(sfnt, {Ttf().string()}),
            "Gr\xC3\xBC\xC3\x9F"
            "e Copyright \xC2\xA9 2009 Caf\xC3\xA9\n");
}

// ------------------------------------------------------- hint replacement

// A contour whose hints are replaced twice in a row just before its
// closepath, then another contour with hints replaced before its moveto:
// every set comes back in its place and order.
class Type1SideDataReplacedHints : public Type1SideData {
 protected:
  void EditSource(std::string& text) override {
    Replace(text, "/Subrs 1 array\ndup 0 {\n\treturn\n\t} NP\n",
            "/Subrs 8 array\n"
            "dup 0 {\n\t3 0 callothersubr\n\tpop\n\tpop\n\tsetcurrentpoint\n\treturn\n\t} NP\n"
            "dup 1 {\n\t0 1 callothersubr\n\treturn\n\t} NP\n"
            "dup 2 {\n\t0 2 callothersubr\n\treturn\n\t} NP\n"
            "dup 3 {\n\treturn\n\t} NP\n"
            "dup 4 {\n\t1 3 callothersubr\n\tpop\n\tcallsubr\n\treturn\n\t} NP\n"
            "dup 5 {\n\t280 20 hstem\n\t230 20 vstem\n\treturn\n\t} NP\n"
            "dup 6 {\n\t0 20 hstem\n\t-50 20 vstem\n\treturn\n\t} NP\n"
            "dup 7 {\n\t140 20 hstem\n\treturn\n\t} NP\n");
    const size_t at = text.rfind("/B {");
    const size_t end = text.find("} ND", at);
    text.replace(at, end - at, "/B {\n\t50 400 hsbw\n\t0 20 hstem\n\t" + Glyph() + "\n\tendchar\n\t");
  }
  // The last B, counter-clockwise, as the writer keeps it.
  virtual std::string Glyph() const {
    return "0 0 rmoveto\n\t300 0 rlineto\n\t0 300 rlineto\n\t-300 0 rlineto\n\t5 4 callsubr\n\t6 4 callsubr\n"
           "\tclosepath\n\t7 4 callsubr\n\t100 100 rmoveto\n\t100 0 rlineto\n\t0 100 rlineto\n\t-100 0 rlineto\n"
           "\tclosepath";
  }
  // B's drawing steps (M a move, L any other segment, Z a closepath) and
  // the hint sets it starts with and switches to ([h280 v230]), by the
  // stems' first edges.
  static std::string Steps(const fs::path& font) {
    const std::string text = Disassembled(font);
    auto stems = [](const std::string& code) {
      std::istringstream words(code);
      std::vector<std::string> seen;
      std::string out;
      for (std::string w; words >> w; seen.push_back(w))
        if ((w == "hstem" || w == "vstem") && seen.size() >= 2) out += w.substr(0, 1) + seen[seen.size() - 2] + " ";
      return out;
    };
    std::map<std::string, std::string> sets;  // subroutine number -> its stems
    const size_t subrs = text.find("/Subrs");
    for (size_t at = text.find("dup ", subrs); at != std::string::npos && at < text.find("/CharStrings");
         at = text.find("dup ", at + 1)) {
      std::istringstream head(text.substr(at, 16));
      std::string dup, number;
      head >> dup >> number;
      sets[number] = stems(text.substr(at, text.find("} NP", at) - at));
    }
    const size_t b = text.rfind("/B {");
    const std::string glyph = text.substr(b, text.find("endchar", b) - b);
    std::istringstream words(glyph);
    std::string out = "[" + stems(glyph.substr(0, glyph.find("moveto"))) + "] ", previous, before;
    for (std::string w; words >> w;) {
      if (w == "callsubr" && previous == "4") out += "[" + sets[before] + "] ";
      if (w.size() > 6 && w.compare(w.size() - 6, 6, "moveto") == 0)
        out += "M ";
      else if (w.size() > 6 &&
               (w.compare(w.size() - 6, 6, "lineto") == 0 || w.compare(w.size() - 7, 7, "curveto") == 0))
        out += "L ";
      else if (w == "closepath")
        out += "Z ";
      before = previous;
      previous = w;
    }
    return out;
  }
};

TEST_F(Type1SideDataReplacedHints, SetsReplacedTwiceInARowStayInOrder) {
  const std::string want = Steps(source);
  ASSERT_EQ(want, "[h0 ] M L L L [h280 v230 ] [h0 v-50 ] Z [h140 ] M L L L Z ");
  for (const fs::path& font : Type1Routes()) EXPECT_EQ(Steps(font), want) << font;
}

// The same, clockwise, with hints replaced before the first moveto: the
// writer turns the contours, and meets each switch from the other side.
// Every set stays, those that are never in force included (the first
// hints, and the first of two switches in a row), each segment in its own
// set.
class Type1SideDataTurnedReplacedHints : public Type1SideDataReplacedHints {
 protected:
  std::string Glyph() const override {
    return "7 4 callsubr\n\t0 0 rmoveto\n\t0 300 rlineto\n\t150 0 rlineto\n\t5 4 callsubr\n\t6 4 callsubr\n"
           "\t150 0 rlineto\n\t0 -300 rlineto\n\t-300 0 rlineto\n\tclosepath";
  }
};

TEST_F(Type1SideDataTurnedReplacedHints, EverySetStaysWhenTheContourTurns) {
  ASSERT_EQ(Steps(source), "[h0 ] [h140 ] M L L [h280 v230 ] [h0 v-50 ] L L L Z ");
  // Turned: from (0, 0) along the bottom, up the right side and along the
  // top to the switches' point in the last set, then on to the top left
  // corner and, closing, down the left side in the first.
  for (const fs::path& font : Type1Routes())
    EXPECT_EQ(Steps(font), "[h0 ] [h0 v-50 ] M L L L [h280 v230 ] [h140 ] L Z ") << font;
}

// ------------------------------------------------------ ranges and widths

// A width beyond 32,000 (which the OpenType compiler reads as 0) and an
// underline with decimals.
class Type1SideDataWideGlyph : public Type1SideData {
 protected:
  void EditSource(std::string& text) override {
    Replace(text, "50 300 hsbw", "50 32738 hsbw");  // A
    Replace(text, "/UnderlineThickness 50 def", "/UnderlineThickness 69.8242 def");
  }
  void EditMetrics(std::string& text) override { Replace(text, "C 65 ; WX 300", "C 65 ; WX 32738"); }
};

TEST_F(Type1SideDataWideGlyph, WideAdvancesAndUnderlineDecimalsComeBack) {
  for (const fs::path& font : Type1Routes()) {
    const std::string text = Disassembled(font);
    EXPECT_NE(text.find("50 32738 hsbw"), std::string::npos) << font;
    EXPECT_NE(text.find("/UnderlineThickness 69.8242 def"), std::string::npos) << font;
  }
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "print(f['hmtx']['A'], f['hhea'].advanceWidthMax, f['post'].underlineThickness)\n"
      "if 'CFF ' in f: print(f['CFF '].cff.topDictIndex[0].UnderlineThickness)\n";
  const std::string otf = Python(script, {Otf().string()});
  if (otf.empty()) GTEST_SKIP() << "fontTools is not installed";
  EXPECT_EQ(otf, "(32738, 50) 32738 70\n69.8242\n");
  EXPECT_EQ(Python(script, {Ttf().string()}), "(32738, 50) 32738 70\n");
  for (const fs::path& font : {Otf(), Ttf()}) EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", font.string()}), 0);
}

// Heights of an AFM file (in thousandths of the em) that a font of 2,000
// units doubles beyond what an OpenType font holds: the compiler gets them
// held within its range, and the user a note of each.
class Type1SideDataLargeEm : public Type1SideData {
 protected:
  void EditSource(std::string& text) override {
    Replace(text, "/FontMatrix [0.001 0 0 0.001 0 0]", "/FontMatrix [0.0005 0 0 0.0005 0 0]");
  }
  void EditMetrics(std::string& text) override {
    Replace(text, "UnderlineThickness 60", "UnderlineThickness 60\nAscender 20000\nCapHeight 20000\nXHeight 17000");
  }
};

TEST_F(Type1SideDataLargeEm, HeightsBeyondTheCompilersRangeAreHeldWithANote) {
  const FONT* font = TheFontList().GetCurrentFont();
  ASSERT_EQ(font->masters.masters[0].cap_height, 40000);
  ASSERT_EQ(TheFontList().GenerateFontFile(TheFontList().GetCurrentFont(), Otf().c_str(), 0, -1, 0), 0);
  const std::vector<std::string>& generated = TheFontList().generateNotes;
  for (const char* note : {"the font's XHeight 34000 is beyond what the OpenType compiler takes (-32767 to 32766): "
                           "32766 is written",
                           "the font's CapHeight 40000 is beyond what the OpenType compiler takes (-32767 to 32766): "
                           "32766 is written"})
    EXPECT_NE(std::find(generated.begin(), generated.end(), note), generated.end()) << note;
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1]); o = f['OS/2']\n"
      "print(o.sxHeight, o.sCapHeight, o.sTypoAscender, f['hhea'].ascent)\n";
  const std::string read = Python(script, {Otf().string()});
  if (read.empty()) GTEST_SKIP() << "fontTools is not installed";
  // 32767 would be taken for a value not given, and measured.
  EXPECT_EQ(read, "32766 32766 32766 32766\n");
  const std::string spot = RunCapture({"/usr/libexec/afdko/spot", "-t", "OS/2", Otf().string()});
  EXPECT_NE(spot.find("xHeight           =32766"), std::string::npos) << spot;
  EXPECT_NE(spot.find("capHeight         =32766"), std::string::npos) << spot;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", Otf().string()}), 0);
}

// ----------------------------------------------- entries without a field

// Entries the model has no field for: the font dictionary's WMode and the
// Private dictionary's lenIV, LanguageGroup, RndStemUp, ExpansionFactor and
// Erode procedure.
class Type1SideDataOtherEntries : public Type1SideData {
 protected:
  void EditSource(std::string& text) override {
    Replace(text, "/FontType 1 def", "/FontType 1 def\n/WMode 0 def");
    Replace(
        text, "/MinFeature{16 16}def",
        "/MinFeature{16 16}def\n/lenIV 4 def\n/LanguageGroup 1 def\n/RndStemUp false def\n/ExpansionFactor 0.07 def\n"
        "/Erode{ 8.5 dup 3 -1 roll 0.1 mul exch 0.5 sub mul cvi sub dup mul 71 0 dtransform dup mul exch dup mul add "
        "le{ pop pop 1.0 1.0 }{ pop pop 0.0 1.5 }ifelse}def");
  }
};

TEST_F(Type1SideDataOtherEntries, EntriesWithoutAFieldAreWrittenAsRead) {
  const std::string t1 =
      "import sys\n"
      "from fontTools.t1Lib import T1Font\n"
      "t = T1Font(sys.argv[1]); t.parse(); p = t['Private']\n"
      "print(t.font.get('WMode'), p['lenIV'], p['LanguageGroup'], p['RndStemUp'], p['ExpansionFactor'], p['Erode'])\n";
  const std::string read = Python(t1, {source.string()});
  if (read.empty()) GTEST_SKIP() << "fontTools is not installed";
  for (const fs::path& font : Type1Routes()) EXPECT_EQ(Python(t1, {font.string()}), read) << font;
  const std::string cff =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "p = TTFont(sys.argv[1])['CFF '].cff.topDictIndex[0].Private\n"
      "print(p.LanguageGroup, p.ExpansionFactor)\n";
  EXPECT_EQ(Python(cff, {Otf().string()}), "1 0.07\n");
}

// ------------------------------------------------------ a symbol cmap

// Glyph names with no Unicode reading: the OpenType font maps the codes of
// the encoding as a symbol font, which readers take, and says so.
class Type1SideDataSymbolNames : public Type1SideData {
 protected:
  void EditSource(std::string& text) override {
    for (auto [from, to] : {std::pair{"/A {", "/a001 {"},
                            {"/B {", "/g12 {"},
                            {"/B {", "/g12 {"},
                            {"dup 65 /A put", "dup 65 /a001 put"},
                            {"dup 66 /B put", "dup 66 /g12 put"}})
      Replace(text, from, to);
  }
};

TEST_F(Type1SideDataSymbolNames, TheOpenTypeAndTrueTypeFontsGetASymbolCmap) {
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "print(sorted((t.platformID, t.platEncID, sorted(t.cmap.items())) for t in f['cmap'].tables))\n"
      "o = f['OS/2']; print(hex(o.usFirstCharIndex), hex(o.usLastCharIndex), hex(o.ulCodePageRange1))\n";
  for (const fs::path& font : {Otf(), Ttf()}) {
    SCOPED_TRACE(font.string());
    TheFontList().generateNotes.clear();
    ASSERT_EQ(TheFontList().GenerateFontFile(TheFontList().GetCurrentFont(), font.c_str(), 0, -1, 0), 0);
    const std::vector<std::string>& generated = TheFontList().generateNotes;
    EXPECT_TRUE(std::any_of(generated.begin(), generated.end(),
                            [](const std::string& n) { return n.find("symbol font (3,0)") != std::string::npos; }));
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", font.string()}), 0);
    EXPECT_EQ(Python(script, {font.string()}),
              "[(1, 0, [(65, 'a001'), (66, 'g12')]), (3, 0, [(61505, 'a001'), (61506, 'g12')])]\n"
              "0xf041 0xf042 0x80000000\n");
    const std::string shaped =
        RunCapture({"/usr/bin/hb-shape", "--no-positions", "--no-clusters", font.string(), "\xEF\x81\x81"});
    EXPECT_EQ(shaped, "[a001]\n");
  }
}

}  // namespace
