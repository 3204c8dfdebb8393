// The glyph of an empty cell.
#include "windows/fontwindow/cell_glyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "formats/legacy/template_font.h"
#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/qd/font_engine.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/text_layout.h"
#include "platform/text_encoding.h"
#include "windows/chart_cell_size.h"
#include "windows/fontwindow/font_chart.h"

namespace {

// The name the cell would have (empty when none); `valid` tells whether a
// name or code is known at all (the kCellGlyphNeedsName test).
std::string CellName(const FONT* font, int32_t cell, bool* valid) {
  *valid = true;
  // In a font of this kind the cell itself carries the name, and a null or empty one is the case
  // in which the cell counts as unknown.
  if (font->cellKind == FONT::ckEncoding) {
    const char* name = font->GetCellName(cell);
    if (!name || !name[0]) {
      *valid = false;
      return "";
    }
    return name;
  }
  // Cells from 256 on, and fonts without a Unicode mapping, fall through to the last return: no
  // name, yet `valid` stays true, so kCellGlyphNeedsName lets them pass.
  if (font->IsUnicodeMapped() && cell < 256) {
    const uint32_t code = font->GetCellCode(cell);
    // Both values stand for a cell without a code.
    if (code == 0xFFFF || code == 0xFFFFFFFFu) {
      *valid = false;
      return "";
    }
    char buffer[NAMETABLE::kNameBufferSize] = {};
    // The code is known even if no name is, so the answer is empty but still valid.
    if (!NAMETABLE::global || !NAMETABLE::global->GetNameForUnicode(buffer, code)) return "";
    int existing = -1;
    // A name that a glyph of the font already holds is not offered again; the cell stays valid and
    // gets an empty glyph instead of a second one of that name.
    if (font->FindGlyphByName(buffer, &existing, 0) >= 0 && existing >= 0) return "";
    return buffer;
  }
  return "";
}

void SetZeroAdvances(GLYPH* g, int32_t advance) {
  // 33 is the bits for nodes (1) and components (32): a glyph built from components keeps the
  // advances it came with.
  if (g->Present(33)) return;
  for (int layer = 0; layer < g->layers; ++layer)
    if (PackedX(g->GetAdvance(layer, nullptr)) == 0) g->SetAdvance(layer, advance);
}

// The template font's picture of the code: 24 x 24 in a box of -4 to 20
// by -5 to 19 twenty-fourths of an em (the picture's baseline at row 19).
bool TemplatePicture(FONT* font, GLYPH* g, uint32_t code) {
  const TEMPLATECELL* cell = FindTemplateCell(code);
  if (!cell) return false;
  g->image.Allocate(kTemplateCellSize, kTemplateCellSize);
  // Image rows count from the bottom; a template row from the top. Both
  // keep 0 bits as ink.
  for (int row = 0; row < kTemplateCellSize; ++row)
    for (int x = 0; x < kTemplateCellSize; ++x) {
      // A row is three bytes, leftmost pixel in the high bit: x = 10 reads bit 5 of the row's
      // second byte.
      const bool white = (cell->bits[row * 3 + x / 8] >> (7 - x % 8)) & 1;
      g->image.SetPixel(x, kTemplateCellSize - 1 - row, white ? 1 : 0);
    }
  // At 1000 units per em u is about 41.67, and the casts cut toward zero: the box becomes -166,
  // -208, 833, 791.
  const double u = font->UnitsPerEm() / 24.0;
  g->image_rect[0] = int16_t(-4 * u);
  g->image_rect[1] = int16_t(-5 * u);
  g->image_rect[2] = int16_t(20 * u);
  g->image_rect[3] = int16_t(19 * u);
  // Rounds to the nearest unit with halves going down: 833.33 gives 833, 832.5 gives 832.
  SetZeroAdvances(g, int32_t(std::ceil(20 * u - 0.5)));
  return true;
}

// The character drawn from the placeholder font at 100 pixels.
bool SystemFontPicture(FONT* font, GLYPH* g, uint32_t code, const LOGFONT& logFont) {
  const int16_t number = FontNumberFromName(logFont.lfFaceName);
  qd_fonts::FaceEntry& face = qd_fonts::FaceFor(number, 0);
  FT_Face ft = face.Face();
  // Width 0 tells FreeType to use the height for both, so the em is 100 pixels and k below turns
  // pixels into font units.
  if (!ft || FT_Set_Pixel_Sizes(ft, 0, 100) != 0) return false;
  std::string text;
  vx::AppendUtf8(text, char32_t(code & 0xFFFF));
  const ShapedText shaped = ShapeUTF8(face, text.data(), text.size());
  // Glyph 0 is the font's "missing character" shape; without this test a cell could show that box
  // as its picture.
  if (shaped.infos.empty() || shaped.infos[0].codepoint == 0) return false;
  if (FT_Load_Glyph(ft, shaped.infos[0].codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
  const FT_Bitmap& bitmap = ft->glyph->bitmap;
  // A space renders to an empty bitmap and ends here, before the glyph's image is touched.
  if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  const int w = int(bitmap.width), h = int(bitmap.rows);
  g->image.Allocate(w, h);
  for (int row = 0; row < h; ++row) {
    const uint8_t* line = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
    // FreeType sets ink bits to 1 and starts at the top, while the image wants ink as 0 and row 0
    // at the bottom, so both are turned round.
    for (int x = 0; x < w; ++x) g->image.SetPixel(x, h - 1 - row, ((line[x / 8] >> (7 - x % 8)) & 1) ? 0 : 1);
  }
  const double k = font->UnitsPerEm() / 100.0;
  // FreeType gives the left edge from the origin and the top edge upward from the baseline. At
  // 2048 units per em k is 20.48: top 70 and height 72 give y from -40 to 1433.
  const double left = ft->glyph->bitmap_left, top = ft->glyph->bitmap_top;
  const int16_t x0 = int16_t(left * k), x1 = int16_t((left + w) * k);
  const int16_t y0 = int16_t((top - h) * k), y1 = int16_t(top * k);
  g->image_rect[0] = std::min(x0, x1);
  g->image_rect[1] = std::min(y0, y1);
  g->image_rect[2] = std::max(x0, x1);
  g->image_rect[3] = std::max(y0, y1);
  // The advance comes in 64ths of a pixel: 3584 is 56 pixels, or 1147 units at 2048 per em.
  SetZeroAdvances(g, int32_t(std::ceil(ft->glyph->advance.x / 64.0 * k - 0.5)));
  return true;
}

}  // namespace

bool CellHasName(const FONT* font, int32_t cell) {
  bool valid = false;
  // The name is dropped. True can go with an empty name, for instance when another glyph already
  // holds it.
  if (font) CellName(font, cell, &valid);
  return valid;
}

int32_t CreateCellGlyph(FONT* font, int32_t cell, uint32_t flags, const LOGFONT* placeholderFont,
                        const OPTIONS& options) {
  if (!font) return -1;
  GLYPH* glyph = nullptr;
  bool valid = true;
  if ((flags & kCellGlyphAlwaysTry) || (options.ChartGenerate && (flags & kCellGlyphComposite))) {
    std::string name;
    GLYPH* shown = font->GetGlyphAtCell(cell);
    if (shown && shown->name && shown->name[0]) {
      name = shown->name;
      // The template glyph gives up its name while the new one is built.
      std::string kept = name;
      shown->SetName("|", false);
      glyph = font->GenerateGlyph(name.c_str(), nullptr, options.ChartGenerateRTL != 0, 1, nullptr);
      shown->SetName(kept.c_str(), false);
    } else {
      name = CellName(font, cell, &valid);
      if (!valid && (flags & kCellGlyphNeedsName)) return -1;
      if (!name.empty()) glyph = font->GenerateGlyph(name.c_str(), nullptr, options.ChartGenerateRTL != 0, 1, nullptr);
    }
  }
  if (!glyph) {
    // Asked here too, since the block above may have been skipped, or may have used the shown
    // glyph's name without testing the cell.
    if (flags & kCellGlyphNeedsName) {
      CellName(font, cell, &valid);
      if (!valid) return -1;
    }
    glyph = new GLYPH(font->LayerCount());
    for (int layer = 0; layer < glyph->layers; ++layer) glyph->SetAdvance(layer, font->UnitsPerEm() / 2);
  }
  if ((options.ChartStyle & 2) && options.ChartApplyTemplate) {
    // A font without a Unicode mapping gets the "no code" value, which skips the picture.
    const uint32_t code = font->IsUnicodeMapped() ? font->GetCellCode(cell) : 0xFFFF;
    if (code != 0xFFFF && code != 0xFFFFFFFFu) {
      if (options.ChartUseTemplate) {
        // The result is not needed: if the template lacks the character, the glyph is placed
        // without a picture.
        TemplatePicture(font, glyph, code);
      } else {
        LOGFONT chosen;
        if (placeholderFont) {
          chosen = *placeholderFont;
        } else {
          CHARTCELLSIZE size;
          UpdateCellSize(ChartFontPrefs(options), 2, false, size);
          chosen = size.templateFont;
        }
        SystemFontPicture(font, glyph, code, chosen);
      }
    }
  }
  // Placing comes last, so the notice goes out for a glyph that already has its advances and
  // picture.
  font->SetModified(1);
  const int32_t index = font->PlaceGlyph(cell, glyph, (flags & kCellGlyphInPlace) ? 8 : 0);
  if (index >= 0) NotifyFontGlyphChanged(index, font);
  return index;
}
