// Background images from the characters of a BDF font.
#include "app/bdf_backgrounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "app/app_state.h"
#include "formats/legacy/bdf_font.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

constexpr uint16_t kCreatedMark = 245;

// An exact half goes to the lower integer: 2.5 gives 2 and -2.5 gives -3. The clamp comes before
// the cast because converting an out-of-range double to int16_t is undefined.
int16_t RoundHalfUp(double v) { return int16_t(std::clamp(std::ceil(v - 0.5), -32768.0, 32767.0)); }

// The glyph of each Unicode value; of several, the highest index.
std::unordered_map<uint32_t, int> UnicodeIndex(const FONT& font) {
  std::unordered_map<uint32_t, int> index;
  for (int g = 0; g < font.GlyphCount(); ++g)
    if (const GLYPH* glyph = font.GetGlyph(g))
      for (int k = 0; k < glyph->UnicodeCount(); ++k) index[glyph->GetUnicode(k)] = g;
  return index;
}

// The character's bitmap as the glyph's background, placed in font units.
void PlaceBitmap(GLYPH* glyph, const BDFGLYPH& c, double scale) {
  glyph->image.Allocate(c.width, c.height);
  // Cleared first, so bytes that the row copy below does not reach hold zeros before the
  // inversion.
  glyph->image.Clear(0);
  // Rows are copied only as far as both the character's rows and the
  // image's rows reach.
  const int32_t n = std::min(c.rowBytes, glyph->image.rowBytes);
  for (int y = 0; y < c.height && n > 0; ++y)
    std::memcpy(glyph->image.pixels + size_t(y) * size_t(glyph->image.rowBytes),
                c.bitmap + size_t(y) * size_t(c.rowBytes), size_t(n));
  // Bits past the character's width stay paper after the inversion.
  if (c.width % 8 && n == c.rowBytes && n > 0) {
    // Keeps the leftmost width % 8 bits of the last byte: a width of 10 leaves 2, so 0xFF << 6 is
    // cut to 0xC0.
    const uint8_t keep = uint8_t(0xFF << (8 - c.width % 8));
    for (int y = 0; y < c.height; ++y)
      glyph->image.pixels[size_t(y) * size_t(glyph->image.rowBytes) + size_t(n - 1)] &= keep;
  }
  glyph->image.Invert();
  // Both edges are scaled from pixels and rounded by themselves, rather than adding a rounded
  // width to x0. At 50 units a pixel, an offset of 2 and a width of 10 span 100 to 600.
  const int16_t x0 = RoundHalfUp(c.xOffset * scale), y0 = RoundHalfUp(c.yOffset * scale);
  const int16_t x1 = RoundHalfUp((c.xOffset + c.width) * scale), y1 = RoundHalfUp((c.yOffset + c.height) * scale);
  glyph->image_rect[0] = std::min(x0, x1);
  glyph->image_rect[1] = std::min(y0, y1);
  glyph->image_rect[2] = std::max(x0, x1);
  glyph->image_rect[3] = std::max(y0, y1);
}

}  // namespace

bool& BDFGenerateCreatedGlyphs() { return TheAppState().bdfGenerateCreatedGlyphs; }

bool& BDFMarkCreatedGlyphs() { return TheAppState().bdfMarkCreatedGlyphs; }

BDFIMPORTRESULT ImportBDFBackgrounds(FONT* font, const BDFFONT& bdf, const BDFIMPORTQUESTIONS& questions) {
  BDFIMPORTRESULT result;
  const int32_t pixels = bdf.PixelSize();
  if (!font || pixels <= 0) return result;
  const int upm = font->UnitsPerEm();
  // Font units per pixel: 1000 units per em over a pixel size of 20 gives 50.
  const double scale = double(upm) / double(pixels);
  bool anyImage = false;
  for (int g = 0; g < font->GlyphCount() && !anyImage; ++g)
    if (const GLYPH* glyph = font->GetGlyph(g)) anyImage = glyph->image.HasContent();
  // Without a replaceAll callback existing images are replaced unasked. A No returns before any
  // glyph has been touched.
  if (anyImage && questions.replaceAll && !questions.replaceAll()) {
    result.refused = true;
    return result;
  }
  std::unordered_map<uint32_t, int> byUnicode = UnicodeIndex(*font);
  // The creation question is put at the first unmatched character, and its answer holds for the
  // rest of the run.
  bool asked = false, create = false;
  const int32_t total = int32_t(bdf.glyphs.size());
  for (int32_t i = 0; i < total; ++i) {
    const BDFGLYPH& c = *bdf.glyphs[size_t(i)];
    const bool named = c.name && c.name[0];
    // Encoding 0 counts as a real character only when it also has a name.
    if (c.bitmap && c.rowBytes > 0 && c.width > 0 && c.height > 0 && (c.encoding != 0 || named)) {
      char name[256] = {0};
      const int32_t code = GetBDFGlyphCode(&c, name, sizeof name);
      const bool hasCode = code != -1 && code != 0xFFFF;
      int g = -1;
      // A name is looked up only for a character without a code. A code that is not in the font
      // leaves g at -1 and does not fall back to the name.
      if (!hasCode) {
        if (!name[0] || !font->FindGlyphByName(name, &g, 1)) g = -1;
      } else if (auto it = byUnicode.find(uint32_t(code)); it != byUnicode.end()) {
        g = it->second;
      }
      GLYPH* glyph = font->GetGlyph(g);
      if (!glyph) {
        if (!asked) {
          asked = true;
          bool generate = BDFGenerateCreatedGlyphs(), mark = BDFMarkCreatedGlyphs();
          create = questions.createMissing && questions.createMissing(&generate, &mark);
          // The check boxes are remembered only after a Yes.
          if (create) {
            BDFGenerateCreatedGlyphs() = generate;
            BDFMarkCreatedGlyphs() = mark;
          }
        }
        if (create) {
          glyph = new GLYPH(font->LayerCount());
          if (name[0]) {
            char unique[256] = {0};
            font->MakeUniqueName(name, unique);
            glyph->SetName(unique, true);
          }
          // sWidth counts thousandths of the em, so 500 at 2048 units per em gives 1024. The
          // product is taken in 64 bits to keep it from overflowing.
          const int width = int(int64_t(upm) * c.sWidth / 1000);
          for (int l = 0; l < glyph->layers; ++l) glyph->SetAdvance(l, width);
          glyph->ResetUnicodes();
          if (hasCode) glyph->AddUnicode(uint32_t(code));
          if (BDFMarkCreatedGlyphs()) glyph->mark = kCreatedMark;
          g = font->AddGlyph(glyph, 0x81);
          glyph = font->GetGlyph(g);
          if (glyph) {
            ++result.created;
            // Keeps the index current, so a later character with the same code lands on this glyph
            // instead of creating another.
            if (hasCode) byUnicode[uint32_t(code)] = g;
          }
        }
      }
      if (glyph) {
        PlaceBitmap(glyph, c, scale);
        ++result.placed;
      }
    }
    // Reported after characters 10, 20 and so on, and after the last. A stop keeps what was placed
    // so far.
    if (questions.progress && (i % 10 == 9 || i + 1 == total) && !questions.progress(i + 1, total)) break;
  }
  // New backgrounds are the user's work too: closing asks to save them.
  if (result.placed > 0 || result.created > 0) font->SetModified(1);
  return result;
}
