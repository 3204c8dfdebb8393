// The fixture dialog run modally on the memory screen: typing, Tab and
// Return end it with 900 and the exchange fills the variables; Escape ends
// it with 901; a failing exchange keeps it open; menu commands are disabled
// while it runs. Then the exchange functions and button roles without a
// loop.
#include "framework/dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/message_box.h"
#include "platform/kit/controls.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"

namespace {

constexpr int32_t kFixtureDialog = 20000;
constexpr uint32_t kProbe = 0x90000600;

class FixtureDialog : public AFXDialog {
 public:
  explicit FixtureDialog(AFXHost* parent) : AFXDialog(kFixtureDialog, parent) {}
  int32_t outline = 1;
  CRefString name = "abc";
  int32_t size = 2;
  bool failSave = false;
  int saves = 0;
  struct States {
    bool newCommand, minusTwo, high;
    int32_t modal;
  };
  std::vector<States> probes;

  void DoDataExchange(CDataExchange* dx) override {
    DDX_Value(dx, 1, outline);
    DDX_Text(dx, 3, name);
    DDX_CBIndex(dx, 4, size);
    if (dx->m_bSaveAndValidate) {
      ++saves;
      if (failSave) throw 1;
    }
  }
  int OnInitDialog() override {
    int r = AFXDialog::OnInitDialog();
    SetButtonRole(1, 900);
    return r;
  }
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == kProbe) {
      LCommander* target = LCommander::GetTarget();
      auto state = [&](CommandT c) {
        bool enabled = false, mark = false;
        UInt16 m = 0;
        Str255 text{0};
        target->ProcessCommandStatus(c, enabled, mark, m, text);
        return enabled;
      };
      probes.push_back({state(cmd_New), state(-2), state(0x10000), AfxModalCount()});
      return 1;
    }
    return AFXDialog::WindowProc(message, w, l);
  }
};

// A palette dialog: its window asks to float.
class PaletteDialog : public AFXDialog {
 public:
  explicit PaletteDialog(AFXHost* parent) : AFXDialog(kFixtureDialog, parent) {}
  int IsFloating() override { return 1; }
};

constexpr uint32_t kOpenPalette = 0x90000601;

// A modal dialog that opens a palette over itself while it runs, and lets
// the test look at it then.
class OwnerDialog : public FixtureDialog {
 public:
  using FixtureDialog::FixtureDialog;
  std::unique_ptr<PaletteDialog> palette;
  WindowClass ownClass = 0;
  std::function<void()> whileOpen;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == kOpenPalette) {
      ownClass = GetWindowClass(GetWindow()->GetMacWindow());
      palette = std::make_unique<PaletteDialog>(this);
      palette->CreateFromResource(kFixtureDialog, this, false, -1);
      if (whileOpen) whileOpen();
      palette->DestroyWindow();
      return 1;
    }
    return FixtureDialog::WindowProc(message, w, l);
  }
};

class Frame : public AFXMainFrameWnd {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == kMsgCommandState + cmd_New) {
      reinterpret_cast<CCmdUI*>(l)->Enable(true);
      return 1;
    }
    return AFXMainFrameWnd::WindowProc(message, w, l);
  }
};

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Open(800, 600));
    h.Start(&frame);
  }
  void TearDown() override { h.Close(); }
  AppHarness h;
  Frame frame;
};

TEST_F(DialogsTest, TypingTabAndReturnEndTheDialogWithOKAndTheExchangeFillsTheVariables) {
  FixtureDialog dialog(&frame);
  dialog.PostMessage(kProbe);
  h.Key(48);  // Tab into the edit field (its text selected)
  h.Type("Glyph");
  h.Key(36);  // Return
  EXPECT_EQ(dialog.DoModal(), 900);
  EXPECT_STREQ(dialog.name.c_str(), "Glyph");
  EXPECT_EQ(dialog.outline, 1);
  EXPECT_EQ(dialog.size, 2);
  EXPECT_GE(dialog.saves, 1);
  // Commands below 0x10000 are disabled while it runs; -2 is not.
  ASSERT_EQ(dialog.probes.size(), 1u);
  EXPECT_EQ(dialog.probes[0].modal, 1);
  EXPECT_FALSE(dialog.probes[0].newCommand);
  EXPECT_TRUE(dialog.probes[0].minusTwo);
  EXPECT_EQ(AfxModalCount(), 0);
  // After the dialog the command is enabled again.
  bool enabled = false, mark = false;
  UInt16 m = 0;
  Str255 text{0};
  frame.GetApplicationObject()->ProcessCommandStatus(cmd_New, enabled, mark, m, text);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(dialog.GetPane(), nullptr);  // the window made for the run is gone
  h.Finish();
}

