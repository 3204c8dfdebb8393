// Type 1 font import: the URW fonts against t1disasm and FreeType, and the
// dictionary handlers on small made-up fonts.
#include "formats/postscript/t1_font_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "support/file_contents.h"
#include "support/freetype_font.h"
#include "support/temp_dir.h"
#include "t1_test_util.h"

namespace {

// Gives the integers of the first array in text written as the key, one space and an opening
// bracket. An absent key and an empty array both give an empty list, so callers can't tell the two
// apart. Reading stops at the first word that isn't an integer.
std::vector<int> IntsAfter(const std::string& text, const std::string& key) {
  const size_t at = text.find(key + " [");
  std::vector<int> out;
  if (at == std::string::npos) return out;
  // The 2 stands for the space and the bracket. With "/StdHW" found at 10, the numbers start at 10
  // + 6 + 2 = 18 and run up to the closing bracket.
  std::istringstream s(text.substr(at + key.size() + 2, text.find(']', at) - at - key.size() - 2));
  int v;
  while (s >> v) out.push_back(v);
  return out;
}

TEST(T1FontImport, UrwFontsMatchTheirDictionaries) {
  const std::filesystem::path dir = "/usr/share/fonts/type1/urw-base35";
  if (!std::filesystem::exists(dir)) GTEST_SKIP();
  int fonts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".t1") continue;
    const std::string path = entry.path().string();
    ++fonts;
    int error = 0;
    std::unique_ptr<FONT> font(ReadType1File(path.c_str(), &error));
    ASSERT_TRUE(font) << path << ": " << Type1ImportErrorText(error);
    // The disassembly has the eexec part as readable text, so the Private values can be searched
    // for just like the cleartext ones.
    const std::string dis = RunProgram({"/usr/bin/t1disasm", path});
    ASSERT_FALSE(dis.empty());
    const size_t fn = dis.find("/FontName /");
    ASSERT_NE(fn, std::string::npos);
    // "/FontName /" is 11 characters long, so the name runs from fn + 11 to the next space.
    EXPECT_EQ(font->info.font_name, dis.substr(fn + 11, dis.find(' ', fn + 11) - fn - 11));
    const MASTERRECORD& r = font->masters.masters[0];
    std::vector<int> blues = IntsAfter(dis, "/BlueValues");
    EXPECT_EQ(std::vector<int>(r.blue_values, r.blue_values + font->info.blue_values_num), blues) << path;
    const std::vector<int> stdhw = IntsAfter(dis, "/StdHW"), snaph = IntsAfter(dis, "/StemSnapH");
    // A font without StdHW skips this check, as stdhw[0] would not exist. With it, the standard
    // width has to be the first of the stored stem widths.
    if (!stdhw.empty()) {
      ASSERT_GT(font->info.stem_snap_h_num, 0);
      EXPECT_EQ(r.stem_snap_h[0], stdhw[0]) << path;
    }
    // Sets are compared because StdHW is stored in front of the StemSnapH values and is usually
    // one of them too. Order and repeats don't count here; the position of StdHW is checked above.
    std::set<int> want(snaph.begin(), snaph.end()), got(r.stem_snap_h, r.stem_snap_h + font->info.stem_snap_h_num);
    if (!stdhw.empty()) want.insert(stdhw[0]);
    EXPECT_EQ(got, want) << path;
    // Encoding: StandardEncoding or the explicit one, name by name.
    if (dis.find("/Encoding StandardEncoding def") == std::string::npos) {
      int checked = 0;
      // Only the text before eexec is scanned, which keeps entries of the private part out of the
      // encoding check.
      std::istringstream lines(dis.substr(0, dis.find("eexec")));
      std::string line;
      while (std::getline(lines, line)) {
        std::istringstream w(line);
        std::string dup, name, put;
        int code = -1;
        // Accepts lines such as "dup 65 /A put" and passes over all others. The extraction is
        // tested first, so name holds at least one character by the time name[0] is read.
        if (!(w >> dup >> code >> name >> put) || dup != "dup" || put != "put" || name[0] != '/') continue;
        if (code < 256 && font->encoding->GetName(code)) {
          EXPECT_EQ(font->encoding->GetName(code), name.substr(1)) << path << " " << code;
          ++checked;
        }
      }
      // Without a lower bound, a change in the disassembler's layout could make the loop match
      // nothing and the test still pass.
      EXPECT_GT(checked, 100) << path;
    }
    // Glyph names and advance widths against FreeType.
    const FreeTypeFont ft(path);
    ASSERT_TRUE(ft.ok()) << path;
    FT_Face face = ft.face();
    EXPECT_EQ(font->GlyphCount(), face->num_glyphs) << path;
    for (int i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      // The lookup goes by name, so the two readers need not number their glyphs alike. FreeType
      // returns index 0 for a name it doesn't know.
      const FT_UInt index = FT_Get_Name_Index(face, g->name);
      // Unscaled loading gives the metrics in font units, so the advance compares directly with
      // the one the importer holds.
      ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
      EXPECT_EQ(face->glyph->metrics.horiAdvance, PackedX(g->GetAdvance(0, nullptr))) << path << " " << g->name;
    }
  }
  // A directory that exists but holds few .t1 files fails here instead of passing with nothing
  // checked.
  EXPECT_GT(fonts, 30);
}

