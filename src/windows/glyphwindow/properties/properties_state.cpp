/*
 * Makes one shared state on first use; resetting it keeps references valid.
 */
#include "windows/glyphwindow/properties/properties_state.h"

PropertiesState& ThePropertiesState() {
  static PropertiesState* state = new PropertiesState;
  return *state;
}

void ResetPropertiesState() { ThePropertiesState() = PropertiesState{}; }
