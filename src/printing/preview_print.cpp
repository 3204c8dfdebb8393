// The font sample print.
#include "printing/preview_print.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/view_map.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"

// Sets a sample text in one font at one point size and spreads it over as many pages as it needs.
// SetupPage shrinks the page and derives the scales from font units to pixels; Layout turns the
// text into items, has BreakLines flag those that begin a line, and counts pages by stepping a
// baseline. DrawPageBody repeats the same steps and widths and goes on from current_, which
// carries the position from page to page, so pages must be drawn in rising order after a Layout.
std::string CPreviewPrint::GetJobTitle() { return JobTitleWithFont("IDS_PPO_JOBNAME", P().font); }

// A negative layer stands for the blend of the masters and stays -1 when the font has several.
// Other values are clamped: 7 in a font of 4 layers gives 3, and -1 in a font of one layer gives
// 0.
int32_t CPreviewPrint::Layer() {
  FONT* font = P().font;
  const int layers = font ? std::max(1, font->LayerCount()) : 1;
  return P().layer < 0 && layers > 1 ? -1 : std::clamp(P().layer, 0, layers - 1);
}

void CPreviewPrint::SetupPage() {
  // CountPages rebuilds pageRect_ before each call, so this margin does not add up when pages are
  // counted again.
  pageRect_ = DeflateRect(pageRect_, 2 * titleHeight_);
  gap_ = smallHeight_ / 4;
  SetHeaderHeight(titleHeight_ + 2 * (normalHeight_ + 2 * smallHeight_));
  current_ = 0;
  FONT* font = P().font;
  upm_ = font ? std::max(1, font->UnitsPerEm()) : 1000;
  int32_t ascender = 0, descender = 0;
  PrintAscenderDescender(font, Layer(), false, &ascender, &descender);
  lineHeight_ = PrintLineHeight(font, ascender, descender);
  const double size = P().pointSize < 0 ? 72 : P().pointSize;
  // Pixels per font unit: 1200 dpi, 48 points and 1000 units per em give 1200 * 48 / 72000 = 0.8.
  // The vertical scale is negative because font heights grow upwards and page rows downwards.
  hscale_ = hres_ * size / (upm_ * 72.0);
  vscale_ = -(size * vres_) / (upm_ * 72.0);
}

void CPreviewPrint::Layout() {
  pageWidth_ = pageRect_.right - pageRect_.left;
  pageHeight_ = pageRect_.bottom - pageRect_.top;
  // One page is the least, even for an empty text or a missing font, so CountPages returns
  // success.
  rowsPerPage_ = columns_ = rowsInAll_ = pageCount_ = 1;
  current_ = 0;
  items_.clear();
  FONT* font = P().font;
  if (!font) return;
  const int32_t layer = Layer();
  const WEIGHTVECTOR* weights = layer < 0 ? &font->savedWeights : nullptr;
  const std::vector<int> glyphs = PrintParseGlyphs(font, P().text);
  const bool kerning = P().flags & 1;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    PREVIEWPRINTITEM item;
    item.glyph = glyphs[i];
    // An index outside the font, the line break -2 included, gives no glyph, but its item stays in
    // the list with zero width.
    const GLYPH* g = item.glyph >= 0 && item.glyph < font->GlyphCount() ? font->GetGlyph(item.glyph) : nullptr;
    if (g) {
      item.advance = int32_t(int16_t(g->GetAdvance(layer, weights) & 0xFFFF));
      item.blank = g->FindUnicode(0x20) >= 0;
      if (kerning && i + 1 < glyphs.size()) {
        const int k = g->FindKerningPair(glyphs[i + 1]);
        if (k >= 0) item.kerning = g->GetKerningValue(k, layer, weights);
      }
    }
    items_.push_back(item);
  }
  BreakLines();
  // Pages, as the body breaks its lines.
  const int32_t first = pageRect_.top + headerHeight_ + int32_t(upm_ * std::fabs(vscale_));
  // The step, the first baseline and the overflow test must match DrawPageBody to the pixel, or
  // the count would differ from the pages drawn.
  const int32_t step =
      int32_t(lineHeight_ * std::fabs(vscale_)) + ((P().flags & 3) == 3 ? int32_t(upm_ * 0.3 * std::fabs(vscale_)) : 0);
  int32_t baseline = first;
  for (size_t i = 1; i < items_.size(); ++i) {
    if (!items_[i].newLine) continue;
    baseline += step;
    if (baseline > pageRect_.bottom) {
      ++pageCount_;
      baseline = first;
    }
  }
}

