#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "model/glyph/glyph.h"
#include "support/outline_builder.h"

namespace {

std::vector<SHINT> Hint(int L, int pos, int width) {
  return std::vector<SHINT>(static_cast<size_t>(L), SHINT{static_cast<int16_t>(pos), static_cast<int16_t>(width)});
}

// The y of both ends of a horizontal link, to check that it still spans
// the same edges whatever the node indices became.
std::pair<int, int> LinkSpan(const GLYPH& g, int i) {
  const HLINK& l = g.hints->hlinks->data[i];
  return {g.GetNode(l.node1)->Y(0, 0, g.layers), l.node2 >= 0 ? g.GetNode(l.node2)->Y(0, 0, g.layers) : l.node2};
}

// Every record of the table names a collected stem, replacement points
// ascend within the outline, and no block holds two overlapping stems.
void ExpectValidTable(const GLYPH& g) {
  int h = 0, v = 0;
  g.hints->CountStems(&h, &v, nullptr);
  int last = 0;
  for (int i = 0; i < g.hints->replace.count; ++i) {
    const REPLACERECORD& r = g.hints->replace.data[i];
    if (r.type == 255) {
      EXPECT_GT(std::abs(r.index), last) << i;
      EXPECT_LT(std::abs(r.index), g.nodeCount) << i;
      last = std::abs(r.index);
    } else {
      EXPECT_LT(r.index, r.type == 1 ? h : v) << i;
    }
  }
  EXPECT_FALSE(g.HasHintConflicts());
}

}  // namespace

TEST(GlyphHints, GhostHintsBecomeLinksAndBack) {
  GLYPH g(2);
  AddRect(g, 0, 479, 100, 500);
  GLYPHHINTS* h = g.GetHints();
  h->AddHint(1, Hint(2, 500, -21).data());
  h->AddHint(1, Hint(2, 500, -20).data());
  EXPECT_TRUE(h->ConvertHintsToLinks(&g, 0, -1, -1));
  ASSERT_EQ(h->LinkCount(1), 2);
  EXPECT_EQ(h->HintCount(1), 0);
  EXPECT_EQ(LinkSpan(g, 0), std::make_pair(479, -1));
  EXPECT_EQ(LinkSpan(g, 1), std::make_pair(500, -2));
  EXPECT_TRUE(h->ConvertLinksToHints(&g));
  EXPECT_EQ(h->hlinks, nullptr);
  ASSERT_EQ(h->HintCount(1), 2);
  EXPECT_EQ(h->Hint(1, 0)[1].position, 500);
  EXPECT_EQ(h->Hint(1, 0)[1].width, -21);
  EXPECT_EQ(h->Hint(1, 1)[0].width, -20);
}

TEST(GlyphHints, EqualityOverlapAndFlags) {
  GLYPH g(1);
  AddRect(g, 0, 100, 50, 150);
  GLYPHHINTS* h = g.GetHints();
  h->AddHint(1, Hint(1, 100, 50).data());
  EXPECT_EQ(h->FindEqualHint(1, Hint(1, 150, -50).data()), 0);
  EXPECT_EQ(h->FindEqualHint(1, Hint(1, 150, 50).data()), -1);
  g.UpdateHintReplaceFlags();
  EXPECT_EQ(g.flags & 0x30000000, 0u);
  g.BuildHintReplacement();
  EXPECT_EQ(h->replace.count, 0);  // no conflict: no table
  EXPECT_EQ(g.flags & 0x30000000, 0u);
  h->AddHint(1, Hint(1, 140, 30).data());
  EXPECT_TRUE(g.HasHintConflicts());
  g.InvalidateCaches();
  EXPECT_EQ(g.flags & 0x30000000, 0x10000000u);
}

TEST(GlyphHints, GuidesAndLayers) {
  EXPECT_EQ(SHINT::GuidePositionAt(SHINT{200, 1000}, 100), 210);
  EXPECT_EQ(SHINT::GuidePositionAt(SHINT{200, 1000}, -50), 195);
  EXPECT_EQ(SHINT::GuidePositionAt(SHINT{200, 0}, 999), 200);
  GLYPH g(2);
  GLYPHHINTS* h = g.GetHints();
  SHINT two[2] = {{10, 20}, {30, 40}};
  h->AddHint(1, two);
  h->AddHint(2, two);
  g.GetGuides()->AddGuide(1, two);
  g.GetGuides()->AddGuide(2, two);
  const int order[2] = {1, 0};
  h->ReorderLayers(order);
  g.guides->ReorderLayers(order);
  EXPECT_EQ(h->Hint(1, 0)[0].position, 30);
  EXPECT_EQ(h->Hint(2, 0)[1].width, 20);
  EXPECT_EQ(g.guides->vguides->GetAt(0)[0].width, 40);
  EXPECT_EQ(g.guides->hguides->GetAt(0)[1].position, 10);
  GLYPHGUIDES copy(2);
  copy.Assign(g.guides);
  EXPECT_TRUE(copy.Equals(*g.guides));
  *g.guides->hnames.GetAt(0) = new GUIDENAME{"base", 1};
  copy.Assign(g.guides);
  EXPECT_NE(copy.hnames.GetAt(0)[0], g.guides->hnames.GetAt(0)[0]);
  EXPECT_STREQ(copy.hnames.GetAt(0)[0]->name, "base");
  EXPECT_TRUE(copy.Equals(*g.guides));  // equal names in different records
}

