// CFontSelectDlg: picks another open font (layout 395): the open fonts by
// name, leaving out the caller's font; on OK the chosen font's index in the
// open-font list, -1 when none. Three options and a radio choice that is
// kept for the run go back to the caller.
#pragma once

#include <cstdint>

#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "graphics/gdi_objects.h"

class FONT;

class CFontSelectDlg : public AFXDialog {
 public:
  static constexpr int32_t kFontList = 1792;
  explicit CFontSelectDlg(int32_t resourceId = 395, AFXHost* parent = nullptr);

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  // Whether a font is listed; subclasses narrow it.
  virtual bool AcceptFont(FONT*) { return true; }
  virtual void OnListActivated() { OnOK(); }

  FONT* excludedFont = nullptr;
  int32_t chosenFont = -1;
  int32_t selectedRow = -1;
  int32_t option1472 = 0;
  int32_t option2094 = 0;
  int32_t option1473 = 0;
  // The radio choice of the group at 1967, kept between dialogs.
  static int32_t choice;

 private:
  CListBox list_;
  CFont font_;
  bool bound_ = false;
};
