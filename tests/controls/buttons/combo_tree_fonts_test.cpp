// The font setters of the combo box and tree wrappers, seen on the screen:
// the combo's edit text and the tree's item texts drawn in the text traits
// given (a smaller size draws narrower, a colour draws in that colour), and
// the tree's outermost pane, the scroller around it when it has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/buttons/combo_box.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/te32k_window_fixture.h"
#include "framework/afx_host.h"
#include "framework/code_panes.h"
#include "platform/carbon/mlte.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/qd/text_traits.h"

namespace {

// Traits of data/text_traits.txt: 9 points plain and 12 points bold.
constexpr int16_t kSmallTraits = 10001;
constexpr int16_t kBoldTraits = 10005;

class FontSetterTest : public DialogWindowTest<AFXHost> {
 public:
  // The screen colour (0xRRGGBB) at a port point of the window.
  uint32_t Color(int h, int v) {
    Point p{int16_t(v), int16_t(h)};
    window_->PortToGlobalPoint(p);
    return h_.backend.GetScreen().PixelAt(p.h, p.v) & 0xFFFFFF;
  }
  // The rightmost column of a port rectangle that holds a pixel darker
  // than `light` (-1 when there is none).
  int InkRight(const Rect& r, uint32_t light = 0xC0) {
    h_.Run();
    int right = -1;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) {
        const uint32_t c = Color(h, v);
        if (((c >> 16) & 255) < light && ((c >> 8) & 255) < light && (c & 255) < light) right = std::max(right, h);
      }
    return right;
  }
};

TEST_F(FontSetterTest, TheComboEditTextTakesTheTraits) {
  auto* pane = new LBigComboBox(PaneInfoIn(window_, 20, 20, 20, 220, 22), SViewInfo{}, 0);
  pane->FinishCreate();
  CComboBox box;
  box.SubclassDlgItem(20, &dialog_);
  ASSERT_EQ(box.GetComboPane(), pane);
  box.SetWindowText("Wide wide text");
  Rect edit;
  pane->GetEditPart()->CalcPortFrameRect(edit);
  // Inside the box and its focus ring: only the text inks there.
  edit = Rect{int16_t(edit.top + 4), int16_t(edit.left + 5), int16_t(edit.bottom - 4), int16_t(edit.right - 5)};
  const int plain = InkRight(edit);
  box.SetFontSize(kSmallTraits);
  EXPECT_EQ(pane->GetTextTraitsID(), kSmallTraits);
  const int small = InkRight(edit);
  box.SetFontSize(kBoldTraits);
  const int bold = InkRight(edit);
  ASSERT_GT(plain, edit.left);
  EXPECT_LT(small, plain - 10) << "9 points draw narrower than the 12 of the system font";
  EXPECT_GT(bold, small + 10);
  EXPECT_EQ(box.GetEditTextLength(), 14) << "the text stays";

  // A traits record with a colour: the text is drawn red.
  TextTraitsRecord red;
  red.size = 12;
  red.color = RGBColor{0xFFFF, 0, 0};
  box.SetEditTextTraits(red);
  h_.Run();
  bool redInk = false;
  for (int v = edit.top; v < edit.bottom && !redInk; ++v)
    for (int h = edit.left; h < edit.right && !redInk; ++h) {
      const uint32_t c = Color(h, v);
      redInk = ((c >> 16) & 255) > 0xC0 && ((c >> 8) & 255) < 0x60 && (c & 255) < 0x60;
    }
  EXPECT_TRUE(redInk);
}

TEST_F(FontSetterTest, TheTreeDrawsItsItemsInTheTraitsAndAnswersItsScroller) {
  auto* tree = new LTreeControlTable(PaneInfoIn(window_, 21, 20, 20, 260, 120), SViewInfo{});
  CTreeCtrl wrapper;
  wrapper.SubclassDlgItem(21, &dialog_);
  HTREEITEM item = wrapper.InsertItemText("Wide wide item text", nullptr, nullptr);
  Rect row;
  ASSERT_EQ(wrapper.GetItemRect(item, &row), 1);
  const int theme = InkRight(row);
  wrapper.SetFontSize(kSmallTraits);
  EXPECT_EQ(tree->GetTextTraitsID(), kSmallTraits);
  const int small = InkRight(row);
  wrapper.SetFontSize(kBoldTraits);
  const int bold = InkRight(row);
  wrapper.SetFontSize(0);
  EXPECT_EQ(InkRight(row), theme) << "0 is the theme's font again";
  ASSERT_GT(theme, row.left);
  EXPECT_LT(small, theme - 10);
  EXPECT_GT(bold, small + 10);
  EXPECT_EQ(wrapper.GetOuterPane(), tree);

  // In a scroller, the scroller is the outermost pane.
  auto* scroller = new LScrollerView(PaneInfoIn(window_, 30, 300, 20, 150, 120), SViewInfo{}, false, true);
  auto* inner = new LTreeControlTable(PaneInfoIn(scroller, 31, 0, 0, 135, 120), SViewInfo{});
  scroller->InstallView(inner);
  CTreeCtrl scrolled;
  scrolled.SubclassDlgItem(31, &dialog_);
  EXPECT_EQ(scrolled.GetTreePane(), inner);
  EXPECT_EQ(scrolled.GetOuterPane(), scroller);
  // A wrapper without a tree keeps the traits on its host.
  CTreeCtrl unbound;
  unbound.SetFontSize(kSmallTraits);
  EXPECT_EQ(unbound.GetOuterPane(), nullptr);
}

}  // namespace
