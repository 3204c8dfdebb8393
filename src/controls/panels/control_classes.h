// Registration of the controls' pane classes with the kit's registrar, done
// once at start-up before the first window is built; it also starts the
// tool-tip timer and gives the framework's hosts their way to pane tips.
#pragma once

#include <string>

#include "platform/kit/controls.h"

// A pane of the status bar: a static text with a status string of its own
// (at most 255 bytes, empty at first).
class CStatusBarPane : public LStaticText {
 public:
  explicit CStatusBarPane(LStream* stream);
  // An indicator made in code, showing `text`.
  CStatusBarPane(const SPaneInfo& info, const std::string& text);
  const std::string& GetStatus() const { return status_; }
  void SetStatus(const std::string& status);

 private:
  std::string status_;
};

// Registers the controls' classes, in the order of the full list:
// 'dtxt' (CDynHeightStaticText), 'LCmB' (LComboBox), 'CMbc' (LBigComboBox),
// 'CCEt' (CComboEditText), 'CLCt' (LCustomListCtrl), 'LTcT'
// (LTreeControlTable), 'ascr' (the kit's scroller), 'TSVw'
// (LTextSelectedView), 'CTXT' (LCustomEditView), 'C32K' (LCustomTE32KView),
// 'e32k' (CTE32KField), 'v32k' (CTE32KView), 'CMEs' (CMESpinBox), 'radg'
// (LRadioGroupView), the transparent buttons 'TrBt', 'TmBt' and 'Ttbt', the
// command bevel buttons 'Cbbt', 'cbBT', 'cbBD', 'cBBR', 'cbBR' and 'cbBh',
// 'CppB' (CPopupButton), the help bevel buttons 'cHbB' and 'cHbR', 'UtBt'
// (CURLButton), 'TxBt' (CTextButton), 'popF' (LFontPopup), 'cspL'
// (CSplitterView), the dividers 'CDvd' and 'CDvH', the scrollers 'Sclv' and
// 'Fclv', 'AmEd' (LAMEEditText), 'CSTP' (CStatusBarPane), 'CCET'
// (CCarbonEditText) and 'CCtx' (CCarbonXEditTextImp); registering again
// replaces.
void RegisterVeltraxPaneClasses();
