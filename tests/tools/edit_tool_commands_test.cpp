// The contour editing tool's menu commands in a real glyph window: each
// node and selection row with the state its menu shows, its effect and one
// undo step that brings the outline back exactly; guide, hint, link,
// anchor and component rows; the edit-mode commands; the parallel copy
// through its dialog; and the element menu a right click on a node opens,
// whose chosen command runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "framework/menu_tree.h"
#include "framework/workspace.h"
#include "model/font/font.h"
#include "model/font/font_info_block.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/ot_glyph_data.h"
#include "model/glyph/seac_data.h"
#include "platform/text_encoding.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/outline_builder.h"
#include "tools/edit_tool.h"
#include "windows/glyphwindow/glyphwindow_state.h"
#include "windows/glyphwindow/parallel_dialog.h"
#include "windows/glyphwindow/place_edit.h"

namespace {

// A square of lines (nodes 0-3, (100, 100) to (300, 300)) and a contour
// with two curves (nodes 4-7): node 6 joins them at a corner, its handles
// not in line.
void SquareAndCurves(GLYPH& g) {
  AddSquare(g, 100, 100, 200);
  AddPoint(g, nMOVE, 500, 100);
  AddPoint(g, nLINE, 800, 100);
  Add(g, Curve(850, 200, 850, 300, 800, 400, g.layers));
  Add(g, Curve(700, 450, 550, 500, 500, 400, g.layers));
}

class EditCommandsTest : public EditToolWindow {
 protected:
  void SetUp() override {
    EditToolWindow::SetUp();
    ResetGlyphWindowState();
  }
  EDITTOOL* Tool() const { return dynamic_cast<EDITTOOL*>(canvas->currentTool); }
  // The tool as a menu of `kind` on element `index` leaves it: the states
  // read the kind, the command the subject.
  void Context(int32_t kind, int32_t index) {
    EDITTOOL* tool = Tool();
    tool->menuPending = 0;
    tool->menuElementKind = kind;
    tool->menuSubject = kind;
    tool->menuElementIndex = index;
  }
  void State(uint32_t id, bool* enabled, bool* checked) { Tool()->GetOptionState(id, enabled, checked); }
  void Run(uint32_t id) {
    Tool()->OnCommand(id, 0);
    h.Run();
  }
  void Select(std::initializer_list<int> nodes) {
    glyph->UnselectAll();
    for (int i : nodes) glyph->GetNode(i)->header |= nSELECTED;
  }
  int Posted(uint32_t message) const {
    int n = 0;
    for (const auto& notice : frame->notices) n += notice.message == message;
    return n;
  }
};

double Cross(uint32_t o, uint32_t a, uint32_t b) {
  return double(PackedX(a) - PackedX(o)) * (PackedY(b) - PackedY(o)) -
         double(PackedY(a) - PackedY(o)) * (PackedX(b) - PackedX(o));
}

TEST_F(EditCommandsTest, NodeRowsShowTheirStateChangeTheOutlineAndUndoExactly) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  struct Case {
    const char* name;
    uint32_t id;
    int32_t kind;
    int32_t node;
    std::function<void(GLYPH&)> prepare;  // selection and marks before
    bool enabled, checked;
    std::function<void(GLYPH&)> check;  // after; null: a disabled row
  };
  const Case cases[] = {
      {"smooth", 40141, kElementNode, 6, nullptr, true, false,
       [&](GLYPH& g) {
         EXPECT_TRUE(g.GetNode(6)->header & nSMOOTH);
         // The two handles of node 6 now lie on one line through it.
         const double c = Cross(PointOf(6), PointOf(6, 2), PointOf(7, 1));
         EXPECT_LT(std::abs(c), 400.0 * 2);
       }},
      {"smooth on a line corner", 40141, kElementNode, 2, nullptr, false, false, nullptr},
      {"sharp", 40140, kElementNode, 6, [](GLYPH& g) { g.GetNode(6)->header |= nSMOOTH; }, true, false,
       [](GLYPH& g) { EXPECT_FALSE(g.GetNode(6)->header & nSMOOTH); }},
      {"smooth, selected: every selected node", 40141, kElementSelection, 6,
       [this](GLYPH&) {
         Select({5, 6, 7});
       },
       true, false,
       [](GLYPH& g) {
         for (int i : {5, 6, 7}) EXPECT_TRUE(g.GetNode(i)->header & nSMOOTH) << i;
       }},
      {"fixed", 40142, kElementNode, 6, nullptr, true, false,
       [](GLYPH& g) { EXPECT_EQ(g.GetNode(6)->header & 0x2000, 0x2000); }},
      {"fixed, selected: every selected node toggles", 40142, kElementSelection, 6,
       [this](GLYPH& g) {
         Select({5, 6});
         g.GetNode(5)->header |= 0x2000;
       },
       true, false,
       [](GLYPH& g) {
         EXPECT_EQ(g.GetNode(5)->header & 0x2000, 0);
         EXPECT_EQ(g.GetNode(6)->header & 0x2000, 0x2000);
       }},
      {"duplicate", 40190, kElementNode, 1, nullptr, true, false,
       [this](GLYPH& g) {
         EXPECT_EQ(g.nodeCount, 9);
         EXPECT_EQ(PointOf(2), PointOf(1));
       }},
      {"duplicate, selected: every selected node", 40190, kElementSelection, 1,
       [this](GLYPH&) {
         Select({1, 2});
       },
       true, false,
       [this](GLYPH& g) {
         ASSERT_EQ(g.nodeCount, 10);
         EXPECT_EQ(PointOf(2), PointOf(1));
         EXPECT_EQ(PointOf(4), PointOf(3));
       }},
      {"make corner", 40191, kElementNode, 6, [](GLYPH& g) { g.GetNode(6)->header |= 0x3000; }, true, false,
       [](GLYPH& g) { EXPECT_EQ(g.GetNode(6)->header & nALIGNMASK, 0); }},
      {"make corner of a corner", 40191, kElementNode, 1, nullptr, false, false, nullptr},
      {"retract", 40194, kElementNode, 6, nullptr, true, false,
       [this](GLYPH&) {
         EXPECT_EQ(PointOf(6, 2), PointOf(6));
         EXPECT_EQ(PointOf(7, 1), PointOf(6));
       }},
      {"retract without handles", 40194, kElementNode, 1, nullptr, false, false, nullptr},
      {"convert a line", 40153, kElementNode, 1, nullptr, true, false,
       [](GLYPH& g) { EXPECT_EQ(g.GetNode(1)->Type(), nCURVE); }},
      {"convert a curve to quadratic pieces", 40153, kElementNode, 6, nullptr, true, false,
       [](GLYPH& g) {
         bool off = false;
         for (int i = 0; i < g.nodeCount; ++i) off |= g.GetNode(i)->Type() == nOFF;
         EXPECT_TRUE(off);
       }},
      {"break", 40156, kElementNode, 1, nullptr, true, false, [](GLYPH& g) { EXPECT_TRUE(g.HasOpenContours()); }},
      {"make first", 40158, kElementNode, 2, nullptr, true, false,
       [](GLYPH& g) {
         EXPECT_EQ(g.GetNode(0)->X(0, 0, g.layers), 300);
         EXPECT_EQ(g.GetNode(0)->Y(0, 0, g.layers), 300);
       }},
      {"make first on a first node", 40158, kElementNode, 0, nullptr, false, false, nullptr},
      {"contour first", 40160, kElementNode, 5, nullptr, true, false,
       [](GLYPH& g) { EXPECT_EQ(g.GetNode(0)->X(0, 0, g.layers), 500); }},
      {"contour first of the first contour", 40160, kElementNode, 1, nullptr, false, false, nullptr},
      {"delete contour", 40161, kElementNode, 5, nullptr, true, false, [](GLYPH& g) { EXPECT_EQ(g.nodeCount, 4); }},
      {"reverse contour", 40162, kElementNode, 1, nullptr, true, false,
       [](GLYPH& g) {
         EXPECT_EQ(g.IsContourClockwise(0, 0), 1);
         EXPECT_EQ(g.IsContourClockwise(5, 0), 0);
       }},
      {"reverse, selected: each contour with a selected node", 40162, kElementSelection, 1,
       [this](GLYPH&) {
         Select({1, 5});
       },
       true, false,
       [](GLYPH& g) {
         EXPECT_EQ(g.IsContourClockwise(0, 0), 1);
         EXPECT_EQ(g.IsContourClockwise(g.nodeCount - 1, 0), 1);
       }},
      {"close a closed contour", 40177, kElementNode, 1, nullptr, false, false, nullptr},
      {"close an open contour", 40177, kElementNode, 1, [](GLYPH& g) { g.GetNode(0)->header |= nOPEN; }, true, false,
       [](GLYPH& g) { EXPECT_FALSE(g.HasOpenContours()); }},
      {"add anchor", 40176, kElementNode, 2, nullptr, true, false,
       [](GLYPH& g) {
         ASSERT_NE(g.otdata, nullptr);
         ASSERT_EQ(g.otdata->anchors.count, 1);
         const OTANCHOR& a = g.otdata->anchors.data[0];
         EXPECT_STREQ(a.name, "node2");
         EXPECT_EQ(a.positions[0][0], 300);
         EXPECT_EQ(a.positions[0][1], 300);
       }},
      {"delete node", 40150, kElementNode, 1, nullptr, true, false, [](GLYPH& g) { EXPECT_EQ(g.nodeCount, 7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replace(SquareAndCurves);
    if (c.prepare) c.prepare(*glyph);
    Context(c.kind, c.node);
    bool enabled = false, checked = true;
    State(c.id, &enabled, &checked);
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(checked, c.checked);
    const std::vector<uint32_t> before = AllPoints();
    frame->notices.clear();
    Run(c.id);
    if (!c.check) {
      EXPECT_EQ(AllPoints(), before) << "a disabled row changes nothing";
      EXPECT_EQ(UndoSteps(), 0);
      continue;
    }
    c.check(*glyph);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(RecordedSteps(), 1);
    ASSERT_FALSE(frame->notices.empty());
    EXPECT_EQ(frame->notices.back().message, 0x900003EEu);
    window->UndoGlyph();
    EXPECT_EQ(AllPoints(), before);
  }
}

TEST_F(EditCommandsTest, SelectionsTogglesAndTheSelectionRows) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  // Select node and select contour: checked states, toggles, and without
  // "EditUndoSelection" no undo step.
  Replace(SquareAndCurves);
  ASSERT_NE(AfxGetOptions(), nullptr);
  AfxGetOptions()->EditUndoSelection = 0;
  Context(kElementNode, 1);
  bool enabled = false, checked = true;
  State(40149, &enabled, &checked);
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(checked);
  Run(40149);
  EXPECT_TRUE(glyph->GetNode(1)->IsSelected());
  State(40149, &enabled, &checked);
  EXPECT_TRUE(checked);
  Run(40148);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(glyph->GetNode(i)->IsSelected()) << i;
  EXPECT_FALSE(glyph->GetNode(4)->IsSelected());
  Run(40148);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(glyph->GetNode(i)->IsSelected()) << i;
  EXPECT_EQ(UndoSteps(), 0);

  // Segments whose two ends are selected change; one undo step each.
  struct Case {
    uint32_t id;
    std::initializer_list<int> selected;
    std::function<void()> check;
  };
  const Case cases[] = {
      {40168,
       {0, 1, 2, 3},
       [&] {
         for (int i = 1; i < 4; ++i) EXPECT_EQ(glyph->GetNode(i)->Type(), nCURVE) << i;
         EXPECT_EQ(CountContours(*glyph), 2);
       }},
      {40171,
       {4, 5, 6, 7},
       [&] {
         for (int i = 0; i < glyph->nodeCount; ++i) EXPECT_NE(glyph->GetNode(i)->Type(), nCURVE) << i;
       }},
      {40173,
       {1, 2},
       [&] {
         EXPECT_EQ(glyph->GetNode(2)->Type(), nOFF);
         EXPECT_EQ(glyph->GetNode(1)->Type(), nLINE) << "its segment starts at an unselected node";
       }},
      {40193, {0, 6}, [&] { EXPECT_EQ(glyph->GetNode(6)->Y(0, 0, glyph->layers), 100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Replace(SquareAndCurves);
    Select(c.selected);
    Context(kElementSelection, *c.selected.begin());
    const std::vector<uint32_t> before = AllPoints();
    Run(c.id);
    c.check();
    EXPECT_EQ(UndoSteps(), 1);
    window->UndoGlyph();
    EXPECT_EQ(AllPoints(), before);
  }
  // Aligning needs two selected nodes.
  Replace(SquareAndCurves);
  Select({1});
  Context(kElementSelection, 1);
  State(40193, &enabled, &checked);
  EXPECT_FALSE(enabled);
}

TEST_F(EditCommandsTest, GuideRows) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(SquareAndCurves);
  FONT* font = window->GetFont();
  // A slanted horizontal guide at 500, slope 0.1.
  SHINT slanted{500, 1000};
  glyph->GetGuides()->AddGuide(1, &slanted);
  Context(kElementHGuide, 0);
  // Through the point where the menu opened: x 250 at y 600.
  Tool()->menuPoint = PackCanvasPoint(canvas->viewMap.ToDeviceX(250), canvas->viewMap.ToDeviceY(600));
  const uint32_t at = Tool()->menuPoint;
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(at), CanvasV(at));
  bool enabled = false, checked = false;
  State(40155, &enabled, &checked);
  EXPECT_TRUE(enabled);
  Run(40155);
  ASSERT_EQ(glyph->guides->vguides->count, 1);
  const SHINT& v = glyph->guides->vguides->data[0];
  EXPECT_EQ(v.width, -1000);
  EXPECT_EQ(v.position, f.x + std::lround(1000.0 * f.y / 10000.0));
  EXPECT_EQ(AfxGetOptionsOrDefaults().GuideSlope[1], -1000);
  EXPECT_EQ(UndoSteps(), 1);
  // Removing the slant: only for a slanted guide.
  State(40169, &enabled, &checked);
  EXPECT_TRUE(enabled);
  Run(40169);
  EXPECT_EQ(glyph->guides->hguides->data[0].width, 0);
  State(40169, &enabled, &checked);
  EXPECT_FALSE(enabled);
  // The glyph guide moves into the font's guides.
  const int fontGuides = font->guides ? font->guides->hguides->count : 0;
  Run(40172);
  EXPECT_EQ(glyph->guides->hguides->count, 0);
  ASSERT_NE(font->guides, nullptr);
  EXPECT_EQ(font->guides->hguides->count, fontGuides + 1);
  EXPECT_EQ(font->guides->hguides->data[fontGuides].position, 500);
  // And a font guide copied back into the glyph.
  Context(kElementFontHGuide, fontGuides);
  Run(40187);
  ASSERT_EQ(glyph->guides->hguides->count, 1);
  EXPECT_EQ(glyph->guides->hguides->data[0].position, 500);
  // A straight font guide sets the master's metrics; a slanted one cannot.
  Run(40180);
  EXPECT_EQ(font->masters.masters[0].ascender, 500);
  Run(40184);
  EXPECT_EQ(AfxGetOptionsOrDefaults().FitAscender, std::lround(1000.0 / font->info.upm * 500));
  font->guides->hguides->data[fontGuides].width = 300;
  State(40183, &enabled, &checked);
  EXPECT_FALSE(enabled);
  // The menu of a deleted guide does nothing.
  Context(kElementHGuide, 5);
  frame->notices.clear();
  Run(40150);
  EXPECT_TRUE(frame->notices.empty());
}

TEST_F(EditCommandsTest, HintAndLinkRowsAndDefiningAStem) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(SquareAndCurves);
  FONT* font = window->GetFont();
  // A horizontal hint over the square's bottom and top edges.
  SHINT hint{100, 200};
  glyph->GetHints()->AddHint(1, &hint);
  Context(kElementHHint, 0);
  bool enabled = false, checked = false;
  State(40159, &enabled, &checked);
  EXPECT_TRUE(enabled);
  Run(40165);
  EXPECT_EQ(glyph->hints->hhints->data[0].position, 300);
  EXPECT_EQ(glyph->hints->hhints->data[0].width, -200);
  window->UndoGlyph();
  EXPECT_EQ(glyph->hints->hhints->data[0].position, 100);
  Run(40159);
  EXPECT_EQ(glyph->hints->HintCount(1), 0);
  ASSERT_EQ(glyph->hints->LinkCount(1), 1);
  Context(kElementHLink, 0);
  State(40166, &enabled, &checked);
  EXPECT_TRUE(enabled);
  const HLINK link = glyph->hints->hlinks->data[0];
  Run(40166);
  EXPECT_EQ(glyph->hints->hlinks->data[0].node1, link.node2);
  Run(40164);
  EXPECT_EQ(glyph->hints->LinkCount(1), 0);
  EXPECT_EQ(glyph->hints->HintCount(1), 1);

  // Defining the stem: with 12 stems the master takes no more, the
  // TrueType list does; no undo step, but the font is marked changed.
  glyph->hints->hhints->data[0] = SHINT{100, 77};
  Context(kElementHHint, 0);
  font->info.stem_snap_h_num = 12;
  for (int i = 0; i < 12; ++i) font->masters.masters[0].stem_snap_h[i] = 50 + i;
  const int ttStems = font->ttInfo.hstem_data.count;
  font->modified = 0;
  frame->notices.clear();
  font->undo->Clear();
  State(40186, &enabled, &checked);
  EXPECT_TRUE(enabled);
  Run(40186);
  EXPECT_EQ(font->info.stem_snap_h_num, 12);
  ASSERT_EQ(font->ttInfo.hstem_data.count, ttStems + 1);
  EXPECT_EQ(font->ttInfo.hstem_data.data[ttStems].width, 77);
  EXPECT_EQ(RecordedSteps(), 0);
  EXPECT_NE(font->modified, 0);
  // With room the master takes it; then the row is done.
  font->info.stem_snap_h_num = 3;
  Run(40186);
  EXPECT_EQ(font->info.stem_snap_h_num, 4);
  EXPECT_EQ(font->masters.masters[0].stem_snap_h[3], 77);
  State(40186, &enabled, &checked);
  EXPECT_FALSE(enabled);
}

// The anchor's name retyped in the field over the canvas: opened by an
// Option or Shift press on the anchor, by the menu's rename row and by
// adding an anchor at a node; Return keeps the name (cut to 63 bytes on a
// character boundary) as one undo step, Escape and an unchanged name keep
// nothing, a press beside the field keeps the name and goes no further.
TEST_F(EditCommandsTest, AnchorNamesAreRetypedInPlace) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(SquareAndCurves);
  canvas->viewFlags |= kViewOpenType;
  OTANCHOR* top = glyph->GetOTData()->AddAnchor("top");
  top->x.value = 600;
  top->y.value = 700;
  top->SetAllLayersFromCoords();
  canvas->Invalidate();
  h.Run();
  const Point anchor = At(600, 700);
  auto name = [this] { return std::string(glyph->otdata->anchors.data[0].name); };
  auto open = [this] { return canvas->RenamingAnchor() && LCommander::GetTarget() == canvas->placeEdit; };

  Down(anchor, kModOption);
  Up(anchor, kModOption);
  h.Run();
  ASSERT_TRUE(open());
  EXPECT_EQ(canvas->placeEdit->GetText(), "top");
  EXPECT_EQ(canvas->placeEdit->GetSelection(), "top") << "the name is selected, so typing replaces it";
  // Seventy characters, two bytes each from the third on.
  std::string typed = "ab";
  for (int i = 0; i < 68; ++i) typed += "\u00e9";
  h.Type(typed);
  h.Run();
  if (const char* keep = std::getenv("VX_KEEP_SCREENSHOT")) h.screen->Screenshot(keep);
  EXPECT_EQ(name(), "top") << "nothing is stored while typing";
  h.Key(36);  // Return
  h.Run();
  EXPECT_FALSE(canvas->RenamingAnchor());
  EXPECT_EQ(LCommander::GetTarget(), canvas->GetCommander()) << "the keyboard is the canvas's again";
  const std::string kept = name();
  EXPECT_EQ(kept.size(), 62u);
  EXPECT_EQ(kept, std::string(vx::Utf8Prefix(typed, 63)));
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Posted(0x900003EE), 1);
  window->UndoGlyph();
  EXPECT_EQ(name(), "top");

