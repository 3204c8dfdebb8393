/*
 * Checks that the pane is a pop-up without a valid menu, then creates, attaches and releases one,
 * in that order.
 */
#include "controls/buttons/popup_menu.h"

#include "platform/carbon/carbon_menus.h"
#include "platform/kit/controls.h"

void EnsurePopupMenu(LPane* pane) {
  auto* popup = dynamic_cast<LPopupButton*>(pane);
  if (!popup || IsValidMenu(popup->GetMacMenuH())) return;
  MenuRef menu = nullptr;
  CreateNewMenu(0, 0, &menu);
  popup->SetMacMenuH(menu);
  ReleaseMenu(menu);
}
