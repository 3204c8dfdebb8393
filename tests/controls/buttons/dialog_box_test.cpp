// The dialog-box window's buttons, shortcuts and messages; the row key
// selector; and the small combo box on a pop-up menu (its items, values,
// sorting, arrows and the command it sends instead of broadcasting).
#include "controls/buttons/dialog_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls/buttons/combo_box.h"
#include "controls/te32k_window_fixture.h"
#include "controls/text/combo_edit_text.h"
#include "platform/carbon/carbon_menus.h"

namespace {

// Bits of an event's modifiers field, combined with | in the key cases below.
constexpr UInt16 kCmd = 0x0100, kShiftMod = 0x0200, kOption = 0x0800, kControl = 0x1000;

// Packs the character into the low byte of the message and the key code into the byte above it.
// The cast to uint8_t keeps a negative char from spreading its sign bits over the key code.
EventRecord KeyEvent(char c, uint8_t code, UInt16 modifiers, UInt16 what = keyDown) {
  EventRecord e;
  e.what = what;
  e.message = UInt32(uint8_t(c)) | (UInt32(code) << 8);
  e.modifiers = modifiers;
  return e;
}

// A commander that keeps the keys and commands it is given.
class KeptCommander : public LCommander {
 public:
  explicit KeptCommander(LCommander* super) : LCommander(super) {}
  std::vector<char> keys;
  std::vector<std::pair<CommandT, int32_t>> commands;
  bool HandleKeyPress(const EventRecord& event) override {
    keys.push_back(char(event.message & charCodeMask));
    return true;
  }
  // The parameter is read as a pointer to a 32-bit item number; a null one is recorded as 0.
  // Returning true ends the command here, so it does not travel further up the chain.
  bool ObeyCommand(CommandT command, void* ioParam) override {
    commands.emplace_back(command, ioParam ? *static_cast<int32_t*>(ioParam) : 0);
    return true;
  }
};

// Builds a dialog with three push buttons for the key tests. The result and the visibility of the
// dialog together show whether a key was taken as an answer.
class DialogBoxTest : public TE32KWindowTest {
 public:
  // The buttons are made first, since the default and cancel buttons are then named by pane ID.
  // Without them the dialog has no button for Return. The caller deletes the dialog.
  CVXDialogBox* MakeDialog(LCommander* super, bool withDefault) {
    auto* dialog = new CVXDialogBox(kMovableModalWindowClass, 0, Rect{100, 100, 200, 400}, "Dialog", super);
    const struct {
      PaneIDT id;
      // 902 is a plain message with no dialog answer behind it, unlike the messages of the other
      // two buttons.
      const char* title;
      MessageT message;
    } buttons[] = {{1, "OK", msg_DialogOK}, {2, "Open", 902}, {3, "Cancel", msg_DialogCancel}};
    for (const auto& b : buttons) {
      SPaneInfo info;
      info.paneID = b.id;
      info.width = 80;
      info.height = 20;
      info.left = 10 + 90 * (b.id - 1);
      info.top = 60;
      info.superView = dialog;
      new LPushButton(info, b.message, 0, 0, 1, b.title);
    }
    if (withDefault) {
      dialog->SetDefaultButton(1);
      dialog->SetCancelButton(3);
    }
    dialog->FinishCreate();
    dialog->Show();
    return dialog;
  }
};

TEST_F(DialogBoxTest, ShortcutsDefaultAndCancelKeysAndMessages) {
  CVXDialogBox* dialog = MakeDialog(app_, true);
  EXPECT_EQ(dialog->FindShortcut('O'), dialog->FindPaneByID(1));
  EXPECT_EQ(dialog->FindShortcut('C'), dialog->FindPaneByID(3));
  EXPECT_EQ(dialog->FindShortcut('P'), nullptr);  // "Open" has no upper-case letter left

  // Command with Option or Control, and a repeating key, must not answer the dialog; Shift beside
  // Command makes no difference.
  const struct {
    const char* name;
    EventRecord key;
    int32_t result;
  } cases[] = {
      {"Command-Option-O", KeyEvent('o', 0x1F, kCmd | kOption), 0},
      {"Control-Command-O", KeyEvent('o', 0x1F, kCmd | kControl), 0},
      {"a held Command-O", KeyEvent('o', 0x1F, kCmd, autoKey), 0},
      {"Command-Shift-O", KeyEvent('O', 0x1F, kCmd | kShiftMod), kModalOK},
      {"Command-C", KeyEvent('c', 0x08, kCmd), kModalCancel},
      {"Return", KeyEvent(13, 0x24, 0), kModalOK},
      {"Enter", KeyEvent(3, 0x4C, 0), kModalOK},
      {"Escape", KeyEvent(27, 0x35, 0), kModalCancel},
      {"Command-period", KeyEvent('.', 0x2F, kCmd), kModalCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialog->SetResult(0);
    // An answer in the previous case has hidden the dialog, so it is shown again, or the
    // visibility check would see the old state.
    dialog->Show();
    dialog->HandleKeyPress(c.key);
    EXPECT_EQ(dialog->GetResult(), c.result);
    EXPECT_EQ(dialog->IsVisible(), c.result == 0);  // an answer closes (hides) it
  }
  dialog->SetResult(0);
  dialog->ListenToMessage(902, nullptr);
  EXPECT_EQ(dialog->GetResult(), 0);
  dialog->ListenToMessage(msg_DialogThird, nullptr);
  EXPECT_EQ(dialog->GetResult(), kModalThird);
  delete dialog;
}

// The unused Return must arrive at the super commander exactly once and leave the result at 0.
TEST_F(DialogBoxTest, ReturnWithoutADefaultButtonGoesToTheSuperCommander) {
  KeptCommander super(app_);
  CVXDialogBox* dialog = MakeDialog(&super, false);
  dialog->HandleKeyPress(KeyEvent(13, 0x24, 0));
  EXPECT_EQ(dialog->GetResult(), 0);
  // An assertion that stops the test, because the next line indexes the first key.
  ASSERT_EQ(super.keys.size(), 1u);
  EXPECT_EQ(super.keys[0], 13);
  delete dialog;
}

// The selector turns arrow keys into row selections on a table that allows several selected rows.
// Each case gives the rows selected before and after one key.
TEST_F(DialogBoxTest, UpAndDownMoveOneSelectedRow) {
  SPaneInfo info;
  info.width = 100;
  info.height = 60;
  info.superView = window_;
  auto* table = new LTableView(info, SViewInfo{});
  table->SetTableSelector(new LTableMultiSelector(table));
  table->InsertCols(1, 0);
  LSingleRowKeySelector selector(table);
  // With nothing selected, Down enters at the first row and Up at the last. From rows 1 and 2,
  // Down goes on from the lower one and leaves only row 3, while Shift keeps row 2 and adds 3.
  const struct {
    const char* name;
    UInt32 rows;
    std::vector<TableIndexT> before;
    char key;
    UInt16 modifiers;
    std::vector<TableIndexT> after;
  } cases[] = {
      {"Down with nothing selected", 3, {}, kDownArrowCharCode, 0, {1}},
      {"Up with nothing selected", 3, {}, kUpArrowCharCode, 0, {3}},
      {"Down on the last row", 3, {3}, kDownArrowCharCode, 0, {3}},
      {"Up on the first row", 3, {1}, kUpArrowCharCode, 0, {1}},
      {"Down from two rows", 3, {1, 2}, kDownArrowCharCode, 0, {3}},
      {"Shift-Down adds a row", 3, {2}, kDownArrowCharCode, kShiftMod, {2, 3}},
      {"an empty table", 0, {}, kDownArrowCharCode, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows are rebuilt for each case, as the cases differ in row count and starting selection.
    table->RemoveAllRows(false);
    table->InsertRows(c.rows, 0);
    for (TableIndexT row : c.before) table->SelectCell(STableCell(row, 1));
    // Up and Down are sent with the same key code, so only the character tells the selector which
    // way to move.
    EventRecord key = KeyEvent(c.key, 0x7D, c.modifiers);
    EXPECT_FALSE(selector.Execute(msg_KeyPress, &key));  // the table does not take it too
    std::vector<TableIndexT> selected;
    STableCell cell;
    while (table->GetNextSelectedCell(cell)) selected.push_back(cell.row);
    EXPECT_EQ(selected, c.after);
  }
  EventRecord other = KeyEvent('a', 0, 0);
  // True hands the key back: a letter is not the selector's to take.
  EXPECT_TRUE(selector.Execute(msg_KeyPress, &other));
}

// Assembles the small combo box from its edit text and its pop-up button, inside the test window.
class PopupComboTest : public TE32KWindowTest {
 public:
  // A command of 0 makes the combo broadcast its choices; any other number is sent to the target
  // commander. Both parts must exist before FinishCreate.
  LComboBox* MakeCombo(CommandT command) {
    SPaneInfo info;
    info.paneID = 40;
    info.width = 200;
    info.height = 22;
    info.left = 10;
    info.top = 10;
    info.superView = window_;
    auto* combo = new LComboBox(info, SViewInfo{}, command);
    SPaneInfo part;
    part.superView = combo;
    part.height = 22;
    part.width = 170;
    part.paneID = kComboEditID;
    new CComboEditText(part, window_, "", 0);
    part.paneID = kComboButtonID;
    // The part record is reused, so height and superview carry over. The text's 170 pixels, a gap
    // of 5 and the button's 25 fill the width of 200.
    part.left = 175;
    part.width = 25;
    MenuRef menu = nullptr;
    CreateNewMenu(300, 0, &menu);
    new LPopupButton(part, 0, menu);
    // Gives back the reference that CreateNewMenu returned, once the button has been built with
    // the menu.
    ReleaseMenu(menu);
    combo->FinishCreate();
    return combo;
  }
};

TEST_F(PopupComboTest, ItemsKeepTheirValuesThroughSortingAndArrowsStopAtTheEnds) {
  LComboBox* combo = MakeCombo(0);
  EXPECT_EQ(combo->AddString("pear"), 0);
  EXPECT_EQ(combo->AddString("apple"), 1);
  EXPECT_EQ(combo->AddString("fig"), 2);
  // AddString answers with positions from 0, but item data is addressed from 1. Item 3 exists
  // without a value and reads 0; item 4 does not exist and reads -1.
  EXPECT_EQ(combo->GetItemData(3), 0);
  EXPECT_EQ(combo->GetItemData(4), -1);
  combo->SetItemData(1, 10);
  combo->SetItemData(2, 20);
  combo->SetItemData(3, 30);
  combo->SortItems();
  EXPECT_EQ(combo->GetItemText(1), "apple");
  EXPECT_EQ(combo->GetItemText(2), "fig");
  EXPECT_EQ(combo->GetItemText(3), "pear");
  // The values travel with their texts: apple, added second with 20, is now first, and pear takes
  // its 10 to the end.
  EXPECT_EQ(combo->GetItemData(1), 20);
  EXPECT_EQ(combo->GetItemData(2), 30);
  EXPECT_EQ(combo->GetItemData(3), 10);
  // The search matches inside a text: "ea" is found in "pear".
  EXPECT_EQ(combo->FindString(0, "ea"), 3);
  EXPECT_EQ(combo->GetSelectedIndex(), 0);

  std::vector<intptr_t> codes;
  struct Codes : LListener {
    std::vector<intptr_t>* codes;
    void ListenToMessage(MessageT message, void* p) override {
      // 40 is the combo's pane ID, used as its message; the pointer carries a small integer code
      // and is never dereferenced.
      if (message == 40) codes->push_back(reinterpret_cast<intptr_t>(p));
    }
  } heard;
  heard.codes = &codes;
  combo->AddListener(&heard);
  combo->SetCurSel(1);
  // 1 stands for Up and 0 for Down. After the Up the selection is item 1; two Downs reach item 3
  // and the last one stays there.
  for (intptr_t up : {1, 0, 0, 0}) combo->ListenToMessage(msg_ComboArrow, reinterpret_cast<void*>(up));
  EXPECT_EQ(combo->GetSelectedIndex(), 3);
  EXPECT_EQ(combo->GetEditText(), "pear");
  // Four codes for four arrows: a key that cannot move still reports, and SetCurSel adds none.
  EXPECT_EQ(codes, (std::vector<intptr_t>{2, 2, 2, 2}));  // Up on the first item stays and reports
}

TEST_F(PopupComboTest, ACommandGoesToTheTargetInsteadOfABroadcast) {
  LComboBox* combo = MakeCombo(5000);
  combo->AddString("one");
  combo->AddString("two");
  KeptCommander target(app_);
  // The target has to be in place before the choice, because the command goes to whichever
  // commander is the target then.
  LCommander::SwitchTarget(&target);
  combo->GetButton()->SetValue(2);  // as a choice in the menu
  ASSERT_EQ(target.commands.size(), 1u);
  // The command arrives with the chosen item's number, counted from 1, as its parameter.
  EXPECT_EQ(target.commands[0], std::make_pair(CommandT(5000), int32_t(2)));
  EXPECT_EQ(combo->GetEditText(), "two");
  // The local target is about to be destroyed, so the application becomes the target again first.
  LCommander::SwitchTarget(app_);
}

}  // namespace
