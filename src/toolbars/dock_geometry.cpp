// Docking geometry of the toolbar windows over a desktop model.
#include "toolbars/dock_geometry.h"

#include <algorithm>
#include <numeric>

#include "platform/exception.h"

namespace {

// An empty rectangle counts as 0, since two negative extents would multiply to a positive area.
// The product is 64 bits wide, so large rectangles do not overflow.
int64_t Area(const IRect& r) { return r.IsEmpty() ? 0 : int64_t(r.right - r.left) * (r.bottom - r.top); }

MacRegion RegionOf(const IRect& r) {
  MacRegion region;
  if (!r.IsEmpty()) region.SetRect(r);
  return region;
}

// The coordinates are widened to 32 bits before they grow, so a rectangle near the 16-bit limit
// does not wrap.
IRect Grown(const Rect& r, int32_t by) {
  IRect i = ToIRect(r);
  return IRect{i.left - by, i.top - by, i.right + by, i.bottom + by};
}

// The sides are 2 top, 3 bottom, 4 left and 5 right. Side 1 is a floating bar, and 6 is what
// HitTestDockSide gives when no permitted place is found.
bool Docked(int32_t side) { return side >= 2 && side <= 5; }

// The permission bit of a side in a bar's type bits.
bool Permitted(uint32_t type, int32_t side) {
  // Indexed by side, so floating is 128, top 64, bottom 32, left 16 and right 8. A type of 96 (64
  // + 32) permits top and bottom. Entry 0 is filler, and a side outside 1 to 5 is refused before
  // the table is read.
  static constexpr uint32_t kBits[] = {0, 128, 64, 32, 16, 8};
  return side >= 1 && side <= 5 && (type & kBits[side]) != 0;
}

IRect Union(const IRect& a, const IRect& b) {
  return IRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

// Merges neighbours of a sorted list along one axis: near starts (within 3
// pixels) and near thicknesses (less than 8 apart) make one rectangle,
// shortened by the gap between them.
void MergeAlong(std::vector<IRect>& rects, bool horizontal) {
  // Only neighbours are compared, so the caller's sort must bring candidates together. After a
  // merge i stays where it is, and the grown rectangle is tried against its next neighbour; a
  // whole row can collapse into one this way.
  for (size_t i = 0; i + 1 < rects.size();) {
    IRect& a = rects[i];
    const IRect& b = rects[i + 1];
    const int32_t startA = horizontal ? a.top : a.left, startB = horizontal ? b.top : b.left;
    const int32_t sizeA = horizontal ? a.bottom - a.top : a.right - a.left;
    const int32_t sizeB = horizontal ? b.bottom - b.top : b.right - b.left;
    if (std::abs(startA - startB) > 3 || std::abs(sizeA - sizeB) >= 8) {
      ++i;
      continue;
    }
    IRect u = Union(a, b);
    // With a from 0 to 100 and b from 110 to 200, the union 0 to 200 loses the gap of 10 and ends
    // at 190, which is the two widths added up. Touching or overlapping rectangles keep the full
    // union.
    if (horizontal && b.left > a.right) u.right -= b.left - a.right;
    if (!horizontal && b.top > a.bottom) u.bottom -= b.top - a.bottom;
    // The union is stored before the erase, which invalidates the reference b.
    a = u;
    rects.erase(rects.begin() + long(i) + 1);
  }
}

}  // namespace

int32_t DockScreenOf(const DockDesktop& desk, const Rect& r) {
  if (desk.screens.empty()) throw LException(FourCC("nilP"));
  // A rectangle that touches no screen falls to screen 0. With equal overlaps the lower index
  // wins, because a later screen has to overlap by strictly more.
  int32_t best = 0;
  int64_t bestArea = 0;
  for (size_t i = 0; i < desk.screens.size(); ++i) {
    const int64_t a = Area(SectIRect(ToIRect(desk.screens[i]), ToIRect(r)));
    if (a > bestArea) {
      bestArea = a;
      best = int32_t(i);
    }
  }
  return best;
}

Rect AvailableScreenRect(const DockDesktop& desk, int32_t screen) {
  Rect r = desk.screens[size_t(screen)];
  // Only screen 0 carries the menu bar. The index must be valid; it is not checked here.
  if (screen == 0) r.top = int16_t(r.top + desk.menuBarHeight);
  return r;
}

MacRegion DockedToolbarsRgn(const DockDesktop& desk, int32_t screen, int32_t excluded) {
  MacRegion region;
  for (size_t i = 0; i < desk.toolbars.size(); ++i) {
    const DockToolbarWindow& t = desk.toolbars[i];
    // Bars that float or sit on another screen take no room. Passing -1 as `excluded` leaves out
    // none, since no index is negative.
    if (int32_t(i) == excluded || !Docked(t.side) || DockScreenOf(desk, t.frame) != screen) continue;
    // The extra pixel keeps neighbouring bars apart: a top bar that ends at 60 blocks the area up
    // to 61, so the next one starts at 61.
    region = CombineRegions(region, RegionOf(Grown(t.frame, 1)), RegionOp::kUnion);
  }
  return region;
}

MacRegion GluedPalettesRgn(const DockDesktop& desk, int32_t screen, const Rect& free) {
  const IRect r = ToIRect(free);
  std::vector<IRect> rects;
  for (const Rect& p : desk.gluedPalettes) {
    if (DockScreenOf(desk, p) != screen) continue;
    // Clipping makes a palette that hangs over the free area count with its inner part alone in
    // the size tests below.
    const IRect clipped = SectIRect(Grown(p, 1), r);
    if (!clipped.IsEmpty()) rects.push_back(clipped);
  }
  // Each merge has its own order. Sorting by top and then left puts the palettes of a row next to
  // each other; the second sort, by left and then top, does the same for stacks.
  std::sort(rects.begin(), rects.end(),
            [](const IRect& a, const IRect& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
  MergeAlong(rects, true);
  std::sort(rects.begin(), rects.end(),
            [](const IRect& a, const IRect& b) { return a.left != b.left ? a.left < b.left : a.top < b.top; });
  MergeAlong(rects, false);
  // Largest first, so that a big palette shrinks the remaining bounds before smaller ones are
  // measured against them.
  std::stable_sort(rects.begin(), rects.end(), [](const IRect& a, const IRect& b) { return Area(a) > Area(b); });
  // A palette that spans nearly a whole side (beyond nine tenths of what
  // is left) takes all of it.
  MacRegion left = RegionOf(r);
  for (IRect p : rects) {
    // The bounds are taken anew for each palette because `left` shrinks. With w at 1000 a palette
    // 901 wide is stretched over the full width, one of 900 is not. Without the stretch a leftover
    // sliver would hold the bounding box, which FreeDesktopRect uses, at its old size.
    const IRect bounds = left.Bounds();
    const int32_t w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    if (p.right - p.left > w - w / 10) {
      p.left = bounds.left;
      p.right = bounds.right;
    }
    if (p.bottom - p.top > h - h / 10) {
      p.top = bounds.top;
      p.bottom = bounds.bottom;
    }
    left = CombineRegions(left, RegionOf(p), RegionOp::kDiff);
  }
  // `left` is what remains, so taking it from the starting rectangle gives the occupied area,
  // stretched parts included.
  return CombineRegions(RegionOf(r), left, RegionOp::kDiff);
}

// Gives the free rectangle of one screen: that of the toolbar if an index is given, else that of
// `reference`, else screen 0. A given toolbar does not count as an obstacle, so it can be placed
// again in the room it occupies now. Glued palettes matter only when no toolbar is given.
Rect FreeDesktopRect(const DockDesktop& desk, int32_t toolbar, const Rect* reference) {
  if (desk.screens.empty()) throw LException(FourCC("nilP"));
  int32_t screen = 0;
  if (toolbar >= 0)
    screen = DockScreenOf(desk, desk.toolbars[size_t(toolbar)].frame);
  else if (reference)
    screen = DockScreenOf(desk, *reference);
  MacRegion free = CombineRegions(RegionOf(ToIRect(AvailableScreenRect(desk, screen))),
                                  DockedToolbarsRgn(desk, screen, toolbar), RegionOp::kDiff);
  // The result is a bounding box, so a bar narrows it only where it cuts off a whole side.
  IRect r = free.Bounds();
  if (toolbar < 0) {
    // Glued palettes narrow the free area only when something is left.
    const MacRegion rest = CombineRegions(free, GluedPalettesRgn(desk, screen, ToQDRect(r)), RegionOp::kDiff);
    if (!rest.IsEmpty()) r = rest.Bounds();
  }
  return ToQDRect(r);
}

// Docks a bar by stretching it along the edge and keeping its present extent across it. The
// present frame also selects the screen, so it must have the wanted thickness and lie on the
// wanted screen beforehand. With f at top 20, left 0 and right 1000, a bar 40 high on side 2 gets
// top 20, bottom 60 and the width 0 to 1000. For a side that is not docked, just the side is
// stored.
void DockToolbarWindowAt(DockDesktop& desk, int32_t toolbar, int32_t side) {
  DockToolbarWindow& t = desk.toolbars[size_t(toolbar)];
  t.side = side;
  if (!Docked(side)) return;
  const Rect f = FreeDesktopRect(desk, toolbar, nullptr);
  const int16_t w = int16_t(t.frame.right - t.frame.left), h = int16_t(t.frame.bottom - t.frame.top);
  switch (side) {
    case 2:
      t.frame = Rect{f.top, f.left, int16_t(f.top + h), f.right};
      break;
    case 3:
      t.frame = Rect{int16_t(f.bottom - h), f.left, f.bottom, f.right};
      break;
    case 4:
      t.frame = Rect{f.top, f.left, f.bottom, int16_t(f.left + w)};
      break;
    case 5:
      t.frame = Rect{f.top, int16_t(f.right - w), f.bottom, f.right};
      break;
  }
}

// Docked bars come before the others, then the side number decides. At the bottom and right the
// comparison runs backwards, because bars there stack from high coordinates to low. Bars with
// equal side and position give false both ways, as std::stable_sort requires.
bool ToolbarWindowBefore(const DockToolbarWindow& a, const DockToolbarWindow& b) {
  if (Docked(a.side) != Docked(b.side)) return Docked(a.side);
  if (a.side != b.side) return a.side < b.side;
  const bool descending = a.side == 3 || a.side == 5;
  if (a.frame.top != b.frame.top) return descending ? a.frame.top > b.frame.top : a.frame.top < b.frame.top;
  return descending ? a.frame.left > b.frame.left : a.frame.left < b.frame.left;
}

void RelayoutToolbarWindows(DockDesktop& desk) {
  // Indices are sorted instead of the bars, so an index held by a caller keeps its meaning. The
  // order is complete before any frame it was computed from changes.
  std::vector<int32_t> order(desk.toolbars.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return ToolbarWindowBefore(desk.toolbars[a], desk.toolbars[b]); });
  // Top and bottom bars are placed first, so that left and right bars fit into the height they
  // leave. Bars that are not docked fall into the second pass, where DockToolbarWindowAt does not
  // touch their frames.
  for (bool topAndBottom : {true, false})
    for (int32_t i : order) {
      const int32_t side = desk.toolbars[size_t(i)].side;
      if ((side == 2 || side == 3) == topAndBottom) DockToolbarWindowAt(desk, i, side);
    }
}

std::vector<Rect> AdjustDocumentWindows(const DockDesktop& desk, int32_t toolbar, bool shown,
                                        std::vector<Rect> windows) {
  const DockToolbarWindow& t = desk.toolbars[size_t(toolbar)];
  if (!Docked(t.side)) return windows;
  const int32_t screen = DockScreenOf(desk, t.frame);
  // With -1 no bar is left out, so the area excludes this toolbar too while its side is a docked
  // one, both for showing and for hiding. The edge tests below are measured from that inner edge.
  const IRect f = CombineRegions(RegionOf(ToIRect(AvailableScreenRect(desk, screen))),
                                 DockedToolbarsRgn(desk, screen, -1), RegionOp::kDiff)
                      .Bounds();
  const int32_t thickness = t.side <= 3 ? t.frame.bottom - t.frame.top : t.frame.right - t.frame.left;
  const int32_t d = shown ? thickness : -thickness;
  for (Rect& window : windows) {
    if (DockScreenOf(desk, window) != screen) continue;
    IRect b = ToIRect(window);
    switch (t.side) {
      case 2: {
        // A window whose bottom lies within one thickness above the free bottom keeps it and
        // changes its height; others move as a whole. With f.bottom 800 and thickness 40, showing
        // a top bar leaves a bottom at 780 but moves one at 700 to 740.
        const bool keepsBottom = b.bottom >= f.bottom - thickness && b.bottom < f.bottom;
        b.top += d;
        if (!keepsBottom) b.bottom += d;
        break;
      }
      case 4: {
        const bool keepsRight = b.right >= f.right - thickness && b.right < f.right;
        b.left += d;
        if (!keepsRight) b.right += d;
        break;
      }
      case 3:
        // Only windows that reach the bar's strip change, and just at their bottom edge. With
        // f.bottom 759 and thickness 40, a bottom at 790 goes to 750 when the bar is shown, and
        // hiding the bar brings 750 back to 790.
        if (shown && b.bottom > f.bottom - 2 && b.bottom <= f.bottom + thickness) b.bottom -= thickness;
        if (!shown && b.bottom >= f.bottom - thickness && b.bottom < f.bottom + 2) b.bottom += thickness;
        break;
      case 5:
        if (shown && b.right > f.right - 2 && b.right <= f.right + thickness) b.right -= thickness;
        if (!shown && b.right >= f.right - thickness && b.right < f.right + 2) b.right += thickness;
        break;
    }
    window = ToQDRect(b);
  }
  return windows;
}

Rect FullScreenContentRect(const DockDesktop& desk) {
  if (desk.screens.empty()) throw LException(FourCC("nilP"));
  // Starts from the whole screen, menu bar strip included. A docked bar takes its thickness from
  // both opposite sides: one 40 high at the top moves the top down and the bottom up by 40, so the
  // content stays centred.
  IRect r = ToIRect(desk.screens[0]);
  for (const DockToolbarWindow& t : desk.toolbars) {
    const int32_t w = t.frame.right - t.frame.left, h = t.frame.bottom - t.frame.top;
    if (t.side == 2 || t.side == 3) {
      r.top += h;
      r.bottom -= h;
    } else if (t.side == 4 || t.side == 5) {
      r.left += w;
      r.right -= w;
    }
  }
  return ToQDRect(r);
}

int32_t HitTestDockSide(const Rect& f, uint32_t type, const Rect& bar, Point p) {
  constexpr int32_t kSnap = 15;
  // Each test looks at one coordinate, so a corner can hit two sides. With f.left 0, h from 0 to
  // 14 hits the left side; with f.right 1000, h from 985 to 1000 hits the right one, the edge
  // itself included.
  auto hit = [&](int32_t side) {
    switch (side) {
      case 4:
        return p.h >= f.left && p.h < f.left + kSnap;
      case 5:
        return p.h >= f.right - kSnap && p.h <= f.right;
      case 2:
        return p.v >= f.top && p.v < f.top + kSnap;
      default:
        return p.v >= f.bottom - kSnap && p.v <= f.bottom;
    }
  };
  const bool wide = bar.right - bar.left > bar.bottom - bar.top;
  static constexpr int32_t kTall[] = {4, 5, 2, 3}, kWide[] = {2, 3, 4, 5};
  // The first permitted hit wins, which settles the corners. In the upper left corner a wide bar
  // gets 2 and a tall or square one gets 4, if both sides are permitted.
  for (int32_t side : wide ? kWide : kTall)
    if (Permitted(type, side) && hit(side)) return side;
  // Permitted refuses 6, so CalcDockOutline then returns the bar unchanged.
  return Permitted(type, 1) ? 1 : 6;
}

Rect CalcDockOutline(const DockOutlineInput& in) {
  const Rect& b = in.bar;
  const int32_t area = (b.right - b.left) * (b.bottom - b.top);
  // A saved size replaces the bar's own, measured from its top left corner, before the frame
  // widths are added outside it.
  auto floating = [&]() {
    Rect r = b;
    if (in.savedSize) {
      r.right = int16_t(r.left + in.savedSize->h);
      r.bottom = int16_t(r.top + in.savedSize->v);
    }
    r.left = int16_t(r.left - in.frameWidths.left);
    r.top = int16_t(r.top - in.frameWidths.top);
    r.right = int16_t(r.right + in.frameWidths.right);
    r.bottom = int16_t(r.bottom + in.frameWidths.bottom);
    return r;
  };
  int32_t side = 1;
  if (!in.floatOnly) {
    // A container takes precedence over the screen edges: the hit test is not run. If the bar may
    // not dock on the container's side, the floating outline is shown.
    if (in.container) {
      const Rect& c = *in.container;
      if (!Permitted(in.type, in.containerSide)) return floating();
      Rect r = b;
      if (in.containerSide == 2 || in.containerSide == 3) {
        r.top = c.top;
        r.bottom = c.bottom;
        // The outline takes the container's height and keeps the bar's area: 300 by 20 is 6000,
        // which gives a width of 200 in a container 30 high. The left edge stays at the bar's.
        r.right = int16_t(r.left + area / (c.bottom - c.top));
      } else if (in.containerSide == 4 || in.containerSide == 5) {
        r.left = c.left;
        r.right = c.right;
        r.bottom = int16_t(r.top + area / (c.right - c.left));
      }
      return r;
    }
    side = HitTestDockSide(in.free, in.type, b, in.point);
  }
  // Catches the 6 of the hit test, and also a floatOnly bar whose type does not permit floating.
  if (!Permitted(in.type, side)) return b;
  const Rect& f = in.free;
  // Edge outlines are strips 30 thick along the free area, whatever the bar's own size.
  switch (side) {
    case 2:
      return Rect{f.top, f.left, int16_t(f.top + 30), f.right};
    case 3:
      return Rect{int16_t(f.bottom - 30), f.left, f.bottom, f.right};
    case 4:
      return Rect{f.top, f.left, f.bottom, int16_t(f.left + 30)};
    case 5:
      return Rect{f.top, int16_t(f.right - 30), f.bottom, f.right};
    default:
      return floating();
  }
}

// Edge containers of document windows -----------------------------------------------

namespace {
enum : int32_t { kEdgeTop = 2, kEdgeBottom = 3, kEdgeLeft = 4, kEdgeRight = 5 };
void MoveFrame(Rect& f, int32_t dh, int32_t dv) {
  f = Rect{int16_t(f.top + dv), int16_t(f.left + dh), int16_t(f.bottom + dv), int16_t(f.right + dh)};
}
}  // namespace

// Top and bottom strips take the full width of the window, while left and right ones take the
// height of `free` and so fit between them. Another side gives a default Rect.
Rect EdgeStrip(const Rect& free, const Rect& window, int32_t side) {
  constexpr int16_t t = 30;
  switch (side) {
    case kEdgeTop:
      return Rect{free.top, window.left, int16_t(free.top + t), window.right};
    case kEdgeBottom:
      return Rect{int16_t(free.bottom - t), window.left, free.bottom, window.right};
    case kEdgeLeft:
      return Rect{free.top, free.left, free.bottom, int16_t(free.left + t)};
    case kEdgeRight:
      return Rect{free.top, int16_t(free.right - t), free.bottom, free.right};
    default:
      return Rect{};
  }
}

Rect EdgeFreeInterior(const Rect& window, const std::vector<EdgeContainer>& containers) {
  Rect f = window;
  // Keeping the innermost edge makes the result independent of the containers' order: with top
  // containers that end at 50 and 80, f.top becomes 80.
  for (const EdgeContainer& c : containers) {
    if (c.side == kEdgeTop) f.top = std::max(f.top, c.frame.bottom);
    if (c.side == kEdgeBottom) f.bottom = std::min(f.bottom, c.frame.top);
    if (c.side == kEdgeLeft) f.left = std::max(f.left, c.frame.right);
    if (c.side == kEdgeRight) f.right = std::min(f.right, c.frame.left);
  }
  return f;
}

// Adapts the containers already at a window's edges when one with frame r arrives or leaves.
// `others` must not hold the arriving container, or it would be shifted as well.
void ShareEdges(std::vector<EdgeContainer>& others, int32_t side, const Rect& r, bool arriving) {
  const int16_t h = int16_t(r.bottom - r.top), w = int16_t(r.right - r.left);
  const int32_t sign = arriving ? 1 : -1;
  for (EdgeContainer& c : others) {
    Rect& f = c.frame;
    const bool column = c.side == kEdgeLeft || c.side == kEdgeRight;
    switch (side) {
      case kEdgeTop:
        // On arrival the containers from r's top downwards make room; on leaving, those from its
        // bottom on close up. With r from 0 to 30, a container at 0 moves to 30, and goes back to
        // 0 afterwards. Containers nearer the edge stay.
        if (c.side == kEdgeTop && f.top >= (arriving ? r.top : r.bottom)) {
          MoveFrame(f, 0, sign * h);
        } else if (column) {
          f.top = int16_t(f.top + sign * h);  // moved down and shorter by h
        }
        break;
      case kEdgeBottom:
        // Inwards is upwards here, so the sign is reversed against the top case.
        if (c.side == kEdgeBottom && f.bottom <= (arriving ? r.bottom : r.top))
          MoveFrame(f, 0, -sign * h);
        else if (column)
          f.bottom = int16_t(f.bottom - sign * h);
        break;
      case kEdgeLeft:
        // Top and bottom strips span the window's width, so a change at the left shifts just the
        // containers further in on the same side.
        if (c.side == kEdgeLeft && f.left >= (arriving ? r.left : r.right)) MoveFrame(f, sign * w, 0);
        break;
      case kEdgeRight:
        if (c.side == kEdgeRight && (arriving ? f.left <= r.left : f.right <= r.left)) MoveFrame(f, -sign * w, 0);
        break;
      default:
        break;
    }
  }
}
