// CChangeWeightDlg: asks for the amount and options of Change Weight and
// shows a live preview of a glyph, changed, with its old outline drawn
// over it in light blue (CWeightSampleWnd); the font window's command runs
// it and then the change over the selected glyphs.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"
#include "windows/preview/sample_wnd.h"

class FONT;
class GLYPH;

class CWeightSampleWnd : public CSampleWnd {
 public:
  void DrawOverlay(AFXDC* dc, const LONGRECT& client) override;
};

class CChangeWeightDlg : public AFXDialog {
 public:
  explicit CChangeWeightDlg(AFXHost* parent);
  ~CChangeWeightDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // Any control changed: the settings are read and the preview rebuilt.
  void OnUnhandledNotify(uint32_t, uint32_t, LPARAM) override { OnSettingsChanged(); }
  void OnSettingsChanged();
  void UpdatePreview();

  std::unique_ptr<CWeightSampleWnd> sample;
  std::unique_ptr<GLYPH> preview;
  FONT* font = nullptr;     // not owned
  int32_t glyphIndex = -1;  // the glyph previewed

 private:
  CStatic placeholder_;
};

class FCHART;
// ID_ACTION_CHANGEWEIGHT: the dialog, then the change of every selected
// glyph with its settings.
bool RunChangeWeightCommand(FCHART* window);
