// The Transformation panel's apply state for a glyph window.
#include "tools/transformation_panel_state.h"

#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/tool.h"

void TransformationPanel::UpdateForFrame(FGEDIT* frame) {
  if (!frame) return;
  const CEditWnd* canvas = frame->canvas;
  if (!canvas || !canvas->glyph) return;
  bool enable = CanApply() != 0;
  if (enable && (canvas->lockFlags & kLockOutline)) enable = false;
  // The component tool moves components, not the outline.
  if (enable && canvas->GetToolKind() == kToolKindComponent) enable = false;
  EnableApply(enable);
  RefreshPage();
  UpdateData(0);
}