TEST_F(DialogsTest, EscapeCancelsAndTheVariablesFollowedTheControlsMeanwhile) {
  FixtureDialog dialog(&frame);
  h.Key(48);
  h.Type("Changed");
  h.Key(53);  // Escape
  EXPECT_EQ(dialog.DoModal(), 901);
  // Each change that no handler took ran an exchange (controls into
  // variables); Cancel runs none after the loop.
  EXPECT_STREQ(dialog.name.c_str(), "Changed");
  EXPECT_EQ(dialog.GetResult(), 901);
  h.Finish();
}

TEST_F(DialogsTest, AFailingExchangeKeepsTheDialogOpen) {
  FixtureDialog dialog(&frame);
  dialog.failSave = true;
  h.Key(36);  // OK refused: the exchange fails
  h.Key(53);  // the dialog is still there to cancel
  EXPECT_EQ(dialog.DoModal(), 901);
  EXPECT_EQ(dialog.saves, 1);
  h.Finish();
}

TEST_F(DialogsTest, TheExchangeLoadsTheControlsAndANestedPassDoesNothing) {
  FixtureDialog dialog(&frame);
  ASSERT_TRUE(dialog.CreateFromResource(kFixtureDialog, &frame, false, -1));
  // Creation ran the first exchange: variables into the controls.
  EXPECT_EQ(dialog.GetDlgItemValue(1), 1);
  EXPECT_STREQ(dialog.GetDlgItemText(3).c_str(), "abc");
  EXPECT_EQ(dialog.GetDlgItemValue(4), 3);
  EXPECT_EQ(dialog.GetDefaultButton(), 900);
  EXPECT_EQ(dialog.GetCancelButton(), 901);
  auto* ok = dynamic_cast<LPushButton*>(dialog.FindChildPane(900));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->IsDefaultButton());
  dialog.SetDlgItemValue(1, 0);
  dialog.pauseCount = 1;  // an exchange is running
  EXPECT_EQ(dialog.UpdateData(true), 1);
  EXPECT_EQ(dialog.outline, 1);
  dialog.pauseCount = 0;
  EXPECT_EQ(dialog.UpdateData(true), 1);
  EXPECT_EQ(dialog.outline, 0);
  // A missing item makes the pass fail.
  struct Missing : FixtureDialog {
    using FixtureDialog::FixtureDialog;
    void DoDataExchange(CDataExchange* dx) override {
      int32_t v = 0;
      DDX_Value(dx, 77, v);
    }
  };
  Missing missing(&frame);
  EXPECT_EQ(missing.CreateFromResource(kFixtureDialog, &frame, false, -1), 1);
  EXPECT_EQ(missing.UpdateData(true), 0);
  missing.DestroyWindow();
  dialog.DestroyWindow();
  h.Finish();
}

// A dialog that binds its check box to a host of its own, as dialogs bind
// their control wrappers, and counts the notices of the check box and of
// the pop-up (which it reaches through a wrapper fetched by ID).
class BoundDialog : public FixtureDialog {
 public:
  using FixtureDialog::FixtureDialog;
  AFXHost box;
  int boxNotices = 0, popupNotices = 0;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, 1, box);
    FixtureDialog::DoDataExchange(dx);
  }
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    // Counted, not taken: the exchange follows.
    if (message == kMsgControlNotify + 1) ++boxNotices;
    if (message == kMsgControlNotify + 4) ++popupNotices;
    return FixtureDialog::WindowProc(message, w, l);
  }
};

