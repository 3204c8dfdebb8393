#include "model/font/undo_history.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/text_utils.h"
#include "model/font/font_info_block.h"
#include "model/font/mm_design.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph_stream.h"
#include "support/glyph_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Snapshot(const GLYPH& g, UNDOFONTDATA* font = nullptr) {
  int32_t n = 0;
  uint8_t* data = MakeGlyphSnapshot(font, &n, &g);
  Bytes out(data, data + n);
  delete[] data;
  return out;
}

// A glyph whose state is told by its first advance width.
std::unique_ptr<GLYPH> Version(int width) {
  auto g = std::make_unique<GLYPH>(1);
  AddNode(*g, nMOVE, {width, 0});
  g->metrics[0][0] = int16_t(width);
  return g;
}

// A small stand-in for the font-wide values the snapshots keep.
struct FontValues {
  MMDESIGN design;
  GLYPHGUIDES* guides = nullptr;
  FONTINFOBLOCK info;
  MASTERTABLE masters;
  int32_t measurement = 300;
  TTINFO trueType;
  UNDOFONTDATA view;

  FontValues() {
    info.Init();
    view = UNDOFONTDATA{&design, &guides, &info, &masters, &measurement, &trueType};
  }
  ~FontValues() {
    info.Free();
    delete guides;
  }
};

}  // namespace

TEST(UndoHistory, SnapshotRestoresEveryPartExactly) {
  for (int layers : {1, 2, 5, 16}) {
    GLYPH g(layers);
    FillGlyph(g);
    g.SetNote("a note");
    g.SetCustomDict("key=value");
    g.flags = 0x12345;
    g.AddUnicode(0x41);
    g.AddUnicode(0x1F600);
    g.vsb[layers - 1] = -33;
    g.maskMetrics[layers - 1][1] = 77;
    g.mark = 3;
    g.rpoint[0] = 11;
    g.currentNode = 2;
    g.handle = 17;
    int classes[2] = {4, 9};
    g.keyClasses.Append(classes, 2);
    uint8_t custom[3] = {0, 255, 7};
    g.SetCustomData(custom, 3);
    POINTNOTE note;
    note.Reset();
    StrAssign(&note.text, "here");
    note.positions[0][0] = 12;
    g.pointNotes.Append(&note, 1);
    g.GetNode(1)->header |= nSELECTED | nMARK2;
    g.otdata->anchors.data[0].mark = 5;
    g.otdata->anchors.data[0].positions[layers - 1][0] = 999;

    Bytes first = Snapshot(g);
    uint32_t flags = 99;
    GLYPH* back = RestoreGlyphSnapshot(nullptr, first.data(), int32_t(first.size()), &flags);
    ASSERT_NE(back, nullptr) << layers;
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(Snapshot(*back), first) << layers;
    EXPECT_STREQ(back->note, "a note");
    EXPECT_EQ(back->GetUnicode(1), 0x1F600u);
    EXPECT_EQ(back->vsb[layers - 1], -33);
    EXPECT_TRUE(back->GetNode(1)->IsSelected());
    EXPECT_EQ(back->otdata->anchors.data[0].positions[layers - 1][0], 999);
    EXPECT_STREQ(back->pointNotes.data[0].text, "here");
    delete back;
  }
}

TEST(UndoHistory, DamagedSnapshotsGiveNoGlyph) {
  GLYPH g(2);
  FillGlyph(g);
  FontValues font;
  Bytes whole = Snapshot(g, &font.view);
  uint32_t flags;
  EXPECT_EQ(RestoreGlyphSnapshot(nullptr, nullptr, 0, &flags), nullptr);
  for (size_t n = 1; n < whole.size(); n += 3) {
    Bytes cut(whole.begin(), whole.begin() + long(n));
    GLYPH* back = RestoreGlyphSnapshot(&font.view, cut.data(), int32_t(cut.size()), &flags);
    EXPECT_EQ(back, nullptr) << "cut to " << n;
    delete back;
  }
}

