// Round trips of the system's real fonts through the object tree, judged by
// fontTools, the OpenType sanitizer and the file checksum.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/os2_table.h"
#include "formats/sfnt/post_table.h"
#include "sfnt_test_util.h"
#include "test_paths.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::LoadFont;
using test::WriteFont;

// The constant time that RealFonts::SetUp installs as headTABLE::clock. The writer sets the
// modification date, so with a moving clock two writes of one font that fall in different seconds
// could differ, and the byte comparisons below would fail now and then.
std::time_t FixedClock() { return 1700000000; }

// Looks only at the top level of the two directories and matches extensions by exact case, so
// "X.TTF" is passed over. A directory that can't be opened adds nothing; the caller's minimum
// count is what notices that.
std::vector<fs::path> SystemFonts() {
  std::vector<fs::path> fonts;
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/opentype/urw-base35"}) {
    // With an error_code the iterator's constructor yields the end iterator for a missing
    // directory instead of throwing, so the loop body just doesn't run.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      auto ext = e.path().extension();
      if (ext == ".ttf" || ext == ".otf") fonts.push_back(e.path());
    }
  }
  // Directory order is unspecified; sorting keeps the order of fonts, and so of failures, the same
  // from run to run.
  std::sort(fonts.begin(), fonts.end());
  return fonts;
}

