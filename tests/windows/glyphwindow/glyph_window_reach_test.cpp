// The glyph window's commands from the ways a person reaches them: the
// arrow keys nudge as the nudge commands do, the Edit menu's items reach
// the window's edit commands under either of their ids, the menu items of
// the Edit, View, Glyph and Font menus run their commands (greyed where
// they do not apply), Ctrl+= and Ctrl+- zoom at the pointer, Shift+F10
// opens the element menu, and the hint replacement tool's menu items
// change the tool.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/commands/command_ids.h"
#include "framework/commands/command_names.h"
#include "framework/window_messages.h"
#include "model/font/mm_design.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_menu.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/native_test_fonts.h"
#include "tools/hint_replace_tool.h"
#include "windows/glyphwindow/glyphs_bar.h"

namespace {

constexpr uint16_t kReachLeft = 123, kReachRight = 124, kReachDown = 125, kReachUp = 126, kReachEqual = 0x18,
                   kReachMinus = 0x1B, kReachF10 = 109, kReachReturn = 36, kReachEscape = 53;

class GlyphWindowReach : public EditToolWindow {
 protected:
  bool Open(const char* name) {
    if (!OpenGlyph(name)) return false;
    window->SelectWindow();
    canvas->SetFocus();
    h.Run();
    return true;
  }
  void Box() {
    Replace([](GLYPH& g) { nativetest::AddBox(g, 100, 0, 500, 700); });
  }
  // The command as the menu bar runs the item's choice, after the person
  // opened the menu that holds it (its items brought up to date); false
  // when the item is greyed. Fails when no menu of the bar holds it.
  bool Choose(uint32_t command) {
    AfxSetIdlePending();
    h.Run();
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    EXPECT_TRUE(AfxFindMenuItem(LMenuBar::GetCurrentMenuBar(), CommandT(command), &menu, &item))
        << LookupCommandName(command);
    if (!menu) return false;
    bool enabled = false, usesMark = false;
    UInt16 mark = 0;
    Str255 text = {};
    LCommander::GetTarget()->ProcessCommandStatus(CommandT(command), enabled, usesMark, mark, text);
    if (!enabled) return false;
    LCommander::GetTarget()->ProcessCommand(CommandT(command), nullptr);
    h.Run();
    return true;
  }
  uint16_t Mark(uint32_t command) {
    bool enabled = false, usesMark = false;
    UInt16 mark = 0;
    Str255 text = {};
    LCommander::GetTarget()->ProcessCommandStatus(CommandT(command), enabled, usesMark, mark, text);
    return mark;
  }
  void Send(uint32_t command) {
    window->SendMessage(kMsgCommand | command, 0, 0);
    h.Run();
  }
  void SelectNode(int i) {
    glyph->UnselectAll();
    glyph->GetNode(i)->SetSelected(true);
  }
  int32_t X(int i) const { return PackedX(PointOf(i)); }
  // The outline's node kinds and points, whatever is selected.
  std::vector<uint32_t> Outline() const {
    std::vector<uint32_t> out;
    for (int i = 0; i < glyph->nodeCount; ++i) {
      const NODE* n = glyph->GetNode(i);
      out.push_back(n->header & 0xFF);
      for (int p = 0; p < n->PointCount(); ++p) out.push_back(n->GetPoint(p, 0, glyph->layers));
    }
    return out;
  }
  int32_t Y(int i) const { return PackedY(PointOf(i)); }
};

// The arrow keys move the selection by one unit, with Shift by ten and
// with Ctrl by a hundred, as the nudge commands of the same directions do.
TEST_F(GlyphWindowReach, TheArrowKeysNudgeTheSelectionAsTheNudgeCommandsDo) {
  if (!Open("H")) GTEST_SKIP() << "no Nimbus Sans";
  Box();
  const struct {
    uint16_t key;
    uint32_t modifiers;
    uint32_t command;  // the nudge of the same move, 0: none
    int32_t dx, dy;
  } cases[] = {
      {kReachLeft, 0, ID_ACTION_SHIFT_LEFT, -1, 0},
      {kReachRight, 0, ID_ACTION_SHIFT_RIGHT, 1, 0},
      {kReachUp, 0, ID_ACTION_SHIFT_UP, 0, 1},
      {kReachDown, 0, ID_ACTION_SHIFT_DOWN, 0, -1},
      {kReachLeft, kModShift, ID_ACTION_SHIFT_LEFT10, -10, 0},
      {kReachRight, kModShift, ID_ACTION_SHIFT_RIGHT_10, 10, 0},
      {kReachUp, kModShift, ID_ACTION_SHIFT_UP_10, 0, 10},
      {kReachDown, kModShift, ID_ACTION_SHIFT_DOWN_10, 0, -10},
      {kReachRight, kModCommand, 0, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers);
    SelectNode(1);
    const int32_t x = X(1), y = Y(1), other = X(0);
    h.Key(c.key, c.modifiers);
    h.Run();
    EXPECT_EQ(X(1), x + c.dx);
    EXPECT_EQ(Y(1), y + c.dy);
    EXPECT_EQ(X(0), other) << "an unselected node stays";
    if (!c.command) continue;
    Send(c.command);
    EXPECT_EQ(X(1), x + 2 * c.dx);
    EXPECT_EQ(Y(1), y + 2 * c.dy);
  }
  // Nothing selected: the keys move nothing.
  glyph->UnselectAll();
  glyph->ResetHandle();
  const std::vector<uint32_t> before = Outline();
  h.Key(kReachLeft);
  h.Run();
  EXPECT_EQ(Outline(), before);
}

// Edit > Cut, Copy, Paste, Delete and Select All reach the glyph window's
// edit commands; the window's second ids of them do the same; Cut, Copy and
// Delete are greyed without a selection.
TEST_F(GlyphWindowReach, TheEditMenuReachesTheEditCommandsUnderEitherId) {
  if (!Open("H")) GTEST_SKIP() << "no Nimbus Sans";
  struct Ids {
    uint32_t selectAll, copy, cut, paste, remove;
  };
  const Ids menu{ID_EDIT_SELECTALL, ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_DELETE};
  const Ids second{ID_ACTION_SELECTALL, ID_ACTION_COPY, ID_ACTION_CUT, ID_ACTION_PASTE, ID_ACTION_DELETE};
  for (const bool byMenu : {true, false}) {
    SCOPED_TRACE(byMenu ? "the menu's ids" : "the second ids");
    const Ids& ids = byMenu ? menu : second;
    auto run = [&](uint32_t command) {
      if (byMenu) return Choose(command);
      Send(command);
      return true;
    };
    Box();
    glyph->UnselectAll();
    glyph->ResetHandle();
    const std::vector<uint32_t> box = Outline();
    if (byMenu) {
      EXPECT_FALSE(Choose(ids.copy));
      EXPECT_FALSE(Choose(ids.cut));
      EXPECT_FALSE(Choose(ids.remove));
    }
    ASSERT_TRUE(run(ids.selectAll));
    for (int i = 0; i < glyph->nodeCount; ++i) EXPECT_TRUE(glyph->GetNode(i)->IsSelected()) << i;
    ASSERT_TRUE(run(ids.copy));
    ASSERT_TRUE(run(ids.remove));
    EXPECT_EQ(glyph->nodeCount, 0);
    ASSERT_TRUE(run(ids.paste));
    EXPECT_EQ(Outline(), box);
    ASSERT_TRUE(run(ids.selectAll));
    ASSERT_TRUE(run(ids.cut));
    EXPECT_EQ(glyph->nodeCount, 0);
    ASSERT_TRUE(run(ids.paste));
    EXPECT_EQ(Outline(), box);
  }
}

// The window's own items of the Edit, View and Glyph menus, each run from
// its menu with its effect on the glyph, the font or the window.
TEST_F(GlyphWindowReach, TheGlyphWindowsMenuItemsRunTheirCommands) {
  if (!Open("H")) GTEST_SKIP() << "no Nimbus Sans";
  FONT* font = window->GetFont();
  Box();
  const std::vector<uint32_t> box = Outline();

  // Copy Glyph and Paste Glyph: "O" takes H's outline and keeps its name.
  EXPECT_FALSE(Choose(ID_ACTION_PASTEGLYPH)) << "greyed without a glyph on the clipboard";
  ASSERT_TRUE(Choose(ID_ACTION_COPYGLYPH));
  int o = -1;
  ASSERT_TRUE(font->FindGlyphByName("O", &o, 0));
  window->SelectGlyph(o);
  h.Run();
  glyph = canvas->glyph;
  ASSERT_TRUE(Choose(ID_ACTION_PASTEGLYPH));
  glyph = canvas->glyph;
  EXPECT_STREQ(glyph->name, "O");
  EXPECT_EQ(Outline(), box);

  // One step in and out about the centre.
  const double scale = std::abs(canvas->viewMap.scaleX);
  ASSERT_TRUE(Choose(ID_ACTION_QUICKZOOMIN_MENU));
  EXPECT_GT(std::abs(canvas->viewMap.scaleX), scale);
  ASSERT_TRUE(Choose(ID_ACTION_QUICKZOOMOUT_MENU));
  EXPECT_NEAR(std::abs(canvas->viewMap.scaleX), scale, scale * 1e-6);

  // The glyph window's bar and the glyph strip, ticked while shown.
  for (uint32_t command : {ID_VIEW_SHOWLOCALBAR, ID_EXPAND_BUTTON}) {
    SCOPED_TRACE(LookupCommandName(command));
    auto shown = [&] {
      return command == ID_VIEW_SHOWLOCALBAR ? window->localBarVisible != 0 : window->stripShown != 0;
    };
    const bool before = shown();
    EXPECT_EQ(Mark(command) != 0, before);
    ASSERT_TRUE(Choose(command));
    EXPECT_NE(shown(), before);
    EXPECT_EQ(Mark(command) != 0, !before);
    ASSERT_TRUE(Choose(command));
    EXPECT_EQ(shown(), before);
  }

  // Selection Info shows the selection in the properties panel.
  glyph->UnselectAll();
  glyph->ResetHandle();
  EXPECT_FALSE(Choose(ID_ELEMENT_SELECTIONINFO)) << "greyed without a selection";
  SelectNode(0);
  frame->elements.clear();
  ASSERT_TRUE(Choose(ID_ELEMENT_SELECTIONINFO));
  ASSERT_FALSE(frame->elements.empty());
  EXPECT_EQ(frame->elements.front().kind, 11);

  // Selection to Component: the selected contour becomes a component.
  for (int i = 0; i < glyph->nodeCount; ++i) glyph->GetNode(i)->SetSelected(true);
  ASSERT_TRUE(Choose(ID_ACTION_CONVERTOCOMPONENT));
  EXPECT_EQ(glyph->nodeCount, 0);
  ASSERT_NE(glyph->components, nullptr);
  EXPECT_EQ(glyph->components->count, 1);

  // The mask from the current master, the mask as the template of every
  // glyph, and the template back as another glyph's mask.
  Box();
  ASSERT_TRUE(Choose(ID_ACTION_MASKCOPY_EXPAND));
  ASSERT_NE(glyph->mask, nullptr);
  EXPECT_EQ(glyph->mask->nodeCount, glyph->nodeCount);
  ASSERT_TRUE(Choose(ID_ACTION_MASK_GLOBALCOPY));
  ASSERT_NE(font->fontContour, nullptr);
  EXPECT_EQ(font->fontContour->nodeCount, glyph->nodeCount);
  int hIndex = -1;
  ASSERT_TRUE(font->FindGlyphByName("H", &hIndex, 0));
  window->SelectGlyph(hIndex);
  h.Run();
  glyph = canvas->glyph;
  delete glyph->mask;
  glyph->mask = nullptr;
  ASSERT_TRUE(Choose(ID_ACTION_MASK_GLOBALPASTE));
  ASSERT_NE(glyph->mask, nullptr);
  EXPECT_EQ(glyph->mask->nodeCount, font->fontContour->nodeCount);

  // Match Masters needs a second master.
  EXPECT_FALSE(Choose(ID_ACTION_MATCHMASTERS));
}

// The items that ask first open their dialogs; cancelled, nothing changes.
TEST_F(GlyphWindowReach, TheMenuItemsThatAskOpenTheirDialogs) {
  if (!Open("H")) GTEST_SKIP() << "no Nimbus Sans";
  Box();
  glyph->UnselectAll();
  const std::vector<uint32_t> box = Outline();
  for (uint32_t command : {ID_ACTION_OPEN_EPS, ID_ACTION_OPENBITMAP, ID_ACTION_ADDCOMPOSITE, ID_ACTION_PARALLELPATH}) {
    SCOPED_TRACE(LookupCommandName(command));
    ModalAnswers answers(h);
    std::string asked;
    answers.Answer("", {kReachEscape}, "", 0.2, [&] {
      if (WindowRef front = FrontNonFloatingWindow()) asked = GetWindowTitle(front);
    });
    ASSERT_TRUE(Choose(command));
    EXPECT_FALSE(asked.empty()) << "no dialog came up";
    EXPECT_EQ(Outline(), box);
    EXPECT_EQ(glyph->components ? glyph->components->count : 0, 0);
  }
}

// Ctrl+= and Ctrl+- zoom one step about the pointer: the font point under
// it stays there.
TEST_F(GlyphWindowReach, CtrlEqualsAndCtrlMinusZoomAboutThePointer) {
  if (!Open("H")) GTEST_SKIP() << "no Nimbus Sans";
  Box();
  const Point p = At(450, 600);
  h.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v);
  h.Run();
  const double scale = std::abs(canvas->viewMap.scaleX);
  for (const auto& [key, bigger] : {std::pair{kReachEqual, true}, std::pair{kReachMinus, false}}) {
    SCOPED_TRACE(key);
    const double before = std::abs(canvas->viewMap.scaleX);
    h.Key(key, kModCommand);
    h.Run();
    if (bigger)
      EXPECT_GT(std::abs(canvas->viewMap.scaleX), before);
    else
      EXPECT_LT(std::abs(canvas->viewMap.scaleX), before);
    const Point now = At(450, 600);
    EXPECT_LE(std::abs(now.h - p.h), 2);
    EXPECT_LE(std::abs(now.v - p.v), 2);
  }
  EXPECT_NEAR(std::abs(canvas->viewMap.scaleX), scale, scale * 1e-6);
}

