#include "model/font/class_kerning.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "support/font_fixture.h"

// The glyph names below are short: the file keeps them in a namespace of
// its own, away from the other files of its group.
namespace class_kerning_test {
namespace {

// Glyphs of the two-master font.
enum { A, Aacute, Agrave, V, W, T };

void SetPair(FONT& f, int left, int right, int16_t master1, int16_t master2) {
  GLYPH* g = f.GetGlyph(left);
  AddKern(g, right, 0);
  short* v = g->kernValues->GetAt(g->kernRight.count - 1);
  v[0] = master1;
  v[1] = master2;
}

// Two masters, the classes _A: A' Aacute Agrave (left) and _V: V' W
// (right), the class pair A V, an exception Aacute V and a plain pair A T.
std::unique_ptr<FONT> TwoMasterFont() {
  auto f = std::make_unique<FONT>();
  f->info.SetUnitsPerEm(1000);
  for (const char* n : {"A", "Aacute", "Agrave", "V", "W", "T"}) Fill(*f, {MakeGlyph(n)});
  f->DefineAxis("weight");
  EXPECT_EQ(f->LayerCount(), 2);
  SetPair(*f, A, V, -80, -120);
  SetPair(*f, Aacute, V, -30, -40);
  SetPair(*f, A, T, -50, -70);
  f->AddClass("_A: A' Aacute Agrave");
  f->AddClass("_V: V' W");
  EXARRAY<CLASSFLAGS> flags;
  f->GetClassFlags(flags);
  flags.data[0].left = 1;
  flags.data[1].right = 1;
  f->SetClassFlags(flags);
  return f;
}

std::vector<PREVIEWGLYPHSLOT> Slots(const std::vector<int>& glyphs) {
  std::vector<PREVIEWGLYPHSLOT> slots(glyphs.size());
  for (size_t i = 0; i < glyphs.size(); ++i) slots[i].glyph = glyphs[i];
  return slots;
}

}  // namespace

TEST(ClassKerning, SlotsOfALineWithClassesAndAnException) {
  auto font = TwoMasterFont();
  CLASSKERNINGRULES rules;
  rules.Build(font.get(), true, LINEMODE::kerning);
  EXPECT_EQ(rules.LeftKey(Agrave), A);
  EXPECT_EQ(rules.RightKey(W), V);
  EXPECT_EQ(rules.LeftKey(W), W);
  EXPECT_EQ(rules.glyphClassFlags[A], 1);
  EXPECT_EQ(rules.glyphClassFlags[V], 2);

  const std::vector<int> line = {Agrave, W, Aacute, V, A, T, Aacute, W, T};
  constexpr int kNone = kNoPair;
  struct Expected {
    int kern[2];   // per master
    int pairKern;  // master 1
    int flags;
    int governing[2];  // kNone: no governing pair
  };
  const Expected expected[] = {
      {{-80, -120}, kNone, 2, {-80, -120}},            // Agrave W: the two keys
      {{kNone, kNone}, kNone, 4, {kNone, kNone}},      // W Aacute: neither side keyed the other way
      {{-30, -40}, -30, 2, {kNone, kNone}},            // Aacute V: the exception wins
      {{kNone, kNone}, kNone, 4 | 1, {kNone, kNone}},  // V A
      {{-50, -70}, -50, 1, {kNone, kNone}},            // A T: a plain pair
      {{kNone, kNone}, kNone, 0, {kNone, kNone}},      // T Aacute
      {{-30, -40}, kNone, 2, {-30, -40}},              // Aacute W: the member against the right key
      {{kNone, kNone}, kNone, 4, {kNone, kNone}},      // W T
      {{kNone, kNone}, kNone, 0, {kNone, kNone}},      // T (last)
  };
  for (int master = 0; master < 2; ++master) {
    std::vector<PREVIEWGLYPHSLOT> slots = Slots(line);
    rules.SlotKerning(font.get(), slots.data(), int(slots.size()), LINEMODE::kerning, true, master, nullptr);
    for (size_t i = 0; i < slots.size(); ++i) {
      SCOPED_TRACE("slot " + std::to_string(i) + " master " + std::to_string(master));
      EXPECT_EQ(slots[i].kern, expected[i].kern[master]);
      if (master == 0) {
        EXPECT_EQ(slots[i].pairKern, expected[i].pairKern);
        EXPECT_EQ(slots[i].flags, expected[i].flags);
      }
      const int16_t* governing = rules.GoverningPairValues(font.get(), slots.data(), int(slots.size()), int(i));
      EXPECT_EQ(governing ? governing[master] : kNone, expected[i].governing[master]);
    }
  }

  // The metrics mode computes no kerning and marks no kerning keys.
  std::vector<PREVIEWGLYPHSLOT> slots = Slots(line);
  CLASSKERNINGRULES metrics;
  metrics.Build(font.get(), true, LINEMODE::metrics);
  metrics.SlotKerning(font.get(), slots.data(), int(slots.size()), LINEMODE::metrics, true, 0, nullptr);
  for (const PREVIEWGLYPHSLOT& s : slots) {
    EXPECT_EQ(s.kern, kNoPair);
    EXPECT_EQ(s.flags, 0);
  }
}

TEST(ClassKerning, ThePairsAKerningChangeWritesUnderEachDependMode) {
  auto font = TwoMasterFont();
  CLASSKERNINGRULES rules;
  rules.Build(font.get(), true, LINEMODE::kerning);
  const std::vector<int> line = {Agrave, W, Aacute, V, A, T, Aacute, W};
  std::vector<PREVIEWGLYPHSLOT> slots = Slots(line);
  rules.SlotKerning(font.get(), slots.data(), int(slots.size()), LINEMODE::kerning, true, 0, nullptr);

  struct Edit {
    KERNINGEDIT::Kind kind;
    int left, right, value;
    int others[2];  // a new pair's other masters; 0 0 for none
  };
  struct Case {
    int slot;
    DEPENDMODE mode;
    bool keepExceptions;
    std::vector<Edit> edits;
  };
  const auto set = KERNINGEDIT::set;
  const auto remove = KERNINGEDIT::remove;
  const Case cases[] = {
      // Aacute W, governed by A V; no exception of its own.
      {6, DEPENDMODE::classPair, false, {{set, A, V, -60, {-30, -40}}}},
      {6, DEPENDMODE::exception, false, {{set, Aacute, W, -60, {-30, -40}}}},
      {6, DEPENDMODE::locked, false, {}},
      // Aacute V, governed by A V, with its exception pair.
      {2, DEPENDMODE::classPair, false, {{remove, Aacute, V, 0, {0, 0}}, {set, A, V, -60, {0, 0}}}},
      {2, DEPENDMODE::classPair, true, {{set, Aacute, V, -60, {0, 0}}}},
      {2, DEPENDMODE::exception, false, {{set, Aacute, V, -60, {0, 0}}}},
      {2, DEPENDMODE::locked, true, {}},
      // A T, no classes involved: every mode writes the pair itself.
      {4, DEPENDMODE::classPair, false, {{set, A, T, -60, {0, 0}}}},
      {4, DEPENDMODE::locked, false, {{set, A, T, -60, {0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot) + " mode " + std::to_string(int(c.mode)));
    const std::vector<KERNINGEDIT> edits = rules.KerningChange(font.get(), slots.data(), int(slots.size()), c.slot, -60,
                                                               0, false, c.mode, c.keepExceptions, true);
    ASSERT_EQ(edits.size(), c.edits.size());
    for (size_t k = 0; k < edits.size(); ++k) {
      EXPECT_EQ(edits[k].kind, c.edits[k].kind);
      EXPECT_EQ(edits[k].left, c.edits[k].left);
      EXPECT_EQ(edits[k].right, c.edits[k].right);
      if (edits[k].kind == set) {
        EXPECT_EQ(edits[k].value, c.edits[k].value);
        EXPECT_EQ(edits[k].layer, 0);
        const bool others = c.edits[k].others[0] || c.edits[k].others[1];
        EXPECT_EQ(edits[k].hasOtherLayers, others);
        if (others) {
          EXPECT_EQ(edits[k].otherLayers[0], c.edits[k].others[0]);
          EXPECT_EQ(edits[k].otherLayers[1], c.edits[k].others[1]);
        }
      }
    }
  }

  // Applying the exception mode's edit makes a new pair whose second
  // master comes from the governing pair.
  const auto edits = rules.KerningChange(font.get(), slots.data(), int(slots.size()), 6, -60, 0, false,
                                         DEPENDMODE::exception, false, true);
  EXPECT_EQ(ApplyKerningEdits(font.get(), edits), std::vector<int>{Aacute});
  EXPECT_EQ(PairKerning(font.get(), Aacute, W, 0, nullptr), -60);
  EXPECT_EQ(PairKerning(font.get(), Aacute, W, 1, nullptr), -40);
}

TEST(ClassKerning, AZeroRemovesAPlainPairOnlyInAOneMasterFontWithoutClasses) {
  FONT f;
  Fill(f, {MakeGlyph("A"), MakeGlyph("V")});
  AddKern(f.GetGlyph(0), 1, -40);
  CLASSKERNINGRULES rules;
  rules.Build(&f, true, LINEMODE::kerning);
  std::vector<PREVIEWGLYPHSLOT> slots = Slots({0, 1});
  rules.SlotKerning(&f, slots.data(), 2, LINEMODE::kerning, true, 0, nullptr);
  auto edits = rules.KerningChange(&f, slots.data(), 2, 0, 0, 0, false, DEPENDMODE::locked, false, true);
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].kind, KERNINGEDIT::remove);
  f.AddClass("_X: A' V");
  edits = rules.KerningChange(&f, slots.data(), 2, 0, 0, 0, false, DEPENDMODE::locked, false, true);
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].kind, KERNINGEDIT::set);
  edits = rules.KerningChange(&f, slots.data(), 2, 0, kNoPair, 0, false, DEPENDMODE::locked, false, true);
  EXPECT_EQ(edits[0].kind, KERNINGEDIT::remove);
}

