// The font selection dialog on layout 395 over the open-font list: the
// caller's own font is left out, a font without a font name shows its full
// name, OK answers the chosen font's index, and the radio choice is kept
// for the next dialog.
#include "controls/panels/font_select_dlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/text_utils.h"
#include "controls/panels/control_classes.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "support/app_harness.h"

namespace {

class FontSelectTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    RegisterVeltraxPaneClasses();
  }
  int32_t AddFont(const char* fontName, const char* fullName) {
    auto* font = new FONT(1);
    StrAssign(&font->info.font_name, fontName);
    StrAssign(&font->info.full_name, fullName);
    TheFontList().AddFont(font, nullptr);
    added.push_back(TheFontList().IndexOf(font));
    return added.back();
  }
  void TearDown() override {
    for (auto it = added.rbegin(); it != added.rend(); ++it) TheFontList().RemoveFont(*it);
    MainFrameTest::TearDown();
  }
  std::vector<int32_t> added;
};

TEST_F(FontSelectTest, ListsTheOtherFontsAndAnswersTheChosenOne) {
  const int32_t mine = AddFont("Mine", nullptr);
  const int32_t other = AddFont(nullptr, "Other Full Name");
  CFontSelectDlg dialog(395, &frame);
  dialog.excludedFont = TheFontList().GetFont(mine);
  ASSERT_TRUE(dialog.CreateFromResource(395, &frame, false, -1));
  CListBox list;
  list.SubclassDlgItem(CFontSelectDlg::kFontList, &dialog);
  ASSERT_EQ(list.GetCount(), 1);
  CRefString text;
  list.GetText(0, text);
  EXPECT_STREQ(text, "Other Full Name");
  EXPECT_EQ(dialog.selectedRow, 0);
  dialog.OnOK();
  EXPECT_EQ(dialog.GetResult(), 900);
  EXPECT_EQ(dialog.chosenFont, other);
  list.Detach();
  h.Finish();
}

TEST_F(FontSelectTest, WithOnlyTheCallersFontNothingIsChosenAndTheChoiceIsKept) {
  const int32_t mine = AddFont("Mine", nullptr);
  {
    CFontSelectDlg dialog(395, &frame);
    dialog.excludedFont = TheFontList().GetFont(mine);
    ASSERT_TRUE(dialog.CreateFromResource(395, &frame, false, -1));
    EXPECT_EQ(dialog.selectedRow, -1);
    dialog.SetDlgItemValue(1967, 0);  // the second choice
    dialog.SetDlgItemValue(1968, 1);
    dialog.OnOK();
    EXPECT_EQ(dialog.chosenFont, -1);
  }
  EXPECT_EQ(CFontSelectDlg::choice, 1);
  CFontSelectDlg next(395, &frame);
  ASSERT_TRUE(next.CreateFromResource(395, &frame, false, -1));
  EXPECT_EQ(next.GetDlgItemValue(1968), 1);  // preselected
  next.DestroyWindow();
  h.Finish();
}

}  // namespace
