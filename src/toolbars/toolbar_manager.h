// CToolbarManager: the owner of the toolbars and their layout. For now it
// holds no bars: the free desktop is the screen less the menu bar, and the
// notices about windows and the display change nothing. The toolbar issues
// grow it into the docking manager.
#pragma once

#include <cstdint>

#include "framework/toolbar_services.h"

class CToolbarManager : public AFXToolbarServices {
 public:
  explicit CToolbarManager(int flag);
  ~CToolbarManager() override;
  void GetFreeDesktopRect(LWindow* owner, Rect* out, const Rect* reference) override;
  // The number of toolbar container views on dock side 2 to 5.
  int32_t CountDockViews(int32_t side) const;

 private:
  int flag_;
};

// The manager while it exists.
CToolbarManager* AfxGetToolbarManager();