// A small font: a cleartext part, then the private part through eexec.
std::string Clear(const std::string& extra = "") {
  // Other tests edit this text by searching it: "/Encoding" up to "readonly def" before
  // /PaintType, "-100", "Thickness 50", "/UnderlinePosition" and "end readonly def". Rewording any
  // of these breaks them. The extra entries go in just before /FontBBox.
  return "%!PS-AdobeFont-1.0: Test 001.000\r11 dict begin\r/FontInfo 9 dict dup begin\r"
         "/version (001.002) readonly def\r/Notice (A \\(test\\) font) readonly def\r"
         "/FullName (Test Font) readonly def\r/FamilyName (Test) readonly def\r/Weight (Bold) readonly def\r"
         "/ItalicAngle -12.5 def\r/isFixedPitch true def\r/UnderlinePosition -100 def\r"
         "/UnderlineThickness 50 def\rend readonly def\r/FontName /Test-Bold def\r"
         "/Encoding 256 array 0 1 255 {1 index exch /.notdef put} for\r"
         "dup 65 /A put\rdup 66 /A put\rdup 32 /space put\rreadonly def\r/PaintType 0 def\r/FontType 1 def\r" +
         extra + "/FontBBox {-10 -200 900 800} readonly def\rcurrentdict end\rcurrentfile eexec\r";
}

// Charstrings as plain bytes with lenIV -1, so the text needs no cipher.
std::string Private(const std::string& subrs, const std::string& chars, const std::string& extra = "") {
  // The values are chosen to show how they are stored: the BlueValues are out of order, and 50 is
  // both StdHW and the middle StemSnapH value. The chars text has to close the dictionaries and
  // the eexec part itself, as kGlyphs does in its last line.
  return "dup /Private 12 dict dup begin\r/RD {string currentfile exch readstring pop} executeonly def\r"
         "/ND {noaccess def} executeonly def\r/NP {noaccess put} executeonly def\r/lenIV -1 def\r"
         "/BlueValues [ 0 -15 480 495 ] def\r/StdHW [ 50 ] def\r/StemSnapH [ 40 50 60 ] def\r"
         "/StdVW [ 70 ] def\r/ForceBold true def\r" +
         extra + subrs + "2 index /CharStrings 3 dict dup begin\r" + chars;
}

