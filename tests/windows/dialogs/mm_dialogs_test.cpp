// The multiple-master panel and dialogs over the program's main frame, on
// a two-master font made by the test (one weight axis from 200 to 900, the
// masters' boxes of different widths): the Axis panel follows the font and
// hands every position to the open glyph window; the axis graph and the
// interpolation curves edit their maps by drags and keys, and Cancel after
// Apply leaves the font as it was. A two-master font that Blend Fonts makes
// of Nimbus Sans drives the glyph window through the panel too. The graph's
// editing rules are tested without a window. Screenshots go to
// VX_DIALOG_SHOTS when it is set.
#include "windows/dialogs/mm_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"
#include "framework/window_messages.h"
#include "geometry/editing/blend_fonts.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_pane.h"
#include "support/app_harness.h"
#include "support/mm_design_fixture.h"
#include "support/modal_answers.h"
#include "support/native_test_fonts.h"
#include "support/pane_points.h"
#include "support/type1_font.h"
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
constexpr uint16_t kMMKeyEscape = 53, kMMKeyReturn = 36, kMMKeyLeft = 123, kMMKeyDelete = 51;
constexpr uint32_t kMMShift = 0x200;

void Shot(AppHarness& h, const char* name) {
  h.Run();
  const char* folder = std::getenv("VX_DIALOG_SHOTS");
  if (folder && *folder) h.screen->Screenshot((std::filesystem::path(folder) / name).string());
}

class MultipleMasterDialogs : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    ResetToolMakers();
    RegisterFontWindow();
    RegisterGlyphWindow();
    RegisterTools();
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
  // The two-master font with its glyph "A" in a glyph window, and two
  // named instances: "Light" at 300 and one without a name at 800.
  void OpenTwoMasterFont() { OpenInGlyphWindow(NewTwoMasterFontWithInstances(), "two.kzd", 0); }
  // The font, opened, with its glyph in a glyph window.
  void OpenInGlyphWindow(FONT* opened, const char* file, int glyph) {
    font = opened;
    TheFontList().AddFont(font, (h.dir.path() / file).c_str());
    TheFontList().SetCurrent(TheFontList().Count() - 1);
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
  // A drag with the primary button from one global point to another.
  void Drag(Point from, Point to) {
    h.Mouse(Input::kMouseDown, from.h, from.v);
    h.Mouse(Input::kMouseMove, (from.h + to.h) / 2, (from.v + to.v) / 2);
    h.Mouse(Input::kMouseMove, to.h, to.v);
    h.Mouse(Input::kMouseUp, to.h, to.v);
  }
  // A click in the middle of a dialog's control.
  void ClickItem(AFXDialog* dialog, int32_t id) {
    LPane* pane = dialog ? dialog->FindChildPane(id) : nullptr;
    ASSERT_NE(pane, nullptr);
    SDimension16 size;
    pane->GetFrameSize(size);
    const Point p = PaneGlobalPoint(pane, size.width / 2, size.height / 2);
    h.Click(p.h, p.v);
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
  ModalAnswers answers{h};
};

TEST_F(MultipleMasterDialogs, AxisPanelShowsTheFontsAxisAndHandsEveryPositionToTheGlyphWindow) {
  OpenTwoMasterFont();
  CDesignVector* page = ShowAxisPanel();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->ShownAxes(), 1);
  int32_t lo = 0, hi = 0;
  page->AxisRange(0, &lo, &hi);
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(200, 900));
  EXPECT_EQ(page->FindChildPane(CDesignVector::kLabels[0])->GetText(), "Weight");
  // The glyph window's instance, the font's own at the middle.
  EXPECT_EQ(page->FieldValue(0), 550);
  // Extrapolation widens the bar by half the axis on each side.
  auto* bar = dynamic_cast<LControl*>(page->FindChildPane(CDesignVector::kBars[0]));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetMinValue(), -150);
  EXPECT_EQ(bar->GetValue(), 550);
  EXPECT_FALSE(page->FindChildPane(CDesignVector::kBars[1])->IsVisible());
  Shot(h, "axis-panel.png");

  // The bar's right arrow: one unit, broadcast to the glyph window.
  SDimension16 size;
  bar->GetFrameSize(size);
  const Point arrow = PaneGlobalPoint(bar, size.width - 5, size.height / 2);
  h.Click(arrow.h, arrow.v);
  h.Run();
  EXPECT_EQ(page->FieldValue(0), 551);
  EXPECT_TRUE(window->canvas->weights.IsEqual(WeightsAt(551)));

  // A typed value beyond the axis is taken, and the field turns yellow.
  LPane* field = page->FindChildPane(CDesignVector::kFields[0]);
  field->GetFrameSize(size);
  const Point in = PaneGlobalPoint(field, size.width - 4, size.height / 2);
  h.Click(in.h, in.v);
  for (int i = 0; i < 4; ++i) h.Key(kMMKeyDelete);
  h.Type("1500");
  h.Run();
  EXPECT_EQ(page->FieldValue(0), 1500);
  EXPECT_TRUE(window->canvas->weights.IsEqual(WeightsAt(1500)));
  // Right of the digits, inside the field's frame.
  const Point corner = PaneGlobalPoint(field, size.width - 5, size.height / 2);
  EXPECT_EQ(h.PixelAt(corner.h, corner.v) & 0xFFFFFF, 0xFFFF00u);
  Shot(h, "axis-panel-outside.png");

  // The instance without a name is listed under its generated name and
  // moves the window to its position.
  auto* popup = dynamic_cast<LPopupButton*>(page->FindChildPane(CDesignVector::kInstancesButton));
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(CountMenuItems(popup->GetMacMenuH()), 2);
  EXPECT_EQ(GetMenuItemText(popup->GetMacMenuH(), 1), "Light");
  char generated[256] = {};
  font->design->MakeInstanceName(generated, sizeof generated, nullptr, WeightsAt(800), " ");
  EXPECT_EQ(GetMenuItemText(popup->GetMacMenuH(), 2), generated);
  popup->SetValue(2);
  h.Run();
  EXPECT_EQ(page->FieldValue(0), 800);
  EXPECT_TRUE(window->canvas->weights.IsEqual(WeightsAt(800)));
  Shot(h, "axis-panel-instance.png");
  EXPECT_EQ(h.PixelAt(corner.h, corner.v) & 0xFFFFFF, 0xFFFFFFu);

  // A font of one master has no axis to show: the panel goes.
  auto* single = new FONT(1);
  single->MapCellsByEncoding();
  single->NewGlyph("B", nullptr);
  TheFontList().AddFont(single, (h.dir.path() / "one.kzd").c_str());
  frame->OpenGlyphWindow(0, TheFontList().Count() - 1);
  h.Run();
  EXPECT_FALSE(frame->PanelShown(FMAIN::FramePanel::kVectors));
}

