// DPREVIEW: the metrics window's value panel above the glyph line (layout
// 28439): the mode buttons, the master, the pixel size, the sample texts,
// and the values of the current glyph or pair with the number of kerning
// pairs and the underline and strikeout values. The fields show the
// values; editing them comes with the value lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"

class FONT;
class FPREVIEW;
class WPREVIEW;

inline constexpr int32_t kValuePanelLayout = 28439;
// The panel's height above the glyph line.
inline constexpr int32_t kValuePanelHeight = 60;
// Its height with the first row alone (while the view shows its table).
inline constexpr int32_t kValuePanelFirstRow = 36;

// The sample texts of a sample-text file ("preview.txt"): one a line, CR,
// LF or CR LF ending a line, empty lines left out, a line longer than
// 8,191 characters read as pieces of 8,191. A file that cannot be read
// gives none.
std::vector<std::string> ReadSampleTexts(const std::string& path);
inline constexpr const char* kSampleTextFile = "preview.txt";

class DPREVIEW : public AFXDialog {
 public:
  explicit DPREVIEW(FPREVIEW* owner);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers) override;
  void OnOK() override {}
  void OnCancel() override {}

  // The values of the view's current item (Metrics: the glyph; Kerning:
  // the pair), its mode on the buttons and the font's pair count.
  void ShowValues(const WPREVIEW& view);
  // The size box: a pixel size, or the automatic size (negative); and the
  // size chosen or typed in it (the automatic size: zoom 1).
  void ShowSize(int32_t size);
  void OnSizeBox();
  // Fills the sample box from a sample-text file and selects its first
  // text; a chosen sample becomes the line text.
  void ReadSamples(const std::string& path);
  void OnSampleChosen();
  // The line text in the box (nothing when it shows it already).
  void ShowLineText(const std::string& utf8);
  // The next (+1) or previous (-1) sample, wrapping at the ends.
  void StepSample(int32_t step);
  void OnSampleSpin();
  // The box's text added as a sample when it is none yet (the file stays).
  void OnAddSample();
  // The sample-text editor (CPreviewOptions) over the shown text first and
  // the other samples, and the second line; OK writes the list into the
  // user's "preview.txt" and reads it back. Saving writes every sample, one
  // a line, to a file the person names.
  void OnEditSamples();
  void OnSaveSamples();
  std::string SampleListText();
  bool WriteSamples(const std::string& path);
  // The underline and strikeout switches of Preview mode, and their values
  // typed (clamped to their ranges) written to the font.
  void OnLineCheck();
  void ApplyLineMetrics();
  // "Other…": the size dialog, which changes the size while it runs; its
  // Cancel puts the old size back.
  void RunSizeDialog();
  // The strikeout values in font units from the TrueType ones and back: a
  // font without TrueType data (units per em 0) counts in its own units.
  // The value field with the keyboard focus (201 left, 202 right, 203
  // width, 204 kerning, 1 an underline or strikeout field; 0 none), and a
  // field's typed value applied.
  int32_t FocusedValueField();
  bool ApplyValueField(int32_t field);
  static int32_t StrikeoutToFontUnits(int32_t value, int32_t unitsPerEm, int32_t trueTypeUnitsPerEm);
  static int32_t StrikeoutToTrueTypeUnits(int32_t value, int32_t unitsPerEm, int32_t trueTypeUnitsPerEm);

  // The mode check buttons: Metrics, Kerning and Text, at most one
  // checked, none for Preview. The mode the buttons give (the values
  // written back): with Metrics and Kerning both checked the one just
  // checked wins; Text clears the others.
  void OnModeButton();
  static int32_t ModeOfButtons(int32_t& metrics, int32_t& kerning, int32_t& text, bool kerningJustChecked);
  // The masters of a font in the layer pop-up, shown with two or more.
  void FillLayers(const FONT* font);
  void ShowLayerPopup(bool show);
  // The expanded form shows the row of values under the first row.
  void LayoutRows(bool expand);
  int32_t Height() const;
  int32_t expanded = 1;
  int32_t layerPopupShown = 0;
  // The room the layer pop-up takes in its row (measured when first
  // hidden).
  int32_t layerPopupWidth = 0;

  FPREVIEW* m_owner;
  CComboBox m_layerPopup;
  CComboBox m_sizeBox;
  CComboBox m_sampleBox;
  CSpinButtonCtrl m_sampleSpin;
  int32_t left = 0, right = 0, width = 0, kerning = 0, pairCount = 0;
  int32_t underlineCheck = 0, strikeoutCheck = 0;
  int32_t underlinePosition = 0, underlineThickness = 0, strikeoutPosition = 0, strikeoutSize = 0;
  int32_t metricsRadio = 0, kerningRadio = 0, textRadio = 0;
};
