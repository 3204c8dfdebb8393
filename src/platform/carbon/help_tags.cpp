/*
 * Keeps at most one help tag window, in a state object that the calls share. HMDisplayTag takes
 * down the tag before, places a new window, keeps it on the screen and draws it at once; DrawTag
 * also paints it again when the window's draw event comes. Two things hold tags back, the display
 * switch and a count of open menus, so calls of HMMenuOpened and HMMenuClosed have to come in
 * pairs.
 */
#include "platform/carbon/help_tags.h"

#include <algorithm>

#include "platform/carbon/appearance.h"
#include "platform/qd/shapes.h"

namespace {

struct TagState {
  WindowRef window = nullptr;
  std::string text;
  bool displayed = true;
  int32_t openMenus = 0;
};

TagState& T() {
  static TagState state;
  return state;
}

constexpr RGBColor kTagFill{0xFFFF, 0xFFFF, 0xC6C6};
constexpr int16_t kTagSize = 11;

OSStatus DrawTag(EventHandlerCallRef, EventRef, void*) {
  TagState& t = T();
  if (!IsValidWindowPtr(t.window)) return noErr;
  GrafPtr saved;
  GetPort(&saved);
  SetPortWindowPort(t.window);
  Rect r;
  GetWindowPortBounds(t.window, &r);
  FillThemeRect(r, kTagFill);
  FrameThemeRect(r, kThemeEdge);
  DrawThemeText(t.text, r.left + 4, r.bottom - 5, kThemeText, 0, kTagSize);
  SetPort(saved);
  return noErr;
}

}  // namespace

OSStatus HMDisplayTag(const HMHelpContentRec* content) {
  if (!content || content->content[kHMMinimumContentIndex].contentType != kHMCFStringContent ||
      content->content[kHMMinimumContentIndex].tagString.empty())
    return paramErr;
  // The old tag goes even when the next check shows no new one; content without text has already
  // returned and leaves the old tag up.
  HMHideTag();
  TagState& t = T();
  if (!t.displayed || t.openMenus > 0) return noErr;
  t.text = content->content[kHMMinimumContentIndex].tagString;
  const int32_t width = ThemeTextWidth(t.text, 0, kTagSize) + 9, height = 18;
  const Rect& hot = content->absHotRect;
  // With a hot rectangle from 100 down to 120 and a height of 18, the tag's top is 122 below it,
  // 80 above it, and (220 - 18) / 2 = 101 at either side.
  int32_t left = hot.left, top = hot.bottom + 2;
  switch (content->tagSide) {
    case kHMOutsideTopScriptAligned:
      top = hot.top - 2 - height;
      break;
    case kHMOutsideLeftCenterAligned:
      left = hot.left - 2 - width;
      top = (hot.top + hot.bottom - height) / 2;
      break;
    case kHMOutsideRightCenterAligned:
      left = hot.right + 2;
      top = (hot.top + hot.bottom - height) / 2;
      break;
    default:
      break;
  }
  // Kept on the screen, below the menu bar.
  Rect avail{kMenuBarHeight, 0, 768, 1024};
  GetAvailableWindowPositioningBounds(nullptr, &avail);
  // The inner max keeps the upper limit from falling under the lower one, which std::clamp does
  // not allow; a tag wider than the screen then starts at its left edge.
  left = std::clamp<int32_t>(left, avail.left, std::max<int32_t>(avail.left, avail.right - width));
  top = std::clamp<int32_t>(top, avail.top, std::max<int32_t>(avail.top, avail.bottom - height));
  Rect bounds{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
  if (OSStatus err = CreateNewWindow(kHelpWindowClass, kWindowNoActivatesAttribute, &bounds, &t.window)) {
    t.window = nullptr;
    return err;
  }
  const EventTypeSpec update{kEventClassWindow, kEventWindowDrawContent};
  InstallEventHandler(GetWindowEventTarget(t.window), DrawTag, 1, &update, nullptr, nullptr);
  ShowWindow(t.window);
  DrawTag(nullptr, nullptr, nullptr);
  QDFlushPortBuffer(GetWindowPort(t.window), nullptr);
  return noErr;
}

OSStatus HMHideTag() {
  TagState& t = T();
  if (IsValidWindowPtr(t.window)) DisposeWindow(t.window);
  t.window = nullptr;
  return noErr;
}

OSStatus HMSetHelpTagsDisplayed(Boolean display) {
  T().displayed = display;
  if (!display) HMHideTag();
  return noErr;
}

Boolean HMAreHelpTagsDisplayed() { return T().displayed; }

WindowRef HMGetTagWindow() { return IsValidWindowPtr(T().window) ? T().window : nullptr; }

void HMMenuOpened() {
  ++T().openMenus;
  HMHideTag();
  for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w))
    if (GetWindowClass(w) == kHelpWindowClass && IsWindowVisible(w)) HideWindow(w);
}

void HMMenuClosed() {
  // A close without an open is ignored, so the count does not go below zero.
  if (T().openMenus > 0) --T().openMenus;
}

bool HMIsMenuOpen() { return T().openMenus > 0; }
