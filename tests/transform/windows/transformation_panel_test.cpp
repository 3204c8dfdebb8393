// The Transformation panel: its transforms over every glyph of NimbusSans
// against fontTools' TransformPen (rotate 90 about the box centre, slant 85
// as a skew, the horizontal mirror), and the real panel over the main frame
// and a font window: shown from View > Panels, Return applies, slant is held
// at 85, mode changes keep the values, and the question above 128 glyphs.
#include "transform/windows/transformation_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/tool_tips.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/kit/controls.h"
#include "support/edit_tool_window.h"
#include "support/font_window_frame.h"
#include "support/modal_answers.h"
#include "support/progress_probe.h"
#include "support/test_files.h"
#include "support/transform_oracle.h"
#include "transform/windows/transform_windows.h"
#include "windows/glyphwindow/mini_frames.h"

namespace {

const char* const kSans = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

// All cases go to one Python run, whose results are looked up by case number and glyph name. Each
// glyph is then copied, transformed by the panel's own function and compared with fontTools as a
// set of points.
TEST(TransformationPanelTransforms, MatchFontToolsOverNimbusSans) {
  if (!std::filesystem::exists(kSans)) GTEST_SKIP() << "no NimbusSans";
  struct Case {
    int32_t mode;
    double a;
    int32_t centre;
    std::string matrix;
    bool aboutCentre;  // of the box of the glyph's points
    char rounding;
  };
  char skew[64];
  // A slant of 85 degrees shears x by tan 85, about 11.43 times y, so a point at (0, 100) lands
  // near (1143, 100). Seventeen significant digits let Python read back the very same double.
  std::snprintf(skew, sizeof skew, "1,0,%.17g,1", std::tan(85 * M_PI / 180));
  // The position in this array is the case number the expected points are keyed by, so the loop
  // below must use the same order the arguments were built in.
  const Case cases[] = {
      {tmRotate, 90, 1, "0,1,-1,0", true, 'r'},
      {tmSlant, 85, 0, skew, false, 't'},
      {tmMirror, 90, 1, "-1,0,0,1", true, 'r'},
      {tmMirror, 0, 1, "1,0,0,-1", true, 'r'},
  };
  std::vector<std::string> args = {"/usr/bin/python3", "-c", kTransformOracle, kSans};
  // The first case becomes "0,1,-1,0:2:r": the matrix, then 2 for the box centre or 0 otherwise,
  // then the rounding. The slant ends in ":0:t".
  for (const Case& c : cases) args.push_back(c.matrix + ":" + (c.aboutCentre ? "2" : "0") + ":" + c.rounding);
  const std::string out = RunCapture(args);
  ASSERT_FALSE(out.empty()) << "fontTools did not run";
  const auto expected = ParseTransformOracle(out);
  OPENFONTLIST list;
  list.interactive = 0;
  int index = -1;
  ASSERT_EQ(list.OpenFont(kSans, &index, -1), 0);
  FONT* font = list.GetFont(list.Count() - 1);
  for (size_t k = 0; k < std::size(cases); ++k) {
    int compared = 0, differing = 0;
    std::string first;
    for (int i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      if (!g || !g->name || g->nodeCount == 0 || (g->components && g->components->count)) continue;
      auto it = expected.find({int(k), g->name});
      // A glyph the oracle did not return is passed over without failing, which is why the number
      // compared is checked after the loop.
      if (it == expected.end()) continue;
      // Working on a copy leaves the font's outline untouched, so every case starts from the same
      // points.
      GLYPH copy(*g);
      TransformGlyphByPanel(&copy, cases[k].mode, cases[k].a, 0, false, cases[k].centre, 0, nullptr);
      const PointSet got = GlyphPoints(copy);
      ++compared;
      // A quarter turn about a centre on half units puts points on exact
      // halves, where the two sines' last bits decide the rounding.
      const int tolerance = cases[k].mode == tmRotate ? 1 : 0;
      // The counter is raised only when the outlines differ, because && stops before it otherwise;
      // its old value of 0 marks the first mismatch, whose name is kept for the failure message.
      if (!(Near(got, it->second, tolerance) && Near(it->second, got, tolerance)) && differing++ == 0) first = g->name;
    }
    EXPECT_GT(compared, 800) << "case " << k;
    EXPECT_EQ(differing, 0) << "case " << k << ", first: " << first;
  }
}

// Opens NimbusSans in a font window and drives the panel by control IDs and messages. OpenPanel
// must come first because it fills in chart and font; SelectFirst needs both and records
// firstGlyph, whose outline the tests compare before and after.
class TransformationPanelTest : public FontWindowFrameTest {
 protected:
  void SetUp() override {
    FontWindowFrameTest::SetUp();
    RegisterTransformWindows();
    // The settings are shared between tests, so values applied by an earlier one would otherwise
    // show up in this one.
    TheTransformationSettings() = TRANSFORMATIONSETTINGS();
    // The main window came before the registration: its panel is made now.
    MakeFrameObject(FrameObjectKind::kTransformationFrame, frame.get(), nullptr, 0);
  }
  void TearDown() override {
    // The answers were built on the harness h, so they go before the base class takes its part
    // down.
    answers.reset();
    FontWindowFrameTest::TearDown();
  }
  // NimbusSans in a font window, the panel shown from its menu command.
  Transformation* OpenPanel() {
    // A null return covers a missing font, a failed open and a panel that did not come up visible;
    // the callers skip on it.
    if (!std::filesystem::exists(kSans)) return nullptr;
    int index = -1;
    if (TheFontList().OpenFont(kSans, &index, -1) != 0) return nullptr;
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    h.Run();
    if (!LastFontWindow()) frame->OpenFontWindow();
    h.Run();
    chart = LastFontWindow();
    font = TheFontList().GetCurrentFont();
    frame->SendMessage(kMsgCommand + ID_SHOW_TRANSFORMATION, ID_SHOW_TRANSFORMATION, 0);
    h.Run();
    auto* panelFrame = dynamic_cast<CTTFrame*>(frame->Panel(FMAIN::FramePanel::kTransformation));
    if (!panelFrame || !panelFrame->IsWindowVisible()) return nullptr;
    return dynamic_cast<Transformation*>(panelFrame->content);
  }
  // The button IDs are 2029 plus the mode, so this relies on the mode constants following the
  // button order Move, Rotate, Scale, Slant, Mirror. The panel is notified explicitly after the
  // value is set, as no real click takes place.
  void Choose(Transformation* panel, int32_t mode) {
    panel->FindChildPane(2029 + mode)->SetValue(1);
    panel->SendMessage(kMsgControlNotify + 2029 + mode, 2029 + mode, 0);
  }
  // Selecting everything first makes the typed text replace the old value instead of joining it. A
  // failed ASSERT leaves only this helper, and the calling test goes on.
  void TypeField(Transformation* panel, int32_t id, const std::string& text) {
    auto* edit = dynamic_cast<LEditText*>(panel->FindChildPane(id));
    ASSERT_TRUE(edit && LCommander::SwitchTarget(edit));
    edit->SelectAll();
    h.Type(text);
    h.Run();
  }
  // Selects the first n glyphs that have nodes and returns how many it found, which is fewer than
  // n in a small font. Callers check the result before relying on the count.
  int SelectFirst(int n) {
    chart->ClearCellSelection();
    int chosen = 0;
    for (int i = 0; i < font->GlyphCount() && chosen < n; ++i)
      if (const GLYPH* g = font->GetGlyph(i); g && g->nodeCount) {
        chart->SelectGlyphCell(i, true);
        if (chosen++ == 0) firstGlyph = i;
      }
    h.Run();
    return chosen;
  }
  FCHART* chart = nullptr;
  FONT* font = nullptr;
  int firstGlyph = -1;
  std::unique_ptr<ModalAnswers> answers;
};

TEST_F(TransformationPanelTest, ReturnRotatesTheSelectedGlyphAndSlantIsHeldAt85) {
  Transformation* panel = OpenPanel();
  if (!panel) GTEST_SKIP() << "no NimbusSans or no panel";
  ASSERT_EQ(SelectFirst(1), 1);
  GLYPH expected(*font->GetGlyph(firstGlyph));
  TransformGlyphByPanel(&expected, tmRotate, 90, 0, false, 1, 0, nullptr);
  Choose(panel, tmRotate);
  TypeField(panel, 1170, "90");
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder) {
    UpdateAndPresent();
    h.screen->Screenshot((std::filesystem::path(folder) / "transformation-panel.png").string());
  }
  h.Key(36);
  h.Run();
  EXPECT_EQ(GlyphPoints(*font->GetGlyph(firstGlyph)), GlyphPoints(expected));
  EXPECT_TRUE(font->modified);
  EXPECT_DOUBLE_EQ(TheTransformationSettings().rotation, 90);
  // Slant 100 is applied as 85 and written back so.
  GLYPH slanted(*font->GetGlyph(firstGlyph));
  // This expectation starts from the outline already rotated above and uses 85, while 100 is what
  // gets typed.
  TransformGlyphByPanel(&slanted, tmSlant, 85, 0, false, 1, 0, nullptr);
  Choose(panel, tmSlant);
  TypeField(panel, 1170, "100");
  h.Key(36);
  h.Run();
  EXPECT_EQ(GlyphPoints(*font->GetGlyph(firstGlyph)), GlyphPoints(slanted));
  EXPECT_DOUBLE_EQ(panel->a, 85);
  EXPECT_DOUBLE_EQ(TheTransformationSettings().slantAngle, 85);
}

