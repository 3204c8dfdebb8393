// The multiple-master panel and dialogs over the program's main frame, on
// the two-master font that Blend Fonts makes of Nimbus Sans Regular and
// Bold (one weight axis), with two named instances and its "H" in a glyph
// window that shows the blend of the masters: the Axis panel follows the
// font and hands every position (scrolled, typed or an instance) to the
// glyph window, which draws the blend there; the axis graph and the
// interpolation curves edit their maps by drags and keys, and Cancel
// leaves the font as it was. The graph's editing rules are tested without
// a window. Screenshots go to VX_DIALOG_SHOTS when it is set.
#include "windows/dialogs/mm_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_pane.h"
#include "support/app_harness.h"
#include "support/glyph_window_frame.h"
#include "support/modal_answers.h"
#include "support/nimbus_blend.h"
#include "support/pane_points.h"
#include "tools/view_tools.h"
#include "windows/dialogs/axis_graph_dlg.h"
#include "windows/dialogs/design_vector.h"
#include "windows/dialogs/generate_instance_dlg.h"
#include "windows/dialogs/graph_wnd.h"
#include "windows/fontdialogs/panel_frame.h"
#include "windows/fontwindow/fchart.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"

namespace {

using Input = vx::display::InputEvent;
constexpr uint16_t kMMKeyEscape = 53, kMMKeyReturn = 36, kMMKeyLeft = 123, kMMKeyUp = 126, kMMKeyDelete = 51;
constexpr uint32_t kMMShift = 0x200;
constexpr uint32_t kMMYellow = 0xFFFF00u, kMMWhite = 0xFFFFFFu;
// The screen line below the Axis panel, which floats over the glyph window.
constexpr int kMMBelowPanels = 200;

void Shot(AppHarness& h, const char* name) {
  h.Run();
  const char* folder = std::getenv("VX_DIALOG_SHOTS");
  if (folder && *folder) h.screen->Screenshot((std::filesystem::path(folder) / name).string());
}

// The design map and interpolation curves of a font's axes, to compare.
std::vector<double> DesignMaps(const MMDESIGN& d) {
  std::vector<double> out;
  for (int a = 0; a < d.axisCount; ++a) {
    out.push_back(d.mapCount[a]);
    for (int k = 0; k < d.mapCount[a]; ++k) {
      out.push_back(d.map[a][k].design);
      out.push_back(d.map[a][k].normal);
    }
    if (const MMAXIS* axis = d.axes[a])
      for (int k = 0; k < axis->graph.count; ++k) {
        out.push_back(axis->graph.data[k].x);
        out.push_back(axis->graph.data[k].y);
      }
  }
  return out;
}

class MultipleMasterDialogs : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    RegisterGlyphWindowMakers();
    RegisterMultipleMasterDialogs();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    ResetToolMakers();
    ResetFontList();
  }
  // The Nimbus blend with "H" in a glyph window showing the blend, and two
  // named instances: "Light" at 30 % of the axis and one without a name at
  // 80 %. False when the URW fonts are missing.
  bool OpenNimbusBlend() {
    FONT* made = NewNimbusTwoMasterFont();
    if (!made) return false;
    const MMDESIGN& d = *made->design;
    lo = int32_t(d.map[0][0].design);
    hi = int32_t(d.map[0][d.mapCount[0] - 1].design);
    light = lo + (hi - lo) * 3 / 10;
    unnamed = lo + (hi - lo) * 8 / 10;
    MMINSTANCE named{}, plain{};
    named.position[0] = light;
    std::strcpy(named.name, "Light");
    plain.position[0] = unnamed;
    made->instances.Append(&named, 1);
    made->instances.Append(&plain, 1);
    OpenInGlyphWindow(made, "nimbus-mm.kzd", GlyphIndexNamed(*made, "H"));
    if (!window) return false;
    window->SendMessage(kMsgSetMaster, 0, -1);
    h.Run();
    return true;
  }
  // The font, opened, with its glyph in a glyph window.
  void OpenInGlyphWindow(FONT* opened, const char* file, int glyph) {
    font = opened;
    window = nullptr;
    TheFontList().AddFont(font, (h.dir.path() / file).c_str());
    frame->OpenGlyphWindow(glyph, TheFontList().Count() - 1);
    h.Run();
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* e = dynamic_cast<FGEDIT*>(w)) window = e;
    ASSERT_NE(window, nullptr);
    window->SelectWindow();
    h.Run();
    font->SetModified(0);
  }
  void Command(uint32_t id) {
    frame->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  CDesignVector* ShowAxisPanel() {
    Command(ID_SHOW_AXIS);
    auto* panel = dynamic_cast<CPanelFrame*>(frame->Panel(FMAIN::FramePanel::kVectors));
    if (!panel || !panel->IsWindowVisible()) return nullptr;
    return dynamic_cast<CDesignVector*>(panel->page);
  }
  WEIGHTVECTOR WeightsAt(double design) const {
    const double position[kMaxAxes] = {design, 0, 0, 0};
    WEIGHTVECTOR w;
    font->design->GetWeightVector(position, w);
    return w;
  }
  // The glyph window's canvas as drawn, below the floating panels: one
  // flag per pixel, dark or not.
  std::vector<bool> CanvasImage() {
    UpdateAndPresent();
    LPane* pane = window->canvas->GetPane();
    SDimension16 size;
    pane->GetFrameSize(size);
    const Point origin = PaneGlobalPoint(pane, 0, 0);
    std::vector<bool> dark;
    for (int y = std::max(origin.v, int16_t(kMMBelowPanels)); y < origin.v + size.height; ++y)
      for (int x = origin.h; x < origin.h + size.width; ++x) {
        const uint32_t c = h.PixelAt(x, y);
        dark.push_back(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 200);
      }
    return dark;
  }
  // Whether a pixel within one of the point (global) is dark.
  bool DarkNear(Point p) {
    UpdateAndPresent();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const uint32_t c = h.PixelAt(p.h + dx, p.v + dy);
        if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 200) return true;
      }
    return false;
  }
  // A drag with the primary button from one global point to another.
  void Drag(Point from, Point to) {
    h.Mouse(Input::kMouseDown, from.h, from.v);
    h.Mouse(Input::kMouseMove, (from.h + to.h) / 2, (from.v + to.v) / 2);
    h.Mouse(Input::kMouseMove, to.h, to.v);
    h.Mouse(Input::kMouseUp, to.h, to.v);
  }
  // A click in a control at (x, y) of its frame; negative x from its right.
  void ClickAt(LPane* pane, int x, int y) {
    ASSERT_NE(pane, nullptr);
    SDimension16 size;
    pane->GetFrameSize(size);
    const Point p = PaneGlobalPoint(pane, x < 0 ? size.width + x : x, y < 0 ? size.height / 2 : y);
    h.Click(p.h, p.v);
    h.Run();
  }
  // A click in the middle of a dialog's control.
  void ClickItem(AFXDialog* dialog, int32_t id) {
    LPane* pane = dialog ? dialog->FindChildPane(id) : nullptr;
    ASSERT_NE(pane, nullptr);
    ClickPaneMiddle(h, pane);
  }
  // Replaces the text of a field by typing, as a person does.
  void TypeIntoField(LPane* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    SDimension16 size;
    field->GetFrameSize(size);
    const Point in = PaneGlobalPoint(field, size.width - 4, size.height / 2);
    h.Click(in.h, in.v);
    for (size_t i = 0; i < field->GetText().size(); ++i) h.Key(kMMKeyDelete);
    h.Type(text);
    h.Run();
  }
  // The colour inside a field, right of its digits.
  uint32_t FieldColour(LPane* field) {
    UpdateAndPresent();
    SDimension16 size;
    field->GetFrameSize(size);
    const Point p = PaneGlobalPoint(field, size.width - 5, size.height / 2);
    return h.PixelAt(p.h, p.v) & 0xFFFFFF;
  }
  static Point GraphPoint(CGraphWnd& graph, int32_t x, int32_t y) {
    const LONGPOINT d = graph.viewMap.ToDeviceXY(x, y);
    return PaneGlobalPoint(graph.GetPane(), int(d.x), int(d.y));
  }
  template <class Dialog>
  static Dialog* Front() {
    return AfxOpenDialogs().empty() ? nullptr : dynamic_cast<Dialog*>(AfxOpenDialogs().back());
  }
  FONT* font = nullptr;
  FGEDIT* window = nullptr;
  int32_t lo = 0, hi = 0, light = 0, unnamed = 0;
  ModalAnswers answers{h};
};

