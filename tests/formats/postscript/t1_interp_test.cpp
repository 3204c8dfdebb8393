// Charstring interpreter: outlines, hints, flex, subroutines, blends, seac
// and the errors that drop a glyph.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "formats/postscript/t1_import.h"
#include "model/glyph/glyph.h"

namespace {

// Charstring text: numbers as ints, operators as Op(code) or Esc(code).
struct Op {
  int code;
};
struct Esc {
  int code;
};
struct CS {
  std::vector<uint8_t> b{'1', '2', '3', '4'};  // lenIV 4 lead-in
  CS& n(int v) {
    if (v >= -107 && v <= 107) {
      b.push_back(static_cast<uint8_t>(v + 139));
    } else if (v >= 108 && v <= 1131) {
      b.push_back(static_cast<uint8_t>(((v - 108) >> 8) + 247));
      b.push_back(static_cast<uint8_t>((v - 108) & 255));
    } else if (v <= -108 && v >= -1131) {
      b.push_back(static_cast<uint8_t>(((-v - 108) >> 8) + 251));
      b.push_back(static_cast<uint8_t>((-v - 108) & 255));
    } else {
      b.push_back(255);
      for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    return *this;
  }
  CS& ns(std::initializer_list<int> vs) {
    for (int v : vs) n(v);
    return *this;
  }
  CS& op(int code) {
    b.push_back(static_cast<uint8_t>(code));
    return *this;
  }
  CS& esc(int code) {
    b.push_back(12);
    b.push_back(static_cast<uint8_t>(code));
    return *this;
  }
};

std::unique_ptr<GLYPH> Build(T1IMPORT& t, const CS& cs, int layers = 1, int index = 0) {
  GLYPH* g = nullptr;
  t.BuildGlyph(cs.b.data(), static_cast<int>(cs.b.size()), index, layers, &g);
  return std::unique_ptr<GLYPH>(g);
}

TEST(T1Interp, LinesCurvesAndImplicitMove) {
  T1IMPORT t(nullptr, 0);
  CS cs;
  cs.ns({20, 500})
      .op(13)  // hsbw 20 500
      .ns({10, 5})
      .op(5)  // rlineto before a moveto
      .ns({100})
      .op(6)  // hlineto
      .ns({10, 20, 30, 40})
      .op(30)  // vhcurveto
      .ns({1, 2, 3, 4, 5, 6})
      .op(8)  // rrcurveto
      .op(9)
      .op(14);
  auto g = Build(t, cs);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->nodeCount, 4);
  EXPECT_EQ(g->GetNode(0)->Type(), nMOVE);
  EXPECT_EQ(g->GetNode(0)->X(0, 0, 1), 30);
  EXPECT_EQ(g->GetNode(0)->Y(0, 0, 1), 5);
  EXPECT_EQ(g->GetNode(1)->X(0, 0, 1), 130);
  const NODE* c = g->GetNode(2);
  EXPECT_EQ(c->Type(), nCURVE);
  // first control (130, 15), second (150, 45), end (190, 45)
  EXPECT_EQ(c->X(1, 0, 1), 130);
  EXPECT_EQ(c->Y(1, 0, 1), 15);
  EXPECT_EQ(c->X(2, 0, 1), 150);
  EXPECT_EQ(c->Y(2, 0, 1), 45);
  EXPECT_EQ(c->X(0, 0, 1), 190);
  EXPECT_EQ(c->Y(0, 0, 1), 45);
  EXPECT_EQ(g->GetNode(3)->X(0, 0, 1), 199);
  EXPECT_EQ(g->GetNode(3)->Y(0, 0, 1), 57);
  EXPECT_EQ(PackedX(g->GetAdvance(0, nullptr)), 500);
}

TEST(T1Interp, HintsAreSharedAndRecordedForReplacement) {
  T1IMPORT t(nullptr, 0);
  CS cs;
  cs.ns({30, 600}).op(13).ns({100, 20}).op(1).ns({120, -20}).op(1).ns({50, 40}).op(3);
  // hint replacement: subr 5 holds a new vstem set
  cs.ns({0, 0}).op(21).ns({5, 1, 3}).esc(16).esc(17).op(10).ns({10}).op(6).op(14);
  CS sub;
  sub.ns({60, 30}).op(3).op(11);
  T1SUBR rec{5, static_cast<uint8_t*>(malloc(sub.b.size())), static_cast<int32_t>(sub.b.size())};
  memcpy(rec.bytes, sub.b.data(), sub.b.size());
  *t.subrs.GetAt(0) = rec;
  auto g = Build(t, cs);
  ASSERT_TRUE(g);
  ASSERT_TRUE(g->hints);
  EXPECT_EQ(g->hints->HintCount(1), 1);
  EXPECT_EQ(g->hints->HintCount(2), 2);
  EXPECT_EQ(g->hints->Hint(2, 0)->position, 80);  // x + side bearing
  const auto& r = g->hints->replace;
  ASSERT_EQ(r.count, 5);
  EXPECT_EQ(r.data[0].type, 1);
  EXPECT_EQ(r.data[1].type, 1);
  EXPECT_EQ(r.data[1].index, 0);
  EXPECT_EQ(r.data[3].type, 255);
  EXPECT_EQ(r.data[3].index, 1);  // one node (the move) before the switch
  EXPECT_EQ(r.data[4].type, 2);
  EXPECT_EQ(r.data[4].index, 1);
}

// hstem3 and vstem3 mark the glyph and keep the trio (last pair first, as
// the operands are taken), one set without a replacement table although
// the stems overlap (the
// percent sign of Latin Modern); the same stems given one by one conflict
// as ever, and the mark stays with its glyph only.
TEST(T1Interp, Stem3MarksTheGlyphAndKeepsItsTrio) {
  const struct {
    const char* name;
    int kind;
    bool three;  // one stem3 operator, else three stems
    uint32_t marks;
  } kCases[] = {
      {"hstem3", 1, true, GLYPH::gfHStem3Read},
      {"vstem3", 2, true, GLYPH::gfVStem3Read},
      {"three hstem", 1, false, 0},
  };
  T1IMPORT t(nullptr, 0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CS cs;
    cs.ns({10, 600}).op(13);  // hsbw 10 600
    const int stems[3][2] = {{319, 28}, {319, 56}, {347, 28}};
    for (const auto& s : stems) {
      cs.ns({s[0], s[1]});
      if (!c.three) cs.op(c.kind == 1 ? 1 : 3);
    }
    if (c.three) cs.esc(c.kind == 1 ? 2 : 1);
    cs.ns({0, 0}).op(21).ns({100}).op(6).op(14);
    auto g = Build(t, cs);
    ASSERT_TRUE(g && g->hints);
    EXPECT_EQ(g->flags & (GLYPH::gfHStem3Read | GLYPH::gfVStem3Read), c.marks);
    ASSERT_EQ(g->hints->HintCount(c.kind), 3);
    const int sb = c.kind == 2 ? 10 : 0;
    for (int i = 0; i < 3; ++i) {
      const int k = c.three ? 2 - i : i;
      EXPECT_EQ(g->hints->Hint(c.kind, i)->position, stems[k][0] + sb) << i;
      EXPECT_EQ(g->hints->Hint(c.kind, i)->width, stems[k][1]) << i;
    }
    EXPECT_EQ(g->HasHintConflicts(), !c.three);
    EXPECT_EQ(g->hints->replace.count > 0, !c.three);
  }
}

// Hints replaced right before a closepath belong to the closing segment
// (the contour's last node reached again), those after it to the next
// contour: two points, not two at the same node.
TEST(T1Interp, ReplacementBeforeClosepathIsTheClosingPoint) {
  T1IMPORT t(nullptr, 0);
  for (int n : {5, 6}) {
    CS sub;
    sub.ns({n * 100, 20}).op(1).op(11);
    T1SUBR rec{n, static_cast<uint8_t*>(malloc(sub.b.size())), static_cast<int32_t>(sub.b.size())};
    memcpy(rec.bytes, sub.b.data(), sub.b.size());
    *t.subrs.GetAt(t.subrs.count) = rec;
  }
  CS cs;
  cs.ns({0, 600}).op(13).ns({0, 20}).op(1);
  cs.ns({0, 0}).op(21).ns({100}).op(6).ns({100}).op(7);  // nodes 0 to 2
  cs.ns({5, 1, 3}).esc(16).esc(17).op(10).op(9);         // switch, closepath
  cs.ns({6, 1, 3}).esc(16).esc(17).op(10);               // switch before the next contour
  cs.ns({0, 300}).op(21).ns({50}).op(6).ns({50}).op(7).op(9).op(14);
  auto g = Build(t, cs);
  ASSERT_TRUE(g && g->hints);
  std::vector<int> points;
  for (int i = 0; i < g->hints->replace.count; ++i)
    if (g->hints->replace.data[i].type == 255) points.push_back(g->hints->replace.data[i].index);
  EXPECT_EQ(points, std::vector<int>({-2, 3}));
}

// Stems that overlap in the one set a charstring has keep that set as the
// glyph's table, so that writing it does not rebuild (and thin) it.
TEST(T1Interp, OverlappingStemsWithoutReplacementKeepTheirSet) {
  T1IMPORT t(nullptr, 0);
  CS overlapping, separate;
  overlapping.ns({0, 500}).op(13).ns({-20, 20}).op(1).ns({0, 58}).op(1).ns({0, 0}).op(21).ns({10}).op(6).op(14);
  separate.ns({0, 500}).op(13).ns({-20, 10}).op(1).ns({0, 58}).op(1).ns({0, 0}).op(21).ns({10}).op(6).op(14);
  auto a = Build(t, overlapping), b = Build(t, separate);
  ASSERT_TRUE(a && a->hints && b && b->hints);
  EXPECT_EQ(a->hints->replace.count, 2);
  EXPECT_TRUE(a->HasCompleteReplaceTable());
  EXPECT_EQ(b->hints->replace.count, 0);
}

TEST(T1Interp, FlexBecomesTwoCurves) {
  T1IMPORT t(nullptr, 0);
  CS cs;
  cs.ns({0, 700}).op(13).ns({0, 0}).op(21);
  cs.ns({0, 1}).esc(16);  // flex start
  const int moves[7][2] = {{300, 0}, {-200, 0}, {100, -10}, {100, 0}, {100, 0}, {100, 10}, {100, 0}};
  for (const auto& m : moves) cs.ns({m[0], m[1]}).op(21).ns({0, 2}).esc(16);
  cs.ns({50, 600, 0, 3, 0}).esc(16).esc(17).esc(17).esc(33).op(14);
  auto g = Build(t, cs);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->nodeCount, 3);
  EXPECT_EQ(g->GetNode(1)->Type(), nCURVE);
  EXPECT_EQ(g->GetNode(1)->X(0, 0, 1), 300);
  EXPECT_EQ(g->GetNode(1)->Y(0, 0, 1), -10);
  EXPECT_EQ(g->GetNode(1)->X(1, 0, 1), 100);
  EXPECT_EQ(g->GetNode(2)->X(0, 0, 1), 600);
  EXPECT_EQ(g->GetNode(2)->Y(0, 0, 1), 0);
  EXPECT_EQ(t.flexUsed, 1);
}

