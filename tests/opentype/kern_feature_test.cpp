// The generated "kern" feature: its sections and subtable breaks, and the
// values that feaLib compiles from it.
#include "opentype/kern_feature.h"

#include <gtest/gtest.h>

#include "ot_test_util.h"
#include "support/temp_dir.h"

using namespace ottest;

namespace {

// Glyphs by name, in the order given; pairs added by name.
struct Kerning {
  KERN_SOURCE src;
  explicit Kerning(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      KERN_GLYPH g;
      g.name = n;
      src.glyphs.push_back(g);
    }
  }
  int32_t Id(const char* name) const { return src.FindGlyph(name); }
  void Pair(const char* l, const char* r, int32_t v) { src.glyphs[size_t(Id(l))].pairs.push_back({Id(r), v}); }
  void Class(const char* name, std::initializer_list<const char*> members, bool left, bool right) {
    KERN_CLASS c;
    c.name = name;
    for (const char* m : members) c.members.push_back(Id(m));
    c.keyGlyphName = *members.begin();
    c.left = left;
    c.right = right;
    src.classes.push_back(c);
  }
  std::string Text() { return MakeKernFeature(src)->name; }
};

TEST(KernFeature, GlyphPairsOnly) {
  // A glyph named as a word of the compiler's syntax goes after a backslash.
  Kerning k({"A", "V", "T", "o", "NULL"});
  k.Pair("A", "V", -80);
  k.Pair("T", "o", 0);  // zero: never written
  k.Pair("T", "A", 15);
  k.Pair("NULL", "A", 5);
  EXPECT_EQ(k.Text(), "feature kern {\n   pos A V -80;\n   pos T A 15;\n   pos \\NULL A 5;\n} kern;\n");
}

TEST(KernFeature, ClassLinesLoseMembersThatExplicitPairsCover) {
  Kerning k({"A", "Agrave", "Aacute", "V", "W", "T", "nameless"});
  k.Class("_A", {"A", "Agrave", "Aacute", "nameless"}, true, false);
  k.Class("_V", {"V", "W"}, false, true);
  k.Class("plain", {"T", "V"}, true, true);  // no "_": never written
  k.Pair("Aacute", "T", -10);                // explicit pair of a member
  k.Pair("A", "T", -30);                     // the class against T: without Aacute
  k.Pair("A", "V", -80);                     // class against class
  k.Pair("T", "V", -60);                     // T against the right class _V
  k.Pair("nameless", "T", -5);
  k.src.glyphs[6].hasName = false;  // no name: not written, not listed
  EXPECT_EQ(k.Text(),
            "feature kern {\n"
            "   pos Aacute T -10;\n"
            "   enum pos [A Agrave] T -30;\n"
            "   subtable;\n"
            "   enum pos T @_V -60;\n"
            "   subtable;\n"
            "   pos @_A @_V -80;\n"
            "} kern;\n");
  EXPECT_EQ(k.src.classes[0].keyGlyph, 0);
  EXPECT_EQ(k.src.classes[1].keyGlyph, 3);
}

TEST(KernFeature, SubtableBreaksAfterFiveThousandPairs) {
  Kerning k({"a", "b"});
  for (int i = 0; i < 10002; ++i) k.Pair("a", "b", i % 7 + 1);
  std::string text = k.Text();
  // Past 10,000 pairs they go in a lookup of extension subtables (whose
  // offsets reach past 64 KiB): 5000 lines, a break, 5001 lines, a break,
  // the rest.
  EXPECT_EQ(text.rfind("feature kern {\n lookup kern_pairs useExtension {\n", 0), 0u);
  size_t first = text.find("   subtable;\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.begin() + long(first), '\n'), 2 + 5000);
  size_t second = text.find("   subtable;\n", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(std::count(text.begin() + long(first), text.begin() + long(second), '\n'), 1 + 5001);
  EXPECT_EQ(text.find("   subtable;\n", second + 1), std::string::npos);
}

TEST(KernFeature, ClassPairsOfOneLeftClassStayTogether) {
  std::vector<std::string> names;
  for (int i = 0; i < 1300; ++i) names.push_back("r" + std::to_string(i));
  Kerning k({"L", "M"});
  for (auto& n : names) {
    KERN_GLYPH g;
    g.name = n;
    k.src.glyphs.push_back(g);
  }
  k.Class("_L", {"L"}, true, false);
  k.Class("_M", {"M"}, true, false);
  for (auto& n : names) {
    KERN_CLASS c;
    c.name = "_" + n;
    c.members = {k.Id(n.c_str())};
    c.keyGlyphName = n;
    c.right = true;
    k.src.classes.push_back(c);
    k.src.glyphs[0].pairs.push_back({k.Id(n.c_str()), -1});
  }
  k.Pair("M", "r0", -2);
  std::string text = k.Text();
  // All 1300 pairs of _L in one subtable; _M's first line starts a new one.
  size_t brk = text.find("   subtable;\n");
  ASSERT_NE(brk, std::string::npos);
  EXPECT_EQ(text.substr(brk), "   subtable;\n   pos @_M @_r0 -2;\n} kern;\n");
}

TEST(KernFeature, CompilesWithFeaLib) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP();
  Kerning k({"A", "Agrave", "Aacute", "V", "W", "T", "o"});
  k.Class("_A", {"A", "Agrave", "Aacute"}, true, false);
  k.Class("_V", {"V", "W"}, false, true);
  k.Pair("A", "V", -80);
  k.Pair("Agrave", "V", -50);
  k.Pair("A", "T", -30);
  k.Pair("T", "o", -100);
  std::string fea = "languagesystem DFLT dflt;\n@_A = [A Agrave Aacute];\n@_V = [V W];\n" + k.Text();
  TempDir dir;
  WriteAll(dir.path() / "kern.fea", fea);
  int code = 0;
  std::string out = RunPython(
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "from fontTools.feaLib.builder import addOpenTypeFeatures\n"
      "f = TTFont(sys.argv[1])\n"
      "del f['GPOS']\n"
      "addOpenTypeFeatures(f, sys.argv[2], tables=['GPOS'])\n"
      "lookups = f['GPOS'].table.LookupList.Lookup\n"
      "def value(a, b):\n"
      "    for st in lookups[0].SubTable:\n"
      "        if a not in st.Coverage.glyphs: continue\n"
      "        if st.Format == 1:\n"
      "            recs = st.PairSet[st.Coverage.glyphs.index(a)].PairValueRecord\n"
      "            r = [r for r in recs if r.SecondGlyph == b]\n"
      "            if r: return r[0].Value1.XAdvance\n"
      "        else:\n"
      "            c1 = st.ClassDef1.classDefs.get(a, 0); c2 = st.ClassDef2.classDefs.get(b, 0)\n"
      "            return st.Class1Record[c1].Class2Record[c2].Value1.XAdvance\n"
      "    return 0\n"
      "for p in sys.argv[3:]:\n"
      "    a, b = p.split(',')\n"
      "    print(p, value(a, b))\n",
      {kDejaVuSans, (dir.path() / "kern.fea").string(), "A,V", "Aacute,W", "Agrave,V", "Agrave,W", "Aacute,T", "T,o",
       "V,A"},
      &code);
  ASSERT_EQ(code, 0) << fea;
  EXPECT_EQ(out, "A,V -80\nAacute,W -80\nAgrave,V -50\nAgrave,W -50\nAacute,T -30\nT,o -100\nV,A 0\n") << fea;
}

}  // namespace
