// Type 42 fonts written here around a TrueType font made with fontTools:
// the /sfnts strings in any split, /CharStrings before or after them, and
// a damaged string that leaves the font unread.
#include "formats/postscript/t42_import.h"

#include <gtest/gtest.h>

#include <sstream>

#include "formats/postscript/t1_font_import.h"
#include "formats/sfnt/sfnt_test_util.h"
#include "formats/sfnt/tt_import.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace {

// A Type 42 font around the TrueType bytes: strings of `perString` bytes
// (even), each with the pad byte that makes it odd, written as lines of 64
// digits, and a CharStrings dictionary naming glyph 3 "Acap" (before or
// after the strings).
std::string Type42(const std::vector<uint8_t>& sfnt, size_t perString, bool charStringsFirst, bool oddDigit = false) {
  static const char kHex[] = "0123456789ABCDEF";
  std::ostringstream charStrings;
  charStrings << "/CharStrings 3 dict dup begin\n/.notdef 0 def\n/Acap 3 def\n/quad 2 def\nend readonly def\n";
  std::ostringstream ps;
  ps << "%!PS-TrueTypeFont-1.0-1.0\n11 dict begin\n/FontName /Fixture def\n/FontType 42 def\n"
     << "/FontMatrix [1 0 0 1 0 0] def\n/PaintType 0 def\n/Encoding StandardEncoding def\n";
  if (charStringsFirst) ps << charStrings.str();
  ps << "/sfnts [\n";
  for (size_t at = 0; at < sfnt.size(); at += perString) {
    ps << "<";
    const size_t end = std::min(sfnt.size(), at + perString);
    for (size_t i = at; i < end; ++i) {
      ps << kHex[sfnt[i] >> 4] << kHex[sfnt[i] & 15];
      if ((i - at) % 32 == 31) ps << "\n";
    }
    if (oddDigit && at == 0) ps << "A";
    ps << "00>\n";
  }
  ps << "] def\n";
  if (!charStringsFirst) ps << charStrings.str();
  ps << "FontName currentdict end definefont pop\n";
  return ps.str();
}

class Type42Import : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = (dir_.path() / "fixture.ttf").string();
    ASSERT_EQ(vx::test::Run({"/usr/bin/python3", std::string(VX_FIXTURES_DIR) + "/formats/sfnt/make_tt_font.py", path}),
              0);
    sfnt_ = ReadBytes(path);
    vx::TT_IMPORTER im(path.c_str());
    ASSERT_EQ(im.ImportTrueTypeFont(reference_, nullptr, vx::kTTIKeepHints), vx::kTTImportOk);
  }
  void TearDown() override { delete reference_; }

  FONT* Import(const std::string& text, bool* ok) {
    T1IMPORT t(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    FONT* font = nullptr;
    *ok = ImportType1Font(t, font, nullptr, 0);
    error_ = t.error;
    return font;
  }

  TempDir dir_;
  std::vector<uint8_t> sfnt_;
  FONT* reference_ = nullptr;
  int error_ = 0;
};

// Strings of any length, split over lines, give the same TrueType font,
// and the CharStrings name its glyphs whichever comes first.
TEST_F(Type42Import, StringsAndCharStringsInAnyOrder) {
  for (size_t perString : {size_t(sfnt_.size()), size_t(100), size_t(8)})
    for (bool first : {true, false}) {
      SCOPED_TRACE(std::to_string(perString) + (first ? " CharStrings first" : " sfnts first"));
      bool ok = false;
      std::unique_ptr<FONT> font(Import(Type42(sfnt_, perString, first), &ok));
      ASSERT_TRUE(ok) << Type1ImportErrorText(error_);
      ASSERT_NE(font, nullptr);
      ASSERT_EQ(font->GlyphCount(), reference_->GlyphCount());
      EXPECT_STREQ(font->GetGlyph(3)->name, "Acap");
      EXPECT_STREQ(font->GetGlyph(2)->name, "quad");
      for (int g = 0; g < font->GlyphCount(); ++g) {
        const GLYPH* a = font->GetGlyph(g);
        const GLYPH* b = reference_->GetGlyph(g);
        ASSERT_EQ(a->nodeCount, b->nodeCount) << g;
        for (int i = 0; i < a->nodeCount; ++i) {
          EXPECT_EQ(a->GetNode(i)->X(0, 0, 1), b->GetNode(i)->X(0, 0, 1));
          EXPECT_EQ(a->GetNode(i)->Y(0, 0, 1), b->GetNode(i)->Y(0, 0, 1));
        }
      }
    }
}

// An odd number of digits fails the whole array: no TrueType font is read.
TEST_F(Type42Import, OddDigitCountReadsNoFont) {
  bool ok = true;
  std::unique_ptr<FONT> font(Import(Type42(sfnt_, 100, true, true), &ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(error_, T1IMPORT::errType42);
}

}  // namespace