TEST_F(MultipleMasterDialogs, AxisGraphEditsTheDesignMapAndCancelUndoesApply) {
  OpenTwoMasterFont();
  // A drag of the last point sideways and down moves only its design value;
  // Shift with the left arrow moves it ten more; Apply writes the font.
  int32_t afterDrag = 0, afterKey = 0, keptY = 0, applied = 0;
  answers.Answer("axis-graph.png", {}, "", 0.2, [&] {
    auto* d = Front<CAxisGraphDlg>();
    ASSERT_NE(d, nullptr);
    const Point from = GraphPoint(d->Graph(), 900, 1000);
    Drag(from, Point{int16_t(from.v + 30), int16_t(from.h - 40)});
  });
  answers.Answer("", {}, "", 0.4, [&] {
    auto* d = Front<CAxisGraphDlg>();
    afterDrag = int32_t(d->Graph().Curve(0)->At(1).x);
    keptY = int32_t(d->Graph().Curve(0)->At(1).y);
    h.Key(kMMKeyLeft, kMMShift);
  });
  answers.Answer("", {}, "", 0.6, [&] {
    auto* d = Front<CAxisGraphDlg>();
    afterKey = int32_t(d->Graph().Curve(0)->At(1).x);
    ClickItem(d, CAxisGraphDlg::kApply);
  });
  answers.Answer("", {kMMKeyEscape}, "", 0.8, [&] { applied = int32_t(font->design->map[0][1].design); });
  Command(ID_ACTION_EDITDESIGNGRAPH);
  EXPECT_LT(afterDrag, 900);
  EXPECT_GT(afterDrag, 600);
  EXPECT_EQ(keptY, 1000);
  EXPECT_EQ(afterKey, afterDrag - 10);
  EXPECT_EQ(applied, afterKey);
  // Cancel after Apply: the font as it was.
  EXPECT_EQ(font->design->map[0][1].design, 900.0);
  EXPECT_EQ(font->modified, 0);

  // The lower end typed below the shown range widens it; OK keeps a drag.
  int32_t shownLower = 0;
  answers.Answer("", {}, "", 0.2, [&] {
    auto* d = Front<CAxisGraphDlg>();
    ASSERT_NE(d, nullptr);
    d->GetDlgItem(CAxisGraphDlg::kLowerEnd)->SetWindowText("100");
    MSG_RECORD key{WM_KEYDOWN, kMMKeyReturn, 0};
    d->PreTranslateMessage(&key);
    shownLower = d->ShownLower();
    const Point from = GraphPoint(d->Graph(), 200, 0);
    Drag(from, Point{from.v, int16_t(from.h - 30)});
  });
  answers.Answer("", {kMMKeyReturn}, "", 0.4);
  Command(ID_ACTION_EDITDESIGNGRAPH);
  EXPECT_EQ(shownLower, 100);
  EXPECT_LT(font->design->map[0][0].design, 200.0);
  EXPECT_EQ(font->design->map[0][0].normal, 0.0);
  EXPECT_NE(font->modified, 0);
}

