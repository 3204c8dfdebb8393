// IK and PNT files made by the fixture writer, their character tables, and
// the conversion of digitised points into contours: corners give lines,
// curve points give cubic curves that stay on the digitised circle and put
// nodes on its extremes.
#include "formats/legacy/digitized.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <sstream>

#include "model/encoding/name_data.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/font/mac_time.h"
#include "model/glyph/glyph.h"
#include "support/digitized_fixtures.h"
#include "support/outline_text.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::unique_ptr<FONT> ReadIk(const std::string& file, const std::vector<CHARDEF>* table = nullptr) {
  FONT* font = nullptr;
  DIGITIZEDREADER reader;
  const int ok = reader.ReadIk(Bytes(file), &font, table);
  EXPECT_EQ(ok != 0, font != nullptr);
  return std::unique_ptr<FONT>(font);
}

std::unique_ptr<FONT> ReadPnt(const std::string& file, const std::vector<CHARLISTENTRY>* list = nullptr) {
  FONT* font = nullptr;
  DIGITIZEDREADER reader;
  const int ok = reader.ReadPnt(Bytes(file), &font, list);
  EXPECT_EQ(ok != 0, font != nullptr);
  return std::unique_ptr<FONT>(font);
}

// A square of corner points and a circle of curve points (radius 200
// around (300, 300), 24 points, starting at its right).
digitest::IkGlyph Square(uint16_t number) {
  using digitest::Ab;
  return {number, 600, {{{Ab(2, 100, 0), Ab(4, 500, 0), Ab(4, 500, 400), Ab(4, 100, 400)}}}};
}

digitest::IkGlyph Circle(uint16_t number) {
  digitest::IkContour c;
  for (int k = 0; k < 24; ++k) {
    const double t = k * 2 * M_PI / 24;
    const int x = int(std::lround(300 + 200 * std::cos(t))), y = int(std::lround(300 + 200 * std::sin(t)));
    c.ab.push_back(digitest::Ab(k == 0 ? 2 : 1, x, y));
  }
  c.ab.push_back(digitest::Ab(1, 500, 300));  // digitisers close on the start point
  return {number, 700, {c}};
}

}  // namespace

TEST(IkFont, ImportsInBothByteOrders) {
  LoadGlyphNameData(nullptr);
  std::vector<CHARDEF> table;
  ASSERT_EQ(LoadDefaultIkCharTable(&table), 1);
  ASSERT_EQ(table.size(), 477u);
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    std::unique_ptr<FONT> font = ReadIk(digitest::IkFile({Square(101), Circle(301), Square(999)}, bigEndian), &table);
    ASSERT_TRUE(font);
    EXPECT_STREQ(font->info.font_name, "IK Test Font");
    EXPECT_EQ(font->UnitsPerEm(), 1000);
    EXPECT_EQ(font->masters.masters[0].cap_height, 700);
    EXPECT_EQ(font->masters.masters[0].descender, -200);
    EXPECT_DOUBLE_EQ(font->info.italic_angle, -12.0);
    ASSERT_EQ(font->GlyphCount(), 3);
    const GLYPH* a = font->GetGlyph(0);
    EXPECT_STREQ(a->name, "A");
    EXPECT_EQ(a->GetUnicode(0), 0x41u);
    EXPECT_EQ(int16_t(a->GetAdvance(0, nullptr) & 0xFFFF), 600);
    // Corners only: a move node and a line per further point.
    EXPECT_EQ(NodeHeaders(a), "11 100,0 1 500,0 1 500,400 1 100,400");
    EXPECT_STREQ(font->GetGlyph(2)->name, "ik000999");  // not in the table
    EXPECT_GT(font->GetGlyph(1)->sketchLength, 0);

    // The circle: every node lies on it, and the extremes are nodes.
    const GLYPH* o = font->GetGlyph(1);
    EXPECT_STREQ(o->name, "a");
    bool top = false, bottom = false, left = false;
    int curves = 0;
    for (int i = 0; i < o->GetNodeCount(); ++i) {
      const NODE* n = o->GetNode(i);
      const double r = std::hypot(n->X(0, 0, 1) - 300.0, n->Y(0, 0, 1) - 300.0);
      EXPECT_NEAR(r, 200, 3) << i;
      curves += n->Type() == nCURVE;
      top = top || (n->X(0, 0, 1) == 300 && n->Y(0, 0, 1) == 500);
      bottom = bottom || (n->X(0, 0, 1) == 300 && n->Y(0, 0, 1) == 100);
      left = left || (n->X(0, 0, 1) == 100 && n->Y(0, 0, 1) == 300);
    }
    EXPECT_GT(curves, 3);
    EXPECT_TRUE(top && bottom && left) << NodeHeaders(o);
  }
  // The date: 15 June 1995 (the month word counts from 1).
  std::unique_ptr<FONT> font = ReadIk(digitest::IkFile({Square(101)}, false));
  ASSERT_TRUE(font);
  const time_t t = time_t(MacTimeToUnix(font->ttInfo.head_creation));
  std::tm local;
  localtime_r(&t, &local);
  EXPECT_EQ(local.tm_mday, 15);
  EXPECT_EQ(local.tm_mon, 5);
  EXPECT_EQ(local.tm_year, 95);
  FreeGlyphNameData();
}

