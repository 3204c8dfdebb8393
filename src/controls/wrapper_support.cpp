// The control wrappers' shared pieces.
#include "controls/wrapper_support.h"

#include "controls/te32k_field.h"
#include "platform/kit/l_view.h"

SPaneInfo WrapperPaneInfo(uint32_t style, const Rect& rect, int32_t id, AFXHost* parent) {
  auto* view = parent ? dynamic_cast<LView*>(parent->GetPane()) : nullptr;
  if (!view) throw kErrNilP;
  SPaneInfo info;
  info.paneID = id;
  info.width = int16_t(rect.right - rect.left);
  info.height = int16_t(rect.bottom - rect.top);
  info.left = rect.left;
  info.top = rect.top;
  info.visible = (style & 0x10000000u) != 0;
  info.enabled = false;
  info.bindings = {(style & 0x4) != 0, (style & 0x1) != 0, (style & 0x8) != 0, (style & 0x2) != 0};
  info.superView = view;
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
