// Floating mini frames.
#include "windows/glyphwindow/mini_frames.h"

#include <algorithm>

#include "framework/dialogs.h"
#include "framework/toolbar_services.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"

namespace {

// The distance d of `a` from `b` when it is within the snap distance.
bool NearEdge(int32_t a, int32_t b, int32_t* d) {
  *d = a - b;
  // Both ends count, so 3 pixels away still snaps. The distance is signed and is set even when the
  // answer is false; moving by -d lines the edges up: 102 against 100 gives d = 2 and a move of
  // -2.
  return *d >= -kPanelSnapDistance && *d <= kPanelSnapDistance;
}

void MoveRectBy(Rect* r, int32_t dh, int32_t dv) {
  r->left = int16_t(r->left + dh);
  r->right = int16_t(r->right + dh);
  r->top = int16_t(r->top + dv);
  r->bottom = int16_t(r->bottom + dv);
}

}  // namespace

// The top and left limits are applied last, so they win on a screen less than 50 pixels wide or
// high. With a right edge of 1024, x = 1010 becomes 974.
void ClampPanelPosition(int32_t* x, int32_t* y) {
  const Rect screen = GetScreenBoundsAt(Point{int16_t(*y), int16_t(*x)});
  *x = std::min<int32_t>(*x, screen.right - 50);
  *y = std::min<int32_t>(*y, screen.bottom - 50);
  *y = std::max<int32_t>(*y, screen.top);
  *x = std::max<int32_t>(*x, screen.left);
}

// Each snap moves the whole rectangle and the next test measures the moved one, so a later match
// overrides an earlier one: client after free area, bottom after top. The size never changes.
void SnapPanelRect(Rect* r, const Rect& freeArea, const Rect& client, const std::vector<Rect>& panels) {
  int32_t d = 0;
  for (const Rect* area : {&freeArea, &client})
    if (NearEdge(r->right, area->right, &d)) MoveRectBy(r, -d, 0);
  for (const Rect* area : {&freeArea, &client})
    if (NearEdge(r->top, area->top, &d)) MoveRectBy(r, 0, -d);
  for (const Rect* area : {&freeArea, &client})
    if (NearEdge(r->bottom, area->bottom, &d)) MoveRectBy(r, 0, -d);
  for (const Rect& p : panels) {
    // Computed anew for each panel, since an earlier panel may have shifted the rectangle.
    const int32_t middle = (r->left + r->right) / 2;
    if (!NearEdge(r->top, p.bottom, &d) || middle <= p.left || middle >= p.right) continue;
    MoveRectBy(r, 0, -d);
    if (NearEdge(r->left, p.left, &d)) MoveRectBy(r, -d, 0);
    // Tested after the left snap, so the right edge wins when both are near: 102..201 under a
    // panel at 100..200 moves to 100..199, then to 101..200.
    if (NearEdge(r->right, p.right, &d)) MoveRectBy(r, -d, 0);
  }
}

// ---- CMiniFrameBase ------------------------------------------------------------------

void CMiniFrameBase::AdjustMovingRect(Rect* global) {
  AFXHost* main = AfxGetMainWnd();
  if (!main || !global) return;
  // The main window's local coordinates.
  Point origin{0, 0};
  // Yields the main window's origin in global coordinates. Subtracting it brings every rectangle
  // into one local space for SnapPanelRect, and adding it back restores the result.
  main->ClientToScreen(&origin);
  Rect r = *global;
  MoveRectBy(&r, -origin.h, -origin.v);
  Rect client;
  main->GetClientRect(&client);
  Rect freeArea = client;
  AfxGetFreeDesktopRect(nullptr, &freeArea, nullptr);
  MoveRectBy(&freeArea, -origin.h, -origin.v);
  std::vector<Rect> panels;
  // Query 1008 gives the highest panel index, not a count, so the loop includes it; a negative
  // answer means no panels.
  const intptr_t last = main->SendMessage(kMsgFrameQuery, 1008, 0);
  for (intptr_t i = last; i >= 0; --i) {
    auto* panel = reinterpret_cast<AFXHost*>(main->SendMessage(kMsgFrameQuery, 1009, i));
    // The moving frame must be left out, or it would snap to its own previous position.
    if (!panel || panel == this || !panel->IsWindowVisible()) continue;
    Rect outer;
    panel->GetWindowRect(&outer);
    MoveRectBy(&outer, -origin.h, -origin.v);
    panels.push_back(outer);
  }
  SnapPanelRect(&r, freeArea, client, panels);
  MoveRectBy(&r, origin.h, origin.v);
  *global = r;
}