TEST_F(TransformationPanelTest, ModesKeepTheirValuesAndTheMirrorButtonsFlip) {
  Transformation* panel = OpenPanel();
  if (!panel) GTEST_SKIP() << "no NimbusSans or no panel";
  ASSERT_EQ(SelectFirst(1), 1);
  Choose(panel, tmScale);
  EXPECT_TRUE(panel->FindChildPane(1171)->IsVisible());
  TypeField(panel, 1170, "50");
  TypeField(panel, 1171, "70");
  Choose(panel, tmRotate);
  EXPECT_FALSE(panel->FindChildPane(1171)->IsVisible());
  Choose(panel, tmScale);
  // Each mode has its own stored values: 50 and 70 come back although Rotate was chosen in
  // between.
  EXPECT_DOUBLE_EQ(panel->a, 50);
  EXPECT_DOUBLE_EQ(panel->b, 70);
  // Scale 100 % proportional does nothing.
  const PointSet before = GlyphPoints(*font->GetGlyph(firstGlyph));
  TypeField(panel, 1170, "100");
  panel->FindChildPane(2035)->SetValue(1);
  panel->SendMessage(kMsgControlNotify + 2035, 2035, 0);
  // With proportional scaling on, the vertical field is disabled, so the 70 typed there must not
  // squash the glyph when 100 is applied.
  EXPECT_FALSE(panel->FindChildPane(1171)->IsEnabled());
  panel->SendMessage(kMsgControlNotify + 1011, 1011, 0);
  EXPECT_EQ(GlyphPoints(*font->GetGlyph(firstGlyph)), before);
  // The horizontal mirror flips about the box centre.
  GLYPH flipped(*font->GetGlyph(firstGlyph));
  TransformGlyphByPanel(&flipped, tmMirror, 90, 0, false, 1, 0, nullptr);
  Choose(panel, tmMirror);
  EXPECT_TRUE(panel->FindChildPane(2103)->IsVisible());
  // The mirror button acts at once, with no press of Apply; angle 90 stands for the left to right
  // flip, matching the matrix -1,0,0,1 of the first test.
  panel->SendMessage(kMsgControlNotify + 2103, 2103, 0);
  EXPECT_EQ(GlyphPoints(*font->GetGlyph(firstGlyph)), GlyphPoints(flipped));
}

