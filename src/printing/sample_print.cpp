// The font and glyph waterfalls.
#include "printing/sample_print.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/view_map.h"
#include "controls/panels/field_helpers.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"

namespace {

// The advance is cut to its low 16 bits and sign-extended, so a raw 65516 comes out as -20. A null
// glyph takes no width.
int32_t AdvanceOf(const GLYPH* g, int32_t layer, const WEIGHTVECTOR* weights) {
  return g ? int32_t(int16_t(g->GetAdvance(layer, weights) & 0xFFFF)) : 0;
}

}  // namespace

std::string CSamplePrint::GetJobTitle() { return JobTitleWithFont("IDS_PPO_JOBNAME", P().font); }

// Works out the distances that Layout and the body drawing rely on, so it has to run before them.
// ascender_ and lineHeight_ are in font units and keep their earlier values when there is no font.
void CSamplePrint::SetupPage() {
  pageRect_ = DeflateRect(pageRect_, 2 * titleHeight_);
  gap_ = smallHeight_ / 4;
  SetHeaderHeight(titleHeight_ + 2 * (normalHeight_ + 2 * smallHeight_));
  FONT* font = P().font;
  if (!font) return;
  int32_t descender = 0;
  PrintAscenderDescender(font, 0, true, &ascender_, &descender);
  lineHeight_ = PrintLineHeight(font, ascender_, descender);
}

// Rebuilds sizes_ and sets current_ back to the first size, from which the body drawing carries on
// page by page. A glyph waterfall, or a job without a font, leaves with a page count of one.
void CSamplePrint::Layout() {
  pageWidth_ = pageRect_.right - pageRect_.left;
  pageHeight_ = pageRect_.bottom - pageRect_.top;
  rowsPerPage_ = columns_ = rowsInAll_ = pageCount_ = 1;
  current_ = 0;
  sizes_.clear();
  int32_t count = 0;
  std::unique_ptr<uint8_t[]> parsed(ParseNumberRanges(&count, P().sizes));
  for (int32_t i = 0; i < count; ++i)
    if (parsed[size_t(i)] > 0) sizes_.push_back(parsed[size_t(i)]);
  FONT* font = P().font;
  if (!IsText() || !font) return;
  // Lines are counted as the body draws them: in the body's height (below
  // the header), a line going to the next page when it would reach past the
  // body's bottom (unless it is the page's first).
  const double upm = std::max(1, font->UnitsPerEm());
  const int32_t body = pageHeight_ - headerHeight_;
  int32_t used = 0;
  for (uint8_t s : sizes_) {
    // The same height formula as in DrawTextBody; the two must change together or the page count
    // no longer fits what is drawn. At 72 points, 600 dots per inch, 1000 units per em and a line
    // height of 1200 units, h is 720, so a body of 1000 dots takes one such line.
    const int32_t h = PrintRound(s * vres_ / (upm * 72) * lineHeight_);
    if (used > 0 && used + h > body) {
      ++pageCount_;
      used = 0;
    }
    used += h;
  }
}

void CSamplePrint::DrawPageHeader(const LONGRECT& r, int32_t pageIndex) {
  PRINTHEADER texts;
  texts.caption = IsText() ? "IDSD_VELTRAX_FONT_WATERFALL" : "IDS_WAT_JOBNAME_CAPS";
  texts.titleFormat = "IDS_WAT_FONT";
  texts.pageFormat = "IDS_PPO_PAGE";
  DrawStandardHeader(r, pageIndex, P().font, texts);
  AFXDC& dc = DC();
  const int32_t y1 = r.top + normalHeight_ + smallHeight_ + titleHeight_;
  std::string first;
  if (IsText()) {
    first = PrintFormat("IDSD_STRING_S", P().text ? P().text : "");
  } else {
    FONT* font = P().font;
    // The index is checked before the lookup; a bad index, a missing glyph or a glyph without a
    // name prints as an empty name.
    const GLYPH* g = font && P().glyph >= 0 && P().glyph < font->GlyphCount() ? font->GetGlyph(P().glyph) : nullptr;
    first = PrintFormat("IDS_WAT_STRING", g && g->name ? g->name : "");
  }
  const std::string second = PrintFormat("IDS_WAT_STRING2", P().sizes);
  dc.SelectFont(normalFont_.GetFontRecord());
  dc.SetForeColor(RGB(0, 0, 0));
  dc.SetTextAlign(0);
  dc.TextOut(r.left, y1, first.data(), int32_t(first.size()));
  dc.TextOut(r.left, y1 + normalHeight_, second.data(), int32_t(second.size()));
}

// The font test here covers both body methods, which use the font without testing it again.
void CSamplePrint::DrawPageBody(const LONGRECT& b) {
  if (!P().font) return;
  if (IsText())
    DrawTextBody(b);
  else
    DrawGlyphBody(b);
}

