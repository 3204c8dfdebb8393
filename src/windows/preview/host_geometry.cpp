#include "windows/preview/host_geometry.h"

#include "framework/afx_host.h"

LONGRECT HostClientRect(AFXHost* host) {
  Rect r;
  host->GetClientRect(&r);
  return LONGRECT(r.left, r.top, r.right, r.bottom);
}

Rect TakePlaceholder(AFXHost& dialog, int32_t id) {
  AFXHost* place = dialog.FindChildPane(id) ? dialog.GetDlgItem(id) : nullptr;
  if (!place) return Rect{0, 0, 0, 0};
  Rect at{0, 0, 0, 0};
  place->GetWindowRect(&at);
  Point corner{at.top, at.left}, far{at.bottom, at.right};
  dialog.ScreenToClient(&corner);
  dialog.ScreenToClient(&far);
  place->ShowWindow(0);
  return Rect{corner.v, corner.h, far.v, far.h};
}