// The number before RD counts the bytes after the single space that follows RD, so it has to
// change whenever the charstring does.
const std::string kSubrs = "/Subrs 1 array\rdup 0 1 RD \x0b NP\rND\r";  // subr 0: return
// A byte from 32 to 246 stands for itself less 139, so \x8b is 0. A first byte from 247 to 250
// takes a second one: \xf8\x88 is (248 - 247) * 256 + 136 + 108 = 500, and \xf7\x8c, the width of
// space, is 248.
const std::string kGlyphs =
    "/.notdef 4 RD \x8b\xf8\x88\x0d ND\r"                // hsbw 0 500 (no endchar: the end of the bytes)
    "/A 9 RD \x8b\xf8\x88\x0d\x8b\x8b\x15\x8b\x0a ND\r"  // hsbw 0 500, rmoveto 0 0, 0 callsubr
    "/space 4 RD \x8b\xf7\x8c\x0d ND\r"
    "end\rend\rreadonly put\rput\rdup /FontName get exch definefont pop\rmark currentfile closefile\r";

// Runs the importer on bytes in memory. Its return value is dropped: callers look at the pointer,
// which starts as null, and at the error copied out of t. The returned pointer owns the font.
std::unique_ptr<FONT> Import(const std::vector<uint8_t>& file, int* error, uint16_t flags = kT1StandardEncodingId) {
  T1IMPORT t(file.data(), file.size());
  FONT* font = nullptr;
  ImportType1Font(t, font, nullptr, flags);
  *error = t.error;
  return std::unique_ptr<FONT>(font);
}

TEST(T1FontImport, DictionaryValues) {
  // The same text is wrapped in each of the four forms, and the values read must not depend on the
  // form.
  for (int form = 0; form < 4; ++form) {
    int error = 0;
    auto font = Import(MakeType1File(Clear("/FSType 12 def\r/FontMatrix [0.001 0 0.000212 0.001 0 0] readonly def\r"),
                                     Private(kSubrs, kGlyphs), form),
                       &error);
    ASSERT_TRUE(font) << form << " " << Type1ImportErrorText(error);
    const FONTINFOBLOCK& info = font->info;
    EXPECT_STREQ(info.font_name, "Test-Bold");
    EXPECT_STREQ(info.notice, "A (test) font");
    EXPECT_STREQ(info.version, "001.002");
    EXPECT_EQ(info.version_major, 1);
    EXPECT_EQ(info.version_minor, 2);
    EXPECT_DOUBLE_EQ(info.italic_angle, -12.5);
    EXPECT_EQ(info.is_fixed_pitch, 1u);
    // Digit 3 of PANOSE is the proportion, where 9 means monospaced. It follows from isFixedPitch,
    // not from the Bold weight.
    EXPECT_EQ(info.panose[3], 9);
    EXPECT_EQ(info.underline_position, -100);
    EXPECT_EQ(info.upm, 1000);
    // The slant comes from the matrix, not from ItalicAngle: 0.000212 / 0.001 = 0.212, whose
    // arctangent is 11.9695 degrees, held to two decimals.
    EXPECT_DOUBLE_EQ(info.slant_angle, 11.97);
    EXPECT_EQ(font->ttInfo.os2_fs_type, 12u);  // both restriction bits, as held
    ASSERT_EQ(info.blue_values_num, 4);
    EXPECT_EQ(font->masters.masters[0].blue_values[0], -15);  // a downward pair sorts the list
    // StdHW 50 and StemSnapH 40 50 60 make three values, not four, since 50 is kept once and moved
    // to the front.
    ASSERT_EQ(info.stem_snap_h_num, 3);
    EXPECT_EQ(font->masters.masters[0].stem_snap_h[0], 50);  // StdHW first
    EXPECT_EQ(font->masters.masters[0].stem_snap_h[1], 40);
    // Private has no StemSnapV here, so StdVW alone fills the list.
    ASSERT_EQ(info.stem_snap_v_num, 1);
    EXPECT_EQ(font->masters.masters[0].stem_snap_v[0], 70);
    EXPECT_EQ(font->masters.masters[0].force_bold, 1u);
    EXPECT_EQ(font->GlyphCount(), 3);
    // The same name at two codes keeps both.
    EXPECT_STREQ(font->encoding->GetName(65), "A");
    EXPECT_STREQ(font->encoding->GetName(66), "A");
  }
}

