#include "model/outline/drag_handles.h"

#include "base/point_helpers.h"

void BendCurveHandles(NODE* record, int layers, int layer, __POINT<short, short> base1, __POINT<short, short> base2,
                      __POINT<short, short> start, double factor1, double factor2, __POINT<short, short> p) {
  using SPOINT = __POINT<short, short>;
  if (!record || layer < 0 || layer >= layers) return;
  const SPOINT d = SPOINT::Subtract(p, start);
  const SPOINT h1 = SPOINT::Add(base1, SPOINT::FromPacked(ScaleShortPoint(d.Get(), factor1)));
  const SPOINT h2 = SPOINT::Add(base2, SPOINT::FromPacked(ScaleShortPoint(d.Get(), factor2)));
  record->SetPoint(1, layer, layers, h1.Get());
  record->SetPoint(2, layer, layers, h2.Get());
}
