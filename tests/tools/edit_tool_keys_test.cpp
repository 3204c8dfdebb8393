// The contour editing tool's keys, Tab, double click and meter values in a
// real glyph window, by injected key and mouse events: nudge steps, held
// arrows going diagonal as one undo step, the 16-bit edge, joining by a
// nudge, Tab cycling around a curve node, the contour picked and dragged
// by a double click, and what the meter shows during a drag and at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/glyph/glyph.h"
#include "support/edit_tool_window.h"
#include "support/outline_builder.h"
#include "tools/edit_tool.h"

namespace {

class EditKeysTest : public EditToolWindow {
 protected:
  EDITTOOL* Tool() const { return dynamic_cast<EDITTOOL*>(canvas->currentTool); }
  void KeyEvent(vx::display::InputEvent::Kind kind, uint16_t code, uint32_t modifiers = 0, bool repeat = false) {
    vx::display::InputEvent e;
    e.kind = kind;
    e.keyCode = code;
    e.modifiers = modifiers;
    e.repeat = repeat;
    h.Push(e);
  }
  void SelectAll() {
    for (int i = 0; i < glyph->nodeCount; ++i) glyph->GetNode(i)->header |= nSELECTED;
  }
};

constexpr uint16_t kLeft = 123, kRight = 124, kDown = 125, kUp = 126;

// Two squares: nodes 0-3 at (100, 100) size 200, nodes 4-7 at (500, 100).
void TwoSquares(GLYPH& g) {
  AddSquare(g, 100, 100, 200);
  AddSquare(g, 500, 100, 200);
}

TEST_F(EditKeysTest, ArrowsNudgeTheSelectionOneTenOrAHundredUnits) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  struct Case {
    uint16_t key;
    uint32_t modifiers;
    int dx, dy;
  };
  for (const Case c :
       {Case{kRight, 0, 1, 0}, Case{kLeft, 0, -1, 0}, Case{kUp, kModShift, 0, 10}, Case{kRight, kModShift, 10, 0},
        Case{kDown, kModCommand, 0, -100}, Case{kRight, kModCommand | kModShift, 100, 0}}) {
    Replace(TwoSquares);
    for (int i = 0; i < 4; ++i) glyph->GetNode(i)->header |= nSELECTED;
    const uint32_t first = PointOf(0), other = PointOf(4);
    h.Key(c.key, c.modifiers);
    h.Run();
    EXPECT_EQ(PackedX(PointOf(0)), PackedX(first) + c.dx) << c.key << " " << c.modifiers;
    EXPECT_EQ(PackedY(PointOf(0)), PackedY(first) + c.dy) << c.key << " " << c.modifiers;
    EXPECT_EQ(PointOf(4), other) << "an unselected contour stays";
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(RecordedSteps(), 1);
    ASSERT_FALSE(frame->notices.empty());
    EXPECT_EQ(frame->notices.back().message, 0x900003EEu);
  }
  // Nothing selected and no current node: nothing moves, nothing is posted.
  Replace(TwoSquares);
  const std::vector<uint32_t> before = AllPoints();
  h.Key(kRight);
  h.Run();
  EXPECT_EQ(AllPoints(), before);
  EXPECT_TRUE(frame->notices.empty());
}

TEST_F(EditKeysTest, AHeldArrowIsOneUndoStepAndTurnsDiagonalFromTheSecondRepeat) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(TwoSquares);
  SelectAll();
  const uint32_t start = PointOf(0);
  KeyEvent(vx::display::InputEvent::kKeyDown, kUp);
  KeyEvent(vx::display::InputEvent::kKeyDown, kRight);           // right only
  KeyEvent(vx::display::InputEvent::kKeyDown, kRight, 0, true);  // right and up
  KeyEvent(vx::display::InputEvent::kKeyDown, kRight, 0, true);  // right and up
  h.Run();
  EXPECT_EQ(PackedX(PointOf(0)), PackedX(start) + 3);
  EXPECT_EQ(PackedY(PointOf(0)), PackedY(start) + 3);
  KeyEvent(vx::display::InputEvent::kKeyUp, kRight);
  KeyEvent(vx::display::InputEvent::kKeyUp, kUp);
  h.Run();
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(RecordedSteps(), 1);
  window->UndoGlyph();
  EXPECT_EQ(PointOf(0), start);
  // Once all arrows are up, the next pair starts straight again.
  KeyEvent(vx::display::InputEvent::kKeyDown, kUp);
  KeyEvent(vx::display::InputEvent::kKeyDown, kRight);
  h.Run();
  EXPECT_EQ(PackedX(PointOf(0)), PackedX(start) + 1);
  EXPECT_EQ(PackedY(PointOf(0)), PackedY(start) + 1);
  KeyEvent(vx::display::InputEvent::kKeyUp, kRight);
  KeyEvent(vx::display::InputEvent::kKeyUp, kUp);
  h.Run();
}

