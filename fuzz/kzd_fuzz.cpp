// Feeds arbitrary bytes to the native document reader (.kzd, and the older
// .kza variant when the header says so), writes a document that was read
// and reads it back. Any out-of-bounds access, leak or undefined behaviour
// is a finding; failing reads are expected.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/native/kzd_file.h"
#include "fuzz_input.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"

namespace {

// Decodes every glyph's sketch strokes (record 2019, kept as bytes until
// the sketch tool reads them).
void DecodeSketches(const FONT& font) {
  std::vector<SKETCHVALUES> points;
  for (int32_t i = 0; i < font.GlyphCount(); ++i)
    if (const GLYPH* g = font.GetGlyph(i)) UnpackSketchValues(*g, points);
}

// Reads a document; null when the read fails.
std::unique_ptr<FONT> ReadDocument(const std::string& bytes) {
  std::istringstream in(bytes);
  KZDREADER reader(in);
  FONT* font = nullptr;
  FONT* companion = nullptr;
  int ok = 0;
  if (reader.CheckOlderHeader()) {
    ok = reader.ReadOlderFont(&font);
  } else {
    ok = reader.ReadFont(&font, &companion);
  }
  delete companion;
  std::unique_ptr<FONT> owned(font);
  if (!ok) owned.reset();
  return owned;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > vxfuzz::kMaxInput) return 0;
  std::unique_ptr<FONT> font = ReadDocument(std::string(reinterpret_cast<const char*>(data), size));
  if (!font) return 0;
  DecodeSketches(*font);
  std::ostringstream out;
  KZDWRITER writer(out);
  if (!writer.WriteFont(font.get())) return 0;
  ReadDocument(out.str());
  return 0;
}
