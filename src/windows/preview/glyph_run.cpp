/*
 * Lays out glyph runs, size waterfalls, anchored pairs and font guide lines, and draws them
 * through an AFXDC. The caller's DRAWPARAMS supplies the view (origin and scales) and the layer or
 * weights, from which metrics and advances are taken. A run keeps its pen in font units and rounds
 * only when it converts a position to pixels, so rounding errors do not add up along a line. The
 * same pass can measure without drawing and can record a PREVIEWRUNITEM per slot, which a later
 * pass may reuse as fixed positions.
 */
#include "windows/preview/glyph_run.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/view_map.h"
#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "model/outline/node.h"
#include "render/glyph_drawing.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"

namespace {

// ceil(v - 0.5): the rounding of every scaled value of these layouts.
int32_t RoundHalfDown(double v) { return int32_t(std::ceil(v - 0.5)); }

// The font values a run uses, for the parameters' layer or blended.
struct RunMetrics {
  // In font units, with the descender signed, so line height is ascender - descender + lineGap.
  // The slant is a tangent, not an angle.
  int32_t ascender = 0, descender = 0, xHeight = 0, capHeight = 0, lineGap = 0, unitsPerEm = 1000;
  double slant = 0;
};

// A layer of 0 or more, or missing weights, reads a single layer, with a negative one taken as 0.
// Otherwise the masters are summed by weight and rounded once at the end: 700 and 740 at 0.25 and
// 0.75 give 730.
int32_t MetricOf(const FONT* font, const DRAWPARAMS* params, int kind) {
  if (params->layer >= 0 || params->weights == nullptr) return GetMetricLine(*font, std::max(params->layer, 0), kind);
  double sum = 0;
  const WEIGHTVECTOR& w = *params->weights;
  for (int m = 0; m < w.count && m < WEIGHTVECTOR::kMaxMasters; ++m) sum += w.v[m] * GetMetricLine(*font, m, kind);
  return RoundHalfDown(sum);
}

RunMetrics MetricsOf(const FONT* font, const DRAWPARAMS* params) {
  RunMetrics m;
  m.ascender = MetricOf(font, params, 2);
  m.descender = MetricOf(font, params, 3);
  m.xHeight = MetricOf(font, params, 4);
  m.capHeight = MetricOf(font, params, 5);
  // At least 1, since the value is used as a divisor later.
  m.unitsPerEm = std::max(font->UnitsPerEm(), 1);
  const int ttUnits = font->ttInfo.head_units_per_em;
  // The gap is stored in the TrueType table's own units and brought to the font's: 200 of 2048
  // becomes 97 of 1000. Without a TrueType em size it stays 0.
  if (ttUnits > 0) m.lineGap = font->ttInfo.hhea_line_gap * m.unitsPerEm / ttUnits;
  const double angle = font->info.italic_angle * M_PI / 180.0;
  m.slant = std::isfinite(angle) ? std::sin(angle) / std::cos(angle) : 0;
  return m;
}

// Negative indexes, the line break's -2 among them, and indexes past the end give null, which the
// callers treat as a slot without a glyph.
GLYPH* GlyphOf(const FONT* font, int index) {
  if (index < 0 || index >= font->GlyphCount()) return nullptr;
  return font->GetGlyph(index);
}

bool IsMark(const GLYPH* g) { return g->otdata != nullptr && g->otdata->glyphClass == 3; }

// Draws the glyph with the renderer the option word selects, its origin at
// the device point.
void DrawGlyphAt(DRAWPARAMS* params, AFXDC* dc, GLYPH* glyph, const FONT* font, const VIEWMAP& view, COLORWORD colour,
                 double slant) {
  // The view is changed on a copy, so the caller's parameters keep their own view from glyph to
  // glyph.
  DRAWPARAMS p = *params;
  p.viewmap = &view;
  GLYPHREF ref(glyph);
  // With the top option bit set, the colour argument is not passed on and has no effect.
  if (params->options & 0x80000000u)
    DrawGlyphWithOptions(&ref, &p, dc, nullptr, font, false, slant);
  else
    DrawGlyphInPreview(&ref, &p, dc, colour, font, slant, 100);
}

// The glyph's box (components included) in font units; empty without outline.
__RECT<short> FontBox(const DRAWPARAMS* params, const GLYPH* glyph, const FONT* font, double slant) {
  __RECT<short> box;
  DRAWPARAMS p = *params;
  p.viewmap = nullptr;
  glyph->GetBoxWithComponents(&p, &box, font->glyphs, slant, 0);
  return box;
}

__RECT<short> DeviceBox(const __RECT<short>& font, const VIEWMAP& view) {
  __RECT<short> r;
  if (font.IsEmpty()) {
    r.SetEmpty();
    return r;
  }
  // The box holds shorts. An edge at 40000 becomes 32000 here, where a plain cast would turn it
  // into -25536 and the visibility test would go wrong.
  auto clamp = [](int64_t v) { return int16_t(std::clamp<int64_t>(v, -32000, 32000)); };
  const int64_t x0 = view.originX + RoundHalfDown(font.left * view.scaleX);
  const int64_t x1 = view.originX + RoundHalfDown(font.right * view.scaleX);
  const int64_t y0 = view.originY + RoundHalfDown(font.top * view.scaleY);
  const int64_t y1 = view.originY + RoundHalfDown(font.bottom * view.scaleY);
  return __RECT<short>(clamp(x0), clamp(y0), clamp(x1), clamp(y1));
}

// A negative mode leaves the raster operation as it is. Pen, colours and mode are put back before
// returning, so callers can mix this with their own drawing.
void Line(AFXDC* dc, int pen, int16_t mode, COLORWORD fore, COLORWORD back, int32_t x0, int32_t y0, int32_t x1,
          int32_t y1) {
  dc->SaveDC();
  dc->SelectPen(StockPen(pen));
  dc->SetColors(fore, back);
  if (mode >= 0) dc->SetROP2(mode);
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
  dc->RestoreDC();
}

}  // namespace

