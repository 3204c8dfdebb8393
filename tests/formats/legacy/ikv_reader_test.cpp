// Inkvale databases (plain and blocked) and older IKV files made by the
// fixture writer: they import into fonts with the expected outlines, names,
// metrics, kerning, components and hints; the name is found without an
// import; every cut fails and no flipped byte reads outside the file.
#include "formats/legacy/ikv_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/sfnt/ttf_file.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/ikv_fixtures.h"
#include "support/outline_text.h"
#include "test_paths.h"

namespace {

struct Source {
  std::string bytes;
  vx::TTF_FILE_RAM file;
  explicit Source(const std::string& b)
      : bytes(b), file(reinterpret_cast<uint8_t*>(bytes.data()), int32_t(bytes.size())) {
    file.ownsBlock = false;
  }
};

std::unique_ptr<FONT> Import(const std::string& bytes) {
  Source s(bytes);
  IKVREADER reader(&s.file);
  return std::unique_ptr<FONT>(reader.ImportFont());
}

std::string Name(const std::string& bytes) {
  Source s(bytes);
  IKVREADER reader(&s.file);
  char name[1024] = "unchanged";
  return reader.ReadFontName(name, sizeof name) ? name : "";
}

class Inkvale : public testing::Test {
 protected:
  static void SetUpTestSuite() { ENCODINGLIBRARY::Load(); }
  static void TearDownTestSuite() { ENCODINGLIBRARY::Clear(); }
};

}  // namespace

TEST_F(Inkvale, DatabaseImports) {
  for (bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "blocked" : "plain");
    const std::string bytes = blocked ? ikvtest::Blocked(ikvtest::Database()) : ikvtest::Database();
    std::unique_ptr<FONT> font = Import(bytes);
    ASSERT_TRUE(font);
    EXPECT_STREQ(font->info.font_name, "Test-Bold");
    EXPECT_STREQ(font->info.family_name, "Test");
    EXPECT_STREQ(font->info.full_name, "Test Bold");
    EXPECT_EQ(font->UnitsPerEm(), 1000);
    const MASTERRECORD& m = font->masters.masters[0];
    EXPECT_EQ(m.ascender, 800);
    EXPECT_EQ(m.descender, -200);
    EXPECT_EQ(font->info.stem_snap_h_num, 2);
    EXPECT_EQ(m.stem_snap_h[0], 80);
    EXPECT_EQ(m.stem_snap_h[1], 90);
    EXPECT_EQ(font->info.blue_values_num, 2);
    EXPECT_EQ(m.blue_values[0], -20);
    ASSERT_EQ(font->ttInfo.hstem_data.count, 2);
    EXPECT_STREQ(font->ttInfo.hstem_data.data[0].name, "Y: 80");
    ASSERT_EQ(font->GlyphCount(), 2);
    const GLYPH* a = font->GetGlyph(0);
    const GLYPH* b = font->GetGlyph(1);
    EXPECT_STREQ(a->name, "A");
    EXPECT_STREQ(b->name, "B");
    EXPECT_EQ(a->GetUnicode(0), 65u);
    EXPECT_EQ(int16_t(a->GetAdvance(0, nullptr) & 0xFFFF), 600);
    EXPECT_EQ(int16_t(b->GetAdvance(0, nullptr) & 0xFFFF), 500);
    // A closed triangle: the closing line is implied.
    EXPECT_EQ(NodeHeaders(a), "11 20,0 1 300,0 1 160,600");
    ASSERT_TRUE(b->components);
    ASSERT_EQ(b->components->count, 1);
    EXPECT_EQ(b->components->data[0].index, 0);
    EXPECT_EQ(PackedX(b->components->data[0].shift[0]), 20);
    EXPECT_EQ(PackedY(b->components->data[0].shift[0]), 10);
    ASSERT_TRUE(b->hints);
    ASSERT_EQ(b->hints->hhints->count, 1);
    EXPECT_EQ(b->hints->hhints->data[0].position, 20);
    EXPECT_EQ(b->hints->hhints->data[0].width, 100);
    ASSERT_EQ(a->kernRight.count, 1);
    EXPECT_EQ(a->kernRight.data[0], 1);
    EXPECT_EQ(a->GetKerningValue(0, 0, nullptr), -50);
    EXPECT_EQ(Name(bytes), "Test-Bold");
  }
}

