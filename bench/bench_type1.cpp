// Type 1 import and export of a URW base35 font: the whole file in, and a
// PFB out, per iteration.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "formats/postscript/t1_font_import.h"
#include "model/font/font.h"

namespace {

const char* kFont = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

void BM_Type1Import(benchmark::State& state) {
  if (!std::filesystem::exists(kFont)) {
    state.SkipWithError("URW base35 fonts are not installed");
    return;
  }
  for (auto _ : state) {
    // The font belongs to the loop body, so freeing it is timed along with the reading.
    std::unique_ptr<FONT> font(ReadType1File(kFont));
    benchmark::DoNotOptimize(font.get());
  }
}
BENCHMARK(BM_Type1Import)->Unit(benchmark::kMillisecond);

void BM_Type1Export(benchmark::State& state) {
  // Read once ahead of the loop, so the timing covers the writing alone.
  std::unique_ptr<FONT> font(ReadType1File(kFont));
  if (!font) {
    state.SkipWithError("URW base35 fonts are not installed");
    return;
  }
  // mkdtemp replaces the X's in place, so this has to be a writable array, not a pointer to a
  // literal.
  char dir[] = "/tmp/vxbench.XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(dir) + "/out.pfb";
  // Each iteration passes the same path, and the folder is removed after the loop, outside the
  // timing.
  for (auto _ : state) benchmark::DoNotOptimize(WriteType1File(font.get(), path.c_str(), false, 0));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Type1Export)->Unit(benchmark::kMillisecond);

}  // namespace