  // Shift opens it too; Escape keeps nothing, nor does Return on the name
  // unchanged: no undo step either way.
  frame->notices.clear();
  window->GetFont()->undo->Clear();
  for (uint16_t key : {uint16_t(0x35), uint16_t(36)}) {
    Down(anchor, kModShift);
    Up(anchor, kModShift);
    h.Run();
    ASSERT_TRUE(open());
    if (key == 0x35) h.Type("lost");
    h.Key(key);
    h.Run();
    EXPECT_FALSE(canvas->RenamingAnchor());
    EXPECT_EQ(name(), "top");
  }
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_TRUE(frame->notices.empty());

  // The menu row; a press beside the field keeps the name and starts no
  // rubber band or drag.
  Context(kElementAnchor, 0);
  bool enabled = false, checked = false;
  State(40174, &enabled, &checked);
  EXPECT_TRUE(enabled);
  Run(40174);
  ASSERT_TRUE(open());
  h.Type("mark");
  h.Run();
  const std::vector<uint32_t> before = AllPoints();
  Drag(AtNode(0), {{10, 10}, {30, 30}});
  EXPECT_EQ(name(), "mark");
  EXPECT_EQ(AllPoints(), before);
  EXPECT_NE(dynamic_cast<EDITTOOL*>(canvas->currentTool), nullptr);
  EXPECT_EQ(UndoSteps(), 1);