TEST_F(EditKeysTest, NudgesStopAtTheSixteenBitEdge) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  // The selection keeps its shape; a current node alone stops at the edge.
  Replace([](GLYPH& g) { AddSquare(g, 32700, 100, 50); });
  SelectAll();
  h.Key(kRight, kModCommand);
  h.Run();
  EXPECT_EQ(PackedX(PointOf(1)), 32767);
  EXPECT_EQ(PackedX(PointOf(0)), 32717);
  Replace([](GLYPH& g) { AddSquare(g, 100, -32700, 50); });
  glyph->SetHandle(nullptr, 0, 0, true);
  h.Key(kDown, kModCommand);
  h.Run();
  EXPECT_EQ(PackedY(PointOf(0)), -32768);
  EXPECT_EQ(PackedX(PointOf(0)), 100);
  EXPECT_EQ(PackedY(PointOf(1)), -32700);
}

TEST_F(EditKeysTest, ACurrentNodeNudgedOntoAnOpenEndJoinsTheContours) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace([](GLYPH& g) {
    AddPoint(g, nMOVE | nOPEN, 100, 100);
    AddPoint(g, nLINE, 400, 100);
    AddPoint(g, nMOVE | nOPEN, 401, 100);
    AddPoint(g, nLINE, 401, 400);
  });
  glyph->SetHandle(nullptr, 2, 0, true);
  h.Key(kLeft);
  h.Run();
  EXPECT_EQ(CountContours(*glyph), 1);
  EXPECT_EQ(UndoSteps(), 1);
  window->UndoGlyph();
  EXPECT_EQ(CountContours(*glyph), 2);
}

TEST_F(EditKeysTest, EscapeForgetsTheCurrentElement) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(TwoSquares);
  glyph->SetHandle(nullptr, 1, 0, true);
  const std::vector<uint32_t> before = AllPoints();
  h.Key(53);  // Escape
  h.Key(36);  // Return: nothing
  h.Run();
  EXPECT_EQ(glyph->currentNode, -1);
  EXPECT_EQ(AllPoints(), before);
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(EditKeysTest, TabCyclesAroundACurveNodeAndShiftTabGoesBack) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  // Node 1 and node 2 are curves: node 1's incoming control point is its
  // point 2, its outgoing one node 2's point 1.
  Replace([](GLYPH& g) {
    AddPoint(g, nMOVE, 100, 100);
    Add(g, Curve(150, 50, 250, 50, 300, 100));
    Add(g, Curve(350, 150, 350, 250, 300, 300));
    AddPoint(g, nLINE, 100, 300);
  });
  EDITTOOL* tool = Tool();
  ASSERT_NE(tool, nullptr);
  glyph->SetHandle(nullptr, 1, 0, true);
  const std::pair<int, int> forward[] = {{1, 2}, {2, 1}, {1, 0}, {1, 2}};
  for (auto [node, part] : forward) {
    ASSERT_TRUE(tool->OnTab());
    EXPECT_EQ(glyph->currentNode, node);
    EXPECT_EQ(glyph->handle, part);
  }
  glyph->SetHandle(nullptr, 1, 0, true);
  const std::pair<int, int> backward[] = {{2, 1}, {1, 2}, {1, 0}};
  for (auto [node, part] : backward) {
    ASSERT_TRUE(tool->OnShiftTab());
    EXPECT_EQ(glyph->currentNode, node);
    EXPECT_EQ(glyph->handle, part);
  }
  // A line node before a line: Tab stays; a segment becomes its node.
  glyph->SetHandle(nullptr, 3, 0, true);
  EXPECT_TRUE(tool->OnTab());
  EXPECT_EQ(glyph->currentNode, 3);
  EXPECT_EQ(glyph->handle, 0);
  glyph->SetHandle(nullptr, 2, 3, true);
  EXPECT_TRUE(tool->OnTab());
  EXPECT_EQ(glyph->currentNode, 2);
  EXPECT_EQ(glyph->handle, 0);
  glyph->ResetHandle();
  EXPECT_FALSE(tool->OnTab());
  // The Tab key reaches the same cycle.
  glyph->SetHandle(nullptr, 1, 0, true);
  h.Key(48);
  h.Run();
  EXPECT_EQ(glyph->currentNode, 1);
  EXPECT_EQ(glyph->handle, 2);
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(EditKeysTest, ADoubleClickOnASegmentSelectsItsContourAndDragsIt) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(TwoSquares);
  const std::vector<uint32_t> before = AllPoints();
  // The middle of the first square's bottom segment (it ends at node 1).
  const Point p = At(200, 100);
  DoubleClick(p);
  h.Run();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(glyph->GetNode(i)->IsSelected(), i < 4) << i;
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->tracking, 1) << "the re-issued press drags the contour";
  const double s = canvas->viewMap.scaleX;
  const Point to{int16_t(p.v - int(50 * s)), int16_t(p.h + int(50 * s))};
  Move(Point{int16_t(p.v - 5), int16_t(p.h + 5)});
  Move(to);
  Up(to);
  h.Run();
  const int dx = PackedX(PointOf(0)) - 100, dy = PackedY(PointOf(0)) - 100;
  EXPECT_NEAR(dx, 50, 2 / s + 1);
  EXPECT_NEAR(dy, 50, 2 / s + 1);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(PackedX(PointOf(i)) - PackedX(before[size_t(i) * 2 + 1]), dx) << i;
    EXPECT_EQ(PackedY(PointOf(i)) - PackedY(before[size_t(i) * 2 + 1]), dy) << i;
  }
  EXPECT_EQ(PointOf(4), before[9]) << "the other contour stays";
  EXPECT_EQ(UndoSteps(), 1);
  window->UndoGlyph();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(PointOf(i), before[size_t(i) * 2 + 1]) << i;
}