// The PostScript that builds an /Encoding array, run as an interpreter
// would: the names each code ends with, or the file refused where a put
// or a copy goes beyond the array (a rangecheck), and a loop that would
// not end stopped without hanging the reader.
TEST(T1FontImport, EncodingProgramsGiveTheArrayTheyBuild) {
  // Each turn leaves the array on the stack under the loop index. "1 index exch" puts a second
  // reference to the array below the index, so put uses up that one and the array stays for the
  // next turn.
  const std::string fill = "/Encoding 256 array 0 1 255 {1 index exch /.notdef put} for\r";
  const struct {
    const char* name;
    std::string program;
    // In the TeX case, getinterval takes the two names from 161 and putinterval stores them at 0,
    // which gives codes 0 and 1; the name at 196 then goes to 127. The codes have to be listed in
    // ascending order, because the comparison keeps order.
    std::vector<std::pair<int, const char*>> codes;  // every named code
    // Zero means the import succeeds and the codes are compared. A positive value is the error the
    // import has to report. A negative one asks only that the import ends with a font.
    int error;
  } cases[] = {
      {"a name at two codes", fill + "dup 65 /A put dup 200 /A put readonly def\r", {{65, "A"}, {200, "A"}}, 0},
      {"codes copied as TeX fonts copy them",
       fill + "dup 161 /A put dup 162 /space put dup 196 /A put\r"
              "dup dup 161 2 getinterval 0 exch putinterval dup dup 127 exch 196 get put readonly def\r",
       {{0, "A"}, {1, "space"}, {127, "A"}, {161, "A"}, {162, "space"}, {196, "A"}},
       0},
      {"a copy of StandardEncoding changed",
       "/Encoding StandardEncoding 256 array copy dup 65 /space put dup 32 /.notdef put def\r",
       {{65, "space"}},
       0},
      {"a later put replaces an earlier one", fill + "dup 65 /space put dup 65 /A put def\r", {{65, "A"}}, 0},
      {"a put beyond the array", fill + "dup 300 /A put readonly def\r", {}, T1IMPORT::errEncodingCode},
      {"a loop that would not end", fill + "0 1 2147483647 {pop} for dup 65 /A put def\r", {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string clear = Clear();
    const size_t from = clear.find("/Encoding"), to = clear.find("readonly def\r/PaintType");
    // The 13 is the length of "readonly def" with its carriage return. The cut takes in the whole
    // original definition, so each program has to end with a def of its own.
    clear.replace(from, to + 13 - from, c.program);
    int error = 0;
    auto font = Import(MakeType1File(clear, Private(kSubrs, kGlyphs), 0), &error, 0);
    if (c.error > 0) {
      EXPECT_FALSE(font);
      EXPECT_EQ(error, c.error);
      continue;
    }
    ASSERT_TRUE(font) << Type1ImportErrorText(error);
    if (c.error < 0) continue;  // read to its end, whatever it names
    std::vector<std::pair<int, std::string>> named;
    // A code counts only if the font has a glyph of its name, which leaves out names that the
    // encoding holds but these three glyphs don't cover.
    for (int code = 0; code < 256; ++code)
      if (const char* n = font->encoding->GetName(code); n && font->FindGlyphByName(n, nullptr, 1))
        named.emplace_back(code, n);
    // The names become strings so that they compare by their text; pairs of const char* would
    // compare addresses.
    std::vector<std::pair<int, std::string>> want;
    for (const auto& [code, name] : c.codes) want.emplace_back(code, name);
    // StandardEncoding's other names are there too; the glyphs are A and space.
    if (c.program.find("StandardEncoding") != std::string::npos)
      std::erase_if(named, [](const auto& e) { return e.first != 65 && e.first != 32; });
    EXPECT_EQ(named, want);
  }
}

// What the font's dictionaries carry is what is written again: the
// underline values of FontInfo (which come before the font matrix and its
// default underline), the embedding type, a single StemSnapV value.
TEST(T1FontImport, DictionaryValuesSurviveAWrite) {
  // 1 / 0.000488281 is 2048.001, so the units per em have to be rounded to give 2048.
  std::string clear = Clear("/FSType 4 def\r/FontMatrix [0.000488281 0 0 0.000488281 0 0] readonly def\r");
  // The new underline values differ from the defaults for 2048 units, checked at the end, so a
  // value overwritten by its default would show.
  clear.replace(clear.find("-100"), 4, "-151");
  clear.replace(clear.find("Thickness 50"), 12, "Thickness 73");
  // StdVW is 70 as well, so the font holds a single vertical width, yet both entries have to be
  // written again.
  const std::string priv = Private(kSubrs, kGlyphs, "/StemSnapV [ 70 ] def\r");
  int error = 0;
  auto font = Import(MakeType1File(clear, priv, 0), &error);
  ASSERT_TRUE(font) << Type1ImportErrorText(error);
  EXPECT_EQ(font->info.upm, 2048);
  EXPECT_EQ(font->info.underline_position, -151);
  EXPECT_EQ(font->info.underline_thickness, 73);
  TempDir tmp;
  const std::string path = tmp.path().string() + "/values.pfb";
  ASSERT_TRUE(WriteType1File(font.get(), path.c_str(), false, 0));
  const std::string dis = RunProgram({"/usr/bin/t1disasm", path});
  for (const char* text : {"/UnderlinePosition -151 def", "/UnderlineThickness 73 def", "/FSType 4 def",
                           "/StdVW [ 70 ] ND", "/StemSnapV [ 70 ] ND", "/StemSnapH [ 40 50 60 ] ND"})
    EXPECT_NE(dis.find(text), std::string::npos) << text;
  // Without a FontInfo value the units per em give the defaults.
  std::string bare = clear;
  // Erasing up to "end readonly def" removes both underline entries and keeps the end that closes
  // FontInfo.
  bare.erase(bare.find("/UnderlinePosition"), bare.find("end readonly def") - bare.find("/UnderlinePosition"));
  auto plain = Import(MakeType1File(bare, priv, 0), &error);
  ASSERT_TRUE(plain);
  // A tenth of 2048 is 204.8 and a twentieth is 102.4; the defaults are these, rounded.
  EXPECT_EQ(plain->info.underline_position, -205);
  EXPECT_EQ(plain->info.underline_thickness, 102);
}

TEST(T1FontImport, DamagedFilesAreErrorsNotFonts) {
  const std::vector<uint8_t> good = MakeType1File(Clear(), Private(kSubrs, kGlyphs), 3);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    int error;
  };
  std::vector<Case> cases;
  // Cut inside the CharStrings dictionary (after the first glyph).
  const std::string text(good.begin(), good.end());
  // "/A 9" is four characters, so adding 6 keeps "/A 9 R" and the data ends in the middle of RD,
  // with .notdef complete. The search works only in a form that leaves the private part as plain
  // text.
  const size_t cut = text.find("/A 9") + 6;
  cases.push_back({"cut in CharStrings", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)),
                   T1IMPORT::errCharStrings});
  // The array is declared with two entries but gets one, and that one has no bytes.
  cases.push_back({"bad Subrs", MakeType1File(Clear(), Private("/Subrs 2 array\rdup 0 0 RD  NP\rND\r", kGlyphs), 3),
                   T1IMPORT::errSubrs});
  cases.push_back({"empty", {}, T1IMPORT::errEmpty});
  cases.push_back({"white space only", std::vector<uint8_t>(10, ' '), T1IMPORT::errEmpty});
  // groff's reversed Zapf Dingbats: a program over an installed font.
  const std::string derived =
      "%!PS-Adobe-3.0 Resource-Font\n%%IncludeResource: font ZapfDingbats\n"
      "/ZapfDingbats findfont[-1 0 0 1 0 0]makefont\ndup length 1 add dict begin\n"
      "{exch dup dup/FID ne exch/UniqueID ne and{exch def}{pop pop}ifelse}forall\n"
      "/FontName/ZapfDingbats-Reverse def\n/ZapfDingbats-Reverse currentdict end definefont pop\n";
  cases.push_back({"derived font", std::vector<uint8_t>(derived.begin(), derived.end()), T1IMPORT::errDerivedFont});
  const std::string mm = Clear("/BlendDesignPositions [[0][1000.5]] def\r");
  cases.push_back(
      {"fractional design position", MakeType1File(mm, Private(kSubrs, kGlyphs), 3), T1IMPORT::errDesignPosition});
  // The twelve OtherBlues come on top of the four BlueValues that Private already defines.
  cases.push_back(
      {"too many blue values",
       MakeType1File(Clear(), Private(kSubrs, kGlyphs, "/OtherBlues [1 2 3 4 5 6 7 8 9 10 11 12] def\r"), 3),
       T1IMPORT::errArrayCapacity});
  cases.push_back({"XUID past 20 values",
                   MakeType1File(Clear("/XUID [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21] def\r"),
                                 Private(kSubrs, kGlyphs), 3),
                   T1IMPORT::errArrayCapacity});
  // Each inner array is one master's position and each number in it one axis, so this is two
  // masters on five axes. The next case is the reverse: seventeen masters on one axis.
  cases.push_back(
      {"five axes",
       MakeType1File(Clear("/BlendDesignPositions [[0 0 0 0 0][1 1 1 1 1]] def\r"), Private(kSubrs, kGlyphs), 3),
       T1IMPORT::errArrayCapacity});
  cases.push_back(
      {"seventeen masters",
       MakeType1File(Clear("/BlendDesignPositions [[0][1][0][1][0][1][0][1][0][1][0][1][0][1][0][1][0]] def\r"),
                     Private(kSubrs, kGlyphs), 3),
       T1IMPORT::errArrayCapacity});
  // hsbw 0 500, then rmoveto 2147483647 0: a point no outline can hold.
  std::string wrapping = kGlyphs;
  // The byte \xff starts a 32-bit integer, here 7fffffff. Five bytes for x and one for y bring the
  // charstring from 9 bytes to 11, so the count before RD changes with it.
  wrapping.replace(wrapping.find("/A 9 RD"), std::string("/A 9 RD \x8b\xf8\x88\x0d\x8b\x8b\x15\x8b\x0a").size(),
                   std::string("/A 11 RD \x8b\xf8\x88\x0d\xff\x7f\xff\xff\xff\x8b\x15"));
  cases.push_back({"coordinate beyond 16 bits", MakeType1File(Clear(), Private(kSubrs, wrapping), 3),
                   T1IMPORT::errCoordinateRange});
  // The exact code is checked as well as the missing font, since a file refused for some other
  // reason would not test the limit its case names.
  for (const Case& c : cases) {
    int error = 0;
    auto font = Import(c.file, &error);
    EXPECT_FALSE(font) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  int error = 0;
  // With this flag, the file that gave errDesignPosition above is refused as a multiple master
  // instead.
  EXPECT_FALSE(Import(MakeType1File(mm, Private(kSubrs, kGlyphs), 3), &error, kT1RefuseMultipleMaster));
  EXPECT_EQ(error, T1IMPORT::errMultipleMaster);
}

