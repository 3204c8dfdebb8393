// The output panel on the program's main frame: made hidden with the main
// window, shown by the first output and by View > Panels > Output, its text
// trimmed by whole lines, its commands and their states, its menu.
#include "scripting/macro/output_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "controls/buttons/control_wrappers.h"
#include "framework/window_messages.h"
#include "scripting/macro/macro_parts.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "support/scroll_bar_places.h"

namespace {

class OutputPanel : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    RegisterMacroEnvironment();
    MainFrameTestWith<FMAIN>::SetUp();
    bar = dynamic_cast<CMacroOutputBar*>(frame->Panel(FMAIN::FramePanel::kOutput));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->text, nullptr);
  }
  std::string Text() {
    std::string t;
    bar->text->GetText(t);
    return t;
  }
  CMacroOutputBar* bar = nullptr;
};

}  // namespace

TEST_F(OutputPanel, OutputShowsThePanelAndItsLines) {
  EXPECT_FALSE(bar->IsWindowVisible());
  frame->AppendOutputText("hello\nwor");
  frame->AppendOutputText("ld\r\n");
  h.Run();
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(Text(), "hello\nworld\n");
  // The toggle hides and shows it again.
  frame->OnCommand(CG_ID_VIEW_MACROOUTPUT, 0);
  h.Run();
  EXPECT_FALSE(bar->IsWindowVisible());
  frame->OnCommand(CG_ID_VIEW_MACROOUTPUT, 0);
  h.Run();
  EXPECT_TRUE(bar->IsWindowVisible());
  if (const char* folder = std::getenv("VX_EDITOR_SHOTS")) {
    for (int i = 0; i < 12; ++i) frame->AppendOutputText("line " + std::to_string(i) + " of the output\n");
    h.Run();
    h.screen->Screenshot((std::filesystem::path(folder) / "output-panel.png").string());
  }
  // Clearing the output clears the panel.
  frame->SendMessage(kMsgOutputText, 1, 0);
  EXPECT_EQ(Text(), "");
}

// The panel serves the macro editor: shown while the editor shows, it
// opens beside the editor, not over it.
TEST_F(OutputPanel, TheOutputOpensBesideTheMacroEditor) {
  FrameMacroEditor* editor = frame->MacroEditor();
  ASSERT_NE(editor, nullptr);
  editor->ShowMacroEditor();
  h.Run();
  auto* window = dynamic_cast<AFXHost*>(editor);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsWindowVisible());
  frame->OnCommand(CG_ID_VIEW_MACROOUTPUT, 0);
  h.Run();
  ASSERT_TRUE(bar->IsWindowVisible());
  Rect panel{}, code{};
  bar->GetWindowRect(&panel);
  window->GetWindowRect(&code);
  if (const char* folder = std::getenv("VX_EDITOR_SHOTS"))
    h.screen->Screenshot((std::filesystem::path(folder) / "output-beside-editor.png").string());
  EXPECT_FALSE(panel.left < code.right && code.left < panel.right && panel.top < code.bottom &&
               code.top < panel.bottom);
  EXPECT_LE(std::abs(panel.left - code.right), 8);
}

TEST_F(OutputPanel, TheTextKeepsItsNewestLinesWhole) {
  COutputEdit& text = *bar->text;
  for (int i = 1; i <= 500; ++i) text.AppendLine("line " + std::to_string(i));
  EXPECT_EQ(text.GetLineCount(), 501);  // 500 lines and the empty one after them
  EXPECT_EQ(text.GetLineChars(0), "line 1");
  text.AppendLine("line 501");  // past 500: the oldest 20 go first
  EXPECT_EQ(text.GetLineCount(), 482);
  EXPECT_EQ(text.GetLineChars(0), "line 21");
  EXPECT_EQ(text.GetLineChars(480), "line 501");

  // Line ends: a line of two or more characters loses its trailing ones.
  text.Clear();
  const std::pair<const char*, const char*> cases[] = {
      {"", "\n"}, {"x\n\n", "x\n"}, {"\n", "\n\n"}, {"ab\r\n", "ab\n"}};
  for (const auto& [line, shown] : cases) {
    text.Clear();
    text.AppendLine(line);
    EXPECT_EQ(Text(), shown) << line;
  }

  // After 2 MB of output the newest lines are there, whole.
  text.Clear();
  const std::string filler(1000, 'y');
  for (int i = 0; i < 2100; ++i) text.AppendLine(std::to_string(i) + filler);
  const std::string all = Text();
  EXPECT_NE(all.find("2099" + filler + "\n"), std::string::npos);
  EXPECT_LE(text.GetLineCount(), 501);
  EXPECT_EQ(text.GetLineChars(0).substr(0, 4), std::to_string(2100 - (text.GetLineCount() - 1)));
}

