/*
 * Checks glyph classes, which a FONT stores as text such as "_A: A' Agrave", and what it derives
 * from them: member indices, key glyphs, kerning and metrics flags, expanded kerning pairs and the
 * exchange text formats. The fixture loads the same eight glyphs for each test, so the numbers in
 * the expectations are indices into that list. Flags are handled as arrays parallel to the class
 * list: a test gets the array, edits entries and sets it back. The text tests read a definition,
 * inspect classes and flags, and in one case write them out and read them again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/settings/options.h"
#include "support/font_fixture.h"

namespace {

class FontClasses : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    // 0 A, 1 Agrave, 2 Aacute, 3 O, 4 Ograve, 5 V, 6 W, 7 T
    for (const char* n : {"A", "Agrave", "Aacute", "O", "Ograve", "V", "W", "T"}) Fill(f, {MakeGlyph(n)});
  }
  // Copies the parsed indices into a vector for comparison. The key is a position within that
  // result, not a glyph index, and -1 when there is none.
  std::vector<int> List(const char* def, int* key) {
    EXARRAY<int> out;
    *key = f.ParseKerningClass(out, def);
    return std::vector<int>(out.data, out.data + out.count);
  }
  FONT f;
};

struct Pair {
  int left, right, value;
  bool operator==(const Pair&) const = default;
};

// Keeps only the first value of each pair, which is enough for the fonts used here.
std::vector<Pair> Flat(const EXARRAY<KERNPAIRRECORD>& pairs) {
  std::vector<Pair> out;
  for (int i = 0; i < pairs.count; ++i)
    out.push_back({pairs.data[i].left, pairs.data[i].right, pairs.data[i].values[0]});
  return out;
}

}  // namespace

TEST_F(FontClasses, DefinitionsAndKeyGlyphs) {
  int key = 0;
  EXPECT_EQ(List("_A: A' Agrave Aacute", &key), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(key, 0);
  // The apostrophe marks the key. O is glyph 3 but stands second in the list, so the key is 1.
  // Members keep the order of the text.
  EXPECT_EQ(List("_O: Ograve O'", &key), (std::vector<int>{4, 3}));
  EXPECT_EQ(key, 1);
  EXPECT_EQ(List("_X: Xx Yy", &key), std::vector<int>{});
  EXPECT_EQ(key, -1);
  EXPECT_EQ(List("ot: O Ograve", &key), (std::vector<int>{3, 4}));
  EXPECT_EQ(key, -1);  // not a kerning or metrics class
  EXPECT_EQ(List("_Q: Qmissing' O", &key), (std::vector<int>{3}));
  EXPECT_EQ(key, 0);  // the missing key is forgotten

  char out[64];
  EXPECT_EQ(FONT::GetClassKeyGlyphName(out, sizeof out, "_O: Ograve, O'"), 1);
  EXPECT_STREQ(out, "O");
  EXPECT_EQ(FONT::GetClassKeyGlyphName(out, sizeof out, "_O:"), 0);
  FONT::GetClassName(out, sizeof out, "_O: O");
  EXPECT_STREQ(out, "_O");
  const char* def = "_A: A' Agrave";
  // The result points into the definition itself: "Agrave" starts at offset 7. The class name is
  // copied with its colon here, while GetClassName leaves the colon out.
  EXPECT_EQ(FONT::FindGlyphNameInClass("Agrave", def, out, sizeof out), def + 7);
  EXPECT_STREQ(out, "_A:");
  // Names are matched whole, so a mere prefix of Agrave is not found.
  EXPECT_EQ(FONT::FindGlyphNameInClass("Agr", def, nullptr, 0), nullptr);

  f.AddClass("_A: A' Agrave Aacute");
  f.AddClass(".O: Ograve O'");
  f.AddClass("feat: A O");
  EXPECT_EQ(f.FindClass(".O"), 1);
  EXPECT_EQ(f.FindClass(nullptr), -1);
  EXPECT_EQ(f.FindClassByGlyphList("A O", false, false), 2);
  EXPECT_EQ(f.FindClassByGlyphList("A O", true, false), -1);
  f.UpdateKeyGlyphClasses();
  // Glyph A is also listed in "feat", but only the class with the underscore counts it as a key
  // glyph.
  EXPECT_EQ(f.GetGlyph(0)->keyClasses.count, 1);
  EXPECT_EQ(f.GetGlyph(3)->keyClasses.data[0], 1);
  EXARRAY<int> keyed, members;
  // Agrave belongs to _A without being its key, so the class appears among the members and not
  // among the keyed ones.
  f.ListClassesOfGlyph(keyed, 1, &members, '_');
  EXPECT_EQ(keyed.count, 0);
  ASSERT_EQ(members.count, 1);
  EXPECT_EQ(members.data[0], 0);
}

TEST_F(FontClasses, FlagBlobsRoundTrip) {
  f.AddClass("_A: A' Agrave");
  f.AddClass("_V: V' W");
  f.AddClass(".O: O' Ograve");
  // An entry exists for each class even before any flags have been stored, so a caller can index
  // the array by class number.
  EXARRAY<CLASSFLAGS> k;
  f.GetClassFlags(k);
  ASSERT_EQ(k.count, 3);
  EXPECT_EQ(k.data[0].keyGlyph, -1);
  k.data[0].left = 1;
  k.data[0].value = -80;
  k.data[1].right = 1;
  f.SetClassFlags(k);
  EXARRAY<CLASSMETRICSFLAGS> m;
  f.GetClassMetricsFlags(m);
  EXPECT_EQ(f.classMetricsFlags, nullptr);
  f.SetClassMetricsFlags(m);
  EXPECT_EQ(f.classMetricsFlags, nullptr);  // nothing flagged: no blob
  m.data[2].width = 1;
  m.data[2].mode = 2;
  m.data[2].value2 = 7;
  f.SetClassMetricsFlags(m);

  EXARRAY<CLASSFLAGS> k2;
  f.GetClassFlags(k2);
  EXPECT_TRUE(k2.data[0].left);
  EXPECT_EQ(k2.data[0].value, -80);
  EXPECT_TRUE(k2.data[1].right);
  EXPECT_FALSE(k2.data[2].left);
  EXARRAY<CLASSMETRICSFLAGS> m2;
  f.GetClassMetricsFlags(m2);
  EXPECT_TRUE(m2.data[2].width);
  EXPECT_EQ(m2.data[2].mode, 2);
  EXPECT_EQ(m2.data[2].value2, 7);
  // The test never sets this field; a class with a metrics flag reads back as enabled, and one
  // without reads back as 0.
  EXPECT_EQ(m2.data[2].enabled, 1);
  EXPECT_EQ(m2.data[0].enabled, 0);

  // One number per glyph: 4 and 1 for the key and the other members of a left class, 8 and 2 for
  // those of a right class, 0 for glyphs in no kerning class. The caller owns the array.
  uint8_t* roles = f.ClassKerningRoles(nullptr);
  ASSERT_NE(roles, nullptr);
  EXPECT_EQ(roles[0], 4);  // key of a left class
  EXPECT_EQ(roles[1], 1);
  EXPECT_EQ(roles[5], 8);
  EXPECT_EQ(roles[6], 2);
  EXPECT_EQ(roles[3], 0);
  delete[] roles;
}

TEST_F(FontClasses, ClassKerningExpansion) {
  f.AddClass("_A: A' Agrave");
  f.AddClass("_V: V' W");
  EXARRAY<CLASSFLAGS> k;
  f.GetClassFlags(k);
  k.data[0].left = 1;
  k.data[1].right = 1;
  f.SetClassFlags(k);
  // This one pair between the two key glyphs stands for 2 x 2 pairs: A and Agrave on the left,
  // each with V and W on the right.
  AddKern(f.GetGlyph(0), 5, -80);  // A V
  EXARRAY<KERNPAIRRECORD> pairs;
  f.ExpandClassKerning(pairs, 0, 0, nullptr, 0, nullptr, 0);
  EXPECT_EQ(Flat(pairs), (std::vector<Pair>{{0, 5, -80}, {0, 6, -80}, {1, 5, -80}, {1, 6, -80}}));

  AddKern(f.GetGlyph(1), 6, -60);  // a real Agrave W wins over the class value
  AddKern(f.GetGlyph(7), 5, -40);  // T against the V class
  // T is in no class, so only its right side is expanded. The array is reused, and the six
  // expected pairs show that its earlier contents are replaced rather than added to.
  f.ExpandClassKerning(pairs, 0, 0, nullptr, 0, nullptr, 0);
  EXPECT_EQ(Flat(pairs),
            (std::vector<Pair>{{0, 5, -80}, {0, 6, -80}, {1, 5, -80}, {1, 6, -60}, {7, 5, -40}, {7, 6, -40}}));

  const char* names[] = {"A", "V", "T"};
  // With the names A, V and T given, only pairs made of those glyphs remain; Agrave and W drop
  // out.
  f.ExpandClassKerning(pairs, 2, 0, nullptr, 0, names, 3);
  EXPECT_EQ(Flat(pairs), (std::vector<Pair>{{0, 5, -80}, {7, 5, -40}}));
  // The limit of 2 cuts the list, and one of the strongest pairs, of size 80, must come first.
  f.ExpandClassKerning(pairs, 16, 2, nullptr, 0, nullptr, 0);
  ASSERT_EQ(pairs.count, 2);
  EXPECT_EQ(std::abs(pairs.data[0].values[0]), 80);
}

TEST_F(FontClasses, ClassesTextRoundTrip) {
  // The sample mixes layouts on purpose: upper and lower case keywords, a class on a single line,
  // and a metrics entry whose second number stands on the next line.
  const char* text =
      "%%VELTRAX CLASSES\n\n%%CLASS _A\n%%GLYPHS A' Agrave\n%%KERNING L -20\n%%METRICS W 0\n5\n%%END\n"
      "%%class .O %%glyphs O' Ograve %%metrics LR% -3 65535 %%end\n"
      "%%CLASS plain\n%%GLYPHS V W\n%%END\n";
  ASSERT_EQ(f.ReadClassesText(int(std::strlen(text)), text, nullptr), 0);
  ASSERT_EQ(f.classes.count, 3);
  EXPECT_STREQ(f.classes.data[0], "_A: A' Agrave");
  EXARRAY<CLASSFLAGS> k;
  f.GetClassFlags(k);
  EXPECT_TRUE(k.data[0].left);
  EXPECT_EQ(k.data[0].value, -20);
  EXARRAY<CLASSMETRICSFLAGS> m;
  f.GetClassMetricsFlags(m);
  EXPECT_TRUE(m.data[0].width);
  EXPECT_EQ(m.data[0].value2, 5);
  EXPECT_TRUE(m.data[1].left && m.data[1].right);
  EXPECT_EQ(m.data[1].mode, 1);
  EXPECT_EQ(m.data[1].value1, -3);
  // Reading also refreshes the key glyph lists, without a separate call to UpdateKeyGlyphClasses.
  EXPECT_EQ(f.GetGlyph(0)->keyClasses.count, 1);

  std::string written;
  f.WriteClassesText(written);
  // Negative kerning values are written as unsigned 16-bit numbers: -20 becomes 65536 - 20 =
  // 65516. The second font below must read that form back and write the same text.
  EXPECT_NE(written.find("%%KERNING L 65516\n"), std::string::npos);
  EXPECT_NE(written.find("%%METRICS W 0 \n5\n"), std::string::npos);
  FONT g;
  for (int i = 0; i < f.GlyphCount(); ++i) Fill(g, {MakeGlyph(f.GetGlyph(i)->name)});
  ASSERT_EQ(g.ReadClassesText(int(written.size()), written.c_str(), nullptr), 0);
  std::string again;
  g.WriteClassesText(again);
  EXPECT_EQ(again, written);

  std::string feature;
  // The class that starts with a dot is left out, hence 2. The apostrophe of the key turns into a
  // blank, which gives the two spaces after A.
  EXPECT_EQ(f.WriteClassesFeatureText(feature), 2);
  EXPECT_EQ(feature, "@_A=[A  Agrave];\n@plain=[V W];\n");
  EXPECT_EQ(f.ReadClassesText(5, "hello", nullptr), -1);
}

TEST_F(FontClasses, MissingGlyphsAndTheCallback) {
  const char* text =
      "%%VELTRAX CLASSES\n%%CLASS _A\n%%GLYPHS A' Zmiss Agrave Zmiss\n%%END\n"
      "%%CLASS _Z\n%%GLYPHS Zmiss Ymiss\n%%KERNING R 5\n%%END\n";
  static std::vector<std::vector<std::string>> calls;
  static int answer;
  calls.clear();
  // The lambda captures nothing, so the calls and the answer are static, and the list is cleared
  // before use.
  auto cb = [](FONT*, const std::vector<std::string>& names) {
    calls.push_back(names);
    return answer;
  };
  answer = 0;
  {
    FONT g;
    Fill(g, {MakeGlyph("A"), MakeGlyph("Agrave")});
    g.ReadClassesText(int(std::strlen(text)), text, cb);
    EXPECT_EQ(g.classes.count, 2);
  }
  ASSERT_EQ(calls.size(), 1u);
  // Missing names are collected over the whole text and reported once, without repeats, although
  // Zmiss occurs three times.
  EXPECT_EQ(calls[0], (std::vector<std::string>{"Zmiss", "Ymiss"}));
  answer = 7;
  {
    FONT g;
    Fill(g, {MakeGlyph("A"), MakeGlyph("Agrave")});
    g.ReadClassesText(int(std::strlen(text)), text, cb);
    // Answer 7 strips the missing names. Class _Z is left with no members and disappears, and its
    // right flag must not slide onto _A.
    ASSERT_EQ(g.classes.count, 1);
    EXPECT_STREQ(g.classes.data[0], "_A: A' Agrave");
    EXPECT_EQ(g.classKerningFlags != nullptr, true);
    EXARRAY<CLASSFLAGS> k;
    g.GetClassFlags(k);
    EXPECT_FALSE(k.data[0].right);
  }
  answer = 900;
  {
    FONT g;
    Fill(g, {MakeGlyph("A"), MakeGlyph("Agrave")});
    g.ReadClassesText(int(std::strlen(text)), text, cb);
    // Answer 900 creates the missing glyphs instead, marks them and counts as a change to the
    // font.
    ASSERT_NE(g.GetGlyphByName("Zmiss"), nullptr);
    EXPECT_EQ(g.GetGlyphByName("Ymiss")->mark, 245);
    EXPECT_EQ(g.modified, 1);
  }
}

TEST_F(FontClasses, PlainLinesAndAssistanceTexts) {
  // The comment line and the name with a space are skipped, but a line without a colon ends the
  // reading, so _T is never added.
  const char* plain = "_A: A' Agrave\n% a comment\nbad name: A\n_V: V W\nno colon here\n_T: T\n";
  ASSERT_EQ(f.ReadClassesText(int(std::strlen(plain)), plain, nullptr), 0);
  ASSERT_EQ(f.classes.count, 2);
  EXPECT_STREQ(f.classes.data[1], "_V: V W");

  // The number after the class name chooses the side: 1024 is left, 2048 is right, and 3072, their
  // sum, is both. A line for an unknown class is ignored.
  std::string kern =
      "%%VELTRAX KERNING ASSISTANCE\r\n%%CLASSES\r\n_O: O' Ograve\r\n%%CLASSES_END\r\n"
      "_A 1024 -50\r\n_O 2048 30\r\nnosuch 1024 1\r\n";
  kern += "_V 3072 " + std::string(5000, '9') + "\r\n";  // an overlong field is read safely
  kern += std::string(3000, 'x') + " 1024 1\r\n";
  ASSERT_EQ(f.ReadClassesText(int(kern.size()), kern.c_str(), nullptr), 0);
  EXPECT_EQ(f.FindClass("_O"), 2);
  EXARRAY<CLASSFLAGS> k;
  f.GetClassFlags(k);
  EXPECT_TRUE(k.data[0].left);
  EXPECT_EQ(k.data[0].value, -50);
  EXPECT_TRUE(k.data[2].right);
  EXPECT_TRUE(k.data[1].left && k.data[1].right);

  const char* metrics = "%%VELTRAX METRICS ASSISTANCE\n_T 10 4099 20\n";
  ASSERT_EQ(f.ReadClassesText(int(std::strlen(metrics)), metrics, nullptr), 0);
  EXARRAY<CLASSMETRICSFLAGS> m;
  f.GetClassMetricsFlags(m);
  // _T is not a class of the font (reading stopped at "no colon here").
  for (int i = 0; i < m.count; ++i) EXPECT_EQ(m.data[i].enabled, 0);
  f.AddClass("_T: T");
  ASSERT_EQ(f.ReadClassesText(int(std::strlen(metrics)), metrics, nullptr), 0);
  f.GetClassMetricsFlags(m);
  // Index 3, because _A, _V and _O came first. The middle number of the line, 4099, is read as the
  // width flag with mode 2.
  const CLASSMETRICSFLAGS& t = m.data[3];
  EXPECT_TRUE(t.width);
  EXPECT_EQ(t.value1, 10);
  EXPECT_EQ(t.value2, 20);
  EXPECT_EQ(t.mode, 2);
}

TEST_F(FontClasses, DamagedTextsAreReadWithoutHarm) {
  const char* headers[] = {"%%VELTRAX CLASSES\n", "%%VELTRAX KERNING ASSISTANCE\n%%CLASSES\n",
                           "%%VELTRAX METRICS ASSISTANCE\n", "_A: A\n"};
  // A fixed seed makes the same 4 x 50 texts on each run, so a failure can be repeated. The
  // unsigned arithmetic simply wraps.
  uint32_t seed = 12345;
  auto next = [&]() { return seed = seed * 1103515245u + 12345u; };
  const char alphabet[] = "%:'_ \t\r\nAVOWTLRW0123456789-CLASSGLYPHSKERNINGMETRICSEND";
  for (const char* h : headers)
    for (int round = 0; round < 50; ++round) {
      std::string text = h;
      const int n = int(next() % 600);
      // The shift skips the low bits, which repeat quickly in this kind of generator, and the -1
      // keeps the terminating zero out of the text.
      for (int k = 0; k < n; ++k) text += alphabet[(next() >> 8) % (sizeof alphabet - 1)];
      FONT g;
      Fill(g, {MakeGlyph("A"), MakeGlyph("V")});
      // The size may end the text early: nothing is read beyond it.
      const int size = int(text.size()) - int(next() % 5);
      // Either answer, 0 or a negative one, is acceptable for such input. Writing and expanding
      // afterwards checks that whatever was stored can still be used.
      EXPECT_LE(g.ReadClassesText(size, text.c_str(), nullptr), 0);
      std::string out;
      g.WriteClassesText(out);
      EXARRAY<KERNPAIRRECORD> pairs;
      g.ExpandClassKerning(pairs, 0, 0, nullptr, 0, nullptr, 0);
    }
}
