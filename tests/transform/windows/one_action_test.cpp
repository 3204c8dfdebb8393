// The one-action dialog over the program's main frame and a real font
// window on NimbusSans: Cmd-T opens it, SCALE 80 % about the box centre is
// chosen and applied to the selected glyphs (asked first above 128), the
// boxes match fontTools' TransformPen, Repeat applies it again, and the
// metrics bar's Set Width opens the dialog on WIDTH.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/font_window_frame.h"
#include "support/modal_answers.h"
#include "support/progress_probe.h"
#include "support/test_files.h"
#include "transform/action_base.h"
#include "transform/action_kinds.h"
#include "transform/windows/action_panels.h"
#include "transform/windows/one_action_dialog.h"
#include "transform/windows/transform_windows.h"

namespace {

const char* const kNimbus = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
constexpr uint16_t kKeyT = 17, kKeyReturn = 36;
constexpr uint32_t kCommandKey = 0x100;

// fontTools' boxes of every glyph scaled by 0.8 about the centre of its
// box (exact bounds rounded outwards), rounded outwards again.
const char* const kScaledBoxes = R"(
import math, sys
from fontTools.t1Lib import T1Font
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.transformPen import TransformPen
t = T1Font(sys.argv[1]); t.parse(); gs = t.getGlyphSet()
for name in gs.keys():
    b = BoundsPen(gs); gs[name].draw(b)
    if not b.bounds: continue
    x0, y0, x1, y1 = math.floor(b.bounds[0]), math.floor(b.bounds[1]), math.ceil(b.bounds[2]), math.ceil(b.bounds[3])
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    s = BoundsPen(gs); gs[name].draw(TransformPen(s, (0.8, 0, 0, 0.8, cx - 0.8 * cx, cy - 0.8 * cy)))
    print(name, math.floor(s.bounds[0]), math.floor(s.bounds[1]), math.ceil(s.bounds[2]), math.ceil(s.bounds[3]))
)";

struct Box {
  int left, bottom, right, top;
};