// Returns 1 for code 1 and 0 for any other code.
int CancelAtOnce(int code, intptr_t) { return code == 1; }

TEST(T1FontImport, CancelAndSlantInOwnUnits) {
  const std::vector<uint8_t> file = MakeType1File(Clear(), Private(kSubrs, kGlyphs), 0);
  T1IMPORT t(file.data(), file.size());
  FONT* font = nullptr;
  // The import has to fail with errCancel and leave the caller's pointer null, so there is no
  // partial font for the caller to delete.
  EXPECT_FALSE(ImportType1Font(t, font, CancelAtOnce, 0));
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(t.error, T1IMPORT::errCancel);
  // A 2048-unit font slanted by 12 degrees: c = tan(12) / 2048.
  char matrix[128];
  // The slant has to be taken relative to the font's own scale: c / a = tan(12 degrees), about
  // 0.2126. Reading c as if the em were 1000 units would give the arctangent of 0.1038, about 5.9
  // degrees.
  std::snprintf(matrix, sizeof(matrix), "/FontMatrix [%.10g 0 %.10g %.10g 0 0] readonly def\r", 1 / 2048.0,
                std::tan(12 * 3.141592653589793 / 180) / 2048, 1 / 2048.0);
  int error = 0;
  auto slanted = Import(MakeType1File(Clear(matrix), Private(kSubrs, kGlyphs), 1), &error);
  ASSERT_TRUE(slanted);
  EXPECT_EQ(slanted->info.upm, 2048);
  EXPECT_DOUBLE_EQ(slanted->info.slant_angle, 12.0);
}