TEST(IkFont, DatesScalesAndDamage) {
  struct {
    int day, month, year;
    bool ok;
  } dates[] = {{15, 6, 95, true}, {31, 12, 1995, true}, {33, 1, 95, false}, {1, 13, 95, false},
               {0, 5, 95, false}, {31, 4, 95, false},   {29, 2, 96, true},  {29, 2, 95, false}};
  for (const auto& d : dates) {
    SCOPED_TRACE(std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year));
    EXPECT_EQ(ReadIk(digitest::IkFile({Square(1)}, false, d.day, d.month, d.year)) != nullptr, d.ok);
  }
  // em 8000: scale 5000/8000.
  std::unique_ptr<FONT> big = ReadIk(digitest::IkFile({Square(1)}, false, 1, 1, 95, 8000));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->UnitsPerEm(), 5000);
  EXPECT_EQ(NodeHeaders(big->GetGlyph(0)), "11 62,0 1 312,0 1 312,250 1 62,250");
  // A wrong signature, and every cut of a good file, fail.
  std::string file = digitest::IkFile({Square(1), Circle(2)}, false);
  std::string unsigned_ = file;
  unsigned_[98] = 'x';
  EXPECT_FALSE(ReadIk(unsigned_));
  for (size_t n = 0; n < file.size(); n += 3) EXPECT_FALSE(ReadIk(file.substr(0, n))) << n;
  for (size_t n = 0; n < file.size(); ++n) {
    std::string flipped = file;
    flipped[n] = char(flipped[n] ^ 0x80);
    ReadIk(flipped);
  }
  // The name alone, cut at 78 characters.
  TempDir dir;
  const std::string path = dir.Write("long.ik", digitest::IkFile({}, false, 1, 1, 95, 1000, std::string(80, 'n')));
  char name[128];
  ASSERT_EQ(ReadIkFontName(path.c_str(), name, sizeof name), 1);
  EXPECT_EQ(std::string(name), std::string(78, 'n'));
}

TEST(IkFont, CharacterTableFile) {
  const char* text =
      "remark\r\nSTARTTABLE\r\nC comment\r\nURWNum; PSName;\tUNINum\r\n101;A;x0041\r\n0;zero;x0030\r\n"
      "102; B ; junk\r\nendtable\r\n103;C;x0043\r\n";
  std::istringstream in(text);
  std::vector<CHARDEF> table;
  ASSERT_EQ(ReadIkCharTable(in, &table), 1);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].number, 101);
  EXPECT_EQ(table[0].name, "A");
  EXPECT_EQ(table[0].unicode, 0x41);
  EXPECT_EQ(table[1].name, "B");
  EXPECT_EQ(table[1].unicode, 0);
  for (const char* bad : {"Starttable\nPSName;UNINum\n1;A;x41\n", "URWNum;PSName\n1;A\n", ""}) {
    std::istringstream b(bad);
    std::vector<CHARDEF> t;
    EXPECT_EQ(ReadIkCharTable(b, &t), 0) << bad;
  }
}