// Takes the size in points at 96 pixels per inch. Size 12 in a 1000-unit em gives 0.016 pixels per
// unit, an em of 16 pixels.
double WaterfallScale(int size, int unitsPerEm) { return size * 96.0 / (72.0 * std::max(unitsPerEm, 1)); }

// For each slot this finds the advance, settles the line, converts the pen to pixels, draws,
// records the item and moves the pen. Items, when given, must have room for count entries. With
// kRunLayoutOnly or no context nothing is drawn but the items are still filled. The result is the
// pen movement in font units, and for a wrapped run that of the last line only.
int32_t DrawGlyphRun(DRAWPARAMS* params, AFXDC* dc, const LONGRECT& rect, const PREVIEWGLYPHSLOT* slots, int count,
                     const FONT* font, PREVIEWRUNITEM* items, const PREVIEWSTYLE& style) {
  if (font == nullptr || slots == nullptr || count <= 0 || params == nullptr) return 0;
  const uint32_t flags = style.flags;
  const bool draw = (flags & kRunLayoutOnly) == 0 && dc != nullptr;
  VIEWMAP view;
  if (params->viewmap) view = *params->viewmap;
  const int32_t width = int32_t(rect.right - rect.left), height = int32_t(rect.bottom - rect.top);
  // A rectangle 100 wide turns vertical at a height of 201, not at 200.
  const bool vertical = (flags & kRunVertical) || ((flags & kRunAutoVertical) && height > 2 * width);
  // A column ignores the view's horizontal origin and stands 10 pixels inside the rectangle; the
  // vertical origin is kept.
  if (vertical) view.originX = (flags & kRunRightToLeft) ? int32_t(rect.right - 10) : int32_t(rect.left + 10);
  const RunMetrics m = MetricsOf(font, params);
  // Upright text has a negative scaleY, so these come out as positive pixel distances. At -0.1, an
  // ascender of 750 gives 75 above the baseline and a descender of -250 gives 25 below it.
  const int32_t a = -RoundHalfDown(m.ascender * view.scaleY);
  const int32_t d = RoundHalfDown(m.descender * view.scaleY);
  const int32_t lineAdvance = -RoundHalfDown((m.ascender - m.descender + m.lineGap) * view.scaleY);
  const int32_t capShift = -RoundHalfDown(m.capHeight * view.scaleY);
  if (!vertical && draw && (flags & kRunBaseline))
    Line(dc, 44, 10, RGB(0, 0, 0), RGB(255, 255, 255), int32_t(rect.left), view.originY, int32_t(rect.right),
         view.originY);
  const int32_t spacerAdvance = m.unitsPerEm / 10;

  int32_t penX = 0, penY = 0;  // font units from the origin
  int32_t baseline = view.originY, line = 0;
  bool previousBreak = false;
  for (int i = 0; i < count; ++i) {
    const PREVIEWGLYPHSLOT& s = slots[i];
    const bool lineBreak = s.glyph == -2;
    GLYPH* glyph = lineBreak ? nullptr : GlyphOf(font, s.glyph);
    int32_t advX = 0, advY = 0;
    if (lineBreak) {
      // A break takes a tenth of an em, so its item has a width of its own at the end of the line.
      advX = spacerAdvance;
    } else if (glyph) {
      const uint32_t adv = glyph->GetAdvance(params->layer, params->weights);
      advX = PackedX(adv), advY = PackedY(adv);
      // Only the horizontal advance can be overridden by the slot. The mark rule comes after it
      // and therefore wins.
      if (s.flags & PREVIEWGLYPHSLOT::sfUseAdvance) advX = s.advance;
      if ((flags & kRunMarksNoAdvance) && IsMark(glyph)) advX = 0;
    }
    // kNoPair means no adjustment, and it also switches off kern2.
    const bool hasAdjust = s.kern != kNoPair;
    const int32_t adjX = hasAdjust ? s.kern : 0, adjY = hasAdjust ? s.kern2 : 0;
    int32_t pixelX = 0, pixelY = baseline;
    if (!vertical) {
      // The slot's offset moves this glyph alone: it is added here and taken off again once the
      // glyph is placed.
      penX += s.dx, penY += s.dy;
      if (flags & kRunWrap) {
        // A line starts after a break slot, at a glyphless slot flagged as line start, or when the
        // glyph's right end would pass the width.
        const bool wrap =
            previousBreak || (glyph == nullptr && !lineBreak && (s.flags & PREVIEWGLYPHSLOT::sfLineStart)) ||
            ((flags & kRunWrapAtEdge) && !lineBreak && glyph && RoundHalfDown((penX + advX) * view.scaleX) > width);
        // The first slot stays on the first line even when it is too wide, so no empty line comes
        // before it.
        if (wrap && (i > 0)) {
          // The pen restarts at the slot's offset rather than at 0, because that offset is
          // subtracted after drawing.
          penX = s.dx, penY = s.dy;
          ++line;
          baseline += lineAdvance;
          if (draw && (flags & kRunBaseline))
            Line(dc, 63, -1, RGB(0, 0, 0), RGB(64, 64, 64), int32_t(rect.left), baseline, int32_t(rect.right),
                 baseline);
        }
      }
      // Right to left, the pen steps over the advance before placing, so the glyph's origin is its
      // left end. Left to right, the step follows the drawing.
      if (flags & kRunRightToLeft) penX -= advX;
      pixelX = view.originX + RoundHalfDown(penX * view.scaleX);
      pixelY = baseline + RoundHalfDown(penY * view.scaleY);
    } else {
      // Stacked downward: the glyph's top at the pen.
      const int32_t top = advY > 0 ? RoundHalfDown(advY * -view.scaleY) : a;
      // The slot's dx and dy are not applied in a column. A glyph with a vertical advance has its
      // baseline that far below the pen, others the ascender: at a scale of -0.1, an advance of
      // 1000 puts it 100 pixels down.
      pixelX = view.originX;
      if ((flags & kRunRightToLeft) && glyph) pixelX -= RoundHalfDown(advX * view.scaleX);
      pixelY = view.originY + RoundHalfDown(penY * -view.scaleY) + top;  // penY grows downward here
    }
    // Replays an earlier layout: the stored position plus the stored offset replaces the computed
    // one. The items are then only read, so repeated passes do not add the offset twice.
    if ((flags & kRunFromItems) && items) {
      pixelX = items[i].left + items[i].storedDx;
      pixelY = items[i].baseline + items[i].storedDy;
    }
    VIEWMAP glyphView = view;
    glyphView.originX = pixelX, glyphView.originY = pixelY;
    // Upside down within the band from the baseline to the caps height:
    // the caps height comes to the baseline and the baseline to the top.
    if (flags & kRunUpsideDown) glyphView.originY -= capShift, glyphView.scaleY = -glyphView.scaleY;
    // The origin moves to the far end of the advance before the x scale is negated, so the
    // mirrored glyph stays in its own cell.
    if (flags & kRunMirrored) glyphView.originX += RoundHalfDown(advX * view.scaleX), glyphView.scaleX = -view.scaleX;
    __RECT<short> box;
    box.SetEmpty();
    __RECT<short> fontBox;
    fontBox.SetEmpty();
    if (glyph) {
      // The box is worked out even when nothing is drawn, since the items record it.
      fontBox = FontBox(params, glyph, font, m.slant);
      box = DeviceBox(fontBox, glyphView);
      // The skipped glyph still takes its room and gets its item; only its drawing is left out.
      if (draw && i != style.skipIndex && !box.IsEmpty() &&
          dc->RectVisible(LONGRECT(box.left, box.top, box.right + 1, box.bottom + 1))) {
        const COLORWORD colour = (flags & kRunHighlight) && (s.flags & 0x04) ? style.highlight : style.colour;
        DrawGlyphAt(params, dc, glyph, font, glyphView, colour, m.slant);
      }
    }
    if (draw && line == 0 && !vertical) {
      if (flags & kRunOriginCross) {
        Line(dc, 2, -1, RGB(0, 0, 0), RGB(255, 255, 255), pixelX - 3, pixelY, pixelX + 4, pixelY);
        Line(dc, 2, -1, RGB(0, 0, 0), RGB(255, 255, 255), pixelX, pixelY - 3, pixelX, pixelY + 4);
      }
      if (flags & kRunAdvanceArrows) {
        // The pair adjustment is included, so left to right the arc ends where the next glyph's
        // pen starts. An advance of 600 with -40 spans 560 units.
        const int32_t span = RoundHalfDown((advX + adjX) * view.scaleX) * ((flags & kRunRightToLeft) ? -1 : 1);
        const int32_t endX = (flags & kRunRightToLeft) ? pixelX : pixelX + span;
        const int32_t startX = (flags & kRunRightToLeft) ? pixelX - span : pixelX;
        if (endX != startX) {
          dc->SaveDC();
          dc->SelectPen(StockPen(15));
          dc->MoveTo(startX, pixelY);
          // The control point is raised by a fifth of the length, 10 pixels for a 50-pixel arc.
          dc->QuadTo((startX + endX) / 2, pixelY - std::abs(endX - startX) / 5, endX, pixelY);
          const bool atEnd = (flags & kRunRightToLeft) == 0;
          dc->ArrowHead(atEnd ? 1 : -1, 0, atEnd ? endX : startX, pixelY, 8);
          dc->RestoreDC();
        }
      }
    }
    if (items && !(flags & kRunFromItems)) {
      PREVIEWRUNITEM& it = items[i];
      it.Reset();
      it.glyph = s.glyph;
      it.left = pixelX;
      it.right = pixelX + RoundHalfDown(advX * view.scaleX);
      it.advance = advX;
      it.xAdjust = adjX;
      it.baseline = pixelY;
      // The band is measured from the line's baseline, not from pixelY, so a glyph shifted by dy
      // keeps the height of its line.
      it.lineTop = baseline - a;
      it.lineBottom = baseline + d;
      it.line = line;
      // Without an outline there is no box to measure from, so both sides get the marker value.
      // Otherwise an advance of 600 and a right edge of 560 leave 40 on the right.
      it.leftSidebearing = fontBox.IsEmpty() ? kNoSidebearing : fontBox.left;
      it.rightSidebearing = fontBox.IsEmpty() ? kNoSidebearing : advX - fontBox.right;
      it.box = box;
    }
    if (!vertical) {
      // The offset must come off before the advance goes on, or it would push all the glyphs that
      // follow.
      penX -= s.dx, penY -= s.dy;
      if (!(flags & kRunRightToLeft)) penX += advX;
      penX += adjX, penY += adjY;
    } else {
      int32_t step = advY;
      // Without a vertical advance the step is a full line height, gap included.
      if (step <= 0) step = m.ascender - m.descender + m.lineGap;
      penY += step + adjY;
    }
    // The break belongs to the line it ends and acts on the next slot. Two breaks in a row give an
    // empty line between, and one at the very end opens no new line.
    previousBreak = lineBreak;
  }
  return vertical ? -penY : penX;  // font y grows upward
}

