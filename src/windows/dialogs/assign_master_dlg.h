// CAssignMasterDlg: the open font whose glyphs, blended at a chosen
// position of its design space, become one master of the current font's
// glyphs of the same names. It shows a sample of the chosen font at that
// position; the main frame does the work after OK.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ref_string.h"
#include "base/weight_vector.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "windows/fontdialogs/design_rows.h"

class CFontPreview;
class FONT;
struct FrameDialogRecord;

class CAssignMasterDlg : public AFXDialog {
 public:
  enum : int32_t { kTemplate = 27455, kFonts = 1326, kLegend = 1325, kSample = 1329, kMasters = 1630 };
  enum : int32_t { kNoCutBox = 2095, kMatchStartsBox = 2096 };
  explicit CAssignMasterDlg(AFXHost* parent);
  ~CAssignMasterDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  FONT* font = nullptr;  // the target, not owned
  // After OK: the open font chosen (-1 none), the target master and the
  // sample's weights.
  int32_t source = -1;
  int32_t targetMaster = -1;
  WEIGHTVECTOR weights;

  // The two boxes, kept for the rest of the run: the outline matching's
  // option bits 1 (do not cut contours) and 2 (match start points first).
  struct Remembered {
    int32_t noCut = 0;
    int32_t matchStarts = 1;
  };
  static Remembered& Choices();
  static void ResetChoices();
  uint32_t MatchingFlags() const;

  CDesignRows& Rows() { return rows_; }

 private:
  void ChooseSource();
  void TakePosition(int changed);

  std::unique_ptr<CFontPreview> preview_;
  CListBox list_;
  CComboBox masters_;
  CRefString legend_;
  CDesignRows rows_{*this};
  bool bound_ = false;
};

int32_t RunAssignMasterDialog(AFXHost* parent, FrameDialogRecord& record);
void RegisterAssignMasterDialog();
