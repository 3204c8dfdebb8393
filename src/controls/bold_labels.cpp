// Bold dialog headings.
#include "controls/bold_labels.h"

#include "framework/afx_host.h"
#include "graphics/gdi_objects.h"
#include "platform/kit/controls.h"

// IDs without a matching control pane are skipped.
void SetBoldLabels(AFXHost& dialog, CFont& bold, std::initializer_list<int32_t> ids) {
  LOGFONT record;
  record.lfWeight = 700;
  bold.CreateFontIndirect(record);
  for (int32_t id : ids)
    if (auto* pane = dynamic_cast<LControlPane*>(dialog.FindChildPane(id))) {
      // Only the face bit is set, so the control takes the style from this record and keeps its
      // own font and size.
      ControlFontStyleRec style;
      style.flags = kControlUseFaceMask;
      // Without a font record the style falls back to 1, QuickDraw's bold.
      style.style = bold.GetFontRecord() ? bold.GetFontRecord()->style : 1;
      pane->SetDataTag(0, kControlFontStyleTag, sizeof style, &style);
    }
}
