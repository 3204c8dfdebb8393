// The kit's share of the application's events: keys that nobody before it
// took go to the target commander (non-text keys as key presses, typed
// text as text input), command events to the target's ProcessCommand, and
// before a menu opens its items take their states from the target chain.
// Its handlers sit on the application target, installed first so that they
// run after every handler installed later.
#pragma once

#include "platform/carbon/carbon_events.h"

class LEventDispatcher {
 public:
  LEventDispatcher();
  virtual ~LEventDispatcher();
  LEventDispatcher(const LEventDispatcher&) = delete;
  LEventDispatcher& operator=(const LEventDispatcher&) = delete;

  // Gives idle time to the kit's periodicals.
  static void UseIdleTime(const EventRecord& event);

 private:
  static OSStatus Handle(EventHandlerCallRef call, EventRef event, void* data);
  EventHandlerRef handler_ = nullptr;
};
