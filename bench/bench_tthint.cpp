// Visual TrueType hinting: the time to autohint and compile the printable
// ASCII glyphs of real fonts, and how often their vertical stems come out
// in equal pixel widths at 9 to 24 ppem (monochrome, FreeType's bytecode
// interpreter 35): with our hinting, without hinting, and, as a reference,
// with ttfautohint when it is installed (TTFAUTOHINT names another program);
// both for the glyphs hinted here and for whole fonts written by the
// generate procedure with its default options.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_workspace.h"
#include "formats/sfnt/truetype/tt_export.h"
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

std::string Ttfautohint() {
  const char* tool = std::getenv("TTFAUTOHINT");
  return tool ? tool : "/usr/bin/ttfautohint";
}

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
  int byReference = -1;
  if (std::filesystem::exists(Ttfautohint()) && vx::test::Run({Ttfautohint(), plain, reference}) == 0) byReference = -2;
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

// Writes the open font at `index` through the generate procedure; without
// `hinted` the TrueType hinter is off, so the file has no programs.
bool GenerateThroughFontList(int index, const std::string& out, bool hinted) {
  vx::TT_EXPORT_HINTER* hinter = vx::TrueTypeExportHinter();
  if (!hinted) vx::SetTrueTypeExportHinter(nullptr);
  const bool ok = TheFontList().GenerateFont(index, out.c_str(), 0, -1) == 0;
  vx::SetTrueTypeExportHinter(hinter);
  return ok;
}

// Counters as above for whole fonts through the generate procedure (default
// options: TrueType with autohinting): DejaVu Sans stripped of its hinting,
// and the URW fonts. ttfautohint hints the same outlines without programs,
// with its default options and with strong stems everywhere
// ("ttfautohint_strong", its mode for monochrome rendering). The stems are
// grouped by the stems found in the same outlines, the same rule for every
// file.
void BM_StemEvennessThroughGeneration(benchmark::State& state) {
  const std::string path = kFonts[state.range(0)];
  const std::filesystem::path dir = Space().dir;
  std::string source = path;
  if (state.range(0) == 0) {
    source = (dir / "DejaVuSans-nohinting.ttf").string();
    if (vx::test::Run({"/usr/bin/python3", "-m", "fontTools.subset", path, "--unicodes=*", "--no-hinting",
                       "--glyph-names", "--notdef-outline", "--layout-features=*", "--output-file=" + source}) != 0)
      return state.SkipWithError("fontTools cannot strip the hinting");
  }
  std::unique_ptr<FONT> stems = vx::test::SubsetFont(source);
  if (!stems) return state.SkipWithError("font missing");
  int index = -1;
  if (TheFontList().OpenFont(source.c_str(), &index, -1) != 0) return state.SkipWithError("cannot open");
  index = TheFontList().current;
  const std::string hinted = (dir / "generated.ttf").string(), plain = (dir / "generated-plain.ttf").string();
  const std::string reference = (dir / "generated-ttfautohint.ttf").string();
  const bool written = GenerateThroughFontList(index, hinted, true) && GenerateThroughFontList(index, plain, false);
  ResetFontList();
  TheFontList().interactive = 0;
  if (!written) return state.SkipWithError("generation failed");
  const std::string strong = (dir / "generated-ttfautohint-strong.ttf").string();
  int byReference = -1, byStrong = -1;
  if (std::filesystem::exists(Ttfautohint())) {
    if (vx::test::Run({Ttfautohint(), plain, reference}) == 0) byReference = -2;
    if (vx::test::Run({Ttfautohint(), "--stem-width-mode=sss", plain, strong}) == 0) byStrong = -2;
  }
  int ours = 0, none = 0;
  for (auto _ : state) {
    ours = vx::test::EvenStemSizes(*stems, hinted, true, true);
    none = vx::test::EvenStemSizes(*stems, plain, false, true);
    if (byReference != -1) byReference = vx::test::EvenStemSizes(*stems, reference, true, true);
    if (byStrong != -1) byStrong = vx::test::EvenStemSizes(*stems, strong, true, true);
  }
  state.counters["hinted"] = ours;
  state.counters["unhinted"] = none;
  state.counters["ttfautohint"] = byReference;
  state.counters["ttfautohint_strong"] = byStrong;
}
BENCHMARK(BM_StemEvennessThroughGeneration)->DenseRange(0, 2)->Iterations(1);

}  // namespace
