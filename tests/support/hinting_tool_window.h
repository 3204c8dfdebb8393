// The glyph window of the editing-tool tests with the TrueType hinting tool
// on it: gestures given by the tool's point numbers (where the tool shows
// each point at its current size) and the glyph window's commands.
#pragma once

#include <cstdint>

#include "framework/settings/options.h"
#include "support/edit_tool_window.h"
#include "windows/hinting/tt_tool.h"
#include "windows/hinting/tth_sheet.h"

class HintingToolWindow : public EditToolWindow {
 protected:
  // The tool as a fresh start has it (no tool state or sheet place kept
  // from an earlier test), registered, with the Microsoft scaler at 12 ppem.
  void SetUpHintingTool() {
    TheTTToolState() = TTTOOLSTATE{};
    CTTH_Sheet::ResetRemembered();
    EditToolWindow::SetUp();
    RegisterHintingTool();
    if (OPTIONS* o = AfxGetOptions()) {
      o->TTFScaler = FourCC("mssc");
      o->TTHPPM = 12;
    }
  }
  void TearDownHintingTool() {
    EditToolWindow::TearDown();
    TheTTToolState() = TTTOOLSTATE{};
    CTTH_Sheet::ResetRemembered();
  }
  // The node at a font point, -1 when none.
  int NodeAt(int x, int y) const {
    for (int i = 0; i < glyph->nodeCount; ++i)
      if (glyph->GetNode(i)->X(0, 0, 1) == x && glyph->GetNode(i)->Y(0, 0, 1) == y) return i;
    return -1;
  }
  // The screen point where the tool shows point i at its current size.
  Point AtPoint(int i) const {
    auto* tool = dynamic_cast<TTTOOL*>(canvas->currentTool);
    const TTH_POINT& p = tool->Points()[size_t(i)];
    const LONGPOINT d = tool->PointToDevice(p.x, p.y);
    return PaneGlobalPoint(canvas->GetPane(), int(d.x), int(d.y));
  }
  void Click(int node) {
    Down(AtPoint(node));
    Up(AtPoint(node));
    h.Run();
  }
  void DragNodes(int from, int to) {
    Down(AtPoint(from));
    Move(AtPoint(to));
    Up(AtPoint(to));
    h.Run();
  }
  // The last of the tool's commands with that code, -1 when none.
  static int LastOfCode(TTTOOL* tool, int code) {
    int last = -1;
    for (int i = 0; i < tool->interpreter.commands.count; ++i)
      if (tool->interpreter.Command(i)->code == code) last = i;
    return last;
  }
  void Command(uint32_t id) {
    window->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
};