TEST(UndoHistory, UndoAndRedoAlongOneGlyph) {
  UNDOHISTORY h;
  auto current = Version(100);
  h.RecordStep(nullptr, current.get(), 5, kUndoPlain);  // before the first edit
  EXPECT_EQ(current->modified, 1);
  current = Version(200);
  h.RecordStep(nullptr, current.get(), 5, kUndoPlain);  // before the second edit
  current = Version(300);
  EXPECT_EQ(h.CanUndo(5), 1);
  EXPECT_EQ(h.CanRedo(5), 0);
  EXPECT_EQ(h.CanUndo(6), 0);

  int index = 5;
  uint32_t flags;
  std::unique_ptr<GLYPH> g(h.Undo(nullptr, current.get(), &index, &flags));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->metrics[0][0], 200);
  current = std::move(g);
  g.reset(h.Undo(nullptr, current.get(), &index, &flags));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->metrics[0][0], 100);
  current = std::move(g);
  EXPECT_EQ(h.CanUndo(5), 0);
  EXPECT_EQ(h.Undo(nullptr, current.get(), &index, &flags), nullptr);

  g.reset(h.Redo(nullptr, &index, &flags));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->metrics[0][0], 200);
  g.reset(h.Redo(nullptr, &index, &flags));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->metrics[0][0], 300);  // back to the glyph before the first undo
  EXPECT_EQ(h.CanRedo(5), 0);
  EXPECT_EQ(h.Redo(nullptr, &index, &flags), nullptr);
}

TEST(UndoHistory, NewEditDropsRedoOfThatGlyphOnly) {
  UNDOHISTORY h;
  auto a = Version(1), b = Version(2);
  h.RecordStep(nullptr, a.get(), 1, kUndoPlain);
  h.RecordStep(nullptr, b.get(), 2, kUndoPlain);
  auto b2 = Version(3);
  h.RecordStep(nullptr, b2.get(), 2, kUndoPlain);
  auto b3 = Version(4);
  int index = 2;
  uint32_t flags;
  delete h.Undo(nullptr, b3.get(), &index, &flags);  // glyph 2 back to 3
  EXPECT_EQ(h.CanRedo(2), 1);
  int before = h.count;
  auto edited = Version(3);
  h.RecordStep(nullptr, edited.get(), 2, kUndoPlain);
  EXPECT_EQ(h.CanRedo(2), 0);
  EXPECT_EQ(h.count, before - 1);
  EXPECT_EQ(h.CanUndo(1), 1);  // glyph 1's step stays
  int one = 1;
  std::unique_ptr<GLYPH> g(h.Undo(nullptr, a.get(), &one, &flags));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->metrics[0][0], 1);
}

TEST(UndoHistory, HousekeepingFollowsTheGlyphArray) {
  UNDOHISTORY h;
  auto g = Version(7);
  for (int i = 0; i < UNDOHISTORY::kMaxSteps; ++i) h.AddStep(nullptr, g.get(), i, kUndoPlain);
  EXPECT_EQ(h.count, 256);
  h.AddStep(nullptr, g.get(), 999, kUndoPlain);  // the 257th step drops the oldest
  EXPECT_EQ(h.count, 256);
  EXPECT_EQ(h.records[0].glyph, 1);
  EXPECT_EQ(h.records[255].glyph, 999);
  h.Clear();

  for (int i : {3, 4, 7, 7, 2}) h.AddStep(nullptr, g.get(), i, kUndoPlain);
  h.AddStep(nullptr, g.get(), kUndoAnyGlyph, kUndoPlain);
  h.RemoveGlyphRange(3, 4);
  ASSERT_EQ(h.count, 4);
  EXPECT_EQ(h.records[0].glyph, 5);
  EXPECT_EQ(h.records[1].glyph, 5);
  EXPECT_EQ(h.records[2].glyph, 2);
  EXPECT_EQ(h.records[3].glyph, kUndoAnyGlyph);

  const int table[6] = {0, 1, -1, 3, 4, 0};
  h.RemapGlyphs(table, 6);
  ASSERT_EQ(h.count, 3);  // glyph 2 deleted
  EXPECT_EQ(h.records[0].glyph, 0);
  h.SwapGlyphs(0, 8);
  EXPECT_EQ(h.records[1].glyph, 8);
  h.DropGlyphRecords(8, 0);
  EXPECT_EQ(h.count, 0);  // the records of -3 go with them
}

