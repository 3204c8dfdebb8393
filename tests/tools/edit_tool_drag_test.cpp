// The contour editing tool's presses and drags in a real glyph window, by
// injected mouse events: the dead zone, the angle constraints, joining and
// closing on drop, Option pull-outs, the rubber band, one undo step per
// gesture, tangent continuity on NimbusSans "O", the right-click delete
// during a drag and the 16-bit edge of a selection drag.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "framework/settings/options.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_windows.h"
#include "support/edit_tool_window.h"
#include "support/outline_builder.h"
#include "tools/edit_tool.h"
#include "tools/erase_tools.h"

namespace {

using EditDragTest = EditToolWindow;

// An open contour of lines: (100, 100) (400, 100) (400, 400).
void OpenEditCorner(GLYPH& g) {
  AddPoint(g, nMOVE | nOPEN, 100, 100);
  AddPoint(g, nLINE, 400, 100);
  AddPoint(g, nLINE, 400, 400);
}

double AngleDegrees(uint32_t from, uint32_t to) {
  return std::atan2(PackedY(to) - PackedY(from), PackedX(to) - PackedX(from)) * 180.0 / M_PI;
}

TEST_F(EditDragTest, TheEditToolIsTheDefaultAndTwoPixelsAreStillAClick) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  ASSERT_NE(dynamic_cast<EDITTOOL*>(canvas->currentTool), nullptr);
  Replace(OpenEditCorner);
  const uint32_t before = PointOf(1);
  const Point p = AtNode(1);
  Down(p);
  Move(Point{int16_t(p.v + 2), int16_t(p.h - 2)});
  h.Run();
  EXPECT_EQ(PointOf(1), before);
  EXPECT_TRUE(frame->notices.empty());
  Move(Point{int16_t(p.v), int16_t(p.h + 3)});
  Up(Point{int16_t(p.v), int16_t(p.h + 3)});
  h.Run();
  EXPECT_GT(PackedX(PointOf(1)), PackedX(before));
  EXPECT_EQ(PackedY(PointOf(1)), PackedY(before));
  // One undo step for the gesture; the windows hear of the drag while it
  // runs and of the change at its end.
  EXPECT_EQ(RecordedSteps(), 1);
  ASSERT_GE(frame->notices.size(), 2u);
  EXPECT_EQ(frame->notices.front().message, 0x900003EFu);
  EXPECT_EQ(frame->notices.back().message, 0x900003EEu);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(EditDragTest, ShiftKeepsTheDirectionOnFortyFiveDegreesAndWithCommandOnNinety) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  struct Case {
    uint32_t modifiers;
    double step;
  };
  for (const Case c : {Case{kModShift, 45.0}, Case{kModShift | kModCommand, 90.0}}) {
    Replace(OpenEditCorner);
    const uint32_t anchor = PointOf(2);
    // Toward (100, 90) from the node, well past the axis zone.
    const Point p = AtNode(2);
    const double s = canvas->viewMap.scaleX;
    Drag(p, {{5, -5}, {int(200 * s), -int(180 * s)}}, c.modifiers);
    const double a = AngleDegrees(anchor, PointOf(2));
    EXPECT_NE(PointOf(2), anchor) << c.step;
    EXPECT_NEAR(std::remainder(a, c.step), 0.0, 0.5) << "angle " << a << " step " << c.step;
  }
}

TEST_F(EditDragTest, ADroppedEndClosesItsContourOrJoinsAnother) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  // Dropped on its own first node: closed, the doubled line node gone.
  Replace(OpenEditCorner);
  const Point first = AtNode(0);
  Down(AtNode(2));
  Move(Point{int16_t(first.v + 5), int16_t(first.h + 5)});
  Move(first);
  Up(first);
  h.Run();
  EXPECT_EQ(glyph->nodeCount, 2);
  EXPECT_EQ(glyph->GetNode(0)->header & nOPEN, 0);
  // Dropped on another open contour's end: one contour.
  Replace([](GLYPH& g) {
    OpenEditCorner(g);
    AddPoint(g, nMOVE | nOPEN, 600, 600);
    AddPoint(g, nLINE, 800, 600);
  });
  const Point other = AtNode(3);
  Down(AtNode(2));
  Move(Point{int16_t(other.v + 6), int16_t(other.h)});
  Move(other);
  Up(other);
  h.Run();
  EXPECT_EQ(CountContours(*glyph), 1);
  EXPECT_EQ(glyph->nodeCount, 4);
}

