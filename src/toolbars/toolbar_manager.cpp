// The toolbar manager without bars.
#include "toolbars/toolbar_manager.h"

#include "platform/kit/l_window.h"

namespace {
CToolbarManager* gManager = nullptr;
}

CToolbarManager::CToolbarManager(int flag) : flag_(flag) { gManager = this; }

CToolbarManager::~CToolbarManager() {
  if (gManager == this) gManager = nullptr;
}

void CToolbarManager::GetFreeDesktopRect(LWindow* owner, Rect* out, const Rect*) {
  // An owner window has no docked bars yet: its bounds are free.
  if (owner) {
    GetWindowBounds(owner->GetMacWindow(), kWindowStructureRgn, out);
    return;
  }
  AfxGetMainScreenRect(out);
}

int32_t CToolbarManager::CountDockViews(int32_t) const { return 0; }

CToolbarManager* AfxGetToolbarManager() { return gManager; }
