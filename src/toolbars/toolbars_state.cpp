#include "toolbars/toolbars_state.h"

ToolbarsState& TheToolbarsState() {
  // Never destroyed: bars that go at exit may still look at it.
  static ToolbarsState* state = new ToolbarsState;
  return *state;
}

void ResetToolbarsState() { TheToolbarsState() = ToolbarsState{}; }