// ---- CTTFrame ------------------------------------------------------------------

CTTFrame::~CTTFrame() {
  delete content;
  content = nullptr;
}

int CTTFrame::Create(const char* title, uint32_t style, const Rect& rect, AFXHost* parent) {
  createFailed_ = 0;
  // OnCreate runs during CreateWindow and reports a failed content through createFailed_, so both
  // are checked before the frame is kept.
  if (!CreateWindow(title, style, rect, parent, 0) || createFailed_) {
    DestroyWindow();
    return 0;
  }
  // A content made from its layout starts once it is in place.
  if (content && contentResource) content->SendMessage(WM_INITDIALOG, 0, 0);
  return 1;
}

int CTTFrame::OnCreate(LPARAM lParam) {
  CMiniFrameBase::OnCreate(lParam);
  if (!content) return 0;
  // A content without a layout of its own is an empty view the tool fills.
  Rect client;
  GetClientRect(&client);
  const bool made = contentResource ? EmbedFromLayout(content, contentResource, this)
                                    : content->AFXHost::Create(0x50000000u, client, this, 1) != 0;
  if (!made) {
    delete content;
    // Cleared so that the destructor does not delete it a second time.
    content = nullptr;
    createFailed_ = 1;
    return -1;
  }
  Rect inner;
  content->GetClientRect(&inner);
  // The frame grows around the content unless a fixed size is set. A content 100 high with insets
  // of 4 above and 6 below gives a frame 110 high, with the content from 4 to 104.
  frameHeight = fixedHeight ? fixedHeight : int16_t(inner.bottom - inner.top + insets[0] + insets[2]);
  frameWidth = fixedWidth ? fixedWidth : int16_t(inner.right - inner.left + insets[1] + insets[3]);
  content->MoveWindow(Rect{insets[0], insets[1], int16_t(frameHeight - insets[2]), int16_t(frameWidth - insets[3])});
  SetWindowPos(0, 0, frameWidth, frameHeight, 1);
  return 0;
}

// Without fitContent the content keeps the place OnCreate gave it and only the frame is redrawn.
void CTTFrame::OnSizeChanged(int32_t width, int32_t height) {
  if (fitContent && content)
    content->MoveWindow(Rect{insets[0], insets[1], int16_t(height - insets[2]), int16_t(width - insets[3])});
  Invalidate();
}

void CTTFrame::OnClose() {
  ShowWindow(0);
  // A zero closeNotification or closeMessage means that side is not told. The content still exists
  // here, as the frame was only hidden.
  if (closeNotification) SendFrameSetting(closeNotification, 0);
  if (content && closeMessage) content->SendMessage(closeMessage, 0, 0);
}

LRESULT CTTFrame::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      const LRESULT r = CMiniFrameBase::WindowProc(message, wParam, lParam);
      Rect client;
      GetClientRect(&client);
      // Measured after the base class has handled the size, so the content is fitted to the
      // resulting client area.
      OnSizeChanged(client.right - client.left, client.bottom - client.top);
      return r;
    }
    case WM_SETFOCUS:
    case WM_ACTIVATE:
    case WM_ERASEBKGND:
      // Answered here, so the base class never sees these messages.
      return 1;
    case kMsgPanelCommand:
      // The main frame's panel commands are for the content.
      if (content) return content->SendMessage(message, wParam, lParam);
      return CMiniFrameBase::WindowProc(message, wParam, lParam);
    default:
      return CMiniFrameBase::WindowProc(message, wParam, lParam);
  }
}
