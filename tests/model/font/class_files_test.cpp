#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "model/font/class_check.h"
#include "model/font/class_equivalence.h"
#include "model/font/font.h"
#include "model/font/pair_list.h"
#include "support/font_fixture.h"
#include "support/temp_dir.h"

namespace {

// A font of the letters A to Z, a to z, the hyphen and Aacute, each with
// its Unicode value.
std::unique_ptr<FONT> Letters() {
  auto f = std::make_unique<FONT>();
  f->info.SetUnitsPerEm(1000);
  auto add = [&](const char* name, uint32_t u) { Fill(*f, {MakeGlyph(name, {u})}); };
  for (char c = 'A'; c <= 'Z'; ++c) add(std::string(1, c).c_str(), uint32_t(c));
  for (char c = 'a'; c <= 'z'; ++c) add(std::string(1, c).c_str(), uint32_t(c));
  add("hyphen", '-');
  add("Aacute", 0xC1);
  return f;
}

int G(const FONT& f, const char* name) {
  int g = -1;
  f.FindGlyphByName(name, &g, 1);
  return g;
}

}  // namespace

class ClassFilesTest : public FontTest {};

TEST_F(ClassFilesTest, PairListsParseAsTheSyntaxSays) {
  auto f = Letters();
  const int A = G(*f, "A"), V = G(*f, "V"), T = G(*f, "T"), o = G(*f, "o"), B = G(*f, "B"), C = G(*f, "C");
  struct Pair {
    int left, right, value;
    bool hasValue;
  };
  struct Case {
    std::string text;
    std::vector<Pair> pairs;
  };
  const Case cases[] = {
      {"A V -80 T o -40", {{A, V, -80, true}, {T, o, -40, true}}},
      {"KPX A V -80", {{A, V, -80, true}}},
      {"kpx A V -80", {{G(*f, "V"), -1, 0, false}}},  // placeholder, checked below
      {"A V B C 20", {{A, V, 0, false}, {B, C, 20, true}}},
      {"A,V,-80;", {{A, V, -80, true}}},
      {"A V 12px", {{A, V, 12, true}}},
      {"A nosuch -5 T o", {{T, o, 0, false}}},
      {"A V", {{A, V, 0, false}}},
      {"A V -1", {{A, V, -1, true}}},
      {"KPX A V -10\r\nKPX T o +15\r\n", {{A, V, -10, true}, {T, o, 15, true}}},
  };
  for (const Case& c : cases) {
    const std::vector<PAIRLISTENTRY> got = ParsePairList(f.get(), c.text);
    if (c.text.rfind("kpx", 0) == 0) {
      // The keyword in lower case is a name the font lacks: the pair
      // (kpx, A) is skipped, and "V -80" pairs nothing.
      EXPECT_TRUE(got.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(got.size(), c.pairs.size()) << c.text;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].left, c.pairs[k].left) << c.text;
      EXPECT_EQ(got[k].right, c.pairs[k].right) << c.text;
      EXPECT_EQ(got[k].value, c.pairs[k].value) << c.text;
      EXPECT_EQ(got[k].hasValue, c.pairs[k].hasValue) << c.text;
    }
  }
}

TEST_F(ClassFilesTest, PairListFilesStopAtTheirTenThousandthLineAndSkipOverlongLines) {
  TempDir dir;
  const std::string path = (dir.path() / "pairs.txt").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "A V -10\r\n" << std::string(6000, 'x') << "\n\nT o -5\n";
    for (int i = 0; i < 10000; ++i) out << "B C " << i << "\n";
  }
  std::string text;
  ASSERT_TRUE(ReadPairListFile(path.c_str(), text));
  auto f = Letters();
  const std::vector<PAIRLISTENTRY> pairs = ParsePairList(f.get(), text);
  // Lines 1 and 3 (the long one is not a line), then B C up to the 10,000th.
  ASSERT_EQ(pairs.size(), 2u + 9997u);
  EXPECT_EQ(pairs[1].value, -5);
  EXPECT_EQ(pairs.back().value, 9996);
  EXPECT_FALSE(ReadPairListFile((dir.path() / "none").c_str(), text));
}