// Here kRunLayoutOnly selects the size labels instead of the glyphs. The pen moves the same way in
// both cases, so two calls with otherwise equal arguments line up. The pen is kept in pixels
// because the scale changes at each size, and the result is its final position, not a distance.
int32_t DrawGlyphWaterfall(DRAWPARAMS* params, AFXDC* dc, const LONGRECT& rect, const FONT* font, int glyphIndex,
                           const uint8_t* sizes, int count, uint32_t flags) {
  if (params == nullptr || font == nullptr || sizes == nullptr || count <= 0 || glyphIndex < 0) return 0;
  GLYPH* glyph = GlyphOf(font, glyphIndex);
  if (glyph == nullptr) return 0;
  const RunMetrics m = MetricsOf(font, params);
  const int32_t width = int32_t(rect.right - rect.left), height = int32_t(rect.bottom - rect.top);
  const bool vertical = (flags & kRunVertical) || ((flags & kRunAutoVertical) && height > 2 * width);
  const bool rtl = (flags & kRunRightToLeft) != 0;
  const bool labelsOnly = (flags & kRunLayoutOnly) != 0;
  const COLORWORD ink = (flags & 0x10000) ? RGB(255, 255, 255) : RGB(0, 0, 0);
  VIEWMAP base;
  if (params->viewmap) base = *params->viewmap;
  const uint32_t adv = glyph->GetAdvance(params->layer, params->weights);
  const int32_t advX = PackedX(adv), advY = PackedY(adv);
  const int32_t column = rtl ? int32_t(rect.right - 20) : int32_t(rect.left + 20);
  int32_t penX = vertical ? column : base.originX;
  // A column starts one ascender of the first size below the top, so that glyph's ascender line
  // touches the rectangle's edge.
  int32_t penY =
      vertical ? int32_t(rect.top) + RoundHalfDown(m.ascender * WaterfallScale(sizes[0], m.unitsPerEm)) : base.originY;
  if (!vertical && !labelsOnly && (flags & kRunBaseline) && dc)
    Line(dc, 44, 10, RGB(0, 0, 0), RGB(255, 255, 255), int32_t(rect.left), penY, int32_t(rect.right), penY);
  for (int i = 0; i < count; ++i) {
    const double scale = WaterfallScale(sizes[i], m.unitsPerEm);
    const int32_t w = RoundHalfDown(advX * scale);
    if (!vertical && rtl) penX -= w;
    VIEWMAP view = base;
    view.originX = penX, view.originY = penY;
    view.scaleX = scale, view.scaleY = -scale;
    // In a row the tested cell is widened by half an advance on each side for outlines that
    // overhang: an advance of 40 at pen 100 tests 80 to 160. An invisible cell is skipped, but the
    // pen still moves past it.
    const LONGRECT cell = vertical ? LONGRECT(rect.left, penY - RoundHalfDown(m.ascender * scale), rect.right,
                                              penY - RoundHalfDown(m.descender * scale))
                                   : LONGRECT(penX - w / 2, rect.top, penX + w + w / 2, rect.bottom);
    if (dc && dc->RectVisible(cell)) {
      if (!labelsOnly) {
        DrawGlyphAt(params, dc, glyph, font, view, ink, m.slant);
      } else {
        dc->SaveDC();
        const COLORWORD white = RGB(255, 255, 255), black = RGB(0, 0, 0);
        dc->SetColors((flags & 0x10000) ? black : white, (flags & 0x10000) ? white : black);
        if (vertical)
          dc->DrawNumber(rtl ? int32_t(rect.right - 13) : int32_t(rect.left + 4), penY - 5, sizes[i], 0, 6);
        else
          dc->DrawNumber(penX + w / 2, int32_t(rect.bottom - 5), sizes[i], 2, 6);  // centred under the glyph
        dc->RestoreDC();
      }
    }
    if (vertical) {
      int32_t step = advY > 0 ? advY : m.ascender - m.descender + m.lineGap;
      penY += RoundHalfDown(step * scale);
      penX = column;
    } else if (!rtl) {
      penX += w;
    }
  }
  return vertical ? penY : penX;
}

