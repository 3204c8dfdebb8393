/*
 * Holds the single AppState, built on first use and never destroyed.
 */
#include "app/app_state.h"

AppState& TheAppState() {
  static AppState* state = new AppState;
  return *state;
}

// Assigns into the existing record, so references handed out earlier stay valid.
void ResetAppState() { TheAppState() = AppState{}; }
