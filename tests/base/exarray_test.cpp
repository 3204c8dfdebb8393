#include "base/exarray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

template <int N>
struct Bytes {
  unsigned char b[N];
};

// A record whose own constructor sets non-zero values: the array still
// starts from an all-zero default item.
struct Link {
  int32_t from = -1;
  int32_t to = -1;
};

EXARRAY<int32_t> Filled(int32_t n) {
  EXARRAY<int32_t> a;
  for (int32_t i = 0; i < n; ++i) *a.GetAt(i) = i + 100;
  return a;
}

TEST(ExArray, GrowStepFollowsRecordSize) {
  EXPECT_EQ(EXARRAY<int32_t>().growStep, 16);
  EXPECT_EQ(EXARRAY<Bytes<20>>().growStep, 3);
  EXPECT_EQ(EXARRAY<Bytes<28>>().growStep, 2);
  EXPECT_EQ(EXARRAY<Bytes<40>>().growStep, 1);
  EXPECT_EQ(EXARRAY<Bytes<72>>().growStep, 4);
  EXPECT_EQ(EXARRAY<int32_t>(1, false).growStep, 1);
  EXPECT_EQ(EXARRAY<Bytes<72>>(1, false).growStep, 1);
  // A per-layer record of four 8-byte items is 32 bytes: two per step.
  EXARRAY<double> perLayer(4);
  EXPECT_EQ(perLayer.recordBytes, 32);
  EXPECT_EQ(perLayer.growStep, 2);
}

TEST(ExArray, NegativeIndexIsTheDefaultItem) {
  EXARRAY<Link> a;
  Link* d = a.GetAt(-1);
  EXPECT_EQ(d, &a.defaultItem);
  EXPECT_EQ(d->from, 0);  // zero bytes, not the constructor's -1
  EXPECT_EQ(a.GetAt(-7), d);
  EXPECT_EQ(a.count, 0);
  // Writing through it changes what new slots receive.
  d->from = 5;
  d->to = 6;
  Link* r = a.GetAt(3);
  EXPECT_EQ(r->from, 5);
  EXPECT_EQ(a.GetAt(0)->to, 6);
}

TEST(ExArray, ReadingPastTheEndGrows) {
  EXARRAY<int32_t> a;
  int32_t* r = a.GetAt(5);
  EXPECT_EQ(a.count, 6);
  EXPECT_EQ(a.capacity, 16);
  EXPECT_EQ(*r, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a.data[i], 0);
  *a.GetAt(a.count) = 9;  // the usual append
  EXPECT_EQ(a.count, 7);
  EXPECT_EQ(a.data[6], 9);
}

TEST(ExArray, RemovalKeepsVacatedBytes) {
  EXARRAY<int32_t> a = Filled(10);
  a.RemoveAt(0, 3, false);
  EXPECT_EQ(a.count, 7);
  EXPECT_EQ(a.data[0], 103);
  // Record 8 still holds what was there before, not a default item.
  EXPECT_EQ(*a.GetAt(8), 108);
  EXPECT_EQ(a.count, 9);

  EXARRAY<int32_t> b = Filled(10);
  b.RemoveAt(4, 10, false);
  EXPECT_EQ(b.count, 4);
}

TEST(ExArray, InsertAtAppendsPastTheEnd) {
  EXARRAY<int32_t> a = Filled(10);
  int32_t two[2] = {1, 2};
  a.InsertAt(two, 12, 2);
  ASSERT_EQ(a.count, 12);
  EXPECT_EQ(a.data[10], 1);
  EXPECT_EQ(a.data[11], 2);
  a.InsertAt(two, 1, 2);
  ASSERT_EQ(a.count, 14);
  std::vector<int32_t> got(a.data, a.data + 5);
  EXPECT_EQ(got, (std::vector<int32_t>{100, 1, 2, 101, 102}));
}

TEST(ExArray, CompactAndGrowRules) {
  EXARRAY<int32_t> a = Filled(10);
  ASSERT_EQ(a.capacity, 16);
  a.Compact(true);
  EXPECT_EQ(a.capacity, 16);  // 6 spare records: within one step
  a.Grow(30);
  EXPECT_EQ(a.capacity, 48);
  a.Compact(true);
  EXPECT_EQ(a.capacity, 16);
  a.Compact(false);
  EXPECT_EQ(a.capacity, 10);
  a.count = 0;
  a.Compact(false);
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.data, nullptr);

  // The new capacity starts from the old capacity, not from the count.
  EXARRAY<Bytes<72>> big;
  big.Grow(16);
  big.count = 10;
  ASSERT_EQ(big.capacity, 16);
  big.Grow(6);
  EXPECT_EQ(big.capacity, 16);
  big.Grow(7);
  EXPECT_EQ(big.capacity, 24);
}

