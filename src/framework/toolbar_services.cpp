// The framework's side of the toolbar manager.
#include "framework/toolbar_services.h"

#include "platform/carbon/carbon_windows.h"

namespace {
// Holds the one registered toolbar manager and sends questions about free desktop space to it, or
// to the main screen when none is registered.
AFXToolbarServices* gServices = nullptr;
}

AFXToolbarServices::~AFXToolbarServices() {
  // Unregisters only itself, so a manager registered later stays in place.
  if (gServices == this) gServices = nullptr;
}

void AFXToolbarServices::GetFreeDesktopRect(LWindow*, Rect* out, const Rect*) { AfxGetMainScreenRect(out); }

AFXToolbarServices* AfxGetToolbarServices() { return gServices; }
void AfxSetToolbarServices(AFXToolbarServices* services) { gServices = services; }

void AfxGetMainScreenRect(Rect* out) {
  if (GetAvailableWindowPositioningBounds(nullptr, out) != noErr) *out = Rect{kMenuBarHeight, 0, 768, 1024};
}

void AfxGetFreeDesktopRect(LWindow* owner, Rect* out, const Rect* reference) {
  if (gServices)
    gServices->GetFreeDesktopRect(owner, out, reference);
  else
    AfxGetMainScreenRect(out);
}