// The closing node is smooth exactly when the curves on both sides of it
// leave in one direction.
TEST_F(EditDragTest, ClosingOnTheFirstNodeIsSmoothExactlyWhenCollinear) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  struct Case {
    int lastHandleY;  // the last curve's second control point is (100, y)
    bool smooth;
  };
  for (const Case c : {Case{140, true}, Case{200, false}}) {
    Replace([&](GLYPH& g) {
      AddPoint(g, nMOVE | nOPEN, 200, 100);
      Add(g, Curve(500, 100, 600, 200, 600, 400));
      Add(g, Curve(600, 600, 100, c.lastHandleY, 260, 140));
    });
    const Point target = At(200, 100);
    Down(AtNode(2));
    Move(Point{int16_t(target.v - 6), int16_t(target.h + 6)});
    Move(target);
    Up(target);
    h.Run();
    ASSERT_EQ(glyph->GetNode(0)->header & nOPEN, 0) << c.lastHandleY;
    const int last = glyph->GetContourEnd(0);
    EXPECT_EQ(PointOf(last), PointOf(0));
    EXPECT_EQ((glyph->GetNode(0)->header & nALIGNMASK) == nSMOOTH, c.smooth) << c.lastHandleY;
    EXPECT_EQ((glyph->GetNode(last)->header & nALIGNMASK) == nSMOOTH, c.smooth) << c.lastHandleY;
  }
}

TEST_F(EditDragTest, OptionDragPullsAHandleOutOfACorner) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace([](GLYPH& g) { AddSquare(g, 100, 100, 400); });
  const uint32_t corner = PointOf(1);
  const double s = canvas->viewMap.scaleX;
  // Toward the inside of the square, along neither side.
  Drag(AtNode(1), {{-5, -5}, {-int(60 * s), -int(40 * s)}}, kModOption);
  EXPECT_EQ(PointOf(1), corner) << "the node itself stays";
  bool curve = false;
  for (int i = 0; i < glyph->nodeCount; ++i) curve = curve || glyph->GetNode(i)->Type() == nCURVE;
  EXPECT_TRUE(curve);
  EXPECT_EQ(UndoSteps(), 1);
}

// Option on a segment: a straight one is bent at once, a click on a cubic
// one turns it into quadratic pieces.
TEST_F(EditDragTest, OptionBendsALineAndTurnsACubicIntoQuadratics) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace([](GLYPH& g) { AddSquare(g, 100, 100, 400); });
  const double s = canvas->viewMap.scaleX;
  Drag(At(300, 100), {{0, 5}, {0, int(80 * s)}}, kModOption);
  ASSERT_EQ(glyph->GetNode(1)->Type(), nCURVE);
  EXPECT_LT(glyph->GetNode(1)->Y(1, 0, 1), 100) << "bent the way of the drag";
  EXPECT_EQ(PointOf(1), PackShortPoint(500, 100));
  EXPECT_EQ(UndoSteps(), 1);
  Replace([](GLYPH& g) {
    AddPoint(g, nMOVE | nOPEN, 100, 100);
    Add(g, Curve(100, 400, 500, 400, 500, 100));
  });
  const uint32_t middle = glyph->PointOnSegment(0, nullptr, 1, 0, 0.5);
  const Point m = At(PackedX(middle), PackedY(middle));
  Down(m, kModOption);
  Up(m, kModOption);
  h.Run();
  int quadratic = 0;
  for (int i = 0; i < glyph->nodeCount; ++i) quadratic += glyph->GetNode(i)->Type() == nOFF;
  EXPECT_GT(quadratic, 0);
  EXPECT_EQ(PointOf(glyph->nodeCount - 1), PackShortPoint(500, 100));
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(EditDragTest, ARubberBandSelectsTheNodesInside) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace([](GLYPH& g) { AddSquare(g, 100, 100, 400); });
  Drag(At(50, 50), {{10, -10}, {0, 0}});
  const Point a = At(50, 350), b = At(550, 50);
  Drag(a, {{5, 5}, {b.h - a.h, b.v - a.v}});
  EXPECT_TRUE(glyph->GetNode(0)->IsSelected());
  EXPECT_TRUE(glyph->GetNode(1)->IsSelected());
  EXPECT_FALSE(glyph->GetNode(2)->IsSelected());
  EXPECT_FALSE(glyph->GetNode(3)->IsSelected());
  EXPECT_NE(dynamic_cast<EDITTOOL*>(canvas->currentTool), nullptr) << "the band handed the canvas back";
  // Dragging one of them moves both; the undo step restores them exactly.
  const std::vector<uint32_t> before = AllPoints();
  Drag(AtNode(0), {{4, 4}, {30, 20}});
  EXPECT_NE(PointOf(0), before[1]);
  EXPECT_EQ(PackedX(PointOf(1)) - PackedX(PointOf(0)), 400);
  EXPECT_EQ(PointOf(2), PackShortPoint(500, 500));
  EXPECT_EQ(UndoSteps(), 1);
  window->UndoGlyph();
  EXPECT_EQ(AllPoints(), before);
}

