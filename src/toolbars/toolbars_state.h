// The toolbars' process-wide state in one record: the manager that serves
// the program, and the drag of a bar's item to another bar. One reset puts
// it back as it was at start, for tests.
#pragma once

#include <cstddef>

#include "platform/mac_types.h"

class CToolbarBarPane;
class CToolbarManager;
class LPane;

struct ToolbarsState {
  // The first manager made, until it goes (AfxGetToolbarManager).
  CToolbarManager* manager = nullptr;
  // The item drag under way: its bar, item, the item's pane, where it began
  // (global) and whether a bar received the drop.
  struct ItemDrag {
    CToolbarBarPane* source = nullptr;
    size_t index = 0;
    LPane* pane = nullptr;
    Point start{0, 0};
    bool dropTaken = false;
  } itemDrag;
};

ToolbarsState& TheToolbarsState();
void ResetToolbarsState();
