// Colour icons read from 'cicn' resources of the resource chain: an
// indexed pixel map with its colour table and mask, checked before use.
#include <gtest/gtest.h>

#include <vector>

#include "platform/byte_order.h"
#include "platform/qd/copy_bits.h"
#include "platform/resources.h"
#include "support/qd_canvas.h"

namespace {

// A 4 by 2 icon of 2-bit pixels: colours 0 white, 1 red, 2 blue; the mask
// leaves the first column out.
std::vector<uint8_t> SmallCicn(int depth = 2) {
  std::vector<uint8_t> d(82, 0);
  auto header = [&](size_t at, uint16_t rowBytes) {
    vx::PutU16BE(&d[at + 4], rowBytes);
    vx::PutU16BE(&d[at + 10], 2);  // bottom
    vx::PutU16BE(&d[at + 12], 4);  // right
  };
  header(0, 0x8002);
  vx::PutU16BE(&d[32], uint16_t(depth));
  header(50, 2);
  header(64, 2);
  for (uint8_t b : {0x70, 0x00, 0x70, 0x00}) d.push_back(b);  // mask
  for (int i = 0; i < 4; ++i) d.push_back(0);                 // 1-bit image
  for (int i = 0; i < 6; ++i) d.push_back(0);                 // seed, flags
  d.push_back(0);
  d.push_back(2);  // three entries
  const uint16_t table[3][4] = {{0, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 0xFFFF, 0, 0}, {2, 0, 0, 0xFFFF}};
  for (auto& e : table)
    for (uint16_t v : e) {
      d.push_back(uint8_t(v >> 8));
      d.push_back(uint8_t(v));
    }
  for (uint8_t b : {0x19, 0x00, 0xA1, 0x00}) d.push_back(b);  // 0 1 2 1 / 2 2 0 1
  return d;
}

class CicnResourceTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetResourceFiles(); }
  void TearDown() override { ResetResourceFiles(); }
  void Open(std::vector<uint8_t> data, int16_t id) {
    vx::ResourceMap map;
    vx::ResourceEntry e;
    e.type = FourCC("cicn");
    e.id = id;
    e.data = std::move(data);
    map.Put(e);
    ASSERT_EQ(OpenResourceMapAtRoot(map, "icons", nullptr), noErr);
  }
};

TEST_F(CicnResourceTest, IndexedPixelsTakeTheirTableColoursThroughTheMask) {
  Open(SmallCicn(), 300);
  CIconHandle icon = GetCIcon(300);
  ASSERT_NE(icon, nullptr);
  Canvas c(32, 4, 2);
  c.Fill(0x00FF00);
  Rect r{0, 0, 2, 4};
  PlotCIcon(&r, icon);
  const uint32_t expected[2][4] = {{0x00FF00, 0xFF0000, 0x0000FF, 0xFF0000}, {0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF0000}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.At(x, y), expected[y][x]) << x << "," << y;
  DisposeCIcon(icon);
}

TEST_F(CicnResourceTest, DamagedIconsAreRefused) {
  std::vector<uint8_t> cut = SmallCicn();
  cut.resize(cut.size() - 1);  // the last pixel row runs past the end
  std::vector<uint8_t> deep = SmallCicn(3);
  std::vector<uint8_t> wide = SmallCicn();
  vx::PutU16BE(&wide[12], 4000);
  int16_t id = 310;
  for (auto* bad : {&cut, &deep, &wide}) {
    Open(*bad, id);
    EXPECT_EQ(GetCIcon(id), nullptr) << id;
    ++id;
  }
}

}  // namespace