TEST(T1Interp, DivRoundsAndErrorsDropTheGlyph) {
  struct Case {
    int a, b, x;
  } cases[] = {{10, 3, 3}, {11, 2, 6}, {-11, 2, -5}, {-90589, 1024, -88}, {90589, 1024, 88}, {-3, 4, -1}};
  for (const auto& c : cases) {
    T1IMPORT t(nullptr, 0);
    CS cs;
    cs.ns({0, 500}).op(13).ns({c.a, c.b}).esc(12).n(0).op(21).op(14);
    auto g = Build(t, cs);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GetNode(0)->X(0, 0, 1), c.x);
  }
  struct Bad {
    CS cs;
    int16_t error;
  };
  std::vector<Bad> bad;
  bad.push_back({CS().ns({0, 500}).op(13).op(2), T1IMPORT::gerrOperator});
  bad.push_back({CS().ns({1, 0}).esc(12), T1IMPORT::gerrDiv});
  bad.push_back({CS().ns({1, 2, 3}).op(8), T1IMPORT::gerrUnderflow});
  bad.push_back({CS().ns({7}).op(10), T1IMPORT::gerrSubr});
  CS many;
  for (int i = 0; i < 25; ++i) many.n(1);
  bad.push_back({many, T1IMPORT::gerrOverflow});
  // Points and side bearings beyond the 16-bit outline fail, never wrap.
  bad.push_back({CS().ns({0, 500}).op(13).ns({2147483647, 0}).op(21), T1IMPORT::gerrRange});
  bad.push_back({CS().ns({0, 500}).op(13).ns({30000, 0}).op(21).ns({30000}).op(6), T1IMPORT::gerrRange});
  bad.push_back(
      {CS().ns({0, 500}).op(13).ns({0, 0}).op(21).ns({1, 2, 3, 4, 2147483647, 6}).op(8), T1IMPORT::gerrRange});
  bad.push_back({CS().ns({-2147483647, 500}).op(13), T1IMPORT::gerrRange});
  bad.push_back({CS().ns({0, 500}).op(13).ns({2147483647, 20}).op(1), T1IMPORT::gerrRange});
  for (auto& b : bad) {
    T1IMPORT t(nullptr, 0);
    auto g = Build(t, b.cs);
    EXPECT_FALSE(g);
    EXPECT_EQ(t.stack.error, b.error);
  }
}