class OneActionTest : public FontWindowFrameTest {
 protected:
  void SetUp() override {
    FontWindowFrameTest::SetUp();
    RegisterTransformWindows();
  }
  void TearDown() override {
    answers.reset();
    FreeOneActionPrototypes();
    OneActionSelectedKind() = -1;
    OneActionLastKind() = -1;
    RegisterFrameDialog(FrameDialogKind::kOneAction, nullptr);
    FontWindowFrameTest::TearDown();
  }
  FCHART* OpenNimbus() {
    if (!std::filesystem::exists(kNimbus)) return nullptr;
    int index = -1;
    if (TheFontList().OpenFont(kNimbus, &index, -1) != 0) return nullptr;
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    h.Run();
    if (!LastFontWindow()) frame->OpenFontWindow();
    h.Run();
    font = TheFontList().GetCurrentFont();
    return LastFontWindow();
  }
  // The first n glyphs with an outline, their cells selected.
  std::vector<int> SelectGlyphs(FCHART* chart, int n) {
    std::vector<int> chosen;
    chart->ClearCellSelection();
    for (int i = 0; i < font->GlyphCount() && int(chosen.size()) < n; ++i) {
      const GLYPH* g = font->GetGlyph(i);
      if (!g || g->nodeCount == 0 || (g->components && g->components->count)) continue;
      chart->SelectGlyphCell(i, true);
      chosen.push_back(i);
    }
    h.Run();
    return chosen;
  }
  Box BoxOf(int i) {
    __RECT<short> r;
    font->GetGlyph(i)->GetBoundingBox(0, &r);
    return {r.left, std::min(r.top, r.bottom), r.right, std::max(r.top, r.bottom)};
  }
  // Inside the dialog: SCALE chosen in the tree, 80 % proportional about
  // the box centre (the outline only) typed into its panel, then OK.
  void ScaleEightyInTheDialog() {
    auto* dialog = dynamic_cast<COneAction*>(AfxOpenDialogs().empty() ? nullptr : AfxOpenDialogs().back());
    ASSERT_NE(dialog, nullptr);
    dialog->tree.SelectItem(dialog->items[akScale]);
    dialog->SendMessage(0xDE6D0000u + 1599, 0, 0);
    CTR_Core* panel = OneActionPrototype(akScale)->panel;
    ASSERT_NE(panel, nullptr);
    panel->FindChildPane(1421)->SetValue(1);
    panel->SendMessage(kMsgControlNotify + 1421, 1421, 0);
    panel->FindChildPane(1415)->SetValue(2);
    panel->FindChildPane(1424)->SetValue(0);  // the outline alone, not the metrics
    auto* x = dynamic_cast<LEditText*>(panel->FindChildPane(1419));
    ASSERT_TRUE(x && LCommander::SwitchTarget(x));
    x->SelectAll();
    h.Type("80");
    h.Run();
    h.Key(kKeyReturn);  // the panel's values into the tree, nothing applied
    h.Run();
    UpdateAndPresent();
    // The tree's label says the choices in words.
    EXPECT_STREQ(OneActionPrototype(akScale)->GetDescription().c_str(), "Scale 80% x 80% about the centre, hints too");
    // Every label, the new description too, ends clear of the tree's
    // scroll bar: no text in the last pixels before it.
    LPane* scroller = dialog->FindChildPane(1598);
    ASSERT_NE(scroller, nullptr);
    Rect frame{};
    scroller->CalcPortFrameRect(frame);
    Point topLeft{frame.top, frame.left}, bottomRight{frame.bottom, frame.right};
    scroller->PortToGlobalPoint(topLeft);
    scroller->PortToGlobalPoint(bottomRight);
    int inked = 0;
    for (int y = topLeft.v + 2; y < bottomRight.v - 2; ++y)
      for (int x = bottomRight.h - 15 - 4; x < bottomRight.h - 15; ++x) {
        const uint32_t c = h.PixelAt(x, y);
        inked += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 0x80;
      }
    EXPECT_EQ(inked, 0);
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
      h.screen->Screenshot((std::filesystem::path(folder) / "one-action-scale.png").string());
    dialog->SendMessage(kMsgControlNotify + 900, 900, 0);
  }
  struct CommandState {
    bool enabled;
    std::string text;
  };
  CommandState State(uint32_t command) {
    bool on = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {0};
    CCmdUI ui(command, &on, &usesMark, &mark, text);
    frame->SendMessage(kMsgCommandState + command, command, reinterpret_cast<LPARAM>(&ui));
    return {on, std::string(reinterpret_cast<const char*>(text + 1), text[0])};
  }
  FONT* font = nullptr;
  std::unique_ptr<ModalAnswers> answers;
};

