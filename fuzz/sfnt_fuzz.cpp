// Feeds arbitrary bytes to the sfnt reader, writes what was read and reads
// the result again, and imports the embedded bitmaps (EBLC, EBDT) into a
// small font as the hinting tool does. Any out-of-bounds access or
// undefined behaviour is a finding; failing reads are expected.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/sfnt/tt_import.h"
#include "formats/sfnt/ttf.h"
#include "formats/sfnt/ttf_file.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// Glyphs for the codes of the bitmap strikes to land on (0, A, B, H).
FONT* BitmapTarget() {
  static FONT* target = [] {
    FONT* f = new FONT(1);
    f->info.SetUnitsPerEm(1000);
    for (uint32_t code : {0u, 0x41u, 0x42u, 0x48u}) {
      GLYPH* g = new GLYPH(1);
      if (code) g->AddUnicode(code);
      *f->glyphs->GetAt(f->glyphs->count) = g;
    }
    return f;
  }();
  return target;
}

void ImportBitmaps(std::vector<uint8_t>& bytes, bool replace) {
  FONT* font = BitmapTarget();
  vx::TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
  vx::TT_IMPORTER importer(&in);
  importer.ImportTrueTypeBitmaps(font, replace ? 1 : 0, [](int) {});
  for (int i = 0; i < font->GlyphCount(); ++i)
    if (GLYPH* g = font->GetGlyph(i)) g->ClearBitmaps();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  vx::TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
  // The last byte chooses between whole and on-demand glyph loading.
  uint32_t options = (size && (data[size - 1] & 1)) ? vx::TTF::kLoadGlyphsOnDemand : 0;
  ImportBitmaps(bytes, size && (data[0] & 1));
  vx::TTF font(options);
  font.inputFile = &in;
  font.Read();
  vx::TTF_FILE_RAM out(4096);
  try {
    if (!font.WriteTo(&out)) return 0;
  } catch (int) {  // name strings beyond 64 KB
    return 0;
  }
  vx::TTF again;
  vx::TTF_FILE_RAM back(out.GetBuffer(), out.GetLength());
  again.inputFile = &back;
  again.Read();
  return 0;
}
