/*
 * Builds the record on first use and resets it by assigning a fresh one.
 */
#include "windows/fontwindow/fontwindow_state.h"

FontWindowState& TheFontWindowState() {
  static FontWindowState* state = new FontWindowState;
  return *state;
}

void ResetFontWindowState() { TheFontWindowState() = FontWindowState{}; }
