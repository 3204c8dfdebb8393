/*
 * Opens a hinting panel in a floating frame and remembers where the user left it. Both functions
 * build the same two setting names from the key, so a panel has to be closed with the key it was
 * opened with.
 */
#include "windows/hinting/panel_frames.h"

#include <string>

#include "framework/dialogs.h"
#include "framework/settings/profile_store.h"
#include "framework/window_services.h"
#include "platform/bundle.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/mini_frames.h"

CTTFrame* OpenHintingPanelFrame(CEditWnd* canvas, AFXDialog* panel, int32_t layout, int16_t width, int16_t height,
                                const char* key, int32_t dx, int32_t dy, const char* titleKey, uint32_t style) {
  Rect view;
  canvas->GetWindowRect(&view);
  int32_t x = view.left + dx, y = view.top + dy;
  if (CProfileStore* store = AfxGetProfileStore()) {
    // Each coordinate falls back separately to its default. A canvas at left 200, top 100 with dx
    // 0 and dy 40 gives 200, 140.
    x = store->GetInt("General", (std::string(key) + "PosX").c_str(), x);
    y = store->GetInt("General", (std::string(key) + "PosY").c_str(), y);
  }
  ClampPanelPosition(&x, &y);
  auto* frame = new CTTFrame;
  // The content, its layout and the fixed size are set before Create, so the frame already has
  // them while its window is being made.
  frame->content = panel;
  frame->contentResource = layout;
  frame->fixedWidth = width;
  frame->fixedHeight = height;
  const Rect place{int16_t(y), int16_t(x), int16_t(y + 60), int16_t(x + 120)};
  const std::string title = vx::BundleCopyLocalizedString(titleKey, titleKey);
  if (!frame->Create(title.c_str(), style, place, AfxGetMainWnd())) return nullptr;
  return frame;
}

void CloseHintingPanelFrame(CTTFrame* frame, const char* key) {
  if (!frame || !AfxIsLiveHost(frame)) return;
  Rect place;
  // The place has to be read before DestroyWindow, while the window still exists.
  frame->GetWindowRect(&place);
  if (CProfileStore* store = AfxGetProfileStore()) {
    store->WriteInt("General", (std::string(key) + "PosX").c_str(), place.left);
    store->WriteInt("General", (std::string(key) + "PosY").c_str(), place.top);
  }
  frame->DestroyWindow();
}
