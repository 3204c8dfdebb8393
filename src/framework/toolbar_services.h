// What the framework asks of the toolbar manager: the desktop area left
// free by docked bars, and the notices about windows and the display. The
// manager itself lives above the framework (src/toolbars) and registers
// here; without one the free desktop is the main screen less the menu bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/commands/command_ids.h"
#include "platform/mac_types.h"
#include "platform/qd_color.h"

// The user toolbars' bar numbers, both ends included: the Customize window
// makes them, the workspace keeps them, and they share the description of
// the first.
inline constexpr uint32_t kFirstUserToolbar = IDR_USER_TOOLBAR1, kLastUserToolbar = 26000;

class LWindow;
// A bar of the toolbar manager (defined there).
class CToolbarObject;

// One item of a toolbar block of a workspace file: kind -1 a button, -2 a
// menu button, else the identifier of an item view; its place in the bar.
struct AFXToolbarItem {
  int32_t kind = -1;
  uint32_t command = 0;
  int16_t v = 0, h = 0, width = 0, height = 0;
};

// A toolbar as a workspace file describes it.
struct AFXToolbarBlock {
  uint32_t number = 0;
  std::string title;
  int32_t flags = 1;
  int32_t dockState = 2;
  int32_t position[4] = {};
  std::vector<AFXToolbarItem> items;
};

// Where a bar was last: dock side (1 floating, 2 to 5 the edges) and its
// position values.
struct AFXToolbarPlace {
  int32_t side = 0;
  int32_t position[4] = {};
};

class AFXToolbarServices {
 public:
  virtual ~AFXToolbarServices();
  // For an owner window its bounds less its bars; otherwise the screen that
  // holds `reference` (the main one without) less the bars at its edges.
  virtual void GetFreeDesktopRect(LWindow* owner, Rect* out, const Rect* reference);
  virtual void OnDisplayChanged() {}
  virtual void CloseToolbarsOfWindow(LWindow*) {}
  virtual void RepositionOwnedBars(LWindow*) {}
  virtual void SaveLayout() {}
  // Rebuilds the stored bar layout; false when there is none to restore
  // (the caller then builds the default bars).
  virtual bool LoadLayout() { return false; }
  // The number of toolbar container views on dock side 2 to 5.
  virtual int32_t CountDockViews(int32_t) const { return 0; }
  // The toolbars of workspace files: a bar made from a block (null when
  // the manager makes none), its number, and its closing.
  virtual CToolbarObject* MakeWorkspaceToolbar(const AFXToolbarBlock&) { return nullptr; }
  virtual uint32_t ToolbarNumber(const CToolbarObject*) const { return 0; }
  virtual void CloseToolbar(CToolbarObject*, bool) {}
  // Whether the bar with that number is shown, recording where it is when
  // it is; and its last place.
  virtual bool StoreLastPlaceOfShown(uint32_t) { return false; }
  virtual bool GetLastPlace(uint32_t, AFXToolbarPlace*) const { return false; }
  // The width of the item view that the item factory makes for a kind.
  virtual int16_t ItemViewWidth(int32_t) const { return 24; }
  // The enabled answer for commands of modal toolbar windows.
  uint8_t state = 0;
};

AFXToolbarServices* AfxGetToolbarServices();
void AfxSetToolbarServices(AFXToolbarServices* services);
// The registered manager's answer, else the main screen less the menu bar.
void AfxGetFreeDesktopRect(LWindow* owner, Rect* out, const Rect* reference);
// The main screen less the menu bar.
void AfxGetMainScreenRect(Rect* out);

// Rectangle helpers that QuickDraw has and platform/qd_color.h lacks.
inline void InsetRectBy(Rect* r, int dh, int dv) {
  r->left = int16_t(r->left + dh);
  r->right = int16_t(r->right - dh);
  r->top = int16_t(r->top + dv);
  r->bottom = int16_t(r->bottom - dv);
}
// Whether two rectangles share any point (QuickDraw's SectRect, answer only).
inline bool RectsMeet(const Rect& a, const Rect& b) {
  Rect common;
  return SectRect(a, b, &common);
}
inline bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
