#include "base/pack_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> StreamBytes(const PACKSTREAM& s) { return {s.start, s.start + s.GetLength()}; }

TEST(PackStream, NumberCodingOfEverySizeClass) {
  const struct {
    int32_t v;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {0, {139}},
      {-1, {138}},
      {107, {246}},
      {-107, {32}},
      {108, {247, 0}},
      {363, {247, 255}},
      {364, {248, 0}},
      {1131, {250, 255}},
      {-108, {251, 0}},
      {-1131, {254, 255}},
      {1132, {255, 0, 0, 4, 108}},
      {-1132, {255, 255, 255, 251, 148}},
      {INT32_MAX, {255, 0x7F, 0xFF, 0xFF, 0xFF}},
      {INT32_MIN, {255, 0x80, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    PACKSTREAM s;
    s.Create(16);
    s.WriteNumber(c.v);
    EXPECT_EQ(StreamBytes(s), c.bytes) << c.v;
    s.Rewind();
    EXPECT_EQ(s.ReadNumber(), c.v);
    EXPECT_EQ(s.GetLength(), int32_t(c.bytes.size()));
  }
}

TEST(PackStream, RoundTripOverTheWholeRangeEdges) {
  PACKSTREAM s;
  s.Create(4);
  s.grow = 1;
  std::vector<int32_t> values;
  for (int32_t v = -2000; v <= 2000; ++v) values.push_back(v);
  for (int32_t v : {100000, -100000, 65535, -65536, INT32_MAX, INT32_MIN}) values.push_back(v);
  for (int32_t v : values) s.WriteNumber(v);
  s.Rewind();
  for (int32_t v : values) ASSERT_EQ(s.ReadNumber(), v);
  EXPECT_EQ(s.ReadNumber(), 0);  // nothing left
}

TEST(PackStream, ReadingPastTheEnd) {
  uint8_t five[] = {5};
  PACKSTREAM s;
  s.Attach(five, 1);
  EXPECT_EQ(s.ReadNumber(), 5);  // bytes 0..31 read as themselves
  EXPECT_EQ(s.GetLength(), 1);
  EXPECT_EQ(s.ReadNumber(), 0);
  EXPECT_EQ(s.ReadByte(), 0);
  EXPECT_EQ(s.GetLength(), 1);
  // A truncated two-byte and five-byte form: missing bytes count as 0.
  uint8_t two[] = {248};
  s.Attach(two, 1);
  EXPECT_EQ(s.ReadNumber(), 256 + 108);
  uint8_t cut[] = {255, 0, 1};
  s.Attach(cut, 3);
  EXPECT_EQ(s.ReadNumber(), 0x00010000);
  s.Detach();
}

TEST(PackStream, Strings) {
  PACKSTREAM s;
  s.Create(32);
  s.WriteString(nullptr);
  s.WriteString("abcde");
  EXPECT_EQ(StreamBytes(s), (std::vector<uint8_t>{139, 144, 'a', 'b', 'c', 'd', 'e'}));
  s.Rewind();
  char buf[4];
  std::memset(buf, 'x', sizeof buf);
  s.ReadString(buf, 3);
  EXPECT_EQ(std::vector<char>(buf, buf + 3), std::vector<char>(3, 0));
  s.ReadString(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(s.GetLength(), 7);  // moved past all five letters

  // A stored length running past the buffer copies only what is there.
  uint8_t bad[] = {150, 'h', 'i'};
  s.Attach(bad, 3);
  char out[20] = {};
  s.ReadString(out, 19);
  EXPECT_STREQ(out, "hi");
  EXPECT_EQ(s.ReadNumber(), 0);
  s.Detach();
}

TEST(PackStream, GrowthAndDroppedWrites) {
  PACKSTREAM s;
  s.Create(10);
  s.grow = 1;
  for (int i = 0; i < 10; ++i) s.WriteByte(uint8_t(i));
  EXPECT_GE(s.limit, 522);
  EXPECT_EQ(s.GetLength(), 10);

  uint8_t small[4] = {9, 9, 9, 9};
  PACKSTREAM a;
  a.Attach(small, 4);
  const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  a.WriteBytes(eight, 8);
  EXPECT_EQ(a.GetLength(), 8);
  EXPECT_EQ(small[0], 9);  // nothing copied
  EXPECT_FALSE(a.IsWithinLimit());
  a.WriteByte(1);
  EXPECT_EQ(small[0], 9);
  a.Detach();

  // Without growth a number that does not fit is dropped whole.
  PACKSTREAM t;
  t.Create(1);
  t.WriteNumber(5000);
  EXPECT_EQ(t.GetLength(), 0);

  // Growing past an attached buffer moves the data into the stream's own.
  uint8_t mine[2] = {0, 0};
  PACKSTREAM g;
  g.Attach(mine, 2);
  g.grow = 1;
  g.WriteNumber(0);
  g.WriteNumber(1);
  g.WriteNumber(2);
  EXPECT_EQ(mine[0], 139);
  EXPECT_EQ(g.owns, 1);
  EXPECT_EQ(StreamBytes(g), (std::vector<uint8_t>{139, 140, 141}));
}

}  // namespace
