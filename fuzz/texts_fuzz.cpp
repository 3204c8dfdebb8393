// Feeds arbitrary bytes to the readers of the text files a person edits or
// drops on the program: the vendor list, PCL symbol sets and tab-separated
// data files of Font Info, the hinting preview's sample lines, class files
// (classes text, kerning and metric equivalence files), feature text
// dropped on the feature editor, TrueType hinting text files, and the check
// of the files feature text includes, with a pipe ("fifo.fea") and the
// input itself ("input.fea") beside it to include. Failing reads are
// expected; any out-of-bounds access, leak, undefined behaviour or a read
// that waits (a timeout) is a finding.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/sfnt/tth_interpreter.h"
#include "framework/settings/data_file_texts.h"
#include "fuzz_input.h"
#include "model/font/class_equivalence.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/feature_includes.h"
#include "opentype/ot_data.h"

namespace {

// A font of a few named glyphs for the class readers to name.
std::unique_ptr<FONT> LetterFont() {
  auto font = std::make_unique<FONT>(1);
  font->info.SetUnitsPerEm(1000);
  for (const char* name : {"A", "B", "V", "a", "b", "hyphen"}) {
    GLYPH* g = new GLYPH(1);
    g->SetName(name, false);
    *font->glyphs->GetAt(font->glyphs->count) = g;
  }
  font->InvalidateNameIndex();
  return font;
}

// Missing glyphs named by a classes text are dropped (6), not made.
int DropMissing(FONT*, const std::vector<std::string>&) { return 6; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > vxfuzz::kMaxInput) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  VendorsOfText(text);
  SymbolSetsOfText(text);
  DataFileFieldsOfText(text);
  SplitSampleLines(text);
  {
    std::unique_ptr<FONT> font = LetterFont();
    font->ReadClassesText(int(text.size()) + 1, text.c_str(), DropMissing);
  }
  {
    std::unique_ptr<FONT> font = LetterFont();
    std::vector<CLASSFILEROW> rows;
    EXARRAY<CLASSFLAGS> flags;
    ReadKerningEquivalence(font.get(), text, rows, flags);
    EXARRAY<CLASSMETRICSFLAGS> metrics;
    ReadMetricEquivalence(font.get(), text, rows, metrics);
  }
  {
    OT_DATA layout;
    layout.ReadFeatureCode(text);
  }
  // The files: the input as a feature file and as a hinting text file,
  // beside a pipe that an include may name.
  const std::filesystem::path& folder = vxfuzz::PrivateFolder();
  static const bool pipe = mkfifo((folder / "fifo.fea").c_str(), 0600) == 0;
  (void)pipe;
  vxfuzz::WriteInput("input.fea", data, size);
  std::string why;
  CheckFeatureIncludes(text, "input.fea", {folder.string()}, &why);
  const std::string hintsPath = vxfuzz::WriteInput("hints.txt", data, size);
  TTH_INTERPRETER hints;
  hints.LoadFromTextFile(hintsPath.c_str(), &why);
  return 0;
}