// Guide names compare by what they hold; an entry without a name (null, or
// a record still empty: no text, number -1) is the same as none at all.
TEST(GlyphHints, GuideNamesCompareByContent) {
  struct Side {
    const char* name;  // null: a null entry
    int32_t number;
  };
  struct Case {
    Side a, b;
    bool equal;
  };
  const Case cases[] = {
      {{"base", 1}, {"base", 1}, true},   {{"base", 1}, {"cap", 1}, false}, {{"base", 1}, {"base", 2}, false},
      {{"base", 1}, {nullptr, 0}, false}, {{nullptr, 0}, {"", -1}, true},   {{"", -1}, {"", -1}, true},
      {{"", 3}, {nullptr, 0}, false},     {{"", 3}, {"", -1}, false},
  };
  for (const Case& c : cases) {
    GLYPHGUIDES a(1), b(1);
    SHINT guide{120, 0};
    a.AddGuide(2, &guide);
    b.AddGuide(2, &guide);
    auto name = [](const Side& s) -> GUIDENAME* {
      if (!s.name) return nullptr;
      auto* n = new GUIDENAME{};
      std::snprintf(n->name, sizeof n->name, "%s", s.name);
      n->number = s.number;
      return n;
    };
    *a.vnames.GetAt(0) = name(c.a);
    *b.vnames.GetAt(0) = name(c.b);
    EXPECT_EQ(a.Equals(b), c.equal) << (c.a.name ? c.a.name : "null") << " / " << (c.b.name ? c.b.name : "null");
    EXPECT_EQ(b.Equals(a), c.equal);
  }
  // Horizontal guides the same way.
  GLYPHGUIDES a(1), b(1);
  SHINT guide{120, 0};
  a.AddGuide(1, &guide);
  b.AddGuide(1, &guide);
  *b.hnames.GetAt(0) = new GUIDENAME{"", -1};
  EXPECT_TRUE(a.Equals(b));
  b.hnames.data[0]->number = 7;
  EXPECT_FALSE(a.Equals(b));
}

TEST(GlyphHints, NestedChangesConvertOnce) {
  GLYPH g(1);
  AddRect(g, 0, 0, 100, 80);
  GLYPHHINTS* h = g.GetHints();
  h->AddHint(1, Hint(1, 0, 80).data());
  ASSERT_TRUE(h->ConvertHintToLink(&g, 0, 1, true));
  h->BeginChange(&g);
  h->BeginChange(&g);
  EXPECT_EQ(h->LinkCount(1), 0);
  EXPECT_EQ(h->HintCount(1), 1);
  h->EndChange(&g);
  EXPECT_EQ(h->LinkCount(1), 0);
  h->EndChange(&g);
  EXPECT_EQ(h->LinkCount(1), 1);
  EXPECT_EQ(h->HintCount(1), 0);
  // A balanced pair on a glyph without links leaves the level at 0, so a
  // link added later is converted by the next change.
  GLYPH plain(1);
  AddRect(plain, 0, 0, 10, 10);
  plain.GetHints()->BeginChange(&plain);
  plain.hints->EndChange(&plain);
  EXPECT_EQ(plain.hints->changeLevel, 0);
}

TEST(GlyphHints, AHintWithoutNodesStaysAHint) {
  GLYPH g(1);
  AddRect(g, 0, 0, 100, 80);
  GLYPHHINTS* h = g.GetHints();
  h->AddHint(1, Hint(1, 0, 90).data());  // nothing within 3 units of y 90
  EXPECT_FALSE(h->ConvertHintToLink(&g, 0, 1, true));
  h->AddHint(1, Hint(1, 0, 83).data());  // y 80 is 3 units away
  EXPECT_TRUE(h->ConvertHintToLink(&g, 1, 1, true));
  EXPECT_EQ(LinkSpan(g, 0), std::make_pair(0, 80));
}