// Cut and damaged copies of a real font end as a font or an error, never
// as a crash or a read out of bounds.
TEST(T1FontImport, DamagedRealFontsNeverCrash) {
  const char* path = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Italic.t1";
  const std::vector<uint8_t> file = ReadBytes(path);
  if (file.empty()) GTEST_SKIP();
  // A fixed seed gives the same damage on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&]() { return seed = seed * 1103515245u + 12345u; };
  for (int k = 1; k <= 12; ++k) {
    // The cuts keep from 1/13 to 12/13 of the file, and even the longest has to be refused.
    // Multiplying before dividing keeps the lengths from rounding down to multiples of a truncated
    // thirteenth.
    std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(file.size() * k / 13));
    int error = 0;
    EXPECT_FALSE(Import(cut, &error)) << k;
    EXPECT_NE(error, 0);
  }
  for (int k = 0; k < 40; ++k) {
    std::vector<uint8_t> bad = file;
    // The byte comes from bits 16 to 23, because the low bits of such a generator repeat after a
    // short period. The right side of an assignment is evaluated first, so the value is drawn
    // before the position; splitting the statement the other way round changes the damage.
    for (int j = 0; j < 8; ++j) bad[next() % bad.size()] = static_cast<uint8_t>(next() >> 16);
    int error = 0;
    auto font = Import(bad, &error);
    // Some damage leaves a readable font, so either outcome passes. Only a null font with no error
    // fails.
    EXPECT_TRUE(font || error != 0);
  }
}

