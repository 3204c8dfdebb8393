// The dialogs that choose another open font as the source of a main-frame
// command, with a sample of it. CMergeFontsDlg: the font whose glyphs are
// merged into the current font, and what happens to a glyph whose name the
// current font has already. CAssignMaskDlg: the font whose glyphs become
// the masks of the current font's glyphs of the same names. They only
// collect the choice; the main frame does the work.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ref_string.h"
#include "base/weight_vector.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "windows/fontdialogs/design_rows.h"

class CFontPreview;
class FONT;
struct FrameDialogRecord;

class CMergeFontsDlg : public AFXDialog {
 public:
  explicit CMergeFontsDlg(AFXHost* parent);
  ~CMergeFontsDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  virtual void OnDoubleClick();
  virtual void OnSelChange();

  FONT* font = nullptr;  // the current font, never listed
  // After OK: the open font chosen (-1 none) and the merge flags.
  int32_t source = -1;
  uint32_t flags = 0;

  // The choices kept for the rest of the run: mark merged glyphs (flag 2)
  // and the name-conflict item (0 replace, 1 skip, 2 rename the font's
  // glyph, 3 rename the merged one).
  struct Remembered {
    int32_t mark = 1;
    int32_t conflicts = 2;
  };
  static Remembered& Choices();

 private:
  std::unique_ptr<CFontPreview> preview_;
  CListBox list_;
  CComboBox conflicts_;
  CRefString info_;
  int32_t selectedSource_ = -1;
  bool bound_ = false;
};

class CAssignMaskDlg : public AFXDialog {
 public:
  explicit CAssignMaskDlg(AFXHost* parent);
  ~CAssignMaskDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  FONT* font = nullptr;     // the target
  bool fontWindow = false;  // the active window is a font window
  // After OK: the open font chosen (-1 none) and the sample's weights.
  int32_t source = -1;
  WEIGHTVECTOR weights;

  // The three options (kMaskAllGlyphs, kMaskSelectedOnly, kMaskByMasters
  // of the main frame), kept for the rest of the run.
  struct Remembered {
    int32_t allGlyphs = 0;
    int32_t selectedOnly = 0;
    int32_t byMasters = 0;
  };
  static Remembered& Choices();

  // The rows of the source's axes: the design position each shows, and
  // the range its scroll bar spans (wider than the axis with extrapolation).
  static constexpr int kAxisRows = CDesignRows::kRows;
  int32_t ShownAxes() const { return rows_.Shown(); }
  int32_t AxisValue(int row) const { return rows_.Value(row); }
  void AxisRange(int row, int32_t* lo, int32_t* hi) const { rows_.ScrollRange(row, lo, hi); }
  // A scroll code of a row's bar (as the bar sends it).
  void ScrollAxis(int row, int32_t code, int32_t thumb);

 private:
  void ChooseSource();
  void UpdateStates();
  void EnableAxisRows();
  // The sample shows the fields' position; the changed row's bar follows.
  void TakePosition(int changed);

  std::unique_ptr<CFontPreview> preview_;
  CListBox list_;
  CRefString legend_;
  bool bound_ = false;
  CDesignRows rows_{*this};
};

// A font sample over the dialog's placeholder `place` (its own ID `id`),
// showing the program's sample text.
std::unique_ptr<CFontPreview> PlaceFontSample(AFXDialog* dialog, int32_t place, int32_t id);

// Run the dialogs over the parent for the record's font and fill the
// record's source, flags and weights.
int32_t RunMergeFontsDialog(AFXHost* parent, FrameDialogRecord& record);
int32_t RunAssignMaskDialog(AFXHost* parent, FrameDialogRecord& record);
