// The font table and the glyph list.
#include "printing/font_print.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "base/view_map.h"
#include "framework/settings/options.h"
#include "geometry/editing/glyph_view.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_fill.h"

namespace {

// Prints one font either as a grid of framed cells or as a glyph list, chosen by the lowest bit of
// the parameter flags. PrepareItems must run before drawing, since it sets the item count and the
// first cell, and DrawTableCell finds its cell by adding the item number to that first cell.
// SetupPage derives the cell size from the page width and the text heights, and the flag bits that
// make a cell taller there are the same ones that make DrawTableCell fill a caption or index
// strip. DrawCell sends each item to the table or the list form, and both fit the glyph to a
// rectangle before printing it.
COLORWORD HueColour(uint16_t mark, double lightness, double saturation) {
  return HSLColour(std::min(1.0, (mark + 0.5) / 255.0), lightness, saturation);
}

// Bit i lives in word i / 32 at position i % 32, so 40 is bit 8 of word 1. A negative number or
// one past the last word counts as not set, so callers need no range check.
bool BitOf(const std::vector<uint32_t>& bits, int32_t i) {
  return i >= 0 && size_t(i) / 32 < bits.size() && (bits[size_t(i) / 32] >> (i % 32) & 1u);
}

}  // namespace

// Without a font the counts stay at zero. The list form counts glyphs, or with flag 8 just the
// glyphs reached from the chosen cells; the table form counts cells from the first row that holds
// a glyph.
void CFontPrint::PrepareItems() {
  FontPrintParams& p = P();
  FONT* font = p.font;
  firstCell_ = 0;
  itemCount_ = 0;
  selection_.clear();
  if (!font) return;
  if (IsList()) {
    const int32_t glyphs = font->GlyphCount();
    if (!(p.flags & 8)) {
      itemCount_ = glyphs;
      return;
    }
    // One bit per glyph, rounded up to whole words: 70 glyphs take (70 + 31) / 32 = 3 words.
    std::vector<uint32_t> set(size_t((glyphs + 31) / 32), 0u);
    for (int32_t cell = 0; cell <= font->lastCell; ++cell) {
      // An empty cell selection means no restriction, so every cell up to lastCell takes part.
      if (!p.cellSelection.empty() && !BitOf(p.cellSelection, cell)) continue;
      const int g = font->CellToGlyphIndex(cell);
      // Two cells that show the same glyph set the same bit, so the glyph is counted and printed
      // once. Cells without a valid glyph index are passed over.
      if (g >= 0 && g < glyphs) set[size_t(g) / 32] |= 1u << (g % 32);
    }
    for (uint32_t word : set) itemCount_ += std::popcount(word);
    // An empty set still selects: nothing is printed then.
    if (set.empty()) set.push_back(0);
    selection_ = std::move(set);
    return;
  }
  const int32_t columns = std::max(1, p.columns);
  int32_t first = 0;
  while (first <= font->lastCell && !font->GetGlyphAtCell(first)) ++first;
  // When no cell has a glyph the table starts at cell 0 and shows the whole range as empty cells.
  if (first > font->lastCell) first = 0;
  // Rounding down to the start of a row keeps the columns as they would be from cell 0. With 16
  // columns and the first glyph in cell 35, printing starts at 35 - 3 = 32, and a lastCell of 255
  // gives 224 items.
  firstCell_ = first - first % columns;
  itemCount_ = std::max(0, font->lastCell - firstCell_ + 1);
}

std::string CFontPrint::GetJobTitle() {
  return JobTitleWithFont(IsList() ? "IDSD_REPORT_JOBNAME" : "IDSD_FPO_JOBNAME", P().font);
}