TEST(UndoHistory, MarkedSteps) {
  UNDOHISTORY h;
  auto g = Version(10);
  h.RecordStep(nullptr, g.get(), 4, kUndoMarked);
  auto later = Version(20);
  h.RecordStep(nullptr, later.get(), 4, kUndoMarked);
  EXPECT_EQ(h.CanUndo(kUndoLastMarked), 1);
  EXPECT_EQ(h.CanRedo(kUndoLastMarked), 0);
  int index = kUndoLastMarked;
  uint32_t flags;
  uint16_t kind = 0;
  std::unique_ptr<GLYPH> back(h.Undo(nullptr, nullptr, &index, &flags, &kind));
  ASSERT_TRUE(back);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(kind, kUndoMarked);
  EXPECT_EQ(back->metrics[0][0], 20);
  index = kUndoLastMarked;
  back.reset(h.Undo(nullptr, nullptr, &index, &flags));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->metrics[0][0], 10);
  EXPECT_EQ(h.CanRedo(kUndoLastMarked), 1);
  index = kUndoLastMarked;
  back.reset(h.Redo(nullptr, &index, &flags));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->metrics[0][0], 20);
  // A plain step after the marked ones ends their undo.
  h.AddStep(nullptr, g.get(), 4, kUndoPlain);
  EXPECT_EQ(h.CanUndo(kUndoLastMarked), 0);
  EXPECT_EQ(h.RemoveMarkers(4, -1), 1);
  EXPECT_EQ(h.count, 1);
}

namespace {

// Glyphs by index whose state is their first advance width, edited in
// groups as the metrics window edits them.
struct GroupedGlyphs {
  UNDOHISTORY h;
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  explicit GroupedGlyphs(int n) {
    for (int i = 0; i < n; ++i) glyphs.push_back(Version(0));
  }
  int Width(int i) const { return glyphs[size_t(i)]->metrics[0][0]; }
  // One group: each (glyph, width) recorded, then set.
  void Edit(std::vector<std::pair<int, int>> changes, uint16_t kind = kUndoMarked) {
    h.OpenGroup();
    for (auto [i, width] : changes) {
      h.RecordStep(nullptr, glyphs[size_t(i)].get(), i, kind);
      glyphs[size_t(i)] = Version(width);
    }
    h.CloseGroup();
  }
  int Restore(bool redo) {
    return h.RestoreGroup(
        nullptr, redo, [this](int i) { return glyphs[size_t(i)].get(); },
        [this](int i, GLYPH* g, uint16_t) { glyphs[size_t(i)].reset(g); }, nullptr);
  }
  std::vector<int> Widths() const {
    std::vector<int> w;
    for (size_t i = 0; i < glyphs.size(); ++i) w.push_back(Width(int(i)));
    return w;
  }
};

}  // namespace

