// What the contour editing tool does besides dragging, in a real glyph
// window by injected events: a double click beside the outline (the mask,
// the background image, the neighbour glyphs and choosing one), a press on
// an outline checker's marker and its dialog, the current element kept in
// view by Tab and the keys, the window's Tab and space commands, and the
// echo of the outline drawn while a node is dragged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/fmain.h"
#include "framework/settings/options.h"
#include "geometry/quality/shapeprobe.h"
#include "model/encoding/glyph_groups.h"
#include "model/encoding/neighbors.h"
#include "model/glyph/glyph.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/outline_builder.h"
#include "tools/edit_tool.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// The glyph window, keeping the messages its canvas's tools send it.
class RecordingGlyphWindow : public FGEDIT {
 public:
  using FGEDIT::FGEDIT;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == (kMsgCommand | 33181u) || message == 0x9000041F) received.push_back({message, int64_t(wParam)});
    return FGEDIT::WindowProc(message, wParam, lParam);
  }
  struct Received {
    uint32_t message;
    int64_t code;
  };
  std::vector<Received> received;
};

AFXHost* MakeRecordingGlyphWindow(FMAIN* frame, const char* caption, uint32_t) {
  auto* window = new RecordingGlyphWindow(frame);
  if (!window->CreateMDI(caption, 0x10000000u, rectDefault, frame, kDocumentWindowID) || !window->CreateChildren()) {
    window->DestroyWindow();
    return nullptr;
  }
  return window;
}

class EditFeedbackTest : public EditToolWindow {
 protected:
  void SetUp() override {
    EditToolWindow::SetUp();
    RegisterFrameObject(FrameObjectKind::kGlyphWindow, MakeRecordingGlyphWindow);
    savedNeighbours_ = NEIGHBORS::global;
    savedGroups_ = GLYPHGROUPS::global;
  }
  void TearDown() override {
    NEIGHBORS::global = savedNeighbours_;
    GLYPHGROUPS::global = savedGroups_;
    EditToolWindow::TearDown();
  }
  RecordingGlyphWindow* Recorder() const { return dynamic_cast<RecordingGlyphWindow*>(window); }
  EDITTOOL* Tool() const { return dynamic_cast<EDITTOOL*>(canvas->currentTool); }
  // A whole double click, its release too.
  void FullDoubleClick(Point p, uint32_t modifiers = 0) {
    DoubleClick(p, modifiers);
    Up(p, modifiers);
    h.Run();
  }
  int32_t GlyphIndex(const char* name) const {
    int index = -1;
    window->GetFont()->FindGlyphByName(name, &index, 0);
    return index;
  }

 private:
  NEIGHBORS* savedNeighbours_ = nullptr;
  GLYPHGROUPS* savedGroups_ = nullptr;
};

// A square at (100, 100) size 200 and nothing else.
void OneSquare(GLYPH& g) { AddSquare(g, 100, 100, 200); }
// A closed contour of a line, a curve and a line.
void OneCurve(GLYPH& g) {
  AddPoint(g, nMOVE, 100, 100);
  Add(g, Curve(100, 300, 300, 500, 500, 500));
  AddPoint(g, nLINE, 500, 100);
}

