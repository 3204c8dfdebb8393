// The button of a shown main-window bar that sends a command, as the
// screen has it, and the point at its middle for a click.
#pragma once

#include <cstdint>

#include "support/pane_points.h"
#include "toolbars/toolbar_manager.h"
#include "toolbars/toolbar_window.h"

// The button of bar `number` (no owner) with the command; null when the
// bar is not shown or has no such button.
inline CToolbarButtonPane* BarButton(uint32_t number, uint32_t command) {
  CToolbarManager* manager = AfxGetToolbarManager();
  CToolbarObject* bar = manager ? manager->FindToolbarObject(number, 0, nullptr) : nullptr;
  CToolbar* window = bar ? manager->WindowOf(bar->GetContainer()) : nullptr;
  if (!window) return nullptr;
  for (LPane* pane : window->GetContainerPane()->GetSubPanes())
    if (auto* barPane = dynamic_cast<CToolbarBarPane*>(pane); barPane && barPane->GetBar() == bar)
      for (LPane* item : barPane->GetSubPanes())
        if (auto* b = dynamic_cast<CToolbarButtonPane*>(item); b && b->GetCommand() == command) return b;
  return nullptr;
}

inline Point ButtonMiddle(CToolbarButtonPane* button) {
  SDimension16 size;
  button->GetFrameSize(size);
  return PaneGlobalPoint(button, size.width / 2, size.height / 2);
}
