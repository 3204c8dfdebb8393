// CMsgDlg: the program's own message box, a modal dialog from a layout with
// a bold headline, a message, up to three push buttons (900, 901 and the
// third, 7) and two check boxes whose captions and visibility the caller
// sets before DoModal; the answer is 900, 901 or 7.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"
#include "graphics/gdi_objects.h"

class CMsgDlg : public AFXDialog {
 public:
  // The layouts in use: 555 for most boxes, 27298, 27361, 27374 and 27478
  // for other arrangements; every one holds the seven controls.
  explicit CMsgDlg(AFXHost* parent, int32_t resourceId = 555);

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnDestroy() override;
  // A click on a check box reads nothing yet: only OK and the third button
  // take the states, so Cancel leaves the members as they were.
  void OnUnhandledNotify(uint32_t, uint32_t, LPARAM) override {}
  // Reads the controls into the members and ends the dialog with 7.
  virtual void OnThirdButton();

  CRefString message;
  CRefString headline;
  CRefString okCaption;
  CRefString thirdCaption;
  CRefString cancelCaption;
  CRefString firstCheckCaption;
  CRefString secondCheckCaption;
  uint8_t showThird = 0;
  int32_t showOK = 1;
  int32_t showCancel = 1;
  int32_t firstCheck = 0;
  int32_t secondCheck = 0;

 private:
  CButton firstCheckBox_;
  CButton secondCheckBox_;
  CButton thirdButton_;
  CButton okButton_;
  CButton cancelButton_;
  CStatic headlineStatic_;
  CStatic messageStatic_;
  CFont boldFont_;
  bool bound_ = false;
};
