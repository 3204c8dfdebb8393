#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/native/kzd_file.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "support/older_native_document.h"

namespace {

using namespace kzatest;

std::unique_ptr<FONT> Read(const std::string& bytes) {
  std::istringstream in(bytes);
  KZDREADER r(in);
  FONT* font = nullptr;
  int ok = r.ReadOlderFont(&font);
  std::unique_ptr<FONT> owned(font);
  if (!ok) owned.reset();
  return owned;
}

}  // namespace

TEST(KzdOlder, NodesSubroutinesNamesComponentsAndKerning) {
  // Subroutine 1 calls subroutine 0; both continue from the current point.
  std::string subs = Subroutine(0, Node(10, 0, 0x00)) + Subroutine(1, Node(0, 10, 0x00) + Node(0, 0, 0x50));
  std::string outline =
      Node(100, 100, 0x10) + Node(1, 0, 0x50) + Node(5, 5, 0x41) + Node(5, 5, 0x42) + Node(5, 5, 0x43);
  std::string replace = Record(1290, U16(0x1000) + U16(1) + U16(0) + U16(4) + U16(0) + U16(0xF000) + U16(0) + U16(99));
  std::unique_ptr<FONT> f = Read(Document(subs, outline, replace));
  ASSERT_TRUE(f);
  ASSERT_EQ(f->GlyphCount(), 2);
  GLYPH* a = f->GetGlyph(0);
  EXPECT_STREQ(a->name, "A");
  ASSERT_EQ(a->GetNodeCount(), 4);
  NODE* n = a->GetNode(2);
  EXPECT_EQ(n->X(0, 0, 1), 110);  // 100 + 0 (sub 1) + 10 (sub 0)
  EXPECT_EQ(n->Y(0, 0, 1), 110);
  EXPECT_EQ(a->GetNode(3)->Type(), 0x23);
  EXPECT_EQ(a->GetNode(3)->X(2, 0, 1), 125);
  EXPECT_EQ(a->GetAdvance(0, nullptr) & 0xFFFF, 500u);
  // Hint replacement by point numbers: point 4 lies on the curve node 3;
  // the marker value and points beyond the outline give no record.
  ASSERT_TRUE(a->hints);
  ASSERT_EQ(a->hints->replace.count, 2);
  EXPECT_EQ(a->hints->replace.data[0].type, 1);
  EXPECT_EQ(a->hints->replace.data[0].index, 0);
  EXPECT_EQ(a->hints->replace.data[1].type, 255);
  EXPECT_EQ(a->hints->replace.data[1].index, 3);
  GLYPH* b = f->GetGlyph(1);
  EXPECT_STREQ(b->name, "B");
  ASSERT_TRUE(b->components && b->components->count == 1);
  EXPECT_EQ(b->components->data[0].index, 0);  // glyph number 65 is glyph 0
  ASSERT_EQ(a->kernRight.count, 1);
  EXPECT_EQ(a->kernRight.data[0], 1);
  EXPECT_EQ(f->info.upm, 1000);
}

TEST(KzdOlder, DamagedOutlinesAreRefused) {
  std::string chain;
  for (int i = 0; i < 12; ++i) chain += Subroutine(i, i == 0 ? Node(1, 1, 0x00) : Node(i - 1, 0, 0x50));
  struct {
    const char* what;
    std::string subs, outline;
  } cases[] = {
      {"a subroutine calling itself", Subroutine(0, Node(0, 0, 0x50)), Node(0, 0, 0x50)},
      {"a cycle of two", Subroutine(0, Node(1, 0, 0x50)) + Subroutine(1, Node(0, 0, 0x50)), Node(0, 0, 0x50)},
      {"calls nested too deep", chain, Node(11, 0, 0x50)},
      {"a missing subroutine", "", Node(7, 0, 0x50)},
      {"curve marks out of order", "", Node(1, 1, 0x42) + Node(1, 1, 0x41) + Node(1, 1, 0x43)},
      {"a cut curve", "", Node(1, 1, 0x41) + Node(1, 1, 0x42)},
      {"an unknown node type", "", Node(1, 1, 0x70)},
  };
  for (const auto& c : cases) EXPECT_FALSE(Read(Document(c.subs, c.outline))) << c.what;
  // A subroutine used twice in a row is no cycle.
  EXPECT_TRUE(Read(Document(Subroutine(0, Node(1, 0, 0x00)), Node(0, 0, 0x50) + Node(0, 0, 0x50))));
  // A wrong header variant.
  std::string doc = Document("", Node(1, 1, 0x10));
  doc[6] = 2;
  EXPECT_FALSE(Read(doc));
}

TEST(KzdOlder, ComponentShiftsBeyondTheCoordinateRangeSaturate) {
  // A component of "A" whose stored shift (two floats) lies far outside any
  // integer: it becomes the nearest 32-bit value, kept in 16 bits, the
  // model's rule for every rounded coordinate.
  auto f32 = [](float v) {
    std::string s(4, '\0');
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    vx::PutU32LE(reinterpret_cast<uint8_t*>(s.data()), bits);
    return s;
  };
  const std::string component =
      f32(1) + f32(0) + f32(1) + f32(0) + f32(1e30f) + f32(-1e30f) + std::string("\x42\0\0\0", 4);
  std::unique_ptr<FONT> f = Read(Document("", Node(100, 100, 0x10), Record(1224, component)));
  ASSERT_TRUE(f);
  const GLYPH* a = f->GetGlyph(0);
  ASSERT_TRUE(a->components && a->components->count == 1);
  EXPECT_EQ(a->components->data[0].shift[0], 0x0000FFFFu);  // dx INT32_MAX, dy INT32_MIN: their low 16 bits
}