// Draws lines from current_ until the page is full and leaves current_ at the first size not
// drawn. Pages therefore have to be drawn once each and in order after Layout.
void CSamplePrint::DrawTextBody(const LONGRECT& b) {
  SamplePrintParams& p = P();
  FONT* font = p.font;
  AFXDC& dc = DC();
  const double upm = std::max(1, font->UnitsPerEm());
  const int layers = std::max(1, font->LayerCount());
  // With several layers, layer -1 goes together with the font's saved weights; a font with one
  // layer uses layer 0 and no weights.
  const int32_t layer = layers > 1 ? -1 : 0;
  const WEIGHTVECTOR* weights = layers > 1 ? &font->savedWeights : nullptr;
  const std::vector<int> glyphs = PrintParseGlyphs(font, p.text);
  const bool labels = p.flags & 4, rtl = p.flags & 0x100, kerning = p.flags & 1;
  dc.SelectFont(smallFont_.GetFontRecord());
  // Sizes are bytes, at most 255, so three digits are the widest number a label can hold.
  const int32_t labelAdvance = labels ? Measure("888").cx : 40;
  dc.SetForeColor(RGB(0, 0, 0));
  dc.SetTextMode(36);
  int32_t y = b.top;
  for (; current_ < sizes_.size(); ++current_) {
    const uint8_t s = sizes_[current_];
    // Dots per font unit: 72 points at 600 dots per inch and 1000 units per em give 0.6. The
    // vertical scale is negative because font units grow upward and page coordinates downward.
    const double hs = hres_ * s / (upm * 72), vs = -s * vres_ / (upm * 72);
    const int32_t h = PrintRound(s * vres_ / (upm * 72) * lineHeight_);
    // The first line of a page is drawn even if it is too tall; otherwise current_ would never
    // move past it.
    if (y > b.top && y + h > b.bottom) break;
    // vs is negative, so subtracting moves down: an ascender of 800 at -0.6 puts the baseline 480
    // dots below y.
    const int32_t baseline = y - PrintRound(ascender_ * vs);
    int32_t x = b.left;
    if (labels) {
      char label[16];
      std::snprintf(label, sizeof label, "%d.", int(s));
      dc.SetTextAlign(uint32_t(TA_BOTTOM) | (rtl ? uint32_t(TA_RIGHT) : 0u));
      dc.TextOut(rtl ? b.right : b.left, baseline, label, int32_t(std::strlen(label)));
      dc.SetTextAlign(0);
      x += labelAdvance;
    }
    VIEWMAP view;
    view.scaleX = hs;
    view.scaleY = vs;
    view.originY = baseline;
    DRAWPARAMS params(layer, weights, 0, &view);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      // An index outside the font, or an empty slot, is skipped and takes no room on the line.
      GLYPH* g = glyphs[i] >= 0 && glyphs[i] < font->GlyphCount() ? font->GetGlyph(glyphs[i]) : nullptr;
      if (!g) continue;
      int32_t a = AdvanceOf(g, layer, weights);
      const int32_t w = PrintRound(a * hs);
      // x counts from the left edge in both directions, and right-to-left text mirrors it. With
      // edges 100 and 1100, x at 300 and a width of 50, the glyph's origin is 1100 - 200 - 50 =
      // 850.
      view.originX = rtl ? b.right - (x - b.left) - w : x;
      PrintGlyph(g, &params, dc, font, 0);
      if (kerning && i + 1 < glyphs.size()) {
        const int k = g->FindKerningPair(glyphs[i + 1]);
        // Kerning joins the advance only after w is taken, so it shifts the next glyph and not
        // this one.
        if (k >= 0) a += g->GetKerningValue(k, layer, weights);
      }
      x += PrintRound(a * hs);
      // Text is not wrapped: the rest of the sample is dropped once the line has run past the
      // edge.
      if (x > b.right) break;
    }
    y = baseline - PrintRound((lineHeight_ - ascender_) * vs);
  }
}

void CSamplePrint::DrawGlyphBody(const LONGRECT& b) {
  SamplePrintParams& p = P();
  FONT* font = p.font;
  if (p.glyph < 0 || p.glyph >= font->GlyphCount()) return;
  GLYPH* glyph = font->GetGlyph(p.glyph);
  if (!glyph) return;
  AFXDC& dc = DC();
  const double upm = std::max(1, font->UnitsPerEm());
  const int layers = std::max(1, font->LayerCount());
  const int32_t layer = layers > 1 ? -1 : 0;
  const WEIGHTVECTOR* weights = layers > 1 ? &font->savedWeights : nullptr;
  const int32_t advance = AdvanceOf(glyph, 0, nullptr);
  const OPTIONS& o = DefaultOptions();
  // The two options are in thousandths of the em: 750 becomes 1536 in a font of 2048 units per em.
  const int32_t a = int32_t(double(o.FitAscender) * upm / 1000), d = int32_t(double(o.FitDescender) * upm / 1000);
  int32_t y = b.top;
  size_t at = current_;
  while (at < sizes_.size() && y < b.bottom) {
    // A row holds the sizes that fit across, at least one.
    size_t end = at;
    int32_t x = b.left;
    while (end < sizes_.size()) {
      const int32_t w = PrintRound(sizes_[end] * hres_ / (upm * 72) * advance);
      // Without the end > at test, a glyph wider than the page would give an empty row and the
      // outer loop would never advance.
      if (end > at && x + w > b.right) break;
      x += w;
      ++end;
    }
    // The row's last size sets the height of the whole row, which relies on sizes that rise along
    // the list.
    const uint8_t largest = sizes_[end - 1];
    const int32_t baseline = y + PrintRound(a * largest * vres_ / (upm * 72));
    x = b.left;
    for (size_t i = at; i < end; ++i) {
      const uint8_t s = sizes_[i];
      VIEWMAP view;
      view.scaleX = hres_ * s / (upm * 72);
      view.scaleY = -s * vres_ / (upm * 72);
      view.originX = x;
      view.originY = baseline;
      DRAWPARAMS params(layer, weights, 0, &view);
      PrintGlyph(glyph, &params, dc, font, 0);
      x += PrintRound(AdvanceOf(glyph, layer, weights) * view.scaleX);
    }
    // A negative d moves y down: -250 at 0.6 dots per unit starts the next row 150 dots below the
    // baseline.
    y = baseline + PrintRound(d * -(largest * vres_ / (upm * 72)));
    at = end;
  }
  current_ = at;
}
