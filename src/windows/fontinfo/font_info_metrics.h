// The Font Info pages of the font's dimensions: the metrics of each master
// with a sample that marks the dimension being edited, the vertical metrics
// of the hhea and OS/2 tables, and the units per em.
#pragma once

#include <cstdint>
#include <string>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "windows/fontinfo/font_info_dlg.h"
#include "windows/preview/sample_wnd.h"

struct GLYPH;

// An angle typed with a decimal point or comma ("-12,5"); false when no
// number reads.
bool ReadTypedAngle(const std::string& typed, double* out);
// Rounds halves down: 2.5 gives 2 and -2.5 gives -3.
int32_t RoundHalfDown(double x);

// The metrics page's sample: a glyph of the font with a guide line at the
// dimension being edited (horizontal) or along the italic angle.
class CTTO_DimSample : public CSampleWnd {
 public:
  int32_t guideMode = 0;  // 0 a horizontal line, 1 a slanted line
  int32_t guideHeight = 0;
  int32_t showGuide = 0;
  double guideAngle = 0;  // radians
  void DrawOverlay(AFXDC* dc, const LONGRECT& client) override;
};

// Ascender, descender, caps and x height of a master, the italic and slant
// angles, the underline, the fixed pitch and the line gap.
class CTTO_Dimensions : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27333;
  explicit CTTO_Dimensions(AFXHost* parent);
  ~CTTO_Dimensions() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  void StoreToFont() override;

  // The dimensions measured from the glyphs.
  void OnAutoDimensions();
  void ShowAscenderGuide();
  void ShowCapsGuide();
  void ShowDescenderGuide();
  void ShowXHeightGuide();
  void ShowItalicGuide();
  void HideGuide();
  void OnMasterChosen();
  void OnAscenderEdited();
  void OnCapsEdited();
  void OnDescenderEdited();
  void OnXHeightEdited();
  void OnItalicAngleEdited();
  void OnSlantAngleEdited();
  void OnLinkAnglesToggled();

  int32_t master = 0;
  CTTO_DimSample* sample = nullptr;
  GLYPH *stemGlyph = nullptr, *ascenderGlyph = nullptr, *descenderGlyph = nullptr, *capsGlyph = nullptr,
        *xHeightGlyph = nullptr;
  int32_t ascender = 0, capHeight = 0, descender = 0, lineGap = 0, xHeight = 0;
  double italicAngle = 0, slantAngle = 0;
  int32_t masterIndex = 0;
  int32_t fixedPitch = 0;
  CRefString bboxText;
  int32_t underlineThickness = 50, underlinePosition = -50;

 private:
  void ShowSampleGlyph(GLYPH* glyph);
  void ShowHorizontalGuide(int32_t height, GLYPH* glyph);
  CComboBox masterList_;
  bool bound_ = false;
};

// For the run of the program: the italic angle follows the slant angle, and
// the page also sets the OS/2 typographic metrics.
int32_t& DimensionsLinkAngles();
int32_t& DimensionsSetTypoMetrics();

// The units per em the font takes when the dialog applies the page.
class CTTO_UPM : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27335;
  explicit CTTO_UPM(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;
  int CopyFromFont(FONT* source, int mode) override;

  CRefString upmText;
  int32_t upmValue = 0;
};

// The hhea and OS/2 vertical metrics, the Windows ascent and descent, the
// strikeout and the average width, shown in the new units per em when one
// was entered.
class CTTO_VMetrics : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 451;
  // The shown values, in the order of kFields.
  static constexpr int kValueCount = 11;
  enum Value {
    kHheaLineGap,
    kHheaAscender,
    kHheaDescender,
    kTypoLineGap,
    kTypoAscender,
    kTypoDescender,
    kWinAscent,
    kWinDescent,
    kStrikeoutPosition,
    kStrikeoutSize,
    kAvgWidth
  };
  static const int32_t kFields[kValueCount];

  explicit CTTO_VMetrics(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  void StoreToFont() override;

  // A custom value was typed: the page is in its custom mode.
  void OnValueEdited();
  void OnAutoMetrics();
  void OnAutoStrikeout();
  void OnScaleChanged();
  // The radio button clicked: 1669 automatic, 1670 custom.
  void OnMetricsModeChanged(int32_t clicked);
  // Enables the controls between the custom radio button and control 2322
  // for the custom mode.
  void EnableCustomControls();
  // The hhea, typo and Windows values from the glyphs, into the shown
  // values.
  void ComputeAutoMetrics();

  double scale = 1.0;
  int32_t mode = -1;
  int32_t values[kValueCount] = {};
  int32_t flag20 = 0;
  CRefString upmText;

 private:
  // The font's value of each field, and what it showed as: a shown value
  // left as it was keeps the font's value (a conversion there and back
  // would move it by a unit).
  int32_t StoredValue(int v) const;
  int32_t loaded_[kValueCount] = {};
  int32_t stored_[kValueCount] = {};
  double loadedScale_ = 0;
};

// For the run of the program: the vertical metrics are shown in the new
// units per em.
int32_t& VMetricsScaled();
