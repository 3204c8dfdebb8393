/*
 * Keeps the one shared record, made on first use and never destroyed.
 */
#include "app/server/server_state.h"

ServerState& TheServerState() {
  static ServerState* state = new ServerState;
  return *state;
}

// Overwrites the record in place, so references to it stay valid; the objects its pointers named
// are not deleted.
void ResetServerState() { TheServerState() = ServerState{}; }
