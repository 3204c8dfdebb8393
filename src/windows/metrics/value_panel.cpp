// The metrics window's value panel.
#include "windows/metrics/value_panel.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "windows/metrics/fpreview.h"
#include "windows/metrics/glyph_line_view.h"

namespace {

enum PanelControl : int32_t {
  kSampleSpinID = 2023,
  kWidthID = 1230,
  kRightID = 1225,
  kKernID = 1226,
  kLeftID = 1224,
  kPairCountID = 1234,
  kMetricsRadioID = 2036,
  kKerningRadioID = 2037,
  kTextRadioID = 2038,
  kLayerPopupID = 1201,
  kSampleBoxID = 1223,
  kSizeBoxID = 1222,
  kUnderlineID = 1227,
  kUnderlinePositionID = 1228,
  kUnderlineThicknessID = 1229,
  kStrikeoutID = 1235,
  kStrikeoutPositionID = 1236,
  kStrikeoutSizeID = 1237,
};

// The ratio of the font's units to the TrueType ones, 1 without TrueType
// units.
double UnitsRatio(int32_t unitsPerEm, int32_t trueTypeUnitsPerEm) {
  if (trueTypeUnitsPerEm <= 0 || unitsPerEm <= 0) return 1.0;
  return double(unitsPerEm) / double(trueTypeUnitsPerEm);
}

}  // namespace

DPREVIEW::DPREVIEW(FPREVIEW* owner) : AFXDialog(kValuePanelLayout, owner), m_owner(owner) {}

int32_t DPREVIEW::StrikeoutToFontUnits(int32_t value, int32_t unitsPerEm, int32_t trueTypeUnitsPerEm) {
  return RoundPixel(value * UnitsRatio(unitsPerEm, trueTypeUnitsPerEm));
}

int32_t DPREVIEW::StrikeoutToTrueTypeUnits(int32_t value, int32_t unitsPerEm, int32_t trueTypeUnitsPerEm) {
  return RoundPixel(value / UnitsRatio(unitsPerEm, trueTypeUnitsPerEm));
}

void DPREVIEW::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kSizeBoxID, m_sizeBox);
  DDX_Control(dx, kSampleBoxID, m_sampleBox);
  DDX_Value(dx, kMetricsRadioID, metricsRadio);
  DDX_Value(dx, kKerningRadioID, kerningRadio);
  DDX_Value(dx, kTextRadioID, textRadio);
  DDX_Value(dx, kUnderlineID, underlineCheck);
  DDX_Value(dx, kStrikeoutID, strikeoutCheck);
  DDX_EditInt(dx, kLeftID, left);
  DDX_EditInt(dx, kRightID, right);
  DDX_EditInt(dx, kWidthID, width);
  DDX_EditInt(dx, kUnderlinePositionID, underlinePosition);
  DDX_EditInt(dx, kUnderlineThicknessID, underlineThickness);
  DDX_EditInt(dx, kStrikeoutPositionID, strikeoutPosition);
  DDX_EditInt(dx, kStrikeoutSizeID, strikeoutSize);
  DDX_EditInt(dx, kKernID, kerning);
  DDX_EditNumber(dx, kPairCountID, pairCount);
}

int DPREVIEW::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // Until the value lists come the fields only show values, and the
  // sample-text buttons wait for the sample texts.
  for (int32_t id :
       std::initializer_list<int32_t>{kLeftID, kRightID, kWidthID, kKernID, kPairCountID, kUnderlinePositionID,
                                      kUnderlineThicknessID, kStrikeoutPositionID, kStrikeoutSizeID, kSampleBoxID,
                                      kSampleSpinID, 1231, 1232, 1233, kLayerPopupID, kUnderlineID, kStrikeoutID})
    EnableDlgItem(id, false);
  if (m_sizeBox.GetPane()) {
    m_sizeBox.AddString(vx::BundleCopyLocalizedString("IDS_OOPT_07", "Auto").c_str());
    for (const char* size : {"12", "18", "24", "36", "48", "72", "96", "128", "192", "256"}) m_sizeBox.AddString(size);
  }
  return 1;
}