// Links follow their edges through node insertion, deletion and contour
// reversal bracketed by BeginChange and EndChange; the replacement table is
// rebuilt against the new node order.
TEST(GlyphHints, LinksAndTableFollowOutlineChanges) {
  GLYPH g(2);
  AddRect(g, 0, 0, 50, 100);      // nodes 0-3: stem y 0..100
  AddRect(g, 100, 80, 150, 200);  // nodes 4-7: stem y 80..200, overlapping
  GLYPHHINTS* h = g.GetHints();
  h->AddHint(1, Hint(2, 0, 100).data());
  h->AddHint(1, Hint(2, 80, 120).data());
  h->AddHint(2, Hint(2, 100, 50).data());
  ASSERT_TRUE(h->ConvertHintToLink(&g, 0, 1, true));
  ASSERT_TRUE(h->ConvertHintToLink(&g, 0, 1, true));
  ASSERT_EQ(h->LinkCount(1), 2);
  g.BuildHintReplacement();
  ASSERT_GT(h->replace.count, 0);
  ExpectValidTable(g);
  EXPECT_EQ(g.flags & 0x30000000, 0x20000000u);
  const auto span0 = LinkSpan(g, 0), span1 = LinkSpan(g, 1);

  auto change = [&](auto edit) {
    h->BeginChange(&g);
    edit();
    h->EndChange(&g);
    g.InvalidateCaches();
    ASSERT_EQ(h->LinkCount(1), 2);
    EXPECT_EQ(LinkSpan(g, 0), span0);
    EXPECT_EQ(LinkSpan(g, 1), span1);
    g.BuildHintReplacement();
    EXPECT_GT(h->replace.count, 0);
    ExpectValidTable(g);
  };
  // Insert a node in the middle of the first contour's right side.
  change([&] {
    const NODE mid = Pt(nLINE, 50, 50, 2);
    g.InsertNode(&mid, 2);
  });
  EXPECT_EQ(g.nodeCount, 9);
  // Delete the node inserted before.
  change([&] { g.DeleteNode(2); });
  EXPECT_EQ(g.nodeCount, 8);
  // Reverse every contour (and their order).
  change([&] { g.ReverseContours(nullptr); });
  EXPECT_EQ(g.GetNode(0)->Y(0, 0, 2), 200);
  // Delete a node on an edge: the link moves to the other node at that y.
  change([&] { g.DeleteNode(1); });
}

TEST(GlyphHints, InstanceDoubledAndReducedContainers) {
  GLYPHHINTS h(2);
  SHINT two[2] = {{10, 20}, {30, 41}};
  h.AddHint(1, two);
  h.AddLink(2, HLINK{1, 2});
  WEIGHTVECTOR w(2);
  w.SetEqual();
  GLYPHHINTS* inst = h.MakeInstance(-1, &w);
  EXPECT_EQ(inst->layers, 1);
  EXPECT_EQ(inst->Hint(1, 0)->position, 20);
  EXPECT_EQ(inst->Hint(1, 0)->width, 30);  // 30.5 rounds to 30
  EXPECT_EQ(inst->LinkCount(2), 1);
  delete inst;
  GLYPHHINTS* none = h.MakeInstance(-1, nullptr);
  EXPECT_EQ(none->HintCount(1), 0);
  delete none;
  GLYPHHINTS* d = h.MakeDoubled();
  EXPECT_EQ(d->Hint(1, 0)[3].width, 41);
  const int pairs[4] = {0, 1, 1, 0};
  GLYPHHINTS* r = d->MakeForRemovedMasters(2, pairs, 0.25);
  EXPECT_EQ(r->Hint(1, 0)[0].position, 15);
  EXPECT_EQ(r->Hint(1, 0)[1].position, 25);
  delete d;
  delete r;
}

TEST(GlyphHints, AppendFromRenumbersStemsAndNodes) {
  GLYPHHINTS a(1), b(1);
  a.AddHint(1, Hint(1, 0, 50).data());
  a.AddLink(1, HLINK{0, 2});
  b.AddHint(1, Hint(1, 300, 50).data());
  b.AddLink(1, HLINK{1, -1});
  a.AppendFrom(&b, 10);
  ASSERT_EQ(a.HintCount(1), 2);
  ASSERT_EQ(a.LinkCount(1), 2);
  EXPECT_EQ(a.hlinks->data[1].node1, 11);
  EXPECT_EQ(a.hlinks->data[1].node2, -1);
  // Block of a's stems (hint 0, its link now stem 2), 255 at 10, then b's
  // stems: its hint as stem 1 and its link as stem 3.
  std::vector<std::pair<int, int>> got;
  for (int i = 0; i < a.replace.count; ++i) got.emplace_back(a.replace.data[i].type, a.replace.data[i].index);
  const std::vector<std::pair<int, int>> want = {{1, 0}, {1, 2}, {255, 10}, {1, 1}, {1, 3}};
  EXPECT_EQ(got, want);
}