TEST_F(ClassFilesTest, KerningEquivalenceFilesBecomeLeftAndRightClasses) {
  auto f = Letters();
  for (int i = 0; i < 12; ++i) f->AddClass(("c" + std::to_string(i) + ": A").c_str());
  const std::string text =
      "Inkvale kerning equivalence\r\n"
      "1 2 3 [AB] x\r\n"
      "not a class line\r\n"
      "4 5 6 (\xC1"
      "Ab) y\r\n"
      "KernEquData1End\r\n"
      "\r\n"
      "7 8 9 <?V> z\r\n"
      "KernEquData2End\r\n"
      "1 1 1 [T] ignored\r\n";
  std::vector<CLASSFILEROW> rows;
  EXARRAY<CLASSFLAGS> flags;
  ASSERT_EQ(ReadKerningEquivalence(f.get(), text, rows, flags), 3);
  ASSERT_EQ(f->classes.count, 15);
  EXPECT_STREQ(f->classes.data[12], "_ikvleft12: A' B");
  // A byte above 127 is the character code of the font's mapping.
  const GLYPH* high = f->GetGlyph(f->GlyphIndexForCharCode(0xC1));
  EXPECT_EQ(std::string(f->classes.data[13]),
            high ? std::string("_ikvleft13: ") + high->name + "' A b" : std::string("_ikvleft13: A b"));
  EXPECT_STREQ(f->classes.data[14], "_ikvright14: V");  // "?" has no glyph: no key mark
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].text, "_ikvleft12, A");
  EXPECT_EQ(rows[0].classIndex, 12);
  EXPECT_EQ(rows[2].text, "_ikvright14, ");
  ASSERT_EQ(flags.count, 3);
  EXPECT_EQ(flags.data[0].left, 1);
  EXPECT_EQ(flags.data[0].right, 0);
  EXPECT_EQ(flags.data[0].keyGlyph, G(*f, "A"));
  EXPECT_EQ(flags.data[2].right, 1);
  EXPECT_EQ(flags.data[2].keyGlyph, 0);

  // Without the end of section 1 every class is a left class; an
  // over-long line is skipped whole.
  auto g = Letters();
  rows.clear();
  flags.count = 0;
  const std::string noEnd = "header\n1 2 3 [AB] x\n1 2 3 [" + std::string(5000, 'A') + "] x\n7 8 9 [VW] z\n";
  ASSERT_EQ(ReadKerningEquivalence(g.get(), noEnd, rows, flags), 2);
  EXPECT_STREQ(g->classes.data[1], "_ikvleft1: V' W");
}

