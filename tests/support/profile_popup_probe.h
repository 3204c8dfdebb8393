// The brush-profile pop-up (pane 1993) of a modal dialog, looked at on the
// screen while the dialog runs: the ink of the face's picture, then the
// pop-up opened by a click and the ink of its items' pictures, then a click
// on an item and Return (OK). The pictures are 56 by 16 with the stroke
// from column 2 to 53: dark pixels are counted in columns 4 and 51.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/event_loop.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/pane_points.h"

struct ProfilePopUpProbe {
  AppHarness* h = nullptr;
  int32_t choose = 1;   // the item clicked in the open pop-up (1 to 7)
  std::string shot;     // written into VX_DIALOG_SHOTS while it is open
  int32_t current = 1;  // the item the pop-up opens on (its value)
  Rect face{};          // the pop-up, global
  int32_t faceStart = 0, faceEnd = 0;
  int32_t start[8] = {}, end[8] = {};  // per item, 1-based
  bool opened = false;
  EventLoopTimerRef open = nullptr, look = nullptr;

  // Starts looking once the next modal dialog runs.
  void Arm() {
    AllowTestEventClock(1.0);
    InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, &ProfilePopUpProbe::Open, this, &open);
  }
  void Disarm() {
    if (open) RemoveEventLoopTimer(open);
    if (look) RemoveEventLoopTimer(look);
    open = look = nullptr;
  }

  static int32_t DarkInColumn(AppHarness* h, int32_t x, int32_t top, int32_t bottom) {
    int32_t n = 0;
    for (int32_t y = top; y < bottom; ++y) n += (h->PixelAt(x, y) & 0xFF) < 0x60;
    return n;
  }
  // Rows of 20 points, the current item's over the face.
  int32_t RowTop(int32_t item) const { return face.top + 20 * (item - current); }

  static void Open(EventLoopTimerRef, void* data) {
    auto* p = static_cast<ProfilePopUpProbe*>(data);
    UpdateAndPresent();
    LWindow* window = LWindow::FetchWindowObject(FrontWindow());
    LPane* popup = window ? window->FindPaneByID(1993) : nullptr;
    if (!popup) {
      p->h->Key(53);  // Escape: no pop-up to look at
      return;
    }
    p->opened = true;
    p->current = popup->GetValue();
    SDimension16 size;
    popup->GetFrameSize(size);
    const Point corner = PaneGlobalPoint(popup, 0, 0), far = PaneGlobalPoint(popup, size.width, size.height);
    p->face = Rect{corner.v, corner.h, far.v, far.h};
    p->faceStart = DarkInColumn(p->h, corner.h + 8 + 4, corner.v, far.v);
    p->faceEnd = DarkInColumn(p->h, corner.h + 8 + 51, corner.v, far.v);
    AllowTestEventClock(1.0);
    InstallEventLoopTimer(GetMainEventLoop(), 0.1, 0, &ProfilePopUpProbe::Look, p, &p->look);
    p->h->Click((corner.h + far.h) / 2, (corner.v + far.v) / 2);
  }

  static void Look(EventLoopTimerRef, void* data) {
    auto* p = static_cast<ProfilePopUpProbe*>(data);
    const char* folder = std::getenv("VX_DIALOG_SHOTS");
    if (folder && *folder && !p->shot.empty())
      p->h->screen->Screenshot((std::filesystem::path(folder) / p->shot).string());
    const int32_t left = p->face.left + 22;  // the menu's icon column
    for (int32_t item = 1; item <= 7; ++item) {
      p->start[item] = DarkInColumn(p->h, left + 4, p->RowTop(item), p->RowTop(item) + 20);
      p->end[item] = DarkInColumn(p->h, left + 51, p->RowTop(item), p->RowTop(item) + 20);
    }
    p->h->Click(left + 90, p->RowTop(p->choose) + 10);
    p->h->Key(36);
  }
};