// A permanent exchange of outline and mask rebinds the links to the nodes at
// the same positions in the new outline.
TEST(GlyphHints, PermanentMaskExchangeKeepsLinksOnTheirEdges) {
  GLYPH g(1);
  AddRect(g, 0, 0, 100, 80);
  g.mask = new CONTOUR(1);
  Add(*g.mask, Pt(nMOVE, 500, 500));
  Add(*g.mask, Pt(nLINE, 600, 80));  // y 80 first in the mask
  Add(*g.mask, Pt(nLINE, 600, 0));
  Add(*g.mask, Pt(nLINE, 500, 0));
  GLYPHHINTS* h = g.GetHints();
  h->AddHint(1, Hint(1, 0, 80).data());
  ASSERT_TRUE(h->ConvertHintToLink(&g, 0, 1, true));
  GLYPH::SwapMask(&g, 1);
  EXPECT_FALSE(g.maskShown);
  EXPECT_EQ(g.GetNode(0)->X(0, 0, 1), 500);
  ASSERT_EQ(h->LinkCount(1), 1);
  EXPECT_EQ(LinkSpan(g, 0), std::make_pair(0, 80));
  EXPECT_EQ(h->changeLevel, 0);
  // Show the (old) outline as the mask, then make that permanent.
  GLYPH::SwapMask(&g, 0);
  EXPECT_TRUE(g.maskShown);
  GLYPH::SwapMask(&g, 1);
  EXPECT_FALSE(g.maskShown);
  EXPECT_EQ(g.GetNode(0)->X(0, 0, 1), 0);
  EXPECT_EQ(LinkSpan(g, 0), std::make_pair(0, 80));
  // Parts of a glyph of another layer count are never copied.
  GLYPH two(2);
  AddRect(two, 0, 0, 5, 5);
  g.CopyParts(&two, 1, -1);
  EXPECT_EQ(g.nodeCount, 4);
  EXPECT_EQ(g.GetNode(2)->X(0, 0, 1), 100);
}

TEST(GlyphHints, ReplacementPointsSetByHand) {
  GLYPH g(1);
  AddRect(g, 0, 0, 50, 100);
  AddRect(g, 100, 80, 150, 200);
  GLYPHHINTS* h = g.GetHints();
  h->AddHint(1, Hint(1, 0, 100).data());
  h->AddHint(1, Hint(1, 80, 120).data());
  EXPECT_TRUE(g.HasHintConflicts());
  const int at = g.InsertReplacementPoint(4);
  ASSERT_GT(at, 0);
  std::vector<std::pair<int, int>> got;
  for (int i = 0; i < h->replace.count; ++i) got.emplace_back(h->replace.data[i].type, h->replace.data[i].index);
  const std::vector<std::pair<int, int>> want = {{1, 0}, {255, 4}, {1, 1}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(h->FindReplacePoint(4), 1);
  EXPECT_EQ(h->ReplaceInsertIndex(6), 2);
  EXPECT_EQ(h->FindReplaceRecord(1, 1, 2), 2);
  EXPECT_EQ(h->FindReplaceRecord(1, 1, 0), -1);  // stops at the replacement point
  EXPECT_EQ(g.flags & 0x30000000, 0x20000000u);
  EXPECT_EQ(g.InsertReplacementPoint(4), -1);  // already one there
  g.RemoveReplacementPoint(1);
  EXPECT_EQ(h->replace.count, 0);
  EXPECT_EQ(g.flags & 0x30000000, 0x10000000u);
}

// Exact positions are kept only when they fit the outline (a pair per point,
// each rounding to it, one fraction at least); copies share them, an edit of
// the outline ends them, and carried by place they follow turned contours.
namespace {

// Values in 1/65536 units, as exact positions and stems are kept.
std::vector<int32_t> Fixed16(const std::vector<double>& v) {
  std::vector<int32_t> out;
  for (double d : v) out.push_back(int32_t(std::lround(d * 65536)));
  return out;
}

}  // namespace

TEST(GlyphHints, ExactPointsLastWhileTheOutlineIsTheirs) {
  GLYPH g(1);
  AddRect(g, 0, 0, 100, 200);
  const struct {
    const char* what;
    std::vector<double> xy;
    bool kept;
  } kLists[] = {
      {"a point too few", {0.4, 0, 100, 0, 100, 200}, false},
      {"a point off its place", {0.6, 0, 100, 0, 100, 200, 0, 200}, false},
      {"whole units only", {0, 0, 100, 0, 100, 200, 0, 200}, false},
      // A half rounds down, as the points were rounded.
      {"halves below their points", {0.5, 0, 100, 0.5, 100.5, 200.5, -0.49, 200}, true},
      {"a half above its point", {0, 0, 100, 0, 100, 200, -0.5, 200}, false},
      {"fractions that fit", {0.4, -0.4, 100, 0, 99.6, 200.2, 0, 200}, true},
  };
  for (const auto& k : kLists) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(g.SetExactPoints(Fixed16(k.xy)), k.kept);
    EXPECT_EQ(g.ExactPoints() != nullptr, k.kept);
  }
  GLYPH copy(g);
  ASSERT_NE(copy.ExactPoints(), nullptr);
  EXPECT_EQ(copy.exactPoints, g.exactPoints);
  EXPECT_EQ(copy.ExactPoints()[0], 26214);  // 0.4
  copy.ShiftNodes(0, PackShortPoint(0, 5), 1, 1);
  EXPECT_EQ(copy.ExactPoints(), nullptr);
  copy.DropStaleExactPoints();
  EXPECT_EQ(copy.exactPoints, nullptr);
  EXPECT_NE(g.ExactPoints(), nullptr);

  // Turned: the points by place give each its exact position back.
  const auto places = g.ExactPointsByPlace();
  GLYPH turned(1);
  AddPoint(turned, nMOVE, 0, 0);
  AddPoint(turned, nLINE, 0, 200);
  AddPoint(turned, nLINE, 100, 200);
  AddPoint(turned, nLINE, 100, 0);
  turned.SetExactPointsByPlace(places);
  ASSERT_NE(turned.ExactPoints(), nullptr);
  const std::vector<int32_t> expected = Fixed16({0.4, -0.4, 0, 200, 99.6, 200.2, 100, 0});
  EXPECT_EQ(std::vector<int32_t>(turned.ExactPoints(), turned.ExactPoints() + 8), expected);
}

