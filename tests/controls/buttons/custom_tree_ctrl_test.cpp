// The check-box tree: box kinds stored in the data word and drawn by the
// pane (no box on a heading, a box that a click turns over, an option mark
// filled on the selected choice), check states and item values that
// round-trip, and the tree's notifications and the space bar routed as the
// option pages rely on.
#include "controls/buttons/custom_tree_ctrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/te32k_window_fixture.h"
#include "framework/afx_host.h"
#include "framework/code_panes.h"

namespace {

constexpr int32_t kTreeID = 21;

// Records what reaches the hooks, in order.
class RecordingTree : public CCustomTreeCtrl {
 public:
  void OnTreeNotifyA(LPARAM p, LRESULT* r) override { Note('A', p, r); }
  void OnTreeNotifyB(LPARAM p, LRESULT* r) override { Note('B', p, r); }
  void OnTreeNotifyC(LPARAM p, LRESULT* r) override { Note('C', p, r); }
  void OnTreeNotifyD(LPARAM p, LRESULT* r) override { Note('D', p, r); }
  std::string hooks;
  std::vector<LPARAM> params;

 private:
  void Note(char hook, LPARAM p, LRESULT* result) {
    hooks += hook;
    params.push_back(p);
    *result = LRESULT(hooks.size());
  }
};

class CustomTreeTest : public DialogWindowTest<AFXHost> {
 public:
  void MakePanes() override { pane = new LTreeControlTable(PaneInfoIn(window_, kTreeID, 20, 20, 300, 200), {}); }
  void SetUp() override {
    DialogWindowTest<AFXHost>::SetUp();
    tree.SubclassDlgItem(kTreeID, &dialog_);
    heading = tree.InsertCheckItem(TVI_ROOT, TVI_LAST, "Appearance", kCheckTreeHeading);
    box = tree.InsertCheckItem(heading, TVI_LAST, "Small nodes", kCheckTreeBox);
    other = tree.InsertCheckItem(heading, TVI_LAST, "Show node position", kCheckTreeBox);
    option = tree.InsertCheckItem(TVI_ROOT, TVI_LAST, "Contents of the cmap", kCheckTreeOption);
    tree.Expand(heading, 2);
    h_.Run();
  }
  uint32_t Pixel(int h, int v) {
    Point p{int16_t(v), int16_t(h)};
    window_->PortToGlobalPoint(p);
    return h_.backend.GetScreen().PixelAt(p.h, p.v) & 0xFFFFFF;
  }
  // Dark pixels inside a port rectangle.
  int Ink(const Rect& r) {
    h_.Run();
    int n = 0;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h)
        if ((Pixel(h, v) & 0xFF) < 0x80) ++n;
    return n;
  }
  Rect BoxOf(HTREEITEM item) {
    Rect content;
    EXPECT_TRUE(tree.GetItemRect(item, &content, true));
    return item->CheckBoxRect(content);
  }
  void ClickAt(Point port) {
    pane->PortToGlobalPoint(port);
    h_.Click(port.h, port.v);
    h_.Run();
    Pause();
  }

  LTreeControlTable* pane = nullptr;
  RecordingTree tree;
  HTREEITEM heading = nullptr, box = nullptr, other = nullptr, option = nullptr;
};

TEST_F(CustomTreeTest, KindsStatesAndValuesRoundTrip) {
  EXPECT_TRUE(pane->GetCheckBoxMode()) << "binding turns the boxes on";
  ASSERT_TRUE(heading && box && other && option);
  // The kind, shifted left by 16, is the data word.
  EXPECT_EQ(tree.GetItemData(heading), 0u);
  EXPECT_EQ(tree.GetItemData(box), 2u << 16);
  EXPECT_EQ(tree.GetItemData(option), 8u << 16);
  EXPECT_FALSE(heading->ShowsCheckBox());
  EXPECT_TRUE(box->ShowsCheckBox());
  EXPECT_TRUE(option->ShowsOptionMark());
  EXPECT_FALSE(option->ShowsCheckBox()) << "an option without children is no check box";

  // States: set, read back, a heading keeps one too; null items are ignored.
  const struct {
    HTREEITEM* item;
    int32_t state;
  } states[] = {{&box, 1}, {&other, 0}, {&heading, 1}, {&box, 0}, {&other, 1}};
  for (const auto& s : states) {
    tree.SetCheckState(*s.item, s.state);
    EXPECT_EQ(tree.GetCheckState(*s.item), s.state);
  }
  EXPECT_EQ(tree.GetCheckState(box), 0);
  tree.SetCheckState(nullptr, 1);
  EXPECT_EQ(tree.GetCheckState(nullptr), 0);

  // Values: none reads 0, a second value replaces the first.
  EXPECT_EQ(tree.LookupValue(box), 0u);
  EXPECT_EQ(tree.SetValue(box, 10003), 1);
  EXPECT_EQ(tree.SetValue(option, 0), 1);
  EXPECT_EQ(tree.SetValue(box, 7), 1);
  EXPECT_EQ(tree.LookupValue(box), 7u);
  EXPECT_EQ(tree.LookupValue(option), 0u);
  EXPECT_EQ(tree.LookupValue(other), 0u);

  // A tree that failed to insert gives null; an unbound control holds no
  // state.
  CCustomTreeCtrl unbound;
  EXPECT_EQ(unbound.InsertCheckItem(TVI_ROOT, TVI_LAST, "x", kCheckTreeBox), nullptr);
  EXPECT_EQ(unbound.GetCheckState(box), 0);
}