TEST_F(MultipleMasterDialogs, InterpolationCurveFromTheAxisPanel) {
  OpenTwoMasterFont();
  CDesignVector* page = ShowAxisPanel();
  ASSERT_NE(page, nullptr);
  // The curve's last point dragged sideways and down: only its output
  // changes; OK gives the font the curve.
  int32_t lastX = 0, lastY = 0;
  answers.Answer("interpolation.png", {}, "", 0.2, [&] {
    auto* d = Front<CMMInterpolationDlg>();
    ASSERT_NE(d, nullptr);
    const Point from = GraphPoint(d->Graph(), 1000, 1000);
    Drag(from, Point{int16_t(from.v + 60), int16_t(from.h - 50)});
  });
  answers.Answer("", {kMMKeyReturn}, "", 0.4, [&] {
    auto* d = Front<CMMInterpolationDlg>();
    lastX = int32_t(d->Graph().Curve(0)->At(1).x);
    lastY = int32_t(d->Graph().Curve(0)->At(1).y);
  });
  ClickItem(page, CDesignVector::kCurvesButton);
  h.Run();
  EXPECT_EQ(lastX, 1000);
  EXPECT_LT(lastY, 1000);
  auto fontCurve = [this] { return font->design->axes[0]->graph; };
  ASSERT_EQ(fontCurve().count, 2);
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

// The two-master font Blend Fonts makes of Nimbus Sans Regular and Bold:
// the Axis panel shows its axis, a typed position reaches the glyph
// window, one beyond the axis turns the field yellow, and Generate
// Instance starts where the glyph window looks at the font.
TEST_F(MultipleMasterDialogs, ABlendOfNimbusSansDrivesTheGlyphWindowAndStartsGenerateInstance) {
  auto regular = LoadType1Font("NimbusSans-Regular", 60), bold = LoadType1Font("NimbusSans-Bold", 60);
  ASSERT_TRUE(regular && bold);
  BLENDFONTSPARAMS masters;
  masters.mode = 1;
  BLENDFONTSRESULT made = BlendFonts(regular.get(), bold.get(), masters);
  ASSERT_TRUE(made.newFont);
  int H = 0;
  while (H < made.newFont->GlyphCount() && std::strcmp(made.newFont->GetGlyph(H)->name, "H") != 0) ++H;
  ASSERT_LT(H, made.newFont->GlyphCount());
  FONT* mm = made.newFont.release();
  OpenInGlyphWindow(mm, "nimbus-mm.kzd", H);
  CDesignVector* page = ShowAxisPanel();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->ShownAxes(), 1);
  EXPECT_EQ(page->FindChildPane(CDesignVector::kLabels[0])->GetText(), "Weight");
  int32_t lo = 0, hi = 0;
  page->AxisRange(0, &lo, &hi);
  EXPECT_EQ(lo, int32_t(mm->design->map[0][0].design));
  EXPECT_EQ(hi, int32_t(mm->design->map[0][mm->design->mapCount[0] - 1].design));
  const int32_t quarter = lo + (hi - lo) / 4;
  TypeIntoField(page->FindChildPane(CDesignVector::kFields[0]), std::to_string(quarter));
  EXPECT_TRUE(window->canvas->weights.IsEqual(WeightsAt(quarter)));
  Shot(h, "axis-panel-nimbus.png");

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

  LPane* field = page->FindChildPane(CDesignVector::kFields[0]);
  TypeIntoField(field, std::to_string(hi + 10));
  SDimension16 size;
  field->GetFrameSize(size);
  const Point corner = PaneGlobalPoint(field, size.width - 5, size.height / 2);
  UpdateAndPresent();
  EXPECT_EQ(h.PixelAt(corner.h, corner.v) & 0xFFFFFF, 0xFFFF00u);
  EXPECT_TRUE(window->canvas->weights.IsEqual(WeightsAt(hi + 10)));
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
