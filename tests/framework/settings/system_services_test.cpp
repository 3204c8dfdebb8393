/*
 * Checks small replacements for system services: rounding and comparing, bounded copies, time
 * records, movable memory blocks, a growing word array and chained blocks. Most cases sit at a
 * limit, such as a zero divisor, a full buffer or a size that overflows.
 */
#include "framework/settings/system_services.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

TEST(SystemServices, NumericHelpers) {
  const struct {
    int32_t a, b, q;
  } cases[] = {{7, 2, 4}, {5, 3, 2}, {-7, 2, -3}, {100, 0, 0}, {INT32_MAX, 2, 1073741824}, {0, 5, 0}};
  for (const auto& c : cases) EXPECT_EQ(DivRound(c.a, c.b), c.q) << c.a << "/" << c.b;
  EXPECT_EQ(IsNonZero(-3), 1);
  EXPECT_EQ(IsNonZero(0), 0);
  int32_t x = INT32_MIN, y = 1;
  // Subtracting the two values would overflow here, so the sign has to come from a comparison.
  EXPECT_LT(CompareWords(&x, &y), 0);  // no overflow into the wrong sign
  EXPECT_GT(CompareWords(&y, &x), 0);
  int32_t rec[2] = {1, 2};
  SetSecondWord1000(rec);
  EXPECT_EQ(rec[1], 1000);
  uint32_t t0 = GetTickCount();
  EXPECT_GE(GetTickCount() - t0, 0u);
}

TEST(SystemServices, BoundedCopies) {
  char buf[4];
  EXPECT_EQ(StrCopyN(buf, "abcdef", 0), nullptr);
  EXPECT_EQ(StrCopyN(buf, "abcdef", sizeof buf), buf);
  // The size includes the terminator, so four bytes hold three characters.
  EXPECT_STREQ(buf, "abc");
  StrCopyTrunc(buf, "xy", sizeof buf);
  EXPECT_STREQ(buf, "xy");
}

TEST(SystemServices, TimeRecordForms) {
  CTime t;
  EXPECT_EQ(t.GetSeconds(), 0u);
  t.SetSeconds(uint32_t(CTime::kSeconds1904To2001));
  EXPECT_DOUBLE_EQ(t.GetAbsolute(), 0.0);
  // Fractions of a second are lost in the whole-second form: 86400.5 reads back as 86400 after the
  // 2001 epoch.
  t.SetAbsolute(86400.5);
  EXPECT_EQ(t.GetSeconds(), uint32_t(CTime::kSeconds1904To2001) + 86400);
  CTime now = CTime::GetCurrentTime();
  EXPECT_GE(now.GetYear(), 2024);
  EXPECT_GE(now.GetMonth(), 1);
  EXPECT_LE(now.GetMonth(), 12);
  time_t unix = time_t(now.GetAbsolute() + CTime::kUnixTo2001);
  std::tm tm{};
  ASSERT_NE(LocalTime(&unix, &tm), nullptr);
  EXPECT_EQ(tm.tm_year + 1900, now.GetYear());
}

TEST(SystemServices, MovableBlocks) {
  HGLOBAL h = GlobalAlloc(GMEM_ZEROINIT, 10);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(GlobalIsLocked(h));
  EXPECT_EQ(GlobalSize(h), 10u);
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(GlobalFree(h), nullptr);
  h = GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_FALSE(GlobalIsLocked(h));
  GlobalLock(h);
  // False means that the last lock is gone, not that the call failed.
  EXPECT_FALSE(GlobalUnlock(h));
  GlobalFree(h);
}

TEST(SystemServices, WordArrayAndBlockChains) {
  WordArray a;
  a.SetAtGrow(5, 7);
  EXPECT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a.GetAt(0), 0);
  EXPECT_EQ(a.GetAt(5), 7);
  a.SetAtGrow(2, 3);
  // The array goes from 0 0 3 0 0 7 to 0 0 0 7. A count that runs past the end is cut to what is
  // there, as the next removal shows.
  a.RemoveAt(1, 2);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a.GetAt(3), 7);
  a.RemoveAt(2, 100);
  EXPECT_EQ(a.GetSize(), 2);
  a.SetSize(0);
  EXPECT_EQ(a.GetData(), nullptr);

  void* head = nullptr;
  auto* first = static_cast<int*>(NewChainedBlock(&head, 4, sizeof(int)));
  auto* second = static_cast<int*>(NewChainedBlock(&head, 2, sizeof(int)));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first[3] = 1;
  second[1] = 2;
  FreeBlockChain(&head);
  EXPECT_EQ(head, nullptr);
  // The product of count and size overflows size_t, so it has to be refused before anything is
  // allocated.
  EXPECT_EQ(NewChainedBlock(&head, SIZE_MAX / 2, 4), nullptr);
  DeleteArray(nullptr);
}
