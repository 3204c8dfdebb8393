#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "support/font_fixture.h"

using FontLookup = FontTest;

TEST_F(FontLookup, NameIndexSearchAndRename) {
  FONT f;
  int i = 42;
  EXPECT_EQ(f.FindGlyphByName(nullptr, &i, 1), 0);
  EXPECT_EQ(i, 42);
  EXPECT_EQ(f.FindGlyphByName("A", &i, 1), 0);
  EXPECT_EQ(i, -1);
  Fill(f, {MakeGlyph("c"), MakeGlyph(nullptr), MakeGlyph("a"), MakeGlyph("b"), nullptr});
  for (int use : {0, 1}) {
    EXPECT_EQ(f.FindGlyphByName("a", &i, use), 1);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(f.FindGlyphByName("c", &i, use), 1);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(f.FindGlyphByName("zz", &i, use), 0);
  }
  EXPECT_EQ(f.GetGlyphByName("b"), f.GetGlyph(3));
  // Renaming b to z keeps the index sorted: a, c, z.
  ASSERT_EQ(f.UpdateNameIndexForRename(3, "z"), 1);
  f.GetGlyph(3)->SetName("z", true);
  std::vector<std::string> order;
  for (int k = 0; k < 3; ++k) order.push_back(f.GetGlyph(f.nameIndex[k])->name);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "z"}));
  EXPECT_EQ(f.FindGlyphByName("z", &i, 1), 1);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(f.FindGlyphByName("b", &i, 1), 0);
}

// The index is the order strcmp gives, the glyph order among equal names,
// unnamed glyphs last: names that agree in their first eight bytes, a name
// and its extensions, bytes past 0x7F, an empty name, repeats and gaps.
TEST_F(FontLookup, NameIndexIsStrcmpOrderWithGlyphOrderAmongEquals) {
  std::vector<const char*> names = {"uni0041.sc", nullptr,      "uni0041",    "uni0041.sc", "uni00410",  "a",
                                    "\xC3\xA9",   "uni0041.s",  "abcdefgh",   "abcdefg",    "abcdefghi", nullptr,
                                    "abcdefgh",   "uni0041.sc", "-",          "\x7F",       "A",         "abcdefghij",
                                    "B.alt",      "B",          "uni0041.sd", "abcdefgh",   nullptr,     "z",
                                    "",           "abcdefgi",   "abcdefh",    "uni004103"};
  FONT f;
  for (const char* name : names) Fill(f, {MakeGlyph(name)});
  auto expected = [&names] {
    std::vector<int> order(names.size());
    for (size_t i = 0; i < names.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      if (!names[size_t(a)] || !names[size_t(b)]) return names[size_t(a)] && !names[size_t(b)];
      return std::strcmp(names[size_t(a)], names[size_t(b)]) < 0;
    });
    return order;
  };
  auto index = [&f] { return std::vector<int>(f.nameIndex, f.nameIndex + f.nameIndexCount); };
  f.BuildNameIndex();
  EXPECT_EQ(index(), expected());
  // Built again over an index still in order it stays; over one a rename
  // behind its back (a name moved, a glyph's name dropped) has put out of
  // order it is built anew.
  f.BuildNameIndex();
  EXPECT_EQ(index(), expected());
  for (const auto& [glyph, name] : {std::pair<int, const char*>{5, "zzzz"}, {2, nullptr}, {1, "uni0041.sc"}}) {
    names[size_t(glyph)] = name;
    f.GetGlyph(glyph)->SetName(name, true);
    f.BuildNameIndex();
    EXPECT_EQ(index(), expected()) << glyph;
  }
  int i = -1;
  for (const char* name : {"abcdefgh", "uni0041.sc", "abcdefghij", "\xC3\xA9", "-"}) {
    EXPECT_EQ(f.FindGlyphByName(name, &i, 1), 1) << name;
    EXPECT_STREQ(f.GetGlyph(i)->name, name);
  }
  EXPECT_EQ(f.FindGlyphByName("abcdefghh", &i, 1), 0);
}