namespace {

std::vector<std::tuple<int, int, int>> Box(int x0, int y0, int x1, int y1) {
  return {{1, x0, y0}, {2, x1, y0}, {2, x1, y1}, {2, x0, y1}};
}

}  // namespace

TEST(PntFont, SlotsCompositesAndChains) {
  std::vector<digitest::PntSlot> slots(5);
  slots[0].points = Box(50, 0, 450, 600);
  slots[0].lsb = 50;
  slots[0].width = 500;
  slots[0].rsb = 50;
  // slot 2 (index 1) is empty
  slots[2].composite = true;
  slots[2].base = 1;
  slots[2].accent = 5;
  slots[2].dx = 100;
  slots[2].dy = 700;
  slots[2].left = 10;
  slots[2].right = 20;
  for (int k = 0; k < 250; ++k) slots[3].points.push_back({k == 0 ? 1 : 2, 1000 + k * 4, (k % 2) * 50});
  slots[3].width = 1000;
  slots[4].points = Box(0, 0, 100, 100);
  slots[4].width = 100;
  std::istringstream tbl("; a comment\n1 1 O\n1 3 Oacute\n1 4 long\n1 5 acute\n1 5 acute.alt\n2 6\n");
  std::vector<CHARLISTENTRY> list;
  ASSERT_EQ(ReadPntCharList(tbl, &list), 1);
  ASSERT_EQ(list.size(), 5u);
  const std::string file = digitest::PntFile(slots);
  std::unique_ptr<FONT> font = ReadPnt(file, &list);
  ASSERT_TRUE(font);
  EXPECT_STREQ(font->info.font_name, "Pnt Sans");
  EXPECT_STREQ(font->info.weight, "Bold");
  EXPECT_STREQ(font->info.style_name, "Italic");
  EXPECT_EQ(font->masters.masters[0].descender, -250);
  ASSERT_EQ(font->GlyphCount(), 4);
  EXPECT_STREQ(font->GetGlyph(0)->name, "O");
  EXPECT_EQ(NodeHeaders(font->GetGlyph(0)), "11 50,0 1 450,0 1 450,600 1 50,600");
  // The composite: its components name the glyphs of slots 1 and 5 (glyph
  // indices 0 and 3: the empty slot shifts nothing), the accent shifted.
  const GLYPH* c = font->GetGlyph(1);
  EXPECT_STREQ(c->name, "Oacute");
  ASSERT_TRUE(c->components);
  ASSERT_EQ(c->components->count, 2);
  EXPECT_EQ(c->components->data[0].index, 0);
  EXPECT_EQ(c->components->data[1].index, 3);
  EXPECT_EQ(PackedX(c->components->data[1].shift[0]), 100);
  EXPECT_EQ(PackedY(c->components->data[1].shift[0]), 700);
  // The advance: unbiased bearings and the union of the two inks
  // (base 50..450, accent shifted 100..200).
  EXPECT_EQ(int16_t(c->GetAdvance(0, nullptr) & 0xFFFF), 10 + 400 + 20);
  // The chain of three blocks is read whole.
  EXPECT_EQ(font->GetGlyph(2)->GetNodeCount(), 250);
  EXPECT_STREQ(font->GetGlyph(3)->name, "acute.alt");
}

TEST(PntFont, DamagedFilesFail) {
  std::vector<digitest::PntSlot> slots(2);
  slots[0].points = Box(0, 0, 100, 100);
  slots[1].composite = true;
  slots[1].base = 1;
  slots[1].accent = 1;
  const std::string file = digitest::PntFile(slots);
  ASSERT_TRUE(ReadPnt(file));
  // Any cut: a missing block is a read error, never half a font.
  for (size_t n = 0; n < file.size(); n += 64) EXPECT_FALSE(ReadPnt(file.substr(0, n))) << n;
  std::string unmarked = file;
  unmarked[512 * 2 + 506] = 'X';
  EXPECT_FALSE(ReadPnt(unmarked));
  // A component that is itself a composite.
  slots[0] = slots[1];
  slots[0].base = 2;
  EXPECT_FALSE(ReadPnt(digitest::PntFile(slots)));
  for (size_t n = 0; n < file.size(); ++n) {
    std::string flipped = file;
    flipped[n] = char(flipped[n] ^ 0xFF);
    ReadPnt(flipped);
  }
}
