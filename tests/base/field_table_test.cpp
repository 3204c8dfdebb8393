// The field tables: a member reached by its offset gives and takes its
// stored value, with the stored width's sign, an array's elements and a
// scaled double.
#include "base/field_table.h"

#include <gtest/gtest.h>

namespace {

struct Sample {
  int8_t s8;
  uint16_t u16;
  int16_t s16[3];
  uint32_t u32;
  double bits;
  double ratio;
};

const vx::FIELD kSample[] = {
    VX_FIELD(Sample, s8, 1, 1, vx::kSigned),   VX_FIELD(Sample, u16, 2, 2, vx::kUnsigned),
    VX_FIELD(Sample, s16, 3, 2, vx::kSigned),  VX_FIELD(Sample, u32, 4, 4, vx::kUnsigned),
    VX_FIELD(Sample, bits, 5, 8, vx::kSigned), VX_SCALED_FIELD(Sample, ratio, 6, 4, 10000),
};

TEST(FieldTable, MembersByOffsetWithTheirStoredForm) {
  EXPECT_EQ(kSample[2].count, 3);
  Sample s{};
  // Raw stored bytes extend by the field's signedness, cut to its width.
  const struct {
    int id;
    uint64_t raw;
    int64_t stored;
  } cases[] = {
      {1, 0xFF, -1},
      {2, 0x1FFFF, 0xFFFF},
      {3, 0x8000, -32768},
      {4, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    const vx::FIELD* f = vx::FindField(kSample, c.id);
    ASSERT_NE(f, nullptr) << c.id;
    EXPECT_EQ(vx::ExtendStored(*f, c.raw), c.stored) << c.id;
    vx::SetField(&s, *f, c.stored, f->count - 1);
    EXPECT_EQ(vx::GetField(&s, *f, f->count - 1), c.stored) << c.id;
  }
  EXPECT_EQ(s.s8, -1);
  EXPECT_EQ(s.u16, 0xFFFF);
  EXPECT_EQ(s.s16[0], 0);  // only the last element was set
  EXPECT_EQ(s.s16[2], -32768);
  EXPECT_EQ(s.u32, 0xFFFFFFFFu);
  // A value beyond the member's size keeps its low bits.
  vx::SetField(&s, kSample[1], 0x12345);
  EXPECT_EQ(s.u16, 0x2345);
  // Doubles: as their bits, or scaled and rounded.
  s.bits = -2.5;
  vx::SetField(&s, kSample[4], vx::GetField(&s, kSample[4]));
  EXPECT_EQ(s.bits, -2.5);
  s.ratio = 1.23456;
  EXPECT_EQ(vx::GetField(&s, kSample[5]), 12346);
  vx::SetField(&s, kSample[5], 25000);
  EXPECT_EQ(s.ratio, 2.5);
  EXPECT_EQ(vx::FindField(kSample, 7), nullptr);
}

}  // namespace
