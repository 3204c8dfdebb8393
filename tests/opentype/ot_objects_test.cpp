// Tags, glyph references and class definitions of the layout model.
#include <gtest/gtest.h>

#include <map>

#include "opentype/ot_data.h"

namespace {

TEST(Tags, SetCompareAndOrder) {
  OT_TAG t = 123;
  SetTag(t, nullptr);
  EXPECT_EQ(t, 0u);
  SetTag(t, "abc");  // shorter than four characters: no tag
  EXPECT_EQ(t, 0u);
  SetTag(t, "ligature");
  EXPECT_STREQ(TagToString(t), "liga");
  EXPECT_TRUE(OpenTypeTagEquals(t, "liga"));
  EXPECT_FALSE(OpenTypeTagEquals(t, "lig"));
  // Byte order of the characters, first most significant; DFLT/dflt first.
  EXPECT_TRUE(TagLess(MakeTag("DFLT"), MakeTag("AAAA")));
  EXPECT_TRUE(TagLess(MakeTag("dflt"), MakeTag("ARA ")));
  EXPECT_TRUE(TagLess(MakeTag("Zzzz"), MakeTag("aaaa")));
  EXPECT_TRUE(TagLess(MakeTag("abcd"), MakeTag("abce")));
  EXPECT_FALSE(TagLess(MakeTag("latn"), MakeTag("latn")));
}

class Glyphs : public OT_GLYPHSOURCE {
 public:
  std::map<uint16_t, std::string> names;
  bool GlyphExists(uint16_t id) const override { return names.count(id) != 0; }
  std::string GlyphName(uint16_t id) const override { return names.at(id); }
  uint16_t GlyphClass(uint16_t id) const override { return id == 3 ? 3 : 1; }
};

TEST(GlyphRefs, ResolveNamesAndCompares) {
  Glyphs font;
  font.names = {{1, "A"}, {2, "null"}, {3, "nullmark"}, {4, ""}, {5, ".null"}};
  struct Case {
    const OT_GLYPHSOURCE* font;
    uint16_t id;
    const char* name;
    uint16_t cls;
  };
  const Case cases[] = {
      {nullptr, 7, "_7", 0},                             // no font: the id under its fallback name
      {&font, 1, "A", 1},    {&font, 9, "_9", 0},        // no such glyph
      {&font, 2, "null", 1}, {&font, 3, "nullmark", 3},  // real names, as any other
      {&font, 4, "_4", 1},   {&font, 5, ".null", 1},
  };
  for (const Case& c : cases) {
    OT_GLYPHREF ref;
    ref.SetName("old");
    OT_GLYPHREF::Resolve(ref, c.font, c.id);
    EXPECT_STREQ(ref.name, c.name) << c.id;
    EXPECT_EQ(ref.glyphId, c.id);
    EXPECT_EQ(ref.glyphClass, c.cls) << c.id;
    EXPECT_EQ(ref.nameIndex, -1);
  }
  OT_GLYPHREF a, b;
  a.SetName("a", 5);
  b.SetName("a");
  EXPECT_TRUE(a.SameGlyph(b));  // one index unknown: by name
  b.SetName("b", 5);
  EXPECT_TRUE(a.SameGlyph(b));  // both indices known: by index
  std::string longName(100, 'x');
  a.SetName(longName.c_str());
  EXPECT_EQ(std::string(a.name), longName.substr(0, 63));
  a.Clear();
  EXPECT_EQ(a.glyphId, 0xFFFF);
  EXPECT_FALSE(a.HasName());
  EXPECT_TRUE(IsAutoGlyphName("_12"));
  EXPECT_TRUE(IsAutoGlyphName(""));
  EXPECT_FALSE(IsAutoGlyphName("_a1"));
  EXPECT_FALSE(IsAutoGlyphName("_"));
}

TEST(ClassDefinitions, CollectOnlyListedGlyphs) {
  OT_CLASSDEFINITION def;
  for (auto [name, cls] : {std::pair{"a", 1}, {"b", 0}, {"c", 1}, {"d", 2}}) {
    OT_GLYPHREF g;
    g.SetName(name);
    def.glyphs.push_back(g);
    def.classes.push_back(uint16_t(cls));
  }
  OT_COVERAGE c;
  EXPECT_EQ(def.CollectClass(c, 1), 2);
  EXPECT_EQ(def.CollectClass(c, 0), 1);  // only the glyph listed with class 0
  ASSERT_EQ(c.Count(), 3);
  EXPECT_STREQ(c.glyphs[2].name, "b");
  OT_COVERAGE run;
  run.glyphs = {c.glyphs[1], c.glyphs[2]};
  EXPECT_FALSE(c.MatchAt(run, 0, 2));  // run holds c b, coverage starts a c
  EXPECT_EQ(c.IndexOf(c.glyphs[2]), 2);
}

}  // namespace
