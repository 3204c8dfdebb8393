// A look at a menu while it is open: `open` starts what opens the menu and
// runs the harness; once the menu is up a timer writes a screenshot named
// `name` into the folder VX_DIALOG_SHOTS names (when set) and presses
// Escape, so the menu closes with nothing chosen. True when the timer ran.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/carbon/carbon_events.h"
#include "support/app_harness.h"

template <typename Open>
bool LookAtOpenMenu(AppHarness& h, const char* name, Open&& open) {
  struct Look {
    AppHarness* h;
    std::string name;
    bool ran = false;
    EventLoopTimerRef timer = nullptr;
  } look{&h, name};
  AllowTestEventClock(1.0);
  InstallEventLoopTimer(
      GetMainEventLoop(), 0.2, 0,
      [](EventLoopTimerRef, void* data) {
        auto* l = static_cast<Look*>(data);
        if (l->ran) return;
        l->ran = true;
        UpdateAndPresent();
        if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
          l->h->screen->Screenshot((std::filesystem::path(folder) / l->name).string());
        l->h->Key(53);  // Escape
      },
      &look, &look.timer);
  std::forward<Open>(open)();
  RemoveEventLoopTimer(look.timer);
  return look.ran;
}