TEST_F(OutputPanel, CommandsFollowTheTextAndTheSelection) {
  COutputPanelDlg& panel = *bar->panel;
  COutputEdit& text = *bar->text;
  EXPECT_EQ(panel.PanelCommandState(ID_PANEL_CLEAR), 0);
  EXPECT_EQ(panel.PanelCommandState(ID_PANEL_SELECTALL), 0);
  EXPECT_EQ(panel.PanelCommandState(ID_PANEL_COPY), 0);
  EXPECT_EQ(panel.PanelCommandState(ID_MACROEDITOR_CLOSE), 1);
  text.AppendLine("one");
  text.AppendLine("two");
  EXPECT_EQ(panel.PanelCommandState(ID_PANEL_CLEAR), 1);
  EXPECT_EQ(panel.PanelCommandState(ID_PANEL_DELETE), 0);
  panel.OnPanelCommand(ID_PANEL_SELECTALL);
  EXPECT_EQ(panel.PanelCommandState(ID_PANEL_DELETE), 1);
  text.SetSelection(CTextPos{0, 0}, CTextPos{1, 0});
  panel.OnPanelCommand(ID_PANEL_DELETE);
  EXPECT_EQ(Text(), "two\n");
  text.AppendLine("two");
  panel.OnPanelCommand(ID_PANEL_CLEAR);
  EXPECT_EQ(Text(), "");
  bar->ShowWindow(5);
  panel.OnPanelCommand(ID_MACROEDITOR_CLOSE);
  EXPECT_FALSE(bar->IsWindowVisible());
}

// A line longer than the panel is wide, and more lines than it is tall, are
// read whole through the page's two scroll bars.
TEST_F(OutputPanel, LongLinesAndRunsScrollIntoView) {
  COutputPanelDlg& panel = *bar->panel;
  COutputEdit& text = *bar->text;
  bar->ShowWindow(5);
  const std::string tail = " <end of a long warning>";
  text.AppendLine("Warning: " + std::string(200, 'w') + tail);
  for (int i = 0; i < 40; ++i) text.AppendLine("line " + std::to_string(i));
  h.Run();
  auto* horizontal = dynamic_cast<CScrollBar*>(panel.GetDlgItem(COutputPanelDlg::kTextId + 20000));
  auto* vertical = dynamic_cast<CScrollBar*>(panel.GetDlgItem(COutputPanelDlg::kTextId + 10000));
  ASSERT_NE(horizontal, nullptr);
  ASSERT_NE(vertical, nullptr);
  EXPECT_GT(horizontal->GetScrollLimit(), 0);
  EXPECT_GT(vertical->GetScrollLimit(), 0);
  // The bars lie inside the page, along the text's right and bottom edges.
  ExpectBarsAlongTheTextsEdges<AFXHost>(panel, text, *vertical, *horizontal);
  // Dragging the horizontal thumb to its end brings the line's end into
  // sight; the vertical one scrolls back to the first line.
  text.ScrollToLine(0);
  panel.SendMessage(WM_HSCROLL, WPARAM((uint32_t(horizontal->GetScrollLimit()) << 16) | 4u),
                    reinterpret_cast<LPARAM>(horizontal));
  const int32_t length = int32_t(9 + 200 + tail.size());
  EXPECT_GT(text.GetOffsetChar(), 200 - text.GetScreenChars());
  EXPECT_GE(text.GetOffsetChar() + text.GetScreenChars(), length - 1);
  text.ScrollToLine(30);
  panel.SendMessage(WM_VSCROLL, WPARAM(4u), reinterpret_cast<LPARAM>(vertical));
  EXPECT_EQ(text.GetTopLine(), 0);
  if (const char* folder = std::getenv("VX_EDITOR_SHOTS")) {
    h.Run();
    h.screen->Screenshot((std::filesystem::path(folder) / "output-scrolled.png").string());
  }
}

// A right click on the text opens the panel's menu, its items enabled by
// the panel whatever had the focus; its Delete removes the selected lines.
TEST_F(OutputPanel, TheTextsMenuDeletesTheSelection) {
  frame->AppendOutputText("one\ntwo\n");
  h.Run();
  COutputEdit& text = *bar->text;
  text.SetSelection(CTextPos{0, 0}, CTextPos{1, 0});
  SDimension16 size{};
  text.GetPane()->GetFrameSize(size);
  const Point at = PaneGlobalPoint(text.GetPane(), size.width / 2, 6);
  // Up from the end: Select All, Clear, Delete (greyed items are passed
  // over, so a greyed Delete would land elsewhere).
  ModalAnswers answers{h};
  answers.Answer("output-menu.png", {0x7E, 0x7E, 0x7E, 0x24}, "", 0.2);
  h.Mouse(vx::display::InputEvent::kMouseDown, at.h, at.v, 2);
  h.Mouse(vx::display::InputEvent::kMouseUp, at.h, at.v, 2);
  h.Run();
  EXPECT_EQ(Text(), "two\n");
}
