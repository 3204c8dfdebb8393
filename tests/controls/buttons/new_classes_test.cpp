// Every pane class registered beyond the first half, built from one line
// of a fixture layout each and shown in a screenshot; then the spin box,
// the link and text buttons, the radio group, the pop-up button and the
// bevel tab strip driven as a person would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/buttons/bevel_buttons.h"
#include "controls/buttons/font_popup.h"
#include "controls/buttons/spin_box.h"
#include "controls/buttons/text_buttons.h"
#include "controls/layout_dialog_fixture.h"
#include "controls/panels/scroller_views.h"
#include "controls/panels/splitters.h"
#include "controls/text/unicode_edit_text.h"
#include "framework/window_services.h"
#include "platform/kit/radio_group_view.h"
#include "support/temp_dir.h"

namespace {

// Hears the messages of the panes it listens to.
struct ClassMessageLog : LListener {
  std::vector<MessageT> messages;
  void ListenToMessage(MessageT message, void*) override { messages.push_back(message); }
};

class NewClassesTest : public LayoutDialogTest {
 public:
  void SetUp() override {
    LayoutDialogTest::SetUp();
    SetURLOpener([this](const std::vector<std::string>& argv) {
      opened.push_back(argv);
      return 0;
    });
    BuildDialog("new_classes.layout", host_);
  }
  void TearDown() override {
    SetURLOpener(nullptr);
    LayoutDialogTest::TearDown();
  }
  AFXHost host_;
  std::vector<std::vector<std::string>> opened;
};

TEST_F(NewClassesTest, EachClassBuildsFromItsLayoutLine) {
  EXPECT_NE(PaneOf<CMESpinBox>(1), nullptr);
  EXPECT_NE(PaneOf<LRadioGroupView>(2), nullptr);
  EXPECT_NE(PaneOf<CCmdBevelButton>(3), nullptr);
  EXPECT_NE(PaneOf<CCmdSFBevelButton>(4), nullptr);
  EXPECT_NE(PaneOf<CCmdDlgBevelButton>(5), nullptr);
  EXPECT_NE(PaneOf<CCmdRoundBevelButton>(6), nullptr);
  EXPECT_NE(PaneOf<CCmdDlgRoundBevelButton>(7), nullptr);
  EXPECT_NE(PaneOf<CCmdSFHBevelButton>(8), nullptr);
  EXPECT_NE(PaneOf<CBevelButtonWithHelp>(9), nullptr);
  EXPECT_NE(PaneOf<CRoundBevelButtonWithHelp>(10), nullptr);
  EXPECT_NE(PaneOf<CPopupButton>(13), nullptr);
  EXPECT_NE(PaneOf<CURLButton>(14), nullptr);
  EXPECT_NE(PaneOf<CTextButton>(15), nullptr);
  EXPECT_NE(PaneOf<LFontPopup>(16), nullptr);
  EXPECT_NE(PaneOf<CCarbonXEditTextImp>(17), nullptr);
  EXPECT_NE(PaneOf<CSplitterView>(31), nullptr);
  EXPECT_NE(PaneOf<CDividerPane>(33), nullptr);
  EXPECT_NE(PaneOf<CHDividerPane>(34), nullptr);
  EXPECT_NE(PaneOf<CScrollerView>(40), nullptr);
  EXPECT_NE(PaneOf<CFramedScrollerView>(43), nullptr);
  // The rounded variants are the theme's rounded bevel (15).
  EXPECT_EQ(PaneOf<LBevelButton>(6)->GetKind(), 15);
  EXPECT_EQ(PaneOf<LBevelButton>(7)->GetKind(), 15);
  EXPECT_EQ(PaneOf<LBevelButton>(10)->GetKind(), 15);
  EXPECT_EQ(PaneOf<LBevelButton>(3)->GetKind(), 3);
  h_.Run();
  TempDir dir;
  const std::string png = (dir.path() / "classes.png").string();
  ASSERT_TRUE(h_.backend.Screenshot(png));
  if (const char* keep = std::getenv("VX_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
}

TEST_F(NewClassesTest, TheSpinBoxKeepsFieldAndArrowsInStep) {
  auto* spin = PaneOf<CMESpinBox>(1);
  ASSERT_NE(spin, nullptr);
  ClassMessageLog log;
  spin->AddListener(&log);
  LEditText* field = spin->GetField();
  LLittleArrows* arrows = spin->GetArrows();
  // Typing moves the arrows: 12.6 reads as 13; abc as the field's integer.
  LCommander::SwitchTarget(field);
  field->SelectAll();
  Type("12.6");
  EXPECT_EQ(arrows->GetValue(), 13);
  EXPECT_EQ(spin->GetValue(), 13);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back(), 11u);
  field->SelectAll();
  Type("abc");
  EXPECT_EQ(arrows->GetValue(), 0);
  // The up arrow writes the field, selects it and is told once.
  spin->SetValue(5);
  log.messages.clear();
  ClickAt(arrows, 8, 4);
  h_.Run();
  EXPECT_EQ(arrows->GetValue(), 6);
  EXPECT_EQ(field->GetText(), "6");
  int32_t start = -1, end = -1;
  field->GetSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(log.messages, std::vector<MessageT>{12u});
  spin->SetRange(0, 10);
  int32_t lo = -1, hi = -1;
  spin->GetRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 10);
  spin->RemoveListener(&log);
}

TEST_F(NewClassesTest, TheLinkButtonOpensOnlyItsAddress) {
  auto* link = PaneOf<CURLButton>(14);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetText(), "Site: http://example.org/fonts");
  EXPECT_EQ(link->GetURL(), "http://example.org/fonts");
  ClickAt(link, 5, 5);
  h_.Run();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].back(), "http://example.org/fonts");
  EXPECT_FALSE(link->IsHilited());
  link->SetText("Elsewhere");
  EXPECT_EQ(link->GetURL(), "http://example.org/fonts");  // the address keeps its first value
}

