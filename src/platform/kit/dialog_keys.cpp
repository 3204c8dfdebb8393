// Return, Enter and Escape in dialogs.
#include "platform/kit/dialog_keys.h"

#include "platform/carbon/carbon_events.h"
#include "platform/kit/l_control.h"

// Turns a key press into a click on one of two buttons; a key that matches neither role, or whose
// button is null, goes on to the host.
LDialogKeys::LDialogKeys(LControl* action, LControl* cancel)
    : LAttachment(msg_KeyPress, true), action_(action), cancel_(cancel) {}

bool LDialogKeys::Execute(MessageT message, void* ioParam) {
  // Clears the false that an earlier matched key left behind.
  SetExecuteHost(true);
  return LAttachment::Execute(message, ioParam);
}

void LDialogKeys::ExecuteSelf(MessageT, void* ioParam) {
  auto* event = static_cast<EventRecord*>(ioParam);
  if (event->what == keyUp) return;
  const char c = char(event->message & charCodeMask);
  const UInt8 key = UInt8((event->message & keyCodeMask) >> 8);
  LControl* button = c == 0x0D || c == 0x03 ? action_ : key == 0x35 ? cancel_ : nullptr;
  if (!button) return;
  // The key is swallowed even when the button is disabled.
  SetExecuteHost(false);
  if (button->IsEnabled()) button->SimulateHotSpotClick(1);
}