// Exact stem edges count only for the hints they round to (each edge once,
// halves down): a list of the wrong length, an edge off its hint, whole
// units alone or a link among the hints keep nothing; a hint moved later
// ends them, in copies too.
TEST(GlyphHints, ExactStemsLastWhileTheHintsAreTheirs) {
  GLYPH g(1);
  AddRect(g, 0, 0, 100, 200);
  GLYPHHINTS* hints = g.GetHints();
  const SHINT bottom{-228, 25}, stem{10, 81};
  hints->AddHint(1, &bottom);
  hints->AddHint(2, &stem);
  const struct {
    const char* what;
    std::vector<double> h, v;
    bool kept;
  } kLists[] = {
      {"a stem too few", {-227.5, 24.5}, {}, false},
      {"an edge off its hint", {-227.5, 25.6}, {10, 81}, false},
      {"whole units only", {-228, 25}, {10, 81}, false},
      {"fractions that fit", {-227.5, 24.5}, {10.4, 80.8}, true},
  };
  for (const auto& k : kLists) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(g.SetExactStems(Fixed16(k.h), Fixed16(k.v)), k.kept);
    EXPECT_EQ(g.ExactStems(1) != nullptr, k.kept);
  }
  EXPECT_EQ(g.ExactStems(2)[0], 681574);  // 10.4
  GLYPH copy(g);
  EXPECT_EQ(copy.exactStems, g.exactStems);
  copy.hints->Hint(2, 0)->width = 82;
  EXPECT_EQ(copy.ExactStems(1), nullptr);
  copy.DropStaleExactPoints();
  EXPECT_EQ(copy.exactStems, nullptr);
  EXPECT_NE(g.ExactStems(1), nullptr);
  HLINK link;
  link.node1 = 0;
  link.node2 = 1;
  g.hints->AddLink(2, link);
  EXPECT_EQ(g.ExactStems(1), nullptr);
}

// A glyph read without hints stays "as read" only while its outline is the
// one it was read with and it has no hints; selection and smoothness do not
// count, and an undo that puts the outline back brings it back.
TEST(GlyphHints, UnhintedAsReadLastsWhileTheOutlineIsAsRead) {
  GLYPH g(2);
  AddRect(g, 0, 0, 100, 200);
  g.MarkReadWithoutHints();
  EXPECT_TRUE(g.UnhintedAsRead());
  g.SelectAll();
  g.MarkSmoothNodes(0);
  EXPECT_TRUE(g.UnhintedAsRead());

  GLYPH before(g);  // what an undo step keeps
  EXPECT_TRUE(before.UnhintedAsRead());
  const struct {
    const char* edit;
    void (*apply)(GLYPH&);
  } kEdits[] = {
      {"a node moved in one layer", [](GLYPH& e) { e.ShiftNodes(1, PackShortPoint(0, 5), 2, 2); }},
      {"a node deleted", [](GLYPH& e) { e.DeleteNode(2); }},
      {"the contour opened", [](GLYPH& e) { e.GetNode(0)->header |= nOPEN; }},
      {"a hint added", [](GLYPH& e) { e.GetHints()->AddHint(1, Hint(2, 0, 200).data()); }},
  };
  for (const auto& k : kEdits) {
    SCOPED_TRACE(k.edit);
    GLYPH e(before);
    k.apply(e);
    EXPECT_FALSE(e.UnhintedAsRead());
    e.Assign(&before);
    EXPECT_TRUE(e.UnhintedAsRead());
  }

  // Glyphs read with hints, or without an outline, are not marked.
  GLYPH hinted(1), empty(1);
  AddRect(hinted, 0, 0, 100, 200);
  hinted.GetHints()->AddHint(2, Hint(1, 0, 100).data());
  hinted.MarkReadWithoutHints();
  delete hinted.hints;
  hinted.hints = nullptr;
  EXPECT_FALSE(hinted.UnhintedAsRead());
  empty.MarkReadWithoutHints();
  EXPECT_FALSE(empty.UnhintedAsRead());
  // A glyph made in the program has no mark.
  GLYPH drawn(1);
  AddRect(drawn, 0, 0, 100, 200);
  EXPECT_FALSE(drawn.UnhintedAsRead());
}

