// Arranging the items of a bar: separators from their stored positions,
// and rows for the bar's size.
#include <algorithm>

#include "toolbars/toolbar_manager.h"

void CToolbarObject::ArrangeItems() {
  std::stable_sort(items.begin(), items.end(),
                   [](const CToolbarItem& a, const CToolbarItem& b) { return a.h != b.h ? a.h < b.h : a.v < b.v; });
  rowHeight_ = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    rowHeight_ = std::max(rowHeight_, items[i].height);
    items[i].separatorBefore = i > 0 && items[i].h >= items[i - 1].h + items[i - 1].width + 5;
  }
}

bool CToolbarObject::Reflow(int16_t* w, int16_t* h) {
  const int32_t side = GetDockSide();
  // Bars that keep their size: floating ones without the wrap bit, free
  // resizeable ones and those with the third flag.
  if ((side == kDockFloating && !(type & kBarWraps)) || freeResizeable || thirdFlag) {
    const bool changed = side != kDockFloating && (*w != width || *h != height);
    *w = width;
    *h = height;
    return side == kDockFloating ? true : changed;
  }
  rowHeight_ = 0;
  for (const CToolbarItem& item : items) rowHeight_ = std::max(rowHeight_, item.height);
  const bool row = side == kDockTop || side == kDockBottom;
  const bool column = side == kDockLeft || side == kDockRight;
  const int32_t startX = row ? kRowGripWidth - 3 : 3;
  int32_t rowTop = (column ? kColumnGripHeight : 0) + (24 - rowHeight_) / 2 + 3;
  int32_t x = startX, right = 0, bottom = 0, widest = 0;
  bool rowEmpty = true;
  for (CToolbarItem& item : items) {
    const int32_t gap = item.separatorBefore ? 5 : 0;
    // An item that would pass the width starts a row of its own; a
    // separator before it becomes a horizontal one above that row.
    if (!row && !rowEmpty && x + gap + item.width > *w) {
      rowTop += rowHeight_ + gap;
      x = startX;
      rowEmpty = true;
    } else {
      x += gap;
    }
    item.h = x;
    item.v = rowTop + (rowHeight_ - item.height) / 2;
    x += item.width;
    rowEmpty = false;
    right = std::max(right, x);
    bottom = std::max(bottom, item.v + int32_t(item.height));
    widest = std::max(widest, int32_t(item.width));
  }
  const int16_t newW = int16_t(std::max(right + 3, 3 + widest));
  const int16_t newH = int16_t(std::max(bottom + 3, 3 + int32_t(rowHeight_)));
  const bool changed = newW != width || newH != height;
  *w = newW;
  *h = newH;
  return changed;
}