TEST_F(CustomTreeTest, TheBoxesDrawTheirStateAndAClickTurnsOneOver) {
  const Rect boxRect = BoxOf(box);
  tree.SetCheckState(box, 0);
  const int empty = Ink(boxRect);
  tree.SetCheckState(box, 1);
  const int ticked = Ink(boxRect);
  EXPECT_GT(ticked, empty + 5) << "the check mark is drawn after SetCheckState";
  // No box left of a heading's text: its content starts with the text.
  Rect headingContent;
  ASSERT_TRUE(tree.GetItemRect(heading, &headingContent, true));
  uint32_t flags = 0;
  EXPECT_EQ(tree.HitTest(Point{int16_t(headingContent.top + 4), int16_t(headingContent.left + 4)}, &flags), heading);
  EXPECT_EQ(flags, kTreeHitLabel);
  EXPECT_EQ(tree.HitTest(Point{int16_t(boxRect.top + 4), int16_t(boxRect.left + 4)}, &flags), box);
  EXPECT_EQ(flags, kTreeHitBox);

  // A person's click on the box unticks it, the state reads back.
  ClickAt(Point{int16_t(boxRect.top + 5), int16_t(boxRect.left + 5)});
  EXPECT_EQ(tree.GetCheckState(box), 0);
  ClickAt(Point{int16_t(boxRect.top + 5), int16_t(boxRect.left + 5)});
  EXPECT_EQ(tree.GetCheckState(box), 1);

  // The option mark is filled only on the selected choice: its centre
  // takes the mark's ink.
  const Rect mark = BoxOf(option);
  const int h = (mark.left + mark.right) / 2, v = (mark.top + mark.bottom) / 2;
  h_.Run();
  const uint32_t hollow = Pixel(h, v);
  EXPECT_NE(hollow, 0u) << "an empty centre";
  tree.SelectItem(option);
  pane->Refresh();
  h_.Run();
  EXPECT_EQ(Pixel(h, v), 0u) << "the dot in the text's ink";
  // A disabled tree draws its marks grey: the dot is no longer black.
  pane->Disable();
  h_.Run();
  EXPECT_NE(Pixel(h, v), 0u) << "greyed while disabled";
  pane->Enable();
  h_.Run();
  EXPECT_EQ(Pixel(h, v), 0u) << "black again";
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
    h_.backend.Screenshot((std::filesystem::path(folder) / "check-tree.png").string());
}

TEST_F(CustomTreeTest, NotificationsReachTheHooksAndTheSpaceBarOnABoxIsConsumed) {
  const uint32_t id = kTreeID;
  for (uint32_t code : {kTreeNotifyA, kTreeNotifyB, kTreeNotifyC, kTreeNotifyD})
    EXPECT_EQ(tree.SendMessage(code | id, 0, LPARAM(code >> 16)), 1);
  EXPECT_EQ(tree.hooks, "ABCD");
  EXPECT_EQ(tree.params, (std::vector<LPARAM>{0xDFF3, 0xDE65, 0xDE64, 0xDE69}));
  EXPECT_EQ(tree.NotifyResult(), 4);
  // Another control's notification is not this tree's.
  EXPECT_EQ(tree.SendMessage(kTreeNotifyA | (id + 1), 0, 0), 0);
  EXPECT_EQ(tree.hooks, "ABCD");

  EXPECT_EQ(tree.PreTranslateMessage(nullptr), 0);
  // Space on a selected check item: its box is at the corner, consumed.
  const struct {
    HTREEITEM* selected;
    uint32_t key;
    bool consumed;
  } keys[] = {
      {&box, kTreeSpaceKey, true}, {&option, kTreeSpaceKey, true}, {&heading, kTreeSpaceKey, false}, {&box, 36, false}};
  for (const auto& k : keys) {
    tree.SelectItem(*k.selected);
    tree.SendMessage(WM_KEYDOWN, WPARAM(k.key), 0);
    EXPECT_EQ(tree.KeyConsumed(), k.consumed) << tree.GetItemText(*k.selected).c_str() << " key " << k.key;
  }
  EXPECT_EQ(tree.GetCheckState(box), 0) << "a consumed space changes nothing";
}

}  // namespace
