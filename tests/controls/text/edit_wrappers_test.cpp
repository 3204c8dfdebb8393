// The edit control wrapper over each text pane kind of a dialog layout:
// text and selection round trips, silent setters, the notifications typed
// text and clicks send to the dialog, and the read-only state.
#include "controls/text/edit_wrappers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/te32k_window_fixture.h"
#include "controls/text/combo_edit_text.h"
#include "graphics/color_word.h"
#include "platform/kit/controls.h"

namespace {

// Attaches CEdit and CEditEx wrappers to panes by pane ID, acts through them or through typed keys
// and clicks, and compares what the wrapper, the pane itself and the dialog report. The fixture
// lays out panes 1 to 4, and the dialog is a recorder that notes messages from 0xE0000000 to
// 0xE00FFFFF with their WPARAM before handing each message on to AFXHost. Keys need a target, so
// the tests call SwitchTarget before they type. The notes pile up through a test, so checks for
// silence come before the first key or click, and later ones count from there.
class DialogRecorder : public AFXHost {
 public:
  std::vector<std::pair<uint32_t, WPARAM>> notes;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if ((message & 0xFFF00000u) == 0xE0000000u) notes.emplace_back(message, w);
    return AFXHost::WindowProc(message, w, l);
  }
};

class EditWrappersTest : public DialogWindowTest<DialogRecorder> {
 public:
  // One descriptor serves all four panes; each step changes just the ID and the place. Rows 22
  // pixels high at tops 10, 40, 70 and the taller view at 100 do not overlap, so a click lands in
  // one pane only.
  void MakePanes() override {
    SPaneInfo info;
    info.superView = window_;
    info.width = 200;
    info.height = 22;
    info.left = 20;
    info.paneID = 1;
    info.top = 10;
    kit_ = new LEditText(info, window_, "kit", 0);
    info.paneID = 2;
    info.top = 40;
    // Filter 3 takes printing characters, those beyond ASCII included, and refuses Return.
    field_ = new CTE32KField(info, "field", 0, 255, true, false, SelectTE32KKeyFilter(3), window_);
    info.paneID = 3;
    info.top = 70;
    ame_ = new LAMEEditText(info, "ame", 0, 255, true, false, SelectTE32KKeyFilter(3), window_);
    info.paneID = 4;
    info.top = 100;
    info.height = 80;
    custom_ = new LCustomTE32KView(info, SViewInfo{},
                                   CTE32KView::kEditable | CTE32KView::kSelectable | CTE32KView::kWordWrap, 0, window_);
  }

  LEditText* kit_ = nullptr;
  CTE32KField* field_ = nullptr;
  LAMEEditText* ame_ = nullptr;
  LCustomTE32KView* custom_ = nullptr;
};

TEST_F(EditWrappersTest, EachPaneKindRoundTripsItsTextAndSelection) {
  for (int32_t id : {1, 2, 3, 4}) {
    SCOPED_TRACE(id);
    CEdit edit;
    edit.SubclassDlgItem(id, &dialog_);
    edit.SetWindowText("Grüße €");
    CRefString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text.c_str(), "Grüße €");
    if (id != 1) {  // the kit's field copies its descriptor in its own encoding
      char buffer[64];
      // The count is in UTF-8 bytes without the terminator: G, r, e and the space take 1 each, ü
      // and ß 2 each, € 3, which makes 11.
      EXPECT_EQ(edit.GetWindowTextToBuffer(buffer, sizeof buffer), 11);
      EXPECT_STREQ(buffer, "Grüße €");
      // A buffer of one byte has room for the terminator alone, so no text is counted.
      EXPECT_EQ(edit.GetWindowTextToBuffer(buffer, 1), 0);
    }
    edit.SetSel(1, 4);
    int32_t s = 0, e = 0;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 4);
    edit.ReplaceSel("ou");
    edit.GetWindowText(text);
    // Bytes 1 to 4 hold "rü", so the engine keeps the ß; UTF-16 units 1 to 4 hold "rüß", so the
    // kit loses it.
    EXPECT_STREQ(text.c_str(), id == 1 ? "Goue €" : "Gouße €");  // the kit counts UTF-16, the engine bytes
    edit.Detach();
  }
  EXPECT_TRUE(dialog_.notes.empty());  // setters are silent
}