// Every field of the header tables as our objects hold it, named as the
// fontTools dump (header_fields.py) names it: the whole number the file
// stores.
std::map<std::string, int64_t> HeaderFields(const TTF& font) {
  std::map<std::string, int64_t> out;
  // A table the font lacks adds no keys at all, rather than zeros, so FieldDifferences can tell an
  // absent table from one full of zeros.
  if (auto* t = font.Get<headTABLE>(khead)) {
    // Widening to int64_t keeps the sign of signed fields and the full range of unsigned 32-bit
    // ones, so both kinds compare as plain numbers.
    const std::pair<const char*, int64_t> v[] = {
        {"version", t->version},
        {"fontRevision", t->fontRevision},
        {"checkSumAdjustment", t->checkSumAdjustment},
        {"magicNumber", t->magicNumber},
        {"flags", t->flags},
        {"unitsPerEm", t->unitsPerEm},
        {"createdHigh", t->createdHigh},
        {"createdLow", t->createdLow},
        {"modifiedHigh", t->modifiedHigh},
        {"modifiedLow", t->modifiedLow},
        {"xMin", t->xMin},
        {"yMin", t->yMin},
        {"xMax", t->xMax},
        {"yMax", t->yMax},
        {"macStyle", t->macStyle},
        {"lowestRecPPEM", t->lowestRecPPEM},
        {"fontDirectionHint", t->fontDirectionHint},
        {"indexToLocFormat", t->indexToLocFormat},
        {"glyphDataFormat", t->glyphDataFormat},
    };
    for (const auto& [name, value] : v) out[std::string("head.") + name] = value;
  }
  // hhea and vhea share one field layout, so one lambda serves both under direction-neutral names,
  // and the tag becomes the key's prefix: "hhea.ascender", "vhea.ascender". A null table returns
  // early and leaves no keys, which the round trip test relies on to count the fonts that have
  // vhea.
  auto metrics = [&](const char* tag, const MetricsHeaderFIELDS* t) {
    if (!t) return;
    const std::pair<const char*, int64_t> v[] = {
        {"version", t->version},
        {"ascender", t->ascender},
        {"descender", t->descender},
        {"lineGap", t->lineGap},
        {"advanceMax", t->advanceMax},
        {"minLeadingBearing", t->minLeadingBearing},
        {"minTrailingBearing", t->minTrailingBearing},
        {"maxExtent", t->maxExtent},
        {"caretSlopeRise", t->caretSlopeRise},
        {"caretSlopeRun", t->caretSlopeRun},
        {"caretOffset", t->caretOffset},
        {"reserved0", t->reserved[0]},
        {"reserved1", t->reserved[1]},
        {"reserved2", t->reserved[2]},
        {"reserved3", t->reserved[3]},
        {"metricDataFormat", t->metricDataFormat},
        {"numberOfMetrics", t->numberOfMetrics},
    };
    for (const auto& [name, value] : v) out[std::string(tag) + "." + name] = value;
  };
  metrics("hhea", font.Get<hheaTABLE>(khhea));
  metrics("vhea", font.Get<vheaTABLE>(kvhea));
  if (auto* t = font.Get<maxpTABLE>(kmaxp)) {
    out["maxp.version"] = t->version;
    out["maxp.numGlyphs"] = t->numGlyphs;
    // Version 0.5 of maxp (0x00005000) ends after numGlyphs. The thirteen limits below aren't in
    // such a file, and listing them would report values it doesn't store.
    if (t->version != 0x00005000) {
      const std::pair<const char*, int64_t> v[] = {
          {"maxPoints", t->maxPoints},
          {"maxContours", t->maxContours},
          {"maxCompositePoints", t->maxCompositePoints},
          {"maxCompositeContours", t->maxCompositeContours},
          {"maxZones", t->maxZones},
          {"maxTwilightPoints", t->maxTwilightPoints},
          {"maxStorage", t->maxStorage},
          {"maxFunctionDefs", t->maxFunctionDefs},
          {"maxInstructionDefs", t->maxInstructionDefs},
          {"maxStackElements", t->maxStackElements},
          {"maxSizeOfInstructions", t->maxSizeOfInstructions},
          {"maxComponentElements", t->maxComponentElements},
          {"maxComponentDepth", t->maxComponentDepth},
      };
      for (const auto& [name, value] : v) out[std::string("maxp.") + name] = value;
    }
  }
  if (auto* t = font.Get<OS2TABLE>(kOS2)) {
    const std::pair<const char*, int64_t> v[] = {
        {"version", t->version},
        {"xAvgCharWidth", t->xAvgCharWidth},
        {"usWeightClass", t->usWeightClass},
        {"usWidthClass", t->usWidthClass},
        {"fsType", t->fsType},
        {"ySubscriptXSize", t->ySubscriptXSize},
        {"ySubscriptYSize", t->ySubscriptYSize},
        {"ySubscriptXOffset", t->ySubscriptXOffset},
        {"ySubscriptYOffset", t->ySubscriptYOffset},
        {"ySuperscriptXSize", t->ySuperscriptXSize},
        {"ySuperscriptYSize", t->ySuperscriptYSize},
        {"ySuperscriptXOffset", t->ySuperscriptXOffset},
        {"ySuperscriptYOffset", t->ySuperscriptYOffset},
        {"yStrikeoutSize", t->yStrikeoutSize},
        {"yStrikeoutPosition", t->yStrikeoutPosition},
        {"sFamilyClass", t->sFamilyClass},
        {"fsSelection", t->fsSelection},
        {"usFirstCharIndex", t->usFirstCharIndex},
        {"usLastCharIndex", t->usLastCharIndex},
        {"sTypoAscender", t->sTypoAscender},
        {"sTypoDescender", t->sTypoDescender},
        {"sTypoLineGap", t->sTypoLineGap},
        {"usWinAscent", t->usWinAscent},
        {"usWinDescent", t->usWinDescent},
    };
    for (const auto& [name, value] : v) out[std::string("OS/2.") + name] = value;
    // Array elements get one key each, with the index appended: "OS/2.panose0" to "OS/2.panose9".
    // A mismatch then names the element that differs.
    for (int i = 0; i < 10; ++i) out["OS/2.panose" + std::to_string(i)] = t->panose[i];
    for (int i = 0; i < 4; ++i) out["OS/2.ulUnicodeRange" + std::to_string(i)] = t->ulUnicodeRange[i];
    for (int i = 0; i < 4; ++i) out["OS/2.achVendID" + std::to_string(i)] = t->achVendID[i];
    // OS/2 grew by appending fields, so the three version checks are cumulative and not exclusive:
    // version 4 passes the first two and skips the optical sizes, version 5 takes all three.
    // Fields beyond the table's version must stay out, as the file doesn't hold them.
    if (t->version >= 1) {
      out["OS/2.ulCodePageRange1"] = t->ulCodePageRange1;
      out["OS/2.ulCodePageRange2"] = t->ulCodePageRange2;
    }
    if (t->version >= 2) {
      out["OS/2.sxHeight"] = t->sxHeight;
      out["OS/2.sCapHeight"] = t->sCapHeight;
      out["OS/2.usDefaultChar"] = t->usDefaultChar;
      out["OS/2.usBreakChar"] = t->usBreakChar;
      out["OS/2.usMaxContext"] = t->usMaxContext;
    }
    if (t->version >= 5) {
      out["OS/2.usLowerOpticalPointSize"] = t->usLowerOpticalPointSize;
      out["OS/2.usUpperOpticalPointSize"] = t->usUpperOpticalPointSize;
    }
  }
  if (auto* t = font.Get<postTABLE>(kpost)) {
    const std::pair<const char*, int64_t> v[] = {
        {"version", t->version},
        {"italicAngle", t->italicAngle},
        {"underlinePosition", t->underlinePosition},
        {"underlineThickness", t->underlineThickness},
        {"isFixedPitch", t->isFixedPitch},
        {"minMemType42", t->minMemType42},
        {"maxMemType42", t->maxMemType42},
        {"minMemType1", t->minMemType1},
        {"maxMemType1", t->maxMemType1},
    };
    for (const auto& [name, value] : v) out[std::string("post.") + name] = value;
  }
  return out;
}