// Dragging a smooth node of "O" keeps the kink between its handles as the
// font has it (up to about half a degree); dragging a handle brings the
// other in line with it.
TEST_F(EditDragTest, DraggingSmoothNodesKeepsTheirTangentsAndUndoRestoresThem) {
  ASSERT_NE(OpenGlyph("O"), nullptr);
  canvas->viewFlags |= kViewVectors;
  const std::vector<uint32_t> before = AllPoints();
  int dragged = 0;
  for (int i = 1; i + 1 < glyph->nodeCount; ++i) {
    const NODE* n = glyph->GetNode(i);
    const NODE* next = glyph->GetNode(i + 1);
    if (n->Type() != nCURVE || next->Type() != nCURVE || (n->header & nALIGNMASK) != nSMOOTH) continue;
    if (glyph->GetContourEnd(i) == i) continue;
    const double kink = HandleKinkDegrees(glyph, i);
    Drag(AtNode(i), {{4, -4}, {23, -17}, {37, -9}});
    EXPECT_NEAR(HandleKinkDegrees(glyph, i), kink, 0.01) << "node " << i;
    Drag(AtNode(i, 2), {{-4, 4}, {-15, 21}});
    // Whole font units bound the direction of a short handle: test those
    // long enough for half a degree.
    const NODE* m = glyph->GetNode(i);
    const NODE* mn = glyph->GetNode(i + 1);
    const double in = std::hypot(m->X(0, 0, 1) - m->X(2, 0, 1), m->Y(0, 0, 1) - m->Y(2, 0, 1));
    const double out = std::hypot(mn->X(1, 0, 1) - m->X(0, 0, 1), mn->Y(1, 0, 1) - m->Y(0, 0, 1));
    if (std::min(in, out) >= 100) {
      EXPECT_LT(HandleKinkDegrees(glyph, i), 0.5) << "handle of node " << i;
      ++dragged;
    }
  }
  ASSERT_GT(dragged, 0);
  while (UndoSteps()) window->UndoGlyph();
  EXPECT_EQ(AllPoints(), before);
}

TEST_F(EditDragTest, ARightClickDuringADragDeletesTheNodeAndUndoBringsItBack) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace([](GLYPH& g) { AddSquare(g, 100, 100, 400); });
  const std::vector<uint32_t> before = AllPoints();
  const Point p = AtNode(2);
  Down(p);
  Move(Point{int16_t(p.v + 10), int16_t(p.h + 10)});
  Down(Point{int16_t(p.v + 10), int16_t(p.h + 10)}, 0, 2);
  Up(Point{int16_t(p.v + 10), int16_t(p.h + 10)}, 0, 2);
  Up(Point{int16_t(p.v + 10), int16_t(p.h + 10)});
  h.Run();
  EXPECT_EQ(glyph->nodeCount, 3);
  EXPECT_EQ(canvas->currentTool->tracking, 0);
  ASSERT_EQ(UndoSteps(), 1);
  window->UndoGlyph();
  EXPECT_EQ(AllPoints(), before);
}