// A glyph read from TrueType stays as read while every point of its one
// layer does: each point of a curve and of an off-curve node, a node's
// type, an opened contour and the node count each count, as they do on
// records of other sizes (a node of two points); selection does not.
TEST(GlyphHints, TrueTypeAsReadSeesEveryPointOfOneLayer) {
  GLYPH read(1);
  Add(read, Pt(nMOVE, 0, 0));
  Add(read, Pt(nOFF, 50, 80));
  Add(read, Pt(nLINE, 100, 0));
  Add(read, Curve(150, 10, 160, 90, 100, 200));
  NODE two;
  NODE::Init(&two, 1, 0x82);  // no type of its own: a record of two points
  two.SetXY(0, 0, 1, 40, 60);
  two.SetXY(1, 0, 1, 45, 65);
  Add(read, two);
  Add(read, Pt(nLINE, 0, 200));
  read.MarkReadFromTrueType();
  ASSERT_TRUE(read.TrueTypeAsRead());
  auto point = [](int node, int p, int dx) {
    return [=](GLYPH& e) {
      NODE* n = e.GetNode(node);
      n->SetXY(p, 0, 1, n->X(p, 0, 1) + dx, n->Y(p, 0, 1));
    };
  };
  const struct {
    const char* edit;
    std::function<void(GLYPH&)> apply;
    bool asRead;
  } kEdits[] = {
      {"the move", point(0, 0, 1), false},
      {"the off-curve point", point(1, 0, -1), false},
      {"a curve's end", point(3, 0, 1), false},
      {"a curve's first control", point(3, 1, 1), false},
      {"a curve's second control", point(3, 2, 1), false},
      {"the second point of a two-point node", point(4, 1, 1), false},
      {"the last node", point(5, 0, 1), false},
      {"a line made off-curve", [](GLYPH& e) { e.GetNode(2)->header = nOFF; }, false},
      {"the contour opened", [](GLYPH& e) { e.GetNode(0)->header |= nOPEN; }, false},
      {"the last node deleted", [](GLYPH& e) { e.DeleteNode(5); }, false},
      {"every node selected", [](GLYPH& e) { e.SelectAll(); }, true},
  };
  for (const auto& k : kEdits) {
    SCOPED_TRACE(k.edit);
    GLYPH e(read);
    k.apply(e);
    EXPECT_EQ(e.TrueTypeAsRead(), k.asRead);
  }
}

// Stems conflict when they overlap in any master and apply at the same
// time: always without a replacement table, else within one block.
TEST(GlyphHints, ConflictsInAnyMasterWithinABlock) {
  struct CASE {
    const char* name;
    int kind;
    std::vector<REPLACERECORD> table;
    bool conflict;
  };
  const std::vector<CASE> cases = {
      {"horizontal, no table", 1, {}, true},
      {"vertical, no table", 2, {}, true},
      {"one block", 1, {{1, 0}, {1, 1}}, true},
      {"separate blocks", 1, {{1, 0}, {255, 4}, {1, 1}}, false},
      {"other direction in the block", 2, {{1, 0}, {2, 0}, {255, 4}, {2, 1}}, false},
  };
  for (const CASE& c : cases) {
    GLYPH g(2);
    AddRect(g, 0, 0, 300, 300);
    GLYPHHINTS* h = g.GetHints();
    // Apart in the first master, overlapping in the second only.
    const SHINT a[2] = {{0, 100}, {0, 100}}, b[2] = {{200, 100}, {50, 100}};
    h->AddHint(c.kind, a);
    h->AddHint(c.kind, b);
    if (c.kind == 2) h->AddHint(1, Hint(2, 0, 20).data());
    for (const REPLACERECORD& r : c.table) h->replace.Append(&r, 1);
    EXPECT_EQ(g.HasHintConflicts(), c.conflict) << c.name;
  }
}

