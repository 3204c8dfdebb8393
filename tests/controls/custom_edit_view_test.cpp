// The custom edit view's line queries over a three-line text, its copies
// into small buffers, and the 16-bit answer that stops at 32,767.
#include "controls/custom_edit_view.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/te32k_window_fixture.h"

namespace {

class CustomEditViewTest : public TE32KWindowTest {
 public:
  LCustomEditView* MakeEditView(const std::string& text) {
    SPaneInfo info;
    info.width = 300;
    info.height = 120;
    info.left = 10;
    info.top = 10;
    info.superView = window_;
    auto* view = new LCustomEditView(info, SViewInfo{}, 0, window_);
    view->FinishCreate();
    view->SetText(text);
    window_->Show();
    h_.Run();
    return view;
  }
};

TEST_F(CustomEditViewTest, LineQueriesAndCopies) {
  LCustomEditView* view = MakeEditView("one\rtwo\rthree");
  EXPECT_EQ(view->GetLineCount(), 3);
  view->SetSelection(5, 5);
  EXPECT_EQ(view->LineFromChar(-1), 1);  // the caret's line
  EXPECT_EQ(view->LineFromChar(1000), 2);
  EXPECT_EQ(view->LineIndex(1), 4);
  EXPECT_EQ(view->LineIndex(1000), 8);  // past the last line: the last
  EXPECT_EQ(view->LineIndex(-1), 4);
  EXPECT_EQ(view->LineLength(0), 4);  // its line end included
  EXPECT_EQ(view->LineLength(13), 5);
  char line[16];
  view->GetLine(2, line, sizeof line);
  EXPECT_STREQ(line, "three");
  view->GetLine(0, line, 3);
  EXPECT_STREQ(line, "on");
  char one[1] = {'x'};
  EXPECT_EQ(view->GetText(one, 1), 0);
  EXPECT_EQ(one[0], 0);
  view->ReplaceSel("2", 1);
  EXPECT_EQ(view->GetText(), "one\rt2wo\rthree");

  view->SetText(std::string(40000, 'a'));
  std::string buffer(40001, '\0');
  EXPECT_EQ(view->GetText(buffer.data(), int32_t(buffer.size())), 32767);  // clamped, not wrapped
  EXPECT_EQ(buffer.find('\0'), 40000u);
}

}  // namespace
