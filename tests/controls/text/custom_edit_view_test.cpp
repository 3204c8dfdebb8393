// The custom edit view's line queries over a three-line text, its copies
// into small buffers, and the 16-bit answer that stops at 32,767.
#include "controls/text/custom_edit_view.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/te32k_window_fixture.h"
#include "platform/carbon/mlte.h"
#include "platform/qd/text_traits.h"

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

// Traits apply to the whole text and keep the selection; a view whose
// text keeps styles of its own is left as it is.
TEST_F(CustomEditViewTest, TextTraitsApplyToTheWholeTextUnlessItKeepsItsStyles) {
  auto sizeOf = [](LCustomEditView* view, TXNOffset start, TXNOffset end) {
    view->SetSelection(int32_t(start), int32_t(end));
    TXNTypeAttributes size;
    size.tag = kTXNQDFontSizeAttribute;
    size.size = kTXNFontSizeAttributeSize;
    TXNContinuousFlags flags = 0;
    TXNGetContinuousTypeAttributes(view->GetTextObject(), &flags, 1, &size);
    return (flags & kTXNSizeContinuousMask) ? int32_t(size.data.dataValue >> 16) : -1;
  };
  TextTraitsRecord traits;
  traits.size = 24;
  traits.style = bold;
  LCustomEditView* view = MakeEditView("one\rtwo");
  view->SetSelection(1, 5);
  SInt32 width = 0, before = 0, after = 0;
  TXNGetContentSize(view->GetTextObject(), &width, &before);
  view->ApplyTextTraits(traits);
  int32_t start = 0, end = 0;
  view->GetSelection(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 5);
  TXNGetContentSize(view->GetTextObject(), &width, &after);
  EXPECT_GT(after, before);  // laid out again at the new size
  EXPECT_EQ(sizeOf(view, 0, 7), 24);

  SPaneInfo info;
  info.width = 200;
  info.height = 60;
  info.top = 150;
  info.superView = window_;
  auto* styled = new LCustomEditView(info, SViewInfo{}, LCustomEditView::kStyledText, window_);
  styled->FinishCreate();
  styled->SetText("styled");
  const int32_t own = sizeOf(styled, 0, 6);
  ASSERT_NE(own, 24);
  styled->ApplyTextTraits(traits);
  EXPECT_EQ(sizeOf(styled, 0, 6), own);
}

}  // namespace
