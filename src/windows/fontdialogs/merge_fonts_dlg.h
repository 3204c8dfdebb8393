// CMergeFontsDlg: chooses the open font whose glyphs are merged into the
// current font, and what happens to a glyph whose name the current font
// has already. It only collects the choice; the main frame merges.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ref_string.h"
#include "controls/combo_wrappers.h"
#include "controls/list_box.h"
#include "framework/dialogs.h"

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
  void SetSource(int32_t row);

  std::unique_ptr<CFontPreview> preview_;
  CListBox list_;
  CComboBox conflicts_;
  CRefString info_;
  int32_t selectedSource_ = -1;
  bool bound_ = false;
};

// Runs the dialog over the parent for the record's font; fills the
// record's source and flags.
int32_t RunMergeFontsDialog(AFXHost* parent, FrameDialogRecord& record);
