// The template font written from a font: one 74-byte record for each value
// below 0x10000 of each glyph, black (0 bits) where the glyph is and white
// around it, and the file read back by the template loader from the user's
// "Data" folder.
#include "render/template_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "formats/legacy/template_font.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/native_test_fonts.h"
#include "support/temp_dir.h"

namespace {

// Bit (x, y) of a cell: 1 white, 0 black.
int CellBit(const uint8_t* cell, int x, int y) { return (cell[y * 3 + x / 8] >> (7 - x % 8)) & 1; }

TEST(TemplateWriter, RecordsHoldEachBmpValueInBlackOnWhite) {
  FONT font(1);
  font.info.upm = 1000;
  GLYPH* a = font.GetGlyph(font.NewGlyph("A", nullptr));
  nativetest::AddBox(*a, 100, 0, 900, 700);
  a->AddUnicode(0x41);
  a->AddUnicode(0x391);
  a->AddUnicode(0x1D400);  // no plain record can hold it
  font.GetGlyph(font.NewGlyph("nothing", nullptr));
  GLYPH* dot = font.GetGlyph(font.NewGlyph("period", nullptr));
  dot->AddUnicode(0x2E);

  const std::vector<uint8_t> records = TemplateFontRecords(&font);
  ASSERT_EQ(records.size(), size_t(3 * kTemplatePlainRecord));
  EXPECT_EQ(records[0] | records[1] << 8, 0x41);
  EXPECT_EQ(records[74] | records[75] << 8, 0x391);
  EXPECT_EQ(records[148] | records[149] << 8, 0x2E);
  EXPECT_EQ(std::memcmp(&records[2], &records[76], kTemplateCellBytes), 0);
  const uint8_t* box = &records[2];
  // The box is black in the middle, the cell white at its corners.
  EXPECT_EQ(CellBit(box, 12, 12), 0);
  EXPECT_EQ(CellBit(box, 0, 0), 1);
  EXPECT_EQ(CellBit(box, 23, 0), 1);
  // An empty glyph is a white cell.
  for (int i = 0; i < kTemplateCellBytes; ++i) EXPECT_EQ(records[150 + i], 0xFF) << i;
}

TEST(TemplateWriter, TheFileInTheUsersDataFolderReadsBack) {
  TempDir dir;
  std::optional<std::string> saved;
  if (const char* home = std::getenv("XDG_DATA_HOME")) saved = home;
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  FONT font(1);
  GLYPH* a = font.GetGlyph(font.NewGlyph("A", nullptr));
  nativetest::AddBox(*a, 100, 0, 900, 700);
  a->AddUnicode(0x41);
  std::string path;
  ASSERT_EQ(WriteTemplateFont(&font, &path), 1);
  EXPECT_EQ(std::filesystem::path(path), dir.path() / "veltrax" / "Data" / "template5.dat");
  EXPECT_EQ(std::filesystem::file_size(path), uintmax_t(kTemplatePlainRecord));
  ResetTemplateFont();
  ASSERT_EQ(LoadTemplateFont(), 1);
  const TEMPLATECELL* cell = FindTemplateCell(0x41);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(std::memcmp(cell->bits, &TemplateFontRecords(&font)[2], kTemplateCellBytes), 0);
  EXPECT_EQ(FindTemplateCell(0x42), nullptr);
  EXPECT_EQ(WriteTemplateFont(nullptr), 0);
  ResetTemplateFont();
  if (saved)
    setenv("XDG_DATA_HOME", saved->c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
