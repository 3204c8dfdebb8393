// The orders of the kerning class records.
#include "app/dialogs/class_records.h"

#include <gtest/gtest.h>

#include "model/glyph/glyph.h"

namespace {

TEST(ClassRecords, Orders) {
  GLYPH a(1), aa(1), b(1);
  a.SetName("a", false);
  aa.SetName("aa", false);
  b.SetName("b", false);
  char same[] = "k", other[] = "m";
  auto record = [](GLYPH* g, char* left, char* right, int32_t group) {
    CLASSRECORD r;
    r.glyph = g;
    r.left = left;
    r.right = right;
    r.group = group;
    return r;
  };
  const CLASSRECORD ra = record(&a, same, same, 1), raa = record(&aa, same, same, 1);
  // Equal keys: the shorter name first, in all three orders.
  EXPECT_LT(CompareClassRecordsByLeft(&ra, &raa), 0);
  EXPECT_LT(CompareClassRecordsByRight(&ra, &raa), 0);
  EXPECT_LT(CompareClassRecordsByPair(&ra, &raa), 0);
  // Group -1 first; a record without a key before one with it.
  const CLASSRECORD none = record(&b, same, same, -1), keyless = record(&b, nullptr, nullptr, 1);
  EXPECT_LT(CompareClassRecordsByLeft(&none, &ra), 0);
  EXPECT_GT(CompareClassRecordsByLeft(&ra, &none), 0);
  EXPECT_LT(CompareClassRecordsByLeft(&keyless, &ra), 0);
  EXPECT_GT(CompareClassRecordsByLeft(&ra, &keyless), 0);
  // Groups before keys; keys before names.
  const CLASSRECORD greek = record(&a, same, same, 7), later = record(&a, other, same, 1);
  EXPECT_LT(CompareClassRecordsByLeft(&ra, &greek), 0);
  EXPECT_LT(CompareClassRecordsByLeft(&ra, &later), 0);
  EXPECT_EQ(CompareClassRecordsByRight(&ra, &later), 0);
  EXPECT_LT(CompareClassRecordsByPair(&ra, &later), 0);
  const char* x = "x";
  const char* y = "y";
  EXPECT_LT(CompareStrings(&x, &y), 0);
}

}  // namespace
