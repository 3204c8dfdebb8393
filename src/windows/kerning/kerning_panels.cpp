// The main frame's runners of the kerning and metrics-class panels.
#include "windows/kerning/kerning_panels.h"

#include "app/frame_objects.h"
#include "windows/kerning/kerning_assistance.h"
#include "windows/kerning/kerning_dialog.h"
#include "windows/kerning/metrics_assistance.h"

namespace {

int32_t RunKerningAssistance(AFXHost* parent, FrameDialogRecord& record) {
  CKerningAssistance panel(parent);
  panel.font = record.font;
  panel.preselected = record.page;
  panel.master = record.master;
  record.answer = panel.DoModal();
  return record.answer;
}

int32_t RunMetricsAssistance(AFXHost* parent, FrameDialogRecord& record) {
  CMetricsAssistance panel(parent);
  panel.font = record.font;
  panel.preselected = record.page;
  panel.master = record.master;
  record.answer = panel.DoModal();
  return record.answer;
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