// Over a font window the question comes above 128 glyphs, the progress
// only above 500.
TEST_F(TransformationPanelTest, MoreThan128GlyphsAreAskedFirstAndMoreThan500ShowProgress) {
  Transformation* panel = OpenPanel();
  if (!panel) GTEST_SKIP() << "no NimbusSans or no panel";
  ASSERT_EQ(SelectFirst(129), 129);
  const PointSet before = GlyphPoints(*font->GetGlyph(firstGlyph));
  Choose(panel, tmShift);
  TypeField(panel, 1170, "10");
  answers = std::make_unique<ModalAnswers>(h);
  // The answer has to be queued before the message is sent, because the question is modal and
  // holds up the sending call until it is closed.
  answers->Answer("transformation-question.png", {53});  // Escape: No
  panel->SendMessage(kMsgControlNotify + 1011, 1011, 0);
  h.Run();
  EXPECT_EQ(GlyphPoints(*font->GetGlyph(firstGlyph)), before) << "No changes nothing";
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("", {36});
  {
    // The probe lives in its own block so that it is gone before the second probe is created for
    // the larger selection.
    ProgressProbe probe;
    panel->SendMessage(kMsgControlNotify + 1011, 1011, 0);
    h.Run();
    EXPECT_EQ(probe.opened, 0) << "129 glyphs: no progress";
  }
  EXPECT_NE(GlyphPoints(*font->GetGlyph(firstGlyph)), before);
  if (SelectFirst(501) < 501) GTEST_SKIP() << "fewer than 501 glyphs";
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("", {36});
  ProgressProbe probe;
  panel->SendMessage(kMsgControlNotify + 1011, 1011, 0);
  h.Run();
  EXPECT_EQ(probe.opened, 1);
  // Two pumps for each of 501 glyphs give a least count of 1002; more are allowed.
  EXPECT_GE(probe.pumps, 2 * 501) << "moved at every glyph";
}