TEST_F(DialogsTest, ABoundControlTellsItsDialogOnceAndAnUntakenNoticeStillExchanges) {
  BoundDialog dialog(&frame);
  ASSERT_EQ(dialog.CreateFromResource(kFixtureDialog, &frame, false, -1), 1);
  auto* check = dynamic_cast<LControl*>(dialog.FindChildPane(1));
  auto* popup = dynamic_cast<LControl*>(dialog.FindChildPane(4));
  ASSERT_TRUE(check && popup);
  ASSERT_EQ(dialog.outline, 1);
  check->SimulateHotSpotClick(1);
  EXPECT_EQ(dialog.boxNotices, 1);
  EXPECT_EQ(dialog.outline, 0);  // the variable followed the box
  // A wrapper made on demand stands for the dialog's own listening too.
  ASSERT_NE(dialog.GetDlgItem(4), nullptr);
  popup->SetValue(2);
  EXPECT_EQ(dialog.popupNotices, 1);
  EXPECT_EQ(dialog.size, 1);
  // A wrapper that stops listening (a change made without notice) keeps
  // the dialog from hearing it as well.
  dialog.box.StopListening();
  check->SetValue(1);
  dialog.box.StartListening();
  EXPECT_EQ(dialog.boxNotices, 1);
  dialog.DestroyWindow();
  h.Finish();
}

// The number, text and date exchanges over the fixture's items: the edit
// field 3 as a number field, the label 2 as a platform string, and a clock
// made in code as item 50.
class NumbersDialog : public AFXDialog {
 public:
  explicit NumbersDialog(AFXHost* parent) : AFXDialog(kFixtureDialog, parent) {}
  int32_t count = 7;
  int32_t check = 1;
  std::string label = "Name:";
  CTime when;
  bool withClock = false;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Value2(dx, 1, check);
    DDX_CFText(dx, 2, label);
    if (withClock) DDX_DateTime(dx, 50, when);
    DDX_EditInt(dx, 3, count);
  }
};

TEST_F(DialogsTest, ANumberFieldTakesWholeNumbersOnlyAndAFailedSaveKeepsTheVariable) {
  NumbersDialog dialog(&frame);
  ASSERT_EQ(dialog.CreateFromResource(kFixtureDialog, &frame, false, -1), 1);
  EXPECT_STREQ(dialog.GetDlgItemText(3).c_str(), "7");  // loaded at creation
  dialog.ShowWindow(5);
  struct Case {
    const char* text;
    int ok;
    int32_t count;
  } cases[] = {
      {"42", 1, 42},         {" -7 ", 1, -7}, {"+5", 1, 5}, {"-2147483648", 1, INT32_MIN},
      {"2147483648", 0, -1}, {"abc", 0, -1},  {"", 0, -1},  {"12abc", 0, -1},
      {"1.5", 0, -1},        {"+-3", 0, -1},
  };
  for (const Case& c : cases) {
    dialog.count = -1;
    dialog.SetDlgItemText(3, c.text);
    EXPECT_EQ(dialog.UpdateData(true), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(dialog.count, c.count) << '"' << c.text << '"';
  }
  // OK refuses the field with a message that names it by its label and
  // shows what it holds, and gives it the focus with its text selected,
  // for retyping (the passes above, as while the person types, leave it).
  auto* edit = dynamic_cast<LEditText*>(dialog.FindChildPane(3));
  ASSERT_NE(edit, nullptr);
  std::string message;
  ModalAnswers answers(h);
  answers.Answer("", {36}, "", 0.2, [&] {
    for (AFXDialog* open : AfxOpenDialogs())
      if (auto* box = dynamic_cast<CMessageBox*>(open)) message = box->Text();
  });
  dialog.OnOK();
  EXPECT_NE(message.find("\u201cName\u201d"), std::string::npos) << message;
  EXPECT_NE(message.find("+-3"), std::string::npos) << message;
  EXPECT_EQ(LCommander::GetTarget(), edit);
  int32_t start = -1, end = -1;
  edit->GetSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);  // "+-3"
  // Loading writes the number as text; the other exchanges ran too.
  dialog.count = 1234;
  dialog.label = "Größe:";
  EXPECT_EQ(dialog.UpdateData(false), 1);
  EXPECT_STREQ(dialog.GetDlgItemText(3).c_str(), "1234");
  EXPECT_EQ(dialog.FindChildPane(2)->GetText(), "Größe:");
  dialog.SetDlgItemValue(1, 0);
  dialog.SetDlgItemText(2, "Width:");
  EXPECT_EQ(dialog.UpdateData(true), 1);
  EXPECT_EQ(dialog.check, 0);
  EXPECT_EQ(dialog.label, "Width:");
  dialog.DestroyWindow();
  h.Finish();
}