// Shift+F10 opens the menu of the current element, as a right click on it
// does: its first item (Select Node) selects the node.
TEST_F(GlyphWindowReach, ShiftF10OpensTheMenuOfTheCurrentElement) {
  if (!Open("H")) GTEST_SKIP() << "no Nimbus Sans";
  Box();
  glyph->UnselectAll();
  glyph->currentNode = 2;
  glyph->handle = 0;
  h.Key(kReachF10, kModShift);
  h.Key(kReachDown);
  h.Key(kReachReturn);
  h.Run();
  EXPECT_TRUE(glyph->GetNode(2)->IsSelected());
  EXPECT_FALSE(glyph->GetNode(0)->IsSelected());
}

// The glyph strip's menu opens the strip's glyph in a window of its own:
// a right click on the strip, then its item above Add Note.
TEST_F(GlyphWindowReach, TheStripsMenuOpensItsGlyphInANewWindow) {
  if (!Open("H")) GTEST_SKIP() << "no Nimbus Sans";
  if (!window->stripShown) Send(ID_EXPAND_BUTTON);
  CGlyphsBar* strip = window->strip;
  ASSERT_NE(strip, nullptr);
  FONT* font = window->GetFont();
  int32_t cell = -1;
  for (int32_t c = 0; c < strip->count && cell < 0; ++c)
    if (const GLYPH* g = font->GetGlyphAtCell(c); g && g->name && std::string(g->name) == "a") cell = c;
  ASSERT_GE(cell, 0);
  strip->selected = cell;
  strip->EnsureVisible(cell);
  h.Run();
  Rect r;
  strip->CellRect(cell, &r);
  const Point p = PaneGlobalPoint(strip->GetPane(), r.left + 5, r.bottom - 3);
  h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, 2);
  h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, 2);
  h.Key(kReachUp);
  h.Key(kReachUp);
  h.Key(kReachReturn);
  h.Run();
  int shown = 0;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* g = dynamic_cast<FGEDIT*>(w); g && g->canvas->HasGlyph() && std::string(g->canvas->glyph->name) == "a")
      ++shown;
  EXPECT_EQ(shown, 1);
}