// The panel's buttons show icons and tell what they do; the arrows step
// what a field holds (a typed fraction kept); the unit stands under the
// last field shown.
TEST_F(TransformationPanelTest, IconsTipsArrowsAndTheUnitUnderTheLastField) {
  Transformation* panel = OpenPanel();
  if (!panel) GTEST_SKIP() << "no NimbusSans or no panel";
  const struct {
    int32_t id;
    int16_t icon;
    const char* tip;
  } buttons[] = {{2029, 3534, "Move"},
                 {2030, 3532, "Rotate"},
                 {2031, 3533, "Scale"},
                 {2032, 3535, "Slant"},
                 {2033, 3531, "Mirror"},
                 {2103, 3478, "Mirror left to right"},
                 {2104, 3479, "Mirror upside down"},
                 {2105, 3404, "Align the selected points"},
                 {1012, 3492, "More actions (Ctrl+T)"},
                 {1014, 3493, "Repeat the last action"}};
  for (const auto& b : buttons) {
    auto* bevel = dynamic_cast<LBevelButton*>(panel->FindChildPane(b.id));
    ASSERT_NE(bevel, nullptr) << b.id;
    EXPECT_EQ(bevel->GetContentIconID(), b.icon) << b.id;
    EXPECT_EQ(PaneToolTipText(bevel), b.tip) << b.id;
  }
  EXPECT_EQ(PaneToolTipText(panel->FindChildPane(1011)), "Apply the transformation (Return)");
  // Gives the top edge expected of the unit when it stands under a field: the field's top plus its
  // height plus a gap of 4.
  const auto below = [&](int32_t id) {
    LPane* field = panel->FindChildPane(id);
    SDimension16 size;
    field->GetFrameSize(size);
    return field->GetFrameLocationInSuper().v + size.height + 4;
  };
  LPane* unit = panel->FindChildPane(1180);
  Choose(panel, tmScale);
  panel->FindChildPane(2035)->SetValue(0);
  panel->SendMessage(kMsgControlNotify + 2035, 2035, 0);
  EXPECT_EQ(PaneToolTipText(panel->FindChildPane(1171)), "Vertical scale");
  EXPECT_EQ(unit->GetFrameLocationInSuper().v, below(1171));
  TypeField(panel, 1170, "12.5");
  LPane* arrows = panel->FindChildPane(1172);
  // The arrows work by the change in their value, not the value itself: one up takes 12.5 to 13.5,
  // and two down from there gives 11.5. The half survives both steps.
  arrows->SetValue(arrows->GetValue() + 1);
  h.Run();
  EXPECT_STREQ(panel->GetDlgItemText(1170).c_str(), "13.5");
  arrows->SetValue(arrows->GetValue() - 2);
  h.Run();
  EXPECT_STREQ(panel->GetDlgItemText(1170).c_str(), "11.5");
  UpdateAndPresent();
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
    h.screen->Screenshot((std::filesystem::path(folder) / "transformation-panel-scale.png").string());
  Choose(panel, tmRotate);
  EXPECT_FALSE(panel->FindChildPane(1171)->IsVisible());
  EXPECT_FALSE(panel->FindChildPane(1173)->IsVisible());
  // Rotate hides the second field, so the unit moves up from under 1171 to under 1170.
  EXPECT_EQ(unit->GetFrameLocationInSuper().v, below(1170));
  EXPECT_EQ(PaneToolTipText(panel->FindChildPane(1170)), "Angle");
  // Back in scale the percentages typed and stepped are still there.
  Choose(panel, tmScale);
  EXPECT_STREQ(panel->GetDlgItemText(1170).c_str(), "11.5");
  UpdateAndPresent();
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder) {
    Choose(panel, tmMirror);
    UpdateAndPresent();
    h.screen->Screenshot((std::filesystem::path(folder) / "transformation-panel-mirror.png").string());
  }
}

}  // namespace