TEST_F(MultipleMasterDialogs, AxisPanelHandsEveryPositionToTheGlyphWindowWhichDrawsTheBlendThere) {
  if (!OpenNimbusBlend()) GTEST_SKIP() << "no Nimbus Sans";
  // The panel opens beside the window, which gives up its width.
  CDesignVector* page = ShowAxisPanel();
  ASSERT_NE(page, nullptr);
  // What the window draws of each master alone.
  std::vector<bool> masterImage[2];
  for (int m = 0; m < 2; ++m) {
    window->SendMessage(kMsgSetMaster, 0, m);
    h.Run();
    masterImage[m] = CanvasImage();
  }
  window->SendMessage(kMsgSetMaster, 0, -1);
  h.Run();
  ASSERT_EQ(page->ShownAxes(), 1);
  EXPECT_EQ(page->FindChildPane(CDesignVector::kLabels[0])->GetText(), "Weight");
  int32_t shownLo = 0, shownHi = 0;
  page->AxisRange(0, &shownLo, &shownHi);
  EXPECT_EQ(std::make_pair(shownLo, shownHi), std::make_pair(lo, hi));
  // The glyph window's instance: the font's own.
  double own[kMaxAxes] = {};
  font->design->WeightsToDesign(font->info.weight_vector, own);
  const int32_t start = int32_t(own[0]);
  EXPECT_EQ(page->FieldValue(0), start);
  // Extrapolation widens the bar by half the axis on each side.
  auto* bar = dynamic_cast<LControl*>(page->FindChildPane(CDesignVector::kBars[0]));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetMinValue(), lo - (hi - lo) / 2);
  EXPECT_EQ(bar->GetMaxValue(), hi + (hi - lo) / 2);
  EXPECT_EQ(bar->GetValue(), start);
  // and marks the axis on its track, so the thumb at the axis's end is seen there.
  auto* track = dynamic_cast<LScrollBar*>(bar);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(std::make_pair(track->MarkedLow(), track->MarkedHigh()), std::make_pair(lo, hi));
  EXPECT_FALSE(page->FindChildPane(CDesignVector::kBars[1])->IsVisible());
  Shot(h, "axis-panel.png");

  // The bar's right arrow: one unit; a click in the track right of the
  // thumb: a page of five. Each reaches the glyph window.
  ClickAt(bar, -5, -1);
  EXPECT_EQ(page->FieldValue(0), start + 1);
  EXPECT_TRUE(window->canvas->weights.IsEqual(WeightsAt(start + 1)));
  ClickAt(bar, -24, -1);
  EXPECT_EQ(page->FieldValue(0), start + 6);
  EXPECT_TRUE(window->canvas->weights.IsEqual(WeightsAt(start + 6)));

  // Typed positions: the window draws the blend there, each master at its
  // end of the axis.
  LPane* field = page->FindChildPane(CDesignVector::kFields[0]);
  TypeIntoField(field, std::to_string(lo));
  EXPECT_TRUE(window->canvas->weights.IsEqual(WeightsAt(lo)));
  const std::vector<bool> atLo = CanvasImage();
  TypeIntoField(field, std::to_string(hi));
  const std::vector<bool> atHi = CanvasImage();
  EXPECT_NE(atLo, atHi);
  EXPECT_EQ(atLo, masterImage[0]);
  EXPECT_EQ(atHi, masterImage[1]);
  Shot(h, "axis-panel-bold.png");

  // A typed value beyond the axis is taken, and the field turns yellow.
  const int32_t beyond = hi + (hi - lo) / 4;
  TypeIntoField(field, std::to_string(beyond));
  EXPECT_EQ(page->FieldValue(0), beyond);
  EXPECT_TRUE(window->canvas->weights.IsEqual(WeightsAt(beyond)));
  EXPECT_EQ(FieldColour(field), kMMYellow);
  EXPECT_NE(CanvasImage(), atHi);
  Shot(h, "axis-panel-outside.png");

  // The instances: "Light", and the other under its generated name; each
  // moves the window to its position, and the field is white again.
  auto* popup = dynamic_cast<LPopupButton*>(page->FindChildPane(CDesignVector::kInstancesButton));
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(CountMenuItems(popup->GetMacMenuH()), 2);
  EXPECT_EQ(GetMenuItemText(popup->GetMacMenuH(), 1), "Light");
  char generated[256] = {};
  font->design->MakeInstanceName(generated, sizeof generated, nullptr, WeightsAt(unnamed), " ");
  EXPECT_EQ(GetMenuItemText(popup->GetMacMenuH(), 2), generated);
  popup->SetValue(2);
  h.Run();
  EXPECT_EQ(page->FieldValue(0), unnamed);
  EXPECT_TRUE(window->canvas->weights.IsEqual(WeightsAt(unnamed)));
  popup->SetValue(1);
  h.Run();
  EXPECT_EQ(page->FieldValue(0), light);
  EXPECT_TRUE(window->canvas->weights.IsEqual(WeightsAt(light)));
  EXPECT_EQ(FieldColour(field), kMMWhite);
  Shot(h, "axis-panel-instance.png");

  // A font of one master has no axis to show: the panel goes.
  auto* single = new FONT(1);
  single->MapCellsByEncoding();
  single->NewGlyph("B", nullptr);
  TheFontList().AddFont(single, (h.dir.path() / "one.kzd").c_str());
  frame->OpenGlyphWindow(0, TheFontList().Count() - 1);
  h.Run();
  EXPECT_FALSE(frame->PanelShown(FMAIN::FramePanel::kVectors));
}

