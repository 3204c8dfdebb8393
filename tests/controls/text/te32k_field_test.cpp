// The single-line 32K field, the coloured field that broadcasts changes and
// the broadcasting text view, driven by input in a headless window: the
// maximum length (never splitting a character), the numeric range, the
// read-only state, Home and End, the 255-byte cut, the change broadcasts
// and the edit-control line calls.
#include "controls/text/te32k_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/te32k_window_fixture.h"

namespace {

constexpr uint16_t kHomeKey = 0x73, kEndKey = 0x77, kPageUpKey = 0x74;

// Records what a broadcaster said.
struct MessageLog : LListener {
  std::vector<std::pair<MessageT, void*>> messages;
  void ListenToMessage(MessageT message, void* ioParam) override { messages.emplace_back(message, ioParam); }
};

class TE32KFieldTest : public TE32KWindowTest {
 public:
  template <class Field = CTE32KField>
  Field* MakeField(const std::string& text, int16_t maxChars = 255) {
    SPaneInfo info;
    info.superView = window_;
    info.paneID = 9;
    info.width = 180;
    info.height = 22;
    info.left = 20;
    info.top = 20;
    auto* field = new Field(info, text, 0, maxChars, true, false, SelectTE32KKeyFilter(3), window_);
    window_->Show();
    h_.Run();
    LCommander::SwitchTarget(field);
    h_.Run();
    return field;
  }
};

TEST_F(TE32KFieldTest, TheMaximumLengthTakesWholeCharactersOnly) {
  CTE32KField* field = MakeField(std::string(253, 'a'));
  field->SetSelection(253, 253);
  const int32_t beeps = SysBeepCount();
  Type("é");  // 255 bytes
  EXPECT_EQ(field->GetText().size(), 255u);
  Type("€");  // three more bytes would pass 255: refused whole
  EXPECT_EQ(field->GetText().size(), 255u);
  EXPECT_EQ(SysBeepCount(), beeps + 1);
  // Replacing a selection with one character is allowed while it fits.
  field->SetSelection(0, 3);
  Type("€");
  EXPECT_EQ(field->GetText().size(), 255u);
  EXPECT_EQ(field->GetText().substr(0, 3), "€");
  // The descriptor's 255-byte cut never ends inside a character.
  std::string accents;
  for (int i = 0; i < 150; ++i) accents += "é";
  field->SetText("x" + accents);
  Str255 descriptor;
  field->GetDescriptor(descriptor);
  EXPECT_EQ(descriptor[0], 255);  // "x" and 127 two-byte characters
  field->SetText("é" + std::string(254, 'b'));
  field->GetDescriptor(descriptor);
  EXPECT_EQ(descriptor[0], 255);
  field->SetText("a" + std::string(254, 'b') + "é");
  field->GetDescriptor(descriptor);
  EXPECT_EQ(descriptor[0], 255);
  field->SetText(std::string(254, 'b') + "é");
  field->GetDescriptor(descriptor);
  EXPECT_EQ(descriptor[0], 254);
  delete field;
}

TEST_F(TE32KFieldTest, ANumericFieldKeepsToItsRange) {
  CTE32KField* field = MakeField("150");
  field->SetNumericOnly(true);
  field->SetNumericRange(-500, 1500);
  field->SetSelection(3, 3);
  const int32_t beeps = SysBeepCount();
  Type("1");  // 1501
  EXPECT_EQ(field->GetText(), "150");
  Type("x");
  Type("-");  // not at offset 0
  EXPECT_EQ(SysBeepCount(), beeps + 3);
  Type("0");
  EXPECT_EQ(field->GetText(), "1500");
  EXPECT_EQ(field->GetValue(), 1500);
  field->SetText("");
  Type("-");  // a lone minus reads as 0
  EXPECT_EQ(field->GetText(), "-");
  // Without a range any run of digits and minus signs goes in.
  field->SetNumericRange(0, -1);
  field->SetSelection(1, 1);
  Type("99-9");
  EXPECT_EQ(field->GetText(), "-99-9");
  delete field;
}

TEST_F(TE32KFieldTest, ReadOnlyHomeEndAndKeysPassedUp) {
  CTE32KField* field = MakeField("hello");
  field->SetSelection(2, 2);
  Key(kHomeKey);
  EXPECT_EQ(field->GetTE32KHandle()->selStart, 0);
  Key(kEndKey);
  EXPECT_EQ(field->GetTE32KHandle()->selStart, 5);
  Key(kPageUpKey);  // goes to the window, which ignores it
  EXPECT_TRUE(field->IsTarget());
  field->SetReadOnly(true);
  Type("zz");
  Key(kBackspaceKey);
  Key(kTabKey);  // not even Tab leaves a read-only field
  Command(field, cmd_Clear);
  EXPECT_EQ(field->GetText(), "hello");
  EXPECT_TRUE(field->IsTarget());
  delete field;
}

TEST_F(TE32KFieldTest, TheColouredFieldBroadcastsEachChange) {
  auto* field = MakeField<LAMEEditText>("");
  MessageLog log;
  field->AddListener(&log);
  Type("ab");
  Key(kLeftKey);  // no change, no message
  Key(kBackspaceKey);
  EXPECT_EQ(field->GetText(), "b");
  EXPECT_EQ(log.messages.size(), 3u);
  Command(field, cmd_Undo);
  EXPECT_EQ(field->GetText(), "ab");
  Command(field, cmd_Undo);
  EXPECT_EQ(field->GetText(), "b");
  ASSERT_EQ(log.messages.size(), 5u);
  for (const auto& m : log.messages) EXPECT_EQ(m.first, FourCC("cTxC"));
  delete field;
}

TEST_F(TE32KFieldTest, TheBroadcastingViewAnswersAnEditControlsLineCalls) {
  SPaneInfo info;
  info.superView = window_;
  info.paneID = 12;
  info.width = 200;
  info.height = 100;
  info.left = 20;
  info.top = 60;
  auto* view = new LCustomTE32KView(
      info, SViewInfo{}, CTE32KView::kEditable | CTE32KView::kSelectable | CTE32KView::kWordWrap, 0, window_);
  view->SetText("one\rtwo€\rthree");
  window_->Show();
  h_.Run();
  MessageLog log;
  view->AddListener(&log);

  view->SetSel(5, 5);
  EXPECT_EQ(view->GetLineCount(), 3);
  EXPECT_EQ(view->LineFromChar(-1), 1);
  EXPECT_EQ(view->LineIndex(2), 11);
  EXPECT_EQ(view->LineLength(view->GetTextLength()), 5);  // the line of the last byte
  EXPECT_EQ(view->LineLength(4), 7);                      // "two€\r"
  char buffer[16];
  EXPECT_EQ(view->GetText(buffer, 1), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(view->GetText(buffer, 10), 7);  // the cut stops before "€"
  EXPECT_STREQ(buffer, "one\rtwo");
  EXPECT_EQ(view->GetLine(1, buffer, 16), 7);
  view->SetSel(4, 7);
  view->ReplaceSel("2", 1);
  EXPECT_EQ(view->GetText(), "one\r2€\rthree");

  // Without messages the pane ID goes out with the view; a Control-click
  // keeps the caret but is still told, with its modifiers.
  LCommander::SwitchTarget(view);
  ClickOffset(view, 1, 1, 0x1000);
  EXPECT_EQ(view->GetTE32KHandle()->selStart, 5);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0].first, 12);
  EXPECT_EQ(log.messages[0].second, view);
  view->SetClickMessage(FourCC("cTxC"));
  view->SetChangeMessage(FourCC("cTxE"));
  Pause();
  ClickOffset(view, 1, 1, 0x1000);
  Type("x");
  ASSERT_EQ(log.messages.size(), 3u);
  EXPECT_EQ(log.messages[1].first, FourCC("cTxC"));
  EXPECT_TRUE(reinterpret_cast<intptr_t>(log.messages[1].second) & 0x1000);
  EXPECT_EQ(log.messages[2].first, FourCC("cTxE"));
  delete view;
}

}  // namespace
