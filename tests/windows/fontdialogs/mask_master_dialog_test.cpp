// Mask to Master and Expand Master of the font window: the master chosen in
// the dialog takes the selected glyphs' masks, or gives every master its
// outline and advance; a single-master font offers no choice.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/afx_host.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_window.h"
#include "support/font_window_frame.h"
#include "support/modal_answers.h"
#include "support/native_test_fonts.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontdialogs/mask_master_dlg.h"
#include "windows/fontwindow/chart_actions.h"
#include "windows/fontwindow/font_chart.h"

namespace {

// Each test opens a small font in a font window, queues answers for the modal dialog and then
// sends the menu command. The answers must be queued first, because the command does not return
// until the dialog closes. Results are read from the glyph layers, where layer 0 is the first
// master and layer 1 the second.
constexpr uint32_t kMaskToMaster = 33146, kExpandMaster = 33624;

using Points = std::vector<std::pair<int, int>>;

// Flattens one layer into x, y pairs in node order, so two outlines compare equal only when point
// counts, order and coordinates all agree. The contour's own layer count is passed along, which
// lets a one-layer mask be compared with a layer of a two-layer glyph.
Points LayerPoints(const CONTOUR* c, int layer) {
  Points out;
  for (int i = 0; i < c->nodeCount; ++i) {
    const NODE* n = c->GetNode(i);
    for (int p = 0; p < n->PointCount(); ++p) out.emplace_back(n->X(p, layer, c->layers), n->Y(p, layer, c->layers));
  }
  return out;
}

class MaskMaster : public FontWindowFrameTest {
 protected:
  void SetUp() override {
    RegisterFontDialogs();
    FontWindowFrameTest::SetUp();
    // Dialog choices are kept between runs, so they are reset to stop one test's master reaching
    // the next.
    ResetFontDialogsState();
  }
  void TearDown() override {
    answers.Clear();
    FontWindowFrameTest::TearDown();
  }
  // A two-master font: glyph "A" a box in both masters, wider in the
  // second, with a mask of the same structure; glyph "B" without a mask.
  FCHART* OpenTwoMasters() {
    auto* font = new FONT(1);
    font->info.upm = 1000;
    // The axis comes before the glyphs so that they are created with both layers, which the writes
    // to layer 1 below rely on.
    EXPECT_EQ(font->DefineAxis("Weight"), 1);
    for (const char* name : {"A", "B"}) {
      const int g = font->NewGlyph(name, nullptr);
      GLYPH* glyph = font->GetGlyph(g);
      nativetest::AddRect(*glyph, 100, 0, 400, 700);
      for (int i = 0; i < glyph->nodeCount; ++i) {
        NODE* n = glyph->GetNode(i);
        // Doubles x and keeps y: a corner at x 100 in master 0 lies at 200 in master 1.
        n->SetXY(0, 1, glyph->layers, n->X(0, 0, glyph->layers) * 2, n->Y(0, 0, glyph->layers));
      }
      glyph->SetAdvance(0, 500);
      glyph->SetAdvance(1, 900);
    }
    GLYPH* a = font->GetGlyph(0);
    // The mask has a single layer, so only its layer 0 may be read.
    a->mask = new CONTOUR(1);
    nativetest::AddRect(*a->mask, 50, 0, 250, 500);
    return ShowFont(font, "masters.kzd");
  }
  static bool Enabled(FCHART* w, uint32_t command) {
    // Starts as false, so a command that no handler answers counts as disabled.
    bool enabled = false, marked = false;
    uint16_t mark = 0;
    CCmdUI ui(command, &enabled, &marked, &mark, nullptr);
    w->SendMessage(kMsgCommandState | command, 0, reinterpret_cast<LPARAM>(&ui));
    return enabled;
  }
  // Chooses item `item` (1-based) of the front dialog's master pop-up.
  static std::function<void()> ChooseMaster(int item) {
    // The lookup waits until the closure runs, when the dialog is the front window.
    return [item] { LWindow::FetchWindowObject(FrontWindow())->FindPaneByID(1630)->SetValue(item); };
  }
  ModalAnswers answers{h};
};

TEST_F(MaskMaster, TheChosenMasterTakesTheMask) {
  FCHART* w = OpenTwoMasters();
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  GLYPH* a = font->GetGlyph(0);
  ASSERT_NE(a->mask, nullptr);
  // Copied before the command runs, to compare against afterwards.
  const Points first = LayerPoints(a, 0), mask = LayerPoints(a->mask, 0);
  w->chart->DeselectAll();
  w->chart->SetSelected(font->CellToGlyphIndexReverse(1), true);
  EXPECT_FALSE(Enabled(w, kMaskToMaster));  // "B" has no mask
  // "B" stays selected: one masked glyph in the selection is enough.
  w->chart->SetSelected(font->CellToGlyphIndexReverse(0), true);
  EXPECT_TRUE(Enabled(w, kMaskToMaster));

  // Cancelled: nothing changes.
  answers.Answer("", {53});
  w->SendMessage(kMsgCommand | kMaskToMaster, 0, 0);
  EXPECT_NE(LayerPoints(a, 1), mask);
  answers.Answer("mask-to-master.png", {36}, "", 0.2, ChooseMaster(2));
  w->SendMessage(kMsgCommand | kMaskToMaster, 0, 0);
  EXPECT_EQ(LayerPoints(a, 1), mask);
  EXPECT_EQ(LayerPoints(a, 0), first);
  EXPECT_NE(font->modified, 0);
}

TEST_F(MaskMaster, ExpandMasterGivesEveryMasterTheChosenOne) {
  FCHART* w = OpenTwoMasters();
  ASSERT_NE(w, nullptr);
  FONT* font = w->GetFont();
  GLYPH* b = font->GetGlyph(1);
  // Taken beforehand, since the command rewrites the glyph's layers.
  const Points second = LayerPoints(b, 1);
  w->chart->SetSelected(font->CellToGlyphIndexReverse(1), true);
  EXPECT_TRUE(Enabled(w, kExpandMaster));
  answers.Answer("expand-master.png", {36}, "", 0.2, ChooseMaster(2));
  w->SendMessage(kMsgCommand | kExpandMaster, 0, 0);
  EXPECT_EQ(LayerPoints(b, 0), second);
  // Master 0 began at 500; the low 16 bits now hold master 1's 900.
  EXPECT_EQ(b->GetAdvance(0, nullptr) & 0xFFFF, 900u);
}

TEST_F(MaskMaster, ASingleMasterFontOffersNoChoice) {
  auto* font = new FONT(1);
  font->NewGlyph("A", nullptr);
  FCHART* w = ShowFont(font, "single.kzd");
  ASSERT_NE(w, nullptr);
  CMaskMasterDlg dialog(nullptr, CMaskMasterDlg::Mode::kMaskToMaster);
  dialog.font = font;
  std::string shown;
  // Starts opposite to the expected result, so the check fails if the closure never runs.
  bool enabled = true;
  answers.Answer("mask-master-single.png", {36}, "", 0.2, [&] {
    LPane* popup = LWindow::FetchWindowObject(FrontWindow())->FindPaneByID(1630);
    shown = popup->GetText();
    enabled = popup->IsEnabled();
  });
  // 900 is the OK button's ID, returned when Return closes the dialog.
  EXPECT_EQ(dialog.DoModal(), 900);
  EXPECT_EQ(shown, "Single master");
  EXPECT_FALSE(enabled);
  EXPECT_EQ(dialog.master, 0);
}

}  // namespace
