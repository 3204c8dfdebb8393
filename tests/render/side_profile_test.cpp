#include "render/side_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 1-bit bitmap from text rows ('#' ink), first text row = first bitmap row.
struct Bits {
  int width;
  int rowBytes;
  std::vector<uint8_t> bytes;
  Bits(const std::vector<std::string>& rows) : width(int(rows[0].size())), rowBytes(((width + 15) / 16) * 2) {
    bytes.assign(size_t(rowBytes) * rows.size(), 0);
    for (size_t r = 0; r < rows.size(); ++r)
      for (int c = 0; c < width; ++c)
        if (rows[r][size_t(c)] == '#') bytes[r * size_t(rowBytes) + size_t(c / 8)] |= uint8_t(0x80 >> (c % 8));
  }
};

struct Profile {
  SIDEPROFILE p;
  Profile(const Bits& bits, int x0, int y0, int rows) {
    SideProfileInit(&p, bits.bytes.data(), __POINT<short, short>(int16_t(x0), int16_t(y0)),
                    __POINT<short, short>(int16_t(x0 + bits.width - 1), int16_t(y0 + rows - 1)));
    for (int r = 0; r < rows; ++r) SideProfileScanRow(&p, r);
  }
  ~Profile() { SideProfileFree(&p); }
};

TEST(SideProfileTest, RowMargins) {
  Bits bits({"..###..##.", "..........", ".........#", "##########", "#........."});
  Profile prof(bits, 0, 0, 5);
  struct Want {
    int left, right, ink;
  };
  const Want want[] = {{2, 1, 5}, {10, 9, 0}, {9, -1, 1}, {0, -1, 10}, {0, 9, 1}};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(prof.p.rows[r].leftMargin, want[r].left) << r;
    EXPECT_EQ(prof.p.rows[r].rightMargin, want[r].right) << r;
    EXPECT_EQ(prof.p.rows[r].inkCount, want[r].ink) << r;
  }
}

TEST(SideProfileTest, WholeBytesCountLikeSinglePixels) {
  Bits bits({std::string(3, '.') + std::string(30, '#') + std::string(7, '.'), std::string(40, '#'),
             std::string(20, '.') + "#" + std::string(19, '.')});
  Profile prof(bits, 0, 0, 3);
  EXPECT_EQ(prof.p.rows[0].inkCount, 30);
  EXPECT_EQ(prof.p.rows[0].leftMargin, 3);
  EXPECT_EQ(prof.p.rows[0].rightMargin, 7);
  EXPECT_EQ(prof.p.rows[1].inkCount, 40);
  EXPECT_EQ(prof.p.rows[1].rightMargin, -1);
  EXPECT_EQ(prof.p.rows[2].leftMargin, 20);
  EXPECT_EQ(prof.p.rows[2].rightMargin, 19);
}

TEST(SideProfileTest, ProfileStrings) {
  // Rows y = 10 .. 13 with left margins 2, 4, 2 and a blank row (10).
  Bits bits({"..#.......", "....#.....", "..#.......", ".........."});
  Profile prof(bits, 0, 10, 4);
  char out[16];
  EXPECT_EQ(SideProfileLeftString(&prof.p, out, 2, 1, 13, 10), 2);
  EXPECT_STREQ(out, "\"%");
  EXPECT_EQ(SideProfileLeftString(&prof.p, out, 2, 1, 17, 10), 4);
  EXPECT_STREQ(out, "\"%  ");  // bands beyond the rows are spaces
  EXPECT_EQ(SideProfileLeftString(&prof.p, out, 2, 1, 25, 20), 3);
  EXPECT_STREQ(out, "");  // no band met a row
  EXPECT_EQ(SideProfileLeftString(&prof.p, out, 2, 1, 10, 10), 0);
  // Right margins 7, 5, 7, 9: m = 5.
  EXPECT_EQ(SideProfileRightString(&prof.p, out, 4, 2, 13, 10), 1);
  EXPECT_STREQ(out, std::string(1, char(33 + ((2 + 8) / 4) / 2)).c_str());

  Bits wide({std::string(299, '.') + "#", "#" + std::string(299, '.')});
  Profile far(wide, 0, 0, 2);
  EXPECT_EQ(SideProfileLeftString(&far.p, out, 1, 1, 1, 0), 2);
  EXPECT_EQ(uint8_t(out[0]), 128);  // value 299 capped at 95
  EXPECT_EQ(out[1], '!');
}

TEST(SideProfileTest, RectArea) {
  __RECT<short> r;
  r.left = 10;
  r.right = 2;
  r.top = -3;
  r.bottom = 4;
  EXPECT_EQ(RectArea16(r), 56);
}

}  // namespace
