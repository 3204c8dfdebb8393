// The message box on the memory screen: each button set answers clicks on
// its buttons, Return and Escape with the codes of their labels; the icon
// follows the style; the box keeps its own copy of the text.
#include "framework/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_harness.h"
#include "support/pane_points.h"

namespace {

struct ButtonCase {
  int32_t pane;
  int32_t code;
};
struct SetCase {
  int32_t style;
  std::vector<ButtonCase> visible;  // right to left
  int32_t onReturn;
  int32_t onEscape;  // 0: Escape does nothing
};

const SetCase kSets[] = {
    {MB_OK, {{503, IDOK}}, IDOK, IDOK},
    {MB_OKCANCEL, {{502, IDOK}, {503, IDCANCEL}}, IDOK, IDCANCEL},
    {MB_OKCANCEL | MB_DEFBUTTON2, {{502, IDOK}, {503, IDCANCEL}}, IDCANCEL, IDCANCEL},
    {MB_ABORTRETRYIGNORE, {{501, IDABORT}, {502, IDRETRY}, {503, IDIGNORE}}, IDABORT, 0},
    {MB_YESNOCANCEL | MB_DEFBUTTON3, {{501, IDYES}, {502, IDNO}, {503, IDCANCEL}}, IDCANCEL, IDCANCEL},
    {MB_YESNO, {{502, IDYES}, {503, IDNO}}, IDYES, 0},
    {MB_RETRYCANCEL, {{502, IDRETRY}, {503, IDCANCEL}}, IDRETRY, IDCANCEL},
};

class MessageBoxTest : public MainFrameTest {};

TEST_F(MessageBoxTest, EachButtonSetAnswersClicksReturnAndEscape) {
  for (const SetCase& set : kSets) {
    SCOPED_TRACE(set.style);
    // Buttons stand right to left from the rightmost place, each labelled
    // with its code's text.
    int previousLeft = 32767;
    for (const ButtonCase& b : set.visible) {
      CMessageBox box(&frame, "Save the changes?", "Veltrax", set.style);
      for (int32_t pane = 501; pane <= 503; ++pane) {
        LPane* p = box.FindChildPane(pane);
        ASSERT_NE(p, nullptr);
        bool shown = false;
        for (const ButtonCase& v : set.visible) shown |= v.pane == pane;
        EXPECT_EQ(p->GetVisibleState() != triState_Off, shown) << pane;
      }
      LPane* button = box.FindChildPane(b.pane);
      EXPECT_EQ(button->GetText(), GetButtonText(b.code));
      Point at = PaneGlobalPoint(button, 10, 10);
      EXPECT_LT(at.h, previousLeft);
      previousLeft = at.h;
      h.Click(at.h, at.v);
      EXPECT_EQ(box.DoModal(), b.code) << b.pane;
    }
    h.Key(36);
    EXPECT_EQ(CMessageBox::Show(&frame, "Text", nullptr, set.style), set.onReturn);
    h.Key(53);
    if (set.onEscape == 0) h.Key(36);  // Escape did nothing: Return ends it
    EXPECT_EQ(CMessageBox::Show(&frame, "Text", nullptr, set.style), set.onEscape ? set.onEscape : set.onReturn);
  }
  h.Finish();
}

TEST_F(MessageBoxTest, IconLayoutAndOwnText) {
  const struct {
    int32_t style;
    OSType icon;
  } icons[] = {{MB_ICONSTOP, kAlertStopIcon},
               {MB_ICONEXCLAMATION, kAlertCautionIcon},
               {MB_ICONQUESTION, kAlertNoteIcon},
               {MB_ICONINFORMATION, kAlertNoteIcon},
               {0, kAlertNoteIcon}};
  for (const auto& c : icons) {
    CMessageBox box(&frame, "x", nullptr, c.style);
    EXPECT_EQ(box.IconType(), c.icon) << c.style;
  }
  std::string text = "One line";
  CMessageBox box(&frame, text.c_str(), "Caption", MB_OK);
  text.assign(100, 'z');  // the caller's text may change or go
  EXPECT_EQ(box.Text(), "One line");
  EXPECT_EQ(box.WindowRect().bottom - box.WindowRect().top, 164);  // text below 64 counts as 64
  EXPECT_EQ(box.WindowRect().right - box.WindowRect().left, 474);
  EXPECT_EQ(box.TextRect().left, 104);
  EXPECT_EQ(box.TextRect().right - box.TextRect().left, 350);
  std::string many;
  for (int i = 0; i < 12; ++i) many += "A line of its own\r";
  CMessageBox tall(&frame, many.c_str(), nullptr, MB_OK);
  EXPECT_GT(tall.WindowRect().bottom - tall.WindowRect().top, 164);
  EXPECT_EQ(tall.WindowRect().bottom - tall.WindowRect().top, tall.TextRect().bottom - tall.TextRect().top + 100);
  // A null text shows as empty; Return ends it.
  h.Key(36);
  EXPECT_EQ(AfxMessageBox(nullptr), IDOK);
  h.Finish();
}

}  // namespace
