// Pop-ups that dialogs fill at run time.
#pragma once

class LPane;

// Gives a kit pop-up laid out without a menu an empty one, so that a combo
// box bound to it can take items; nothing for any other pane.
void EnsurePopupMenu(LPane* pane);
