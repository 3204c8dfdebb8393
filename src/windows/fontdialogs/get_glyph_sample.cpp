/*
 * Paints the glyph finder's sample: the font's glyph when one is set, otherwise a bitmap picture
 * of the character looked up in the template font. MakeGlyphFinderSample builds the view over a
 * dialog placeholder and returns it inside a small adapter that owns it. The adapter's Show stores
 * the code and the glyph and asks for a redraw, and DrawOverlay later decides from those two
 * stored values what to paint.
 */
#include "windows/fontdialogs/get_glyph_sample.h"

#include <algorithm>

#include "formats/legacy/template_font.h"
#include "framework/dialogs.h"
#include "framework/settings/options.h"
#include "graphics/stock_objects.h"
#include "windows/preview/host_geometry.h"

namespace {

constexpr int32_t kSampleItem = 2001;
// The sample's drawing option: the glyph filled, no guides or lines.
constexpr uint32_t kSampleOptions = 0x100;

class FinderSample : public GETGLYPHSAMPLE {
 public:
  explicit FinderSample(std::unique_ptr<CGetGlyphSample> view) : view_(std::move(view)) {}
  void Show(GLYPH* glyph, int32_t unicode) override {
    view_->referenceUnicode = unicode;
    view_->SetGlyph(glyph);
    // Fitting needs a glyph; the redraw runs either way, so a null glyph still brings up the
    // character's picture.
    if (glyph) view_->FitGlyph();
    view_->Redraw();
  }

 private:
  std::unique_ptr<CGetGlyphSample> view_;
};

}  // namespace

void CGetGlyphSample::DrawOverlay(AFXDC* dc, const LONGRECT& client) {
  if (!dc || glyph || referenceUnicode == 0xFFFF || referenceUnicode < 0) return;
  // The template font is loaded on the first draw that needs it; later draws find the cells
  // already filled.
  if (TemplateStore().cells.empty()) LoadTemplateFont(AfxGetOptions());
  const TEMPLATECELL* cell = FindTemplateCell(uint32_t(referenceUnicode));
  if (!cell) return;
  const int32_t width = int32_t(client.right - client.left), height = int32_t(client.bottom - client.top);
  // Whole pixels per bitmap dot, taken from the width less 8 on both sides: a client 136 wide
  // gives 120 / 24 = 5. The lower limit of 1 keeps a narrow view from scaling to nothing.
  const int32_t k = std::max(1, (width - 16) / kTemplateCellSize);
  const int32_t left = int32_t(client.left) + ((width - 16) - kTemplateCellSize * k) / 2 + 8;
  const int32_t top = int32_t(client.top) + ((height - 16) - kTemplateCellSize * k) / 2 + 8;
  for (int32_t row = 0; row < kTemplateCellSize; ++row)
    for (int32_t column = 0; column < kTemplateCellSize; ++column) {
      // Three bytes make a row, the highest bit leftmost: column 10 is bit 0x20 of the row's
      // second byte.
      const uint8_t byte = cell->bits[row * 3 + column / 8];
      // A 0 bit is ink.
      if (byte & (0x80 >> (column % 8))) continue;
      const LONGRECT pixel(left + column * k, top + row * k, left + (column + 1) * k, top + (row + 1) * k);
      dc->FillRect(pixel, StockBrush(15));
    }
}

std::unique_ptr<GETGLYPHSAMPLE> MakeGlyphFinderSample(AFXDialog* dialog, int32_t placeholder, FONT* font) {
  auto view = std::make_unique<CGetGlyphSample>();
  view->Create(0x50000000u, TakePlaceholder(*dialog, placeholder), dialog, kSampleItem);
  view->params.options = kSampleOptions;
  view->reserved = 1;
  view->SetFont(font);
  return std::make_unique<FinderSample>(std::move(view));
}
