// CFontSampleDlg: the font sample window. It shows an editable sample text
// in a font activated for the program (the test font the main frame
// generated), at a size the person picks, fills the text from the font's
// characters or a "Test" text file, and prints it through the text sample
// job. The text and the size carry over to the next opening.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/text/edit_wrappers.h"
#include "framework/dialogs.h"

class FONT;

class CFontSampleDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 28425;
  explicit CFontSampleDlg(AFXHost* parent);

  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnDestroy() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // A size text (" %d"); a text without a number changes nothing.
  void ApplySize(const std::string& text);
  void OnPrint();
  // The size from the arrows, from the text typed into the size box, or
  // from the item chosen in it.
  void OnSizeArrows();
  void OnSizeEdited();
  void OnSizeSelected();
  // The text source by its number: the font's characters, text file
  // n (kFirstTextFile + n) or code page n (kFirstCodePage + n).
  enum : int32_t { kAllCharacters = 10, kFirstTextFile = 1000, kFirstCodePage = 5000 };
  void OnTextSource(int32_t command);
  // The sample text kept for the next opening (none when empty).
  void SaveText();
  std::string SampleText();

  FONT* font = nullptr;
  std::string fontName;                // the name the test font is active under
  std::string displayName;             // its name in print titles
  std::vector<std::string> textFiles;  // names of the "Test" files

 private:
  void SetSampleText(const std::string& text);
  void SetSampleText(const std::vector<char32_t>& codes);
  void BuildSourceMenu();
  CEdit sample_;  // the sample text, in the test font
  CButton print_;
  CComboBox sizeBox_;
  CSpinButtonCtrl sizeArrows_;
  CButton done_;
  bool bound_ = false;
  bool readCodePages_ = false;  // the code pages were read for this window
};

// The QuickDraw family number of a family activated for the program, else
// of a name of the drawing layer's font list (0: the system font).
int16_t ActiveFamilyNumber(const std::string& name);
// The remembered text and size, back to their defaults (tests).
void ResetFontSampleState();
int32_t FontSampleSize();
