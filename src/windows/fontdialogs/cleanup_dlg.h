// CCleanUpDlg: the options of Clean Up Outline (redraw with fewer curves
// at one of five tolerances, keep the extremes) with a preview of a glyph
// cleaned up, its nodes shown; the font window's command then cleans every
// selected glyph.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"
#include "windows/preview/sample_wnd.h"

class FCHART;
class FONT;
class GLYPH;

// The options, kept for the run of the program.
struct CLEANUPSETTINGS {
  int32_t refit = 1;         // redraw with fewer curves (else only split)
  int32_t keepExtremes = 1;  // keep nodes at the extremes
  int32_t level = 4;         // 1 (finest) .. 5
};
CLEANUPSETTINGS& CleanUpSettings();

// The glyph's outline cleaned up with the settings (a quadratic outline
// made cubic first); false when the fitting gave nothing (the glyph is
// then as it was, but for the cubic conversion).
bool CleanUpGlyph(GLYPH* glyph, const FONT* font, int32_t layer, const CLEANUPSETTINGS& settings);

class CCleanUpDlg : public AFXDialog {
 public:
  explicit CCleanUpDlg(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) override;
  void OnSettingsChanged();
  void EnableControls();
  void UpdatePreview();

  std::unique_ptr<CSampleWnd> sample;
  std::unique_ptr<GLYPH> preview;
  FONT* font = nullptr;     // not owned
  int32_t glyphIndex = -1;  // the glyph previewed

 private:
  CSliderCtrl slider_;
};

// ID_ACTION_SIMPLIFYPATH: the dialog, then the clean-up of the selection.
bool RunCleanUpCommand(FCHART* window);
