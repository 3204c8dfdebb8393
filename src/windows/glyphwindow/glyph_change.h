// The glyph window commands' side of the glyph change protocol: the main
// frame hears of a change before it (0x900003EC: an undo step, the font
// modified) and after it (0x900003EE, passed to every document window).
#pragma once

#include <cstdint>

#include "framework/afx_host.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"

inline constexpr uint32_t kGlyphMsgWillChange = 0x900003EC;  // glyph index (-1: the font), undo kind
inline constexpr uint32_t kGlyphMsgChanged = 0x900003EE;     // glyph index (-1: the font), canvas

inline LRESULT GlyphToMain(uint32_t message, WPARAM wParam, LPARAM lParam) {
  AFXHost* main = AfxGetMainWnd();
  return main ? main->SendMessage(message, wParam, lParam) : 0;
}
// The window's canvas while it shows a glyph, else null.
inline CEditWnd* ShownGlyphCanvas(FGEDIT* window) {
  return window && window->canvas && window->canvas->HasGlyph() ? window->canvas : nullptr;
}
inline void GlyphWillChange(CEditWnd* canvas) { GlyphToMain(kGlyphMsgWillChange, WPARAM(canvas->glyphIndex), 0); }
inline void GlyphChanged(CEditWnd* canvas) {
  canvas->Invalidate();
  GlyphToMain(kGlyphMsgChanged, WPARAM(canvas->glyphIndex), reinterpret_cast<LPARAM>(canvas));
}
