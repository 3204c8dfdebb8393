/*
 * Redirects state queries by replacing only the top four bits of the message, and assigns the
 * Return and Escape buttons after the base has initialized.
 */
#include "app/dialogs/font_command_dialog.h"

#include "framework/windows.h"

LRESULT CFontCommandDialog::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if ((message & 0xF0000000u) == kMsgStateHandler)
    return AFXDialog::WindowProc((message & 0x0FFFFFFFu) | kMsgCommandState, wParam, lParam);
  return AFXDialog::WindowProc(message, wParam, lParam);
}

int CFontCommandDialog::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  return 1;
}