TEST_F(Inkvale, NameWithoutImport) {
  // Without a "name" entry the name is the family followed by the style.
  EXPECT_EQ(Name(ikvtest::Database(false)), "Test-Bold");
  std::unique_ptr<FONT> font = Import(ikvtest::Database(false));
  ASSERT_TRUE(font);
  EXPECT_STREQ(font->info.font_name, "Test-Bold");
  // Files of 8 bytes or less.
  EXPECT_EQ(Name("IKV\0abcd"), "");
  EXPECT_FALSE(Import(std::string(8, '\0')));
}

TEST_F(Inkvale, OlderIkvFile) {
  const std::string bytes = ikvtest::OldFile();
  std::unique_ptr<FONT> font = Import(bytes);
  ASSERT_TRUE(font);
  EXPECT_STREQ(font->info.full_name, "Old Font");
  EXPECT_STREQ(font->info.family_name, "Old");
  EXPECT_STREQ(font->info.notice, "Notice");
  EXPECT_EQ(font->info.font_style, 0x23);
  EXPECT_EQ(font->info.unique_id, 7);
  EXPECT_DOUBLE_EQ(font->info.italic_angle, -12.0);
  EXPECT_EQ(font->masters.masters[0].descender, -250);
  // The background character is not a glyph: it became A's mask.
  ASSERT_EQ(font->GlyphCount(), 1);
  const GLYPH* a = font->GetGlyph(0);
  EXPECT_STREQ(a->name, "A");
  EXPECT_EQ(NodeHeaders(a), "11 0,0 1 100,0 1 50,200");
  ASSERT_TRUE(a->mask);
  EXPECT_EQ(NodeHeaders(a->mask), "11 0,10 1 100,10 1 50,210");
  EXPECT_EQ(Name(bytes), "Old Font");
}

// Every cut of every fixture fails (an older file may end after any of its
// records); no flipped byte makes the reader touch memory outside the file
// (the sanitizers watch) or loop for ever.
TEST_F(Inkvale, DamagedFilesFailCleanly) {
  std::vector<size_t> recordEnds;
  const std::string fixtures[] = {ikvtest::Database(), ikvtest::Blocked(ikvtest::Database()),
                                  ikvtest::OldFile(&recordEnds)};
  for (const std::string& good : fixtures) {
    const bool old = good.compare(0, 3, "IKV") == 0;
    for (size_t n = 0; n < good.size(); ++n) {
      const bool canEnd = old && std::find(recordEnds.begin(), recordEnds.end(), n) != recordEnds.end();
      EXPECT_EQ(Import(good.substr(0, n)) != nullptr, canEnd) << n;
      std::string flipped = good;
      flipped[n] = char(flipped[n] ^ 0xFF);
      Import(flipped);
      flipped[n] = char(good[n] ^ 0x01);
      Name(flipped);
    }
  }
}

// A damaged character number (found by fuzzing: about 2^31) leaves its glyph
// without a character instead of sizing the character map by it.
TEST_F(Inkvale, ACharacterNumberPastUnicodeSizesNothing) {
  std::ifstream in(VX_FIXTURES_DIR "/formats/legacy/huge_character_number.ikv", std::ios::binary);
  ASSERT_TRUE(in);
  Source s(std::string(std::istreambuf_iterator<char>(in), {}));
  IKVREADER reader(&s.file);
  std::unique_ptr<FONT> font(reader.ImportFont());
  EXPECT_LE(reader.charToGlyph.size(), size_t(0x110000));
  EXPECT_LE(reader.highestChar, 0x10FFFF);
}
