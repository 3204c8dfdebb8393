// The command messages of a document window, answered the same way by each.
#pragma once

#include <cstdint>

#include "framework/afx_host.h"

// A document window's command and command-state messages, through its
// OnCommandMessage and CommandEnabled: true when the window ran or answered
// the message; false for other messages and for commands it does not know,
// which go on to the window's base.
template <class Window>
bool RunOrAnswerCommand(Window* window, uint32_t message, LPARAM lParam) {
  if ((message & 0xF0000000u) == kMsgCommand) return window->OnCommandMessage(message & 0xFFFFu) != 0;
  if ((message & 0xF0000000u) != kMsgCommandState) return false;
  bool known = false;
  int check = -1;
  const bool enabled = window->CommandEnabled(message & 0xFFFFu, &known, &check);
  if (known) AnswerCommandState(reinterpret_cast<CCmdUI*>(lParam), enabled, check);
  return known;
}
