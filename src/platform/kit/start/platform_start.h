// Starting the window platform: the one call the application makes before
// it opens a window. It opens the screen (SDL, or the memory screen when
// asked or when no display is there), finds the interface font, sets up the
// window and menu managers on the screen, opens the program's own resources
// at the root of the resource chain, registers the kit's and the standard
// controls' classes, connects the clipboard to the system's through the
// screen back end, gives the kit's undoer its texts, lets Apple events (a
// dropped file's open-documents event) reach their handlers and shows the
// arrow.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/backend.h"

namespace vx {

struct WindowPlatformOptions {
  // "sdl", "headless", or empty for VELTRAX_DISPLAY and then what is there.
  std::string display;
  int32_t width = 1280;
  int32_t height = 800;
  // Screen pixels per point; 0 takes the desktop's (the memory screen
  // takes VELTRAX_SCALE's, else 1).
  int32_t scale = 0;
  std::string title = "Veltrax";
};

// The screen back end the platform runs on (the caller keeps it alive until
// StopWindowPlatform); null with the reason when something the program
// cannot run without is missing. Nothing stays set up after a failure.
std::unique_ptr<display::Backend> StartWindowPlatform(const WindowPlatformOptions& options, std::string* error);
// Undoes the start: managers, registrations, resources, clipboard bridge.
void StopWindowPlatform();

// The Undo item's text for an action kind of the kit (3 cut, 5 paste,
// 6 clear, 7 typing; others the plain "Undo"), from string table "AFX".
std::string KitUndoText(int16_t kind, bool redo);

}  // namespace vx