TEST_F(EditFeedbackTest, ADoubleClickBesideTheOutlineGoesToTheMaskTheImageOrANeighbour) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  ASSERT_NE(Recorder(), nullptr);
  Replace(OneSquare);
  // The mask: a square beside the outline, shown.
  delete glyph->mask;
  glyph->mask = new CONTOUR(glyph->layers);
  AddSquare(*glyph->mask, 400, 100, 200);
  canvas->viewFlags |= kViewMask;
  // The background image over the square's upper part.
  glyph->image.Allocate(8, 8);
  glyph->image.Clear(0);
  const int16_t rect[4] = {100, 600, 300, 400};
  std::copy(std::begin(rect), std::end(rect), glyph->image_rect);
  canvas->viewFlags |= kViewBackground;
  canvas->Invalidate();
  h.Run();

  struct Case {
    int32_t x, y;
    uint32_t message;
    int64_t code;
  };
  for (const Case c : {Case{600, 200, kMsgCommand | 33181u, 0}, Case{200, 500, 0x9000041Fu, 2003}}) {
    Recorder()->received.clear();
    FullDoubleClick(At(c.x, c.y));
    bool seen = false;
    for (const auto& r : Recorder()->received) seen |= r.message == c.message && r.code == c.code;
    EXPECT_TRUE(seen) << std::hex << c.message << " at " << std::dec << c.x << ", " << c.y;
  }
  // Switched off, or hidden, they take nothing (the mask the first double
  // click showed is hidden again, without a step).
  if (glyph->maskShown) GLYPH::SwapMask(glyph, 0);
  if (window->GetFont()->undo) window->GetFont()->undo->Clear();
  AfxGetOptions()->EditDoubleClickMask = 0;
  canvas->viewFlags &= ~kViewBackground;
  Recorder()->received.clear();
  FullDoubleClick(At(600, 200));
  FullDoubleClick(At(200, 500));
  for (const auto& r : Recorder()->received) EXPECT_FALSE(r.message == (kMsgCommand | 33181u) || r.code == 2003);
  AfxGetOptions()->EditDoubleClickMask = 1;
  EXPECT_EQ(UndoSteps(), 0);

  // The neighbours of the table stand left and right of the advance.
  NEIGHBORS table;
  table.entries = {{"", "", ""}, {"H", "O", "S"}};
  NEIGHBORS::global = &table;
  canvas->BuildNeighbours();
  EXPECT_EQ(canvas->leftNeighbourIndex, GlyphIndex("O"));
  EXPECT_EQ(canvas->rightNeighbourIndex, GlyphIndex("S"));
  canvas->viewFlags |= kViewNeighbours;
  canvas->Invalidate();
  h.Run();
  EXPECT_LT(canvas->leftShift, 0);
  EXPECT_GT(canvas->rightShift, 0);
  // A kerning pair moves the right one closer, and where it is drawn is
  // where a double click finds it.
  const int32_t advance = PackedX(glyph->GetAdvance(0, nullptr));
  glyph->SetKerningPair(GlyphIndex("S"), -200, 0, true, nullptr);
  canvas->Invalidate();
  h.Run();
  EXPECT_EQ(canvas->rightShift, canvas->viewMap.ToDeviceX(advance - 200) - canvas->viewMap.ToDeviceX(0));
  // Option: another glyph is chosen to stand on the right, by its name.
  ModalAnswers answers(h);
  answers.Answer("choose_neighbour.png", {36}, "g");
  FullDoubleClick(At(advance - 140, 500), kModOption);
  EXPECT_EQ(table.entries[1].right, "g");
  EXPECT_EQ(canvas->rightNeighbourIndex, GlyphIndex("g"));
  // Without Option the neighbour opens in the window.
  FullDoubleClick(At(-60, 300));
  EXPECT_EQ(canvas->glyphIndex, GlyphIndex("O"));
}

// The glyph's group members, each a step of the em further right: where
// one is drawn is where a double click on its outline opens it; off its
// outline, or with the option off, the double click opens nothing.
TEST_F(EditFeedbackTest, ADoubleClickOnAGroupMemberOpensIt) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  // A small square of its own keeps the glyph's outline out of the way.
  Replace([](GLYPH& g) { AddSquare(g, -300, -300, 20); });
  GLYPHGROUPS table;
  table.groups = {{"O", "H", "S", "missing"}};
  GLYPHGROUPS::global = &table;
  canvas->BuildGroupMembers();
  EXPECT_EQ(canvas->groupMembers, (std::vector<int32_t>{GlyphIndex("O"), GlyphIndex("S")}));
  EXPECT_EQ(canvas->groupOwnIndex, 1);
  OPTIONS* o = AfxGetOptions();
  const int32_t savedShift = o->GroupShiftX;
  o->GroupShiftX = 20;
  canvas->viewFlags |= kViewGroup;
  canvas->Invalidate();
  h.Run();
  ASSERT_EQ(canvas->groupOffsets.size(), 2u);
  const int32_t step = canvas->viewMap.ToDeviceX(200) - canvas->viewMap.ToDeviceX(0);
  EXPECT_NEAR(canvas->groupOffsets[0].h, step, 1);
  EXPECT_NEAR(canvas->groupOffsets[1].h, 2 * step, 1);
  const GLYPH* s = window->GetFont()->GetGlyph(GlyphIndex("S"));
  const Point onS = At(s->GetNode(0)->X(0, 0, s->layers) + 400, s->GetNode(0)->Y(0, 0, s->layers));
  // Nothing of a member under the point, or the option off: nothing opens.
  FullDoubleClick(At(-200, 900));
  o->GroupDoubleClick = 0;
  FullDoubleClick(onS);
  o->GroupDoubleClick = 1;
  EXPECT_EQ(canvas->glyphIndex, GlyphIndex("H"));
  FullDoubleClick(onS);
  EXPECT_EQ(canvas->glyphIndex, GlyphIndex("S"));
  o->GroupShiftX = savedShift;
}

