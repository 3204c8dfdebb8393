// Visual TrueType hinting: the time to autohint and compile the printable
// ASCII glyphs of real fonts, and how often their vertical stems come out
// in equal pixel widths at 9 to 24 ppem (monochrome, FreeType's bytecode
// interpreter 35): with our hinting, without hinting, and, as a reference,
// with ttfautohint when it is installed (TTFAUTOHINT names another program).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "formats/sfnt/tth_test_util.h"

namespace {

const char* const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1",
    "/usr/share/fonts/type1/urw-base35/NimbusSans-Bold.t1",
};

void BM_AutohintAndCompile(benchmark::State& state) {
  std::unique_ptr<FONT> font = vx::test::SubsetFont(kFonts[state.range(0)]);
  if (!font) {
    state.SkipWithError("font missing");
    return;
  }
  SetTthBasePpem(9);
  for (auto _ : state) {
    TTH_FONT_HINTER hinter(font.get(), false);
    std::vector<uint8_t> program;
    for (int i = 0; i < font->GlyphCount(); ++i)
      hinter.HintGlyph(font->GetGlyph(i), font->GetGlyph(i), true, kTthDefaultOptions, &program);
    benchmark::DoNotOptimize(program.data());
  }
  state.SetItemsProcessed(state.iterations() * font->GlyphCount());
}
BENCHMARK(BM_AutohintAndCompile)->DenseRange(0, 2);

// Counters: sizes of 16 with even stems, hinted here, unhinted, and by
// ttfautohint (-1 when it is not installed).
void BM_StemEvenness(benchmark::State& state) {
  const std::string path = kFonts[state.range(0)];
  std::unique_ptr<FONT> font = vx::test::SubsetFont(path);
  if (!font) {
    state.SkipWithError("font missing");
    return;
  }
  const auto dir = std::filesystem::temp_directory_path() / ("vx-tth-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string hinted = (dir / "hinted.ttf").string(), plain = (dir / "plain.ttf").string();
  const std::string reference = (dir / "ttfautohint.ttf").string();
  std::string problems;
  vx::test::GenerateHinted(*font, true, hinted, &problems);
  std::vector<vx::test::HintedFontGlyph> glyphs = {{".notdef", nullptr, {}}};
  for (int i = 0; i < font->GlyphCount(); ++i) glyphs.push_back({font->GetGlyph(i)->name, font->GetGlyph(i), {}});
  vx::test::WriteHintedFont(plain, font->UnitsPerEm(), glyphs, nullptr);
  const char* tool = std::getenv("TTFAUTOHINT");
  const std::string ttfautohint = tool ? tool : "/usr/bin/ttfautohint";
  int byReference = -1;
  if (std::filesystem::exists(ttfautohint) && vx::test::Run({ttfautohint, plain, reference}) == 0) byReference = -2;
  int ours = 0, none = 0;
  for (auto _ : state) {
    ours = vx::test::EvenStemSizes(*font, hinted, true);
    none = vx::test::EvenStemSizes(*font, plain, false);
    if (byReference != -1) byReference = vx::test::EvenStemSizes(*font, reference, true);
  }
  state.counters["hinted"] = ours;
  state.counters["unhinted"] = none;
  state.counters["ttfautohint"] = byReference;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StemEvenness)->DenseRange(0, 2)->Iterations(1);

}  // namespace