// A table is complete when it names every stem of both directions at least
// once; records of other types or past the stems count for nothing.
TEST(GlyphHints, CompleteReplaceTableNamesEveryStem) {
  struct CASE {
    const char* name;
    int hstems, vstems;
    std::vector<REPLACERECORD> table;
    bool complete;
  };
  auto every = [](int h, int v) {
    std::vector<REPLACERECORD> t = {{255, 0}};
    for (int i = 0; i < v; ++i) t.push_back({2, v - 1 - i});
    for (int i = 0; i < h; ++i) t.push_back({1, i});
    return t;
  };
  auto without = [&](int h, int v, REPLACERECORD gone) {
    std::vector<REPLACERECORD> t = every(h, v);
    t.erase(std::find_if(t.begin(), t.end(),
                         [&](const REPLACERECORD& r) { return r.type == gone.type && r.index == gone.index; }));
    return t;
  };
  const std::vector<CASE> cases = {
      {"no table", 2, 1, {}, false},
      {"every stem", 2, 1, every(2, 1), true},
      {"every stem, over sets", 2, 1, {{255, 0}, {1, 0}, {2, 0}, {255, 4}, {1, 1}}, true},
      {"a horizontal one missing", 2, 1, without(2, 1, {1, 1}), false},
      {"a vertical one missing", 2, 2, without(2, 2, {2, 0}), false},
      {"vertical index in place of a horizontal", 2, 2, {{255, 0}, {2, 0}, {2, 1}, {1, 0}, {2, 1}}, false},
      {"records past the stems", 1, 1, {{255, 0}, {1, 0}, {1, 5}, {2, 7}, {3, 0}}, false},
      {"only set starts, no stems", 0, 0, {{255, 0}}, true},
      {"a negative index", 1, 1, {{255, 0}, {1, -1}, {2, 0}}, false},
      {"64 a direction", 64, 64, every(64, 64), true},
      {"64 a direction, the last horizontal missing", 64, 64, without(64, 64, {1, 63}), false},
      {"64 a direction, the last vertical missing", 64, 64, without(64, 64, {2, 63}), false},
      {"63 and 64, the first missing", 63, 64, without(63, 64, {1, 0}), false},
      {"65 horizontal, the last missing", 65, 3, without(65, 3, {1, 64}), false},
      {"65 vertical", 2, 65, every(2, 65), true},
      {"hundreds of stems", 200, 150, every(200, 150), true},
      {"hundreds of stems, the last missing", 200, 150, without(200, 150, {1, 199}), false},
  };
  for (const CASE& c : cases) {
    GLYPH g(1);
    AddRect(g, 0, 0, 300, 300);
    GLYPHHINTS* h = g.GetHints();
    for (int i = 0; i < c.hstems; ++i) h->AddHint(1, Hint(1, 2 * i, 1).data());
    for (int i = 0; i < c.vstems; ++i) h->AddHint(2, Hint(1, 2 * i, 1).data());
    for (const REPLACERECORD& r : c.table) h->replace.Append(&r, 1);
    EXPECT_EQ(g.HasCompleteReplaceTable(), c.complete) << c.name;
  }
}

// A one-layer glyph: stems conflict where their edges overlap or touch,
// whichever way their widths run, unless a table keeps them in separate
// blocks.
TEST(GlyphHints, OneLayerStemsConflictWhereTheyMeet) {
  struct CASE {
    const char* name;
    int aPos, aWidth, bPos, bWidth;
    std::vector<REPLACERECORD> table;
    bool conflict;
  };
  const CASE cases[] = {
      {"overlapping", 0, 100, 50, 100, {}, true},
      {"touching", 0, 100, 100, 20, {}, true},
      {"touching, the lower one named second", 100, 20, 0, 100, {}, true},
      {"apart", 0, 100, 101, 20, {}, false},
      {"negative widths overlapping", 100, -100, 150, -100, {}, true},
      {"negative width apart", 100, -50, 20, 20, {}, false},
      {"overlapping in separate blocks", 0, 100, 50, 100, {{1, 0}, {255, 4}, {1, 1}}, false},
      {"overlapping in one block", 0, 100, 50, 100, {{1, 1}, {1, 0}}, true},
      {"touching in one block", 0, 100, 100, 20, {{1, 0}, {1, 1}}, true},
      {"touching in one block, named the other way round", 0, 100, 100, 20, {{1, 1}, {1, 0}}, true},
      // An edge past 32767 wraps, as the hint's own 16 bits do.
      {"an edge wrapping round", 32000, 1000, 0, 10, {}, true},
      {"one stem twice in a block", 0, 100, 101, 20, {{1, 0}, {1, 0}}, true},
      {"one stem in two blocks", 0, 100, 101, 20, {{1, 0}, {255, 4}, {1, 0}}, false},
      {"an index past the stems", 0, 100, 50, 100, {{1, 0}, {1, 5}, {1, -1}}, false},
  };
  for (const CASE& c : cases) {
    for (int kind : {1, 2}) {
      GLYPH g(1);
      AddRect(g, 0, 0, 300, 300);
      GLYPHHINTS* h = g.GetHints();
      h->AddHint(kind, Hint(1, c.aPos, c.aWidth).data());
      h->AddHint(kind, Hint(1, c.bPos, c.bWidth).data());
      // A stem of the other direction, in every block, conflicts with none.
      h->AddHint(3 - kind, Hint(1, 0, 100).data());
      for (REPLACERECORD r : c.table) {
        if (r.type != 255) r.type = uint16_t(kind);
        h->replace.Append(&r, 1);
      }
      EXPECT_EQ(g.HasHintConflicts(), c.conflict) << c.name << ", kind " << kind;
    }
  }
  // Dozens and hundreds of stems each way, apart, then one more of one
  // direction touching the last or not, without a table or with all the
  // stems in one block.
  for (int stems : {60, 150})
    for (bool table : {false, true})
      for (int kind : {1, 2})
        for (bool overlap : {false, true}) {
          GLYPH g(1);
          AddRect(g, 0, 0, 300, 300);
          GLYPHHINTS* h = g.GetHints();
          for (int i = 0; i < stems; ++i) {
            h->AddHint(1, Hint(1, 4 * i, 2).data());
            h->AddHint(2, Hint(1, 4 * i, 2).data());
          }
          const int last = 4 * (stems - 1);
          h->AddHint(kind, Hint(1, overlap ? last + 2 : last + 3, 10).data());
          for (int k = 1; table && k <= 2; ++k)
            for (int i = 0; i < stems + (k == kind); ++i) {
              const REPLACERECORD r{uint16_t(k), i};
              h->replace.Append(&r, 1);
            }
          EXPECT_EQ(g.HasHintConflicts(), overlap) << stems << " stems, table " << table << ", kind " << kind;
        }
}

