// Rows of bars: packing, overflow into new rows, stretching, and moving
// bars between containers at the end of a drag.
#include <algorithm>

#include "toolbars/toolbar_manager.h"

namespace {

// Positions and lengths along a row and across it.
int32_t Along(const CToolbarView& view, const CToolbarObject& bar) { return view.IsHorizontal() ? bar.h : bar.v; }
int32_t LengthOf(const CToolbarView& view, const CToolbarObject& bar) {
  return view.IsHorizontal() ? bar.width : bar.height;
}
void SetAlong(const CToolbarView& view, CToolbarObject& bar, int32_t at) {
  if (view.IsHorizontal())
    bar.h = at;
  else
    bar.v = at;
}

// Sorts a copy, so callers may move bars out of the container while they walk the result. The v
// coordinate decides before h in rows and columns alike, and bars at the same point keep their
// order in the container.
std::vector<CToolbarObject*> ByPosition(const std::vector<CToolbarObject*>& bars) {
  std::vector<CToolbarObject*> sorted = bars;
  std::stable_sort(sorted.begin(), sorted.end(), [](const CToolbarObject* a, const CToolbarObject* b) {
    return a->v != b->v ? a->v < b->v : a->h < b->h;
  });
  return sorted;
}

// The side number is the index into kBits, so the order of that table has to follow the dock side
// numbers (1 floating, 2 top, up to 5 right). Any other side is refused before the table is read.
bool SidePermitted(uint32_t type, int32_t side) {
  static constexpr uint32_t kBits[] = {0, kBarFloating, kBarTop, kBarBottom, kBarLeft, kBarRight};
  return side >= 1 && side <= 5 && (type & kBits[side]) != 0;
}

// Counts a move between containers while it runs.
struct MoveUnderWay {
  // A count and not a flag, because moves nest: arranging the target can push another bar into a
  // further row. SyncWindows puts itself off while the count is above zero, and the destructor
  // lowers it on every way out of the move.
  explicit MoveUnderWay(int32_t& count) : count_(count) { ++count_; }
  ~MoveUnderWay() { --count_; }
  MoveUnderWay(const MoveUnderWay&) = delete;
  MoveUnderWay& operator=(const MoveUnderWay&) = delete;
  int32_t& count_;
};

// A new row beside a full one: same owner, side and length.
CToolbarView* NewRowBeside(CToolbarManager& manager, const CToolbarView& view) {
  CToolbarView* row = manager.FindOrCreateDockView(view.GetOwner(), view.GetDockSide(), true);
  row->frame = view.frame;
  return row;
}

}  // namespace

// Packs the bars of a row from its start. A cursor holds the end of the last bar placed; bars that
// would start too near the row's end are gathered and moved together to one new row. When a bar
// has just left, `left` holds its position and the length it frees. A nested call for a row
// already being arranged returns at once.
void CToolbarManager::ArrangeBars(CToolbarView* view, const std::pair<int32_t, int32_t>* left) {
  if (!view || view->arranging_ || view->closing) return;
  view->arranging_ = true;
  // The limit applies to where a bar starts, not to where it ends. In a row 800 long a bar may
  // start at 784, and one starting at 785 moves on.
  const int32_t limit = view->Length() - 16;
  int32_t cursor = 0;
  std::vector<CToolbarObject*> overflow;
  for (CToolbarObject* bar : ByPosition(view->bars_)) {
    int32_t at = Along(*view, *bar);
    // A bar after the one that left counts as standing that much earlier.
    if (left && at > left->first) at -= left->second;
    // With the cursor at 100, a gap-keeping bar at 130 stays at 130 and one at 80 is pushed to
    // 100; a bar without the flag goes to 100 in both cases. The cursor also advances past an
    // overflowing bar, so the bars after it overflow as well.
    const int32_t position = (bar->type & kBarKeepsGaps) ? std::max(at, cursor) : cursor;
    cursor = position + LengthOf(*view, *bar);
    if (position > limit)
      overflow.push_back(bar);
    else
      SetAlong(*view, *bar, position);
  }
  if (!overflow.empty()) {
    CToolbarView* row = NewRowBeside(*this, *view);
    for (CToolbarObject* bar : overflow) MoveToContainer(bar, row, Rect{}, true);
    StretchBars(row);
  }
  StretchBars(view);
  view->arranging_ = false;
}