  // A new anchor at a node waits for its name.
  Context(kElementNode, 2);
  Run(40176);
  ASSERT_TRUE(open());
  EXPECT_EQ(canvas->placeEdit->GetText(), "node2");
  h.Type("corner");
  h.Key(76);  // Enter
  h.Run();
  ASSERT_EQ(glyph->otdata->anchors.count, 2);
  EXPECT_STREQ(glyph->otdata->anchors.data[1].name, "corner");
  // The rename and the addition are undone one after the other.
  window->UndoGlyph();
  EXPECT_STREQ(glyph->otdata->anchors.data[1].name, "node2");
  window->UndoGlyph();
  EXPECT_EQ(glyph->otdata->anchors.count, 1);
  // A rename row on an anchor gone stays disabled.
  Context(kElementAnchor, 5);
  State(40174, &enabled, &checked);
  EXPECT_FALSE(enabled);
}

TEST_F(EditCommandsTest, AnchorAndComponentRows) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(SquareAndCurves);
  FONT* font = window->GetFont();
  const uint16_t firstColour = glyph->GetOTData()->AddAnchor("top")->mark;
  Context(kElementAnchor, 0);
  Run(40602);
  EXPECT_EQ(glyph->otdata->anchors.data[0].mark, 80);
  bool enabled = false, checked = false;
  State(40602, &enabled, &checked);
  EXPECT_TRUE(checked);
  State(40601, &enabled, &checked);
  EXPECT_FALSE(checked);
  Run(40150);
  EXPECT_EQ(glyph->otdata->anchors.count, 0);
  // Two steps: the anchor comes back green, then in its first colour.
  window->UndoGlyph();
  ASSERT_EQ(glyph->otdata->anchors.count, 1);
  EXPECT_EQ(glyph->otdata->anchors.data[0].mark, 80);
  window->UndoGlyph();
  EXPECT_EQ(glyph->otdata->anchors.data[0].mark, firstColour);

  // A component of "O" at (1000, 0).
  int o = -1;
  ASSERT_TRUE(font->FindGlyphByName("O", &o, 0));
  glyph->components = NewComponentArray();
  SEACDATA* c = glyph->components->GetAt(0);
  c->index = o;
  c->shift[0] = PackShortPoint(1000, 0);
  Context(kElementComponent, 0);
  Run(40116);
  int16_t box[4];
  font->glyphs->data[o]->CONTOUR::GetBoundingBox(box, 0);
  const int advance = PackedX(glyph->GetAdvance(0, nullptr));
  EXPECT_NEAR(PackedX(glyph->components->data[0].shift[0]), advance / 2.0 - (box[0] + box[2]) / 2.0, 1.0);
  const int nodes = glyph->nodeCount;
  Run(40110);
  EXPECT_EQ(glyph->components, nullptr);
  EXPECT_EQ(glyph->nodeCount, nodes + font->glyphs->data[o]->nodeCount);
  window->UndoGlyph();
  ASSERT_NE(glyph->components, nullptr);
  Run(40111);
  EXPECT_EQ(glyph->components, nullptr);
  EXPECT_EQ(glyph->nodeCount, nodes);
}