void CFontPrint::SetupPage() {
  // The margins come off before the width is read below, so the cells divide what is left of the
  // page.
  pageRect_ = DeflateRect(pageRect_, 2 * titleHeight_);
  SetHeaderHeight(titleHeight_ + 2 * (smallHeight_ + normalHeight_));
  const int32_t width = pageRect_.right - pageRect_.left;
  const int32_t w = width / std::max(1, P().columns);
  if (IsList()) {
    // List entries are half a page wide, but their height still follows the table's column count.
    // A width of 4800 with 16 columns gives w = 300, so an entry is 2400 wide and 300 plus three
    // tiny lines high.
    SetCellSize(width / 2, w + 3 * tinyHeight_);
    return;
  }
  // Table cells start out square; the caption (flag 2) and the index line (flag 4) each add one
  // tiny line, so the glyph keeps its room.
  int32_t h = w;
  if (P().flags & 2) h += tinyHeight_;
  if (P().flags & 4) h += tinyHeight_;
  SetCellSize(w, h);
}

void CFontPrint::DrawPageHeader(const LONGRECT& rect, int32_t pageIndex) {
  PRINTHEADER texts;
  texts.caption = IsList() ? "IDSD_REPORT_JOBNAME_CAPS" : "IDSD_FPO_JOBNAME_CAPS";
  texts.titleFormat = "IDSD_6";
  texts.pageFormat = "IDSD_FPO_2";
  DrawStandardHeader(rect, pageIndex, P().font, texts);
}

void CFontPrint::DrawCell(const LONGRECT& rect, int32_t column, int32_t row, int32_t item, int32_t) {
  if (IsList())
    DrawListEntry(rect, item);
  else
    DrawTableCell(rect, column, row, item);
}

// Draws nothing for a missing glyph or an area with no width or height, which can be left over
// once the caption and index strips are taken off.
void CFontPrint::DrawFitted(GLYPH* glyph, const LONGRECT& area, uint32_t options) {
  FONT* font = P().font;
  if (!glyph || !font || area.right <= area.left || area.bottom <= area.top) return;
  VIEWMAP view;
  const int layers = std::max(1, font->LayerCount());
  // A font with several layers is drawn as layer -1 with its saved weights, a single-layer font as
  // layer 0 without weights. The width and box measurements in this code make the same choice, so
  // figures and drawing agree.
  DRAWPARAMS params(layers > 1 ? -1 : 0, layers > 1 ? &font->savedWeights : nullptr, options, &view);
  // The fit shrinks the rectangle by 15 on every side for the screen's
  // frame: give it that back.
  LONGRECT device = GrowRect(area, 15);
  // The fit has to come before PrintGlyph: it works through params, which points at the view used
  // for drawing.
  FitGlyphView(glyph, &params, 100, &device, font, 1, font->UnitsPerEm());
  PrintGlyph(glyph, &params, DC(), font, 0);
}