TEST(ClassKerning, TheClassesOfTheCurrentGlyph) {
  auto font = TwoMasterFont();
  font->AddClass(".A: A' Aacute");
  GLYPH* comp = MakeGlyph("Aring", {}, 500, 2);
  AddComponentRef(comp, A);
  Fill(*font, {comp});
  CLASSKERNINGRULES rules;
  rules.Build(font.get(), true, LINEMODE::kerning);
  CURRENTCLASSES lists;
  rules.UpdateClassLists(font.get(), LINEMODE::kerning, Aacute, W, lists);
  EXPECT_EQ(lists.keyOfCurrent.count, 0);
  ASSERT_EQ(lists.memberOfCurrent.count, 1);
  EXPECT_EQ(lists.memberOfCurrent.data[0], 0);
  ASSERT_EQ(lists.memberOfNext.count, 1);
  EXPECT_EQ(lists.memberOfNext.data[0], 1);
  rules.UpdateClassLists(font.get(), LINEMODE::kerning, A, -1, lists);
  EXPECT_EQ(lists.keyOfCurrent.count, 0);  // no next glyph on the line: nothing
  rules.UpdateClassLists(font.get(), LINEMODE::metrics, A, -1, lists);
  ASSERT_EQ(lists.keyOfCurrent.count, 1);
  EXPECT_EQ(lists.keyOfCurrent.data[0], 2);
  ASSERT_EQ(lists.keyOfNext.count, 1);
  EXPECT_EQ(lists.keyOfNext.data[0], font->GlyphCount() - 1);
  EXPECT_TRUE(rules.IsComponentBase(A));
  EXPECT_FALSE(rules.IsComponentBase(V));
}

}  // namespace class_kerning_test
