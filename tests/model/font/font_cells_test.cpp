/*
 * Checks that a FONT keeps its glyph array, its cell-to-glyph map and every stored glyph reference
 * in step while glyphs are added, placed, moved and deleted. The tests build a small font, have
 * its cell map built by encoding, by Unicode range or by glyph index, run one operation and
 * compare indices, names and cells. Where references matter, a RefSnapshot is taken before the
 * operation and compared afterwards; entries that the operation is meant to discard are erased
 * from the expected copy first. The snapshot must therefore come after the font is set up and
 * before the call under test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/font_fixture.h"

namespace {

// Ten glyphs A..J (codes 65..74 of the standard encoding, U+0041..U+004A)
// with kerning, components and a glyph list that the operations must keep.
void TenGlyphs(FONT& f) {
  // Glyph i is named 'A' + i and has that same code, so index, name, standard-encoding cell and
  // Unicode value can be derived from each other: glyph 2 is C, cell 67, U+0043.
  for (int i = 0; i < 10; ++i) {
    const std::string n(1, char('A' + i));
    Fill(f, {MakeGlyph(n.c_str(), {uint32_t('A' + i)})});
  }
  // Kerning partners are stored as glyph indices, and these pairs point both up (0 to 9) and down
  // (9 to 2, 5 to 3). Any insertion or deletion in the middle therefore has to renumber some of
  // them.
  AddKern(f.GetGlyph(0), 9, -10);
  AddKern(f.GetGlyph(9), 2, -20);
  AddKern(f.GetGlyph(5), 3, -30);
  AddComponentRef(f.GetGlyph(8), 2);
  AddComponentRef(f.GetGlyph(7), 9);
  // Each value goes to the slot just past the current end, so the list has to grow through GetAt
  // itself.
  for (int v : {0, 2, 3, 9}) *f.glyphList.GetAt(f.glyphList.count) = v;
  RecordUndo(f, {0, 2, 3, 5, 9});
  // Classes name their members as text, so they survive renumbering but react to renaming. That is
  // why some tests below compare references without the classes.
  f.AddClass("_B: B' C J");
  f.AddClass("_I: I' D E");
}

std::vector<std::pair<int, int>>* gMoves;
std::vector<int>* gCodeZero;
// The callback receives no context of its own, so what it records goes through the file-level
// pointers, and a null pointer switches that recording off. For geGlyphMoved the data is the
// address of two 32-bit numbers, the old and the new index; for geComponentChanged it is the
// number itself.
void Record(int code, FONT*, intptr_t data) {
  if (code == FONT::geGlyphMoved && gMoves) {
    const int32_t* p = reinterpret_cast<const int32_t*>(data);
    gMoves->emplace_back(p[0], p[1]);
  } else if (code == FONT::geComponentChanged && gCodeZero) {
    gCodeZero->push_back(int(data));
  }
}

}  // namespace

using FontCells = FontTest;

TEST_F(FontCells, AddGlyphNamesAnUnnamedGlyphFromItsValues) {
  FONT f(1);
  Fill(f, {MakeGlyph("A", {0x41}), MakeGlyph("B", {0x42})});
  // The names A and B are already taken. The name expected for the nameless glyph comes from its
  // second value, 0x42.
  GLYPH* g = MakeGlyph(nullptr, {0x41, 0x42});
  const int i = f.AddGlyph(g, 0);  // no cell map yet: appended
  EXPECT_EQ(i, 2);
  EXPECT_STREQ(f.GetGlyph(2)->name, "uni0042");
  EXPECT_EQ(f.AddGlyph(nullptr, 0), -1);
}

TEST_F(FontCells, AddGlyphInTheEncodingKind) {
  // All three cases add a second glyph called A. Flag 0 gives it the name and cell 65 and renames
  // the old one A.001; flag 8 puts the new contents into slot 5, so the count stays 10; flag 16
  // leaves the old glyph alone and suffixes the new one. In that last case the cell is 257,
  // because gzero, which the encoding does not know, already fills the first extra cell, 256.
  struct Case {
    unsigned flags;
    int answer;
    std::string glyph5, added;
    int cellOfAdded;
    int count;
  };
  for (const Case& c :
       {Case{0, 10, "A.001", "A", 65, 11}, Case{8, 5, "A", "A", 65, 10}, Case{16, 10, "A", "A.001", 257, 11}}) {
    SCOPED_TRACE(c.flags);
    FONT f(1);
    TenGlyphs(f);
    // Glyph 5 is the A of the font; glyph 0 is renamed out of the way.
    f.GetGlyph(0)->SetName("gzero", true);
    f.GetGlyph(5)->SetName("A", true);
    // The names were changed on the glyphs directly, so the font's name index has to be dropped
    // before the cell map is rebuilt from names.
    f.InvalidateNameIndex();
    f.RebuildCellMap();
    ASSERT_EQ(f.CellToGlyphIndex(65), 5);
    const RefSnapshot before = RefSnapshot::Take(f);
    GLYPH* g = MakeGlyph("A", {}, 777);
    const int r = f.AddGlyph(g, c.flags);
    EXPECT_EQ(r, c.answer);
    EXPECT_EQ(f.GlyphCount(), c.count);
    EXPECT_EQ(f.GetGlyph(5)->name, c.glyph5);
    EXPECT_EQ(f.GetGlyph(r)->name, c.added);
    // The advance of 777 identifies the added contents, even where they ended up inside the
    // existing glyph object.
    EXPECT_EQ(PackedX(f.GetGlyph(r)->GetAdvance(0, nullptr)), 777);
    EXPECT_EQ(f.CellToGlyphIndex(c.cellOfAdded), r);
    if (c.flags == 0) {
      EXPECT_EQ(f.CellToGlyphIndex(f.lastCell), 5);
    }
    // Snapshots are keyed by glyph object rather than by index, so they can be compared after
    // glyphs have been renumbered.
    RefSnapshot expected = before;
    if (c.flags == 8) {
      expected.kerning.erase(f.GetGlyph(5));  // its own pairs are replaced content
      expected.undo.erase(f.GetGlyph(5));     // and so is its history
    }
    ExpectReferencesKept(expected, f);
  }
}

TEST_F(FontCells, PlaceGlyphReplacingKeepsIndicesAndReportsUsers) {
  FONT f(1);
  TenGlyphs(f);
  f.RebuildCellMap();
  std::vector<int> codeZero;
  gCodeZero = &codeZero;
  f.glyphEvent = &Record;
  // Glyph 2 is C in cell 67. Glyph 8 uses it as a component, so index 8 is the one user that has
  // to be reported when the contents change.
  const RefSnapshot before = RefSnapshot::Take(f);
  GLYPH* old = f.GetGlyph(2);
  const int r = f.PlaceGlyph(67, MakeGlyph("new", {}, 321), 8);
  // The callback and its pointer are cleared before the local vector goes out of scope, and before
  // the second placement, whose events are not wanted here.
  f.glyphEvent = nullptr;
  gCodeZero = nullptr;
  EXPECT_EQ(r, 2);
  EXPECT_EQ(f.GlyphCount(), 10);
  EXPECT_EQ(f.GetGlyph(2), old);  // the slot keeps its object
  EXPECT_STREQ(old->name, "C");
  EXPECT_EQ(PackedX(old->GetAdvance(0, nullptr)), 321);
  EXPECT_EQ(codeZero, (std::vector<int>{8}));
  // Only what belonged to the old contents is dropped. The pair from glyph 9 to index 2 and the
  // component in glyph 8 stay valid, because the slot keeps its index.
  RefSnapshot expected = before;
  expected.glyphList.erase(old);  // the replaced glyph's list entries go
  expected.undo.erase(old);       // and its undo records
  ExpectReferencesKept(expected, f);

  // A far cell lands in the next extra cell.
  const int last = f.lastCell;
  const int n = f.PlaceGlyph(100000, MakeGlyph("far"), 0);
  EXPECT_EQ(f.lastCell, last + 1);
  EXPECT_EQ(f.CellToGlyphIndex(last + 1), n);
}

TEST_F(FontCells, AddGlyphInTheUnicodeKind) {
  struct Case {
    unsigned flags;
    int count;
    bool newHasValue;
  };
  // With glyphs 0 and 3 both holding U+0041, glyph 3 is the one displaced. Flag 0 takes its value
  // away and moves it to an extra cell, flag 8 deletes it, and flag 16 keeps it and strips the
  // value from the new glyph instead. With flag 8 the count is 10 again, yet the new glyph is
  // still last, at index 9.
  for (const Case& c : {Case{0, 11, true}, Case{8, 10, true}, Case{16, 11, false}}) {
    SCOPED_TRACE(c.flags);
    FONT f;
    TenGlyphs(f);
    f.GetGlyph(3)->ResetUnicodes();
    f.GetGlyph(3)->AddUnicode(0x41);  // glyph 3 also has U+0041
    f.MapCellsByUnicode(0, 255, nullptr);
    const RefSnapshot before = RefSnapshot::Take(f);
    GLYPH* old3 = f.GetGlyph(3);
    const int r = f.AddGlyph(MakeGlyph("Anew", {0x41}), c.flags);
    EXPECT_EQ(f.GlyphCount(), c.count);
    EXPECT_EQ(r, f.GlyphCount() - 1);
    EXPECT_EQ(f.GetGlyph(r)->UnicodeCount() > 0, c.newHasValue);
    if (c.flags == 0) {
      EXPECT_EQ(old3->UnicodeCount(), 0);
      EXPECT_EQ(f.CellToGlyphIndex(f.lastCell - 0), 3);
      EXPECT_EQ(f.UnicodeToGlyphIndex(0x41), r);
    }
    if (c.flags == 8) {
      EXPECT_EQ(f.UnicodeToGlyphIndex(0x41), r);
      // Only addresses are compared, because the object behind old3 may no longer exist.
      for (int i = 0; i < f.GlyphCount(); ++i) EXPECT_NE(f.GetGlyph(i), old3);
    }
    ExpectReferencesKept(before, f);
  }
}

TEST_F(FontCells, AddAndPlaceByIndex) {
  FONT f;
  TenGlyphs(f);
  f.cellKind = FONT::ckGlyphIndex;
  f.RebuildCellMap();
  // In this kind a cell number is a glyph index, so the glyph is appended as cell 10 and the value
  // it came with is not kept.
  const int r = f.AddGlyph(MakeGlyph("K", {0x4B}), 0);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(f.GetGlyph(10)->UnicodeCount(), 0);
  EXPECT_EQ(f.lastCell, 10);

  for (unsigned flags : {0u, 8u}) {
    SCOPED_TRACE(flags);
    FONT g;
    TenGlyphs(g);
    g.cellKind = FONT::ckGlyphIndex;
    g.RebuildCellMap();
    GLYPH* old2 = g.GetGlyph(2);
    const RefSnapshot before = RefSnapshot::Take(g);
    GLYPH* added = MakeGlyph("new");
    // Unlike PlaceGlyph with flag 8, the slot receives the new object itself. With flag 0 the old
    // glyph moves to the end, index 10, and references to it must follow it there; with flag 8 it
    // is removed.
    EXPECT_EQ(g.PlaceGlyphByIndex(2, added, flags), 2);
    EXPECT_EQ(g.GetGlyph(2), added);
    if (flags == 0) {
      EXPECT_EQ(g.GlyphCount(), 11);
      EXPECT_EQ(g.GetGlyph(10), old2);
    } else {
      EXPECT_EQ(g.GlyphCount(), 10);
    }
    ExpectReferencesKept(before, g);
  }
}

TEST_F(FontCells, DeleteCells) {
  {
    FONT f;
    Fill(f, {MakeGlyph("x"), MakeGlyph("Aacute", {0x41, 0xC1}), MakeGlyph("y")});
    f.MapCellsByUnicode(0, 255, nullptr);
    // Deleting a cell removes its code first. Aacute still has 0xC1 and survives; once both of its
    // codes lie in the deleted range, as in the second call, the glyph goes too. The glyphs x and
    // y have no code and are untouched.
    f.DeleteCells(0x41, 0x41, nullptr);
    EXPECT_EQ(f.GlyphCount(), 3);
    EXPECT_EQ(f.GetGlyph(1)->UnicodeCount(), 1);
    EXPECT_EQ(f.GetGlyph(1)->GetUnicode(0), 0xC1u);
    f.MapCellsByUnicode(0, 255, nullptr);
    f.GetGlyph(1)->AddUnicode(0x41);
    f.MapCellsByUnicode(0, 255, nullptr);
    f.DeleteCells(0x41, 0xC1, nullptr);
    EXPECT_EQ(Names(f), (std::vector<std::string>{"x", "y"}));
  }
  FONT f(1);
  TenGlyphs(f);
  f.RebuildCellMap();
  std::vector<std::vector<int>> tables;
  // The lambda captures nothing, so it reaches the local vectors through static pointers that are
  // set just before the call.
  static std::vector<std::vector<int>>* tablesOut;
  static std::vector<std::pair<int, int>>* movesOut;
  std::vector<std::pair<int, int>> moves;
  tablesOut = &tables;
  movesOut = &moves;
  f.glyphEvent = [](int code, FONT* font, intptr_t data) {
    if (code == FONT::geGlyphsRenumbered) {
      const int* t = reinterpret_cast<const int*>(data);
      // The renumbering table is copied during the event because the font no longer holds it
      // afterwards: indexMap is null once DeleteCells returns.
      tablesOut->emplace_back(t, t + font->indexMapCount);
    } else if (code == FONT::geGlyphMoved) {
      const int32_t* p = reinterpret_cast<const int32_t*>(data);
      movesOut->emplace_back(p[0], p[1]);
    }
  };
  const RefSnapshot before = RefSnapshot::Take(f);
  uint32_t selection[8] = {};
  selection[2] = (1u << (68 - 64)) | (1u << (69 - 64));  // cells 68 and 69: glyphs 3 and 4
  f.DeleteCells(0, 255, selection);
  f.glyphEvent = nullptr;
  ASSERT_EQ(tables.size(), 1u);
  // The table maps old indices to new ones, with -1 for a deleted glyph: old 5 becomes 3 after the
  // loss of 3 and 4. The move events carry the same facts but leave out glyphs 0 to 2, whose index
  // does not change.
  EXPECT_EQ(tables[0], (std::vector<int>{0, 1, 2, -1, -1, 3, 4, 5, 6, 7}));
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{3, -1}, {4, -1}, {5, 3}, {6, 4}, {7, 5}, {8, 6}, {9, 7}}));
  EXPECT_EQ(f.GlyphCount(), 8);
  EXPECT_EQ(f.indexMap, nullptr);
  ExpectReferencesKept(before, f);
}

TEST_F(FontCells, MoveCells) {
  {
    // An empty cell dropped on cell 65 that shows glyph 7.
    FONT f(1);
    TenGlyphs(f);
    f.GetGlyph(0)->SetName("gzero", true);
    f.GetGlyph(7)->SetName("A", true);
    f.InvalidateNameIndex();
    f.RebuildCellMap();
    ASSERT_EQ(f.CellToGlyphIndex(65), 7);
    ASSERT_EQ(f.CellToGlyphIndex(1), -1);
    // Moving an empty cell onto a used one empties the target. Its glyph is not deleted but
    // renamed and shown in an extra cell.
    EXPECT_EQ(f.MoveCell(1, 65, 0), 1);
    EXPECT_EQ(f.CellToGlyphIndex(65), -1);
    EXPECT_STREQ(f.GetGlyph(7)->name, "A.001");
    EXPECT_EQ(f.CellToGlyphIndex(f.lastCell), 7);
  }
  {
    // Both cells show glyphs; with flag 8 the target glyph goes.
    FONT f(1);
    TenGlyphs(f);
    f.RebuildCellMap();
    const RefSnapshot before = RefSnapshot::Take(f);
    GLYPH* a = f.GetGlyph(0);
    // Flag 1 lets the moved glyph take the name of its new cell, so A becomes D. The old D, index
    // 3, is deleted, and the glyphs above it drop by one.
    EXPECT_EQ(f.MoveCell(65, 68, 8 | 1), 1);
    EXPECT_EQ(f.GlyphCount(), 9);
    EXPECT_EQ(f.GetGlyphAtCell(68), a);
    EXPECT_STREQ(a->name, "D");
    EXPECT_EQ(f.CellToGlyphIndex(65), -1);
    EXPECT_EQ(f.GetGlyphAtCell(74), f.GetGlyph(8));  // J moved down one index
    ExpectReferencesKept(before, f, false);          // A took D's name, and D's classes
    // Without flag 8 the target glyph moves to an extra cell.
    GLYPH* b = f.GetGlyph(1);
    GLYPH* e = f.GetGlyphAtCell(69);
    EXPECT_EQ(f.MoveCell(66, 69, 0), 1);
    EXPECT_EQ(f.GetGlyphAtCell(69), b);
    EXPECT_EQ(f.GetGlyphAtCell(f.lastCell), e);
    EXPECT_STREQ(e->name, "E.001");
  }
  {
    // Kind 4 moves glyph indices.
    FONT f;
    TenGlyphs(f);
    f.cellKind = FONT::ckGlyphIndex;
    f.RebuildCellMap();
    const RefSnapshot before = RefSnapshot::Take(f);
    // Here the move reorders the glyph array itself, so kerning, components and lists all have to
    // be renumbered.
    EXPECT_EQ(f.MoveCell(1, 4, 0), 1);
    ExpectReferencesKept(before, f);
  }
}

TEST_F(FontCells, MoveCellsByUnicode) {
  FONT f;
  TenGlyphs(f);
  // Cells count from the start of the range, so a cell is its code minus 0x40: U+0043 is cell 3
  // and U+004E is cell 0xE.
  f.MapCellsByUnicode(0x40, 0x4F, nullptr);
  // Cell 1 is U+0041 (glyph 0). With flag 32 into a cell without a code: nothing.
  const int extra = f.lastCell + 1;
  EXPECT_EQ(f.MoveCellByUnicode(1, extra, 32), 0);
  // Moving A from U+0041 to the empty U+004E: the glyph takes the new code.
  EXPECT_EQ(f.MoveCellByUnicode(1, 0xE, 0), 1);
  EXPECT_EQ(f.GetGlyph(0)->GetUnicode(0), 0x4Eu);
  EXPECT_EQ(f.UnicodeToGlyphIndex(0x4E), 0);
  EXPECT_EQ(f.UnicodeToGlyphIndex(0x41), -1);
  // Onto a cell that shows glyph 2 (U+0043), replacing it.
  const RefSnapshot before = RefSnapshot::Take(f);
  GLYPH* a = f.GetGlyph(0);
  EXPECT_EQ(f.MoveCellByUnicode(0xE, 3, 8), 1);
  EXPECT_EQ(f.GlyphCount(), 9);
  EXPECT_EQ(f.GetGlyph(f.UnicodeToGlyphIndex(0x43)), a);
  EXPECT_EQ(f.GetGlyphAtCell(3), a);
  ExpectReferencesKept(before, f);
}

TEST_F(FontCells, RemoveCellAndDropCode) {
  FONT f(1);
  Fill(f, {MakeGlyph("foo"), MakeGlyph("bar1"), MakeGlyph("A")});
  f.RebuildCellMap();
  // A has a place in the encoding; foo and bar1 do not and fill the extra cells 256 and 257.
  EXPECT_EQ(f.lastCell, 257);
  // Removing an extra cell closes the gap, so bar1 slides from 257 to 256. Removing regular cell
  // 65 only empties it, since the position of a regular cell is its code.
  f.RemoveCell(256);
  EXPECT_EQ(f.lastCell, 256);
  EXPECT_EQ(f.CellToGlyphIndex(256), 1);
  f.RemoveCell(65);
  EXPECT_EQ(f.CellToGlyphIndex(65), -1);
  EXPECT_EQ(f.lastCell, 256);
  // A number far beyond the map has to be tolerated; getting past this call is the whole check.
  f.RemoveCell(20000000);

  FONT u;
  Fill(u, {MakeGlyph("AC", {0x41, 0x43})});
  u.MapCellsByUnicode(0, 255, nullptr);
  // The answer is 1 only when the glyph loses its last value: 0x43 leaves 0x41 behind and gives 0.
  // A cell that shows no glyph also gives 0.
  EXPECT_EQ(u.DropCellCode(0x43), 0);
  EXPECT_EQ(u.GetGlyph(0)->UnicodeCount(), 1);
  EXPECT_EQ(u.DropCellCode(0x41), 1);
  EXPECT_EQ(u.DropCellCode(0x50), 0);
}

TEST_F(FontCells, DeleteGlyphAtCellFollowsTheCellMap) {
  FONT f(1);
  TenGlyphs(f);
  Fill(f, {MakeGlyph("extra")});
  f.RebuildCellMap();
  const RefSnapshot before = RefSnapshot::Take(f);
  f.DeleteGlyphAtCell(67, 0);  // C, glyph 2
  EXPECT_EQ(f.CellToGlyphIndex(67), -1);
  EXPECT_EQ(f.CellToGlyphIndex(68), 2);  // D moved down
  // The extra glyph was index 10 and is now 9, but its cell stays: deleting a glyph empties a
  // regular cell and only renumbers what the others show.
  EXPECT_EQ(f.CellToGlyphIndex(256), 9);
  EXPECT_EQ(f.lastCell, 256);
  ExpectReferencesKept(before, f);

  FONT u;
  TenGlyphs(u);
  Fill(u, {MakeGlyph("extra")});
  u.MapCellsByUnicode(0x40, 0x4F, nullptr);
  u.DeleteGlyphAtCell(3, 0);  // U+0043
  EXPECT_EQ(u.CellToGlyphIndex(3), -1);
  EXPECT_EQ(u.CellToGlyphIndex(4), 2);
  EXPECT_EQ(u.CellToGlyphIndex(u.lastCell), 9);
}

TEST_F(FontCells, NewGlyphHalfEm) {
  FONT f(1);
  f.RebuildCellMap();
  // The name alone has to supply both the encoding cell and the Unicode value. The test sets no em
  // size, so the 500 rests on the one a new font starts with.
  const int i = f.NewGlyphHalfEm("A");
  EXPECT_EQ(PackedX(f.GetGlyph(i)->GetAdvance(0, nullptr)), 500);
  EXPECT_EQ(f.CellToGlyphIndex(65), i);
  EXPECT_EQ(f.GetGlyph(i)->GetUnicode(0), 0x41u);
}

TEST_F(FontCells, PlaceGlyphByUnicode) {
  struct Case {
    int cell;  // in a map of U+0040..U+004F
    unsigned flags;
    int answer;      // -1: the new last index
    uint32_t value;  // the placed glyph's value, 0 none
    int count;
  };
  for (const Case& c : {Case{0xE, 0, -1, 0x4E, 11},   // an empty regular cell takes its code
                        Case{3, 0, -1, 0x43, 11},     // C moves to an extra cell
                        Case{3, 8, 2, 0x43, 10},      // C's slot takes the contents
                        Case{1000, 0, -1, 0, 11}}) {  // far cells append an extra cell
    SCOPED_TRACE(c.cell * 100 + int(c.flags));
    FONT f;
    TenGlyphs(f);
    f.MapCellsByUnicode(0x40, 0x4F, nullptr);
    const RefSnapshot before = RefSnapshot::Take(f);
    GLYPH* old = f.GetGlyph(2);
    // The placed glyph arrives with 0x99, which must never survive: it is replaced by the cell's
    // code, or removed where the cell has none. The advance of 123 shows whose contents are in the
    // slot.
    const int r = f.PlaceGlyphByUnicode(c.cell, MakeGlyph("placed", {0x99}, 123), c.flags);
    EXPECT_EQ(r, c.answer < 0 ? f.GlyphCount() - 1 : c.answer);
    EXPECT_EQ(f.GlyphCount(), c.count);
    const GLYPH* g = f.GetGlyph(r);
    EXPECT_EQ(PackedX(g->GetAdvance(0, nullptr)), 123);
    EXPECT_EQ(g->UnicodeCount() ? g->GetUnicode(0) : 0u, c.value);
    if (c.value) {
      EXPECT_EQ(f.UnicodeToGlyphIndex(c.value), r);
    }
    if (c.cell == 3 && c.flags == 0) {
      EXPECT_STREQ(g->name, "C");
      EXPECT_STREQ(old->name, "C.001");
      EXPECT_EQ(old->UnicodeCount(), 0);
      EXPECT_EQ(f.GetGlyphAtCell(f.lastCell), old);
    }
    RefSnapshot expected = before;
    // With flag 8 the slot and its index remain, so references from other glyphs stay, while data
    // owned by the replaced contents is no longer expected.
    if (c.flags & 8) {
      expected.kerning.erase(old);
      expected.components.erase(old);
      expected.glyphList.erase(old);
      expected.undo.erase(old);
    }
    // Displacing C renames it: classes then name the placed glyph.
    ExpectReferencesKept(expected, f, !(c.cell == 3 && c.flags == 0));
  }
}

TEST_F(FontCells, MoveCellRenamesThroughTheEncoding) {
  FONT f(1);
  TenGlyphs(f);
  f.RebuildCellMap();
  GLYPH* a = f.GetGlyph(0);
  // Flag 1 into an empty regular cell: the glyph takes the cell's name.
  EXPECT_EQ(f.MoveCell(65, 90, 1), 1);
  EXPECT_STREQ(a->name, "Z");
  EXPECT_EQ(f.CellToGlyphIndex(65), -1);
  // Flags 1 and 64: the encoding's names change instead of the glyph's.
  EXPECT_EQ(f.MoveCell(90, 88, 1 | 64), 1);
  EXPECT_STREQ(a->name, "Z");
  EXPECT_STREQ(f.encoding->GetName(88), "Z");
  EXPECT_STREQ(f.encoding->GetName(90), "_0090");
  // Flag 2 from an extra cell removes the cell.
  Fill(f, {MakeGlyph("extra1"), MakeGlyph("extra2")});
  f.RebuildCellMap();
  const int last = f.lastCell;
  // The last two cells hold extra1 and extra2. Once extra1 has gone to cell 97 its old cell is
  // taken out, and extra2 moves down into the new last cell.
  EXPECT_EQ(f.MoveCell(last - 1, 97, 2), 1);
  EXPECT_EQ(f.lastCell, last - 1);
  EXPECT_STREQ(f.GetGlyphAtCell(97)->name, "extra1");
  EXPECT_STREQ(f.GetGlyphAtCell(f.lastCell)->name, "extra2");
}