// Turns a text into at most 512 slots and puts each pair's kerning on the left glyph of the pair.
// A null argument or a failed parse gives an empty list.
std::vector<PREVIEWGLYPHSLOT> SampleSlots(const DRAWPARAMS* params, const char* text, const FONT* font, bool kerning) {
  std::vector<PREVIEWGLYPHSLOT> slots;
  if (params == nullptr || font == nullptr || text == nullptr) return slots;
  constexpr int kMaxSample = 512;
  std::vector<int> glyphs(kMaxSample);
  const int n = font->ParseGlyphText8(glyphs.data(), kMaxSample, text, nullptr, -1);
  slots.resize(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    PREVIEWGLYPHSLOT& s = slots[size_t(i)];
    s.glyph = glyphs[size_t(i)];
    const GLYPH* g = GlyphOf(font, s.glyph);
    if (g == nullptr) {
      // The 100 units go in as kerning because the run adds kerning even where no glyph is found.
      s.kern = 100;  // a missing glyph still takes room
      continue;
    }
    // The last glyph has no right neighbour and so no pair to look up.
    if (kerning && i + 1 < n) {
      const int pair = g->FindKerningPair(glyphs[size_t(i + 1)]);
      if (pair >= 0) {
        const int value = g->GetKerningValue(pair, params->layer, params->weights);
        if (value != kNoPair) s.kern = value;
      }
    }
  }
  return slots;
}

