// The parallel path dialog: its first showing after a program start, the
// same-distance box switching the second field at once and storing its
// value even when the dialog is cancelled, typed distances held within
// -1000 to 1000, and the distance pair and flag the callers pass.
#include "windows/glyphwindow/parallel_dialog.h"

#include <gtest/gtest.h>

#include "app/fmain.h"
#include "controls/buttons/spin_box.h"
#include "platform/kit/l_pane.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "windows/glyphwindow/glyphwindow_state.h"

namespace {

class ParallelDialog : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetGlyphWindowState();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetGlyphWindowState();
  }
  void ClickItem(CParallelDlg& dialog, int32_t id) {
    AFXHost* item = dialog.GetDlgItem(id);
    ASSERT_NE(item, nullptr);
    const Point p = PaneGlobalPoint(item->GetPane(), 6, 6);
    h.Click(p.h, p.v);
  }
  bool Enabled(CParallelDlg& dialog, int32_t id) {
    AFXHost* item = dialog.GetDlgItem(id);
    return item && item->IsWindowEnabled();
  }
  ModalAnswers answers{h};
};

TEST_F(ParallelDialog, FirstShowingAndTheSameDistanceBoxKeptThroughCancel) {
  CParallelDlg dialog(frame.get());
  int32_t first = 0, second = 0, same = 0, side = -1, remove = -1, join = -1;
  bool secondOn = true, secondOnAfterClick = false;
  answers.Answer("parallel-path.png", {}, "", 0.2, [&] {
    first = dialog.GetDlgItem(1471)->GetPane()->GetValue();
    second = dialog.GetDlgItem(1472)->GetPane()->GetValue();
    same = dialog.GetDlgItem(2070)->GetPane()->GetValue();
    side = dialog.GetDlgItem(1473)->GetPane()->GetValue();
    remove = dialog.GetDlgItem(2094)->GetPane()->GetValue();
    join = dialog.GetDlgItem(2095)->GetPane()->GetValue();
    secondOn = Enabled(dialog, 1472);
    ClickItem(dialog, 2070);
    h.Run();
    secondOnAfterClick = Enabled(dialog, 1472);
  });
  answers.Answer("", {53}, "", 0.6);
  EXPECT_EQ(dialog.DoModal(), 901);
  EXPECT_EQ(first, 20);
  EXPECT_EQ(second, 20);
  EXPECT_EQ(same, 1);
  EXPECT_EQ(side, 1);
  EXPECT_EQ(remove, 0);
  EXPECT_EQ(join, 0);
  EXPECT_FALSE(secondOn);
  EXPECT_TRUE(secondOnAfterClick);
  // Cancel keeps what the click stored.
  EXPECT_EQ(ParallelPathSettings().same, 0);
}

TEST_F(ParallelDialog, TypedDistancesStayInRangeAndTheCallersPackThem) {
  ParallelPathSettings().same = 0;
  CParallelDlg dialog(frame.get());
  answers.Answer("", {}, "", 0.2, [&] {
    // Typed, past the arrows' range.
    auto* field = dynamic_cast<CMESpinBox*>(dialog.GetDlgItem(1471)->GetPane());
    ASSERT_NE(field, nullptr);
    field->GetField()->SetText("5000");
    dialog.GetDlgItem(1472)->GetPane()->SetValue(-35);
  });
  answers.Answer("", {}, "", 0.5, [&] { ClickItem(dialog, 900); });
  EXPECT_EQ(dialog.DoModal(), 900);
  const PARALLELPATHSETTINGS& s = ParallelPathSettings();
  EXPECT_EQ(s.first, 1000);
  EXPECT_EQ(s.second, -35);
  EXPECT_EQ(PackParallelDistances(s), (uint32_t(uint16_t(int16_t(-35))) << 16) | 1000u);
  EXPECT_EQ(ParallelPathFlag(s), 2);
  // With the same distance the first goes in both halves, whatever the
  // second field shows.
  PARALLELPATHSETTINGS both = s;
  both.first = 35;
  both.same = 1;
  EXPECT_EQ(PackParallelDistances(both), (35u << 16) | 35u);
  both.side = 2;
  EXPECT_EQ(ParallelPathFlag(both), 0);
}

}  // namespace
