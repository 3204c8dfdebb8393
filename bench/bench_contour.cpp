// Node access and editing of the packed outline storage: random access goes
// through the offset index, appends through the cached last node.
#include <benchmark/benchmark.h>

#include "base/weight_vector.h"
#include "model/glyph/glyph.h"
#include "model/outline/contour.h"

namespace {

// Appends contours of 50 nodes: every 50th node is a move, other multiples of 3 are curves and the
// rest lines. Node 3 is a curve, but node 150 is a move.
void Fill(CONTOUR& c, int nodes) {
  NODE n;
  for (int i = 0; i < nodes; ++i) {
    NODE::Init(&n, c.layers, i % 50 == 0 ? nMOVE : (i % 3 ? nLINE : nCURVE));
    // The y values differ by 10 from layer to layer: point 0 of node 4 is (4, -4) in layer 0 and
    // (4, 16) in layer 2.
    for (int p = 0; p < n.PointCount(); ++p)
      for (int l = 0; l < c.layers; ++l) n.SetXY(p, l, c.layers, i + p, l * 10 - i);
    c.AppendNode(&n);
  }
}

void BM_GetNodeRandom(benchmark::State& state) {
  CONTOUR c(static_cast<int>(state.range(1)));
  Fill(c, static_cast<int>(state.range(0)));
  uint32_t k = 1;
  for (auto _ : state) {
    // The unsigned product wraps, which gives the same index sequence in each run: with 1,000
    // nodes the first index is 590.
    k = k * 1103515245u + 12345u;
    benchmark::DoNotOptimize(c.GetNode(static_cast<int>(k % static_cast<uint32_t>(c.nodeCount))));
  }
}
BENCHMARK(BM_GetNodeRandom)->Args({1000, 1})->Args({1000, 16})->Args({100000, 4});

void BM_AppendNodes(benchmark::State& state) {
  for (auto _ : state) {
    // A new contour each time keeps the growth from empty in the measurement.
    CONTOUR c(4);
    Fill(c, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(c.nodeCount);
  }
}
BENCHMARK(BM_AppendNodes)->Arg(1000)->Arg(10000);

void BM_ReverseContours(benchmark::State& state) {
  CONTOUR c(2);
  Fill(c, static_cast<int>(state.range(0)));
  // The reversal is done in place, so each iteration works on the result of the one before.
  for (auto _ : state) c.ReverseContours(nullptr);
}
BENCHMARK(BM_ReverseContours)->Arg(1000);

void BM_BlendedInstance(benchmark::State& state) {
  GLYPH g(16);
  Fill(g, 500);
  WEIGHTVECTOR w(16);
  w.SetEqual();
  for (auto _ : state) {
    GLYPH inst(g, -1, &w);
    benchmark::DoNotOptimize(inst.nodeCount);
  }
}
BENCHMARK(BM_BlendedInstance);

}  // namespace
