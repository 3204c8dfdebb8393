#include "windows/preview/pane_painting.h"

#include "platform/kit/l_pane.h"
#include "platform/qd/port.h"

void RestorePaneFocus(LPane* pane) {
  if (pane == nullptr || pane->GetMacPort() == nullptr) return;
  SetPort(pane->GetMacPort());
  SetOrigin(0, 0);
  pane->FocusDraw();
}
