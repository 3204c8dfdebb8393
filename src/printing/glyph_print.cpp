// Glyph pages.
#include "printing/glyph_print.h"

#include <algorithm>
#include <cstring>

#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "platform/qd/port.h"
#include "platform/qd/region.h"
#include "render/construction_marks.h"
#include "render/glyph_ref.h"

// Prints glyphs large, one to a page. Layout turns the print parameters into a list of glyph
// numbers, and the length of that list is the page count. DrawPageHeader stores the page index in
// position_ and DrawPageBody reads the glyph at that position, so a page's header has to be drawn
// before its body. The body fits the print area into the space left for it and draws the frame,
// glyph and marks through that one mapping.
std::string CGlyphPrint::GetJobTitle() {
  GlyphPrintParams& p = P();
  std::string title = JobTitleWithFont("IDSD_4", p.font);
  // String mode with an empty string falls through to the single glyph's name.
  if (p.stringMode && p.string && *p.string) return title + "-" + p.string;
  const GLYPH* g = p.font && p.glyph >= 0 && p.glyph < p.font->GlyphCount() ? p.font->GetGlyph(p.glyph) : nullptr;
  if (g && g->name && *g->name) title += std::string("-") + g->name;
  return title;
}

// Without a font the glyph number comes back unchanged.
int32_t CGlyphPrint::GetCellOfGlyph(int32_t glyph) {
  return P().font ? P().font->CellToGlyphIndexReverse(glyph) : glyph;
}

// Shrinks pageRect_ in place, so it must run before Layout measures the page, and a second call on
// the same rectangle would shrink it again.
void CGlyphPrint::SetupPage() {
  pageRect_ = DeflateRect(pageRect_, 2 * titleHeight_);
  gap_ = smallHeight_ / 4;
  SetHeaderHeight(titleHeight_ + 2 * normalHeight_ + 3 * smallHeight_);
  position_ = 0;
}

void CGlyphPrint::Layout() {
  pageWidth_ = pageRect_.right - pageRect_.left;
  pageHeight_ = pageRect_.bottom - pageRect_.top;
  rowsPerPage_ = columns_ = rowsInAll_ = 1;
  GlyphPrintParams& p = P();
  glyphs_.clear();
  if (p.stringMode)
    glyphs_ = PrintParseGlyphs(p.font, p.string);
  else
    glyphs_.push_back(p.glyph);
  // A string that yields no glyphs gives 0 pages.
  pageCount_ = int32_t(glyphs_.size());
}

// Null stands for a missing font, a position past the list or a glyph number outside the font; the
// header then leaves out the name line and the body prints a notice.
GLYPH* CGlyphPrint::GlyphAt(size_t position) {
  FONT* font = P().font;
  if (!font || position >= glyphs_.size()) return nullptr;
  const int g = glyphs_[position];
  return g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr;
}

void CGlyphPrint::DrawPageHeader(const LONGRECT& r, int32_t pageIndex) {
  // A negative index counts as the first page.
  position_ = size_t(std::max(0, pageIndex));
  PRINTHEADER texts;
  texts.caption = "IDSD_5";
  texts.titleFormat = "IDSD_6";
  texts.pageFormat = "IDS_PPO_PAGE";
  DrawStandardHeader(r, pageIndex, P().font, texts);
  if (const GLYPH* g = GlyphAt(position_)) {
    const std::string line = PrintFormat("IDSD_7", g->name ? g->name : "");
    AFXDC& dc = DC();
    dc.SelectFont(normalFont_.GetFontRecord());
    dc.SetForeColor(RGB(0, 0, 0));
    dc.SetTextAlign(0);
    dc.TextOut(r.left, r.top + normalHeight_ + smallHeight_ + titleHeight_, line.data(), int32_t(line.size()));
  }
}