int32_t CPreviewPrint::ItemWidth(const PREVIEWPRINTITEM& item, bool kerned) const {
  // Cut to whole pixels after summing: advance 555 with kerning -40 at scale 0.8 gives 412 kerned
  // and 444 unkerned.
  return int32_t((kerned ? item.advance + item.kerning : item.advance) * hscale_);
}

void CPreviewPrint::BreakLines() {
  const bool kerning = P().flags & 1, wrap = P().flags & 0x40;
  const int32_t width = pageRect_.right - pageRect_.left;
  // x: the pen from the line's left edge; word: the first item after the
  // line's last blank (0: none since the line began).
  int32_t x = 0;
  size_t line = 0, word = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    PREVIEWPRINTITEM& item = items_[i];
    item.newLine = i > 0 && items_[i - 1].glyph == -2;
    // A blank may hang over the edge, and x > 0 keeps at least one item on a line. With glyphs 300
    // wide and a width of 1300, "ab cd" reaches x = 1200 after c; d would end at 1500, so the line
    // breaks at item 3, the c.
    if (!item.newLine && wrap && x > 0 && !item.blank && x + ItemWidth(item, false) > width) {
      if (word > line) {
        // The word moves down whole: its glyphs are laid out again there
        // (the word may begin with this glyph).
        item.newLine = false;
        // The loop resumes at the item after word, so this flag is not recomputed; line grows with
        // each such step back, which ends the loop.
        items_[word].newLine = true;
        i = word;
        line = word;
        word = 0;
        x = ItemWidth(items_[i], kerning);
        continue;
      }
      item.newLine = true;
    }
    if (item.newLine) {
      line = i;
      word = 0;
      x = 0;
    }
    x += ItemWidth(item, kerning);
    if (item.blank) word = i + 1;
  }
}

void CPreviewPrint::DrawPageHeader(const LONGRECT& r, int32_t pageIndex) {
  PRINTHEADER texts;
  texts.caption = "IDS_PPO_JOBNAME_CAPS";
  texts.titleFormat = "IDS_PPO_FONT";
  texts.pageFormat = "IDS_PPO_PAGE";
  DrawStandardHeader(r, pageIndex, P().font, texts);
  const std::string line = PrintFormat("IDS_PPO_STRING", P().text ? P().text : "");
  AFXDC& dc = DC();
  dc.SelectFont(normalFont_.GetFontRecord());
  dc.SetForeColor(RGB(0, 0, 0));
  const int32_t y = r.top + normalHeight_ + smallHeight_ + titleHeight_;
  // A long sample text is clipped at two thirds of r.right.
  const LONGRECT box = RectLTRB(r.left, y, r.right - r.right / 3, y + 2 * normalHeight_);
  dc.ExtTextOut(box.left, box.top, ETO_CLIPPED, &box, line.data(), int32_t(line.size()));
}

