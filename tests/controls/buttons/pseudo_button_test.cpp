// The pseudo buttons of the large combo boxes, by injected clicks and keys:
// a Control-click on a pop-up pseudo button with a menu of its own shows
// that menu (a choice is broadcast as 'CCpb', no item marked, the value
// message kept), and opens the drop-down list like a plain click when the
// menu is the stand-in of ID 9999, or when the button is a fake bevel
// button, which has no menu.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "controls/buttons/combo_box.h"
#include "controls/buttons/drop_down.h"
#include "controls/layout_dialog_fixture.h"
#include "platform/carbon/carbon_menus.h"

namespace {

constexpr uint32_t kControlModifier = 0x1000;

class HeardMessages : public LListener {
 public:
  std::vector<std::pair<MessageT, int32_t>> heard;
  void ListenToMessage(MessageT message, void* ioParam) override {
    heard.emplace_back(message, ioParam ? *static_cast<int32_t*>(ioParam) : 0);
  }
  bool Heard(MessageT message) const {
    for (const auto& h : heard)
      if (h.first == message) return true;
    return false;
  }
};

class PseudoButtonTest : public LayoutDialogTest {
 public:
  void SetUp() override {
    LayoutDialogTest::SetUp();
    BuildDialog("pseudo_buttons.layout", host_);
    if (HasFatalFailure()) return;
    big_ = PaneOf<LBigComboBox>(60);
    small_ = PaneOf<LBigComboBox>(61);
    ASSERT_NE(big_, nullptr);
    ASSERT_NE(small_, nullptr);
    for (LBigComboBox* combo : {big_, small_})
      for (const char* text : {"alpha", "beta", "gamma"}) combo->AddString(text);
  }
  // Clicks the combo's button, then a row of the drop-down list, which
  // opens just below the combo (rows of 16 pixels).
  void ClickButtonAndRow(LBigComboBox* combo, int row, uint32_t modifiers) {
    ClickAt(combo->GetButton(), 6, 6, modifiers);
    SDimension16 size;
    combo->GetFrameSize(size);
    const int dy = size.height + 1 + (row - 1) * 16 + 8;
    const Point at = PaneGlobalPoint(combo, 12, dy);
    h_.Mouse(InputEvent::kMouseMove, at.h, at.v);
    ClickAt(combo, 12, dy);
    h_.Run();
  }

  AFXHost host_;
  LBigComboBox* big_ = nullptr;
  LBigComboBox* small_ = nullptr;
};

TEST_F(PseudoButtonTest, AControlClickShowsTheButtonsOwnMenu) {
  auto* button = dynamic_cast<CMEPseudoButton<LPopupButton>*>(big_->GetButton());
  ASSERT_NE(button, nullptr);
  MenuRef menu = nullptr;
  CreateNewMenu(300, 0, &menu);
  for (const char* text : {"recent one", "recent two"}) AppendMenuItemText(menu, text, 0, 0, nullptr);
  SetItemMark(menu, 1, checkMark);
  button->SetMacMenuH(menu);
  HeardMessages heard;
  button->AddListener(&heard);

  // Released at once, the menu stays open for keys; it opens with its first
  // item under the mouse.
  ClickAt(button, 6, 6, kControlModifier);
  h_.Key(kDownKey);
  h_.Key(kReturnKey);
  h_.Run();
  // The menu's opening is announced first (its owner may fill it).
  EXPECT_EQ(heard.heard,
            (std::vector<std::pair<MessageT, int32_t>>{{msg_PopupMenuOpening, 0}, {msg_PseudoMenuChoice, 2}}));
  CharParameter mark = 1;
  GetItemMark(menu, 1, &mark);
  EXPECT_EQ(mark, noMark);
  EXPECT_EQ(button->GetValueMessage(), msg_ComboChoice);
  EXPECT_FALSE(big_->GetDropDown()->IsVisible());
  EXPECT_EQ(big_->GetSelectedIndex(), -1);  // the list's choice is untouched

  // A plain click still opens the list.
  heard.heard.clear();
  ClickButtonAndRow(big_, 3, 0);
  EXPECT_EQ(big_->GetSelectedIndex(), 3);
  EXPECT_FALSE(heard.Heard(msg_PseudoMenuChoice));

  // The menu of ID 9999 stands for none: the list opens as for a plain click.
  SetMenuID(menu, kPseudoButtonNoMenuID);
  ClickButtonAndRow(big_, 2, kControlModifier);
  EXPECT_EQ(big_->GetSelectedIndex(), 2);
  EXPECT_FALSE(heard.Heard(msg_PseudoMenuChoice));
  button->RemoveListener(&heard);
  ReleaseMenu(menu);
}

TEST_F(PseudoButtonTest, AFakeBevelButtonOpensTheListOnAControlClick) {
  ASSERT_NE(dynamic_cast<CMEPseudoButton<LFakeBevelButton>*>(small_->GetButton()), nullptr);
  ClickButtonAndRow(small_, 2, kControlModifier);
  EXPECT_EQ(small_->GetSelectedIndex(), 2);
  EXPECT_FALSE(small_->GetDropDown()->IsVisible());
}

}  // namespace
