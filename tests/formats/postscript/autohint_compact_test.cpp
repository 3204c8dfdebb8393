// The hinter library's compaction of its lists of segments, answered by
// this program in the module's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/postscript/autohint_library.h"

namespace autohint_compact_test {

struct CASE {
  const char* what;
  std::vector<AUTOHINTLISTEDSEGMENT> segments;
  std::vector<int> links;
};

AUTOHINTLISTEDSEGMENT At(int32_t loc, int32_t min, int32_t max, int32_t bonus = 0) {
  return AUTOHINTLISTEDSEGMENT{loc, max, min, bonus};
}
AUTOHINTLISTEDSEGMENT Unlisted(int32_t loc, int32_t min, int32_t max) {
  return AUTOHINTLISTEDSEGMENT{loc, max, min, 0, false};
}

// Runs a case through the module's own code and through ours, for each
// list and with either helper, and wants the same joins, list, segments
// and links.
void ExpectCompactedAsTheModule(const CASE& c) {
  for (int32_t index = 0; index < 4; ++index) {
    for (const bool named : {false, true}) {
      const std::string module = AutohintLibraryCompactedSegments(c.segments, c.links, index, true, named);
      ASSERT_FALSE(module.empty()) << c.what;
      EXPECT_EQ(module, AutohintLibraryCompactedSegments(c.segments, c.links, index, false, named))
          << c.what << " list " << index << (named ? " named" : "");
    }
  }
}

// The cases hold segments at one place that overlap or only touch or just
// miss, the longer of two first, second or of the same length (the first
// then goes), joins of three and more (links turned along a chain, more
// joins than are kept before the links are turned), a list out of order,
// the list's first segment taken and later ones, reversed extents and
// extents that wrap, bonuses either way, links to unlisted segments, links
// named twice, lists empty or of one, and segments taken whose addresses
// share a slot of the record of joins.
TEST(AutohintLibrary, SegmentListsAreCompactedAsTheModuleCompactsThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryCompactsSegmentsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  std::vector<AUTOHINTLISTEDSEGMENT> many;
  std::vector<int> manyLinks;
  for (int k = 0; k < 40; ++k) {
    many.push_back(At(k < 30 ? 5 : 6, k, 3 * k + (k % 7), k % 5));
    manyLinks.push_back(k);
    manyLinks.push_back(39 - k);
  }
  // Two segments taken 256 apart, whose slots of joins are the same.
  std::vector<AUTOHINTLISTEDSEGMENT> apart = {At(0, 0, 10), At(0, 5, 30)};
  while (apart.size() < 256) apart.push_back(Unlisted(0, 0, 1));
  apart.push_back(At(1, 0, 10));
  apart.push_back(At(1, 5, 30));
  const std::vector<CASE> cases = {
      {"apart", {At(0, 0, 10), At(0, 11, 20), At(1, 0, 20), At(2, -5, -1)}, {0, 1, 2, 3}},
      {"touching", {At(0, 0, 10), At(0, 10, 20), At(0, 21, 30), At(0, -5, -1), At(0, -9, -5)}, {4, 3, 2, 1, 0}},
      {"first longer", {At(0, 0, 30, 7), At(0, 5, 10, 9), At(1, 0, 1)}, {0, 1, 2, 1}},
      {"second longer", {At(0, 5, 10, 9), At(0, 0, 30, 7), At(1, 0, 1)}, {1, 0, 0, 2}},
      {"same length", {At(0, 0, 10, 3), At(0, 5, 15, 3), At(0, 12, 22, 1)}, {0, 1, 2}},
      {"chain",
       {At(-3, 0, 1), At(0, 0, 10), At(0, 8, 30), At(0, 25, 70), At(0, 60, 200), At(4, 0, 1)},
       {1, 2, 3, 4, 1, 0, 5}},
      {"middle taken", {At(0, 0, 1), At(2, 0, 5), At(2, 3, 4), At(2, 4, 40), At(3, 0, 1)}, {0, 1, 2, 3, 4}},
      {"out of order", {At(5, 0, 10), At(3, 5, 20), At(7, 0, 3), At(5, 2, 4)}, {0, 1, 2, 3}},
      {"reversed", {At(0, 10, 0), At(0, 5, 6), At(0, 20, 8), At(0, 9, 9)}, {0, 1, 2, 3}},
      {"wrapping",
       {At(0, INT32_MIN, INT32_MAX, INT32_MIN), At(0, -1, 1, INT32_MAX), At(0, INT32_MIN, 0), At(0, 0, INT32_MAX)},
       {0, 1, 2, 3, 3}},
      {"unlisted", {At(0, 0, 10), Unlisted(0, 0, 50), At(0, 2, 3), Unlisted(0, 2, 3)}, {1, 3, 2, 2, 0, 1}},
      {"no links", {At(0, 0, 10), At(0, 2, 30)}, {}},
      {"one", {At(0, 0, 10)}, {0, 0}},
      {"empty", {}, {}},
      {"many", many, manyLinks},
      {"slots shared", apart, {0, 1, 256, 257, 2}},
  };
  for (const CASE& c : cases) ExpectCompactedAsTheModule(c);
}

// Seeded lists of up to 120 segments (more than the slots of joins tell
// apart) at a few places, most of them
// overlapping, with links to each and to segments out of the list.
TEST(AutohintLibrary, ManySegmentListsAreCompactedAsTheModuleCompactsThem) {
  if (!AutohintLibraryAvailable() || !AutohintLibraryCompactsSegmentsDirectly())
    GTEST_SKIP() << "no psautohint of known code";
  std::mt19937 random(143);
  for (int round = 0; round < 150; ++round) {
    CASE c{"random", {}, {}};
    const int count = 1 + int(random() % 120);
    int32_t loc = 0;
    for (int k = 0; k < count; ++k) {
      if (random() % 4 == 0) loc += int32_t(random() % 3);
      const auto min = int32_t(random() % 200) - 100;
      const auto length = int32_t(random() % 80);
      c.segments.push_back(AUTOHINTLISTEDSEGMENT{loc, min + length, min, int32_t(random() % 9), random() % 8 != 0});
      for (unsigned n = random() % 3; n > 0; --n) c.links.push_back(int(random() % unsigned(k + 1)));
    }
    ExpectCompactedAsTheModule(c);
  }
}

}  // namespace autohint_compact_test
