// The hinter library's check of its top and bottom segments' places
// against the font's bands (near misses are reported), made by this
// program in place of the module's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/postscript/autohint_library.h"

namespace autohint_band_checks_test {

constexpr int32_t u = 256;  // one unit in 24.8 fixed point

int32_t Plus(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// Each set of band edges (bottom and top in turn) is checked with places
// at and about every edge: inside, on it, one unit in 256 past it, six
// units past it (the last near miss) and just beyond, and the range's
// ends. The places go in as one list (a near miss in its middle hands the
// rest to the module) and one by one, under every length from none to the
// edges' count (an odd one reads an edge past it) and with gBandError set.
// The sets include edges out of order, bands a near miss apart (a place on
// one's edge is near the other's) and edges near the ends of the range,
// where six units from them wrap.
// A place this program cannot clear goes to the module, which decides it
// again: what must not happen is clearing one the module reports.
TEST(AutohintLibrary, BandsAreCheckedAsTheModuleChecksThem) {
  if (!AutohintLibraryAvailable()) GTEST_SKIP() << "no psautohint";
  if (!AutohintLibraryChecksBandsDirectly()) GTEST_SKIP() << "no psautohint of known code";
  const std::vector<std::vector<int32_t>> sets = {
      {-15 * u, 0, 1120 * u, 1147 * u, 1493 * u, 1520 * u, -426 * u, -400 * u},
      {0, 10 * u, 5 * u, 40 * u},
      {30 * u, 20 * u, 100 * u, 90 * u, 7},
      {INT32_MIN + 5, INT32_MIN + 9 * u, INT32_MAX - 9 * u, INT32_MAX - 2},
      {0x600, 0x600, -0x600, 0},
      {0, 10 * u, 12 * u, 20 * u},
      {INT32_MIN, INT32_MIN + u, 0, INT32_MAX - 0x600}};
  const int32_t offsets[] = {-0x601, -0x600, -0x5ff, -1, 0, 1, 0x5ff, 0x600, 0x601, 3 * u};
  bool reported = false;
  for (const std::vector<int32_t>& bands : sets) {
    std::vector<int32_t> locs = {0, INT32_MIN, INT32_MAX, 1};
    for (const int32_t b : bands)
      for (const int32_t d : offsets) locs.push_back(int32_t(0u - uint32_t(Plus(b, d))));
    for (int32_t length = 0; length <= int32_t(bands.size()); ++length)
      for (const bool error : {false, true}) {
        const std::string own = AutohintLibraryBandChecks(locs, bands, length, error, true);
        ASSERT_FALSE(own.empty());
        ASSERT_EQ(AutohintLibraryBandChecks(locs, bands, length, error, false), own)
            << "bands " << bands[0] << "... length " << length << " error " << error;
        reported = reported || own != "done\n";
        for (const int32_t loc : locs)
          ASSERT_EQ(AutohintLibraryBandChecks({loc}, bands, length, error, false),
                    AutohintLibraryBandChecks({loc}, bands, length, error, true))
              << "loc " << loc << " bands " << bands[0] << "... length " << length << " error " << error;
      }
  }
  EXPECT_TRUE(reported);
  EXPECT_EQ(AutohintLibraryBandChecks({}, sets[0], 8, false, false), "done\n");
}

}  // namespace autohint_band_checks_test