TEST_F(EditWrappersTest, ANegativeSelectionIsClampedBeforeAReplacement) {
  CEdit edit;
  edit.SubclassDlgItem(2, &dialog_);
  edit.SetWindowText("abcdef");
  // A start of -1 once reached the engine's deletion below the text.
  edit.SetSel(-1, 3);
  int32_t s = 0, e = 0;
  edit.GetSel(s, e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 3);
  edit.SetSel(2, 5);
  // Replaces "cde", bytes 2 to 5, which leaves "ab", "X" and "f": four bytes.
  edit.ReplaceSel("X");
  EXPECT_EQ(field_->GetText(), "abXf");
  EXPECT_EQ(edit.GetWindowTextLength(), 4);
  edit.Detach();
}

TEST_F(EditWrappersTest, TypingAndClicksReachTheDialogAsNotifications) {
  CEdit edit;
  edit.SubclassDlgItem(4, &dialog_);
  edit.SetWindowText("text");
  // Setting the text leaves the caret at 0, which is why the typed "x" later stands in front and
  // gives "xtext".
  EXPECT_EQ(custom_->GetTE32KHandle()->selStart, 0);
  EXPECT_TRUE(dialog_.notes.empty());
  LCommander::SwitchTarget(custom_);
  Type("x");
  ASSERT_EQ(dialog_.notes.size(), 1u);
  // The low half of the message is the pane ID, here 4, and the high half tells the kind: 0xE002
  // for typed text in this view, 0xE001 for a click.
  EXPECT_EQ(dialog_.notes[0].first, 0xE0020004u);
  Pause();
  ClickOffset(custom_, 2, 1, kShift);
  ASSERT_EQ(dialog_.notes.size(), 2u);
  EXPECT_EQ(dialog_.notes[1].first, 0xE0010004u);
  // The click's WPARAM carries the modifier keys, so the dialog can tell a Shift-click from a
  // plain one.
  EXPECT_TRUE(dialog_.notes[1].second & kShift);
  EXPECT_EQ(edit.GetLineCount(), 1);

  // Read-only clears the view's editable bit; the keys then pass it by.
  edit.SetReadOnly(true);
  EXPECT_FALSE(custom_->IsEditable());
  Type("y");
  EXPECT_EQ(custom_->GetText(), "xtext");
  edit.SetReadOnly(false);
  EXPECT_TRUE(custom_->IsEditable());
  edit.Detach();
}

TEST_F(EditWrappersTest, TheColouredFieldTakesAFieldColour) {
  CEditEx edit;
  edit.SubclassDlgItem(3, &dialog_);
  edit.SetFieldColor(MakeColorWord(0xFF, 0xFF, 0xFF, 0x00));
  LCommander::SwitchTarget(ame_);
  Type("!");
  ASSERT_EQ(dialog_.notes.size(), 1u);
  // The coloured field sends its text change under 0xE001, the code that stands for a click in the
  // text view of pane 4; a handler has to know the pane kind to read it.
  EXPECT_EQ(dialog_.notes[0].first, 0xE0010003u);  // 'cTxC' from a change by the person
  edit.Detach();
  CEditEx other;
  other.SubclassDlgItem(1, &dialog_);
  // The pane kind is refused here, not the colour: the same 0 is accepted by the created coloured
  // field in the next test.
  EXPECT_THROW(other.SetFieldColor(0), int32_t);
  other.Detach();
}

TEST_F(EditWrappersTest, CreatedEditsAreComboEditTextsAndColouredFields) {
  CEdit edit;
  // The rectangle reads top, left, bottom, right, so the field is 160 wide and 22 high. IDs 30 and
  // 31 keep clear of the fixture's 1 to 4.
  ASSERT_EQ(edit.Create(nullptr, "made", 0x10000000u, Rect{200, 220, 222, 380}, &dialog_, 30), 1);
  auto* combo = dynamic_cast<CComboEditText*>(edit.GetPane());
  ASSERT_NE(combo, nullptr);
  CRefString text;
  edit.GetWindowText(text);
  EXPECT_STREQ(text.c_str(), "made");
  edit.SetReadOnly(true);
  EXPECT_TRUE(combo->IsReadOnly());
  CEditEx coloured;
  ASSERT_EQ(coloured.Create(nullptr, "ex", 0x10000000u, Rect{230, 220, 252, 380}, &dialog_, 31), 1);
  EXPECT_NE(dynamic_cast<LAMEEditText*>(coloured.GetPane()), nullptr);
  coloured.SetFieldColor(0);
}

}  // namespace
