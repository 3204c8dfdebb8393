// Flattening runs for every contour drawn, hit-tested or measured, and the
// packed stream carries every glyph of a native document.
#include <benchmark/benchmark.h>

#include "base/curve.h"
#include "base/exarray.h"
#include "base/pack_stream.h"

static void BM_FlattenCurve(benchmark::State& state) {
  CURVE c(LONGPOINT(0, 0), LONGPOINT(120, 480), LONGPOINT(560, 500), LONGPOINT(700, 60));
  // One buffer of kMaxFlattenSteps points serves all iterations, so the loop itself allocates
  // nothing.
  LONGPOINT pts[kMaxFlattenSteps];
  for (auto _ : state) benchmark::DoNotOptimize(c.Flatten(pts, 40));
}
BENCHMARK(BM_FlattenCurve);

static void BM_HitTestCurve(benchmark::State& state) {
  CURVE c(LONGPOINT(0, 0), LONGPOINT(120, 480), LONGPOINT(560, 500), LONGPOINT(700, 60));
  for (auto _ : state) {
    // HitTest gets the probe by pointer, so a new one each time keeps an earlier result out of the
    // next test. The curve's midpoint is (342.5, 375), a few units from the probe.
    TOLERANCETEST probe(350, 372, 3);
    benchmark::DoNotOptimize(c.HitTest(&probe, 40));
  }
}
BENCHMARK(BM_HitTestCurve);

static void BM_PackNumbers(benchmark::State& state) {
  for (auto _ : state) {
    PACKSTREAM s;
    s.Create(30000);
    s.grow = 1;
    for (int32_t v = -5000; v < 5000; ++v) s.WriteNumber(v);
    // Reading must restart at the first number. The 10,000 reads match the writes of -5000 to
    // 4999, which add up to -5000.
    s.Rewind();
    int64_t sum = 0;
    for (int i = 0; i < 10000; ++i) sum += s.ReadNumber();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PackNumbers);

static void BM_ExArrayAppend(benchmark::State& state) {
  for (auto _ : state) {
    EXARRAY<int32_t> a;
    for (int32_t i = 0; i < 10000; ++i) *a.GetAt(a.count) = i;
    benchmark::DoNotOptimize(a.data);
  }
}
BENCHMARK(BM_ExArrayAppend);
