// The TrueType autohinting options dialog: the options word shown in its
// switches and tolerance, stored back on OK with the bits it does not show
// kept, left alone on Cancel, and opened from the hinting tool's menu.
#include "windows/hinting/tth_autohint.h"

#include <gtest/gtest.h>

#include "app/fmain.h"
#include "framework/settings/options.h"
#include "platform/kit/l_pane.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"

namespace {

// Drives the modal autohinting dialog on an options word and checks what the word holds
// afterwards. Each test queues a key and a callback in answers before the dialog opens; the
// callback reads or changes the controls while the dialog waits, and the key then closes it.
// DoModal gives 900 after Return and 901 after Escape.
constexpr uint16_t kAutohintReturn = 36, kAutohintEscape = 53;

class AutohintOptionsDialog : public MainFrameTestWith<FMAIN> {
 protected:
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
  }
  // A missing control gives -1, which matches neither the on nor the off state expected below.
  int32_t Shown(CTTH_Autohint& dialog, int32_t id) {
    LPane* pane = dialog.FindChildPane(id);
    return pane ? pane->GetValue() : -1;
  }
  ModalAnswers answers{h};
};

TEST_F(AutohintOptionsDialog, DefaultWordShowsToleranceSevenAndItsSwitches) {
  int32_t word = 0x3B07;
  CTTH_Autohint dialog(frame.get(), &word);
  struct {
    int32_t id, on;
  } shown[6] = {{1729, 0}, {1475, 0}, {1473, 0}, {1474, 0}, {1477, 0}, {1476, 0}};
  std::string tolerance;
  answers.Answer("tth_autohint_options.png", {kAutohintEscape}, "", 0.2, [&] {
    for (auto& s : shown) s.on = Shown(dialog, s.id);
    tolerance = dialog.GetDlgItemText(1730).c_str();
  });
  EXPECT_EQ(dialog.DoModal(), 901);
  EXPECT_EQ(tolerance, "7");
  // 0x3B07 has bits 8, 9, 11, 12 and 13 set and bit 10 clear, so 1473 alone is off.
  for (const auto& s : shown) EXPECT_EQ(s.on, s.id == 1473 ? 0 : 1) << s.id;
  EXPECT_EQ(word, 0x3B07) << "Cancel stores nothing";
}

TEST_F(AutohintOptionsDialog, OkStoresTheLowByteAndKeepsHiddenBits) {
  // 300 is 0x12C, of which the low byte 0x2C (44) is stored. Clicking 1473 sets bit 10, turning
  // 0x01 in the second byte into 0x05; clicking 1729 clears bit 8, 0x3B to 0x3A. Bits 14 and 31
  // have no switch and must survive.
  const struct {
    int32_t start;
    const char* typed;
    int32_t toggle;  // a switch clicked, 0 none
    int32_t stored;
  } rows[] = {
      {0x3B07, "300", 0, 0x3B00 | 44},
      {0x4000 | 0x3B07, "7", 0, 0x4000 | 0x3B07},
      {int32_t(0x80000000u) | 0x0107, "9", 1473, int32_t(0x80000000u) | 0x0509},
      {0x3B07, "7", 1729, 0x3A07},
  };
  for (const auto& row : rows) {
    int32_t word = row.start;
    CTTH_Autohint dialog(frame.get(), &word);
    answers.Answer("", {kAutohintReturn}, "", 0.2, [&] {
      dialog.SetDlgItemText(1730, row.typed);
      if (row.toggle) {
        LPane* box = dialog.FindChildPane(row.toggle);
        ASSERT_NE(box, nullptr);
        box->SetValue(!box->GetValue());
      }
    });
    EXPECT_EQ(dialog.DoModal(), 900) << row.typed;
    EXPECT_EQ(word, row.stored) << std::hex << row.start;
    answers.Clear();
  }
}

TEST_F(AutohintOptionsDialog, EditsTheProgramPreferenceByDefault) {
  OPTIONS* options = AfxGetOptions();
  ASSERT_NE(options, nullptr);
  options->TTHHintingOptions = 0x10000 | 0x3B07;
  answers.Answer("", {kAutohintReturn}, "", 0.2, [&] {
    // The dialog is created inside the call, so it has to be found among the open ones.
    for (AFXDialog* d : AfxOpenDialogs())
      if (auto* a = dynamic_cast<CTTH_Autohint*>(d)) a->SetDlgItemText(1730, "12");
  });
  EXPECT_TRUE(RunTTHAutohintDialog(frame.get()));
  EXPECT_EQ(options->TTHHintingOptions, 0x10000 | 0x3B0C);
}

}  // namespace