namespace {

// The real panel over a glyph window of NimbusSans "H": the refreshed glyph
// window sets its apply button (off for a locked outline), and Apply moves
// the selected nodes only, with one undo step and the glyph window told.
class TransformationPanelGlyphWindow : public EditToolWindow {
 protected:
  // The panel's windows are registered before the frame is made, and the settings are reset in
  // between so that it starts from defaults. The result is null if the frame or its content is not
  // of the expected type.
  Transformation* Panel() {
    RegisterTransformWindows();
    TheTransformationSettings() = TRANSFORMATIONSETTINGS();
    MakeFrameObject(FrameObjectKind::kTransformationFrame, frame.get(), nullptr, 0);
    frame->SendMessage(kMsgCommand + ID_SHOW_TRANSFORMATION, ID_SHOW_TRANSFORMATION, 0);
    h.Run();
    auto* panelFrame = dynamic_cast<CTTFrame*>(frame->Panel(FMAIN::FramePanel::kTransformation));
    return panelFrame ? dynamic_cast<Transformation*>(panelFrame->content) : nullptr;
  }
};

TEST_F(TransformationPanelGlyphWindow, TheApplyButtonFollowsTheLockAndApplyMovesTheSelectedNodes) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  Transformation* panel = Panel();
  ASSERT_NE(panel, nullptr);
  window->SetFocus();
  h.Run();
  canvas->lockFlags = kLockOutline;
  // The button's state is brought up to date by this message, so it is sent again after each
  // change of the lock.
  frame->SendMessage(kMsgPanelCommand, 2015, 0);
  EXPECT_FALSE(panel->FindChildPane(1011)->IsEnabled()) << "a locked outline";
  canvas->lockFlags = 0;
  frame->SendMessage(kMsgPanelCommand, 2015, 0);
  EXPECT_TRUE(panel->FindChildPane(1011)->IsEnabled());
  // Node 0 alone selected, moved by (25, -10).
  glyph->UnselectAll();
  glyph->GetNode(0)->header |= nSELECTED;
  const int x0 = glyph->GetNode(0)->X(0, 0, 1), y0 = glyph->GetNode(0)->Y(0, 0, 1);
  const int x1 = glyph->GetNode(1)->X(0, 0, 1), y1 = glyph->GetNode(1)->Y(0, 0, 1);
  panel->FindChildPane(2029)->SetValue(1);
  panel->SendMessage(kMsgControlNotify + 2029, 2029, 0);
  panel->a = 25, panel->b = -10;
  // UpdateData(false) copies the members into the fields. Without it Apply could read the old text
  // back over 25 and -10.
  panel->AFXDialog::UpdateData(false);
  // The undo list may not exist before the first change, which counts as zero steps here.
  const int steps = window->GetFont()->undo ? window->GetFont()->undo->count : 0;
  panel->SendMessage(kMsgControlNotify + 1011, 1011, 0);
  h.Run();
  EXPECT_EQ(glyph->GetNode(0)->X(0, 0, 1), x0 + 25);
  EXPECT_EQ(glyph->GetNode(0)->Y(0, 0, 1), y0 - 10);
  EXPECT_EQ(glyph->GetNode(1)->X(0, 0, 1), x1);
  EXPECT_EQ(glyph->GetNode(1)->Y(0, 0, 1), y1);
  ASSERT_NE(window->GetFont()->undo, nullptr);
  EXPECT_EQ(window->GetFont()->undo->count, steps + 1);
  EXPECT_EQ(TheTransformationSettings().shiftX, 25);
}

}  // namespace

