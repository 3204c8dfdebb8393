// The Carbon edit text: what each key filter says of a key, and the field
// by injected input: the maximum length on typing and pasting, the minus
// of filter 4, the clean-up after a paste and Return taken by filter 5.
#include "controls/carbon_edit_text.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/clipboard_text.h"
#include "controls/te32k_window_fixture.h"
#include "platform/carbon/carbon_events.h"

namespace {

TEST(CarbonKeyFilters, VerdictsOfOneKey) {
  const struct {
    int16_t filter;
    const char* text;
    uint32_t modifiers;
    int32_t selectionStart;
    uint8_t verdict;
  } cases[] = {
      {1, "5", 0, 0, kFilterPass},          {1, "a", 0, 0, kFilterRefuse},
      {2, "a", 0, 0, kFilterPass},          {2, "ab", 0, 0, kFilterIgnore},  // several characters at once
      {3, "ab", 0, 0, kFilterPass},         {4, "-", 0, 0, kFilterPass},
      {4, "-", 0, 2, kFilterRefuse},  // a minus only at the start
      {5, "\r", 0, 0, kFilterInsertReturn}, {3, "\r", 0, 0, kFilterCommandKey},
      {1, "\x08", 0, 0, kFilterBackspace},  {1, "\x1C", 0, 0, kFilterNavigation},
      {1, "\x7F", 0, 0, kFilterSpecial},    {1, "a", 0x0100, 0, kFilterPass},    // with Command: the menus' business
      {9, "\x01", 0, 0, kFilterSpecial},    {9, "\xC3\xA9", 0, 0, kFilterPass},  // an unknown filter acts as 3
  };
  for (const auto& c : cases)
    EXPECT_EQ(CarbonKeyFilterVerdict(c.filter, c.text, c.modifiers, c.selectionStart), c.verdict)
        << c.filter << " " << c.text;
}

class CarbonEditTextTest : public TE32KWindowTest {
 public:
  CCarbonEditText* MakeField(int16_t filter, int32_t maxChars, const std::string& text) {
    SPaneInfo info;
    info.width = 200;
    info.height = 22;
    info.left = 20;
    info.top = 20;
    info.superView = window_;
    auto* field = new CCarbonEditText(info, window_, text, 0, filter, maxChars);
    window_->Show();
    h_.Run();
    LCommander::SwitchTarget(field);
    field->SetSelection(int32_t(text.size()), int32_t(text.size()));
    return field;
  }
};

TEST_F(CarbonEditTextTest, TheMaximumHoldsOnTypingAndPasting) {
  CCarbonEditText* field = MakeField(1, 3, "12");
  const int32_t beeps = SysBeepCount();
  Type("3");
  EXPECT_EQ(field->GetText(), "123");
  Type("4");
  EXPECT_EQ(field->GetText(), "123");
  EXPECT_EQ(SysBeepCount(), beeps + 1);
  field->SetSelection(0, 3);
  Type("9");
  EXPECT_EQ(field->GetText(), "9");
  EXPECT_EQ(field->GetValue(), 9);

  CCarbonEditText* wide = MakeField(3, 255, "");
  WriteClipboardText(std::string(300, 'x'));
  Command(wide, cmd_Paste);
  EXPECT_EQ(wide->GetText(), "");
  EXPECT_EQ(SysBeepCount(), beeps + 2);
}

TEST_F(CarbonEditTextTest, APasteIsCleanedUpAndFilterFiveTakesReturn) {
  CCarbonEditText* field = MakeField(4, 255, "");
  const int32_t beeps = SysBeepCount();
  WriteClipboardText("1-2-3");
  Command(field, cmd_Paste);
  EXPECT_EQ(field->GetText(), "123");
  EXPECT_EQ(SysBeepCount(), beeps + 1);
  Type("-");
  EXPECT_EQ(field->GetText(), "123");  // not at the start
  field->SetSelection(0, 0);
  Type("-");
  EXPECT_EQ(field->GetText(), "-123");
  EXPECT_EQ(field->GetValue(), -123);

  // Filter 5 takes Return as a character (the one-line text object shows
  // it as a space); filter 3 leaves it to the system.
  CCarbonEditText* lines = MakeField(5, 255, "ab");
  Key(kReturnKey);
  EXPECT_EQ(lines->GetTextLength(), 3);
  CCarbonEditText* plain = MakeField(3, 255, "ab");
  Key(kReturnKey);
  EXPECT_EQ(plain->GetText(), "ab");
}

}  // namespace