TEST_F(EditCommandsTest, ModeCommandsSetTheModeAndFollowTheLock) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  const struct {
    uint32_t id;
    int32_t mode;
  } modes[] = {{40035, 0}, {40036, 1}, {40038, 2}, {40037, 3}, {40048, 4}, {40021, 5},
               {40025, 6}, {40013, 7}, {40046, 8}, {40045, 9}, {40047, 10}};
  for (const auto& m : modes) {
    Run(m.id);
    EXPECT_EQ(canvas->editToolMode, m.mode) << m.id;
    bool enabled = false, checked = false;
    Tool()->GetModeState(m.id, &enabled, &checked);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(checked);
  }
  // A locked outline: the modes that change it fall back to editing and
  // only editing stays enabled.
  Run(40048);
  canvas->lockFlags |= kLockOutline;
  bool enabled = true, checked = true;
  Tool()->GetModeState(40048, &enabled, &checked);
  EXPECT_EQ(canvas->editToolMode, 0);
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(checked);
  Tool()->GetModeState(40035, &enabled, &checked);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(checked);
  canvas->lockFlags &= ~uint32_t(kLockOutline);
}

TEST_F(EditCommandsTest, EachGlyphWindowKeepsItsOwnEditMode) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  auto* second = dynamic_cast<FGEDIT*>(frame->OpenNewGlyphWindow(canvas->glyphIndex, 0, -1, nullptr));
  ASSERT_TRUE(second && second->canvas);
  h.Run();
  auto* secondTool = dynamic_cast<EDITTOOL*>(second->canvas->currentTool);
  ASSERT_NE(secondTool, nullptr);
  Run(40048);                       // drawing, in the first window
  secondTool->OnCommand(40021, 0);  // the knife, in the second
  EXPECT_EQ(canvas->editToolMode, kEditModeDraw);
  EXPECT_EQ(second->canvas->editToolMode, kEditModeKnife);
  bool enabled = false, checked = false;
  Tool()->GetModeState(40048, &enabled, &checked);
  EXPECT_TRUE(checked);
  secondTool->GetModeState(40048, &enabled, &checked);
  EXPECT_FALSE(checked);
}