// Generate Instance starts where the glyph window looks at the font.
TEST_F(MultipleMasterDialogs, GenerateInstanceStartsAtThePositionOfTheGlyphWindow) {
  if (!OpenNimbusBlend()) GTEST_SKIP() << "no Nimbus Sans";
  CDesignVector* page = ShowAxisPanel();
  ASSERT_NE(page, nullptr);
  const int32_t quarter = lo + (hi - lo) / 4;
  TypeIntoField(page->FindChildPane(CDesignVector::kFields[0]), std::to_string(quarter));
  EXPECT_TRUE(window->canvas->weights.IsEqual(WeightsAt(quarter)));
  int32_t startPreset = -1;
  std::string startText;
  answers.Answer("generate-instance-nimbus.png", {kMMKeyEscape}, "", 0.3, [&] {
    auto* d = Front<CGenerateInstanceDlg>();
    ASSERT_NE(d, nullptr);
    startPreset = d->ChosenPreset();
    startText = d->FindChildPane(CDesignRows::kField[0])->GetText();
  });
  Command(ID_ACTION_GENERATEINSTANCE);
  EXPECT_EQ(startPreset, 0);
  EXPECT_EQ(startText, std::to_string(quarter));
  EXPECT_EQ(TheFontList().Count(), 1);
}

