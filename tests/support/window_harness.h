// The headless screen that window-platform tests drive: the event platform
// on the test clock, the window manager on a memory screen, input pushed as
// a person would give it, and the loop run until nothing is queued.
#pragma once

#include <cstdint>
#include <string>

#include "platform/carbon/carbon_windows.h"
#include "platform/display/backend.h"

// A mouse event as the screen back end brings it.
inline vx::display::InputEvent MouseInput(vx::display::InputEvent::Kind kind, int x, int y, int button = 1,
                                          uint32_t modifiers = 0) {
  vx::display::InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.button = button;
  e.modifiers = modifiers;
  return e;
}

struct WindowHarness {
  vx::display::HeadlessBackend backend;

  bool Open(int32_t width, int32_t height) {
    ResetEventPlatform();
    UseTestEventClock(0);
    if (!backend.Open(width, height, "test", nullptr)) return false;
    InitWindowManager(&backend);
    return true;
  }
  void Close() {
    InitWindowManager(nullptr);
    ResetEventPlatform();
  }

  void Mouse(vx::display::InputEvent::Kind kind, int x, int y, int button = 1, uint32_t modifiers = 0) {
    backend.PushEvent(MouseInput(kind, x, y, button, modifiers));
  }
  void Click(int x, int y) {
    Mouse(vx::display::InputEvent::kMouseDown, x, y);
    Mouse(vx::display::InputEvent::kMouseUp, x, y);
  }
  void Key(uint16_t code, uint32_t modifiers = 0) {
    vx::display::InputEvent e;
    e.kind = vx::display::InputEvent::kKeyDown;
    e.keyCode = code;
    e.modifiers = modifiers;
    backend.PushEvent(e);
  }
  void Type(const std::string& text) {
    vx::display::InputEvent e;
    e.kind = vx::display::InputEvent::kText;
    e.text = text;
    backend.PushEvent(e);
  }
  // Dispatches everything queued, then draws and presents.
  void Run() {
    EventRef e;
    while (ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, &e) == noErr) {
      SendEventToEventTarget(e, GetEventDispatcherTarget());
      ReleaseEvent(e);
    }
    UpdateAndPresent();
  }
};
