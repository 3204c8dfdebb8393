#include "model/outline/drag_handles.h"

#include "base/rounding.h"

void BendCurveHandles(NODE* record, int layers, int layer, __POINT<short, short> base1, __POINT<short, short> base2,
                      __POINT<short, short> start, double factor1, double factor2, __POINT<short, short> p) {
  if (!record || layer < 0 || layer >= layers) return;
  // The drag is formed in 32 bits: a difference of two 16-bit points may
  // not fit 16 bits, and a handle carried past the coordinate range stops
  // at its edge.
  const int32_t dx = int32_t(p.x) - start.x, dy = int32_t(p.y) - start.y;
  auto put = [&](int k, __POINT<short, short> base, double f) {
    record->SetXY(k, layer, layers, Saturate16(int64_t(base.x) + RoundToLong(dx * f)),
                  Saturate16(int64_t(base.y) + RoundToLong(dy * f)));
  };
  put(1, base1, factor1);
  put(2, base2, factor2);
}