TEST_F(ClassFilesTest, MetricEquivalenceFilesBecomeMetricsClasses) {
  auto f = Letters();
  const std::string text =
      "Inkvale metric equivalence\n"
      "65 10,5 1025 (aeiou)\n"
      "66 5.9 2050 (a-e)\n"
      "67 1 1 (\\-)\n"
      "68 1 1 no parentheses\n"
      "200 1 1 (a)\n"
      "MetricEquDataEnd\n"
      "69 1 1 (a)\n";
  std::vector<CLASSFILEROW> rows;
  EXARRAY<CLASSMETRICSFLAGS> metrics;
  ASSERT_EQ(ReadMetricEquivalence(f.get(), text, rows, metrics), 3);
  EXPECT_STREQ(f->classes.data[0], ".ikv0: A' a e i o u");
  EXPECT_STREQ(f->classes.data[1], ".ikv1: B' a b c d e");
  EXPECT_STREQ(f->classes.data[2], ".ikv2: C' hyphen");
  EXPECT_EQ(rows[0].text, ".ikv0, A");
  ASSERT_EQ(metrics.count, 3);
  EXPECT_EQ(metrics.data[0].left, 1);
  EXPECT_EQ(metrics.data[0].right, 0);
  EXPECT_EQ(metrics.data[0].mode, 0);
  EXPECT_EQ(metrics.data[0].value1, 84);
  EXPECT_EQ(metrics.data[0].keyGlyph, G(*f, "A"));
  EXPECT_EQ(metrics.data[1].mode, 1);
  EXPECT_EQ(metrics.data[1].right, 1);
  EXPECT_EQ(metrics.data[1].value1, 5);
  EXPECT_EQ(metrics.data[1].enabled, 1);
  // The classes are metrics classes, not kerning classes.
  EXARRAY<int> keyed;
  f->ListClassesOfGlyph(keyed, G(*f, "A"), nullptr, '.');
  EXPECT_EQ(keyed.count, 1);
  f->ListClassesOfGlyph(keyed, G(*f, "A"), nullptr, '_');
  EXPECT_EQ(keyed.count, 0);
}

TEST_F(ClassFilesTest, TheConsistencyCheckFindsTheFirstGlyphInTwoClassesPerSide) {
  auto f = Letters();
  const int A = G(*f, "A"), B = G(*f, "B"), V = G(*f, "V"), W = G(*f, "W"), Y = G(*f, "Y");
  f->AddClass("_A: A' Aacute B");  // 0 left, keys kern
  f->AddClass("_B: B' C");         // 1 left, B has kerning: B is in two left classes
  f->AddClass("_D: D' C");         // 2 left, D has no kerning: ignored
  f->AddClass("_V: V' W");         // 3 right
  f->AddClass("_Y: Y' W");         // 4 right: W in two right classes
  f->AddClass("_Z: Z' Z");         // 5 left, not in use
  AddKern(f->GetGlyph(A), V, -50);
  AddKern(f->GetGlyph(B), Y, -10);
  EXARRAY<CLASSFLAGS> records;
  f->GetClassFlags(records);
  for (int c : {0, 1, 2, 5}) records.data[c].left = c != 5;
  for (int c : {3, 4}) records.data[c].right = 1;
  records.data[2].reserved = kLeftConflictMark;  // left from an earlier check
  CLASSCHECKRESULT r = CheckClassConsistency(f.get(), records);
  EXPECT_EQ(r.left.earlier, 0);
  EXPECT_EQ(r.left.later, 1);
  EXPECT_EQ(r.left.glyph, B);
  EXPECT_EQ(r.right.earlier, 3);
  EXPECT_EQ(r.right.later, 4);
  EXPECT_EQ(r.right.glyph, W);
  std::vector<int> marks;
  for (int c = 0; c < records.count; ++c) marks.push_back(records.data[c].reserved);
  EXPECT_EQ(marks,
            (std::vector<int>{kLeftConflictMark, kLeftConflictMark, 0, kRightConflictMark, kRightConflictMark, 0}));

  // A glyph twice in one class is reported with that class on both sides;
  // the unchecked class _Z is ignored until it is checked.
  records.data[0].left = records.data[1].left = 0;
  r = CheckClassConsistency(f.get(), records);
  EXPECT_FALSE(r.left.Found());
  records.data[5].left = 1;
  AddKern(f->GetGlyph(G(*f, "Z")), V, -5);
  r = CheckClassConsistency(f.get(), records);
  EXPECT_EQ(r.left.earlier, 5);
  EXPECT_EQ(r.left.later, 5);
  // Without kerning on the keys nothing is reported.
  f->ClearAllKerning();
  r = CheckClassConsistency(f.get(), records);
  EXPECT_FALSE(r.left.Found());
  EXPECT_FALSE(r.right.Found());
  for (int c = 0; c < records.count; ++c) EXPECT_EQ(records.data[c].reserved, 0);
}
