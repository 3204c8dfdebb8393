/*
 * Supplies seeds and tables for colours and plain arithmetic on 16-bit rectangles. The seed
 * counter is the only shared state.
 */
#include "platform/qd_color.h"

#include <algorithm>

namespace {
int32_t g_nextSeed = 1024;
}

int32_t GetCTSeed() { return g_nextSeed++; }

ColorTable MakeColorTable(const std::vector<RGBColor>& entries, int32_t seed) {
  ColorTable t;
  // A zero seed asks for a fresh one.
  t.ctSeed = seed != 0 ? seed : GetCTSeed();
  t.ctFlags = 0;
  // An empty list gives -1, the same as a default table.
  t.ctSize = int16_t(int(entries.size()) - 1);
  t.ctTable.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) t.ctTable.push_back(ColorSpec{int16_t(i), entries[i]});
  return t;
}

bool EmptyRect(const Rect& r) { return r.bottom <= r.top || r.right <= r.left; }

void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  r->left = left;
  r->top = top;
  r->right = right;
  r->bottom = bottom;
}

void OffsetRect(Rect* r, int16_t dh, int16_t dv) {
  r->left = int16_t(r->left + dh);
  r->right = int16_t(r->right + dh);
  r->top = int16_t(r->top + dv);
  r->bottom = int16_t(r->bottom + dv);
}

bool SectRect(const Rect& a, const Rect& b, Rect* result) {
  // Built in a local so that result may point at a or b.
  Rect r;
  r.top = std::max(a.top, b.top);
  r.left = std::max(a.left, b.left);
  r.bottom = std::min(a.bottom, b.bottom);
  r.right = std::min(a.right, b.right);
  if (EmptyRect(r)) {
    *result = Rect{};
    return false;
  }
  *result = r;
  return true;
}

// Empty rectangles are not ignored: joining an all-zero one with (10, 10, 20, 20) stretches the
// result to (0, 0, 20, 20).
void UnionRect(const Rect& a, const Rect& b, Rect* result) {
  Rect r;
  r.top = std::min(a.top, b.top);
  r.left = std::min(a.left, b.left);
  r.bottom = std::max(a.bottom, b.bottom);
  r.right = std::max(a.right, b.right);
  *result = r;
}