void DPREVIEW::ShowSize(int32_t size) {
  if (!m_sizeBox.GetPane()) return;
  const std::string text = size >= 1 ? std::to_string(size) : vx::BundleCopyLocalizedString("IDSD_AUTO", "Auto");
  m_sizeBox.SetWindowTextUTF8(text.c_str());
}

void DPREVIEW::OnSizeBox() {
  if (!m_sizeBox.GetPane() || !m_owner) return;
  char text[64] = {};
  m_sizeBox.GetWindowTextToBuffer(text, int32_t(sizeof text));
  const std::string automatic = vx::BundleCopyLocalizedString("IDS_OOPT_07", "Auto");
  if (strncasecmp(text, automatic.c_str(), 4) == 0) {
    m_owner->SetPreviewSize(-1);
    ShowSize(-1);
    return;
  }
  // The size dialog of "Other…" comes with the window's dialogs.
  const std::string other = vx::BundleCopyLocalizedString("IDS_OOPT_05", "Other");
  if (strncasecmp(text, other.c_str(), 4) == 0) return;
  m_owner->SetPreviewSize(std::atoi(text));
}

void DPREVIEW::ShowValues(const WPREVIEW& view) {
  if (!m_sizeBox.GetPane()) return;
  const FONT* font = view.font;
  const int32_t mode = view.mode;
  metricsRadio = mode == 1;
  kerningRadio = mode == 2;
  textRadio = mode == 3;
  left = right = width = kerning = 0;
  pairCount = font ? font->CountKerningPairs(view.layer) : 0;
  bool haveGlyph = false, haveLeft = false, haveRight = false, havePair = false;
  if (font && view.current >= 0 && view.current < view.itemCount) {
    const PREVIEWRUNITEM& it = view.items[size_t(view.current)];
    haveGlyph = it.glyph >= 0;
    width = it.advance;
    haveLeft = it.leftSidebearing != kNoSidebearing;
    haveRight = it.rightSidebearing != kNoSidebearing;
    left = haveLeft ? it.leftSidebearing : 0;
    right = haveRight ? it.rightSidebearing : 0;
    if (view.current + 1 < view.itemCount) {
      kerning = it.xAdjust;
      havePair = mode == 2;
    }
  }
  if (font) {
    underlinePosition = font->info.underline_position;
    underlineThickness = font->info.underline_thickness;
    const int32_t upm = font->UnitsPerEm(), ttUpm = font->ttInfo.head_units_per_em;
    strikeoutPosition = StrikeoutToFontUnits(font->ttInfo.os2_y_strikeout_position, upm, ttUpm);
    strikeoutSize = StrikeoutToFontUnits(font->ttInfo.os2_y_strikeout_size, upm, ttUpm);
  }
  UpdateData(false);
  // A field without a value stays empty.
  if (!haveGlyph) SetDlgItemText(kWidthID, "");
  if (!haveLeft) SetDlgItemText(kLeftID, "");
  if (!haveRight) SetDlgItemText(kRightID, "");
  if (!havePair) SetDlgItemText(kKernID, "");
  if (!font) SetDlgItemText(kPairCountID, "");
  ShowSize(view.previewSize);
}

LRESULT DPREVIEW::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case uint32_t(kMsgControlNotify) + kSizeBoxID:
    case 0xE0020000u + kSizeBoxID:
      OnSizeBox();
      return 1;
    case uint32_t(kMsgControlNotify) + kMetricsRadioID:
      if (m_owner) m_owner->SetMode(1);
      return 1;
    case uint32_t(kMsgControlNotify) + kKerningRadioID:
      if (m_owner) m_owner->SetMode(2);
      return 1;
    case uint32_t(kMsgControlNotify) + kTextRadioID:
      if (m_owner) m_owner->SetMode(3);
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}