void CToolbarManager::StretchBars(CToolbarView* view) {
  if (!view || view->closing) return;
  // StretchBar may move a bar to another row and so change view->bars_, hence the copy.
  const std::vector<CToolbarObject*> bars = view->bars_;
  for (CToolbarObject* bar : bars)
    if ((bar->type & kBarStretches) && bar->container_ == view) StretchBar(view, bar);
}

// Gives the bar the space from one past the end of its predecessor to the start of its successor,
// or to the row's end for the last bar. With a predecessor at 0, 100 long, and a successor at 300,
// the bar starts at 101 and becomes 199 long.
void CToolbarManager::StretchBar(CToolbarView* view, CToolbarObject* bar) {
  const std::vector<CToolbarObject*> sorted = ByPosition(view->bars_);
  auto it = std::find(sorted.begin(), sorted.end(), bar);
  if (it == sorted.end()) return;
  const int32_t start = it == sorted.begin() ? 0 : Along(*view, **(it - 1)) + LengthOf(*view, **(it - 1)) + 1;
  const bool last = it + 1 == sorted.end();
  const int32_t end = last ? view->Length() : Along(*view, **(it + 1));
  const int32_t least = std::max<int32_t>(12, bar->minLength);
  SetAlong(*view, *bar, start);
  // Only the last bar goes to a new row for want of space; a bar with a successor takes the least
  // length instead.
  if (last && end - start < least) {
    MoveToContainer(bar, NewRowBeside(*this, *view), Rect{}, true);
    return;
  }
  const int16_t length = int16_t(std::max(end - start, least));
  if (view->IsHorizontal())
    bar->width = length;
  else
    bar->height = length;
}

// Returns the bar that now stands for the number. After a move that is a new object and the old
// one is closed, so callers must go on with the result; a bar that was not moved comes back
// itself. An empty `drop` skips the search for a row, which is how overflowing and spilled bars
// are moved.
CToolbarObject* CToolbarManager::MoveToContainer(CToolbarObject* bar, CToolbarView* target, const Rect& drop,
                                                 bool keepPoint) {
  if (!bar || bar->container_ == target) return bar;
  // A row made for the bar stays, empty, until the bar is in it.
  MoveUnderWay underWay(moves_);
  // A drop on a row may open another row, for the bar or for those it
  // leaves no room.
  if (drop.right > drop.left && drop.bottom > drop.top) {
    target = FindDropRow(bar, target, drop, nullptr);
    if (bar->container_ == target) return bar;
  }
  // The bar's state goes with it: the new bar is built in the target.
  CToolbarObject state = *bar;
  // The position is left out on purpose: it belongs to the new container and is given when the bar
  // is created there.
  auto carry = [&](CToolbarObject* moved) {
    moved->title = state.title;
    moved->items = state.items;
    moved->type = state.type;
    moved->customisable = state.customisable;
    moved->freeResizeable = state.freeResizeable;
    moved->thirdFlag = state.thirdFlag;
    moved->subNumber = state.subNumber;
    moved->minLength = state.minLength;
    moved->width = state.width;
    moved->height = state.height;
  };
  // Number and side are read while the bar still stands; after CloseToolbar only these and `state`
  // are used.
  const uint32_t number = bar->GetNumber();
  const int32_t oldSide = bar->GetDockSide();
  if (target && SidePermitted(bar->type, target->GetDockSide())) {
    CloseToolbar(bar, true);
    int32_t h = 0, v = 0;
    if (!keepPoint) {
      // The drop is in global coordinates: a drop at 340 on a row whose frame starts at 40 gives h
      // = 300. With keepPoint the bar starts at 0, 0 and ArrangeBars finds its place.
      h = drop.left - target->frame.left;
      v = drop.top - target->frame.top;
    }
    CToolbarObject* moved = CreateToolbarObjectAt(target, h, v, number);
    carry(moved);
    // A bar that turns from a row into a column (or back) lays its items
    // out anew.
    if ((oldSide <= kDockBottom) != (target->GetDockSide() <= kDockBottom)) moved->Relayout();
    target->visible = true;
    if (target->GetDockSide() != kDockFloating) ArrangeBars(target);
    if (moved->IsShown() && moved->GetDockSide() >= kDockTop && moved->GetDockSide() <= kDockRight) DockedBarsChanged();
    SendToolbarNotice(kBarMovedNotice, intptr_t(number), reinterpret_cast<intptr_t>(moved));
    return moved;
  }
  // The target is missing or its side is not permitted. Without the flag the bar stays where it
  // was; with it the bar floats at the drop's top-left, in its saved size if it has one. That size
  // is looked up before closing, which records the bar's place anew.
  if (!(bar->type & kBarFloatsWhenRefused)) return bar;
  Rect bounds = drop;
  TBObjectSavedState saved;
  if (GetSavedState(number, &saved) && saved.width > 0) {
    bounds.right = int16_t(bounds.left + saved.width);
    bounds.bottom = int16_t(bounds.top + saved.height);
  }
  CloseToolbar(bar, true);
  CToolbarObject* moved =
      CreateToolbarObjectAt(FindOrCreateDockView(nullptr, kDockFloating, true, &bounds), 0, 0, number);
  carry(moved);
  SendToolbarNotice(kBarMovedNotice, intptr_t(number), reinterpret_cast<intptr_t>(moved));
  return moved;
}