TEST_F(DialogsTest, ADateExchangeMovesTheClocksAbsoluteTime) {
  NumbersDialog dialog(&frame);
  ASSERT_EQ(dialog.CreateFromResource(kFixtureDialog, &frame, false, -1), 1);
  SPaneInfo info;
  info.paneID = 50;
  info.width = 120;
  info.height = 20;
  info.superView = dynamic_cast<LView*>(dialog.GetPane());
  auto* clock = new LControlPane(info, 50, 0, 0, 0, "");
  clock->FinishCreate();
  dialog.withClock = true;
  // A clock that holds no time leaves the variable alone.
  dialog.when.SetAbsolute(1000.0);
  EXPECT_EQ(dialog.UpdateData(true), 1);
  EXPECT_EQ(dialog.when.GetAbsolute(), 1000.0);
  dialog.when.SetAbsolute(7.5e8);
  EXPECT_EQ(dialog.UpdateData(false), 1);
  double shown = 0;
  clock->GetDataTag(0, kControlClockAbsoluteTimeTag, sizeof shown, &shown);
  EXPECT_EQ(shown, 7.5e8);
  double later = 7.5e8 + 86400;
  clock->SetDataTag(0, kControlClockAbsoluteTimeTag, sizeof later, &later);
  EXPECT_EQ(dialog.UpdateData(true), 1);
  EXPECT_EQ(dialog.when.GetAbsolute(), later);
  EXPECT_EQ(dialog.when.GetSeconds(), uint32_t(later + CTime::kSeconds1904To2001));
  dialog.DestroyWindow();
  h.Finish();
}

TEST_F(DialogsTest, APaletteMadeOverADialogInItsModalRunFloatsAsAUtilityWindow) {
  OwnerDialog owner(&frame);
  int checked = 0;
  owner.whileOpen = [&] {
    ++checked;
    ASSERT_TRUE(owner.palette->GetWindow());
    PaletteDialog& palette = *owner.palette;
    WindowRef w = palette.GetWindow()->GetMacWindow();
    EXPECT_TRUE(palette.IsFloatingOverModal());
    EXPECT_EQ(GetWindowClass(w), kUtilityWindowClass);
    WindowAttributes attributes = 0;
    GetWindowAttributes(w, &attributes);
    EXPECT_EQ(attributes & (kWindowNoActivatesAttribute | kWindowHideOnSuspendAttribute),
              kWindowNoActivatesAttribute | kWindowHideOnSuspendAttribute);
    // The modal dialog keeps the activation.
    EXPECT_EQ(ActiveNonFloatingWindow(), owner.GetWindow()->GetMacWindow());
    // Its floating state follows the activation messages.
    palette.SendMessage(WM_SETFLOATING, 0, 0);
    EXPECT_EQ(GetWindowClass(w), kFloatingWindowClass);
    palette.SendMessage(WM_SETFLOATING, 1, 0);
    EXPECT_EQ(GetWindowClass(w), kUtilityWindowClass);
  };
  owner.PostMessage(kOpenPalette);
  h.Key(53);
  EXPECT_EQ(owner.DoModal(), 901);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(owner.ownClass, kMovableModalWindowClass);
  EXPECT_FALSE(owner.palette->IsFloatingOverModal());  // destroying it ended the state

  // The same palette over a dialog that runs no modal loop keeps its class
  // and ignores the floating messages.
  FixtureDialog modeless(&frame);
  ASSERT_EQ(modeless.CreateFromResource(kFixtureDialog, &frame, false, -1), 1);
  PaletteDialog loose(&modeless);
  ASSERT_EQ(loose.CreateFromResource(kFixtureDialog, &modeless, false, -1), 1);
  WindowRef lw = loose.GetWindow()->GetMacWindow();
  const WindowClass before = GetWindowClass(lw);
  EXPECT_NE(before, kUtilityWindowClass);
  EXPECT_FALSE(loose.IsFloatingOverModal());
  loose.SendMessage(WM_SETFLOATING, 0, 0);
  EXPECT_EQ(GetWindowClass(lw), before);
  loose.DestroyWindow();
  modeless.DestroyWindow();
  h.Finish();
}

}  // namespace
