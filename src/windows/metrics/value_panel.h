// DPREVIEW: the metrics window's value panel above the glyph line (layout
// 28439): the mode buttons, the master, the pixel size, the sample texts,
// and the values of the current glyph or pair with the number of kerning
// pairs and the underline and strikeout values. The fields show the
// values; editing them comes with the value lists.
#pragma once

#include <cstdint>

#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"

class FPREVIEW;
class WPREVIEW;

inline constexpr int32_t kValuePanelLayout = 28439;
// The panel's height above the glyph line.
inline constexpr int32_t kValuePanelHeight = 60;

class DPREVIEW : public AFXDialog {
 public:
  explicit DPREVIEW(FPREVIEW* owner);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

  // The values of the view's current item (Metrics: the glyph; Kerning:
  // the pair), its mode on the buttons and the font's pair count.
  void ShowValues(const WPREVIEW& view);
  // The size box: a pixel size, or the automatic size (negative); and the
  // size chosen or typed in it (the automatic size: zoom 1).
  void ShowSize(int32_t size);
  void OnSizeBox();
  // The strikeout values in font units from the TrueType ones and back: a
  // font without TrueType data (units per em 0) counts in its own units.
  static int32_t StrikeoutToFontUnits(int32_t value, int32_t unitsPerEm, int32_t trueTypeUnitsPerEm);
  static int32_t StrikeoutToTrueTypeUnits(int32_t value, int32_t unitsPerEm, int32_t trueTypeUnitsPerEm);

  FPREVIEW* m_owner;
  CComboBox m_sizeBox;
  CComboBox m_sampleBox;
  int32_t left = 0, right = 0, width = 0, kerning = 0, pairCount = 0;
  int32_t underlineCheck = 0, strikeoutCheck = 0;
  int32_t underlinePosition = 0, underlineThickness = 0, strikeoutPosition = 0, strikeoutSize = 0;
  int32_t metricsRadio = 0, kerningRadio = 0, textRadio = 0;
};