void CToolbarManager::MoveWithinContainer(CToolbarObject* bar, int32_t h, int32_t v) {
  CToolbarView* view = bar ? bar->container_ : nullptr;
  if (!view || view->GetDockSide() == kDockFloating || !(bar->type & kBarKeepsGaps)) return;
  bar->h = h;
  bar->v = v;
  ArrangeBars(view);
}

CToolbarObject* CToolbarManager::DropDraggedBar(CToolbarObject* bar, CToolbarView* target, bool created, bool floatOnly,
                                                const Rect& outline) {
  if (!bar || (bar->type & kBarNotDraggable)) return bar;
  if (floatOnly) target = nullptr;
  CToolbarView* own = bar->container_;
  // A floating bar leaves its window only for a different container on a permitted side. In all
  // other cases the window takes the outline's top-left and keeps its size.
  if (own && own->GetDockSide() == kDockFloating &&
      !(target && target != own && SidePermitted(bar->type, target->GetDockSide()))) {
    // It stays floating: its window moves to the outline's top-left.
    Rect& b = own->windowBounds;
    b = Rect{outline.top, outline.left, int16_t(outline.top + b.bottom - b.top),
             int16_t(outline.left + b.right - b.left)};
    return bar;
  }
  if (target == own) {
    MoveWithinContainer(bar, outline.left - own->frame.left, outline.top - own->frame.top);
    return bar;
  }
  // A row made for this very drop passes `created` as keepPoint, so the bar starts at the row's
  // beginning and not at the mouse.
  return MoveToContainer(bar, target, outline, created);
}

// Walks from the point towards the middle of the screen until it meets an empty row, a new one
// included, or no row at all, which gives null. The caller's point moves along, so the next call
// goes on where this one stopped.
CToolbarView* CToolbarManager::StepPastOccupiedRows(CToolbarObject* bar, Point* point, int32_t step) {
  const Rect barRect{point->v, point->h, int16_t(point->v + bar->height), int16_t(point->h + bar->width)};
  // Each step leaves a row behind; the screen's size bounds the walk.
  for (int32_t guard = 0; guard < 4096; ++guard) {
    CToolbarView* view = FindOrCreateDockViewAtPoint(bar, *point, barRect, nullptr);
    if (!view || view->GetBars().empty()) return view;
    // The step comes from half a row's thickness and may be zero or less for a thin row; at least
    // one pixel keeps the walk moving.
    const int32_t d = std::max<int32_t>(step, 1);
    switch (view->GetDockSide()) {
      case kDockTop:
        point->v = int16_t(point->v + d);
        break;
      case kDockBottom:
        point->v = int16_t(point->v - d);
        break;
      case kDockLeft:
        point->h = int16_t(point->h + d);
        break;
      default:
        point->h = int16_t(point->h - d);
        break;
    }
  }
  return nullptr;
}

