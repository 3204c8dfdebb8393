/*
 * Builds the shared tool state on first use and resets it in place.
 */
#include "tools/tools_state.h"

ToolsState& TheToolsState() {
  static ToolsState* state = new ToolsState;
  return *state;
}

void ResetToolsState() { TheToolsState() = ToolsState{}; }
