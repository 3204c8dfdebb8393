/*
 * Checks how a glyph stores its Unicode values and its name, and how it derives a character class
 * from them. Each test runs on a fixture that writes an eight-entry name table to a temporary
 * file, loads it and points NAMETABLE::global at it, so glyph methods that look names up find
 * these entries. The tests set a name or values on a one-layer glyph and then compare what the
 * glyph answers.
 */
#include <gtest/gtest.h>

#include "model/encoding/name_table.h"
#include "model/glyph/glyph.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

// Installs a small name table as the program's table for one test.
class GlyphNames : public testing::Test {
 protected:
  void SetUp() override {
    const std::string path = dir.Write("t.nam",
                                       "%%VELTRAX NAMETABLE\n0x0031 one\n0x0041 A\n0x0061 a\n0x00C5 Aring\n"
                                       "0x212B Aring\n0x00B5 mu\n0x03BC mu\n0x0410 afii10017\n");
    ASSERT_TRUE(table.Load(path.c_str()));
    NAMETABLE::global = &table;
  }
  // The pointer is cleared before the fixture destroys its table member, so no later test can
  // reach a dead table through the global.
  void TearDown() override { NAMETABLE::global = nullptr; }
  TempDir dir;
  NAMETABLE table;
};

}  // namespace

TEST_F(GlyphNames, AddFindRemoveValues) {
  GLYPH g(1);
  EXPECT_EQ(g.GetUnicode(0), 0xFFFFu);
  EXPECT_FALSE(g.RemoveUnicodeAt(0));
  EXPECT_TRUE(g.AddUnicode(0x41));
  EXPECT_EQ(g.unicodes, nullptr);
  EXPECT_TRUE(g.AddUnicode(0x42));
  ASSERT_NE(g.unicodes, nullptr);
  EXPECT_EQ(g.UnicodeCount(), 2);
  EXPECT_FALSE(g.AddUnicode(0x41));
  EXPECT_EQ(g.FindUnicode(0x42), 1);
  EXPECT_TRUE(g.RemoveUnicodeAt(1));
  EXPECT_EQ(g.unicodes, nullptr);  // back to the single value
  // With one value held outside the array the index makes no difference: 5 gives 0x41 just as 0
  // would.
  EXPECT_EQ(g.GetUnicode(5), 0x41u);
  // One value is present already, so the loop adds 63 more, 0x100 to 0x13E, and stops at the limit
  // of 64.
  for (uint32_t u = 0x100; g.UnicodeCount() < 64; ++u) ASSERT_TRUE(g.AddUnicode(u));
  EXPECT_FALSE(g.AddUnicode(0x9999));  // the 65th value
  EXPECT_FALSE(g.AddUnicode(0xFFFFFFFFu));
  EXPECT_FALSE(g.SetUnicodeAt(0x50, 64));
  EXPECT_TRUE(g.SetUnicodeAt(0x50, 63));
  g.ResetUnicodes();
  EXPECT_EQ(g.UnicodeCount(), 0);
}

TEST_F(GlyphNames, ZeroNeedsTheArray) {
  GLYPH g(1);
  EXPECT_TRUE(g.AddUnicode(0));
  // A lone 0 still allocates the array, whereas a lone 0x41 in the test above does not.
  ASSERT_NE(g.unicodes, nullptr);
  EXPECT_EQ(g.UnicodeCount(), 1);
  EXPECT_EQ(g.GetUnicode(0), 0u);
  EXPECT_TRUE(g.AddUnicode(0x41));
  EXPECT_TRUE(g.RemoveUnicodeAt(1));  // removing 0x41 from [0, 0x41] keeps [0]
  ASSERT_NE(g.unicodes, nullptr);
  EXPECT_EQ(g.GetUnicode(0), 0u);
  GLYPH h(1);
  h.AddUnicode(0x41);
  h.AddUnicode(0);
  EXPECT_EQ(h.UnicodeCount(), 2);
  GLYPH copy(1);
  copy.CopyUnicodes(&h);
  EXPECT_EQ(copy.GetUnicode(1), 0u);
  // The target holds two values from the copy before, so this one must also shrink the count to 1.
  copy.CopyUnicodes(&g);
  EXPECT_EQ(copy.UnicodeCount(), 1);
}

