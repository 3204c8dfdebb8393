// The kit's share of the application's events: keys that nobody before it
// took go to the target commander (a Command key first as the menu bar's
// key command when the target enables it, then non-text keys as key
// presses, typed text as text input), command events to the target's
// ProcessCommand, and before a menu opens its items take their states from
// the target chain.
// Its handlers sit on the application target, installed first so that they
// run after every handler installed later.
#pragma once

#include "platform/carbon/carbon_events.h"

class LCommander;

// Set (typeUInt32, 1) on a key event whose key command a handler before the
// kit already ran: the kit does not run it a second time.
inline constexpr EventParamName kEventParamKitKeyCommandRun = FourCC("kcmR");

class LEventDispatcher {
 public:
  LEventDispatcher();
  virtual ~LEventDispatcher();
  LEventDispatcher(const LEventDispatcher&) = delete;
  LEventDispatcher& operator=(const LEventDispatcher&) = delete;

  // Gives idle time to the kit's periodicals.
  static void UseIdleTime(const EventRecord& event);
  // A key with Command as a command of the current menu bar: found by the
  // bar (its items' key equivalents, the program's shortcuts), asked of the
  // target's chain and run there when enabled. False when the key names no
  // command, or one the target disables (the key is then a key press).
  static bool ObeyKeyCommand(LCommander* target, const EventRecord& key);

 private:
  static OSStatus Handle(EventHandlerCallRef call, EventRef event, void* data);
  EventHandlerRef handler_ = nullptr;
};
