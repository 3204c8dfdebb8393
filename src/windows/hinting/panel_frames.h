// The floating frames of the hinting panels: a panel opened in a frame at
// its saved place, and the place kept when the frame goes.
#pragma once

#include <cstdint>

class AFXDialog;
class CEditWnd;
class CTTFrame;

// The panel (owned by the frame from then on) in a floating frame at the
// place the settings <key>PosX and <key>PosY of "General" keep (by default
// dx right of and dy below the canvas's top-left corner), titled with the
// text of a string key; null when the frame cannot be made.
CTTFrame* OpenHintingPanelFrame(CEditWnd* canvas, AFXDialog* panel, int32_t layout, int16_t width, int16_t height,
                                const char* key, int32_t dx, int32_t dy, const char* titleKey, uint32_t style);
// Keeps a live frame's place under the key and destroys it.
void CloseHintingPanelFrame(CTTFrame* frame, const char* key);