// Font > Hinting > Hint Replacement Tool: its items change the tool while
// it runs and are greyed under another tool.
TEST_F(GlyphWindowReach, TheHintReplacementItemsChangeTheToolAndAreGreyedElsewhere) {
  if (!Open("H")) GTEST_SKIP() << "no Nimbus Sans";
  for (uint32_t command : {IDC_TOOL_AUTOHINT, IDC_HR_H3, IDC_HR_V3, ID_FLEX}) EXPECT_FALSE(Choose(command));
  Send(ID_OPER_HINTING);
  auto* tool = dynamic_cast<HINTREPLACETOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  const uint32_t flags = glyph->flags;
  ASSERT_TRUE(Choose(IDC_HR_H3));
  EXPECT_EQ(glyph->flags ^ flags, 0x40000000u);
  // Ticked while the glyph allows three stems.
  EXPECT_EQ(Mark(IDC_HR_H3) != 0, (glyph->flags & 0x40000000u) != 0);
  EXPECT_NE(Mark(IDC_HR_H3) != 0, (flags & 0x40000000u) != 0);
  ASSERT_TRUE(Choose(IDC_HR_V3));
  EXPECT_EQ(glyph->flags ^ flags, 0xC0000000u);
  const int32_t flex = tool->showFlex;
  ASSERT_TRUE(Choose(ID_FLEX));
  EXPECT_NE(tool->showFlex, flex);
  EXPECT_EQ(Mark(ID_FLEX) != 0, tool->showFlex != 0);
  const int steps = RecordedSteps();
  ASSERT_TRUE(Choose(IDC_TOOL_AUTOHINT));
  EXPECT_EQ(RecordedSteps(), steps + 1) << "the replacement table is built as an undo step";
  EXPECT_EQ(tool->currentSet, 0);
}

}  // namespace