// Decides which row takes a dropped bar. One pass over the bars in order notes the gap at the drop
// (G), the bars after it that would no longer fit (spill), and whether the dropped bar itself
// finds no room (F). Spilled bars then move to empty rows, and a bar without room is sent on to
// one.
CToolbarView* CToolbarManager::FindDropRow(CToolbarObject* bar, CToolbarView* target, const Rect& drop, bool* changed) {
  if (changed) *changed = false;
  if (!bar || !target) return target;
  const bool horizontal = target->IsHorizontal();
  const int32_t W = target->Length();
  const int32_t L = horizontal ? drop.right - drop.left : drop.bottom - drop.top;
  // A bar as long as the whole row can give way down to its least length: 800 long with a least
  // length of 200 gives G = 600.
  int32_t G = horizontal && L == W ? L - bar->minLength : 0;
  // The drop in the coordinates of the row.
  const int32_t S = horizontal ? drop.left - target->frame.left : drop.top - target->frame.top;
  const int32_t Z = S + L;
  int32_t E = 0;
  bool A = false, F = false;
  std::vector<CToolbarObject*> spill;
  const std::vector<CToolbarObject*> bars = ByPosition(target->bars_);
  for (CToolbarObject* q : bars) {
    // The bar already stands in this row. If it lies after the drop, its own length is free space;
    // otherwise A makes the next bar count from the drop point, and G is then taken from the
    // distance between the two.
    if (q == bar) {
      if (Along(*target, *q) > S)
        G = L;
      else
        A = true;
      continue;
    }
    const int32_t p = Along(*target, *q), n = LengthOf(*target, *q);
    // The first bar beyond the drop closes the gap: with the bars before it ending at 120, the
    // drop at 100 and this bar at 180, G is 60.
    if (E < Z && G == 0 && p > S) {
      G = p - std::max(E, S);
      if (horizontal && G < 0) G = 0;
    }
    const bool after = p + n / 2 > S;
    E = p + n;
    // What is left for q behind the inserted bar. With W = 800, q at 600, L = 150 and no gap it is
    // 50, so a q whose least length is 80 spills.
    const int32_t room = W - (A ? S : p) - L + G;
    if (after && room < q->minLength)
      spill.push_back(q);
    else if (!after && G + W - p - n < bar->minLength)
      F = true;
    if (A) {
      G = std::max(p - S, 0);
      A = false;
    }
  }
  const Point centre{int16_t((target->frame.top + target->frame.bottom) / 2),
                     int16_t((target->frame.left + target->frame.right) / 2)};
  Point c = centre;
  const int32_t d = horizontal ? (target->frame.bottom - target->frame.top) / 2 - 1
                               : (target->frame.right - target->frame.left) / 2 - 1;
  CToolbarView* result = target;
  // When every bar would have to leave, none does: the row stays as it is and ArrangeBars deals
  // with the crowding.
  if (!spill.empty() && spill.size() != target->bars_.size()) {
    // The shared point c goes on from bar to bar, so each search starts where the last one ended.
    for (CToolbarObject* q : spill) MoveToContainer(q, StepPastOccupiedRows(q, &c, d), Rect{}, true);
    const Rect barRect{centre.v, centre.h, int16_t(centre.v + bar->height), int16_t(centre.h + bar->width)};
    result = FindOrCreateDockViewAtPoint(bar, centre, barRect, nullptr);
  }
  if (F && target != bar->container_) result = StepPastOccupiedRows(bar, &c, d);
  if (result != target && changed) *changed = true;
  return result;
}
