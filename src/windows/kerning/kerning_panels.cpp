// The main frame's runners of the kerning and metrics-class panels.
#include "windows/kerning/kerning_panels.h"

#include "app/frame_objects.h"
#include "windows/kerning/kerning_assistance.h"
#include "windows/kerning/kerning_dialog.h"
#include "windows/kerning/metrics_assistance.h"

namespace {

// A class panel run on the record's font, class and master.
int32_t RunClassPanel(CClassPanelBase& panel, FrameDialogRecord& record) {
  panel.font = record.font;
  panel.preselected = record.page;
  panel.master = record.master;
  record.answer = panel.DoModal();
  return record.answer;
}

int32_t RunKerningAssistance(AFXHost* parent, FrameDialogRecord& record) {
  CKerningAssistance panel(parent);
  return RunClassPanel(panel, record);
}

int32_t RunMetricsAssistance(AFXHost* parent, FrameDialogRecord& record) {
  CMetricsAssistance panel(parent);
  return RunClassPanel(panel, record);
}

int32_t RunKerningDialog(AFXHost* parent, FrameDialogRecord& record) {
  CKerningDialog editor(parent);
  editor.font = record.font;
  editor.currentGlyph = record.currentGlyph;
  editor.master = record.master;
  record.answer = editor.DoModal();
  // Cancel puts back only the current glyph: tell the frame when other
  // glyphs changed meanwhile.
  record.flags = editor.otherGlyphChanged ? 1u : 0u;
  return record.answer;
}

}  // namespace

void RegisterKerningPanels() {
  RegisterFrameDialog(FrameDialogKind::kKerningAssistance, RunKerningAssistance);
  RegisterFrameDialog(FrameDialogKind::kMetricsAssistance, RunMetricsAssistance);
  RegisterFrameDialog(FrameDialogKind::kKerningDialog, RunKerningDialog);
}
