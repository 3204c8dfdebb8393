// CStrokeOptions: how Expand Stroke draws the selected glyphs' contours,
// either expanded by a horizontal and a vertical width (the same one when
// asked) or stroked with the paint brush (its width, roundness, angle, cap
// and join, which the dialog takes from the preferences and gives back).
#pragma once

#include <cstdint>

#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"
#include "framework/settings/options_fwd.h"
#include "geometry/stroking/pen_stroke.h"

class FCHART;

// The expansion settings, kept for the run of the program.
struct STROKEEXPANSION {
  int32_t mode = 0;  // 0 expand by the widths, 1 stroke with the brush
  int32_t horizontalWidth = 40;
  int32_t verticalWidth = 40;
  int32_t sameWidths = 1;
};
STROKEEXPANSION& StrokeExpansion();
// The settings' half widths, packed (x low, y high 16 bits).
uint32_t StrokeHalfWidths();

class CStrokeOptions : public AFXDialog {
 public:
  explicit CStrokeOptions(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) override;
  void EnableControls();

  // The brush as the dialog shows it: cap 0..3 (bit 0 round start, bit 1
  // round end), join 0..2 (the preference's value less 1), width in font
  // units, roundness in percent, angle in whole degrees, body 0..6.
  void TakeBrush(const OPTIONS& preferences);
  void GiveBrush(OPTIONS* preferences) const;
  // The pen the stroke draws with.
  STROKEOPTIONS Brush() const;
  int32_t cap = 3;
  int32_t join = 0;
  int32_t width = 40;
  int32_t roundness = 100;
  int32_t angle = 0;
  int32_t body = 0;

  CBrushComboBox bodies;  // 1993
};

// ID_ACTION_EXPANDSTROKE: the dialog, then the selected glyphs expanded or
// stroked on all their layers.
bool RunExpandStrokeCommand(FCHART* window);