TEST_F(EditDragTest, ClicksChangeTheSelectionAsTheirModifiersSay) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace([](GLYPH& g) { AddSquare(g, 100, 100, 400); });
  for (int i : {0, 1, 2}) glyph->GetNode(i)->header |= nSELECTED;
  auto selected = [&] {
    std::vector<bool> out;
    for (int i = 0; i < glyph->nodeCount; ++i) out.push_back(glyph->GetNode(i)->IsSelected());
    return out;
  };
  const std::vector<uint32_t> points = AllPoints();
  // Shift-click on a selected node deselects only that node.
  const Point one = AtNode(1);
  Down(one, kModShift);
  Up(one, kModShift);
  h.Run();
  EXPECT_EQ(selected(), (std::vector<bool>{true, false, true, false}));
  // A plain click on an unselected node clears the rest.
  const Point three = AtNode(3);
  Down(three);
  Up(three);
  h.Run();
  EXPECT_EQ(selected(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(glyph->currentNode, 3);
  const std::vector<uint32_t> after = AllPoints();
  ASSERT_EQ(after.size(), points.size());
  for (size_t k = 1; k < points.size(); k += 2) EXPECT_EQ(after[k], points[k]) << "clicks move nothing";
}

// A node dropped on another point's pixel column takes its exact x.
TEST_F(EditDragTest, ANodeReleasedOnAnotherNodesColumnTakesItsX) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace([](GLYPH& g) {
    AddPoint(g, nMOVE | nOPEN, 301, 100);
    AddPoint(g, nLINE, 301, 300);
    AddPoint(g, nMOVE | nOPEN, 600, 600);
    AddPoint(g, nLINE, 800, 600);
  });
  const Point from = AtNode(2), to = At(301, 650);
  Drag(from, {{-5, 5}, {to.h - from.h, to.v - from.v}});
  EXPECT_EQ(PackedX(PointOf(2)), 301);
}

// A selection dragged toward the edge stops there instead of wrapping.
TEST_F(EditDragTest, ASelectionDragStopsAtTheSixteenBitEdge) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace([](GLYPH& g) {
    AddPoint(g, nMOVE | nOPEN, 32700, 100);
    AddPoint(g, nLINE, 32760, 100);
    AddPoint(g, nLINE, 500, 100);
  });
  glyph->GetNode(0)->header |= nSELECTED;
  glyph->GetNode(1)->header |= nSELECTED;
  glyph->GetNode(2)->header |= nSELECTED;
  canvas->viewMap.originX -= canvas->viewMap.ToDeviceX(500) - 300;
  canvas->Invalidate();
  h.Run();
  Drag(AtNode(2), {{10, 0}, {200, 0}});
  EXPECT_EQ(PackedX(PointOf(1)), 32767);
  EXPECT_EQ(PackedX(PointOf(0)), 32707);
  EXPECT_GT(PackedX(PointOf(2)), 500);
}

// Command shows what it presses in the properties panel and drags nothing.
TEST_F(EditDragTest, CommandClickShowsTheElementInsteadOfDraggingIt) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace([](GLYPH& g) {
    AddSquare(g, 100, 100, 400);
    SHINT guide;
    guide.position = 800;
    guide.width = 0;
    g.GetGuides()->AddGuide(1, &guide);
    SHINT stem;
    stem.position = 620;
    stem.width = 60;
    g.GetHints()->AddHint(2, &stem);
  });
  canvas->viewFlags |= kViewMetrics | kViewGuides | kViewHints;
  const std::vector<uint32_t> before = AllPoints();
  const int32_t advance = PackedX(glyph->GetAdvance(0, nullptr));
  struct Case {
    Point at;
    int32_t kind;
    int64_t index;
  };
  for (const Case& c : {Case{AtNode(2), kElementNode, 2}, Case{At(advance, 700), kElementAdvance, 0},
                        Case{At(300, 800), kElementHGuide, 0}, Case{At(680, 300), kElementVHint, 0}}) {
    frame->elements.clear();
    Drag(c.at, {{10, 10}, {30, 20}}, kModCommand);
    ASSERT_FALSE(frame->elements.empty()) << c.kind;
    EXPECT_EQ(frame->elements.front().kind, c.kind);
    EXPECT_EQ(frame->elements.front().index, c.index);
    EXPECT_EQ(AllPoints(), before) << c.kind;
  }
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(EditDragTest, CommandPushesATemporaryEditToolOverTheEraser) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  window->SendMessage(kMsgCommand | 32848, 0, 0);
  TOOL* eraser = canvas->currentTool;
  ASSERT_NE(dynamic_cast<ERASETOOL*>(eraser), nullptr);
  vx::display::InputEvent e;
  // The loop reports a modifier key from the second change of the
  // modifiers on.
  h.Modifiers(kModShift);
  h.Modifiers(0);
  h.Modifiers(kModCommand);
  h.Run();
  auto* edit = dynamic_cast<EDITTOOL*>(canvas->currentTool);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->parent, eraser);
  EXPECT_EQ(edit->isTemporary, 1);
  EXPECT_EQ(eraser->suspended, 1);
  h.Modifiers(0);
  h.Run();
  EXPECT_EQ(canvas->currentTool, eraser);
  EXPECT_EQ(eraser->suspended, 0);
  // Over the default edit tool in another mode, Command edits plainly for
  // as long as it is held.
  window->SendMessage(kMsgCommand | 32847, 0, 0);
  auto* main = dynamic_cast<EDITTOOL*>(canvas->currentTool);
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->parent, nullptr);
  canvas->editToolMode = kEditModePick;
  h.Modifiers(kModCommand);
  h.Run();
  EXPECT_EQ(canvas->editToolMode, kEditModeEdit);
  EXPECT_EQ(main->isTemporary, 1);
  EXPECT_EQ(canvas->currentTool, main);
  h.Modifiers(0);
  h.Run();
  EXPECT_EQ(canvas->editToolMode, kEditModePick);
  EXPECT_EQ(main->isTemporary, 0);
}

}  // namespace