// The fields whose values differ, or that only one side has.
std::string FieldDifferences(const std::map<std::string, int64_t>& a, const std::map<std::string, int64_t>& b) {
  // An empty result means the maps are equal. The first pass reports changed values and keys that
  // b lacks, such as "head.flags: 3 / 5" or "vhea.version: 1 / -".
  std::string out;
  for (const auto& [name, value] : a)
    if (!b.count(name) || b.at(name) != value)
      out += name + ": " + std::to_string(value) + " / " + (b.count(name) ? std::to_string(b.at(name)) : "-") + "\n";
  // Only keys missing from a are left to report here; a value that differs was already listed by
  // the first pass.
  for (const auto& [name, value] : b)
    if (!a.count(name)) out += name + ": - / " + std::to_string(value) + "\n";
  return out;
}

// The fontTools dump of the files: file -> field -> value.
std::map<std::string, std::map<std::string, int64_t>> FontToolsHeaderFields(const std::vector<std::string>& files) {
  std::vector<std::string> args = {"/usr/bin/python3", std::string(VX_FIXTURES_DIR) + "/formats/sfnt/header_fields.py"};
  args.insert(args.end(), files.begin(), files.end());
  std::string text;
  // A fatal ASSERT needs a function returning void, so a failed run is only recorded here and
  // whatever text came back is still parsed.
  EXPECT_EQ(test::Run(args, &text), 0) << text;
  std::map<std::string, std::map<std::string, int64_t>> out;
  std::istringstream lines(text);
  // Each line must hold a path, a field name and a whole number parted by blanks: "/tmp/a.ttf
  // head.flags 11" sets out["/tmp/a.ttf"]["head.flags"] to 11. Paths therefore can't contain
  // blanks. A line that doesn't parse fails the test instead of being dropped.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string file, field;
    int64_t value;
    if (words >> file >> field >> value)
      out[file][field] = value;
    else
      ADD_FAILURE() << "fontTools said: " << line;
  }
  return out;
}

// The clock is static and shared by the whole process, so it is replaced before each test of this
// fixture and set back to real time afterwards, even when an assertion has ended the test early.
class RealFonts : public ::testing::Test {
 protected:
  void SetUp() override { headTABLE::clock = FixedClock; }
  void TearDown() override {
    headTABLE::clock = [] { return std::time(nullptr); };
  }
};

