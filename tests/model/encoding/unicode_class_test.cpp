/*
 * Compares three code point predicates with category lists printed by a Python child process, in
 * both directions, so a missing member fails as surely as an extra one.
 */
#include "model/encoding/unicode_class.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "support/test_files.h"

// The letter-case and digit classes agree with Python's Unicode database
// over the whole code space.
TEST(UnicodeClass, AgreesWithTheUnicodeDatabase) {
  const std::string out = RunCapture({"/usr/bin/python3", "-c",
                                      "import unicodedata\n"
                                      "for c in range(0x110000):\n"
                                      "    k = unicodedata.category(chr(c))\n"
                                      "    if k in ('Lu', 'Ll', 'Nd'): print(k, c)\n"});
  ASSERT_FALSE(out.empty());
  std::set<uint32_t> sets[3];
  std::istringstream in(out);
  std::string k;
  uint32_t c = 0;
  while (in >> k >> c) sets[k == "Lu" ? 0 : k == "Ll" ? 1 : 2].insert(c);
  EXPECT_GT(sets[0].size(), 1500u);
  // Titlecase letters such as 0x1C5 have category Lt, which the script does not print, so both
  // case predicates must reject them.
  for (uint32_t u = 0; u < 0x110000; ++u) {
    ASSERT_EQ(IsUnicodeUpper(u), sets[0].count(u) == 1) << std::hex << u;
    ASSERT_EQ(IsUnicodeLower(u), sets[1].count(u) == 1) << std::hex << u;
    ASSERT_EQ(IsUnicodeDigit(u), sets[2].count(u) == 1) << std::hex << u;
  }
  // Lies beyond the loop's last value, 0x10FFFF.
  EXPECT_FALSE(IsUnicodeUpper(0xFFFFFFFFu));
}