void CPreviewPrint::DrawPageBody(const LONGRECT& b) {
  FONT* font = P().font;
  if (!font) return;
  AFXDC& dc = DC();
  const uint32_t flags = P().flags;
  const bool kerning = flags & 1, showKerning = (flags & 3) == 3, rtl = flags & 0x100;
  const double av = std::fabs(vscale_);
  const int32_t em3 = int32_t(upm_ * 0.3 * av);
  const int32_t step = int32_t(lineHeight_ * av) + (showKerning ? em3 : 0);
  const int32_t layer = Layer();
  const WEIGHTVECTOR* weights = layer < 0 ? &font->savedWeights : nullptr;
  VIEWMAP view;
  view.scaleX = hscale_;
  view.scaleY = vscale_;
  DRAWPARAMS params(layer, weights, P().options, &view);
  const double slant = std::tan(font->info.slant_angle * M_PI / 180);
  int32_t x = b.left, baseline = b.top + int32_t(upm_ * av);
  const int32_t below = int32_t(100 * av);
  // The first item of a page takes the top baseline even if it is flagged as a line start, since
  // the page break already moved it down.
  const size_t pageFirst = current_;
  dc.SetTextMode(36);
  for (; current_ < items_.size(); ++current_) {
    const PREVIEWPRINTITEM& item = items_[current_];
    // A new line, as the layout broke them (not on the page's first line).
    if (item.newLine && current_ > pageFirst) {
      x = b.left;
      baseline += step;
      // Leaves current_ on the item that did not fit, so the next page begins with it.
      if (baseline > b.bottom) break;
    }
    GLYPH* g = item.glyph >= 0 && item.glyph < font->GlyphCount() ? font->GetGlyph(item.glyph) : nullptr;
    if (!g && item.glyph != -2) continue;
    const int32_t w = ItemWidth(item, false), wk = ItemWidth(item, true);
    // Right to left mirrors the pen within the body: with edges 100 and 1100, x = 100 and w = 200
    // the glyph starts at 900.
    const int32_t px = rtl ? b.right - (x - b.left) - w : x;
    if (g) {
      view.originX = px;
      view.originY = baseline;
      PrintGlyph(g, &params, dc, font, slant);
      if (flags & 8) {
        const int32_t thick = std::max(1, int32_t(font->info.underline_thickness * av));
        const int32_t centre = baseline - int32_t(font->info.underline_position * av);
        dc.FillRectColorXYWH(px, centre - thick / 2, w, thick, RGB(0, 0, 0));
      }
      if (showKerning && item.kerning != 0) {
        // The box lies between the glyph's plain and kerned end: w = 400 and wk = 360 shade the 40
        // pixels before px + 400.
        const int32_t a = std::min(px + w, px + wk), z = std::max(px + w, px + wk);
        const int32_t top = baseline + below;
        dc.FillRectColorXYWH(a, top, std::max(1, z - a), em3, RGB(240, 240, 240));
        dc.FillRectColorXYWH(a, top, 1, em3, RGB(0, 0, 0));
        dc.FillRectColorXYWH(z, top, 1, em3, RGB(0, 0, 0));
        char value[16];
        std::snprintf(value, sizeof value, "%i", int(item.kerning));
        dc.SelectFont(tinyFont_.GetFontRecord());
        dc.SetForeColor(RGB(0, 0, 0));
        // Measure uses the font selected in the context, so the tiny font has to be selected
        // first.
        const int32_t vw = Measure(value).cx;
        dc.TextOut((a + z - vw) / 2, top + em3, value, int32_t(std::strlen(value)));
      }
      if (flags & 4) {
        const int32_t top = baseline + below;
        dc.FillRectColorXYWH(px, top, 1, em3, RGB(0, 0, 0));
        dc.FillRectColorXYWH(px + w, top, 1, em3, RGB(0, 0, 0));
        dc.SelectFont(tinyFont_.GetFontRecord());
        dc.SetForeColor(RGB(0, 0, 0));
        // In a narrower cell the number would run into its neighbours; the ticks are drawn
        // regardless.
        if (w > 4 * tinyHeight_) {
          char advance[24];
          std::snprintf(advance, sizeof advance, "-%i-", int(item.advance));
          const int32_t aw = Measure(advance).cx;
          dc.TextOut(px + w / 2 - aw / 2, top + em3, advance, int32_t(std::strlen(advance)));
        }
      }
    }
    // The same width BreakLines added, so each line ends where the layout put its end.
    x += kerning ? wk : w;
  }
}