TEST_F(MultipleMasterDialogs, AxisGraphEditsTheDesignMapAndCancelUndoesApply) {
  if (!OpenNimbusBlend()) GTEST_SKIP() << "no Nimbus Sans";
  const std::vector<double> before = DesignMaps(*font->design);
  // A drag of the last point sideways and down moves only its design value;
  // Shift with the left arrow moves it ten more; Apply writes the font.
  int32_t afterDrag = 0, afterKey = 0, keptY = 0, applied = 0;
  answers.Answer("axis-graph.png", {}, "", 0.2, [&] {
    auto* d = Front<CAxisGraphDlg>();
    ASSERT_NE(d, nullptr);
    const Point from = GraphPoint(d->Graph(), hi, 1000);
    Drag(from, Point{int16_t(from.v + 30), int16_t(from.h - 40)});
  });
  bool oldLineShown = true, newLineShown = false;
  answers.Answer("axis-graph-dragged.png", {}, "", 0.4, [&] {
    auto* d = Front<CAxisGraphDlg>();
    afterDrag = int32_t(d->Graph().Curve(0)->At(1).x);
    keptY = int32_t(d->Graph().Curve(0)->At(1).y);
    // The graph redrew what the drag changed: the line is gone from where
    // it ran and drawn where it runs now.
    const int32_t x = lo + (hi - lo) * 15 / 100;
    oldLineShown = DarkNear(GraphPoint(d->Graph(), x, 150));
    newLineShown = DarkNear(GraphPoint(d->Graph(), x, int32_t(int64_t(x - lo) * 1000 / (afterDrag - lo))));
    h.Key(kMMKeyLeft, kMMShift);
  });
  answers.Answer("", {}, "", 0.6, [&] {
    auto* d = Front<CAxisGraphDlg>();
    afterKey = int32_t(d->Graph().Curve(0)->At(1).x);
    ClickItem(d, CAxisGraphDlg::kApply);
  });
  answers.Answer("", {kMMKeyEscape}, "", 0.8, [&] { applied = int32_t(font->design->map[0][1].design); });
  Command(ID_ACTION_EDITDESIGNGRAPH);
  EXPECT_FALSE(oldLineShown);
  EXPECT_TRUE(newLineShown);
  EXPECT_LT(afterDrag, hi);
  EXPECT_GT(afterDrag, lo + (hi - lo) / 2);
  EXPECT_EQ(keptY, 1000);
  EXPECT_EQ(afterKey, afterDrag - 10);
  EXPECT_EQ(applied, afterKey);
  // Cancel after Apply: the font as it was.
  EXPECT_EQ(DesignMaps(*font->design), before);
  EXPECT_EQ(font->modified, 0);

  // The lower end typed below the shown range widens it; OK keeps a drag of
  // the first point below the axis's old end.
  const int32_t wider = lo - 100;
  int32_t shownLower = 0;
  answers.Answer("", {}, "", 0.2, [&] {
    auto* d = Front<CAxisGraphDlg>();
    ASSERT_NE(d, nullptr);
    d->GetDlgItem(CAxisGraphDlg::kLowerEnd)->SetWindowText(std::to_string(wider).c_str());
    MSG_RECORD key{WM_KEYDOWN, kMMKeyReturn, 0};
    d->PreTranslateMessage(&key);
    shownLower = d->ShownLower();
    const Point from = GraphPoint(d->Graph(), lo, 0);
    Drag(from, Point{from.v, int16_t(from.h - 30)});
  });
  answers.Answer("axis-graph-wider.png", {kMMKeyReturn}, "", 0.4);
  Command(ID_ACTION_EDITDESIGNGRAPH);
  EXPECT_EQ(shownLower, wider);
  EXPECT_LT(font->design->map[0][0].design, double(lo));
  EXPECT_GE(font->design->map[0][0].design, double(wider));
  EXPECT_EQ(font->design->map[0][0].normal, 0.0);
  EXPECT_NE(font->modified, 0);
}

