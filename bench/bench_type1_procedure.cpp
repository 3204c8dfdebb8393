// The whole Type 1 procedure a user runs: open a font with the AFM beside
// it, then generate a PFB with its AFM, INF and PFM files, through the
// open-font list (autohinting the glyphs that have no hints, as the default
// export options ask). On NimbusSans-Regular (855 glyphs, 3,838 kerning
// pairs), on a 1,600-glyph font made from it when the benchmark starts, and
// over ranges of glyph and pair counts, whose fitted complexity shows that
// the cost grows linearly with each.
//
// Times are wall-clock times: the autohinter works in a child process.
// The autohinting child is started once, before the first timed iteration,
// and serves every iteration after it, as it serves every font of one run
// of the program.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "model/encoding/encoding.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/data_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kUrw = "/usr/share/fonts/type1/urw-base35";
const char* kNimbus = "NimbusSans-Regular";

// A private folder for the fonts made here and the files written, removed
// at exit.
class Workspace {
 public:
  Workspace() {
    char pattern[] = "/tmp/vxbenchXXXXXX";
    if (mkdtemp(pattern)) dir_ = pattern;
    ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
    TheFontList().interactive = 0;
  }
  ~Workspace() {
    ResetFontList();
    RemovePrivateTempFolder();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  const fs::path& Dir() const { return dir_; }

  // NimbusSans grown (or cut) to `glyphs` glyphs by renamed copies of its
  // own glyphs, with `pairs` kerning pairs spread over the left-hand glyphs
  // (at most pairs / glyphs + 1 each), written as a .t1 font with its AFM.
  // Empty when the URW fonts are missing. The copies of the unhinted
  // glyphs stay unhinted, so the share of glyphs the autohinter sees is
  // that of the original.
  fs::path MadeFont(int glyphs, int pairs) {
    const auto key = std::make_pair(glyphs, pairs);
    if (auto it = made_.find(key); it != made_.end()) return it->second;
    OPENFONTLIST& list = TheFontList();
    int code = 0;
    FONT* font = list.ReadFontFile((kUrw / (std::string(kNimbus) + ".t1")).c_str(), &code, -1, 0);
    if (!font) return {};
    const int original = font->GlyphCount();
    while (font->GlyphCount() > glyphs) font->DeleteGlyphs(font->GlyphCount() - 1, font->GlyphCount() - 1);
    for (int i = original; i < glyphs; ++i) {
      const GLYPH* source = font->GetGlyph(1 + (i - original) % (original - 1));  // never .notdef
      auto* copy = new GLYPH(*source);
      copy->SetName((std::string(source->name) + ".c" + std::to_string(i)).c_str(), false);
      copy->unicode = 0xFFFF;
      font->glyphs->Append(&copy, 1);
    }
    font->InvalidateNameIndex();
    const int n = font->GlyphCount();
    for (int g = 0; g < n; ++g) font->GetGlyph(g)->ClearKerning();
    for (int p = 0; p < pairs; ++p) {
      const int left = p % n, right = (left + 1 + p / n) % n;
      font->GetGlyph(left)->SetKerningPair(right, -10 - p % 50, 0, true, nullptr);
    }
    // Written as it is: without autohinting, so the unhinted glyphs stay so.
    auto* options = new EXPORTOPTIONS;
    options->LoadDefaults(OPTIONS());
    options->T1Autohint = 0;
    delete font->exportOptions;
    font->exportOptions = options;
    font->exportFlags |= 2;
    const fs::path stem = dir_ / ("made-" + std::to_string(glyphs) + "-" + std::to_string(pairs));
    const int written = list.GenerateFontFile(font, (stem.string() + ".pfa").c_str(), 0, 2, -1);
    delete font;
    std::error_code ec;
    fs::remove(stem.string() + ".pfm", ec);
    fs::remove(stem.string() + ".inf", ec);
    if (written != 0) return {};
    fs::rename(stem.string() + ".pfa", stem.string() + ".t1", ec);
    if (ec) return {};
    return made_[key] = stem.string() + ".t1";
  }

 private:
  fs::path dir_;
  std::map<std::pair<int, int>, fs::path> made_;
};

Workspace& Space() {
  static Workspace space;
  return space;
}

// One open and one generate, as `veltrax convert IN OUT.pfb` runs them.
bool OpenAndGenerate(const fs::path& font, const fs::path& out) {
  OPENFONTLIST& list = TheFontList();
  int index = -1;
  if (list.OpenFont(font.c_str(), &index, -1) != 0) return false;
  const int current = list.current;
  const bool ok = list.GenerateFont(current, out.c_str(), 0, -1) == 0;
  list.RemoveFont(current);
  return ok;
}

void Run(benchmark::State& state, const fs::path& font) {
  if (font.empty()) {
    state.SkipWithError("URW base35 fonts are not installed, or the test font could not be made");
    return;
  }
  const fs::path out = Space().Dir() / "out.pfb";
  if (!OpenAndGenerate(font, out)) {  // also starts the autohinting child
    state.SkipWithError("the font could not be opened or generated");
    return;
  }
  for (auto _ : state)
    if (!OpenAndGenerate(font, out)) state.SkipWithError("generation failed");
}

// The URW font itself, from its own folder, with its AFM beside it.
void BM_OpenGenerateNimbusSans(benchmark::State& state) {
  const fs::path font = kUrw / (std::string(kNimbus) + ".t1");
  Run(state, fs::exists(font) && fs::exists(kUrw / (std::string(kNimbus) + ".afm")) ? font : fs::path());
}
BENCHMARK(BM_OpenGenerateNimbusSans)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1,600-glyph font with NimbusSans' share of kerning pairs.
void BM_OpenGenerate1600Glyphs(benchmark::State& state) { Run(state, Space().MadeFont(1600, 7200)); }
BENCHMARK(BM_OpenGenerate1600Glyphs)->Unit(benchmark::kMillisecond)->UseRealTime();

// A large font: 10,000 glyphs and 49,890 pairs.
void BM_OpenGenerate10000Glyphs(benchmark::State& state) { Run(state, Space().MadeFont(10000, 49890)); }
BENCHMARK(BM_OpenGenerate10000Glyphs)->Unit(benchmark::kMillisecond)->UseRealTime();

// Growing glyph counts at a fixed 4,000 pairs.
void BM_OpenGenerateByGlyphs(benchmark::State& state) {
  Run(state, Space().MadeFont(static_cast<int>(state.range(0)), 4000));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenGenerateByGlyphs)
    ->Arg(800)
    ->Arg(1600)
    ->Arg(3200)
    ->Arg(6400)
    ->Arg(12800)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Growing pair counts at a fixed 1,600 glyphs.
void BM_OpenGenerateByPairs(benchmark::State& state) {
  Run(state, Space().MadeFont(1600, static_cast<int>(state.range(0))));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenGenerateByPairs)
    ->Arg(6250)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
