// What a press of the contour editing tool off the outline does: the
// element hit gets its sub-tool, which drags it and hands the canvas back
// at the release, or with Command goes to the properties panel; the zero
// point (its tool, its dialog, its restore by a right press); the knife's
// line and the rubber band; the right-button position display and the
// Shift-Option anchors. Driven by injected events on a hand-made outline
// in a NimbusSans glyph window.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "framework/window_services.h"
#include "model/glyph/ot_glyph_data.h"
#include "model/glyph/seac_data.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "tools/component_tool.h"
#include "tools/edit_tool.h"
#include "tools/erase_tools.h"
#include "tools/guide_tools.h"
#include "tools/hint_link_tools.h"
#include "tools/metric_line_tools.h"
#include "tools/point_tools.h"
#include "windows/glyphwindow/meter_bar.h"
#include "windows/glyphwindow/zero_point_dlg.h"

namespace {

// The stem of every test: 100..400 wide, 0..700 high, advance 500; its
// nodes 0 (100, 0), 1 (400, 0), 2 (400, 700), 3 (100, 700).
void AddStem(GLYPH& g) {
  NODE n;
  const int pts[4][2] = {{100, 0}, {400, 0}, {400, 700}, {100, 700}};
  for (int k = 0; k < 4; ++k) {
    NODE::Init(&n, 1, k == 0 ? nMOVE : nLINE);
    n.SetXY(0, 0, 1, pts[k][0], pts[k][1]);
    g.AppendNode(&n);
  }
  g.metrics[0][0] = 500;
}

template <class T>
bool Is(TOOL* tool) {
  return dynamic_cast<T*>(tool) != nullptr;
}

class EditCreationTest : public EditToolWindow {
 protected:
  // The stem, and every element a press can reach, each on a line of its
  // own, in a glyph window that shows them all with nothing to snap to.
  bool OpenStem() {
    if (!OpenGlyph("H")) return false;
    Replace([](GLYPH& g) {
      AddStem(g);
      const SHINT hHint[1] = {SHINT{300, 80}}, vHint[1] = {SHINT{-150, 50}};
      g.GetHints()->AddHint(1, hHint);
      g.GetHints()->AddHint(2, vHint);
      g.GetHints()->AddLink(1, HLINK{3, -2});  // y 700, 680
      g.GetHints()->AddLink(2, HLINK{0, 1});   // x 100 .. 400
      const SHINT hGuide[1] = {SHINT{550, 0}}, vGuide[1] = {SHINT{-250, 0}};
      g.GetGuides()->AddGuide(1, hGuide);
      g.GetGuides()->AddGuide(2, vGuide);
      OTGLYPHDATA* ot = g.GetOTData();
      ot->anchors.count = 0;
      ot->carets.count = 0;
      OTANCHOR* a = ot->AddAnchor("top");
      a->x.value = 250;
      a->y.value = 850;
      a->SetAllLayersFromCoords();
      ot->AddCaret(450);
      g.rpoint[0] = g.rpoint[1] = 0;
    });
    font = window->GetFont();
    delete font->guides;
    font->guides = new GLYPHGUIDES(1);
    const SHINT fontH[1] = {SHINT{-150, 0}}, fontV[1] = {SHINT{750, 0}};
    font->guides->AddGuide(1, fontH);
    font->guides->AddGuide(2, fontV);
    font->measurement = 620;
    font->info.blue_values_num = 2;
    font->info.other_blues_num = 0;
    MASTERRECORD& m = font->masters.masters[0];
    m.blue_values[0] = -100;
    m.blue_values[1] = -80;
    m.ascender = 900;
    m.descender = -250;
    m.x_height = 480;
    m.cap_height = 760;
    canvas->viewFlags |= kViewMetrics | kViewVMetrics | kViewHints | kViewGuides | kViewOpenType | kViewZones;
    canvas->snapFlags = 0;
    canvas->lockFlags = 0;
    canvas->Invalidate();
    h.Run();
    return true;
  }
  double Unit() const { return std::abs(1.0 / canvas->viewMap.scaleX); }
  EDITTOOL* Edit() const { return dynamic_cast<EDITTOOL*>(canvas->currentTool); }
  // A press at a font point and moves to another, without the release.
  void PressAndMove(int32_t x, int32_t y, int32_t toX, int32_t toY, uint32_t modifiers = 0) {
    Move(At(x, y), modifiers);
    Down(At(x, y), modifiers);
    h.Run();
    Move(At((x + toX) / 2, (y + toY) / 2 + 1), modifiers);
    Move(At(toX, toY), modifiers);
    h.Run();
  }
  FONT* font = nullptr;
};

// ---- The rows of the press -----------------------------------------------------------

TEST_F(EditCreationTest, EachElementGetsItsSubToolWhichHandsTheCanvasBack) {
  ASSERT_TRUE(OpenStem());
  EDITTOOL* edit = Edit();
  ASSERT_NE(edit, nullptr);
  const MASTERRECORD& m = font->masters.masters[0];
  struct Row {
    const char* what;
    int32_t x, y, toX, toY;
    std::function<bool(TOOL*)> made;
    std::function<double()> value;  // what the drag changed, to be near `expected`
    double expected;
  };
  auto hint = [this](int kind) { return double(glyph->hints->Hint(kind, 0)[0].position); };
  auto guide = [](GLYPHGUIDES* guides, int kind) { return double(guides->Guides(kind)->GetAt(0)[0].position); };
  const Row rows[] = {
      {"anchor", 250, 850, 250, 960, Is<ANCHORTOOL>,
       [this] { return double(glyph->otdata->anchors.data[0].positions[0][1]); }, 960},
      {"horizontal hint", 650, 300, 650, 330, Is<HHINTTOOL>, [=] { return hint(1); }, 330},
      {"vertical hint", -150, 400, -190, 400, Is<VHINTTOOL>, [=] { return hint(2); }, -190},
      {"horizontal link", 650, 700, 650, 650, Is<HLINKTOOL>, nullptr, 0},
      {"glyph horizontal guide", 650, 550, 650, 580, Is<HGUIDELINETOOL>, [=, this] { return guide(glyph->guides, 1); },
       580},
      {"glyph vertical guide", -250, 400, -290, 400, Is<VGUIDELINETOOL>, [=, this] { return guide(glyph->guides, 2); },
       -290},
      {"font horizontal guide", 650, -150, 650, -180, Is<HGUIDELINETOOL>, [=, this] { return guide(font->guides, 1); },
       -180},
      {"font vertical guide", 750, 400, 790, 400, Is<VGUIDELINETOOL>, [=, this] { return guide(font->guides, 2); },
       790},
      {"measurement line", 650, 620, 650, 650, Is<HLINETOOL>, [this] { return double(font->measurement); }, 650},
      {"left sidebearing", 0, 450, 40, 450, Is<MARGINTOOL>, [this] { return double(glyph->GetNode(0)->X(0, 0, 1)); },
       60},
      {"advance width", 500, 450, 540, 450, Is<MARGINTOOL>, [this] { return double(glyph->metrics[0][0]); }, 540},
      {"baseline", 650, 0, 650, 30, Is<BASELINETOOL>, [this] { return double(glyph->GetNode(0)->Y(0, 0, 1)); }, -30},
      {"caret", 450, 400, 470, 400, Is<CARETTOOL>, [this] { return double(glyph->otdata->carets.data[0].value); }, 470},
      {"zone edge", 650, -100, 650, -130, Is<HLINETOOL>, [&m] { return double(m.blue_values[0]); }, -130},
      {"ascender", 650, 900, 650, 930, Is<HLINETOOL>, [&m] { return double(m.ascender); }, 930},
      {"nothing (rubber band)", 50, -40, 450, 200, Is<SELECTTOOL>,
       [this] {
         return double(glyph->GetNode(0)->IsSelected() + glyph->GetNode(1)->IsSelected() +
                       glyph->GetNode(2)->IsSelected());
       },
       2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PressAndMove(row.x, row.y, row.toX, row.toY);
    ASSERT_TRUE(row.made(canvas->currentTool));
    EXPECT_EQ(canvas->currentTool->parent, edit);
    Up(At(row.toX, row.toY));
    h.Run();
    EXPECT_EQ(canvas->currentTool, edit);
    if (row.value) {
      EXPECT_NEAR(row.value(), row.expected, Unit());
    }
    glyph->UnselectAll();
    if (UndoSteps()) window->UndoGlyph();
  }
}

// The pointer over what a press would take shows its cursor: the point and
// segment cursors over the outline; the zero point's target; a drag across
// the line for the horizontal and vertical lines, guides, hints and links;
// the tool's own over an anchor and over nothing.
TEST_F(EditCreationTest, HoverCursorsNameTheElementUnderThePointer) {
  ASSERT_TRUE(OpenStem());
  auto imageOf = [this](int16_t id) {
    SetAppCursor(id);
    const vx::display::CursorImage* shown = h.screen->Cursor();
    return shown ? *shown : vx::display::CursorImage{};
  };
  // The table's cursors differ from one another, as the rows rely on.
  EXPECT_NE(imageOf(195).argb, imageOf(224).argb);
  EXPECT_NE(imageOf(178).argb, imageOf(183).argb);
  struct Row {
    const char* what;
    int32_t x, y;
    int16_t cursor;
  };
  for (const Row& row :
       {Row{"node", 100, 0, 183}, Row{"segment", 400, 350, 142}, Row{"zero point", 0, 0, 177},
        Row{"anchor", 250, 850, 178}, Row{"horizontal hint", 650, 380, 195}, Row{"vertical hint", -100, 400, 224},
        Row{"horizontal link", 650, 700, 195}, Row{"vertical link", 400, 820, 224}, Row{"guide", 650, 550, 195},
        Row{"vertical guide", -250, 400, 224}, Row{"font guide", 650, -150, 195},
        Row{"font vertical guide", 750, 400, 224}, Row{"sidebearing", 0, 450, 224}, Row{"advance", 500, 450, 224},
        Row{"baseline", 650, 0, 195}, Row{"zone edge", 650, -100, 195}, Row{"nothing", 650, 440, 178}}) {
    const vx::display::CursorImage expected = imageOf(row.cursor);
    SetAppCursor(0);
    Move(At(row.x, row.y));
    h.Run();
    const vx::display::CursorImage* shown = h.screen->Cursor();
    ASSERT_NE(shown, nullptr) << row.what;
    EXPECT_TRUE(shown->argb == expected.argb && shown->hotX == expected.hotX && shown->hotY == expected.hotY)
        << row.what;
  }
}

// A rubber band that takes no node takes the components it meets: the
// component tool holds them when the band ends. One over a node selects
// only the node; locked components stay out.
TEST_F(EditCreationTest, ARubberBandWithoutNodesTakesTheComponentsItMeets) {
  ASSERT_TRUE(OpenStem());
  EDITTOOL* edit = Edit();
  int o = -1;
  ASSERT_TRUE(font->FindGlyphByName("O", &o, 0));
  // The "O" below the baseline, its box up to y 140 or so.
  glyph->components = NewComponentArray();
  glyph->components->GetAt(0)->index = o;
  glyph->components->GetAt(0)->shift[0] = PackShortPoint(0, -600);
  struct Case {
    const char* what;
    int32_t toX, toY;
    uint32_t lock;
    bool component;
    bool node1;  // node 1 (400, 0) selected
  };
  for (const Case& c :
       {Case{"beside the stem", 700, 100, 0, true, false}, Case{"over a node too", 350, -10, 0, false, true},
        Case{"components locked", 700, 100, kLockComponents, false, false}}) {
    SCOPED_TRACE(c.what);
    canvas->lockFlags = c.lock;
    glyph->UnselectAll();
    PressAndMove(600, 200, c.toX, c.toY);
    ASSERT_NE(dynamic_cast<SELECTTOOL*>(canvas->currentTool), nullptr);
    Up(At(c.toX, c.toY));
    h.Run();
    auto* components = dynamic_cast<SEACTOOL*>(canvas->currentTool);
    EXPECT_EQ(components != nullptr, c.component);
    if (components) {
      EXPECT_EQ(components->selection, std::vector<int32_t>{0});
      EXPECT_EQ(components->parent, edit);
      components->Finish();
    }
    EXPECT_EQ(glyph->GetNode(1)->IsSelected(), c.node1);
    EXPECT_EQ(canvas->currentTool, edit);
  }
}

TEST_F(EditCreationTest, WithCommandTheElementGoesToThePropertiesPanel) {
  ASSERT_TRUE(OpenStem());
  EDITTOOL* edit = Edit();
  const std::vector<uint32_t> before = AllPoints();
  struct Row {
    int32_t x, y;
    int32_t kind;
    int64_t index;
  };
  for (const Row& row :
       {Row{250, 850, kElementAnchor, 0}, Row{650, 380, kElementHHint, 0}, Row{-100, 400, kElementVHint, 0},
        Row{650, 700, kElementHLink, 0}, Row{400, 820, kElementVLink, 0}, Row{650, 550, kElementHGuide, 0},
        Row{-250, 400, kElementVGuide, 0}, Row{650, -150, kElementFontHGuide, 0}, Row{750, 400, kElementFontVGuide, 0},
        Row{650, 620, kElementFontLine, 0}, Row{0, 450, kElementSidebearing, 0}, Row{500, 450, kElementAdvance, 0},
        Row{650, 0, kElementBaseline, 0}, Row{650, 760, kElementFontLine, 5}}) {
    SCOPED_TRACE(row.kind);
    frame->elements.clear();
    Drag(At(row.x, row.y), {{10, 10}, {30, 20}}, kModCommand);
    ASSERT_FALSE(frame->elements.empty());
    EXPECT_EQ(frame->elements.back().kind, row.kind);
    EXPECT_EQ(frame->elements.back().index, row.index);
    EXPECT_EQ(canvas->currentTool, edit);
  }
  EXPECT_EQ(AllPoints(), before);
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(EditCreationTest, AVerticalLinkThatCannotBeDraggedLeavesTheEditToolCurrent) {
  ASSERT_TRUE(OpenStem());
  glyph->hints->Links(2)->data[0] = HLINK{0, -2};
  EDITTOOL* edit = Edit();
  const std::vector<uint32_t> before = AllPoints();
  PressAndMove(100, 820, 150, 820);
  EXPECT_EQ(canvas->currentTool, edit);
  Up(At(150, 820));
  h.Run();
  EXPECT_EQ(canvas->currentTool, edit);
  EXPECT_EQ(glyph->hints->LinkCount(2), 1);
  EXPECT_EQ(glyph->hints->Links(2)->data[0].node2, -2);
  EXPECT_EQ(AllPoints(), before);
}

TEST_F(EditCreationTest, TheKnifeDragsALineFromEmptySpaceAndCutsAlongIt) {
  ASSERT_TRUE(OpenStem());
  EDITTOOL* edit = Edit();
  canvas->editToolMode = kEditModeKnife;
  PressAndMove(650, 150, -50, 150);
  auto* line = dynamic_cast<LINETOOL*>(canvas->currentTool);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->parent, edit);
  Up(At(-50, 150));
  h.Run();
  EXPECT_EQ(canvas->currentTool, edit);
  // The stem is cut across at y = 150: two open pieces.
  int contours = 0;
  for (int s = 0; s < glyph->nodeCount; s = glyph->GetContourEnd(s) + 1) ++contours;
  EXPECT_EQ(contours, 2);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(EditCreationTest, AFontLineDroppedBelowItsPartnerSwapsTheZone) {
  ASSERT_TRUE(OpenStem());
  // The upper edge of the zone (-80) dragged below the lower one (-100).
  PressAndMove(650, -80, 650, -200);
  ASSERT_NE(dynamic_cast<HLINETOOL*>(canvas->currentTool), nullptr);
  Up(At(650, -200));
  h.Run();
  const MASTERRECORD& m = font->masters.masters[0];
  EXPECT_NEAR(m.blue_values[0], -200, Unit());
  EXPECT_EQ(m.blue_values[1], -100);
}

// ---- The zero point ------------------------------------------------------------------

TEST_F(EditCreationTest, TheZeroPointDragsAndARightPressPutsItBack) {
  ASSERT_TRUE(OpenStem());
  EDITTOOL* edit = Edit();
  // A drag: one undo step, whose undo brings the point back.
  PressAndMove(0, 0, 150, 250);
  ASSERT_NE(dynamic_cast<ZEROTOOL*>(canvas->currentTool), nullptr);
  EXPECT_EQ(canvas->currentTool->parent, edit);
  Up(At(150, 250));
  h.Run();
  EXPECT_EQ(canvas->currentTool, edit);
  EXPECT_NEAR(glyph->rpoint[0], 150, Unit());
  EXPECT_NEAR(glyph->rpoint[1], 250, Unit());
  EXPECT_EQ(UndoSteps(), 1);
  window->UndoGlyph();
  EXPECT_EQ(glyph->rpoint[0], 0);
  EXPECT_EQ(glyph->rpoint[1], 0);

  // A right press during the drag puts the point back and records nothing.
  frame->notices.clear();
  font->undo->Clear();
  PressAndMove(0, 0, 200, 300);
  EXPECT_NE(glyph->rpoint[0], 0);
  const Point p = At(200, 300);
  h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, 2);
  h.Run();
  EXPECT_EQ(canvas->currentTool, edit);
  EXPECT_EQ(glyph->rpoint[0], 0);
  EXPECT_EQ(glyph->rpoint[1], 0);
  Up(p);
  h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, 2);
  h.Run();
  EXPECT_EQ(RecordedSteps(), 0);

  // A drag that comes back to where it began records nothing either.
  PressAndMove(0, 0, 200, 300);
  Move(At(0, 0));
  Up(At(0, 0));
  h.Run();
  EXPECT_EQ(canvas->currentTool, edit);
  EXPECT_EQ(glyph->rpoint[0], 0);
  EXPECT_EQ(glyph->rpoint[1], 0);
  EXPECT_EQ(RecordedSteps(), 0);
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(EditCreationTest, TheZeroPointIsHitFromFivePixelsWhateverTheHitDistance) {
  ASSERT_TRUE(OpenStem());
  EDITTOOL* edit = Edit();
  OPTIONS* o = AfxGetOptions();
  struct Case {
    int32_t hitDistance, offset;
    bool hit;
  };
  for (const Case c : {Case{3, 5, true}, Case{3, 7, false}, Case{8, 8, true}}) {
    SCOPED_TRACE(c.offset);
    o->EditHitDistance = c.hitDistance;
    // Diagonally off the point, so that neither metric line is nearer
    // than the offset.
    const int32_t h0 = canvas->viewMap.ToDeviceX(0), v0 = canvas->viewMap.ToDeviceY(0);
    const Point p = PaneGlobalPoint(canvas->GetPane(), h0 + c.offset, v0 - c.offset);
    Down(p);
    h.Run();
    EXPECT_EQ(dynamic_cast<ZEROTOOL*>(canvas->currentTool) != nullptr, c.hit);
    Up(p);
    h.Run();
    EXPECT_EQ(canvas->currentTool, edit);
  }
  o->EditHitDistance = 3;
}

TEST_F(EditCreationTest, CommandOnTheZeroPointTypesItInTheDialog) {
  ASSERT_TRUE(OpenStem());
  EDITTOOL* edit = Edit();
  auto dialog = [] {
    return AfxOpenDialogs().empty() ? nullptr : dynamic_cast<CZeroPoinDlg*>(AfxOpenDialogs().back());
  };
  ModalAnswers answers(h);
  // Cancel: nothing changes, no undo step.
  answers.Answer("zero_point_press_cancel.png", {53}, "", 0.2, [&] {
    if (CZeroPoinDlg* shown = dialog()) shown->xSpin.SetPos(300);
  });
  Down(At(0, 0), kModCommand);
  h.Run();
  Up(At(0, 0), kModCommand);
  h.Run();
  EXPECT_EQ(glyph->rpoint[0], 0);
  EXPECT_EQ(glyph->rpoint[1], 0);
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(canvas->currentTool, edit);
  // OK: the typed point, in one undo step.
  answers.Answer("zero_point_press_ok.png", {36}, "", 0.2, [&] {
    if (CZeroPoinDlg* shown = dialog()) {
      shown->xSpin.SetPos(120);
      shown->ySpin.SetPos(-40);
    }
  });
  Down(At(0, 0), kModCommand);
  h.Run();
  Up(At(0, 0), kModCommand);
  h.Run();
  EXPECT_EQ(glyph->rpoint[0], 120);
  EXPECT_EQ(glyph->rpoint[1], -40);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(canvas->currentTool, edit);
  window->UndoGlyph();
  EXPECT_EQ(glyph->rpoint[0], 0);
}

// ---- The right button ----------------------------------------------------------------

TEST_F(EditCreationTest, CommandRightClickShowsThePositionUntilTheButtonComesUp) {
  ASSERT_TRUE(OpenStem());
  EDITTOOL* edit = Edit();
  glyph->rpoint[0] = 100;
  glyph->rpoint[1] = 50;
  window->ShowMeterPanel(true);
  h.Run();
  const Point p = At(650, 150);
  h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, 2, kModCommand);
  h.Run();
  auto* position = dynamic_cast<POSITIONTOOL*>(canvas->currentTool);
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->parent, edit);
  EXPECT_NEAR(position->current[0], 650, Unit());
  // The meter measures the position from the glyph's zero point.
  ASSERT_NE(window->meterBar, nullptr);
  position->GetMeterInfo(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(window->meterBar->record->refX, 100);
  EXPECT_EQ(window->meterBar->record->refY, 50);
  EXPECT_EQ(std::string(window->meterBar->fields[1].topText.c_str()), std::to_string(position->current[0] - 100));
  h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, 2, kModCommand);
  h.Run();
  EXPECT_EQ(canvas->currentTool, edit);
}