TEST(T1FontImport, MultipleMasterDesignAndBlends) {
  const std::string clear = Clear(
      "/BlendDesignPositions [[0][1]] def\r/BlendDesignMap [[[200 0][900 1]]] def\r"
      "/BlendAxisTypes [/Weight] def\r/WeightVector [0.25 0.75] def\r");
  // Each inner array holds one value per master, so [495 520] gives 495 to master 0 and 520 to
  // master 1. The same goes for the widths 70 and 90 and for ForceBold.
  const std::string blend =
      "/Blend 3 dict dup begin\r/BlueValues [[0 0][-15 -20][480 500][495 520]] def\r"
      "/StdVW [[70 90]] def\r/ForceBold [false true] def\rend\r";
  // A glyph moving master 0 by (10, 20) and master 1 by (15, 25).
  const std::string chars =
      "/.notdef 4 RD \x8b\xf8\x88\x0d ND\r"
      "/A 13 RD \x8b\xf8\x88\x0d\x95\x9f\x90\x90\x8f\x9a\x0c\x10\x15 ND\r"
      "end\rend\rreadonly put\rput\rdup /FontName get exch definefont pop\rmark currentfile closefile\r";
  int error = 0;
  auto font = Import(MakeType1File(clear, Private(kSubrs, chars, blend), 1), &error);
  ASSERT_TRUE(font) << Type1ImportErrorText(error);
  EXPECT_EQ(font->LayerCount(), 2);
  EXPECT_EQ(font->design->axisCount, 1);
  EXPECT_STREQ(font->design->axes[0]->name, "Weight");
  EXPECT_EQ(font->design->mapCount[0], 2);
  // The map's second point, [900 1], pairs the design value 900 with the normalized 1.
  EXPECT_DOUBLE_EQ(font->design->map[0][1].design, 900);
  EXPECT_DOUBLE_EQ(font->info.weight_vector.h[1], 0.75);
  // The dictionary says Bold, but a font with several masters gets "All" as its weight.
  EXPECT_STREQ(font->info.weight, "All");
  EXPECT_EQ(font->masters.masters[1].blue_values[3], 520);
  EXPECT_EQ(font->masters.masters[1].stem_snap_v[0], 90);
  EXPECT_EQ(font->masters.masters[1].force_bold, 1u);
  const GLYPH* a = font->GetGlyphByName("A");
  ASSERT_TRUE(a);
  ASSERT_EQ(a->layers, 2);
  // The charstring pushes 10 20 5 5, then the count 4 and the procedure number 15: two base
  // values, followed by one difference for each. Master 1 is therefore at 10 + 5 = 15 and 20 + 5 =
  // 25.
  EXPECT_EQ(a->GetNode(0)->X(0, 1, 2), 15);
  EXPECT_EQ(a->GetNode(0)->Y(0, 1, 2), 25);
}

}  // namespace