namespace {

// Mid-drag the window shows the moved outline and the cross-hair through
// the dragged node across the whole canvas.
TEST_F(EditDragTest, MidDragTheCrossHairRunsThroughTheDraggedNode) {
  ASSERT_NE(OpenGlyph("g"), nullptr);
  int node = 1;
  while (glyph->GetNode(node)->Type() != nCURVE) ++node;
  const Point p = AtNode(node);
  const Point to{int16_t(p.v + 40), int16_t(p.h + 60)};
  Down(p);
  Move(Point{int16_t(p.v + 10), int16_t(p.h + 15)});
  Move(to);
  h.Run();
  auto* tool = dynamic_cast<EDITTOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(tool->tracking);
  const std::filesystem::path png = h.dir.path() / "node_drag.png";
  ASSERT_TRUE(h.screen->Screenshot(png.string()));
  if (const char* keep = std::getenv("VX_KEEP_DRAG_SCREENSHOT"))
    std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
  // The horizontal line of the cross-hair, sampled far from the outline.
  Rect client;
  canvas->GetClientRect(&client);
  const Point right = PaneGlobalPoint(canvas->GetPane(), client.right - 3, 0);
  const Point left = PaneGlobalPoint(canvas->GetPane(), client.left + 3, 0);
  const Point at = At(PackedX(tool->dragPoint), PackedY(tool->dragPoint));
  for (int x : {int(left.h), int(right.h)}) {
    const uint32_t c = h.PixelAt(x, at.v);
    const int r = (c >> 16) & 0xFF, gr = (c >> 8) & 0xFF, b = c & 0xFF;
    EXPECT_LT(r + gr + b, 600) << "at " << x << "," << at.v;
  }
  Up(to);
  h.Run();
  EXPECT_EQ(UndoSteps(), 1);
}

// A mark of pure magenta painted straight onto the canvas at (h, v) of its
// client area, shown at once, and whether the screen still shows it: it
// stays as long as nothing paints that place again.
void PaintMark(CEditWnd* canvas, int16_t h, int16_t v) {
  AFXDC dc = AFXDC::AFXDCOnHost(canvas->GetPane());
  dc.FillSolidRect(RectLTRB(h, v, h + 4, v + 4), MakeColorWord(255, 255, 0, 255));
  QDFlushPortBuffer(dc.GetPort(), nullptr);
  UpdateAndPresent();
}
bool MarkShown(const AppHarness& h, const CEditWnd* canvas, int16_t x, int16_t y) {
  const Point at = PaneGlobalPoint(canvas->GetPane(), x + 1, y + 1);
  return (h.PixelAt(at.h, at.v) & 0xFFFFFF) == 0xFF00FF;
}

// A node dragged alone redraws its neighbourhood only, the coordinate
// labels of its points too: the picture is the one a full redraw gives, on
// the way and at the end, the cross-hair too; a mark painted far from the
// node inside the glyph's extent stays, as only the neighbourhood is
// painted again.
TEST_F(EditDragTest, ANodeDragRedrawnInPartShowsWhatAFullRedrawShows) {
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  const int32_t shown = o->EditShowPosition;
  ASSERT_NE(OpenGlyph("g"), nullptr);
  struct Case {
    const char* name;
    int32_t showPosition;
    uint32_t view;
  };
  UNDOHISTORY* undo = window->GetFont()->undo;
  ASSERT_NE(undo, nullptr);
  int steps = 0;
  for (const Case& c : {Case{"the default position label", shown, 0}, Case{"no label", 0, 0},
                        Case{"the label of every node", 0, kViewPositions}}) {
    SCOPED_TRACE(c.name);
    o->EditShowPosition = c.showPosition;
    canvas->viewFlags = (canvas->viewFlags & ~kViewPositions) | kViewFilled | c.view;
    canvas->Invalidate();
    h.Run();
    int node = 1;
    while (glyph->GetNode(node)->Type() != nCURVE) ++node;
    const Point p = AtNode(node);
    Down(p);
    Move(Point{int16_t(p.v + 2), int16_t(p.h + 3)});
    h.Run();
    // The corner of the drawn glyph farthest from the node.
    const Rect drawn = canvas->glyphRect;
    const int32_t x = canvas->viewMap.ToDeviceX(PackedX(PointOf(node)));
    const int32_t y = canvas->viewMap.ToDeviceY(PackedY(PointOf(node)));
    const int16_t markH =
        std::abs(x - drawn.left) > std::abs(x - drawn.right) ? int16_t(drawn.left + 2) : int16_t(drawn.right - 6);
    const int16_t markV =
        std::abs(y - drawn.top) > std::abs(y - drawn.bottom) ? int16_t(drawn.top + 2) : int16_t(drawn.bottom - 6);
    PaintMark(canvas, markH, markV);
    ASSERT_TRUE(MarkShown(h, canvas, markH, markV));
    for (int step = 1; step <= 4; ++step) {
      Move(Point{int16_t(p.v + 4 * step), int16_t(p.h + 7 * step)});
      h.Run();
      if (step == 1) {
        EXPECT_TRUE(MarkShown(h, canvas, markH, markV)) << "the whole glyph was painted again";
        // The mark goes before the pictures are compared.
        canvas->InvalidateClientArea(Rect{markV, markH, int16_t(markV + 4), int16_t(markH + 4)});
        h.Run();
      }
      EXPECT_EQ(PixelsBesideAFullRedraw(), 0) << "step " << step;
    }
    // Back over where it came from.
    Move(Point{int16_t(p.v - 3), int16_t(p.h - 5)});
    EXPECT_EQ(PixelsBesideAFullRedraw(), 0);
    Up(Point{int16_t(p.v - 3), int16_t(p.h - 5)});
    EXPECT_EQ(PixelsBesideAFullRedraw(), 0);
    EXPECT_EQ(undo->count, ++steps) << "one undo step per gesture";
  }
  o->EditShowPosition = shown;
}

// A click on a node shows its coordinate label; a click on the empty
// canvas deselects it and the label goes with it: the picture is the one
// a full redraw gives.
TEST_F(EditDragTest, TheCoordinateLabelGoesWhenTheNodeIsDeselected) {
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->EditShowPosition, 1);  // the label of the current node
  ASSERT_NE(OpenGlyph("H"), nullptr);
  const std::vector<uint32_t> before = CanvasPixels();
  const Point node = AtNode(2);
  Down(node);
  Up(node);
  h.Run();
  ASSERT_EQ(glyph->currentNode, 2);
  EXPECT_NE(CanvasPixels(), before);  // marked, with its label
  // Far from the outline: nothing is hit there.
  const Point empty = At(-400, -150);
  Down(empty);
  Up(empty);
  h.Run();
  EXPECT_EQ(glyph->currentNode, -1);
  EXPECT_EQ(PixelsBesideAFullRedraw(), 0);
  EXPECT_EQ(CanvasPixels(), before);
}

}  // namespace
