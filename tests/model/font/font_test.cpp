/*
 * Checks that a font stays consistent when its glyphs are swapped, moved, reordered, deleted or
 * restored. Components, kerning, the glyph list, cells and undo records refer to glyphs by index,
 * so each operation has to rewrite them all and report the change through glyphEvent. The usual
 * path is to set up such references, take a RefSnapshot, do one operation and compare with
 * ExpectReferencesKept. The snapshot must be taken before the operation, since it holds the state
 * to compare with.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "model/font/glyph_undo.h"
#include "support/font_fixture.h"

namespace {

// Records every glyph event of a font.
struct EventLog {
  std::vector<std::pair<int, int>> moves;
  std::vector<int> removed;
  std::vector<std::vector<int>> renumbered;
  std::vector<int> componentChanged;
  int glyphCount = 0;
  // The callback gets the font but no log, so the active log is found through this static. One log
  // can listen at a time.
  static EventLog* current;
  static void Callback(int code, FONT* f, intptr_t data) {
    EventLog& log = *current;
    switch (code) {
      case FONT::geGlyphRemoved:
        // What data holds depends on the code: an index here, a pointer to an old and a new index
        // for a move, a pointer to a table for a renumbering.
        log.removed.push_back(int(data));
        // The glyph still exists while the event is reported.
        EXPECT_NE(f->GetGlyph(int(data)), nullptr);
        break;
      case FONT::geGlyphMoved: {
        const int32_t* p = reinterpret_cast<const int32_t*>(data);
        log.moves.emplace_back(p[0], p[1]);
        break;
      }
      case FONT::geGlyphsRenumbered: {
        const int* t = reinterpret_cast<const int*>(data);
        // The event brings no length; the font's indexMapCount gives it.
        log.renumbered.emplace_back(t, t + f->indexMapCount);
        break;
      }
      case FONT::geComponentChanged:
        log.componentChanged.push_back(int(data));
        break;
    }
  }
  FONT* font = nullptr;
  void Install(FONT& f) {
    current = this;
    font = &f;
    f.glyphEvent = &Callback;
  }
  // A log that goes before its font stops listening.
  ~EventLog() {
    // A log that has been replaced by a later one leaves the callback alone.
    if (font && current == this) font->glyphEvent = nullptr;
  }
};
EventLog* EventLog::current = nullptr;

using Moves = std::vector<std::pair<int, int>>;

}  // namespace

using FontObject = FontTest;

TEST_F(FontObject, DefaultsAndDestructionReportsEveryGlyphFirst) {
  auto* f = new FONT(1);
  EXPECT_EQ(f->cellKind, FONT::ckEncoding);
  EXPECT_EQ(f->encodingId, 1);
  ASSERT_NE(f->encoding, nullptr);
  EXPECT_STREQ(f->encoding->GetName(65), "A");
  EXPECT_EQ(f->measurement, 300);
  EXPECT_STREQ(f->newNameFormat, "_%u");
  EXPECT_EQ(f->lastCell, -1);
  FillNumbered(*f, 3);
  EventLog log;
  log.Install(*f);
  delete f;
  // The font is gone, and the destructor of the log would otherwise write to it.
  log.font = nullptr;
  EXPECT_EQ(log.removed, (std::vector<int>{0, 1, 2}));

  FONT plain;
  EXPECT_EQ(plain.encoding, nullptr);
  // The default font names encoding 1 too but has no encoding loaded, so the id alone does not
  // mean that the pointer can be used.
  EXPECT_EQ(plain.encodingId, 1);
}

TEST_F(FontObject, SetModifiedCallsChangedOnlyOnChange) {
  FONT f;
  static int calls;
  calls = 0;
  f.changed = [](FONT*) { ++calls; };
  f.SetModified(1);
  f.SetModified(1);
  EXPECT_EQ(calls, 1);
  // Clearing the mark is a change as well and is reported, unlike setting it twice.
  f.SetModified(0);
  EXPECT_EQ(calls, 2);
}

TEST_F(FontObject, SwapGlyphsReportsThroughASpareSlot) {
  FONT f;
  FillNumbered(f, 8);
  AddKern(f.GetGlyph(0), 2, -10);
  AddComponentRef(f.GetGlyph(7), 5);
  *f.glyphList.GetAt(0) = 2;
  RecordUndo(f, {2, 6});
  EventLog log;
  log.Install(f);
  const RefSnapshot before = RefSnapshot::Take(f);
  f.SwapGlyphs(2, 5);
  // The swap is told as three moves through index 8, one past the last glyph. A listener that
  // follows them in order never has two glyphs at one index, and the count stays 8 throughout.
  EXPECT_EQ(log.moves, (Moves{{2, 8}, {5, 2}, {8, 5}}));
  EXPECT_EQ(f.GlyphCount(), 8);
  EXPECT_EQ(Names(f)[2], "g5");
  ExpectReferencesKept(before, f);
  EXPECT_EQ(f.modified, 1);
}

TEST_F(FontObject, MoveGlyphKeepsReferencesGlyphListAndCells) {
  FONT f;
  FillNumbered(f, 6);
  AddComponentRef(f.GetGlyph(0), 1);
  AddComponentRef(f.GetGlyph(0), 3);
  AddKern(f.GetGlyph(5), 4, -20);
  AddKern(f.GetGlyph(5), 2, -30);
  // Asking for the entry at count adds one, which is how the list is filled here.
  for (int v : {1, 2, 4, 5}) *f.glyphList.GetAt(f.glyphList.count) = v;
  RecordUndo(f, {1, 2, 5});
  f.cellKind = FONT::ckGlyphIndex;
  f.RebuildCellMap();
  EventLog log;
  log.Install(f);
  const RefSnapshot before = RefSnapshot::Take(f);
  GLYPH* moved = f.GetGlyph(1);
  // Glyph 1 goes to 4, and 2, 3 and 4 close the gap by moving down one. So the component that
  // named 1 now names 4, and the one that named 3 names 2.
  EXPECT_EQ(f.MoveGlyph(1, 4), 1);
  EXPECT_EQ(f.GetGlyph(4), moved);
  EXPECT_EQ(f.GetGlyph(0)->components->data[0].index, 4);
  EXPECT_EQ(f.GetGlyph(0)->components->data[1].index, 2);
  EXPECT_EQ(log.moves, (Moves{{1, 4}, {2, 1}, {3, 2}, {4, 3}}));
  ExpectReferencesKept(before, f);
  // In this kind a cell stands for an index, not for a glyph, so cell c must still show index c
  // after the move.
  for (int c = 0; c <= f.lastCell; ++c) EXPECT_EQ(f.CellToGlyphIndex(c), c);
  // Undo of the moved glyph restores its own snapshot at its new index.
  UNDOFONTDATA d = f.UndoData();
  int index = 4;
  uint32_t restored = 0;
  // The glyph that Undo returns belongs to the caller; the unique_ptr frees it.
  std::unique_ptr<GLYPH> back(f.undo->Undo(&d, f.GetGlyph(4), &index, &restored));
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->name, "g1");

  // The other way round, in the encoding kind: cells follow their glyphs.
  FONT e(1);
  Fill(e, {MakeGlyph("A"), MakeGlyph("B"), MakeGlyph("C"), MakeGlyph("foo")});
  e.RebuildCellMap();
  const RefSnapshot before2 = RefSnapshot::Take(e);
  EXPECT_EQ(e.MoveGlyph(3, 0), 1);
  EXPECT_EQ(Names(e), (std::vector<std::string>{"foo", "A", "B", "C"}));
  EXPECT_STREQ(e.GetGlyphAtCell(65)->name, "A");
  EXPECT_STREQ(e.GetGlyphAtCell(67)->name, "C");
  // The encoding has no "foo", so its cell is the first after the 256 encoded ones.
  EXPECT_STREQ(e.GetGlyphAtCell(256)->name, "foo");
  ExpectReferencesKept(before2, e);
  // A move to the same place counts as success.
  EXPECT_EQ(f.MoveGlyph(2, 2), 1);
}

TEST_F(FontObject, ReorderGlyphsRewritesThroughTheInverse) {
  FONT f(1);
  Fill(f, {MakeGlyph("A"), MakeGlyph("B"), MakeGlyph("C")});
  AddKern(f.GetGlyph(2), 0, -5);
  *f.glyphList.GetAt(0) = 0;
  RecordUndo(f, {0, 2});
  f.RebuildCellMap();
  const RefSnapshot before = RefSnapshot::Take(f);
  // Each entry names the old index for its slot, so slot 0 gets the old glyph 2. References need
  // the opposite table: old 0 becomes 1, 1 becomes 2 and 2 becomes 0. The kerning partner 0
  // therefore turns into 1.
  const int order[3] = {2, 0, 1};
  f.ReorderGlyphs(order);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(f.GetGlyph(0)->kernRight.data[0], 1);
  EXPECT_EQ(f.glyphList.data[0], 1);
  EXPECT_STREQ(f.GetGlyphAtCell(65)->name, "A");
  ExpectReferencesKept(before, f);
  f.ReorderGlyphs(nullptr);  // nothing happens
  EXPECT_EQ(f.GlyphCount(), 3);
}

TEST_F(FontObject, DeleteGlyphsDecomposesUsesAndLowersReferences) {
  FONT f;
  FillNumbered(f, 10);
  GLYPH* base = f.GetGlyph(3);
  {
    NODE n;
    NODE::Init(&n, 1, nMOVE);
    n.SetXY(0, 0, 1, 10, 20);
    base->AppendNode(&n);
    NODE::Init(&n, 1, nLINE);
    n.SetXY(0, 0, 1, 30, 20);
    base->AppendNode(&n);
  }
  AddComponentRef(f.GetGlyph(8), 3, 100, 0);
  AddKern(f.GetGlyph(0), 7, -40);
  AddKern(f.GetGlyph(0), 4, -50);
  for (int v : {2, 3, 9}) *f.glyphList.GetAt(f.glyphList.count) = v;
  RecordUndo(f, {3, 4, 9});
  EventLog log;
  log.Install(f);
  const RefSnapshot before = RefSnapshot::Take(f);
  // Both ends are included, so 3 and 4 go and each later index falls by two.
  f.DeleteGlyphs(3, 4);
  EXPECT_EQ(f.GlyphCount(), 8);
  EXPECT_EQ(log.removed, (std::vector<int>{3, 4}));
  const GLYPH* user = f.GetGlyph(6);
  EXPECT_STREQ(user->name, "g8");
  EXPECT_EQ(user->components, nullptr);
  ASSERT_EQ(user->nodeCount, 2);
  // The user of the deleted glyph gets its outline in place of the component, shifted by the
  // component offset: 10 + 100 = 110.
  EXPECT_EQ(user->GetNode(0)->X(0, 0, 1), 110);
  ASSERT_EQ(f.GetGlyph(0)->kernRight.count, 1);
  // The pair with glyph 4 disappears with it, and the partner 7 is now 5.
  EXPECT_EQ(f.GetGlyph(0)->kernRight.data[0], 5);
  EXPECT_EQ(f.glyphList.count, 2);
  ExpectReferencesKept(before, f);
}

TEST_F(FontObject, NotifiedPairsAreDistinctPerCall) {
  FONT f;
  static std::vector<const int32_t*> seen;
  static std::vector<std::pair<int, int>> values;
  seen.clear();
  values.clear();
  f.glyphEvent = [](int code, FONT*, intptr_t data) {
    if (code != FONT::geGlyphMoved) return;
    const int32_t* p = reinterpret_cast<const int32_t*>(data);
    values.emplace_back(p[0], p[1]);
  };
  f.NotifyGlyphMoved(1, 2);
  f.NotifyGlyphMoved(3, 4);
  EXPECT_EQ(values, (Moves{{1, 2}, {3, 4}}));
}

TEST_F(FontObject, CellsThatNameGlyphsDirectlyFollowSwapsAndReorders) {
  FONT f;
  Fill(f, {MakeGlyph("a", {0x61}), MakeGlyph("nocode"), MakeGlyph("b", {0x62})});
  f.MapCellsByUnicode(0x60, 0x6F, nullptr);
  // The range covers 16 codes, and a glyph without a code gets a cell after them that holds its
  // index. Such a cell has to be rewritten when glyphs move, while cell 1 finds its glyph through
  // the code 0x61.
  const int extra = f.lastCell;  // "nocode" in the direct form
  GLYPH* nocode = f.GetGlyph(1);
  GLYPH* a = f.GetGlyph(0);
  f.SwapGlyphs(0, 1);
  EXPECT_EQ(f.GetGlyphAtCell(extra), nocode);
  EXPECT_EQ(f.GetGlyphAtCell(1), a);
  const int order[3] = {2, 0, 1};
  f.ReorderGlyphs(order);
  EXPECT_EQ(f.GetGlyphAtCell(extra), nocode);
  EXPECT_EQ(f.GetGlyphAtCell(1), a);
  EXPECT_EQ(f.FindGlyphByUnicode(0x62), 0);
}

TEST_F(FontObject, ReorderWithARepeatedIndexLosesNothingTwice) {
  FONT f;
  FillNumbered(f, 3);
  const int order[3] = {0, 0, 2};
  f.ReorderGlyphs(order);
  EXPECT_STREQ(f.GetGlyph(0)->name, "g0");
  // A glyph can have just one slot, so the repeated index leaves this one empty. Code that walks
  // the glyphs must expect null here.
  EXPECT_EQ(f.GetGlyph(1), nullptr);
  EXPECT_STREQ(f.GetGlyph(2)->name, "g2");
}

TEST_F(FontObject, RestoreGlyphStepPutsTheStepBackIntoTheSameGlyph) {
  FONT f;
  FillNumbered(f, 3);
  GLYPH* g = f.GetGlyph(1);
  g->metrics[0][0] = 500;
  UNDOFONTDATA d = f.UndoData();
  // A step holds the glyph as it is before the edit, so it must be recorded before the advance and
  // the name change.
  f.undo->RecordStep(&d, g, 1, 15555);
  g->metrics[0][0] = 700;
  g->SetName("changed", false);
  uint16_t kind = 0;
  ASSERT_EQ(RestoreGlyphStep(&f, 1, false, &kind), 1);
  // Windows and references hold the glyph: it stays where it was.
  EXPECT_EQ(f.GetGlyph(1), g);
  EXPECT_EQ(g->metrics[0][0], 500);
  EXPECT_STREQ(g->name, "g1");
  EXPECT_EQ(kind, 15555);
  // The undo kept the edited state, so redo can bring back 700 and the name "changed".
  ASSERT_EQ(RestoreGlyphStep(&f, 1, true), 1);
  EXPECT_EQ(f.GetGlyph(1), g);
  EXPECT_EQ(g->metrics[0][0], 700);
  EXPECT_STREQ(g->name, "changed");
  // Nothing more to redo; another glyph has nothing to undo; no index past
  // the array.
  EXPECT_EQ(RestoreGlyphStep(&f, 1, true), 0);
  EXPECT_EQ(RestoreGlyphStep(&f, 0, false), 0);
  EXPECT_EQ(RestoreGlyphStep(&f, 3, false), 0);
  EXPECT_EQ(RestoreGlyphStep(&f, -1, false), 0);
  EXPECT_EQ(g->metrics[0][0], 700);
}