// Many names drawn from a few bytes, so that every byte of the first eight
// varies, many names share their first eight bytes and many repeat: the
// index is still strcmp's order with the glyph order among equals, the
// unnamed and the empty slots last.
TEST_F(FontLookup, NameIndexOfManySimilarNames) {
  for (const int count : {2, 300, 3000}) {
    SCOPED_TRACE(count);
    std::vector<std::string> spelled;
    std::vector<bool> hasName;
    FONT f;
    uint32_t state = 12345u + uint32_t(count);
    auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 16; };
    for (int i = 0; i < count; ++i) {
      const uint32_t kind = next() % 16;
      std::string name;
      const size_t length = kind < 2 ? 0 : next() % 14;
      // Most names start alike: a byte nearly all of them share still
      // orders the few that differ there.
      for (size_t k = 0; k < length; ++k)
        name += k == 0 && next() % 16 ? 'a' : "ab\xC3.\x01z"[next() % (k < 9 ? 4 : 6)];
      spelled.push_back(name);
      hasName.push_back(kind != 0);
      if (kind == 0)
        Fill(f, {next() % 2 ? MakeGlyph(nullptr) : nullptr});
      else
        Fill(f, {MakeGlyph(name.c_str())});
    }
    std::vector<int> expected(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) expected[size_t(i)] = i;
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      if (!hasName[size_t(a)] || !hasName[size_t(b)]) return hasName[size_t(a)] && !hasName[size_t(b)];
      return std::strcmp(spelled[size_t(a)].c_str(), spelled[size_t(b)].c_str()) < 0;
    });
    f.BuildNameIndex();
    ASSERT_EQ(f.nameIndexCount, count);
    EXPECT_EQ(std::vector<int>(f.nameIndex, f.nameIndex + count), expected);
  }
}

// An index left to be checked at its next use: a lookup or a rename's
// update after names changed behind its back sees the new names, as a
// check made at once would have.
TEST_F(FontLookup, NameIndexLeftToBeCheckedIsCheckedWhenUsed) {
  FONT f;
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) Fill(f, {MakeGlyph(name)});
  auto names = [&f] {
    std::vector<std::string> out;
    for (int k = 0; k < f.nameIndexCount; ++k) out.push_back(f.GetGlyph(f.nameIndex[k])->name);
    return out;
  };
  int i = -1;
  f.CheckNameIndexWhenUsed();  // no index yet: the lookup builds one
  ASSERT_EQ(f.FindGlyphByName("c", &i, 1), 1);
  EXPECT_EQ(i, 2);
  // Unchanged names: the index serves as it was.
  f.CheckNameIndexWhenUsed();
  ASSERT_EQ(f.FindGlyphByName("g", &i, 1), 1);
  EXPECT_EQ(i, 6);
  // The first name moved to the end: the old order would not find it.
  f.CheckNameIndexWhenUsed();
  f.GetGlyph(0)->SetName("h", true);
  ASSERT_EQ(f.FindGlyphByName("h", &i, 1), 1);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(f.FindGlyphByName("a", &i, 1), 0);
  // A rename's update over an index a rename behind its back put out of
  // order finds its glyph in the checked one.
  f.CheckNameIndexWhenUsed();
  f.GetGlyph(1)->SetName("zz", true);
  ASSERT_EQ(f.UpdateNameIndexForRename(2, "a0"), 1);
  f.GetGlyph(2)->SetName("a0", true);
  EXPECT_EQ(names(), (std::vector<std::string>{"a0", "d", "e", "f", "g", "h", "zz"}));
  ASSERT_EQ(f.FindGlyphByName("zz", &i, 1), 1);
  EXPECT_EQ(i, 1);
}