TEST_F(EditKeysTest, ADoubleClickOnANodeTurnsItSmoothOrCorner) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  // Node 1 joins two curves whose handles are not in line.
  Replace([](GLYPH& g) {
    AddPoint(g, nMOVE, 100, 100);
    Add(g, Curve(150, 0, 250, 50, 300, 100));
    Add(g, Curve(350, 200, 350, 250, 300, 300));
    AddPoint(g, nLINE, 100, 300);
  });
  DoubleClick(AtNode(1));
  Up(AtNode(1));
  h.Run();
  EXPECT_EQ(glyph->GetNode(1)->header & nALIGNMASK, nSMOOTH);
  // The handles around it now lie on one line through the node.
  const double ix = glyph->GetNode(1)->X(2, 0, 1) - 300.0, iy = glyph->GetNode(1)->Y(2, 0, 1) - 100.0;
  const double ox = glyph->GetNode(2)->X(1, 0, 1) - 300.0, oy = glyph->GetNode(2)->Y(1, 0, 1) - 100.0;
  EXPECT_NEAR(ix * oy - iy * ox, 0.0, std::hypot(ix, iy) + std::hypot(ox, oy));
  EXPECT_LT(ix * ox + iy * oy, 0.0);
  EXPECT_EQ(UndoSteps(), 1);
  DoubleClick(AtNode(1));
  Up(AtNode(1));
  h.Run();
  EXPECT_EQ(glyph->GetNode(1)->header & nALIGNMASK, 0);
}

TEST_F(EditKeysTest, TheMeterShowsTheDragOffsetOrThePointer) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(TwoSquares);
  SelectAll();
  EDITTOOL* tool = Tool();
  ASSERT_NE(tool, nullptr);
  const double s = canvas->viewMap.scaleX;
  const Point p = AtNode(1);
  Down(p);
  Move(Point{int16_t(p.v), int16_t(p.h + 5)});
  Move(Point{int16_t(p.v - int(40 * s)), int16_t(p.h + int(30 * s))});
  h.Run();
  ASSERT_EQ(tool->tracking, 1);
  char text1[kMeterTextSize] = {}, text2[kMeterTextSize] = {};
  int32_t v1 = 0, v2 = 0;
  EXPECT_EQ(tool->GetMeterInfo(&v1, &v2, text1, text2), 12);
  const int dx = PackedX(PointOf(1)) - 300, dy = PackedY(PointOf(1)) - 100;
  EXPECT_STREQ(text1, ("DX: " + std::to_string(dx)).c_str());
  EXPECT_STREQ(text2, ("DY: " + std::to_string(dy)).c_str());
  Up(Point{int16_t(p.v - int(40 * s)), int16_t(p.h + int(30 * s))});
  h.Run();
  // A node drag shows where the node is.
  glyph->UnselectAll();
  const Point q = AtNode(5);
  Down(q);
  Move(Point{int16_t(q.v), int16_t(q.h + 5)});
  Move(Point{int16_t(q.v), int16_t(q.h + int(20 * s))});
  h.Run();
  ASSERT_EQ(tool->tracking, 1);
  EXPECT_EQ(tool->GetMeterInfo(&v1, &v2, text1, text2), 3);
  EXPECT_EQ(v1, PackedX(PointOf(5)));
  EXPECT_EQ(v2, PackedY(PointOf(5)));
  Up(Point{int16_t(q.v), int16_t(q.h + int(20 * s))});
  h.Run();
  // At rest: the pointer's position in font units.
  const Point r = At(250, 450);
  Move(r, 0);
  h.Run();
  EXPECT_EQ(tool->GetMeterInfo(&v1, &v2, text1, text2), 3);
  EXPECT_NEAR(v1, 250, 2);
  EXPECT_NEAR(v2, 450, 2);
}

