// The tree pane's edge cases (collapsed branches, pre-order walks, cut
// texts, check boxes, what broadcasts a selection change), the selection
// bit set, and the font pop-up's lists against FreeType's reading of the
// installed DejaVu fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/buttons/font_popup.h"
#include "controls/lists/selection_helpers.h"
#include "controls/lists/tree_control_table.h"
#include "controls/te32k_window_fixture.h"
#include "framework/afx_host.h"
#include "framework/code_panes.h"
#include "platform/carbon/appearance.h"
#include "platform/kit/l_stream.h"
#include "support/pane_points.h"

namespace {

struct TreeLog : LListener {
  std::vector<MessageT> messages;
  void ListenToMessage(MessageT message, void*) override { messages.push_back(message); }
  int Count(MessageT m) const { return int(std::count(messages.begin(), messages.end(), m)); }
};

class TreeTableTest : public DialogWindowTest<AFXHost> {
 public:
  void MakePanes() override {
    tree = new LTreeControlTable(PaneInfoIn(window_, 21, 20, 20, 200, 200), SViewInfo{});
    tree->AddListener(&log);
  }
  HTREEITEM Add(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    TVITEM d;
    d.mask = 1;
    d.pszText = text;
    return tree->InsertItem(d, parent, after);
  }
  LTreeControlTable* tree = nullptr;
  TreeLog log;
};

TEST_F(TreeTableTest, CollapsedBranchesKeepTheirChildrenOffTheRows) {
  HTREEITEM a = Add("A");
  HTREEITEM b = Add("B");
  HTREEITEM a1 = Add("A1", a);
  HTREEITEM a2 = Add("A2", a);
  HTREEITEM a0 = Add("A0", a, TVI_FIRST);
  TableIndexT rows = 0, cols = 0;
  tree->GetTableSize(rows, cols);
  EXPECT_EQ(rows, 2u);  // the children of collapsed A add no row
  EXPECT_EQ(tree->GetCount(), 5);
  // Pre-order, through the collapsed branch.
  std::vector<HTREEITEM> walk;
  for (HTREEITEM i = tree->GetRootItem(); i; i = tree->GetNextItem(i)) walk.push_back(i);
  EXPECT_EQ(walk, (std::vector<HTREEITEM>{a, a0, a1, a2, b}));
  EXPECT_EQ(tree->GetPrevItem(b), a2);
  EXPECT_EQ(tree->GetPrevItem(a), nullptr);
  EXPECT_EQ(tree->GetChildItem(nullptr), a);
  EXPECT_EQ(tree->GetItemState(a, 8), 0u);
  a->Expand();
  EXPECT_EQ(tree->GetItemState(a, 8), 0x20u);
  EXPECT_EQ(tree->FindRowForItem(a0), 2u);  // the insertion order
  EXPECT_EQ(tree->FindRowForItem(a2), 4u);
  a->Collapse();
  Rect r;
  EXPECT_FALSE(tree->GetItemRect(a1, &r));
  EXPECT_TRUE(r.left == 0 && r.right == 0);
  for (HTREEITEM child : {a0, a1, a2}) tree->RemoveItem(child);
  EXPECT_FALSE(tree->ItemHasChildren(a));  // no triangle any more
  EXPECT_EQ(tree->GetCount(), 2);
  // A place that is no item of the tree, or a parent that is none, refuses.
  TVITEM d;
  EXPECT_EQ(tree->InsertItem(d, reinterpret_cast<HTREEITEM>(&log), TVI_LAST), nullptr);
  // A missing icon makes no item.
  d.mask = 2;
  d.iImage = 31999;
  EXPECT_EQ(tree->InsertItem(d, TVI_ROOT, TVI_LAST), nullptr);
  EXPECT_EQ(tree->GetCount(), 2);
}

TEST_F(TreeTableTest, TextsAreCutAt255WithoutSplittingACharacter) {
  HTREEITEM plain = Add(std::string(300, 'x').c_str());
  EXPECT_EQ(plain->GetText().size(), 255u);
  // 254 ASCII bytes, then a two-byte character that would end at 256.
  const std::string text = std::string(254, 'x') + "\xC3\xA9" + "tail";
  HTREEITEM accented = Add(text.c_str());
  EXPECT_EQ(accented->GetText(), std::string(254, 'x'));
}

TEST_F(TreeTableTest, ProgrammaticSelectionIsSilentAndAClickIsNot) {
  HTREEITEM a = Add("A");
  HTREEITEM a1 = Add("A1", a);
  Add("B");
  EXPECT_TRUE(tree->SelectItem(a1));
  EXPECT_TRUE(a->IsExpanded());
  EXPECT_EQ(tree->GetSelectedItem(), a1);
  EXPECT_EQ(log.Count(msg_TreeSelectionChanged), 0);
  Rect row;
  ASSERT_TRUE(tree->GetItemRect(a, &row));
  Point p{int16_t(row.top + 4), int16_t(row.left + 60)};
  tree->PortToGlobalPoint(p);
  h_.Click(p.h, p.v);
  h_.Run();
  EXPECT_EQ(tree->GetSelectedItem(), a);
  EXPECT_EQ(log.Count(msg_TreeSelectionChanged), 1);
  EXPECT_EQ(LCommander::GetTarget(), tree);  // the click made it the target
  // Return goes out as 'rePr'.
  Key(kReturnKey);
  EXPECT_EQ(log.Count(msg_TreeReturn), 1);
}

TEST_F(TreeTableTest, CheckBoxesOnLeavesTurnOnlyOnAReleaseInside) {
  tree->SetCheckBoxMode(true);
  HTREEITEM parent = Add("Parent");
  Add("Child", parent);
  HTREEITEM leaf = Add("Leaf");
  EXPECT_FALSE(parent->ShowsCheckBox());
  EXPECT_TRUE(leaf->ShowsCheckBox());
  Rect row;
  ASSERT_TRUE(tree->GetItemRect(leaf, &row));
  Rect content = row;
  content.left = int16_t(content.left + LOutlineTable::kTriangleWidth);
  const Rect box = leaf->CheckBoxRect(content);
  Point in{int16_t(box.top + 4), int16_t(box.left + 4)}, out{int16_t(box.top + 4), int16_t(box.right + 80)};
  tree->PortToGlobalPoint(in);
  tree->PortToGlobalPoint(out);
  ResetThemeSounds();
  // Out of the box before the release: the theme's press and leave sounds,
  // none for a release outside.
  h_.Mouse(InputEvent::kMouseDown, in.h, in.v);
  h_.Mouse(InputEvent::kMouseMove, out.h, out.v);
  h_.Mouse(InputEvent::kMouseUp, out.h, out.v);
  h_.Run();
  Pause();
  EXPECT_EQ(leaf->GetChecked(), 0);
  EXPECT_EQ(ThemeSoundsPlayed(), (std::vector<ThemeSoundKind>{FourCC("chkp"), FourCC("chkx")}));
  ResetThemeSounds();
  h_.Click(in.h, in.v);
  h_.Run();
  EXPECT_EQ(leaf->GetChecked(), 1);
  EXPECT_EQ(ThemeSoundsPlayed(), (std::vector<ThemeSoundKind>{FourCC("chkp"), FourCC("chkr")}));
  ResetThemeSounds();
}

TEST_F(TreeTableTest, TheWheelScrollsByRows) {
  for (int i = 0; i < 40; ++i) Add(("Item " + std::to_string(i)).c_str());
  SPoint32 position;
  tree->GetScrollPosition(position);
  EXPECT_EQ(position.v, 0);
  // Two notches towards the person, as the window's wheel handler sends it.
  const uint16_t rowHeight = tree->GetRowHeight(1);
  MSG_RECORD wheel{WM_MOUSEWHEEL, WPARAM(uint32_t(uint16_t(-2)) << 16), 0};
  EXPECT_TRUE(tree->ProcessCommand(kCmdMessage, &wheel));
  tree->GetScrollPosition(position);
  EXPECT_EQ(position.v, 2 * rowHeight);
  // Up again past the top stops at the top; Shift with nothing wider than
  // the frame does not move.
  wheel.wParam = WPARAM(uint32_t(5) << 16);
  tree->ProcessCommand(kCmdMessage, &wheel);
  tree->GetScrollPosition(position);
  EXPECT_EQ(position.v, 0);
  wheel.wParam = WPARAM((uint32_t(uint16_t(-1)) << 16) | 0x200);
  tree->ProcessCommand(kCmdMessage, &wheel);
  tree->GetScrollPosition(position);
  EXPECT_EQ(position.h, 0);
  EXPECT_EQ(position.v, 0);
}

TEST_F(TreeTableTest, ACutTextShowsWholeInATip) {
  HTREEITEM wide = Add("A text far too wide to be seen whole in a tree of this width");
  Add("Short");
  Rect row;
  ASSERT_TRUE(tree->GetItemRect(wide, &row));
  CToolTipTCTMixIn tip(tree);
  Point over{int16_t(row.top + 4), int16_t(row.left + 40)};
  tree->PortToGlobalPoint(over);
  h_.Mouse(InputEvent::kMouseMove, over.h, over.v, 0);
  h_.Run();
  tip.ShowTip();
  ASSERT_NE(tip.GetTipWindow(), nullptr);
  EXPECT_EQ(tip.GetTipWindow()->TipText(), wide->GetText());
  tip.HideTip();
  ASSERT_TRUE(tree->GetItemRect(tree->GetNextItem(wide), &row));
  Point shortRow{int16_t(row.top + 4), int16_t(row.left + 40)};
  tree->PortToGlobalPoint(shortRow);
  h_.Mouse(InputEvent::kMouseMove, shortRow.h, shortRow.v, 0);
  h_.Run();
  tip.ShowTip();
  EXPECT_EQ(tip.GetTipWindow(), nullptr);  // it fits: no tip
}

TEST(SelectionBits, ResizeKeepsOldBitsAndClearsNewOnes) {
  SelectionBits bits;
  bits.Init(40);
  EXPECT_EQ(bits.GetCapacity(), 64);
  for (int i = 0; i < 40; i += 3) bits.Set(i, true);
  bits.Resize(70, true);
  EXPECT_EQ(bits.GetCount(), 70);
  EXPECT_EQ(bits.GetCapacity(), 96);
  for (int i = 0; i < 70; ++i) EXPECT_EQ(bits.Get(i), i < 40 && i % 3 == 0) << i;
  // The emptiness answer is worked out after a change and cached otherwise.
  EXPECT_FALSE(bits.IsEmpty());
  EXPECT_FALSE(bits.IsEmpty());
  EXPECT_EQ(bits.EmptyScans(), 1);
  bits.ClearRange(70, -1, false);  // from 0 to 70
  EXPECT_TRUE(bits.IsEmpty());
  EXPECT_EQ(bits.EmptyScans(), 2);
  bits.Set(65, true);
  EXPECT_TRUE(bits.IsEmpty(64));  // only the first 64 bits asked
  bits.ClearRange(-1, -1, false);
  EXPECT_TRUE(bits.Get(65));
  bits.Clear();
  EXPECT_EQ(bits.GetFirst(), -1);
  EXPECT_FALSE(bits.Get(65));
}

// The font pop-up: built from a description over an empty menu.
class FontPopupTest : public DialogWindowTest<AFXHost> {};

TEST_F(FontPopupTest, TheMonospacedListHasDejaVuSansMonoNotDejaVuSans) {
  EXPECT_TRUE(FontFileIsMonospaced("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 0));
  EXPECT_FALSE(FontFileIsMonospaced("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0));
  bool readable = true;
  EXPECT_FALSE(FontFileIsMonospaced("/etc/hostname", 0, &readable));
  EXPECT_FALSE(readable);  // a file FreeType refuses

  LHandleStream s;
  s << int32_t(40) << int16_t(180) << int16_t(22) << uint8_t(1) << uint8_t(1);
  for (int i = 0; i < 4; ++i) s << uint8_t(0);
  s << int32_t(10) << int32_t(10) << int32_t(0) << uint8_t(0);
  s << int32_t(40) << int32_t(1) << int32_t(1) << int32_t(1);  // message, value, minimum, maximum
  s.WriteLongText("");
  s << int16_t(0);  // no menu of that ID
  s.SetMarker(0);
  LFontPopup popup(&s);
  popup.FillMenu(kFontPopupMonospacedOnly);
  std::vector<std::string> names;
  for (MenuItemIndex i = 1; i <= CountMenuItems(popup.GetMacMenuH()); ++i)
    names.push_back(GetMenuItemText(popup.GetMacMenuH(), i));
  EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans Mono"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
  // The value is a family number shown by its name.
  popup.SetDescriptorText("DejaVu Sans Mono");
  const int32_t number = popup.GetValue();
  EXPECT_EQ(FamilyNameOfNumber(int16_t(number)), "DejaVu Sans Mono");
  popup.SetDescriptorText("No Such Font");
  EXPECT_EQ(popup.GetDescriptorText(), "DejaVu Sans Mono");  // unchanged
  popup.SetValue(number);
  EXPECT_EQ(popup.GetDescriptorText(), "DejaVu Sans Mono");
}

}  // namespace