// A font "named once" promises that the glyph holding a name is the one a
// lookup finds: a repeat anywhere in the order, a glyph without a name, an
// empty slot, or lookups that walk the glyphs in order break the promise.
TEST_F(FontLookup, EveryGlyphNamedOnceOnlyWhenNoNameRepeats) {
  const struct {
    std::vector<const char*> names;  // "-" for an empty slot
    bool once;
  } cases[] = {
      {{}, false},
      {{"a"}, true},
      {{"c", "a", "b", "abcdefgh", "abcdefghi"}, true},
      {{"a", "b", "a"}, false},                       // repeat far apart in glyph order
      {{"x", "abcdefgh1", "y", "abcdefgh1"}, false},  // repeat beyond the first eight bytes
      {{"a", nullptr, "b"}, false},
      {{"a", "-", "b"}, false},
      {{"", "a"}, true},
  };
  for (const auto& c : cases) {
    FONT f;
    for (const char* name : c.names) Fill(f, {name && std::strcmp(name, "-") == 0 ? nullptr : MakeGlyph(name)});
    EXPECT_EQ(f.EveryGlyphNamedOnce(), c.once) << c.names.size();
    if (!c.once) continue;
    for (int g = 0; g < f.GlyphCount(); ++g) {
      int i = -1;
      EXPECT_EQ(f.FindGlyphByName(f.GetGlyph(g)->name, &i, 1), 1);
      EXPECT_EQ(i, g);
    }
    f.useNameIndex = 0;
    EXPECT_FALSE(f.EveryGlyphNamedOnce());
  }
  // A rename behind the index's back that makes a repeat is seen.
  FONT f;
  for (const char* name : {"a", "b", "c", "d"}) Fill(f, {MakeGlyph(name)});
  ASSERT_TRUE(f.EveryGlyphNamedOnce());
  f.CheckNameIndexWhenUsed();
  f.GetGlyph(3)->SetName("a", true);
  EXPECT_FALSE(f.EveryGlyphNamedOnce());
}

TEST_F(FontLookup, EncodingCellsWithExtraCellsAndGeneratedNames) {
  FONT f(1);
  Fill(f, {MakeGlyph("A"), MakeGlyph("foo")});
  EXPECT_EQ(f.CellToGlyphIndex(65), -1);  // no map yet
  EXPECT_EQ(f.MapCellsByEncoding(), 256);
  EXPECT_EQ(f.CellToGlyphIndex(65), 0);
  EXPECT_EQ(f.CellToGlyphIndex(256), 1);
  EXPECT_EQ(f.lastCell, 256);
  EXPECT_EQ(f.CellToGlyphIndexReverse(1), 256);
  EXPECT_STREQ(f.GetCellName(66), "B");
  EXPECT_EQ(f.GetCellName(1), nullptr);  // an unnamed code reads "_0001"

  // An unnamed glyph gets a name; one really called "null" keeps it.
  FONT g(1);
  FillNumbered(g, 7);
  Fill(g, {MakeGlyph(nullptr), MakeGlyph("null")});
  g.RebuildCellMap();
  EXPECT_STREQ(g.GetGlyph(7)->name, "_7");
  EXPECT_STREQ(g.GetGlyph(8)->name, "null");

  // A name the encoding holds twice places its glyph at its first code.
  FONT d(1);
  Fill(d, {MakeGlyph("dup"), MakeGlyph("other")});
  ASSERT_NE(d.encoding, nullptr);
  d.encoding->Clear();
  d.encoding->SetName(20, "dup");
  d.encoding->SetName(10, "dup");
  d.MapCellsByEncoding();
  EXPECT_EQ(d.CellToGlyphIndex(10), 0);
  EXPECT_EQ(d.CellToGlyphIndex(20), -1);
  EXPECT_EQ(d.CellToGlyphIndex(256), 1);
}

