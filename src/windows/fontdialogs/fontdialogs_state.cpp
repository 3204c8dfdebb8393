/*
 * Holds the one state record, made at first use and never deleted, so a reference to it stays good
 * across a reset.
 */
#include "windows/fontdialogs/fontdialogs_state.h"

FontDialogsState& TheFontDialogsState() {
  static FontDialogsState* state = new FontDialogsState;
  return *state;
}

void ResetFontDialogsState() { TheFontDialogsState() = FontDialogsState{}; }