namespace {

// Three stems of one direction read as a stem3 (the percent sign of Latin
// Modern: 319 28 319 56 347 28 hstem3) overlap by design: while they keep
// the pattern and the writer's option for the direction is on, they are no
// conflict and the replacement builder leaves them in one set. Without the
// mark of a stem3 read from a font they conflict as ever.
TEST(GlyphHints, AStem3TrioAsReadIsNoConflict) {
  constexpr uint32_t kH = GLYPH::gfHStem3Read | GLYPH::gfWriterOption2;
  constexpr uint32_t kV = GLYPH::gfVStem3Read | GLYPH::gfWriterOption1;
  const struct {
    const char* name;
    int kind;
    uint32_t clear, set;
    int middle;   // the middle stem's position
    bool fourth;  // a fourth stem of the direction
    bool conflict;
  } kCases[] = {
      {"horizontal trio as read", 1, 0, kH, 319, false, false},
      {"vertical trio as read", 2, 0, kV, 319, false, false},
      {"made in the program", 1, 0, 0, 319, false, true},
      {"the other direction's mark", 1, 0, kV, 319, false, true},
      {"the writer's option off", 1, GLYPH::gfWriterOption2, kH, 319, false, true},
      {"no longer a stem3", 1, 0, kH, 320, false, true},
      {"a fourth stem", 1, 0, kH, 319, true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    GLYPH g(1);
    // Each outer stem with a contour of its own, the middle one across both.
    const bool h = c.kind == 1;
    auto rect = [&](int a0, int a1, int b0, int b1) { h ? AddRect(g, b0, a0, b1, a1) : AddRect(g, a0, b0, a1, b1); };
    rect(319, 347, 0, 50);
    rect(c.middle, c.middle + 56, 100, 150);
    rect(347, 375, 200, 250);
    g.flags = (g.flags | c.set) & ~c.clear;
    GLYPHHINTS* hints = g.GetHints();
    hints->AddHint(c.kind, Hint(1, 319, 28).data());
    hints->AddHint(c.kind, Hint(1, c.middle, 56).data());
    hints->AddHint(c.kind, Hint(1, 347, 28).data());
    if (c.fourth) hints->AddHint(c.kind, Hint(1, 600, 30).data());
    // The same with all of them in one block of a replacement table.
    GLYPH blocked(g);
    for (int i = 0; i < (c.fourth ? 4 : 3); ++i) {
      const REPLACERECORD r{uint16_t(c.kind), i};
      blocked.GetHints()->replace.Append(&r, 1);
    }
    EXPECT_EQ(blocked.HasHintConflicts(), c.conflict);
    g.UpdateHintReplaceFlags();
    EXPECT_EQ((g.flags & GLYPH::gfHintConflict) != 0, c.conflict);
    g.BuildHintReplacement();
    EXPECT_EQ(g.hints->replace.count > 0, c.conflict);
  }
}

}  // namespace

// Clear leaves the container empty but usable: Assign and the reader give
// it hint arrays again, of the layer count it has by then.
TEST(GlyphHints, ClearedContainerTakesHintsAgain) {
  GLYPHHINTS src(2);
  const SHINT two[2] = {{10, 20}, {30, 41}};
  src.AddHint(1, two);
  src.AddHint(2, two);
  GLYPHHINTS h(1);
  h.AddHint(1, Hint(1, 5, 6).data());
  h.Clear();
  EXPECT_EQ(h.hhints, nullptr);
  EXPECT_EQ(h.vhints, nullptr);
  h.Assign(&src);
  ASSERT_EQ(h.HintCount(1), 1);
  ASSERT_EQ(h.HintCount(2), 1);
  EXPECT_EQ(h.Hint(1, 0)[1].width, 41);
  GLYPHHINTS one(1);
  one.AddHint(2, Hint(1, 7, 8).data());
  one.Clear();
  one.layers = 2;
  one.EnsureHintArrays();
  one.AddHint(2, two);
  one.AddHint(2, two);
  ASSERT_EQ(one.HintCount(2), 2);
  EXPECT_EQ(one.Hint(2, 1)[0].position, 10);
  EXPECT_EQ(one.Hint(2, 1)[1].width, 41);
  EXPECT_EQ(one.HintCount(1), 0);
}
