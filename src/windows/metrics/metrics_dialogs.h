// The metrics window's small dialogs. CMetricsSizeDlg asks for a pixel
// size with a number field and a slider (1 to 512) and hands every change
// at once to its target (0x9000041F with 2037 and the size); the caller
// puts its old size back when the dialog is cancelled. DWARNING asks
// before a change of the whole font whether to save the metrics first (7),
// go on (8) or cancel; DWARNSAVE confirms the restore of the quick-saved
// metrics; DRESET chooses how kerning is cleared. DAKG and DAMG set up
// automatic kerning and automatic metrics: presets of a reference width
// or custom values, the smallest relative change, and what is processed.
// CCopyMetricsDlg lists the glyphs that may take the current glyph's
// metrics, all checked, with the selected one drawn, and answers the
// checked ones. CAddPairs parses a typed or loaded pair list on every
// change and draws the pairs it recognises.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "model/font/pair_list.h"
#include "windows/preview/sample_wnd.h"

inline constexpr int32_t kMetricsSizeLayout = 28410;

class CMetricsSizeDlg : public AFXDialog {
 public:
  explicit CMetricsSizeDlg(AFXHost* owner) : AFXDialog(kMetricsSizeLayout, owner) {}
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnSizeEdited();
  void OnSliderMoved();
  void SendSize();

  int32_t initialised = 0;
  int32_t size = 0;
  // The size the target has (nothing is sent for the same size again).
  int32_t sent = -1;
  int32_t sliderPosition = 0;
  AFXHost* target = nullptr;
};

// The sample texts (one a line, LF between) and the second line of the
// metrics window; the open button fills the list from a text file (its
// first 10,000 lines, empty ones left out).
class CPreviewOptions : public AFXDialog {
 public:
  explicit CPreviewOptions(AFXHost* owner) : AFXDialog(402, owner) {}
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOpenTextFile();
  // The list from a file (false: it cannot be read; the list is empty).
  bool ReadTextFile(const std::string& path);

  CRefString sampleList;
  CRefString secondLine;
};

class DWARNING : public AFXDialog {
 public:
  explicit DWARNING(AFXHost* owner) : AFXDialog(28361, owner) {}
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
};

class DWARNSAVE : public AFXDialog {
 public:
  explicit DWARNSAVE(AFXHost* owner) : AFXDialog(28362, owner) {}
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  CRefString message;
  int32_t keepCurrent = 0;
};

class DRESET : public AFXDialog {
 public:
  explicit DRESET(AFXHost* owner) : AFXDialog(28364, owner) {}
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // One choice on, the others off.
  void ShowChoice(int32_t chosen);

  int32_t maxPairs = 10920;
  int32_t minAbsolute = 10;
  // 0 the current pair, 1 the pairs of the line, 2 every pair of the
  // line's glyphs, 3 only the largest pairs, 4 no small values, 5 none.
  int32_t choice = -1;
  int32_t allMasters = 0;
};

// The share of the advance a percentage stands for; a negative one counts
// as 0.
double RelativeChangeOf(int32_t percent);

// A pair file of the shared "Kerning" folders: its first line names it.
struct PAIRFILE {
  std::string name;
  std::string path;
};
// The pair files, by name; a later folder's file replaces an earlier one
// of the same name.
std::vector<PAIRFILE> KerningPairFiles();

class DAKG : public AFXDialog {
 public:
  explicit DAKG(AFXHost* owner) : AFXDialog(192, owner) {}
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // Inputs.
  int32_t referenceWidth = 100;
  int32_t noCurrentPair = 0;
  std::vector<PAIRFILE> pairFiles;
  // Results: scope 1 the current pair, 2 the pairs of the line, 3 the
  // pairs of the pair file pairFile (also the initial scope).
  int32_t distance = 0;
  double minRelativeChange = 0;
  int16_t scope = 1;
  int32_t pairFile = -1;
  int32_t maxPairs = 0;
  int32_t allowPositive = 0;
  int32_t minAbsolute = 0;
  // Dialog state.
  int32_t allowPositiveCheck = 0, pairFileIndex = -1, relativeChangeOn = 0, scopeIndex = 0, distancePreset = 2;
  // Kept while the program runs.
  struct SETTINGS {
    int32_t classCheck = 0;
    int32_t customDistance = 40;
    int32_t relativeChangePercent = 10;
    int32_t minAbsoluteValue = 10;
    int32_t maxPairCount = 1024;
  };
  static SETTINGS& Settings();

 private:
  void EnableClassCheck();
  // Set while the controls are filled: their notifications are no typing.
  bool quiet_ = true;
  CComboBox distanceBox_, changeBox_, scopeBox_, fileBox_;
};

class DAMG : public AFXDialog {
 public:
  explicit DAMG(AFXHost* owner) : AFXDialog(193, owner) {}
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  int32_t referenceWidth = 100;
  // Results: scope 1 the current glyph, 2 the glyphs of the line, 3 every
  // glyph of the font (also the initial scope: 1 with a current glyph).
  int32_t leftSidebearing = 0, rightSidebearing = 0;
  double minRelativeChange = 0, shapeFactor = 0;
  int16_t scope = 1;
  // Dialog state.
  int32_t closePercent = 0, customLeft = 0, customRight = 0, shapeIndex = 2, relativeChangeOn = 0, scopeIndex = 0,
          sidebearingPreset = 2;

 private:
  int16_t initialScope_ = 1;
  bool quiet_ = true;
  CComboBox scopeBox_, changeBox_, presetBox_, shapeBox_;
};

// The copy dialog's sample: the glyph with its baseline, origin and
// advance width.
class CCopyMetricsSampleWnd : public CSampleWnd {
 public:
  void DrawOverlay(AFXDC* dc, const LONGRECT& client) override;
};

class CCopyMetricsDlg : public AFXDialog {
 public:
  explicit CCopyMetricsDlg(AFXHost* owner);
  ~CCopyMetricsDlg() override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // The check-all button on while an item is unchecked, uncheck-all while
  // one is checked.
  void UpdateButtons();
  void ShowSelected();

  FONT* font = nullptr;
  const std::vector<int>* candidates = nullptr;  // not owned
  std::vector<int> chosen;
  CRefString message;
  CRefString optionText;  // empty: no option box
  int32_t option = 0;
  CCopyMetricsSampleWnd* sample;
  CCheckListBox list;
};

class CAddPairs;

// The add-pairs dialog's preview: each pair kerned, a separator between
// pairs; dragged sideways when the pairs do not fit.
class CKerningPairsPreview : public AFXHost {
 public:
  explicit CKerningPairsPreview(CAddPairs* owner) : owner_(owner) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint();

  int32_t offset = 0;    // pixels scrolled (0 or negative)
  int32_t overflow = 0;  // how far the pairs reach past the width
  int32_t dragging = 0;
  int32_t lastX = 0;

 private:
  CAddPairs* owner_;
};

class CAddPairs : public AFXDialog {
 public:
  explicit CAddPairs(AFXHost* owner);
  ~CAddPairs() override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void ParsePairs();
  // Reads a pair-list file (its first 10,000 lines) into the text.
  bool LoadPairList(const char* path);

  FONT* font = nullptr;
  CKerningPairsPreview* preview;
  std::vector<PAIRLISTENTRY> pairs;
  CRefString text;
};