TEST_F(EditFeedbackTest, APressOnACheckersMarkerFixesOneProblemOrAllOrNothing) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  // Two straight curves: their control points lie on the chords.
  auto straightCurves = [](GLYPH& g) {
    AddPoint(g, nMOVE, 100, 100);
    Add(g, Curve(200, 100, 300, 100, 400, 100));
    AddPoint(g, nLINE, 400, 400);
    Add(g, Curve(300, 400, 200, 400, 100, 400));
  };
  canvas->viewFlags |= kViewProblems;
  struct Case {
    std::vector<uint16_t> keys;
    uint32_t modifiers;
    int curvesLeft;
    int undoSteps;
  };
  // Return fixes the problem pressed, Command-F ("Fix All") every one,
  // Escape none.
  for (const Case& c : {Case{{36}, 0, 1, 1}, Case{{3}, 0x100, 0, 1}, Case{{53}, 0, 2, 0}}) {
    Replace(straightCurves);
    SPLIST* problems = GlyphProblemList(glyph);
    RunShapeProbe(problems, 0, glyph);
    int first = -1;
    for (int i = 0; i < problems->count && first < 0; ++i)
      if (problems->data[i]->Kind() == SPKIND::StraightCurve) first = i;
    ASSERT_GE(first, 0);
    problems->data[first]->ComputePosition(&canvas->drawParams, glyph);
    const LONGPOINT at = problems->data[first]->GetPosition();
    const std::vector<uint32_t> before = AllPoints();
    ModalAnswers answers(h);
    answers.Answer("shape_probe.png", {}, "", 0.2, [&, c]() {
      for (uint16_t key : c.keys) h.Key(key, c.modifiers);
    });
    // The marker stands 7 pixels right of and below its point.
    const Point p = PaneGlobalPoint(canvas->GetPane(), canvas->viewMap.ToDeviceX(int32_t(at.x)) + 7,
                                    canvas->viewMap.ToDeviceY(int32_t(at.y)) + 7);
    Down(p);
    Up(p);
    h.Run();
    int curves = 0;
    for (int i = 0; i < glyph->nodeCount; ++i) curves += glyph->GetNode(i)->Type() == nCURVE;
    EXPECT_EQ(curves, c.curvesLeft) << c.keys[0];
    EXPECT_EQ(UndoSteps(), c.undoSteps);
    // The press started nothing else, and the edit tool is current again.
    EXPECT_NE(Tool(), nullptr);
    EXPECT_FALSE(glyph->IsAnySelected());
    if (c.undoSteps) {
      window->UndoGlyph();
      h.Run();
      glyph = canvas->glyph;
      EXPECT_EQ(AllPoints(), before);
    }
  }
}

