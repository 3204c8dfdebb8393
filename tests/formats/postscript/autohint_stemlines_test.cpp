// A hint set's stem lines, written by this program's writer where the
// module's own would write them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "autohint_test_paths.h"
#include "formats/postscript/autohint_library.h"

namespace autohint_stemlines_test {

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

// A stem of `kind` from `a` to `b` (24.8), made of elements counted `e0`
// and `e1` (-1 for none).
AUTOHINTSTEM Stem(char kind, int32_t a, int32_t b, int16_t e0 = 1, int16_t e1 = 2) {
  const bool upright = kind == 'y' || kind == 'm';
  return AUTOHINTSTEM{kind, upright ? a : 0, upright ? 0 : a, upright ? b : 0, upright ? 0 : b, {e0, e1}};
}

// Each set is written by the module's own writer and by ours, after the
// same line: the text and every stem's written mark must be the same. The
// sets hold every kind, edges equal within a kind (kept in their order)
// and across kinds, each edge's sign, the lesser edge second, fractions
// of each kind of rounding (halves, quarters, hundredths a float holds
// only roughly, ties at the third place, values so large that the float
// rounds them), counts of no element, of negative and of the largest
// values, and more stems than the writer sorts on its stack.
TEST(AutohintStemLines, LinesAreWrittenAsTheModuleWritesThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  // Debian's build, whose code is known, is written so.
  if (autohint_test_paths::KnownHinterBuild()) {
    EXPECT_TRUE(AutohintLibraryWritesStemLinesDirectly());
  }
  if (!AutohintLibraryWritesStemLinesDirectly()) GTEST_SKIP() << "no psautohint of known code";
  std::vector<AUTOHINTSTEM> many, descending;
  for (int k = 0; k < 45; ++k) {
    many.push_back(Stem("ymbv"[k % 4], ((k * 37) % 23 - 11) * u, ((k * 37) % 23 + 40) * u, int16_t(k), int16_t(-1)));
    descending.push_back(Stem(k % 9 ? 'y' : 'b', (500 - k * 10) * u, (520 - k * 10) * u + (k % 5 == 0 ? 64 : 0)));
  }
  const std::vector<std::vector<AUTOHINTSTEM>> sets = {
      {},
      {Stem('y', 100 * u, 180 * u)},
      {Stem('b', 100 * u, 180 * u, 3, 4), Stem('y', 300 * u, 380 * u), Stem('m', 50 * u, 90 * u, -1, 7),
       Stem('v', 10 * u, 20 * u, 5, -1), Stem('y', 100 * u, 150 * u, 8, 9), Stem('y', 500 * u, 400 * u),
       Stem('y', 100 * u, 120 * u, 10, 11), Stem('b', -20 * u, 0, -1, -1), Stem('y', 20000 * u, 20005 * u, 32767, 1234),
       Stem('m', 50 * u, 60 * u, -32768, 0), Stem('v', -10 * u, -30 * u), Stem('b', 100 * u, 90 * u)},
      {Stem('y', -5 * u, 5 * u), Stem('y', -6 * u, -7 * u), Stem('y', 0, -1 * u), Stem('v', -8388608 * u, 8388607 * u),
       Stem('b', 8388607 * u, -8388608 * u), Stem('m', 12345 * u, 99999 * u)},
      {Stem('y', 100 * u + 128, 180 * u), Stem('y', 50 * u, 60 * u + 64), Stem('b', 10 * u, 30 * u + 1),
       Stem('v', -3 * u - 192, 7 * u + 32), Stem('m', 33 * u + 77, 40 * u + 255), Stem('b', -1, 1),
       Stem('y', 8 * u + 96, 9 * u + 160), Stem('b', 32, 96), Stem('y', 2 * u + 160, 3 * u)},
      {Stem('v', 0x7fffff01, 0x7fffff80), Stem('b', int32_t(0x80000001u), -2), Stem('y', 123456 * u + 200, 0),
       Stem('m', 7 * u, 7 * u + 3)},
      many,
      descending,
  };
  for (size_t k = 0; k < sets.size(); ++k) {
    const std::string own = AutohintLibraryStemLines(sets[k], true);
    ASSERT_FALSE(own.empty()) << "set " << k;
    EXPECT_EQ(AutohintLibraryStemLines(sets[k]), own) << "set " << k;
  }
}

}  // namespace autohint_stemlines_test
