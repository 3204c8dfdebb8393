// CSaveMetricsDialog: the save panel of the metrics save. Its options view
// holds the metrics format pop-up (the groups of the filter set, which set
// the name's extension as they are chosen) and a check box that asks for an
// INF file beside an AFM file; the box's state is kept for the whole run of
// the program.
#pragma once

#include <cstdint>

#include "app/dialogs/frame_file_panel.h"

class CSaveMetricsDialog : public CFramePanel {
 public:
  static constexpr ResIDT kOptionsView = 27383;
  // Pane IDs of the options view: the pop-up's label, the pop-up and the
  // INF box.
  static constexpr PaneIDT kFormatLabel = 27384;
  static constexpr PaneIDT kFormatPopup = 27385;
  static constexpr PaneIDT kInfBox = 27387;

  // masters: the font has two or more masters, so the multiple-master
  // formats are offered as well.
  CSaveMetricsDialog(const char* defaultExtension, const char* fileName, bool masters, AFXHost* parent);

  void OnStarted(NavCBRecPtr params) override;
  int OnCustomItemHit(int32_t item, NavCBRecPtr params) override;

  // The metrics kind (1 PFM, 2 AFM, 3 MMM, 4 AMM) of the chosen format;
  // 0 before a choice.
  int32_t ChosenKind() const;
};