TEST(ExArray, AssignCopiesRecordsAndMultiplicity) {
  EXARRAY<int16_t> layers(3);
  int16_t rec[6] = {1, 2, 3, 4, 5, 6};
  layers.Append(rec, 2);
  EXARRAY<int16_t> plain;
  *plain.GetAt(-1) = 77;
  plain.Assign(&layers);
  EXPECT_EQ(plain.itemsPerRecord, 3);
  EXPECT_EQ(plain.recordBytes, 6);
  EXPECT_EQ(plain.count, 2);
  EXPECT_EQ(plain.GetAt(1)[2], 6);
  EXPECT_EQ(plain.defaultItem, 77);  // never copied
  plain.Assign(nullptr);
  EXPECT_EQ(plain.count, 2);

  EXARRAY<int32_t> small = Filled(3), large = Filled(40);
  large.Assign(&small);
  EXPECT_EQ(large.count, 3);
  EXPECT_EQ(large.capacity, 16);
  EXPECT_EQ(large.data[2], 102);
}

TEST(ExArray, SetSizeFillsNewRecordsWithTheDefault) {
  EXARRAY<int32_t> a = Filled(10);
  a.RemoveAt(5, 5, false);  // slots 5..9 keep their old bytes
  *a.GetAt(-1) = -3;
  a.SetSize(8);
  EXPECT_EQ(a.count, 8);
  EXPECT_EQ(a.data[4], 104);
  EXPECT_EQ(a.data[5], -3);
  EXPECT_EQ(a.data[7], -3);
  a.SetSize(2);
  EXPECT_EQ(a.count, 2);
}

// New slots hold the default item whether they come from a fresh block, a
// grown one or stale bytes left by a removal, and whether or not the
// default is all zero bytes (one non-zero byte at its end must count).
TEST(ExArray, NewSlotsHoldTheDefaultOfAnyBytes) {
  const unsigned char lastByte[] = {0, 0, 0, 0, 0, 0, 0, 9};
  const std::vector<std::vector<unsigned char>> defaults = {
      {0, 0, 0, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0, 0, 0}, {lastByte, lastByte + 8}};
  for (const auto& def : defaults) {
    EXARRAY<Bytes<8>> a;
    std::memcpy(a.GetAt(-1)->b, def.data(), 8);
    for (int i = 0; i < 40; ++i) std::memset(a.GetAt(i)->b, 0xAB, 8);  // fresh block, then grown ones
    a.RemoveAt(10, 30);                                                // slots 10..39 keep 0xAB
    a.SetSize(20);
    const int grownFrom = a.capacity;  // slots 20 up to here keep 0xAB: only new capacity is filled
    a.GetAt(60);
    for (int i = 10; i <= 60; i = i == 19 ? grownFrom : i + 1)
      EXPECT_EQ(std::memcmp(a.GetAt(i)->b, def.data(), 8), 0) << int(def[0]) << " " << i;
    EXARRAY<Bytes<8>> fresh;
    std::memcpy(fresh.GetAt(-1)->b, def.data(), 8);
    EXPECT_EQ(std::memcmp(fresh.GetAt(3)->b, def.data(), 8), 0) << int(def[0]);
  }
}

TEST(ExArray, CopiesAndMovesOwnTheirBlocks) {
  EXARRAY<int32_t> a = Filled(5);
  EXARRAY<int32_t> b(a);
  b.data[0] = 1;
  EXPECT_EQ(a.data[0], 100);
  EXARRAY<int32_t> c(std::move(b));
  EXPECT_EQ(c.data[0], 1);
  EXPECT_EQ(c.count, 5);
}

}  // namespace

// Appending record by record grows the block geometrically: 100,000 pointer
// appends reallocate a few dozen times, not once per fixed step (12,500
// copies of an ever larger block made large fonts slow to copy).
TEST(ExArray, AppendingOneByOneReallocatesLogarithmically) {
  EXARRAY<void*> a;
  int growths = 0;
  int32_t last = a.capacity;
  for (int i = 0; i < 100000; ++i) {
    a.Append(nullptr, 1);
    if (a.capacity != last) ++growths, last = a.capacity;
  }
  EXPECT_EQ(a.count, 100000);
  EXPECT_LT(growths, 80);
  // An array made without growth stays exact.
  EXARRAY<int32_t> exact(1, false);
  exact.Append(nullptr, 5);
  exact.Append(nullptr, 1);
  EXPECT_EQ(exact.capacity, 6);
}