TEST(T1Interp, SubroutineRecursionIsBounded) {
  T1IMPORT t(nullptr, 0);
  CS self;
  self.ns({0}).op(10).op(11);  // subr 0 calls itself
  T1SUBR rec{0, static_cast<uint8_t*>(malloc(self.b.size())), static_cast<int32_t>(self.b.size())};
  memcpy(rec.bytes, self.b.data(), self.b.size());
  *t.subrs.GetAt(0) = rec;
  auto g = Build(t, CS().ns({0}).op(10).op(14));
  EXPECT_FALSE(g);
  EXPECT_EQ(t.stack.error, T1IMPORT::gerrNesting);
  // The next glyph starts clean.
  EXPECT_TRUE(Build(t, CS().ns({0, 500}).op(13).op(14)));
}

TEST(T1Interp, BlendGivesEachMasterItsValue) {
  T1IMPORT t(nullptr, 0);
  CS cs;
  cs.ns({0, 500}).op(13).ns({10, 20, 5, 5, 4, 15}).esc(16).op(21).op(14);
  auto g = Build(t, cs, 2);
  ASSERT_TRUE(g);
  const NODE* n = g->GetNode(0);
  EXPECT_EQ(n->X(0, 0, 2), 10);
  EXPECT_EQ(n->Y(0, 0, 2), 20);
  EXPECT_EQ(n->X(0, 1, 2), 15);
  EXPECT_EQ(n->Y(0, 1, 2), 25);
  // A wrong argument count and a blend past the record limit are refused.
  EXPECT_FALSE(Build(t, CS().ns({10, 20, 5, 3, 15}).esc(16), 2));
  EXPECT_EQ(t.stack.error, T1IMPORT::gerrBlend);
  CS lots;
  for (int i = 0; i < 25; ++i) lots.ns({1, 2, 2, 14}).esc(16);
  EXPECT_FALSE(Build(t, lots, 2));
  EXPECT_EQ(t.stack.error, T1IMPORT::gerrOverflow);
}

TEST(T1Interp, SeacFillsTheRecordHsbwClearsIt) {
  T1IMPORT t(nullptr, 0);
  auto g = Build(t, CS().ns({20, 600}).op(13).ns({10, 150, 200, 65, 194}).esc(6), 1, 3);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->nodeCount, 0);
  const T1SEACINFO* s = t.seacs.GetAt(3);
  EXPECT_EQ(s->seac, 1);
  EXPECT_EQ(s->bchar, 65);
  EXPECT_EQ(s->achar, 194);
  EXPECT_EQ(s->adx[0], 150);
  EXPECT_EQ(s->asb[0], 10);
  EXPECT_EQ(s->sbx[0], 20);
  Build(t, CS().ns({20, 600}).op(13).op(14), 1, 3);
  EXPECT_EQ(t.seacs.GetAt(3)->seac, 0);
}

}  // namespace