TEST_F(MultipleMasterDialogs, InterpolationCurveFromTheAxisPanel) {
  if (!OpenNimbusBlend()) GTEST_SKIP() << "no Nimbus Sans";
  CDesignVector* page = ShowAxisPanel();
  ASSERT_NE(page, nullptr);
  const std::vector<double> before = DesignMaps(*font->design);
  // A drag of the last point, then Shift with the up arrow: only its output
  // changes; Cancel leaves the font's curve as it was.
  int32_t draggedX = 0, draggedY = 0, keyedY = 0;
  answers.Answer("interpolation.png", {}, "", 0.2, [&] {
    auto* d = Front<CMMInterpolationDlg>();
    ASSERT_NE(d, nullptr);
    const Point from = GraphPoint(d->Graph(), 1000, 1000);
    Drag(from, Point{int16_t(from.v + 60), int16_t(from.h - 50)});
  });
  answers.Answer("", {}, "", 0.4, [&] {
    auto* d = Front<CMMInterpolationDlg>();
    draggedX = int32_t(d->Graph().Curve(0)->At(1).x);
    draggedY = int32_t(d->Graph().Curve(0)->At(1).y);
    h.Key(kMMKeyUp, kMMShift);
  });
  answers.Answer("", {kMMKeyEscape}, "", 0.6,
                 [&] { keyedY = int32_t(Front<CMMInterpolationDlg>()->Graph().Curve(0)->At(1).y); });
  ClickItem(page, CDesignVector::kCurvesButton);
  h.Run();
  EXPECT_EQ(draggedX, 1000);
  EXPECT_LT(draggedY, 1000);
  EXPECT_EQ(keyedY, draggedY + 10);
  EXPECT_EQ(DesignMaps(*font->design), before);

  // The same drag confirmed: the font takes the curve.
  int32_t lastY = 0;
  answers.Answer("", {}, "", 0.2, [&] {
    auto* d = Front<CMMInterpolationDlg>();
    const Point from = GraphPoint(d->Graph(), 1000, 1000);
    Drag(from, Point{int16_t(from.v + 60), int16_t(from.h - 50)});
  });
  answers.Answer("", {kMMKeyReturn}, "", 0.4,
                 [&] { lastY = int32_t(Front<CMMInterpolationDlg>()->Graph().Curve(0)->At(1).y); });
  ClickItem(page, CDesignVector::kCurvesButton);
  h.Run();
  auto fontCurve = [this] { return font->design->axes[0]->graph; };
  ASSERT_EQ(fontCurve().count, 2);
  EXPECT_LT(lastY, 1000);
  EXPECT_EQ(fontCurve().data[1].y, lastY);

  // Straight Line gives (0, 0) to (1000, 1000) again.
  int32_t points = 0;
  answers.Answer("", {}, "", 0.2, [&] { ClickItem(Front<CMMInterpolationDlg>(), CMMInterpolationDlg::kReset); });
  answers.Answer("", {kMMKeyReturn}, "", 0.4,
                 [&] { points = Front<CMMInterpolationDlg>()->Graph().Curve(0)->Count(); });
  ClickItem(page, CDesignVector::kCurvesButton);
  h.Run();
  EXPECT_EQ(points, 2);
  ASSERT_EQ(fontCurve().count, 2);
  EXPECT_EQ(fontCurve().data[1].y, 1000);
}