// Painting runs from back to front: mark colour, caption band, frame, texts, then the glyph. Later
// fills cover earlier ones, so changing the order would hide lines or text.
void CFontPrint::DrawTableCell(const LONGRECT& c, int32_t column, int32_t row, int32_t item) {
  FontPrintParams& p = P();
  FONT* font = p.font;
  AFXDC& dc = DC();
  const int32_t cell = firstCell_ + item;
  // The frame line is a sixteenth of the small text height but at least one unit: a height of 160
  // gives 10, and a height of 10 still gives 1.
  const int32_t lw = std::max(1, smallHeight_ / 16), g = gap_, tiny = tinyHeight_;
  dc.SetTextMode(36);
  const int gi = font ? font->CellToGlyphIndex(cell) : -1;
  GLYPH* glyph = font && gi >= 0 ? font->GetGlyph(gi) : nullptr;
  const uint16_t mark = glyph ? glyph->mark : 0;
  if (mark) {
    LONGRECT marked = c;
    // The light mark colour starts below the caption band, whose height is the same lw + tiny + g;
    // the two must change together.
    if (p.flags & 2) marked.top += lw + tiny + g;
    dc.FillRectColorXYWH(marked.left, marked.top, marked.right - marked.left, marked.bottom - marked.top,
                         HueColour(mark, 0.9, 1.0));
  }
  if (p.flags & 2) {
    // Cells from cellCount on get a grey band and the others a pale yellow one. A marked glyph
    // replaces either with a darker shade of its own hue.
    COLORWORD band = cell >= (font ? font->cellCount : 0) ? RGB(240, 240, 240) : RGB(255, 255, 220);
    if (mark) band = HueColour(mark, 0.7, 0.7);
    dc.FillRectColorXYWH(c.left + 1, c.top, c.right - c.left - 1, tiny + g + lw, band);
  }
  const COLORWORD black = RGB(0, 0, 0);
  // Each cell draws its right and bottom edges, while the left and top edges are drawn just in the
  // first column and row. Neighbours therefore share one line instead of doubling it.
  if (column == 0) dc.FillRectColorXYWH(c.left, c.top, lw, c.bottom - c.top, black);
  if (row == 0) dc.FillRectColorXYWH(c.left, c.top, c.right - c.left, lw, black);
  dc.FillRectColorXYWH(c.right - lw, c.top, lw, c.bottom - c.top, black);
  dc.FillRectColorXYWH(c.left, c.bottom - lw, c.right - c.left, lw, black);
  LONGRECT inner = DeflateRect(c, lw + g);
  if (p.flags & 2) {
    // The asterisks stay as the caption when the chosen mode has nothing to show, such as a cell
    // without a name or an index for an empty cell.
    char text[64] = "***";
    switch (p.captionMode) {
      case 0: {
        const char* name = font ? font->GetCellName(cell) : nullptr;
        if (name && *name) std::snprintf(text, sizeof text, "%s", name);
        break;
      }
      case 1: {
        // 0xFFFF stands for no code here. A Unicode-mapped font gives the code by cell, even
        // without a glyph; otherwise the glyph's first value is used, if it has one.
        uint32_t code = 0xFFFF;
        if (font && font->IsUnicodeMapped())
          code = font->GetCellCode(cell);
        else if (glyph && glyph->UnicodeCount() > 0)
          code = glyph->GetUnicode(0);
        if (code != 0xFFFF) std::snprintf(text, sizeof text, "%.4X", code);
        break;
      }
      case 2:
        if (glyph) std::snprintf(text, sizeof text, "%d", gi);
        break;
      case 3:
        if (glyph) {
          const int layers = std::max(1, font->LayerCount());
          // The width is the low 16 bits of the advance read as a signed number, so 0xFFFE prints
          // as -2.
          std::snprintf(text, sizeof text, "%d",
                        int(int16_t(glyph->GetAdvance(layers > 1 ? -1 : 0, layers > 1 ? &font->savedWeights : nullptr) &
                                    0xFFFF)));
        }
        break;
      case 5:
        std::snprintf(text, sizeof text, "%X", cell);
        break;
      case 6:
        std::snprintf(text, sizeof text, "%o", cell);
        break;
      case 7:
        // Cells up to 255 print as the single byte of that number, 65 as "A"; higher cells get an
        // empty caption instead of the asterisks.
        if (cell <= 255)
          std::snprintf(text, sizeof text, "%c", char(cell));
        else
          text[0] = 0;
        break;
      default:
        std::snprintf(text, sizeof text, "%d", cell);
        break;
    }
    dc.SetForeColor(black);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SelectFont(tinyFont_.GetFontRecord());
    dc.SetTextAlign(0);
    dc.ExtTextOut(inner.left, inner.top - lw / 2, ETO_CLIPPED, &inner, text, int32_t(std::strlen(text)));
    // From here on the inner rectangle begins below the caption, so the fills and the glyph fit
    // that follow stay clear of it.
    inner.top += tiny;
    dc.FillRectColorXYWH(c.left, inner.top, c.right - c.left, std::max(1, lw / 2), black);
  }
  // An empty cell becomes a grey field and ends here, without an index line even when flag 4 is
  // set.
  if (!glyph) {
    inner.top += g;
    dc.FillRectColorXYWH(inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top, RGB(230, 230, 230));
    return;
  }
  const OPTIONS& o = DefaultOptions();
  if (o.ChartPreviewMarks && (o.ChartStyle & 0x80) && glyph->keyClasses.count > 0) {
    const int32_t mx = (inner.left + inner.right) / 2;
    dc.FillRectColorXYWH(mx - tiny / 4, inner.bottom - lw - tiny / 2, std::max(1, tiny / 2), std::max(1, tiny / 4),
                         RGB(255, 0, 0));
  }
  dc.SetBkColor(RGB(255, 255, 255));
  dc.SetForeColor(RGB(0, 0, 128));
  if (p.flags & 4) {
    char index[16];
    std::snprintf(index, sizeof index, "%u", unsigned(gi));
    dc.SelectFont(tinyFont_.GetFontRecord());
    // The index is anchored by its lower right corner. The alignment stays set in the device
    // context, so it is put back to 0 afterwards.
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc.ExtTextOut(inner.right, inner.bottom, ETO_CLIPPED, &inner, index, int32_t(std::strlen(index)));
    dc.SetTextAlign(0);
    // Taking the index strip off the bottom must come before DrawFitted, or the glyph would run
    // into the number.
    inner.bottom -= g + tiny;
    dc.FillRectColorXYWH(c.left, inner.bottom, c.right - c.left, std::max(1, lw / 2), black);
  }
  DrawFitted(glyph, inner, 0);
}

