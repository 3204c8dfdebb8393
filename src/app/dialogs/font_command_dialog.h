// The base of the modal dialogs that the main frame's font-level commands
// run: Return presses OK and Escape Cancel whatever the button order, and
// a command-state query of the handled kind reaches the dialog's base as
// the plain state query.
#pragma once

#include <cstdint>

#include "framework/dialogs.h"

class CFontCommandDialog : public AFXDialog {
 public:
  using AFXDialog::AFXDialog;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
};