// Gives the slot's advance plus its kerning, 600 with -40 being 560. Advance overrides and the
// mark rule of DrawGlyphRun are not considered.
int32_t SlotAdvance(const DRAWPARAMS* params, const FONT* font, const PREVIEWGLYPHSLOT& slot) {
  const GLYPH* g = font ? GlyphOf(font, slot.glyph) : nullptr;
  const int32_t advance = g ? PackedX(g->GetAdvance(params->layer, params->weights)) : 0;
  return advance + (slot.kern != kNoPair ? slot.kern : 0);
}

// Returns the number of slots, not a width. Items, when given, need room for every glyph of the
// text, up to 512.
int DrawTextSample(DRAWPARAMS* params, AFXDC* dc, const char* text, const LONGRECT& rect, const FONT* font,
                   PREVIEWRUNITEM* items, bool kerning, int skipIndex, bool measureOnly, COLORWORD colour) {
  std::vector<PREVIEWGLYPHSLOT> slots = SampleSlots(params, text, font, kerning);
  if (slots.empty()) return 0;
  PREVIEWSTYLE style;
  style.flags = measureOnly ? uint32_t(kRunLayoutOnly) : 0u;
  style.skipIndex = skipIndex;
  style.colour = colour;
  DrawGlyphRun(params, dc, rect, slots.data(), int(slots.size()), font, items, style);
  return int(slots.size());
}

