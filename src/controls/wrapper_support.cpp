// The control wrappers' shared pieces.
#include "controls/wrapper_support.h"

#include "controls/te32k_field.h"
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

std::string CutWholeCharacters(const std::string& text, size_t limit) {
  std::string out(limit + 1, '\0');
  out.resize(size_t(CopyWholeCharacters(text, out.data(), int32_t(limit + 1))));
  return out;
}
