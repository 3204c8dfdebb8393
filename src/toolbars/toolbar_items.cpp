// Items of a bar in customisation drags: where a dropped item goes, its
// insertion and removal.
#include <algorithm>
#include <cstdlib>

#include "toolbars/toolbar_manager.h"

namespace {
constexpr OSErr kDragNotAccepted = -1857;

bool CustomisationOn(const CToolbarObject& bar) {
  const CToolbarManager* manager = AfxGetToolbarManager();
  return bar.customisable && (!manager || manager->IsEnabled());
}
}  // namespace

size_t CToolbarObject::FindInsertion(Point p, int32_t* caretH) const {
  // The leading zone at the bar's start inserts before everything.
  if (p.h >= 0 && p.h < 5 && p.v >= 0 && p.v < 30) {
    if (caretH) *caretH = items.empty() ? 3 : items.front().h - 3;
    return 0;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const CToolbarItem& item = items[i];
    // Each item reaches 3 pixels towards its neighbours.
    const int32_t left = item.h - 3, right = item.h + item.width + 3;
    const int32_t top = item.v - 3, bottom = item.v + item.height + 3;
    if (p.h < left || p.h >= right || p.v < top || p.v >= bottom) continue;
    const bool before = p.h < item.h + item.width / 2;
    if (caretH) *caretH = before ? item.h - 3 : item.h + item.width;
    return before ? i : i + 1;
  }
  if (caretH) *caretH = items.empty() ? 3 : items.back().h + items.back().width;
  return items.size();
}

void CToolbarObject::Relayout() {
  int16_t w = width > 0 ? width : 32767, h = height;
  // A row lays its items along its length; a column wraps them at its
  // thickness.
  const int32_t side = container_ ? container_->GetDockSide() : kDockFloating;
  if (side == kDockTop || side == kDockBottom)
    w = int16_t(std::min<int32_t>(32767, container_->Length()));
  else if (side == kDockLeft || side == kDockRight)
    w = int16_t(container_->frame.right - container_->frame.left);
  Reflow(&w, &h);
  width = w;
  height = h;
}

size_t CToolbarObject::InsertItem(const CToolbarItem& item, Point p, bool separator) {
  int32_t caret = 0;
  const size_t at = FindInsertion(p, &caret);
  CToolbarItem added = item;
  added.separatorBefore = separator;
  added.h = caret + (separator ? 5 : 0);
  added.v = items.empty() ? 3 : items[std::min(at, items.size() - 1)].v;
  items.insert(items.begin() + long(at), added);
  Relayout();
  return at;
}

void CToolbarObject::RemoveItem(size_t index) {
  if (index >= items.size()) return;
  items.erase(items.begin() + long(index));
  Relayout();
}

OSErr CToolbarObject::ReceiveCustomItem(const CToolbarItem& item, int32_t kind, Point drop, Point start,
                                        size_t* insertedAt) {
  if (!CustomisationOn(*this) || kind != 6) return kDragNotAccepted;
  // A drop where the drag began is a click, not a move.
  if (std::abs(drop.h - start.h) <= 4 && std::abs(drop.v - start.v) <= 4) return kDragNotAccepted;
  const size_t at = InsertItem(item, drop, false);
  if (insertedAt) *insertedAt = at;
  return noErr;
}

OSErr CToolbarManager::DropDraggedItem(CToolbarObject* source, size_t index, CToolbarObject* target, Point drop,
                                       Point start) {
  if (!source || index >= source->items.size()) return kDragNotAccepted;
  const CToolbarItem item = source->items[index];
  size_t at = 0;
  const OSErr answer = target ? target->ReceiveCustomItem(item, 6, drop, start, &at) : kDragNotAccepted;
  // A bar that refuses the item leaves it where it was.
  if (target && answer != noErr) return answer;
  if (!CustomisationOn(*source)) return answer;
  // Taken by its own bar, the old entry stands one further on when the
  // item went in before it.
  source->RemoveItem(target == source && at <= index ? index + 1 : index);
  return answer;
}

OSErr CToolbarManager::DropCommandItem(CToolbarObject* target, int32_t command, Point drop) {
  if (!target || command <= 0 || !customising_) return kDragNotAccepted;
  CToolbarItem item;
  item.pane = ToolbarItemPane::kButton;
  item.command = command;
  item.width = item.height = 24;
  // The drag began in another window: no drop is where it began.
  const Point elsewhere{int16_t(drop.v - 100), int16_t(drop.h - 100)};
  const OSErr answer = target->ReceiveCustomItem(item, 6, drop, elsewhere, nullptr);
  if (answer == noErr) DockedBarsChanged();
  return answer;
}
