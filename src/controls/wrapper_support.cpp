// The control wrappers' shared pieces.
#include "controls/wrapper_support.h"

#include "platform/kit/l_view.h"

SPaneInfo WrapperPaneInfo(uint32_t style, const Rect& rect, int32_t id, AFXHost* parent) {
  // Wrapped panes start disabled; FinishWrapperPane enables them unless the
  // style says otherwise.
  SPaneInfo info = HostPaneInfo(style, rect, id, parent);
  info.enabled = false;
  return info;
}

void FinishWrapperPane(LPane* pane, uint32_t style) {
  pane->FinishCreate();
  if (!(style & 0x08000000u)) pane->Enable();
}