// Here the item is used directly as a glyph index, unlike the table, where it is an offset from
// firstCell_.
void CFontPrint::DrawListEntry(const LONGRECT& c, int32_t item) {
  FONT* font = P().font;
  if (!font || item < 0 || item >= font->GlyphCount()) return;
  GLYPH* glyph = font->GetGlyph(item);
  if (!glyph) return;
  AFXDC& dc = DC();
  const int32_t lw = std::max(1, smallHeight_ / 16), g = gap_, tiny = tinyHeight_;
  const COLORWORD black = RGB(0, 0, 0);
  // The box is square and leaves a tiny line and a gap below it: an entry 420 high with tiny 40
  // and gap 10 gets a side of 370.
  const int32_t side = (c.bottom - c.top) - tiny - g;
  const LONGRECT box = RectLTRB(c.left, c.top, c.left + side, c.top + side);
  dc.FillRectColorXYWH(box.left, box.top, side, lw, black);
  dc.FillRectColorXYWH(box.left, box.bottom - lw, side, lw, black);
  dc.FillRectColorXYWH(box.left, box.top, lw, side, black);
  dc.FillRectColorXYWH(box.right - lw, box.top, lw, side, black);
  const LONGRECT area = DeflateRect(box, lw + g);
  const int32_t x = area.right + smallHeight_ + 2 * g;
  int32_t y = c.top;
  dc.SetBkColor(RGB(255, 255, 255));
  dc.SetTextAlign(0);
  // The lambda takes y by reference and does not move it, so the code must add the line height
  // after each call when another line follows.
  auto line = [&](const std::string& text, COLORWORD colour, CFont& font) {
    dc.SetForeColor(colour);
    dc.SelectFont(font.GetFontRecord());
    dc.ExtTextOut(x, y, ETO_CLIPPED, &c, text.data(), int32_t(text.size()));
  };
  line(glyph->name ? glyph->name : "", black, smallFont_);
  y += smallHeight_;
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "Index: %d, Unicode: ", item);
  std::string codes = buffer;
  for (int i = 0; i < glyph->UnicodeCount(); ++i) {
    const uint32_t u = glyph->GetUnicode(i);
    // Codes get at least four digits, six from 0x10000 and eight above 0xFFFFFF: 0x41 prints as
    // 0041 and 0x1F600 as 01F600.
    std::snprintf(buffer, sizeof buffer, u < 0x10000 ? "%.4X" : u <= 0xFFFFFF ? "%.6X" : "%.8X", u);
    if (i > 0) codes += " ";
    codes += buffer;
  }
  line(codes, black, tinyFont_);
  y += tiny;
  const int nodes = glyph->nodeCount;
  // The last node's contour index plus one is the contour count. The test for zero nodes keeps the
  // index from becoming -1.
  const int contours = nodes > 0 ? glyph->GetContourIndex(nodes - 1) + 1 : 0;
  std::snprintf(buffer, sizeof buffer, "Nodes: %d, Contours: %d", nodes, contours);
  std::string counts = buffer;
  if (glyph->components && glyph->components->count > 0) {
    std::snprintf(buffer, sizeof buffer, ", Components: %d", int(glyph->components->count));
    counts += buffer;
  }
  line(counts, RGB(128, 0, 0), tinyFont_);
  y += tiny;
  if (glyph->note && *glyph->note) {
    line(std::string("Note: ") + glyph->note, RGB(128, 128, 0), tinyFont_);
    y += tiny;
  }
  const int layers = std::max(1, font->LayerCount());
  const int layer = layers > 1 ? -1 : 0;
  const WEIGHTVECTOR* weights = layers > 1 ? &font->savedWeights : nullptr;
  DRAWPARAMS unit(layer, weights);
  __RECT<short> bbox;
  // The box starts out empty, and the test below tells a glyph with an extent from one that gets
  // just its width printed.
  bbox.SetEmpty();
  glyph->GetBoxWithComponents(&unit, &bbox, font->glyphs, 0, 0);
  const int advance = int(int16_t(glyph->GetAdvance(layer, weights) & 0xFFFF));
  if (!bbox.IsEmpty()) {
    std::snprintf(buffer, sizeof buffer, "BBox: (%d, %d) - (%d, %d)", bbox.left, bbox.top, bbox.right, bbox.bottom);
    line(buffer, RGB(0, 0, 128), tinyFont_);
    y += tiny;
    // The right bearing is the advance less the box's right edge: an advance of 600 and a box from
    // 50 to 540 give LSB 50 and RSB 60.
    std::snprintf(buffer, sizeof buffer, "LSB: %d, RSB: %d, Width: %d", bbox.left, advance - bbox.right, advance);
    line(buffer, RGB(0, 0, 128), tinyFont_);
    // Components are decomposed in a copy, so printing leaves the font's own glyph as it was.
    GLYPH copy(*glyph);
    copy.Decompose(font->glyphs, 0);
    int minX = 0, maxX = 0;
    // MeasureExtremes takes no -1 for the layer here: std::max turns it into layer 0. The
    // lower-case line appears just when the measuring succeeds, and its width is maxX - minX, not
    // the advance.
    if (copy.MeasureExtremes(std::max(layer, 0), font->measurement, &minX, &maxX, font->glyphs)) {
      y += tiny;
      std::snprintf(buffer, sizeof buffer, "lsb: %d, rsb: %d, width: %d", minX, advance - maxX, maxX - minX);
      line(buffer, RGB(0, 128, 0), tinyFont_);
    }
  } else {
    std::snprintf(buffer, sizeof buffer, "Width: %d", advance);
    line(buffer, RGB(0, 0, 128), tinyFont_);
  }
  // The glyph with its origin, baseline and advance.
  VIEWMAP view;
  // The steps of DrawFitted are repeated here because the view is needed afterwards to place the
  // guide lines.
  DRAWPARAMS params(layer, weights, 2048, &view);
  LONGRECT device = GrowRect(area, 15);
  FitGlyphView(glyph, &params, 100, &device, font, 1, font->UnitsPerEm());
  PrintGlyph(glyph, &params, dc, font, 0);
  const int32_t thin = std::max(1, lw / 2);
  // These conversions are valid only after FitGlyphView has set up the view. They give the device
  // positions of the origin, the baseline and the advance, and each line is then centred on its
  // position by half its thickness.
  const int32_t ox = view.ToDeviceX(0), by = view.ToDeviceY(0), ax = view.ToDeviceX(advance);
  dc.FillRectColorXYWH(ox - thin / 2, area.top, thin, area.bottom - area.top, black);
  dc.FillRectColorXYWH(area.left, by - thin / 2, area.right - area.left, thin, black);
  dc.FillRectColorXYWH(ax - thin / 2, area.top, thin, area.bottom - area.top, black);
}