namespace {

// The same font as t1utils writes it in PFB and in PFA form reads the same.
TEST(T1FontImport, PfbAndPfaFromT1utilsReadAlike) {
  const std::string src = "/usr/share/fonts/type1/urw-base35/URWGothic-Book.t1";
  if (!std::filesystem::exists(src) || !std::filesystem::exists("/usr/bin/t1asm")) GTEST_SKIP();
  TempDir tmp;
  const std::string raw = tmp.path().string() + "/font.raw";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // t1asm opens the file. A named stream would have to be closed first.
  std::ofstream(raw, std::ios::binary) << RunProgram({"/usr/bin/t1disasm", src});
  // The results of the two runs aren't looked at; if one writes no file, the import of that form
  // fails in the loop below.
  RunProgram({"/usr/bin/t1asm", "-b", raw, tmp.path().string() + "/font.pfb"});
  RunProgram({"/usr/bin/t1asm", "-a", raw, tmp.path().string() + "/font.pfa"});
  int error = 0;
  std::unique_ptr<FONT> base(ReadType1File(src.c_str(), &error));
  ASSERT_TRUE(base);
  for (const char* form : {"/font.pfb", "/font.pfa"}) {
    std::unique_ptr<FONT> other(ReadType1File((tmp.path().string() + form).c_str(), &error));
    ASSERT_TRUE(other) << form << ": " << Type1ImportErrorText(error);
    // The counts have to agree before the loop, which uses the same index in both fonts.
    ASSERT_EQ(other->GlyphCount(), base->GlyphCount()) << form;
    for (int i = 0; i < base->GlyphCount(); ++i) {
      const GLYPH* a = base->GetGlyph(i);
      const GLYPH* b = other->GetGlyph(i);
      ASSERT_STREQ(a->name, b->name);
      EXPECT_TRUE(a->IsEqual(b, 0, 0)) << form << " " << a->name;
    }
  }
}

}  // namespace