TEST_F(EditKeysTest, ARightPressOrTheSpaceCommandAsksForTheElementMenu) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(TwoSquares);
  EDITTOOL* tool = Tool();
  ASSERT_NE(tool, nullptr);
  struct Case {
    bool selectFirst;
    int32_t kind;
  };
  for (const Case c : {Case{false, kElementNode}, Case{true, kElementSelection}}) {
    glyph->UnselectAll();
    if (c.selectFirst)
      for (int i = 0; i < 4; ++i) glyph->GetNode(i)->header |= nSELECTED;
    tool->menuPending = 0;
    const Point p = AtNode(2);
    Down(p, 0, 2);
    Up(p, 0, 2);
    h.Run();
    // The frame opened the menu (closed again without a choice): the
    // request is over and the element is the menu's subject.
    EXPECT_EQ(tool->menuPending, 0) << c.kind;
    EXPECT_EQ(tool->menuSubject, c.kind);
    EXPECT_EQ(tool->menuElementIndex, 2);
    EXPECT_EQ(glyph->currentNode, 2);
  }
  // Nothing under the press: the canvas's own menu.
  glyph->UnselectAll();
  tool->menuPending = 0;
  const Point empty = At(400, 600);
  Down(empty, 0, 2);
  Up(empty, 0, 2);
  h.Run();
  EXPECT_EQ(tool->menuPending, 0);
  // The space command with a segment current: the node menu at its middle.
  glyph->SetHandle(nullptr, 1, 3, true);
  tool->menuSubject = 0;
  tool->OnSpace(0);
  EXPECT_EQ(tool->menuSubject, kElementNode);
  EXPECT_EQ(tool->menuElementIndex, 1);
  EXPECT_EQ(CanvasH(tool->menuPoint), canvas->viewMap.ToDeviceX(200));
  EXPECT_EQ(CanvasV(tool->menuPoint), canvas->viewMap.ToDeviceY(100));
  EXPECT_EQ(UndoSteps(), 0);
}

// A right press on an element other than the outline asks for that
// element's menu: it becomes the menu's subject with its index.
TEST_F(EditKeysTest, ARightPressOnOtherElementsAsksForTheirMenus) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(TwoSquares);
  canvas->viewFlags |= kViewOpenType | kViewMetrics | kViewHints;
  const SHINT hint{450, 30};
  glyph->GetHints()->AddHint(1, &hint);
  const SHINT guide{-150, 0};
  glyph->GetGuides()->AddGuide(2, &guide);
  OTANCHOR* a = glyph->GetOTData()->AddAnchor("top");
  a->positions[0][0] = 250;
  a->positions[0][1] = 700;
  EDITTOOL* tool = Tool();
  ASSERT_NE(tool, nullptr);
  struct Case {
    const char* what;
    Point at;
    int32_t kind, index;
  } cases[] = {
      {"hint", At(350, 450), kElementHHint, 0},
      {"vertical guide", At(-150, 650), kElementVGuide, 0},
      {"anchor", At(250, 700), kElementAnchor, 0},
      {"baseline", At(400, 0), kElementBaseline, 0},
  };
  for (const Case& c : cases) {
    tool->menuSubject = 0;
    Down(c.at, 0, 2);
    Up(c.at, 0, 2);
    h.Run();
    EXPECT_EQ(tool->menuPending, 0) << c.what;
    EXPECT_EQ(tool->menuSubject, c.kind) << c.what;
    EXPECT_EQ(tool->menuElementIndex, c.index) << c.what;
  }
  EXPECT_EQ(UndoSteps(), 0);
}

}  // namespace
