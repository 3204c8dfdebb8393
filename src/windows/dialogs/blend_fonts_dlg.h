// Blend Fonts: two open fonts, a sample of each, and how they are blended:
// into one font at a horizontal and a vertical percentage (into a new font
// or another open one-master font), or into a new two-master font on one
// named axis. OK runs the blend (BlendFonts) with a progress display whose
// Cancel keeps what is done, hands a new font to the main frame, and warns
// once, naming them, about glyphs that could not be blended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"

class CFontPreview;
class FONT;

class CBlendFontsDlg : public AFXDialog {
 public:
  enum : int32_t {
    kTemplate = 27562,
    kFirstFont = 2049,
    kFirstPreview = 2050,
    kSecondPreview = 2051,
    kSecondFont = 2052,
    kDestination = 2053,
    kScopeAll = 2054,
    kScopeSelected = 2055,
    kHorizontal = 2056,
    kModeBlend = 2058,
    kModeMasters = 2059,
    kTitle = 2060,
    kVertical = 2061,
    kHorizontalLabel = 2062,
    kVerticalLabel = 2063,
    kDestinationLabel = 2064,
    kAxisLabel = 2065,
    kAxisName = 2066,
    kSameValue = 2070,
    kCompatibleFirst = 2096,
    kKeepPrevious = 2097,
    kStrict = 2098,
    kPresetFirst = 2104,
  };

  // The settings kept for the program's run (not stored): the fonts'
  // names chosen at the last OK ("Untitled" for a new destination) too.
  struct Remembered {
    int32_t keepPrevious = 0;
    int32_t scope = 0;                       // 0 all glyphs, 1 the glyphs selected in the destination's font window
    int32_t vertical = 50, horizontal = 50;  // percent
    int32_t strict = 0;
    int32_t compatibleFirst = 1;
    int32_t sameValue = 1;
    int32_t mode = 0;  // 0 blend into one font, 1 make a two-master font
    std::string firstName, secondName, destinationName;
  };
  static Remembered& Choices();
  static void ResetChoices();

  explicit CBlendFontsDlg(AFXHost* parent);
  ~CBlendFontsDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  virtual void OnFirstFontChanged();
  virtual void OnSecondFontChanged();
  virtual void OnDestinationChanged();
  virtual void OnModeChanged();
  virtual void OnSameValueChanged();
  virtual void OnCompatibleFirstChanged();

  // The open-font index of each popup's chosen item (-1 none; -1 also for a
  // new destination font).
  int32_t FirstFont() const;
  int32_t SecondFont() const;
  int32_t Destination() const;
  // The names of the glyphs the last blend could not blend.
  const std::vector<std::string>& NotBlended() const { return notBlended_; }

 private:
  void FillFirstFonts();
  void FillSecondFonts();
  void FillDestinations();
  void UpdateControls();
  void UpdatePreviews();
  void Blend();
  static int32_t ItemFont(const CComboBox& popup);
  static std::string ItemName(const CComboBox& popup);

  std::unique_ptr<CFontPreview> firstPreview_, secondPreview_;
  CSpinButtonCtrl verticalSpin_, horizontalSpin_;
  CComboBox first_, second_, destination_;
  int32_t fontCount_ = 0;
  int32_t firstItem_ = 0, secondItem_ = 0, destinationItem_ = 0;
  int32_t preset_ = 0;
  CRefString axisName_{"Weight"};
  CRefString title_;
  std::vector<std::string> notBlended_;
  bool bound_ = false;
};

// The closing warning's second line: the request to check the glyphs and
// the names of those left out (at most 20, then an ellipsis).
std::string BlendWarningDetail(const std::vector<std::string>& names);

// Registers Blend Fonts with the main frame.
void RegisterBlendFontsDialog();
