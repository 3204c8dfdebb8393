// A look at a menu while it is open: `open` starts what opens the menu and
// runs the harness; once the menu is up a timer writes a screenshot named
// `name` into the folder VX_DIALOG_SHOTS names (when set) and presses
// Escape, so the menu closes with nothing chosen. True when the timer ran.
// WhileMenuIsOpen runs `during` in place of the Escape: it may read the
// open menu and press the keys that choose an item.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "platform/carbon/carbon_events.h"
#include "support/app_harness.h"

template <typename Open>
bool WhileMenuIsOpen(AppHarness& h, const char* name, Open&& open, std::function<void()> during) {
  struct Look {
    AppHarness* h;
    std::string name;
    std::function<void()> during;
    bool ran = false;
    EventLoopTimerRef timer = nullptr;
  } look{&h, name, std::move(during)};
  AllowTestEventClock(1.0);
  InstallEventLoopTimer(
      GetMainEventLoop(), 0.2, 0,
      [](EventLoopTimerRef, void* data) {
        auto* l = static_cast<Look*>(data);
        if (l->ran) return;
        l->ran = true;
        UpdateAndPresent();
        if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder && !l->name.empty())
          l->h->screen->Screenshot((std::filesystem::path(folder) / l->name).string());
        l->during();
      },
      &look, &look.timer);
  std::forward<Open>(open)();
  RemoveEventLoopTimer(look.timer);
  return look.ran;
}

template <typename Open>
bool LookAtOpenMenu(AppHarness& h, const char* name, Open&& open) {
  return WhileMenuIsOpen(h, name, std::forward<Open>(open), [&h] { h.Key(53); });  // Escape
}
