// CTTH_Options: the hinting tool's floating options panel: the pixel
// size, the stem new links take (the nearest, none, or one chosen from the
// list of the direction's stems), the rounding of new aligns and
// links, the size range and shift of new deltas (a CDeltaControl), and the
// glyph's one-bit raster at the current size, magnified 1, 2, 3, 4 or 6
// times (CTTH_PreviewWnd). Its changes reach the tool as the commands 40997
// (rounding), 40998 (size) and 40999 (stem choice) of its owner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"
#include "model/glyph/image.h"
#include "windows/hinting/delta_control.h"

inline constexpr int32_t kTthOptionsLayout = 315;
// The panel's size in its frame.
inline constexpr int16_t kTthOptionsWidth = 232, kTthOptionsHeight = 440;
inline constexpr uint32_t kTthRoundingChanged = 40997, kTthSizeChanged = 40998, kTthStemChanged = 40999;

class FONT;

// The raster pane: an image drawn pixel by pixel at a zoom.
class CTTH_PreviewWnd : public AFXHost {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void SetRaster(const IMAGE* source, int32_t current);

  IMAGE image;
  int32_t current = 1;  // the raster at the current size (else a stored bitmap)
  int32_t zoom = 3;     // the magnification

 private:
  void Paint();
};

class CTTH_Options : public AFXDialog {
 public:
  explicit CTTH_Options(AFXHost* parent);
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  void SetRaster(const IMAGE* image, int32_t current) { raster.SetRaster(image, current); }
  void SetDelta(int32_t value);
  void SetSize(int32_t ppm);
  // The stem list (one text per stem of the direction) and the choice:
  // mode 0 the nearest stem, 1 none, 2 the stem `index`.
  void SetStems(const std::vector<std::string>& texts, int32_t mode, int32_t index);
  // The magnification of a zoom choice (0 .. 4: 1, 2, 3, 4, 6).
  static int32_t ZoomOf(int32_t choice);

  AFXHost* owner = nullptr;
  // The font the tool hints: its hinting sheet opens from the settings
  // button.
  FONT* font = nullptr;
  CTTH_PreviewWnd raster;
  CDeltaControl delta;
  CRefString sizeText;
  CComboBox stems;
  int32_t stemMode = 0;  // 0 the nearest stem, 1 none, 2 the chosen one
  int32_t stemIndex = -1;
  int32_t zoomChoice = 2;    // x3
  int32_t roundingType = 0;  // 0 grid, 1 down, 2 up, 3 half grid
  int32_t deltaFirst = 12, deltaLast = 12;
  CRefString deltaText{"0"};
  int32_t roundDestination = 1;
  int32_t roundWithoutStem = 0;

 private:
  void Notify(uint32_t command);
  bool made_ = false;
};
