/*
 * Creates the shared record on first use and never deletes it, so it outlives static destructors;
 * a reset assigns into the same object, keeping references to it valid.
 */
#include "app/dialogs/app_dialogs_state.h"

AppDialogsState& TheAppDialogsState() {
  static AppDialogsState* state = new AppDialogsState;
  return *state;
}

void ResetAppDialogsState() { TheAppDialogsState() = AppDialogsState{}; }
