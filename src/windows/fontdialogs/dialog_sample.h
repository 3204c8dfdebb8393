// The glyph sample of the font window's option dialogs: a CSampleWnd made
// in the place of the layout's placeholder (control 1865) as control 2001,
// showing outlines unfilled and upright in the dialog's font.
#pragma once

class AFXDialog;
class CSampleWnd;
class FONT;

void PlaceDialogSample(AFXDialog* dialog, CSampleWnd* sample, FONT* font);