TEST_F(EditCommandsTest, AParallelContourComesFromTheDialog) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(SquareAndCurves);
  Context(kElementNode, 1);
  ModalAnswers answers(h);
  // Cancelled: nothing changes.
  answers.Answer("", {0x35});
  const std::vector<uint32_t> before = AllPoints();
  Run(40147);
  EXPECT_EQ(AllPoints(), before);
  EXPECT_EQ(UndoSteps(), 0);
  ASSERT_NE(Tool(), nullptr);
  // OK with the first distance at 35 and the source removed.
  ParallelPathSettings().first = 35;
  ParallelPathSettings().removeSource = 1;
  answers.Answer("parallel.png", {0x24});
  Run(40147);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(CountContours(*glyph), 2);
  // The copy is appended, selected, and 35 units from the square's sides.
  int16_t box[4];
  CONTOUR copy(1);
  copy.AppendNodes(glyph, 4, glyph->nodeCount - 4);
  copy.GetBoundingBox(box, 0);
  EXPECT_TRUE(box[2] - box[0] == 270 || box[2] - box[0] == 130) << box[2] - box[0];
  EXPECT_TRUE(glyph->GetNode(glyph->nodeCount - 1)->IsSelected());
  window->UndoGlyph();
  EXPECT_EQ(AllPoints(), before);
}

