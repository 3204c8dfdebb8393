// CRelocateStartpointsDlg: which corner of each contour's box the start
// points of the selected glyphs move to, with a sample of the current glyph
// relocated (CRelocateSampleWnd marks the first node of every contour);
// the font window's command then relocates them in every selected glyph.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/dialogs.h"
#include "windows/preview/sample_wnd.h"

class FCHART;
class FONT;
class GLYPH;

// The corner, kept for the run of the program: 0 top left, 1 top right,
// 2 bottom right, 3 bottom left.
int32_t& RelocateCorner();

class CRelocateSampleWnd : public CSampleWnd {
 public:
  void DrawOverlay(AFXDC* dc, const LONGRECT& client) override;
};

class CRelocateStartpointsDlg : public AFXDialog {
 public:
  explicit CRelocateStartpointsDlg(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) override;
  void UpdateSample();

  std::unique_ptr<CRelocateSampleWnd> sample;
  std::unique_ptr<GLYPH> relocated;
  FONT* font = nullptr;     // not owned
  int32_t glyphIndex = -1;  // the glyph of the sample
};

// ID_ACTION_RELOCATESTARTPOINTS: the dialog, then the selected glyphs.
bool RunRelocateStartPointsCommand(FCHART* window);
