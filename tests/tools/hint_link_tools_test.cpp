// The hint and link sub-tools on a glyph window's canvas, driven by
// injected mouse input: edge drags with and without Shift, deletion by a
// right click and by a drop outside the view, node tracking, one undo step
// per drag, links with ghost ends, the vertical link's refusal, and the
// placed stems in a Type 1 export read by t1disasm.
#include "tools/hint_link_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "formats/postscript/t1_font_import.h"
#include "support/rect_glyph.h"
#include "support/subtool_fixture.h"
#include "support/t1_disasm.h"
#include "support/temp_dir.h"
#include "tools/tool_messages.h"

namespace {

namespace fs = std::filesystem;
using vx::display::InputEvent;

// A stem 100..400 wide and 0..700 high with one horizontal hint 100..180
// away from its nodes.
GLYPH* HintedStem() {
  GLYPH* g = RectGlyph("stem", 100, 0, 400, 700);
  const SHINT h[1] = {SHINT{100, 80}};
  g->GetHints()->AddHint(1, h);
  return g;
}

class HintTool : public SubToolTest {
 protected:
  SHINT Hint(int kind = 1, int i = 0) { return Glyph()->hints->Hint(kind, i)[0]; }
  // Presses on an edge at x = 600 (right of the outline) and makes the
  // tool, as the edit tool does on a press on a hint.
  HHINTTOOL* Grab(int32_t y, int32_t edge) {
    MoveTo(600, y);
    Press(600, y);
    return Install(new HHINTTOOL(canvas, owner, 0, Glyph()->hints, edge, 0, 0));
  }
};

TEST_F(HintTool, EdgeDragsMoveTheHintOrOneEdgeAndMakeOneUndoStep) {
  struct Case {
    int32_t edge;
    uint32_t modifiers;
    int32_t to;
    SHINT expected;
  };
  const Case cases[] = {
      {0, 0, 150, SHINT{150, 80}},                       // the whole hint follows
      {1, 0, 300, SHINT{220, 80}},                       // grabbed by its far edge
      {0, vx::display::kShiftKey, 150, SHINT{150, 30}},  // the far edge stays
      {1, vx::display::kShiftKey, 60, SHINT{100, -40}},  // the width may turn negative
  };
  ASSERT_TRUE(Open(HintedStem()));
  for (const Case& c : cases) {
    owner->codes.clear();
    Grab(c.edge ? 180 : 100, c.edge);
    DragTo(600, c.to, c.modifiers);
    EXPECT_EQ(canvas->currentTool, owner) << "finished at the release";
    const SHINT got = Hint();
    // Snapping and rounding of pixels to units stay within one pixel.
    const double unit = std::abs(1.0 / canvas->viewMap.scaleY);
    EXPECT_NEAR(got.position, c.expected.position, unit) << c.edge << " " << c.to;
    EXPECT_NEAR(got.width, c.expected.width, 2 * unit) << c.edge << " " << c.to;
    EXPECT_EQ(owner->codes, std::vector<int32_t>{101});
    EXPECT_EQ(Glyph()->hints->selection[0], -1);
    EXPECT_EQ(window->CanUndoGlyph(), 1);
    window->UndoGlyph();
    EXPECT_EQ(Hint().position, 100);
    EXPECT_EQ(Hint().width, 80);
    EXPECT_EQ(window->CanUndoGlyph(), 0) << "one step per drag";
  }
}

TEST_F(HintTool, AClickReloadsAndARightClickOrADropOutsideDeletes) {
  ASSERT_TRUE(Open(HintedStem()));
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  o->AutoRemoveHints = 1;
  // A click without movement changes nothing and records no step.
  Grab(100, 0);
  Release(600, 100);
  EXPECT_EQ(Hint().position, 100);
  EXPECT_EQ(Hint().width, 80);
  EXPECT_EQ(window->CanUndoGlyph(), 0);
  // A right press during the drag deletes the hint.
  Grab(100, 0);
  MoveTo(600, 200);
  Press(600, 200, 2);
  EXPECT_EQ(canvas->currentTool, owner);
  EXPECT_EQ(Glyph()->hints->HintCount(1), 0);
  EXPECT_EQ(window->CanUndoGlyph(), 1);
  window->UndoGlyph();
  ASSERT_EQ(Glyph()->hints->HintCount(1), 1);
  // Dropped above the view: deleted; with the option off: kept there.
  Rect client;
  canvas->GetClientRect(&client);
  const int32_t above = canvas->viewMap.ToFontY(client.top - 30);
  Grab(100, 0);
  DragTo(600, above);
  EXPECT_EQ(Glyph()->hints->HintCount(1), 0);
  window->UndoGlyph();
  ASSERT_EQ(Glyph()->hints->HintCount(1), 1);
  o->AutoRemoveHints = 0;
  Grab(100, 0);
  DragTo(600, above);
  ASSERT_EQ(Glyph()->hints->HintCount(1), 1);
  EXPECT_GT(Hint().position, 700);
}

TEST_F(HintTool, NodesOnAnEdgeFollowASmallMoveOnlyWithTracking) {
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  o->TrackingDistance = 50;  // 50 units of a 1000-unit em
  struct Case {
    uint16_t mode;
    int32_t to;
    bool follow;
  };
  GLYPH* g = RectGlyph("stem", 100, 0, 400, 700);
  const SHINT bottom[1] = {SHINT{0, 80}};
  g->GetHints()->AddHint(1, bottom);
  ASSERT_TRUE(Open(g));
  for (const Case& c : {Case{1, 30, true}, Case{1, 150, false}, Case{0, 30, false}}) {
    AfxGetOptions()->TrackingMode = c.mode;
    AfxGetOptions()->TrackingDistance = 50;
    MoveTo(600, 0);
    Press(600, 0);
    Install(new HHINTTOOL(canvas, owner, 0, Glyph()->hints, 0, 0, 0));
    DragTo(600, c.to);
    const int32_t y = Hint().position;
    const NODE* n = Glyph()->GetNode(0);
    EXPECT_EQ(n->Y(0, 0, 1), c.follow ? y : 0) << c.mode << " " << c.to;
    EXPECT_EQ(Glyph()->GetNode(3)->Y(0, 0, 1), 700) << "nodes off the edge stay";
    // The hint and the nodes come back in one step.
    window->UndoGlyph();
    EXPECT_EQ(Glyph()->GetNode(0)->Y(0, 0, 1), 0);
    EXPECT_EQ(Hint().position, 0);
  }
}

TEST_F(HintTool, TheTypeOneExportCarriesTheStemAsPlaced) {
  ASSERT_TRUE(Open(HintedStem()));
  Grab(100, 0);
  MoveTo(600, 200);
  MoveTo(600, 250);
  Shot("hint_drag.png");
  Release(600, 250);
  const SHINT placed = Hint();
  ASSERT_NE(placed.position, 100);
  TempDir dir;
  const std::string path = (dir.path() / "stem.pfb").string();
  std::string message;
  ASSERT_TRUE(WriteType1File(font, path.c_str(), false, 0, &message)) << message;
  const t1disasm::Font t1 = t1disasm::Load(path);
  if (t1.charStrings.empty()) GTEST_SKIP() << "t1disasm did not run";
  ASSERT_TRUE(t1.charStrings.count("stem"));
  bool found = false;
  for (const auto& set : t1disasm::HintSetsOf(t1, t1.charStrings.at("stem")))
    for (const t1disasm::Stem& s : set)
      if (std::get<0>(s) == 'h' && std::get<1>(s) == placed.position && std::get<2>(s) == placed.width) found = true;
  EXPECT_TRUE(found) << t1.text;
}

// ---- links ----

class LinkTool : public SubToolTest {};

TEST_F(LinkTool, NewHorizontalLinksEndOnANodeOrOnAGhost) {
  struct Case {
    int32_t toX, toY;
    int32_t node2;
  };
  // From node 0 (100, 0): onto node 3 (100, 700); away upward (-1: the
  // width is positive); away downward (-2).
  ASSERT_TRUE(Open(RectGlyph("stem", 100, 0, 400, 700)));
  for (const Case& c : {Case{100, 700, 3}, Case{600, 300, -1}, Case{600, -200, -2}}) {
    // The creator of a new link records its undo step.
    ToolWillChange(canvas);
    auto* tool = Install(new HLINKTOOL(canvas, owner, 0, 0, 1));
    EXPECT_STREQ(tool->GetStatusKey(), "IDST_LINK_NEW");
    MoveTo(100, 0);
    EXPECT_EQ(tool->targetNode, 0) << "the node under the cursor is marked";
    Press(100, 0);
    EXPECT_STREQ(tool->GetStatusKey(), "IDST_LINK");
    MoveTo(c.toX, c.toY + 40);
    MoveTo(c.toX, c.toY);
    Shot("link_drag_" + std::to_string(c.node2) + ".png");
    Release(c.toX, c.toY);
    EXPECT_EQ(canvas->currentTool, owner);
    ASSERT_EQ(Glyph()->hints->LinkCount(1), 1) << c.toY;
    EXPECT_EQ(Glyph()->hints->Links(1)->data[0].node1, 0);
    EXPECT_EQ(Glyph()->hints->Links(1)->data[0].node2, c.node2) << c.toX << "," << c.toY;
    window->UndoGlyph();
    ASSERT_EQ(Glyph()->hints ? Glyph()->hints->LinkCount(1) : 0, 0);
  }
}

TEST_F(LinkTool, GhostEndsAndVerticalRefusals) {
  GLYPH* g = RectGlyph("stem", 100, 0, 400, 700);
  g->GetHints()->AddLink(1, HLINK{0, -1});
  g->GetHints()->AddLink(2, HLINK{0, -2});
  ASSERT_TRUE(Open(g));
  GLYPHHINTS* hints = Glyph()->hints;
  // Dragging node1's end of a ghost link away from every node removes it.
  MoveTo(100, 0);
  Press(100, 0);
  auto* h1 = Install(new HLINKTOOL(canvas, owner, 0, 0, 0));
  EXPECT_EQ(h1->ghostDrag, 1);
  DragTo(650, 300);
  EXPECT_EQ(canvas->currentTool, owner);
  EXPECT_EQ(hints->LinkCount(1), 0);
  EXPECT_EQ(window->CanUndoGlyph(), 1);
  // A vertical link with a ghost end cannot be dragged: the tool finishes
  // itself and tells its creator, whose tool stays current.
  auto* v = Install(new VLINKTOOL(canvas, owner, 0, 1, 0));
  std::string text;
  try {
    v->BeginDrag();
  } catch (const BadLinkOrHint& e) {
    text = e.what();
  }
  EXPECT_EQ(text, "wrong link");
  EXPECT_EQ(canvas->currentTool, owner);
  EXPECT_EQ(hints->LinkCount(2), 1);
  // A new vertical link released away from the nodes is not made; a click
  // away from the nodes cancels without an exception reaching the canvas.
  auto* nv = Install(new VLINKTOOL(canvas, owner, 0, 0, 1));
  MoveTo(100, 0);
  Press(100, 0);
  ASSERT_EQ(canvas->currentTool, nv);
  DragTo(250, 350);
  EXPECT_EQ(hints->LinkCount(2), 1);
  Install(new VLINKTOOL(canvas, owner, 0, 0, 1));
  MoveTo(250, 350);
  Press(250, 350);
  EXPECT_EQ(canvas->currentTool, owner);
}

TEST_F(LinkTool, TheFixedEndIsNeverATarget) {
  GLYPH* g = RectGlyph("stem", 100, 0, 400, 700);
  g->GetHints()->AddLink(1, HLINK{0, 3});
  ASSERT_TRUE(Open(g));
  // node2's end dragged onto node1 itself: no target, so it turns into a
  // ghost end above the fixed node.
  MoveTo(100, 700);
  Press(100, 700);
  Install(new HLINKTOOL(canvas, owner, 0, 1, 0));
  MoveTo(100, 400);
  MoveTo(100, 0);
  Release(100, 0);
  const HLINK link = Glyph()->hints->Links(1)->data[0];
  EXPECT_EQ(link.node1, 0);
  EXPECT_LT(link.node2, 0);
  // Onto node 1 (400, 0): re-attached there.
  window->UndoGlyph();
  MoveTo(100, 700);
  Press(100, 700);
  Install(new HLINKTOOL(canvas, owner, 0, 1, 0));
  MoveTo(300, 300);
  MoveTo(400, 0);
  Release(400, 0);
  EXPECT_EQ(Glyph()->hints->Links(1)->data[0].node2, 1);
}

}  // namespace