namespace {

// Over a font window, 31 glyphs are each told on their own, 32 as one
// change of the font.
TEST_F(TransformationPanelGlyphWindow, ThirtyOneGlyphsAreToldEachAndThirtyTwoAsOne) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  Transformation* panel = Panel();
  ASSERT_NE(panel, nullptr);
  FCHART* chart = nullptr;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* f = dynamic_cast<FCHART*>(w)) chart = f;
  ASSERT_NE(chart, nullptr);
  FONT* font = chart->GetFont();
  // With the glyph window gone and the chart focused, Apply works on the chart's selected cells
  // instead of the glyph's nodes.
  window->DestroyWindow();
  h.Run();
  chart->SetFocus();
  h.Run();
  panel->FindChildPane(2029)->SetValue(1);
  panel->SendMessage(kMsgControlNotify + 2029, 2029, 0);
  for (int n : {31, 32}) {
    chart->ClearCellSelection();
    for (int i = 0, chosen = 0; i < font->GlyphCount() && chosen < n; ++i)
      if (font->GetGlyph(i) && font->GetGlyph(i)->nodeCount) {
        chart->SelectGlyphCell(i, true);
        ++chosen;
      }
    h.Run();
    // Clearing after the selection has settled leaves just the messages that Apply causes.
    frame->told.clear();
    panel->a = 5, panel->b = 0;
    panel->AFXDialog::UpdateData(false);
    panel->SendMessage(kMsgControlNotify + 1011, 1011, 0);
    h.Run();
    int each = 0, whole = 0;
    for (const auto& t : frame->told) {
      // A true comparison adds 1. A change of the whole font is recognised by its own message
      // together with glyph -1, so 31 glyphs must give 31 and 0, and 32 must give 0 and 1.
      each += t.message == 0x90000434;
      whole += t.message == 0x900003F9 && t.glyph == -1;
    }
    EXPECT_EQ(each, n == 31 ? 31 : 0) << n;
    EXPECT_EQ(whole, n == 31 ? 0 : 1) << n;
  }
}

}  // namespace