TEST_F(EditCommandsTest, ARightClickOnANodeOpensTheNodeMenuAndRunsTheChoice) {
  ASSERT_NE(OpenGlyph("H"), nullptr);
  Replace(SquareAndCurves);
  EDITTOOL* tool = Tool();
  ASSERT_NE(tool, nullptr);
  // The node menu opens on node 0; Down and Return choose its first item,
  // which selects the node.
  ModalAnswers answers(h);
  answers.Answer("node_menu.png", {0x7D, 0x24});
  const Point p = AtNode(0);
  Down(p, 0, 2);
  Up(p, 0, 2);
  h.Run();
  EXPECT_TRUE(glyph->GetNode(0)->IsSelected());
  EXPECT_EQ(tool->menuPending, 0);
  EXPECT_EQ(tool->menuSubject, kElementNode);
  // The states the menu showed were the tool's: node 0 is its contour's
  // first node of the first contour, so "make first" and "make contour
  // first" were off, "select node" and "reverse contour" on.
  AFXMenu* menu = AfxGetWorkspace()->FindMenu(26106);
  ASSERT_NE(menu, nullptr);
  LMenu* nodeMenu = menu->GetPopup(0, true)->menu;
  const auto itemEnabled = [&](uint32_t id) {
    const SInt16 item = nodeMenu->IndexFromCommand(CommandT(id));
    return item > 0 && IsMenuItemEnabled(nodeMenu->GetMacMenuH(), MenuItemIndex(item));
  };
  EXPECT_FALSE(itemEnabled(40158));
  EXPECT_FALSE(itemEnabled(40160));
  EXPECT_TRUE(itemEnabled(40149));
  EXPECT_TRUE(itemEnabled(40162));
}

}  // namespace
