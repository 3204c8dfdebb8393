// Glued window groups: the glue test, group moves, snapping and the handler
// of glued palettes.
#include "framework/glued_windows.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "framework/settings/options.h"
#include "framework/toolbar_services.h"

namespace {

constexpr int kSnap = 11;

bool Meet(const Rect& a, const Rect& b) { return RectsMeet(a, b); }

Rect Strip(int top, int left, int bottom, int right) {
  return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

// B hangs below A by the strip test with the given side tolerance.
bool HangsBelow(const Rect& a, const Rect& b, int tolerance) {
  return Meet(Strip(a.bottom - 2, a.left, a.bottom + 2, a.right), Strip(b.top - 2, b.left, b.top + 2, b.right)) &&
         b.left + tolerance >= a.left && a.right >= b.right - tolerance;
}

Rect WithGap(Rect r) {
  r.bottom = int16_t(r.bottom + kGlueGap);
  r.right = int16_t(r.right + kGlueGap);
  return r;
}

bool Near(int a, int b) { return std::abs(a - b) <= kSnap; }

}  // namespace

int TestGlue(const Rect& A, const Rect& B, bool loose, bool ignoreColumns, const std::vector<Rect>& visible) {
  if (SameRect(A, B)) return 0;
  Rect a = WithGap(A), b = WithGap(B);
  int result = 0;
  if (loose) {
    Rect la = a, lb = b;
    InsetRectBy(&la, -6, -6);
    InsetRectBy(&lb, -6, -6);
    result = Meet(la, lb) ? 5 : 0;
  } else if (HangsBelow(a, b, 4)) {
    result = 1;
  } else if (Meet(Strip(a.top, a.right - 2, a.bottom, a.right + 2), Strip(b.top, b.left - 2, b.bottom, b.left + 2)) &&
             a.top <= b.top + 4 && b.bottom - 4 <= a.bottom) {
    result = 2;
  }
  if (result == 2 && !ignoreColumns)
    for (const Rect& w : visible)
      if (!SameRect(w, B) && HangsBelow(WithGap(w), b, 12)) {
        result = 0;  // B belongs to the column of the panel above it
        break;
      }
  if (std::abs(A.left - B.left) <= 3 && std::abs(A.top - B.top) <= 3) result = 0;
  return result;
}

void SnapToDesktop(Rect* r, const Rect& d) {
  if (Near(r->left, d.left)) OffsetRect(r, int16_t(d.left - r->left), 0);
  if (Near(r->right, d.right)) OffsetRect(r, int16_t(d.right - r->right), 0);
  if (Near(r->top, d.top)) OffsetRect(r, 0, int16_t(d.top - r->top));
  if (Near(r->bottom, d.bottom)) OffsetRect(r, 0, int16_t(d.bottom - r->bottom));
}

void SnapToNeighbour(const GluePanel& w, Rect* r, const std::vector<Rect>& visible) {
  if (!TestGlue(w.rect, *r, true, false, visible)) return;
  const Rect& W = w.rect;
  // Edge of R, target: a resizable neighbour moves only that edge,
  // otherwise the whole rectangle follows.
  auto snapH = [&](int16_t Rect::*edge, int target) {
    if (!Near(r->*edge, target)) return;
    if (w.resizable)
      r->*edge = int16_t(target);
    else
      OffsetRect(r, int16_t(target - r->*edge), 0);
  };
  auto snapV = [&](int16_t Rect::*edge, int target) {
    if (!Near(r->*edge, target)) return;
    if (w.resizable)
      r->*edge = int16_t(target);
    else
      OffsetRect(r, 0, int16_t(target - r->*edge));
  };
  snapH(&Rect::left, W.right + kGlueGap);
  snapH(&Rect::right, W.left - kGlueGap);
  snapH(&Rect::right, W.right);
  snapH(&Rect::left, W.left);
  snapV(&Rect::top, W.bottom + kGlueGap);
  snapV(&Rect::bottom, W.top - kGlueGap);
  if (w.resizable) snapV(&Rect::bottom, W.bottom);
  snapV(&Rect::top, W.top);
}

void SnapResizedEdges(const GluePanel& w, Rect* r, const std::vector<Rect>& visible) {
  if (!TestGlue(w.rect, *r, true, false, visible)) return;
  const Rect& W = w.rect;
  if (Near(r->right, W.left - kGlueGap)) r->right = int16_t(W.left - kGlueGap);
  if (Near(r->right, W.right)) r->right = W.right;
  if (Near(r->bottom, W.top - kGlueGap)) r->bottom = int16_t(W.top - kGlueGap);
  if (Near(r->bottom, W.bottom)) r->bottom = W.bottom;
}

int HitZone(const Rect& r, Point p) {
  if (p.v - r.top < 4) return 0;
  if (p.h >= r.right - 8 && p.h < r.right && p.v >= r.bottom - 8 && p.v < r.bottom) return 4;
  bool bottom = r.bottom - p.v < 4;
  if (p.h - r.left < 4) return bottom ? 6 : 5;
  if (r.right - p.h < 4) return bottom ? 4 : 5;
  return bottom ? 2 : 0;
}

// GlueGroup ---------------------------------------------------------------------

std::vector<Rect> GlueGroup::VisibleRects() const {
  std::vector<Rect> v;
  for (const GluePanel& p : panels)
    if (p.visible) v.push_back(p.rect);
  return v;
}

bool GlueGroup::Visited(size_t i) const { return std::find(visited.begin(), visited.end(), i) != visited.end(); }

void GlueGroup::MoveGroup(size_t index, const Rect& bounds, int dh, int dv, bool useGiven, const Rect& given) {
  visited.push_back(index);
  if (dh == 0 && dv == 0) return;
  Rect r = given;
  if (!useGiven) {
    r = panels[index].rect;
    Rect moved = r;
    OffsetRect(&moved, int16_t(dh), int16_t(dv));
    if (!Meet(moved, bounds)) return;
    panels[index].rect = moved;
  }
  for (size_t i = 0; i < panels.size(); ++i)
    if (panels[i].visible && !Visited(i) && TestGlue(r, panels[i].rect, false, false, VisibleRects()))
      MoveGroup(i, bounds, dh, dv, false, Rect{});
}

void GlueGroup::SnapAndCarry(size_t index, const Rect& old, const Rect& desktop) {
  visited.clear();
  Rect r = panels[index].rect;
  SnapToDesktop(&r, desktop);
  const Rect& d = desktop;
  if (panels[index].resizable) {
    if (r.left < d.left && d.left - r.left < 36) r.left = d.left;
    if (r.top < d.top && d.top - r.top < 36) r.top = d.top;
    if (r.right > d.right && r.right - d.right < 36) r.right = d.right;
    if (r.bottom > d.bottom && r.bottom - d.bottom < 36) r.bottom = d.bottom;
  }
  std::vector<Rect> visible = VisibleRects();
  for (size_t i = 0; i < panels.size(); ++i)
    if (i != index && panels[i].visible && !TestGlue(old, panels[i].rect, false, true, visible))
      SnapToNeighbour(panels[i], &r, visible);
  panels[index].rect = r;
  visited.push_back(index);
  if (!SameRect(r, old)) {
    Rect bounds = desktop;
    InsetRectBy(&bounds, 100, 100);
    MoveGroup(index, bounds, r.left - old.left, r.top - old.top, true, old);
  }
}

void GlueGroup::FollowResize(size_t index, const Rect& old, const Rect& desktop) {
  Rect bounds = desktop;
  InsetRectBy(&bounds, 100, 100);
  const Rect n = panels[index].rect;
  visited.push_back(index);
  for (size_t i = 0; i < panels.size(); ++i) {
    if (!panels[i].visible || Visited(i)) continue;
    int t = TestGlue(old, panels[i].rect, false, true, VisibleRects());
    if (!t) continue;
    if (!panels[i].resizable) {
      if (t == 1) MoveGroup(i, bounds, 0, n.bottom - old.bottom, false, Rect{});
      if (t == 2) MoveGroup(i, bounds, n.right - old.right, 0, false, Rect{});
      continue;
    }
    Rect w = panels[i].rect;
    const Rect before = w;
    if (std::abs(old.right + kGlueGap - w.left) <= kSnap) w.left = int16_t(n.right + kGlueGap);
    if (std::abs(old.bottom + kGlueGap - w.top) <= kSnap) w.top = int16_t(n.bottom + kGlueGap);
    if (std::abs(old.bottom - w.bottom) <= kSnap) w.bottom = n.bottom;
    if (std::abs(old.right - w.right) <= kSnap) w.right = n.right;
    if (std::abs(old.top - w.top) <= kSnap) w.top = n.top;
    if (std::abs(old.left - w.left) <= kSnap) w.left = n.left;
    if (!SameRect(w, before)) {
      visited.push_back(i);
      panels[i].rect = w;
    }
  }
}

void GlueGroup::AfterResize(size_t index, const Rect& old, const Rect& desktop) {
  visited.clear();
  Rect r = panels[index].rect;
  std::vector<Rect> visible = VisibleRects();
  for (size_t i = 0; i < panels.size(); ++i)
    if (i != index && panels[i].visible) SnapResizedEdges(panels[i], &r, visible);
  panels[index].rect = r;
  FollowResize(index, old, desktop);
}

// The handler -------------------------------------------------------------------------

namespace {

std::vector<AFXGluedWindowHandler*>& GluedList() {
  static std::vector<AFXGluedWindowHandler*> list;
  return list;
}

constexpr EventTypeSpec kGlueEvents[] = {{kEventClassWindow, kEventWindowDragStarted},
                                         {kEventClassWindow, kEventWindowDragCompleted},
                                         {kEventClassWindow, kEventWindowResizeStarted},
                                         {kEventClassWindow, kEventWindowResizeCompleted}};

GluePanel PanelOf(AFXGluedWindowHandler* h) {
  GluePanel p;
  GetWindowBounds(h->GetMacWindow(), kWindowStructureRgn, &p.rect);
  p.visible = IsWindowVisible(h->GetMacWindow());
  p.resizable = (h->KitAttributes() & windAttr_Resizable) != 0;
  return p;
}

}  // namespace

bool AfxGlueEnabled() {
  OPTIONS* options = AfxGetOptions();
  return !options || options->EnableStickPanels != 0;
}

AFXGluedWindowHandler::AFXGluedWindowHandler(AFXHost* host, uint32_t kitAttributes, const Rect& bounds,
                                             LCommander* super)
    : AFXWindowHandler(
          host,
          (kitAttributes & ~(uint32_t(windAttr_SizeBox) | uint32_t(windAttr_Resizable))) | uint32_t(windAttr_Floating),
          bounds, super) {
  forwardCommands = true;
  GluedList().push_back(this);
  InstallEventHandler(GetWindowEventTarget(GetMacWindow()), HandleEvent, uint32_t(std::size(kGlueEvents)), kGlueEvents,
                      this, &glueHandler_);
}

AFXGluedWindowHandler::~AFXGluedWindowHandler() {
  auto& list = GluedList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (glueHandler_) RemoveEventHandler(glueHandler_);
}

const std::vector<AFXGluedWindowHandler*>& AFXGluedWindowHandler::All() { return GluedList(); }

OSStatus AFXGluedWindowHandler::HandleEvent(EventHandlerCallRef, EventRef event, void* data) {
  auto* self = static_cast<AFXGluedWindowHandler*>(data);
  EventKind kind = GetEventKind(event);
  if (kind == kEventWindowDragStarted || kind == kEventWindowResizeStarted) {
    GetWindowBounds(self->GetMacWindow(), kWindowStructureRgn, &self->before_);
    return eventNotHandledErr;
  }
  if (!AfxGlueEnabled() || (GetCurrentKeyModifiers() & 0x0100)) return eventNotHandledErr;
  auto& list = GluedList();
  std::vector<GluePanel> panels;
  size_t index = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    panels.push_back(PanelOf(list[i]));
    if (list[i] == self) index = i;
  }
  GlueGroup group(panels);
  Rect desktop;
  AfxGetFreeDesktopRect(nullptr, &desktop, &self->before_);
  if (kind == kEventWindowDragCompleted)
    group.SnapAndCarry(index, self->before_, desktop);
  else
    group.AfterResize(index, self->before_, desktop);
  for (size_t i = 0; i < list.size(); ++i)
    if (!SameRect(group.panels[i].rect, panels[i].rect))
      SetWindowBounds(list[i]->GetMacWindow(), kWindowStructureRgn, &group.panels[i].rect);
  return eventNotHandledErr;
}