TEST_F(OneActionTest, ScaleOverMoreThan128GlyphsAsksAndMatchesFontTools) {
  FCHART* chart = OpenNimbus();
  if (!chart) GTEST_SKIP() << "no NimbusSans";
  const std::string out = RunCapture({"/usr/bin/python3", "-c", kScaledBoxes, kNimbus});
  ASSERT_FALSE(out.empty()) << "fontTools did not run";
  std::map<std::string, Box> expected;
  std::istringstream lines(out);
  for (std::string name; lines >> name;) {
    Box b;
    lines >> b.left >> b.bottom >> b.right >> b.top;
    expected[name] = b;
  }
  const std::vector<int> chosen = SelectGlyphs(chart, 129);
  ASSERT_EQ(chosen.size(), 129u);
  const int untouched = [&] {
    for (int i = 0; i < font->GlyphCount(); ++i)
      if (std::find(chosen.begin(), chosen.end(), i) == chosen.end() && font->GetGlyph(i) &&
          font->GetGlyph(i)->nodeCount)
        return i;
    return -1;
  }();
  ASSERT_GE(untouched, 0);
  const Box before = BoxOf(untouched);
  EXPECT_TRUE(State(ID_ACTION_ONEACTION).enabled);
  EXPECT_FALSE(State(ID_ACTION_REPEAT).enabled) << "nothing applied yet";
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("one-action-dialog.png", {}, "", 0.2, [&] { ScaleEightyInTheDialog(); });
  answers->Answer("one-action-question.png", {kKeyReturn}, "", 0.4);
  chart->SetFocus();
  {
    // A run that asked shows its progress, moved at every glyph.
    ProgressProbe probe;
    h.Key(kKeyT, kCommandKey);
    h.RunFor(3);
    EXPECT_EQ(probe.opened, 1);
    EXPECT_GE(probe.pumps, 2 * 129);
  }
  EXPECT_EQ(OneActionLastKind(), akScale);
  EXPECT_EQ(TransformNotify, &FMAIN::PassTransformNotice);
  EXPECT_TRUE(font->modified);
  int compared = 0;
  for (int i : chosen) {
    const GLYPH* g = font->GetGlyph(i);
    auto it = expected.find(g->name);
    if (it == expected.end()) continue;
    const Box got = BoxOf(i);
    EXPECT_NEAR(got.left, it->second.left, 1) << g->name;
    EXPECT_NEAR(got.bottom, it->second.bottom, 1) << g->name;
    EXPECT_NEAR(got.right, it->second.right, 1) << g->name;
    EXPECT_NEAR(got.top, it->second.top, 1) << g->name;
    ++compared;
  }
  EXPECT_EQ(compared, 129);
  const Box after = BoxOf(untouched);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  // Above 128 glyphs nothing is kept for undo.
  EXPECT_EQ(font->undo ? font->undo->count : 0, 0);
  // Repeat names the action and applies it again (asked again).
  const CommandState repeat = State(ID_ACTION_REPEAT);
  EXPECT_TRUE(repeat.enabled);
  EXPECT_NE(repeat.text.find("Scale"), std::string::npos) << repeat.text;
  const Box once = BoxOf(chosen[0]);
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("one-action-repeat-question.png", {kKeyReturn});
  frame->SendMessage(kMsgCommand + ID_ACTION_REPEAT, ID_ACTION_REPEAT, 0);
  h.Run();
  const Box twice = BoxOf(chosen[0]);
  EXPECT_LT(twice.right - twice.left, once.right - once.left);
}

TEST_F(OneActionTest, With128GlyphsThereIsNoQuestionAndOneUndoStepPerGlyph) {
  FCHART* chart = OpenNimbus();
  if (!chart) GTEST_SKIP() << "no NimbusSans";
  const std::vector<int> chosen = SelectGlyphs(chart, 128);
  ASSERT_EQ(chosen.size(), 128u);
  const int steps = font->undo ? font->undo->count : 0;
  const Box before = BoxOf(chosen[5]);
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("", {}, "", 0.2, [&] { ScaleEightyInTheDialog(); });
  ProgressProbe probe;
  frame->SendMessage(kMsgCommand + ID_ACTION_ONEACTION, ID_ACTION_ONEACTION, 0);
  h.Run();
  EXPECT_EQ(probe.opened, 0) << "no progress without the question";
  ASSERT_NE(font->undo, nullptr);
  EXPECT_EQ(font->undo->count, steps + 128);
  const Box after = BoxOf(chosen[5]);
  EXPECT_LT(after.right - after.left, before.right - before.left);
}

TEST_F(OneActionTest, SetWidthOpensOnWidthAndCancelForgetsTheLastAction) {
  FCHART* chart = OpenNimbus();
  if (!chart) GTEST_SKIP() << "no NimbusSans";
  SelectGlyphs(chart, 1);
  int32_t shown = -1;
  answers = std::make_unique<ModalAnswers>(h);
  answers->Answer("one-action-set-width.png", {53}, "", 0.2, [&] {
    shown = OneActionSelectedKind();
    // Escape in the panel restores it; the dialog's own Cancel ends it.
    if (!AfxOpenDialogs().empty()) AfxOpenDialogs().back()->SendMessage(kMsgControlNotify + 901, 901, 0);
  });
  frame->SendMessage(kMsgCommand + ID_METRICS_SETWIDTH, ID_METRICS_SETWIDTH, 0);
  h.Run();
  EXPECT_EQ(shown, akWidth);
  EXPECT_EQ(OneActionLastKind(), -1);
  EXPECT_FALSE(State(ID_ACTION_REPEAT).enabled);
}

}  // namespace
