// The text-selected view: a drag reports the character under the mouse
// once, the pick becomes the value, and the first insertion
// after construction replaces the whole text.
#include "controls/text/text_selected_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls/te32k_window_fixture.h"

namespace {

class PickedIndices : public LListener {
 public:
  std::vector<intptr_t> picked;
  void ListenToMessage(MessageT message, void* ioParam) override {
    if (message == msg_PositionChosen) picked.push_back(reinterpret_cast<intptr_t>(ioParam));
  }
};

class TextSelectedViewTest : public TE32KWindowTest {
 public:
  LTextSelectedView* MakeView() {
    SPaneInfo info;
    info.width = 300;
    info.height = 24;
    info.left = 20;
    info.top = 20;
    info.superView = window_;
    auto* view = new LTextSelectedView(info, SViewInfo{}, 0);
    view->FinishCreate();
    window_->Show();
    h_.Run();
    return view;
  }
  // The global point in the middle of a character.
  Point Middle(LTextSelectedView* view, int32_t index) {
    const SPoint32 origin = view->PortImageOrigin();
    Rect frame;
    view->CalcPortFrameRect(frame);
    Point p{int16_t(frame.top + 12), int16_t(origin.h + (view->PositionOf(index) + view->PositionOf(index + 1)) / 2)};
    view->PortToGlobalPoint(p);
    return p;
  }
};

TEST_F(TextSelectedViewTest, ADragPicksTheCharacterUnderTheMouseOnce) {
  LTextSelectedView* view = MakeView();
  EXPECT_EQ(view->GetValue(), 0);
  EXPECT_EQ(view->IndexAtX(10), -1);  // an empty text
  view->InsertText("first");
  view->InsertText("abcdef");  // the selection (0, -1) still covers it all
  EXPECT_EQ(view->GetText(), "abcdef");
  EXPECT_EQ(view->CountChars(), 6);

  // The tracker sees where the mouse went last before the release: the
  // character there is picked once, and not again on the release.
  PickedIndices log;
  view->AddListener(&log);
  auto drag = [&](int32_t from, int32_t to) {
    const Point a = Middle(view, from), b = Middle(view, to);
    h_.Mouse(InputEvent::kMouseDown, a.h, a.v);
    h_.Mouse(InputEvent::kMouseMove, b.h, b.v);
    h_.Mouse(InputEvent::kMouseUp, b.h + 1, b.v);
    h_.Run();
  };
  drag(0, 2);
  EXPECT_EQ(log.picked, (std::vector<intptr_t>{2}));
  EXPECT_EQ(view->GetValue(), 3);
  int32_t s = 0, e = 0;
  view->GetSel(s, e);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 2);
  drag(2, 4);
  EXPECT_EQ(log.picked, (std::vector<intptr_t>{2, 4}));
  EXPECT_EQ(view->GetValue(), 5);
  EXPECT_EQ(view->IndexAtX(100000), 5);  // past the end: the last index

  // Text set anew keeps at most 255 bytes, never splitting a character.
  view->SetText(std::string(254, 'x') + "\xC3\xA9");
  EXPECT_EQ(view->GetText().size(), 254u);
}

}  // namespace