TEST_F(GlyphNames, NamesInlineAndOnTheHeap) {
  GLYPH g(1);
  g.SetName("abcdefghijklmn\n", false);  // 15 characters: kept as they are
  EXPECT_EQ(g.name, g.nameBuffer);
  EXPECT_STREQ(g.name, "abcdefghijklmn\n");
  g.SetName("abcdefghijklmnopqrs\n", false);  // 20: trimmed on the heap
  EXPECT_NE(g.name, g.nameBuffer);
  EXPECT_STREQ(g.name, "abcdefghijklmnopqrs");
  g.SetName(nullptr, false);
  EXPECT_EQ(g.name, nullptr);
}

TEST_F(GlyphNames, UnicodesFromTheTableAndTheMatchFlag) {
  GLYPH g(1);
  g.SetName("mu", true);
  EXPECT_EQ(g.UnicodeMatchesName(), 0);  // named, listed, without values
  g.SetUnicodesFromNameTable();
  EXPECT_EQ(g.UnicodeCount(), 2);
  EXPECT_EQ(g.GetUnicode(0), 0xB5u);
  EXPECT_EQ(g.GetUnicode(1), 0x3BCu);
  EXPECT_EQ(g.UnicodeMatchesName(), 1);
  g.AddUnicode(0xE123);  // private use values are ignored
  EXPECT_EQ(g.UnicodeMatchesName(), 1);
  g.AddUnicode(0x41);
  EXPECT_EQ(g.UnicodeMatchesName(), 0);
  GLYPH u(1);
  u.SetName("uni0416", true);
  // The table has no "uni0416"; the value to compare comes from the hexadecimal digits in the
  // name.
  u.AddUnicode(0x416);
  EXPECT_EQ(u.UnicodeMatchesName(), 1);
  u.AddUnicode(0x417);  // not the value the name spells
  EXPECT_EQ(u.UnicodeMatchesName(), 0);
  GLYPH unknown(1);
  unknown.SetName("foo", true);
  unknown.AddUnicode(0x41);
  EXPECT_EQ(unknown.UnicodeMatchesName(), 1);  // nothing to compare with
}

TEST_F(GlyphNames, CharacterClasses) {
  struct Case {
    const char* name;
    uint32_t value;  // 0: none
    bool lower, upper, digit, smallcap;
  };
  // The classes can overlap: "one" is both lowercase and a digit. A name outside the table can go
  // by its first letter, as "zeta_x" does, but "afii99999" gets no class, and a bare "sc" is no
  // small cap.
  const Case cases[] = {
      {"one", 0, true, false, true, false},  // derived U+0031: not uppercase
      {"A", 0, false, true, false, false},
      {"a.sc", 0, true, false, false, true},  // base "a"
      {"A.SMCP", 0, false, true, false, true},
      {"Asmall", 0, false, true, false, true},  // not in the table: its first letter decides
      {"sc", 0, true, false, false, false},
      {"afii10017", 0, false, true, false, false},
      {"afii99999", 0, false, false, false, false},
      {"zeta_x", 0, true, false, false, false},
      {"x", 0x416, false, true, false, false},  // own values decide
      {"X", 0x661, false, false, true, false},  // ARABIC-INDIC DIGIT ONE
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    g.SetName(c.name, false);
    // Adding the 0 would store a real value, and the row would then no longer test classification
    // by name.
    if (c.value) g.AddUnicode(c.value);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(g.IsLowercase(), c.lower);
    EXPECT_EQ(g.IsUppercase(), c.upper);
    EXPECT_EQ(g.IsDigit(), c.digit);
    EXPECT_EQ(g.IsSmallCap(), c.smallcap);
  }
}
