// The template font writer over the glyph rasteriser.
#include "render/template_writer.h"

#include <cstdlib>

#include "formats/legacy/template_font.h"
#include "model/encoding/data_files.h"
#include "model/encoding/data_folders.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "render/glyph_raster.h"
#include "render/glyph_ref.h"

namespace {

constexpr const char* kTemplateFile = "template5.dat";
// Each template cell is 3 bytes a row.
constexpr int kCellRowBytes = kTemplateCellSize / 8;

}  // namespace

std::vector<uint8_t> TemplateFontRecords(const FONT* font, const OPTIONS& preferences) {
  std::vector<uint8_t> out;
  if (!font) return out;
  const uint32_t size = PackCellSize(kTemplateCellSize, kTemplateCellSize);
  const int rasterRowBytes = CellRowBytes(kTemplateCellSize);
  for (int i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || g->UnicodeCount() == 0) continue;
    GLYPHREF ref(g);
    // The em's height fills the cell; a glyph wider than the cell is fitted.
    uint8_t* bits = RasteriseGlyph(&ref, size, font, 1, nullptr, preferences);
    if (!bits) continue;
    TEMPLATECELL cell;
    // The rasteriser marks ink with 1 bits, the template with 0 bits.
    for (int row = 0; row < kTemplateCellSize; ++row)
      for (int b = 0; b < kCellRowBytes; ++b)
        cell.bits[row * kCellRowBytes + b] = uint8_t(~bits[row * rasterRowBytes + b]);
    std::free(bits);
    for (int u = 0; u < g->UnicodeCount(); ++u) {
      const uint32_t code = g->GetUnicode(u);
      if (code > 0xFFFF) continue;
      out.push_back(uint8_t(code & 0xFF));
      out.push_back(uint8_t(code >> 8));
      out.insert(out.end(), cell.bits, cell.bits + kTemplateCellBytes);
    }
  }
  return out;
}

int WriteTemplateFont(const FONT* font, std::string* path, const OPTIONS& preferences) {
  if (!font) return 0;
  const std::string target = UserDataFilePath("Data", kTemplateFile);
  if (target.empty()) return 0;
  const std::vector<uint8_t> records = TemplateFontRecords(font, preferences);
  if (!WriteFileReplacing(target.c_str(), records.data(), records.size())) return 0;
  if (path) *path = target;
  return 1;
}