// Every font loads, every table decodes, and the file written back has the
// right checksum, reads again, is written identically a second time and
// passes the sanitizer. Every field of its header tables (head, hhea,
// vhea, maxp, OS/2 of all its versions, post) is what fontTools reads from
// the font, and fontTools reads the same from the file written back.
TEST_F(RealFonts, EveryFontRoundTripsAndSanitizes) {
  auto fonts = SystemFonts();
  // Without a minimum, missing font directories would leave the loop nothing to check and the test
  // would pass.
  ASSERT_GE(fonts.size(), 50u);
  // Header tables of other kinds: vhea, OS/2 versions 3 and 4, fonts of
  // other makers.
  for (const char* extra :
       {"/usr/share/fonts/truetype/noto/NotoSansMongolian-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf",
        "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf", "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
        "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf",
        "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"})
    if (fs::exists(extra)) fonts.push_back(extra);
  // Declared outside the loop because fontTools reads the written files only after the last font
  // is done.
  test::TempDir tmp;
  std::vector<std::string> files;
  std::map<std::string, std::map<std::string, int64_t>> ours;
  for (const auto& path : fonts) {
    SCOPED_TRACE(path.string());
    auto f = LoadFont(ReadBytes(path));
    ASSERT_TRUE(f.ok) << "error " << int(f.font->error);
    // Taken before WriteFont, so these are the values as loaded, whatever writing does to the date
    // and checksum.
    ours[path.string()] = HeaderFields(*f.font);
    auto written = WriteFont(*f.font);
    ASSERT_FALSE(written.empty());
    // The format defines checkSumAdjustment as 0xB1B0AFBA minus the file's sum with that field
    // zero. A file summing to 0x10000000 stores 0xA1B0AFBA, and the finished file then sums to
    // 0xB1B0AFBA.
    EXPECT_EQ(test::WholeFileSum(written), 0xB1B0AFBAu);
    auto again = LoadFont(written);
    ASSERT_TRUE(again.ok);
    // Compared with the first write, not with the original file, whose bytes may be laid out
    // differently.
    EXPECT_TRUE(WriteFont(*again.font) == written) << "second write differs";
    // Only the file name is kept, so no two fonts in the list may share one: the later output
    // would replace the earlier before fontTools reads it.
    fs::path out = tmp.path() / path.filename();
    WriteBytes(out, written);
    std::string msg;
    EXPECT_EQ(test::Run({"/usr/bin/ots-sanitize", out.string()}, &msg), 0) << msg;
    // Originals land at even indexes and their written copies right after them; the comparison
    // loop below steps by two on that basis.
    files.push_back(path.string());
    files.push_back(out.string());
  }
  auto theirs = FontToolsHeaderFields(files);
  int vhea = 0;
  for (size_t i = 0; i < files.size(); i += 2) {
    SCOPED_TRACE(files[i]);
    // Indexing creates an empty map for a file the dump didn't mention, which the size check then
    // catches. The reference survives the later lookup of the written file, as inserting into a
    // std::map moves no elements.
    const auto& original = theirs[files[i]];
    // Going by HeaderFields, a font with maxp 0.5 and OS/2 version 1 has 19 + 17 + 2 + 44 + 9 = 91
    // fields, so fewer than 90 points to a dump that is cut short.
    ASSERT_GE(original.size(), 90u);
    EXPECT_EQ(FieldDifferences(ours[files[i]], original), "");
    // The writer sets the modification date and the file's checksum.
    auto written = theirs[files[i + 1]];
    for (const char* f : {"head.modifiedHigh", "head.modifiedLow", "head.checkSumAdjustment"})
      written[f] = original.at(f);
    EXPECT_EQ(FieldDifferences(written, original), "");
    vhea += original.count("vhea.version");
  }
  // The extra fonts are each optional, but at least one font with vhea must be present, or the
  // vhea comparison would have tested nothing.
  EXPECT_GE(vhea, 1);
}

// The open and generate paths go through windowed files: reading from one
// and writing into one gives the same bytes as memory files do.
TEST_F(RealFonts, WindowedFilesGiveTheSameFont) {
  const char* name = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  test::TempDir tmp;
  auto out = (tmp.path() / "out.ttf").string();
  {
    // The font holds a plain pointer to this file, so the file is declared first and outlives it.
    // The enclosing block ends both files' lifetimes before the output is read back by name.
    TTF_FILE_BUFFERED in(name, O_RDONLY);
    TTF font(TTF::kLoadGlyphsOnDemand);
    font.inputFile = &in;
    ASSERT_TRUE(font.Read());
    TTF_FILE_BUFFERED dest(out, O_RDWR | O_CREAT | O_TRUNC);
    ASSERT_TRUE(font.WriteTo(&dest));
  }
  // Loaded with the same flag as above, so the two paths differ only in the kind of file
  // underneath. The byte comparison also needs the fixture's fixed clock.
  auto viaMemory = LoadFont(ReadBytes(name), TTF::kLoadGlyphsOnDemand);
  ASSERT_TRUE(viaMemory.ok);
  EXPECT_TRUE(ReadBytes(out) == WriteFont(*viaMemory.font));
  std::string msg;
  EXPECT_EQ(
      test::Run({"/usr/bin/python3", std::string(VX_FIXTURES_DIR) + "/formats/sfnt/ttx_compare.py", name, out}, &msg),
      0)
      << msg;
}

// The decoded tables are those of the original, as fontTools dumps them.
TEST_F(RealFonts, WrittenFontsDumpLikeTheOriginals) {
  // Both outline formats are covered: three .ttf fonts and three .otf fonts.
  const char* names[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
                         "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf",
                         "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf",
                         "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
                         "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf",
                         "/usr/share/fonts/opentype/urw-base35/C059-BdIta.otf"};
  test::TempDir tmp;
  // After the script come pairs of paths, original then written, and a single run compares them
  // all once the loop has finished.
  std::vector<std::string> args = {"/usr/bin/python3", std::string(VX_FIXTURES_DIR) + "/formats/sfnt/ttx_compare.py"};
  for (const char* name : names) {
    auto f = LoadFont(ReadBytes(name));
    ASSERT_TRUE(f.ok) << name;
    fs::path out = tmp.path() / fs::path(name).filename();
    WriteBytes(out, WriteFont(*f.font));
    args.push_back(name);
    args.push_back(out.string());
  }
  std::string msg;
  EXPECT_EQ(test::Run(args, &msg), 0) << msg;
}

}  // namespace
}  // namespace vx