TEST_F(EditFeedbackTest, TabAndTheKeysBringTheCurrentElementIntoView) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(OneCurve);
  Rect client;
  canvas->GetClientRect(&client);
  auto inView = [&](int node, int part) {
    const NODE* n = glyph->GetNode(node);
    const int x = canvas->viewMap.ToDeviceX(n->X(part, 0, glyph->layers));
    const int y = canvas->viewMap.ToDeviceY(n->Y(part, 0, glyph->layers));
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
  };
  glyph->SetHandle(nullptr, 0, 0, true);
  // The outline far off to the left, then Tab: node 1's incoming control
  // point comes to the middle of the canvas.
  canvas->Scroll(-4000, 0);
  ASSERT_FALSE(inView(1, 1));
  h.Key(48);
  h.Run();
  EXPECT_EQ(glyph->currentNode, 1);
  EXPECT_EQ(glyph->handle, 1);
  EXPECT_TRUE(inView(1, 1));
  // Page down steps to the next node and shows it.
  canvas->Scroll(0, 4000);
  h.Key(121);
  h.Run();
  EXPECT_EQ(glyph->currentNode, 2);
  EXPECT_TRUE(inView(2, 0));
  // A nudge keeps the moved node in view.
  canvas->Scroll(4000, 0);
  h.Key(124);
  h.Run();
  EXPECT_EQ(PackedX(PointOf(2)), 501);
  EXPECT_TRUE(inView(2, 0));
}

TEST_F(EditFeedbackTest, TheWindowsTabAndSpaceCommandsGoToTheTool) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(OneCurve);
  EDITTOOL* tool = Tool();
  ASSERT_NE(tool, nullptr);
  // No current element: the tool declines and the strip is toggled.
  const int32_t strip = window->stripShown;
  window->SendMessage(kMsgCommand | 33731u, 0, 0);
  h.Run();
  EXPECT_NE(window->stripShown, strip);
  window->SendMessage(kMsgCommand | 33731u, 0, 0);
  h.Run();
  EXPECT_EQ(window->stripShown, strip);
  // With a current node Tab is the tool's, and the space command opens
  // the node's menu.
  glyph->SetHandle(nullptr, 0, 0, true);
  window->SendMessage(kMsgCommand | 33731u, 0, 0);
  h.Run();
  EXPECT_EQ(window->stripShown, strip);
  EXPECT_EQ(glyph->currentNode, 1);
  EXPECT_EQ(glyph->handle, 1);
  tool->menuSubject = 0;
  window->SendMessage(kMsgCommand | 33168u, 0, 0);
  h.Run();
  // The frame opened the menu: the node is its subject.
  EXPECT_EQ(tool->menuPending, 0);
  EXPECT_EQ(tool->menuSubject, kElementNode);
  EXPECT_EQ(tool->menuElementIndex, 1);
}

// The outline before the drag stays drawn, in the echo colour, until the
// release, and the outline as it is now is drawn over it at each move.
TEST_F(EditFeedbackTest, ADragRedrawsTheOutlineOverTheEchoOfItsStartUntilTheRelease) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(OneSquare);
  canvas->viewFlags &= ~kViewFilled;
  const Point mid = At(100, 200);  // the middle of the left side
  auto isEcho = [&]() {
    const uint32_t c = h.PixelAt(mid.h, mid.v);
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return std::abs(r - 0x8C) < 40 && std::abs(g - 0x8C) < 40 && std::abs(b - 0x8C) < 40;
  };
  const Point corner = AtNode(0);
  Down(corner);
  Move(Point{int16_t(corner.v), int16_t(corner.h - 10)});
  Move(Point{int16_t(corner.v), int16_t(corner.h - 40)});
  h.Run();
  ASSERT_NE(glyph->savedOutline, nullptr);
  EXPECT_TRUE(isEcho()) << std::hex << h.PixelAt(mid.h, mid.v);
  // The moved side is drawn where it runs now: the middle of the side from
  // the dragged corner to (100, 300), within a pixel.
  const Point moved = At((PackedX(PointOf(0)) + 100) / 2, (PackedY(PointOf(0)) + 300) / 2);
  int darkest = 255 * 3;
  for (int dx = -1; dx <= 1; ++dx) {
    const uint32_t c = h.PixelAt(moved.h + dx, moved.v);
    darkest = std::min(darkest, int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF));
  }
  EXPECT_LT(darkest, 400);
  Up(Point{int16_t(corner.v), int16_t(corner.h - 40)});
  h.Run();
  EXPECT_EQ(glyph->savedOutline, nullptr);
  EXPECT_FALSE(isEcho()) << std::hex << h.PixelAt(mid.h, mid.v);
}

}  // namespace