void CGlyphPrint::DrawPageBody(const LONGRECT& b) {
  GlyphPrintParams& p = P();
  FONT* font = p.font;
  AFXDC& dc = DC();
  GLYPH* glyph = GlyphAt(position_);
  // This return also covers a null font, which the code below uses unchecked.
  if (!glyph) {
    const std::string missing = PrintText("IDSD_9");
    dc.SelectFont(titleFont_.GetFontRecord());
    dc.SetForeColor(RGB(0, 0, 0));
    const int32_t w = Measure(missing).cx;
    dc.TextOut((b.left + b.right - w) / 2, (b.top + b.bottom) / 2 - titleHeight_ / 2, missing.data(),
               int32_t(missing.size()));
    return;
  }
  const LONGRECT target = RectLTRB(b.left, b.top + titleHeight_, b.right, b.bottom);
  const int32_t* area = p.printArea;
  // Font units with y up: the fit flips them onto the page.
  const __RECT<long> units(area[0], area[1], area[2], area[3]);
  view_ = VIEWMAP();
  view_.Fit(target, units, true, VIEWMAP::kNoScaleLimits | VIEWMAP::kCenterX, true, false, 1.0);
  const int layers = std::max(1, font->LayerCount());
  // -1 means the blend by the font's saved weights and needs more than one layer. Other values are
  // clamped: with 4 layers, 7 becomes 3; with one layer, -1 becomes 0.
  const int32_t layer = p.layer < 0 && layers > 1 ? -1 : std::clamp(p.layer, 0, layers - 1);
  DRAWPARAMS params(layer, layer < 0 ? &font->savedWeights : nullptr, p.options, &view_);
  if (p.areaFlags & 1) {
    const int32_t t = std::max(1, smallHeight_ / 16);
    const int32_t l = view_.ToDeviceX(area[0]), r = view_.ToDeviceX(area[2]);
    // The larger y, area[3], gives the upper edge because the mapping flips y. The strips lie just
    // outside the area, and the top and bottom ones include the corners.
    const int32_t top = view_.ToDeviceY(area[3]), bottom = view_.ToDeviceY(area[1]);
    dc.FillRectColorXYWH(l - t, top - t, r - l + 2 * t, t, RGB(0, 0, 0));
    dc.FillRectColorXYWH(l - t, bottom, r - l + 2 * t, t, RGB(0, 0, 0));
    dc.FillRectColorXYWH(l - t, top, t, bottom - top, RGB(0, 0, 0));
    dc.FillRectColorXYWH(r, top, t, bottom - top, RGB(0, 0, 0));
  }
  // The glyph's box grown by twice the normal height on the device, within
  // the target: the reach of the metric lines.
  __RECT<short> ink;
  if (layer < 0)
    glyph->GetBlendedBoundingBox(&params, &ink, font->glyphs);
  else
    glyph->GetBoundingBox(layer, &ink, font->glyphs);
  LONGRECT box = RectLTRB(0, 0, 0, 0);
  if (!ink.IsEmpty()) {
    const int32_t grow = 2 * normalHeight_;
    // In font units ink.bottom holds the larger y, so it becomes the upper edge on the page.
    box = RectLTRB(std::max(target.left, view_.ToDeviceX(ink.left) - grow),
                   std::max(target.top, view_.ToDeviceY(ink.bottom) - grow),
                   std::min(target.right, view_.ToDeviceX(ink.right) + grow),
                   std::min(target.bottom, view_.ToDeviceY(ink.top) + grow));
  }
  // The glyph and its marks stay below the header, whatever the area holds.
  RgnHandle saved = NewRgn();
  GetClip(saved);
  const Rect clip{int16_t(target.top), int16_t(target.left), int16_t(target.bottom), int16_t(target.right)};
  ClipRect(&clip);
  AFXDC clipped(0);
  PrintGlyph(glyph, &params, clipped, font, 0);
  GLYPHREF ref;
  ref.glyph = glyph;
  ref.layers = layers;
  const int32_t markSize = titleHeight_ * 10 / 16;
  DrawGlyphConstruction(&ref, &params, &clipped, markSize, font, VerticalResolution());
  // An empty ink box leaves box at zeros, so a blank glyph gets no guide lines.
  if (box.right > box.left && box.bottom > box.top)
    DrawPrintGuideLines(&ref, &params, &clipped, markSize, box.left, box.top, box.right, box.bottom);
  // The clip belongs to the port, so it is put back for whatever is drawn next.
  SetClip(saved);
  DisposeRgn(saved);
}