TEST(UndoHistory, GroupsAreUndoneAndRedoneInTheOrderTheyWereMade) {
  GroupedGlyphs f(3);
  f.Edit({{0, -97}});                     // a drag of glyph 0's pair
  f.Edit({{1, -30}});                     // then a value typed for glyph 1
  f.Edit({{2, 5}, {0, -50}, {2, 6}}, 0);  // then a run over two glyphs
  EXPECT_EQ(f.Widths(), (std::vector<int>{-50, -30, 6}));
  EXPECT_EQ(f.h.GroupToRedo(), 0);
  ASSERT_EQ(f.Restore(false), 2);  // the run, both glyphs at once
  EXPECT_EQ(f.Widths(), (std::vector<int>{-97, -30, 0}));
  ASSERT_EQ(f.Restore(false), 1);  // the typed value, not the older drag
  EXPECT_EQ(f.Widths(), (std::vector<int>{-97, 0, 0}));
  ASSERT_EQ(f.Restore(true), 1);  // redo: the typed value again
  EXPECT_EQ(f.Widths(), (std::vector<int>{-97, -30, 0}));
  ASSERT_EQ(f.Restore(true), 2);
  EXPECT_EQ(f.Widths(), (std::vector<int>{-50, -30, 6}));
  EXPECT_EQ(f.Restore(true), 0);
  ASSERT_EQ(f.Restore(false), 2);
  ASSERT_EQ(f.Restore(false), 1);
  ASSERT_EQ(f.Restore(false), 1);
  EXPECT_EQ(f.Widths(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(f.Restore(false), 0);

  // A new group after undoing drops what could have been redone.
  ASSERT_EQ(f.Restore(true), 1);
  f.Edit({{1, 40}});
  EXPECT_EQ(f.h.GroupToRedo(), 0);
  ASSERT_EQ(f.Restore(false), 1);
  ASSERT_EQ(f.Restore(false), 1);
  EXPECT_EQ(f.Widths(), (std::vector<int>{0, 0, 0}));
}

TEST(UndoHistory, AGroupGivesWayToLaterEditsOfItsGlyphsAndBreaksWhenItLosesARecord) {
  GroupedGlyphs f(2);
  f.Edit({{0, 10}, {1, 20}});
  // Glyph 1 edited elsewhere afterwards: undoing the group would take that
  // edit back too, so the group is refused; glyph 1's own history goes on.
  f.h.RecordStep(nullptr, f.glyphs[1].get(), 1, kUndoPlain);
  f.glyphs[1] = Version(21);
  EXPECT_EQ(f.h.GroupToUndo(), 0);
  EXPECT_EQ(f.Restore(false), 0);
  EXPECT_EQ(f.Widths(), (std::vector<int>{10, 21}));
  EXPECT_EQ(f.h.CanUndo(1), 1);

  // The history full: the oldest group loses a record and is no group any
  // more; a group that fits stays whole.
  GroupedGlyphs g(2);
  g.Edit({{0, 1}, {1, 2}});
  g.Edit({{0, 3}});
  for (int i = 0; i < UNDOHISTORY::kMaxSteps - 2; ++i) g.h.AddStep(nullptr, g.glyphs[1].get(), 7, kUndoPlain);
  EXPECT_EQ(g.h.count, UNDOHISTORY::kMaxSteps);
  g.h.AddStep(nullptr, g.glyphs[1].get(), 7, kUndoPlain);
  ASSERT_EQ(g.Restore(false), 1);
  EXPECT_EQ(g.Widths(), (std::vector<int>{1, 2}));
  EXPECT_EQ(g.Restore(false), 0);
}

TEST(UndoHistory, FontPartRestoresFontValues) {
  FontValues font;
  font.info.blue_values_num = 2;
  font.masters.masters[0].blue_values[1] = 500;
  font.masters.masters[0].x_height = 480;
  auto g = Version(1);
  UNDOHISTORY h;
  h.RecordStep(&font.view, g.get(), 0, kUndoPlain);

  font.masters.masters[0].blue_values[1] = 510;
  font.measurement = 301;
  font.guides = new GLYPHGUIDES(1);
  SHINT guide{40, 0};
  font.guides->AddGuide(1, &guide);
  int index = 0;
  uint32_t flags = 0;
  std::unique_ptr<GLYPH> back(h.Undo(&font.view, g.get(), &index, &flags));
  ASSERT_TRUE(back);
  EXPECT_EQ(flags, uint32_t(kUndoRestoredGuides | kUndoRestoredMeasurement | kUndoRestoredMetrics));
  EXPECT_EQ(font.masters.masters[0].blue_values[1], 500);
  EXPECT_EQ(font.measurement, 300);
  EXPECT_EQ(font.guides, nullptr);

  // The zone deltas come back with the glyph (the hinting tool's zone
  // drags change them), in their order; unchanged ones raise no flag.
  font.trueType.SetDelta(1, 12, 3);
  font.trueType.SetDelta(0, 14, -2);
  UNDOHISTORY second;
  second.RecordStep(&font.view, g.get(), 0, kUndoPlain);
  font.trueType.SetDelta(1, 12, 0);
  font.trueType.SetDelta(2, 9, 8);
  std::unique_ptr<GLYPH> again(second.Undo(&font.view, g.get(), &index, &flags));
  ASSERT_TRUE(again);
  EXPECT_EQ(flags, uint32_t(kUndoRestoredTrueType));
  ASSERT_EQ(font.trueType.zone_deltas.count, 2);
  EXPECT_EQ(font.trueType.zone_deltas.data[0].zone, 1);
  EXPECT_EQ(font.trueType.zone_deltas.data[0].delta, 3);
  EXPECT_EQ(font.trueType.FindDelta(0, 14), 1);
  EXPECT_EQ(font.trueType.FindDelta(2, 9), -1);

  // A snapshot of another master count restores the glyph only.
  Bytes snapshot = Snapshot(*g, &font.view);
  font.design.AddAxis("Weight");
  font.measurement = 1;
  GLYPH* only = RestoreGlyphSnapshot(&font.view, snapshot.data(), int32_t(snapshot.size()), &flags);
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(font.measurement, 1);
  delete only;
}
