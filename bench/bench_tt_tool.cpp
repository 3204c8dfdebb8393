// The hinting tool's refresh after one gesture on NimbusSans "H": the
// commands compiled into the glyph, the test font of the glyph and the
// sample text built in memory, handed to the rasteriser 'mssc' and the glyph
// rendered at 12 ppem with its hinted points read back. Each stage is also
// timed alone. The refresh runs after every click and drag, so it should
// stay well under the 100 ms a user sees as a delay.
#include <benchmark/benchmark.h>

#include <memory>

#include "formats/sfnt/tth_hinting.h"
#include "formats/sfnt/tth_test_util.h"
#include "framework/settings/options.h"
#include "model/glyph/image.h"
#include "platform/mac_types.h"
#include "render/engines/fie_context.h"
#include "windows/hinting/tt_tool.h"

namespace {

struct Setup {
  std::unique_ptr<FONT> font;
  int32_t glyph = -1;
  TTH_INTERPRETER interpreter;
  bool Make() {
    font = vx::test::SubsetFont("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
    if (!font) return false;
    for (int i = 0; i < font->GlyphCount() && glyph < 0; ++i)
      if (font->GetGlyph(i)->GetUnicode(0) == 'H') glyph = i;
    if (glyph < 0) return false;
    SetTthBasePpem(9);
    TthAutohintGlyph(font.get(), font->GetGlyph(glyph), kTthDefaultOptions);
    interpreter.Attach(font->GetGlyph(glyph), font.get());
    interpreter.LoadGlyphCommands(font->GetGlyph(glyph));
    return true;
  }
};

void BM_GestureRefresh(benchmark::State& state) {
  Setup s;
  if (!s.Make()) {
    state.SkipWithError("NimbusSans missing");
    return;
  }
  FIEContext* engine = FIE_CreateContext();
  IMAGE raster;
  int32_t box[4];
  std::vector<TTH_POINT> hinted;
  const int stage = int(state.range(0));
  auto file = std::make_unique<vx::TTF_FILE_RAM>(65536);
  BuildHintingTestFont(s.font.get(), s.glyph, "H@Ox@o", "VX3~TTbench", file.get());
  LoadHintingTestFont(engine, *file, FourCC("mssc"));
  for (auto _ : state) {
    if (stage == 0 || stage == 1) {
      s.interpreter.SaveProgram(s.font->GetGlyph(s.glyph));
      s.interpreter.RunProgram(12, true);
      s.interpreter.TestProgram();
    }
    if (stage == 0 || stage == 2) {
      FIE_ResetEngine(engine);
      file = std::make_unique<vx::TTF_FILE_RAM>(65536);
      BuildHintingTestFont(s.font.get(), s.glyph, "H@Ox@o", "VX3~TTbench", file.get());
      LoadHintingTestFont(engine, *file, FourCC("mssc"));
    }
    if (stage == 0 || stage == 3) RenderHintingTestGlyph(engine, 12, s.interpreter.upm, &raster, box, &hinted);
    benchmark::DoNotOptimize(hinted.data());
  }
  FIE_ResetEngine(engine);
  FIE_DisposeContext(engine);
  state.SetLabel(stage == 0 ? "all" : stage == 1 ? "compile" : stage == 2 ? "export" : "render");
}
BENCHMARK(BM_GestureRefresh)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