namespace {

// The anchor name a run glyph must have to sit on the base's anchor: a mark
// anchor ("_top") of a base that is a mark matches "top", any other matches
// "_top"; digits at the end are dropped so that ligature anchors match too.
std::string MatchingAnchorName(const char* name, bool* baseIsMark) {
  std::string n = name ? name : "";
  *baseIsMark = !n.empty() && n[0] == '_';
  // The prefix is settled before the digits go: "top1" becomes "_top1" and then "_top", while
  // "_top" becomes "top".
  n = *baseIsMark ? n.substr(1) : "_" + n;
  while (!n.empty() && n.back() >= '0' && n.back() <= '9') n.pop_back();
  return n;
}

// Layers 0 to 15 are read directly. For other values the weights blend the masters' positions, and
// without weights the first layer is used.
LONGPOINT AnchorPosition(const OTANCHOR& a, const DRAWPARAMS* params) {
  if (params->layer >= 0 && params->layer < 16)
    return LONGPOINT{a.positions[params->layer][0], a.positions[params->layer][1]};
  if (params->weights) return params->weights->BlendIntPoint(&a.positions[0][0], 8);
  return LONGPOINT{a.positions[0][0], a.positions[0][1]};
}

}  // namespace

// Draws the base glyph once per slot, with that slot's glyph attached at the chosen anchor. The
// slots' dx and dy spread the pairs out; horizontal advances do not move the pen. A base without
// OpenType data or an anchor index out of range draws nothing, and the result is 0 in all cases.
int32_t DrawAnchoredRun(DRAWPARAMS* params, AFXDC* dc, const LONGRECT& rect, const PREVIEWGLYPHSLOT* slots, int count,
                        const FONT* font, int baseGlyph, int anchor, uint32_t flags, PREVIEWRUNITEM* items) {
  if (params == nullptr || font == nullptr || slots == nullptr || count <= 0) return 0;
  GLYPH* base = GlyphOf(font, baseGlyph);
  if (base == nullptr || base->otdata == nullptr || anchor < 0 || anchor >= base->otdata->anchors.count) return 0;
  const OTANCHOR& baseAnchor = base->otdata->anchors.data[anchor];
  bool baseIsMark = false;
  const std::string wanted = MatchingAnchorName(baseAnchor.name, &baseIsMark);
  const LONGPOINT at = AnchorPosition(baseAnchor, params);
  const bool draw = (flags & kRunLayoutOnly) == 0 && dc != nullptr;
  const COLORWORD black = RGB(0, 0, 0), navy = RGB(0, 0, 128);
  VIEWMAP view;
  if (params->viewmap) view = *params->viewmap;
  const RunMetrics m = MetricsOf(font, params);
  if (draw && (flags & kRunBaseline))
    Line(dc, 44, 10, black, RGB(255, 255, 255), int32_t(rect.left), view.originY, int32_t(rect.right), view.originY);
  int32_t penY = 0;  // font units, downward
  for (int i = 0; i < count; ++i) {
    const PREVIEWGLYPHSLOT& s = slots[i];
    GLYPH* glyph = GlyphOf(font, s.glyph);
    VIEWMAP pen = view;
    pen.originX = view.originX + RoundHalfDown(s.dx * view.scaleX);
    pen.originY = view.originY + RoundHalfDown((s.dy - penY) * view.scaleY);
    // Navy goes to whichever of the two is the mark, so the colours swap when the base's anchor
    // name begins with an underscore.
    if (draw) DrawGlyphAt(params, dc, base, font, pen, baseIsMark ? navy : black, m.slant);
    int32_t advX = 0, advY = 0;
    // Starting from the pen gives a slot without a glyph a usable position for its item.
    VIEWMAP placed = pen;
    if (glyph) {
      const uint32_t adv = glyph->GetAdvance(params->layer, params->weights);
      advX = PackedX(adv), advY = PackedY(adv);
      int32_t shiftX = 0, shiftY = 0;
      const int k = glyph->otdata ? glyph->otdata->FindAnchor(wanted.c_str(), true) : -1;
      if (k >= 0) {
        const LONGPOINT own = AnchorPosition(glyph->otdata->anchors.data[k], params);
        // Brings the two anchors together: a base anchor at (300, 700) and an own anchor at (120,
        // 500) shift the glyph by (180, 200). Without a matching anchor it stays at the pen.
        shiftX = at.x - own.x, shiftY = at.y - own.y;
      }
      if (flags & kRunRightToLeft) shiftX += advX;  // placed from its right end
      placed.originX = pen.originX + RoundHalfDown(shiftX * view.scaleX);
      placed.originY = pen.originY + RoundHalfDown(shiftY * view.scaleY);
      if (flags & kRunRightToLeft) placed.originX -= RoundHalfDown(advX * view.scaleX);
      if (draw) DrawGlyphAt(params, dc, glyph, font, placed, baseIsMark ? black : navy, m.slant);
    }
    if (items) {
      PREVIEWRUNITEM& it = items[i];
      it.Reset();
      it.glyph = s.glyph;
      it.left = placed.originX;
      it.right = placed.originX + RoundHalfDown(advX * view.scaleX);
      it.advance = advX;
      // Recorded for the caller only; kerning moves nothing in this layout.
      it.xAdjust = s.kern != kNoPair ? s.kern : 0;
      it.baseline = placed.originY;
      it.lineTop = pen.originY + RoundHalfDown(m.ascender * view.scaleY);
      it.lineBottom = pen.originY + RoundHalfDown(m.descender * view.scaleY);
    }
    if (advY > 0) penY += advY;
  }
  return 0;
}