TEST_F(EditCreationTest, ShiftOptionRightClicksMakeTheAnchorsTopThenBottom) {
  ASSERT_TRUE(OpenGlyph("H"));
  Replace([](GLYPH& g) {
    AddStem(g);
    delete g.otdata;
    g.otdata = nullptr;
  });
  canvas->viewFlags &= ~kViewOpenType;
  for (auto [x, y] : {std::pair{250, 800}, std::pair{250, -100}}) {
    const Point p = At(x, y);
    h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, 2, kModShift | kModOption);
    h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, 2, kModShift | kModOption);
    h.Run();
  }
  ASSERT_NE(glyph->otdata, nullptr);
  ASSERT_EQ(glyph->otdata->anchors.count, 2);
  EXPECT_STREQ(glyph->otdata->anchors.data[0].name, "top");
  EXPECT_STREQ(glyph->otdata->anchors.data[1].name, "bottom");
  EXPECT_NEAR(glyph->otdata->anchors.data[1].positions[0][0], 250, Unit());
  EXPECT_NEAR(glyph->otdata->anchors.data[1].positions[0][1], -100, Unit());
  EXPECT_NE(canvas->viewFlags & kViewOpenType, 0u) << "the anchors are shown";
  // Each is one undo step.
  EXPECT_EQ(RecordedSteps(), 2);
  window->UndoGlyph();
  ASSERT_NE(glyph->otdata, nullptr);
  EXPECT_EQ(glyph->otdata->anchors.count, 1);
}

}  // namespace