// Each glyph goes to the first code of its name as FindName finds it:
// names told apart only past their first eight bytes, names that start
// others, and an encoding large enough that many names share a slot.
TEST_F(FontLookup, EncodingCellsFindEveryNameByItsWholeSpelling) {
  FONT f(1);
  ASSERT_NE(f.encoding, nullptr);
  f.encoding->Clear();
  const std::vector<std::string> encoded = {"a",         "ab",         "abcdefg",      "abcdefgh",
                                            "abcdefghi", "abcdefghij", "abcdefghijkl", "abcdefgh",
                                            "x.sc",      "",           "\xC3\xA9",     "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
  int code = 0;
  for (const std::string& name : encoded) f.encoding->SetName(code++, name.c_str());
  for (int k = 0; k < 600; ++k) f.encoding->SetName(code++, ("uni" + std::to_string(1000 + k)).c_str());
  const std::vector<std::string> glyphNames = {"a",
                                               "ab",
                                               "abc",
                                               "abcdefg",
                                               "abcdefgh",
                                               "abcdefgi",
                                               "abcdefghi",
                                               "abcdefghj",
                                               "abcdefghij",
                                               "abcdefghijk",
                                               "abcdefghijkl",
                                               "x",
                                               "x.sc",
                                               "x.s",
                                               "\xC3\xA9",
                                               "\xC3",
                                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                               "ABCDEFGHIJKLMNOPQRSTUVWXY",
                                               "uni1000",
                                               "uni1599",
                                               "uni1600",
                                               "uni10000",
                                               "uni999"};
  for (const std::string& name : glyphNames) Fill(f, {MakeGlyph(name.c_str())});
  f.MapCellsByEncoding();
  ASSERT_EQ(f.cellCount, code);
  for (int g = 0; g < f.GlyphCount(); ++g) {
    SCOPED_TRACE(glyphNames[size_t(g)]);
    int first = -1;
    const int cell = f.CellToGlyphIndexReverse(g);
    if (f.encoding->FindName(glyphNames[size_t(g)].c_str(), &first))
      EXPECT_EQ(cell, first);
    else
      EXPECT_GE(cell, code);
    EXPECT_EQ(f.CellToGlyphIndex(cell), g);
  }
  // The repeated "abcdefgh" (code 7) is found at its first code.
  EXPECT_EQ(f.CellToGlyphIndexReverse(4), 3);
  EXPECT_EQ(f.CellToGlyphIndex(7), -1);
}

TEST_F(FontLookup, UnicodeRangeCellsAndChartSorting) {
  OPTIONS options;
  struct Case {
    int sorting;
    std::vector<int> extra;  // expected extra cells (direct form shown as -index - 1)
  };
  // Glyphs: 0 with U+0041 and U+00C1, 1 without Unicode, 2 with U+0410,
  // 3 "aaa" without Unicode.
  for (const Case& c :
       {Case{0, {-2, -4, 0x410}}, Case{1, {0x410, -2, -4}}, Case{2, {-2, 0x410, -4}}, Case{3, {-4, 0x410, -2}}}) {
    SCOPED_TRACE(c.sorting);
    options.ChartSorting = c.sorting;
    FONT f;
    Fill(f, {MakeGlyph("Aacute", {0x41, 0xC1}), MakeGlyph("zzz"), MakeGlyph("afii10017", {0x410}), MakeGlyph("aaa")});
    f.MapCellsByUnicode(0, 255, nullptr, options);
    EXPECT_EQ(f.cellKind, FONT::ckUnicodeRange);
    EXPECT_EQ(f.CellToGlyphIndex(0x41), 0);
    EXPECT_EQ(f.CellToGlyphIndex(0xC1), 0);
    EXPECT_EQ(f.lastCell, 255 + 3);
    std::vector<int> extra;
    for (int cell = 256; cell <= f.lastCell; ++cell) {
      const int e = f.cellMap->data[cell];
      extra.push_back(uint32_t(e) >= 0xFFFF0000u ? -(e + 65536) - 1 : e);
    }
    EXPECT_EQ(extra, c.extra);
    EXPECT_EQ(f.CellToGlyphIndex(0x42), -1);
    EXPECT_STREQ(f.GetCellName(0x42), "B");
    EXPECT_EQ(f.FindGlyphByUnicode(0x410), 2);
  }
}

TEST_F(FontLookup, UnicodeTablesSetForgetAndBigCodes) {
  FONT f;
  Fill(f, {MakeGlyph("a", {0x61}), MakeGlyph("u1F600", {0x1F600}), MakeGlyph("b", {0x62, 0x10400})});
  f.MapCellsByUnicode(0x20, 0x7E, nullptr);
  EXPECT_EQ(f.UnicodeToGlyphIndex(0x1F600), 1);
  EXPECT_EQ(f.UnicodeToGlyphIndex(0x10400), 2);
  EXPECT_EQ(f.UnicodeToGlyphIndex(0xFFFF), -1);
  EXPECT_EQ(f.UnicodeToGlyphIndex(uint32_t(2 - 65536)), 2);  // the direct form
  f.SetUnicodeGlyph(0x10001, 0);
  f.SetUnicodeGlyph(0x20000, 1);
  for (int k = 1; k < f.bigUnicodes.count; ++k) EXPECT_LT(f.bigUnicodes.data[k - 1].code, f.bigUnicodes.data[k].code);
  f.SetUnicodeGlyph(0x10001, -1);
  EXPECT_EQ(f.UnicodeToGlyphIndex(0x10001), -1);
  f.ForgetGlyphInUnicodeTables(1);
  EXPECT_EQ(f.UnicodeToGlyphIndex(0x1F600), -1);
  EXPECT_EQ(f.UnicodeToGlyphIndex(0x62), 1);
  EXPECT_EQ(f.UnicodeToGlyphIndex(0x10400), 1);
  EXPECT_EQ(f.UnicodeToGlyphIndex(0x61), 0);
}

TEST_F(FontLookup, CharacterCodesAndKeys) {
  FONT f(1);
  Fill(f, {MakeGlyph("A", {0x41}), MakeGlyph("Adieresis"), MakeGlyph("afii10017", {0x410})});
  EXPECT_EQ(f.GlyphIndexForCharCode('A'), 0);
  EXPECT_EQ(f.GlyphIndexForCharCode(0xC4), 1);  // by the glyph-name table's name for U+00C4
  EXPECT_EQ(f.GlyphIndexForCharCode(0x410), 2);
  EXPECT_EQ(f.GlyphIndexForCharCode('Z'), -1);
  // A key press on a keyboard that is not ASCII-capable carries its own character.
  const char32_t typed[] = {0x410, 0};
  EXPECT_EQ(f.GlyphIndexForKey('f', typed, false), 2);
  EXPECT_EQ(f.GlyphIndexForKey('A', typed, true), 0);
  // Key codes are Mac OS Roman (0x80 is Adieresis), text codes Windows 1252.
  EXPECT_EQ(f.GlyphIndexForKey(0x80), 1);
  EXPECT_EQ(f.GlyphIndexForCharCode(0x80), -1);  // the euro sign

  FONT sym;
  sym.info.ms_charset = 2;  // a symbol font maps 8-bit codes to U+F000..U+F0FF
  Fill(sym, {MakeGlyph("a", {0x41}), MakeGlyph("s", {0xF041})});
  EXPECT_EQ(sym.GlyphIndexForCharCode('A'), 1);
}

TEST_F(FontLookup, AliasesPreferDefinitionsWhoseGlyphsExist) {
  ALIASES aliases;
  aliases.records = {{"Xcomp", "Q+acute"}, {"Xcomp", "A+grave"}, {"Ycomp", "Q+acute"}};
  ALIASES::global = &aliases;
  FONT f;
  Fill(f, {MakeGlyph("A"), MakeGlyph("grave")});
  char out[64];
  EXPECT_EQ(f.FindAlias("Xcomp", out, sizeof out), 1);
  EXPECT_STREQ(out, "A+grave");
  EXPECT_EQ(f.FindAlias("Ycomp", out, 4), 1);
  EXPECT_STREQ(out, "Q+a");
  EXPECT_EQ(f.FindAlias("none", out, sizeof out), 0);
}

TEST_F(FontLookup, EncodingKindsByNumberAndName) {
  FONT f(1);
  EXPECT_EQ(f.SetEncodingKind(1), 0);
  f.encoding->SetName(65, "Aown");
  EXPECT_EQ(f.SetEncodingKind(0), 1);
  ASSERT_NE(f.customEncoding, nullptr);
  EXPECT_STREQ(f.encoding->GetName(65), "Aown");
  EXPECT_EQ(f.SetEncodingByName("symbolencoding"), 1);
  EXPECT_EQ(f.encodingId, 7);
  // The number and the names always agree.
  EXPECT_EQ(f.SetEncodingByName("StandardEncoding"), 1);
  EXPECT_EQ(f.encodingId, 1);
  EXPECT_STREQ(f.encoding->GetName(65), "A");
  EXPECT_EQ(f.SetEncodingByName("StandardEncoding"), 0);
  f.SetEncodingByName("symbolencoding");
  EXPECT_NE(f.SetEncodingByName("NoSuchEncoding"), 0);
  EXPECT_EQ(f.encodingId, 1);
  EXPECT_STREQ(f.encoding->GetName(65), "A");
}

TEST_F(FontLookup, AFontShowsThroughAllFourCellKinds) {
  FONT f(1);
  Fill(f, {MakeGlyph("A", {0x41}), MakeGlyph("Aring", {0xC5, 0x212B}), MakeGlyph("foo")});
  int table[256];
  for (int c = 0; c < 256; ++c) table[c] = 0xFFFF;
  table[0x41] = 0x41;
  table[0x81] = 0xC5;  // a code page that puts Aring at 0x81
  struct Kind {
    int kind;
    std::vector<std::pair<int, int>> cells;  // (cell, glyph)
  };
  // The standard encoding has no Aring: it goes to an extra cell.
  for (const Kind& k : {Kind{FONT::ckEncoding, {{65, 0}, {256, 1}, {257, 2}}},
                        Kind{FONT::ckUnicodeRange, {{0x41, 0}, {0xC5, 1}, {256, 2}, {257, 1}}},
                        Kind{FONT::ckCodePage, {{0x41, 0}, {0x81, 1}, {256, 2}, {257, 1}}},
                        Kind{FONT::ckGlyphIndex, {{0, 0}, {1, 1}, {2, 2}}}}) {
    SCOPED_TRACE(k.kind);
    if (k.kind == FONT::ckUnicodeRange)
      f.MapCellsByUnicode(0, 255, nullptr);
    else if (k.kind == FONT::ckCodePage)
      f.MapCellsByUnicode(0, 255, table);
    else {
      f.cellKind = k.kind;
      f.RebuildCellMap();
    }
    EXPECT_EQ(f.cellKind, k.kind);
    for (auto [cell, glyph] : k.cells) {
      EXPECT_EQ(f.CellToGlyphIndex(cell), glyph) << cell;
      EXPECT_EQ(f.GetGlyphAtCell(cell), f.GetGlyph(glyph));
    }
    EXPECT_EQ(f.lastCell, k.cells.back().first);
    f.BuildGlyphToCell();
    for (auto [cell, glyph] : k.cells) EXPECT_GE(f.glyphToCell[glyph], 0);
  }
  EXPECT_EQ(f.GetCellCode(0x81), 0xFFFFu);  // kind 4 has no regular cells
}

TEST_F(FontLookup, SortComparisons) {
  OPTIONS options;
  FONT f;
  Fill(f, {MakeGlyph("b", {0x62}, 600), MakeGlyph("a", {}, 400), MakeGlyph("c", {0x41}, 500)});
  options.GlyphNameSortMode = 0;
  EXPECT_GT(FONT::CompareGlyphsForSort(&f, 0, 1, f.GetGlyph(0), f.GetGlyph(1), options), 0);
  options.GlyphNameSortMode = 2;
  EXPECT_GT(FONT::CompareGlyphsForSort(&f, 0, 2, f.GetGlyph(0), f.GetGlyph(2), options), 0);
  EXPECT_LT(FONT::CompareGlyphsForSort(&f, 1, 2, f.GetGlyph(1), f.GetGlyph(2), options), 0);  // no Unicode first
  FONT::sortMode = 2;
  EXPECT_LT(FONT::CompareGlyphsByMode(1, 2, &f), 0);
  FONT::sortMode = 1;
  EXPECT_GT(FONT::CompareGlyphsByMode(1, 0, &f), 0);  // without Unicode last
  FONT::ResetGlobals();
  EXPECT_EQ(FONT::sortMode, 0);
  EXPECT_EQ(FONT::CompareGlyphsByMode(7, 0, &f), 1);
}