void DrawFontMetricLines(DRAWPARAMS* params, AFXDC* dc, const FONT* font, const LONGRECT& rect) {
  if (params == nullptr || dc == nullptr || font == nullptr) return;
  VIEWMAP view;
  if (params->viewmap) view = *params->viewmap;
  const RunMetrics m = MetricsOf(font, params);
  const OPTIONS& o = params->Preferences();
  // The order matches the 9-pixel cells of the label image, where line i takes the cell at 9 * i.
  // Reordering one without the other would mislabel the lines.
  const int32_t values[4] = {m.xHeight, m.ascender, m.descender, m.capHeight};
  const CPixMap* labels = StockPixMap(11);
  dc->SaveDC();
  for (int i = 0; i < 4; ++i) {
    const int32_t y = view.originY + RoundHalfDown(values[i] * view.scaleY);
    Line(dc, 63, 9, RGB(o.ColorVMetrics.red, o.ColorVMetrics.green, o.ColorVMetrics.blue), RGB(255, 255, 255),
         int32_t(rect.left - 1), y, int32_t(rect.right + 1), y);
    if (!(params->options & 0x40000000u) && labels)
      dc->DrawPixMap(labels, int32_t(rect.left), y - 4, 9, 9, 9 * i, 0, 1);
  }
  if (o.EditShowMeasurementLine) {
    const int32_t y = view.originY + RoundHalfDown(font->measurement * view.scaleY);
    Line(dc, 63, -1, RGB(255, 128, 128), RGB(255, 255, 255), int32_t(rect.left - 1), y, int32_t(rect.right + 1), y);
  }
  dc->RestoreDC();
}

