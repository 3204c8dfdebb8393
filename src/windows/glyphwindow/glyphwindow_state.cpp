/*
 * Keeps one process-wide record, created on first use and never deleted.
 */
#include "windows/glyphwindow/glyphwindow_state.h"

GlyphWindowState& TheGlyphWindowState() {
  static GlyphWindowState* state = new GlyphWindowState;
  return *state;
}

void ResetGlyphWindowState() { TheGlyphWindowState() = GlyphWindowState{}; }