TEST_F(NewClassesTest, TheRadioGroupKeepsOneOnAndThePopupButtonItsFace) {
  auto* group = PaneOf<LRadioGroupView>(2);
  ASSERT_NE(group, nullptr);
  ClickAt(PaneOf<LPane>(22), 5, 5);
  h_.Run();
  EXPECT_EQ(PaneOf<LControl>(22)->GetValue(), 1);
  EXPECT_EQ(PaneOf<LControl>(21)->GetValue(), 0);
  EXPECT_EQ(group->GetCurrentRadio(), PaneOf<LControl>(22));

  auto* button = PaneOf<CPopupButton>(13);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetValue(), 0);
  button->SetValue(2);
  EXPECT_EQ(button->GetValue(), 2);
  EXPECT_EQ(button->GetText(), "Actions");
}

TEST_F(NewClassesTest, TheUnicodeFieldCutsItsDescriptorAt255) {
  auto* field = PaneOf<CCarbonXEditTextImp>(17);
  ASSERT_NE(field, nullptr);
  field->SetUnicodeText(std::string(300, 'x'));
  unsigned char text[256];
  field->GetDescriptor(text);
  EXPECT_EQ(text[0], 255);
  field->SetValue(-42);
  EXPECT_EQ(field->GetValue(), -42);
  EXPECT_EQ(field->GetUnicodeText(), "-42");
  field->SetUnicodeText(
      "Stra\xC3\x9F"
      "e");
  field->GetDescriptor(text);
  EXPECT_EQ(text[0], 6);  // one byte a character in the 8-bit form
}

TEST_F(NewClassesTest, ThreeTabsKeepTheRowCentred) {
  SPaneInfo info;
  info.paneID = 90;
  info.left = 10;
  info.top = 300;
  info.width = 400;
  info.height = 30;
  info.visible = true;
  info.enabled = true;
  info.superView = dialogWindow_;
  auto* strip = new CBevelTabStrip(info);
  for (const char* title : {"Glyph", "Metrics", "Font"}) strip->AddTab(title);
  ASSERT_EQ(strip->Tabs().size(), 3u);
  const SPoint32 first = strip->Tabs().front()->GetFrameLocationInSuper();
  SDimension16 size;
  strip->Tabs().back()->GetFrameSize(size);
  const SPoint32 last = strip->Tabs().back()->GetFrameLocationInSuper();
  const int32_t leftRoom = first.h, rightRoom = 400 - (last.h + size.width);
  EXPECT_LE(std::abs(leftRoom - rightRoom), 4) << leftRoom << " " << rightRoom;
  EXPECT_EQ(strip->GetSelectedTab(), 3);
  EXPECT_EQ(size.height, 22);
  ClickAt(strip->Tabs().front(), 5, 5);
  h_.Run();
  EXPECT_EQ(strip->GetSelectedTab(), 1);
  EXPECT_EQ(strip->Tabs()[2]->GetValue(), 0);
}

}  // namespace

namespace {

// The command target's side of an empty pop-up menu: it fills the menu
// when asked and notes every command it is given.
struct MenuFiller : LAttachment {
  int fills = 0;
  std::vector<CommandT> commands;
  void ExecuteSelf(MessageT message, void* ioParam) override {
    if (message == cmd_FillCommandMenu) {
      auto* request = static_cast<SFillCommandMenu*>(ioParam);
      ++fills;
      EXPECT_EQ(request->command, CommandT(5));
      AppendMenuItemText(request->menu, "One", 0, 0, nullptr);
      AppendMenuItemText(request->menu, "Two", 0, 0, nullptr);
      SetExecuteHost(false);
    } else if (message == 5) {
      commands.push_back(CommandT(message));
      SetExecuteHost(false);
    } else {
      SetExecuteHost(true);
    }
  }
};

class BevelMenuTest : public LayoutDialogTest {
 public:
  void SetUp() override {
    LayoutDialogTest::SetUp();
    menu_ = NewMenu(700, reinterpret_cast<const unsigned char*>("\004Fill"));
    InsertMenu(menu_, -1);
    BuildDialog("bevel_menu.layout", host_);
  }
  void TearDown() override {
    LayoutDialogTest::TearDown();
    DeleteMenu(700);
    DisposeMenu(menu_);
  }
  AFXHost host_;
  MenuRef menu_ = nullptr;
};

TEST_F(BevelMenuTest, AnEmptyMenuIsTheTargetsToFillForOneClick) {
  auto* button = PaneOf<CCmdDlgBevelButton>(1);
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->GetMenu(), menu_);
  auto* filler = new MenuFiller;
  dialogWindow_->AddAttachment(filler);
  // A release on the button itself, no item chosen: the menu was filled for
  // the click, the button's command went out, and the menu is empty again.
  ClickAt(button, 10, 10);
  h_.Key(0x35);  // Escape, should the menu stay open for keys
  h_.Run();
  EXPECT_EQ(filler->fills, 1);
  EXPECT_EQ(filler->commands, std::vector<CommandT>{5});
  EXPECT_EQ(CountMenuItems(menu_), 0);
  EXPECT_FALSE(button->menuFilled);
  // The next click asks again.
  Pause();
  ClickAt(button, 10, 10);
  h_.Key(0x35);
  h_.Run();
  EXPECT_EQ(filler->fills, 2);
  EXPECT_EQ(CountMenuItems(menu_), 0);
}

}  // namespace