void DrawAlignmentZones(DRAWPARAMS* params, AFXDC* dc, const FONT* font, const LONGRECT& rect) {
  if (params == nullptr || dc == nullptr || font == nullptr) return;
  VIEWMAP view;
  if (params->viewmap) view = *params->viewmap;
  // There are 16 master records, so a negative layer falls back to the first and a larger one to
  // the last.
  const int master = std::clamp(params->layer, 0, 15);
  const MASTERRECORD& r = font->masters.masters[master];
  // The values come in pairs, bottom and top of a zone, and an odd one left over is dropped: 7
  // values make 3 zones.
  const int blues = std::clamp(int(font->info.blue_values_num), 0, 14) / 2;
  const int others = std::clamp(int(font->info.other_blues_num), 0, 10) / 2;
  auto band = [&](int32_t a, int32_t b) {
    const int32_t y0 = view.originY + RoundHalfDown(a * view.scaleY);
    const int32_t y1 = view.originY + RoundHalfDown(b * view.scaleY);
    // The edges are sorted because the y axis is flipped on screen. The extra pixel in the fill
    // keeps a zone with equal edges visible as one row.
    const int32_t top = std::min(y0, y1), bottom = std::max(y0, y1);
    dc->SaveDC();
    dc->SetROP2(9);
    dc->FillSolidRect(LONGRECT(rect.left - 1, top, rect.right + 1, bottom + 1), RGB(224, 224, 255));
    dc->RestoreDC();
    Line(dc, 14, -1, RGB(0, 0, 0), RGB(255, 255, 255), int32_t(rect.left - 1), y0, int32_t(rect.right + 1), y0);
    Line(dc, 14, -1, RGB(0, 0, 0), RGB(255, 255, 255), int32_t(rect.left - 1), y1, int32_t(rect.right + 1), y1);
    // The edge values are written only in bands taller than 20 pixels, where the two numbers have
    // room.
    if (bottom - top > 20 && !(params->options & 0x40000000u)) {
      dc->SaveDC();
      dc->SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
      for (auto [y, v] : {std::pair{y0, a}, std::pair{y1, b}}) {
        const std::string text = std::to_string(v);
        dc->TextOut(int32_t(rect.left + 2), y - 2, text.c_str(), int32_t(text.size()));
      }
      dc->RestoreDC();
    }
  };
  for (int i = 0; i < blues; ++i) band(r.blue_values[2 * i], r.blue_values[2 * i + 1]);
  for (int i = 0; i < others; ++i) band(r.other_blues[2 * i], r.other_blues[2 * i + 1]);
}
