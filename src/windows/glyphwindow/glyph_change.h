// The change protocol of the glyph window's commands: the shown canvas, the
// layer an operation works on, and the main frame told before a change
// (which records the glyph's undo step and marks the font modified) and
// after it (the canvas redrawn first).
#pragma once

#include <cstdint>

#include "platform/mac_types.h"

class CEditWnd;
class FGEDIT;

namespace glyph_change {

enum : uint32_t {
  kMsgWillChange = 0x900003EC,  // to the main frame: glyph index, undo kind
  kMsgChanged = 0x900003EE,     // to the main frame: glyph index, canvas
};

LRESULT SendToMain(uint32_t message, WPARAM wParam, LPARAM lParam);
// The window's canvas when it shows a glyph, else null.
CEditWnd* Shown(FGEDIT* window);
// The canvas's layer; a blend shown (negative layer) works on layer 0.
int32_t WorkLayer(const CEditWnd* canvas);
void WillChange(CEditWnd* canvas);
void Changed(CEditWnd* canvas);

}  // namespace glyph_change
