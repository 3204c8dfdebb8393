// Subroutines given to a CFF table without them: real fonts made free of
// subroutines by fontTools come back smaller with every glyph's
// charstring, expanded, as it was (tx's dump of the charstrings, hints and
// widths included); ots and HarfBuzz read them. Tables it must not touch
// stay as they are.
#include "formats/otf/cff_subroutines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/otf/otf_generate.h"
#include "support/file_contents.h"
#include "support/harfbuzz_reading.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string kTx = "/usr/libexec/afdko/tx";
constexpr uint32_t kCffTag = uint32_t('C') << 24 | uint32_t('F') << 16 | uint32_t('F') << 8 | ' ';

// tx's dump of every glyph's charstring, its subroutines expanded.
std::string Charstrings(const std::string& font) { return RunCapture({kTx, "-dump", "-5", font}); }

struct SubrCase {
  const char* font;
  double atMost;  // of the table's size without subroutines
};

const SubrCase kCases[] = {
    {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", 0.8},
    {"/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", 0.6},
};

TEST(CffSubroutines, FontsComeBackSmallerWithTheirCharstrings) {
  if (!fs::exists(kTx)) GTEST_SKIP() << "no tx";
  TempDir dir;
  for (const SubrCase& c : kCases) {
    if (!fs::exists(c.font)) continue;
    SCOPED_TRACE(c.font);
    const std::string flat = (fs::path(dir.path()) / "flat.otf").string();
    const std::string made = (fs::path(dir.path()) / "made.otf").string();
    ASSERT_EQ(RunCapture({"/usr/bin/python3", "-m", "fontTools.subset", c.font, "--glyphs=*", "--notdef-outline",
                          "--desubroutinize", "--output-file=" + flat},
                         true),
              "");
    const std::string image = ReadAll(flat);
    std::vector<uint8_t> cff = SfntTableBytes(image, "CFF ");
    ASSERT_FALSE(cff.empty());
    const size_t before = cff.size();
    ASSERT_TRUE(SubroutinizeCff(cff));
    EXPECT_LT(double(cff.size()), c.atMost * double(before)) << cff.size() << " of " << before;
    WriteAll(made, PatchSfntTables(image, {{kCffTag, cff}}));
    const std::string expected = Charstrings(flat);
    ASSERT_NE(expected.find("glyph[1]"), std::string::npos);
    EXPECT_TRUE(Charstrings(made) == expected);
    std::string report;
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", made}, &report), 0) << report;
    EXPECT_EQ(HarfBuzzReadingDifference(made), "");
    // A table with subroutines already is left as it is.
    std::vector<uint8_t> again = cff;
    EXPECT_FALSE(SubroutinizeCff(again));
    EXPECT_TRUE(again == cff);
  }
}

// What is no CFF table of Type 2 charstrings without subroutines is left
// alone: a font's own subroutines, cut-short data, other bytes.
TEST(CffSubroutines, OtherTablesAreLeftAlone) {
  const char* font = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
  if (!fs::exists(font)) GTEST_SKIP() << "no NimbusSans";
  const std::vector<uint8_t> own = SfntTableBytes(ReadAll(font), "CFF ");
  ASSERT_FALSE(own.empty());
  const std::vector<std::vector<uint8_t>> tables = {
      own, std::vector<uint8_t>(own.begin(), own.begin() + std::ptrdiff_t(own.size() / 2)), {1, 0, 4}, {}};
  for (const std::vector<uint8_t>& table : tables) {
    std::vector<uint8_t> copy = table;
    EXPECT_FALSE(SubroutinizeCff(copy)) << table.size();
    EXPECT_TRUE(copy == table);
  }
}

}  // namespace