// ---- The graph's editing rules, without a window ----

GRAPHCURVE ThreePoints(uint16_t flags) {
  GRAPHCURVE c;
  c.Init(flags | 15, 0, 0, 1000, 1000);
  c.AddPoint(0, 0);
  c.AddPoint(500, 400);
  c.AddPoint(1000, 1000);
  return c;
}

TEST(GraphEditing, PointsMoveUnderTheirLimits) {
  const VIEWMAP identity;
  struct Case {
    uint16_t flags;
    int32_t point;
    LONGPOINT wanted, expected;
  };
  const Case cases[] = {
      {0, 1, {1200, 300}, {999, 300}},                           // inner past its neighbour
      {0, 1, {-50, 1500}, {1, 1000}},                            // inner under the y limit
      {GRAPHCURVE::kEndsVertical, 2, {700, 600}, {1000, 600}},   // end moves only up and down
      {GRAPHCURVE::kEndsHorizontal, 0, {-300, 500}, {0, 0}},     // end at its lower x limit
      {GRAPHCURVE::kEndsHorizontal, 2, {800, 10}, {800, 1000}},  // end moves only sideways
      {GRAPHCURVE::kEndsHorizontal, 0, {600, 0}, {499, 0}},      // never past its neighbour
  };
  for (const Case& c : cases) {
    GRAPHCURVE curve = ThreePoints(c.flags);
    CGraphWnd::MovePoint(&curve, identity, c.point, c.wanted);
    EXPECT_EQ(curve.At(c.point).x, c.expected.x) << c.flags << " " << c.point;
    EXPECT_EQ(curve.At(c.point).y, c.expected.y) << c.flags << " " << c.point;
  }
}

TEST(GraphEditing, HitsInsertionsAndSteps) {
  EXPECT_TRUE(IsPointNear({0, 0}, {3, -3}, 3));
  EXPECT_FALSE(IsPointNear({0, 0}, {4, 0}, 3));
  const VIEWMAP identity;
  GRAPHCURVE c = ThreePoints(0);
  double t = -1;
  EXPECT_EQ(CGraphWnd::HitTest(c, identity, {501, 399}, &t), 1);
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(CGraphWnd::HitTest(c, identity, {250, 200}, &t), 1);
  EXPECT_NEAR(t, 0.5, 0.01);
  EXPECT_EQ(CGraphWnd::HitTest(c, identity, {250, 300}, &t), -1);
  CGraphWnd::InsertPoint(&c, 1, 0.5);
  ASSERT_EQ(c.Count(), 4);
  EXPECT_EQ(c.At(1).x, 250);
  EXPECT_EQ(c.At(1).y, 200);
  // The axis graph's grid step follows the span.
  EXPECT_EQ(AxisGraphStep(150), 10);
  EXPECT_EQ(AxisGraphStep(700), 100);
  EXPECT_EQ(AxisGraphStep(2500), 200);
}

}  // namespace
