// The glyph line's painting: band lines, glyphs, the kerning bars, the
// value table, the kerning band and the overlay of the mode.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/settings/options.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "windows/metrics/glyph_line_view.h"
#include "windows/preview/pane_painting.h"

namespace {

std::string Number(int32_t v) { return std::to_string(v); }

// Leaves the line's colour set as the context's fore colour, so text drawn after a line must set
// its own colour first, as CentredText and the handle drawing do.
void Line(AFXDC& dc, COLORWORD colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  dc.SetForeColor(colour);
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

void CentredText(AFXDC& dc, const LONGRECT& r, const std::string& s, COLORWORD colour) {
  dc.SetForeColor(colour);
  dc.DrawText(r, s.c_str(), DT_CENTER | DT_VCENTER | DT_SINGLELINE, false, 1);
}

constexpr COLORWORD kBlack = RGB(0, 0, 0), kGrey = RGB(128, 128, 128), kLight = RGB(192, 192, 192);

}  // namespace

// Painting runs from back to front: ground, glyph run, bands, then the overlays. The run also
// supplies the item positions that the table, the bars and the handles read, so nothing that uses
// items may move ahead of it.
void WPREVIEW::OnPaint() {
  // Tested before BeginPaint, so this early exit leaves no paint open. Past this point every path
  // reaches EndPaint.
  if (!GetPane()) return;
  Rect qd;
  GetClientRect(&qd);
  const LONGRECT client(qd.left, qd.top, qd.right, qd.bottom);
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  // The line's ground is the Preferences' background colour (opaque).
  const OPTIONCOLOR& ground = AfxGetOptionsOrDefaults().ColorBackgroundMetrics;
  dc.FillSolidRect(client, RGB(ground.red, ground.green, ground.blue));
  const int32_t width = qd.right - qd.left;
  Line(dc, kBlack, 0, glyphTop - 1, width, glyphTop - 1);
  if (showKernBand) {
    Line(dc, kGrey, 0, glyphTop, width, glyphTop);
    Line(dc, RGB(255, 255, 255), 0, glyphTop + 1, width, glyphTop + 1);
  }
  // Without a font only the ground and the band lines appear. The whole overlay chain sits inside
  // this test, which is why DrawTableAndBand can use font without testing it.
  if (font) {
    const OPTIONS& o = AfxGetOptionsOrDefaults();
    // The glyph area, inset by 2 pixels on each side. It bounds the baseline and the underline
    // here; DrawSelection works out the same limits for its clipping.
    const LONGRECT area(qd.left + 2, glyphTop + 2, qd.right - 2, qd.bottom - bottomReserved - 2);
    dc.SaveDC();
    DRAWPARAMS params(ParamsLayer(), ParamsWeights(), paintOptions, &viewMap);
    PREVIEWSTYLE style;
    // Drags of the line's own kinds draw the glyphs at their items' places.
    const bool fromItems = dragging && (dragKind >= kDragLeft && dragKind <= kDragGlyphVertical);
    style.flags = (rightToLeft ? kRunRightToLeft : 0u) | (useMeasurementLine ? kRunExactSidebearings : 0u) |
                  (useClassKerning ? kRunHighlight : 0u) | kRunWrap | (autoWrap ? kRunWrapAtEdge : 0u) |
                  (flipped ? kRunUpsideDown : 0u) | (fromItems ? kRunFromItems : 0u);
    style.highlight = RGB(o.PreviewBlueColor.red, o.PreviewBlueColor.green, o.PreviewBlueColor.blue);
    style.colour = RGB(o.ColorForegroundMetrics.red, o.ColorForegroundMetrics.green, o.ColorForegroundMetrics.blue);
    // The run gets a rectangle 40 pixels short of the client's right edge, while its top and
    // bottom are the full client. Glyphs may therefore reach under the bands, which are painted
    // over them later.
    const LONGRECT rect(qd.left, qd.top, qd.right - 40, qd.bottom);
    if (slotCount > 0) {
      if (fromItems) {
        DrawGlyphRun(&params, &dc, rect, slots.data(), slotCount, font, items.data(), style);
      } else {
        // Outside an item drag the run is laid out from the slots, and the count and measurements
        // are refreshed from it. During such a drag both stay as they were, because the items are
        // then the input. The items array must already have room for slotCount entries, since
        // nothing here grows it.
        DrawGlyphRun(&params, &dc, rect, slots.data(), slotCount, font, items.data(), style);
        itemCount = slotCount;
        MeasureAtMeasurementLine();
      }
    }
    // The second line, a line below the text, laid out afresh.
    if (!secondLineSlots.empty() && itemCount > 0) {
      // A copy of the map, so the shifted origin does not leak into the first line's handles and
      // bars. With a last baseline of 300 and a line step of 120, the second line starts at 420.
      // Passing null for the items keeps the first line's positions intact for the overlays.
      VIEWMAP below = viewMap;
      below.originY = items[size_t(itemCount - 1)].baseline + LineStep();
      DRAWPARAMS second(ParamsLayer(), ParamsWeights(), paintOptions, &below);
      PREVIEWSTYLE plain;
      plain.flags = (rightToLeft ? kRunRightToLeft : 0u) | (flipped ? kRunUpsideDown : 0u);
      plain.colour = style.colour;
      DrawGlyphRun(&second, &dc, rect, secondLineSlots.data(), int(secondLineSlots.size()), font, nullptr, plain);
    }
    UpdateLineWidth();
    // The glyph picture goes out before the bands and overlays are drawn, so that these land on
    // top of it.
    dc.CopyPixMapToPort();
    dc.ReleasePixMap();
    dc.RestoreDC();
    DrawTableAndBand(dc, qd);
    DrawGuides(dc, qd);
    if (mode != 1 && showKernMarks) DrawKerningBars(dc);
    if ((paintOptions & 0x800) && mode != 3) {
      const int32_t b = CurrentBaseline();
      Line(dc, kGrey, area.left - 1, b, area.right + 1, b);
    }
    // Modes 1 to 4 each add their own overlay and mode 0 may add the underline. They follow
    // DrawTableAndBand, whose white fills would otherwise erase any handle reaching into the
    // table.
    if (mode == 1) DrawSidebearingHandles(dc);
    if (mode == 2) DrawKerningHandle(dc);
    if (mode == 4) DrawFrameMode(dc);
    if (mode == 3) DrawSelection(dc, qd);
    DrawHoverCaret(dc);
    if (mode == 0 && showUnderline) {
      const int32_t position = font->info.underline_position, thickness = font->info.underline_thickness;
      for (int32_t i = 0; i < itemCount; ++i) {
        if (i > 0 && items[size_t(i)].line == items[size_t(i - 1)].line) continue;
        const int32_t b = items[size_t(i)].baseline;
        // The underline is centred on its position. Position -100 and thickness 50 give edges at
        // -125 and -75; with scaleY -0.2 and baseline 200 these become 225 and 215. The min and
        // max below put them in order for either sign of the scale, and the extra pixel keeps a
        // very thin underline visible.
        const int32_t y0 = b + RoundPixel((position - thickness / 2.0) * viewMap.scaleY);
        const int32_t y1 = b + RoundPixel((position - thickness / 2.0 + thickness) * viewMap.scaleY);
        dc.FillSolidRect(LONGRECT(area.left, std::min(y0, y1), area.right, std::max(y0, y1) + 1), kBlack);
      }
    }
  }
  dc.EndPaint();
  RestorePaneFocus(GetPane());
  // The paint covered the caret's inversion.
  RedrawCaret();
}

// Marks each kerned pair with a bar 2 pixels high across the gap between its glyphs. Slots and
// items are read with the same index, so the two arrays must stay in step.
void WPREVIEW::DrawKerningBars(AFXDC& dc) {
  for (int32_t i = 0; i + 1 < itemCount; ++i) {
    const PREVIEWRUNITEM& it = items[size_t(i)];
    const PREVIEWRUNITEM& next = items[size_t(i + 1)];
    // A pair needs a nonzero adjustment and two neighbours on the same line; an item whose glyph
    // is -2 on either side rules it out.
    if (it.xAdjust == 0 || it.glyph == -2 || next.glyph == -2 || next.line > it.line) continue;
    int32_t y = it.lineBottom;
    // Lifts the bar clear of the kerning value box, which starts 9 pixels above the handle depth.
    // With baseline 200, handleDepth 40 and a line bottom of 235, the distance 35 lies within 29
    // to 40, so the bar moves to 228.
    if (y - it.baseline >= handleDepth - 11 && y - it.baseline <= handleDepth) y = it.baseline + handleDepth - 12;
    int32_t x0 = rightToLeft ? next.right : it.right, x1 = rightToLeft ? it.left : next.left;
    // Negative kerning can make the glyphs overlap, which reverses the edges.
    if (x0 > x1) std::swap(x0, x1);
    // A gap under 3 pixels is widened to exactly 3 so that it can still be seen: 100 to 101
    // becomes 99 to 102.
    if (x1 - x0 < 3) x0 -= 1, x1 = x0 + 3;
    const bool governed = (slots[size_t(i)].flags & PREVIEWGLYPHSLOT::sfGovernedNext) != 0;
    COLORWORD colour;
    // Pairs that are not governed are coloured by the sign of the adjustment. Governed ones show
    // instead whether the slot has a pair value of its own: red if so, grey if not.
    if (!governed)
      colour = it.xAdjust < 0 ? RGB(0, 0, 160) : RGB(160, 160, 0);
    else
      colour = slots[size_t(i)].pairKern != kNoPair ? RGB(255, 0, 0) : kGrey;
    dc.FillSolidRect(LONGRECT(x0, y, x1, y + 2), colour);
  }
}

void WPREVIEW::DrawTableAndBand(AFXDC& dc, const Rect& client) {
  dc.SaveDC();
  // Glyphs scrolled past the glyph area are covered by the bands.
  dc.FillSolidRect(LONGRECT(client.left, 0, client.right, glyphTop - 1), RGB(255, 255, 255));
  if (!tableAtTop) dc.FillSolidRect(LONGRECT(client.left, tableY, client.right, client.bottom), RGB(255, 255, 255));
  // Drawn again because the glyph run came after OnPaint's first band lines and may have covered
  // them.
  Line(dc, kBlack, client.left, glyphTop - 1, client.right, glyphTop - 1);
  if (showKernBand) Line(dc, kGrey, client.left, glyphTop, client.right, glyphTop);
  // The table has five rows of 14 pixels, starting at tableY. The first four describe single
  // glyphs and end at y0 + 56; the last holds the pair values and ends at y0 + 70.
  if (showTable) {
    const int32_t y0 = tableY;
    dc.SelectFont(StockFont(12));
    Line(dc, kBlack, client.left, y0, client.right, y0);
    Line(dc, kBlack, kTableLabelWidth, y0, kTableLabelWidth, y0 + 56);
    Line(dc, kBlack, 56, y0 + 56, 56, y0 + 70);
    // In mode 2 current is the left glyph of the pair, and the table marks the right one.
    const int32_t highlighted = mode == 2 ? current + 1 : current;
    int32_t lastRight = kTableLabelWidth;
    // i counts items and c counts visible columns, so scrolling only changes the start: with
    // tableFirst 3, item 5 stands in column 2.
    for (int32_t i = tableFirst, c = 0; i < itemCount; ++i, ++c) {
      const int32_t x = kTableLabelWidth + kTableColumnWidth * c;
      if (client.right < x) break;
      const PREVIEWRUNITEM& it = items[size_t(i)];
      lastRight = x + kTableColumnWidth;
      if (ItemHasGlyph(i)) {
        const GLYPH* g = font->GetGlyph(it.glyph);
        std::string caption;
        if (tableCaption == 0) {
          caption = g->name ? g->name : "";
        } else if (g->UnicodeCount() == 0) {
          caption = "***";
        } else {
          char buffer[16];
          // Only the first code is printed, with a suffix when there are more. Eight hex digits,
          // the four-byte suffix and the terminator take 13 bytes, so the buffer of 16 is enough.
          std::snprintf(buffer, sizeof buffer, g->UnicodeCount() > 1 ? "%.4X, \xC3\x96" : "%.4X", g->GetUnicode(0));
          caption = buffer;
        }
        const LONGRECT name(x + 3, y0 + 1, x + 50, y0 + 14);
        CentredText(dc, name, caption, kBlack);
        // The test on current matters in mode 2: with no current item (-1), highlighted would be 0
        // and the first column would be marked.
        if (i == highlighted && current >= 0)
          dc.InvertRect(LONGRECT(name.left - 2, name.top, name.right + 2, name.bottom));
        const LONGRECT widthCell(x + 1, y0 + 15, x + 52, y0 + 28);
        dc.FillSolidRect(widthCell, RGB(255, 255, 250));
        CentredText(dc, widthCell, Number(it.advance), kBlack);
        if (it.leftSidebearing != kNoSidebearing) {
          const LONGRECT cell(x + 1, y0 + 29, x + 52, y0 + 42);
          dc.FillSolidRect(cell, RGB(255, 250, 255));
          CentredText(dc, cell, Number(it.leftSidebearing), kBlack);
        }
        if (it.rightSidebearing != kNoSidebearing) {
          const LONGRECT cell(x + 1, y0 + 43, x + 52, y0 + 56);
          dc.FillSolidRect(cell, RGB(250, 255, 255));
          CentredText(dc, cell, Number(it.rightSidebearing), kBlack);
        }
      }
      if (i + 1 < itemCount) {
        // The pair cell is shifted 26 pixels right of the glyph cells so that it sits between the
        // two glyphs it belongs to. The last item has no successor and so no cell.
        const LONGRECT cell(x + 27, y0 + 57, x + 78, y0 + 70);
        const PREVIEWGLYPHSLOT& s = slots[size_t(i)];
        const bool governed = (s.flags & PREVIEWGLYPHSLOT::sfGovernedNext) != 0;
        if (mode == 1) {
          dc.FillSolidRect(cell, RGB(250, 250, 250));
        } else if (s.pairKern == kNoPair) {
          // No pair leaves the cell blank, whereas a pair whose adjustment is zero prints 0 on
          // white.
          dc.FillSolidRect(cell, RGB(255, 255, 255));
        } else {
          COLORWORD fill = it.xAdjust > 0 ? RGB(255, 255, 128) : it.xAdjust < 0 ? RGB(0, 255, 255) : RGB(255, 255, 255);
          // Overrides the sign colours, so with class kerning a governed value is told apart by
          // its grey ground and by its ink.
          if (useClassKerning && it.xAdjust != 0 && governed) fill = RGB(240, 240, 240);
          dc.FillSolidRect(cell, fill);
          const COLORWORD ink = useClassKerning && governed ? (dependMode == 2 ? kGrey : RGB(255, 0, 0)) : kBlack;
          CentredText(dc, cell, Number(it.xAdjust), ink);
        }
        Line(dc, mode == 1 ? kLight : kBlack, cell.right, y0 + 56, cell.right, y0 + 70);
      }
      Line(dc, kLight, x + kTableColumnWidth, y0, x + kTableColumnWidth, y0 + 56);
    }
    static const char* const kLabels[] = {"N", "W", "L", "R", "K"};
    for (int k = 0; k < 5; ++k) {
      CentredText(dc, LONGRECT(client.left, y0 + 1 + 14 * k, client.left + kTableLabelWidth, y0 + 14 + 14 * k),
                  kLabels[k], kGrey);
      // Row lines stop at the last column drawn. The fifth row needs none, as the full-width line
      // at y0 + 70 closes the table.
      if (k < 4) Line(dc, kLight, client.left, y0 + 14 + 14 * k, lastRight, y0 + 14 + 14 * k);
    }
    Line(dc, kBlack, client.left, y0 + 70, client.right, y0 + 70);
  }
  if (showKernBand) {
    const int32_t y = tableTopHeight, h = bandHeight;
    dc.SelectFont(StockFont(0));
    // The band shows only the items of currentLine, each as a cell with its advance and, when
    // kerned, a strip with the adjustment.
    for (int32_t i = 0; i < itemCount; ++i) {
      const PREVIEWRUNITEM& it = items[size_t(i)];
      if (it.line != currentLine || it.glyph == -2) continue;
      const bool governed = (slots[size_t(i)].flags & PREVIEWGLYPHSLOT::sfGovernedNext) != 0;
      const bool continues =
          i + 1 < itemCount && items[size_t(i + 1)].glyph != -2 && items[size_t(i + 1)].line <= it.line;
      int32_t x0 = it.left, x1 = it.right;
      const int32_t kpx = RoundPixel(it.xAdjust * viewMap.scaleX);
      // An unkerned cell is stretched to its neighbour's edge, so that no sliver shows between
      // them. Kerned cells keep their own edges, as the strip accounts for the distance.
      if (it.xAdjust == 0 && continues) {
        if (rightToLeft)
          x0 = items[size_t(i + 1)].right;
        else
          x1 = items[size_t(i + 1)].left;
      }
      dc.FillSolidRect(LONGRECT(x0, y, x1, y + h - 1), RGB(255, 255, 224));
      if (it.xAdjust != 0) {
        const LONGRECT strip =
            rightToLeft ? RectLTRB(x0 - kpx, y, x0, y + h - 1) : RectLTRB(x1, y, x1 + kpx, y + h - 1);
        // A negative adjustment yields a reversed strip that lies over the cell's end. With x1 at
        // 200, an adjustment of -50 and scaleX 0.2, the strip runs from 200 to 190 and is put in
        // order as 190 to 200.
        const LONGRECT ordered(std::min(strip.left, strip.right), strip.top, std::max(strip.left, strip.right),
                               strip.bottom);
        const COLORWORD fill = useClassKerning && governed ? kLight
                               : it.xAdjust > 0            ? RGB(255, 255, 128)
                                                           : RGB(0, 255, 255);
        dc.FillSolidRect(ordered, fill);
        const std::string value = Number(it.xAdjust);
        TEXTSIZE16 size;
        dc.MeasureText(value.c_str(), int32_t(value.size()), &size, false);
        // A value wider than its strip is left out, so it cannot spill over the neighbouring
        // advance.
        if (size.width <= ordered.right - ordered.left) CentredText(dc, ordered, value, kBlack);
      }
      Line(dc, kLight, x0, y, x0, y + h - 2);
      Line(dc, kLight, x1, y, x1, y + h - 2);
      CentredText(dc, LONGRECT(x0, y, x1, y + h - 1), Number(it.advance), mode == 2 ? RGB(160, 160, 160) : kBlack);
      if (showClassFlags && (slots[size_t(i)].flags & PREVIEWGLYPHSLOT::sfClassKey))
        dc.FillSolidRect(LONGRECT(x0, y + h - 1, x1, y + h + 1), RGB(200, 0, 0));
    }
    Line(dc, kBlack, client.left, y, client.right, y);
  }
  dc.RestoreDC();
}

void WPREVIEW::DrawSidebearingHandles(AFXDC& dc) {
  if (current < 0 || current >= itemCount || !ItemHasGlyph(current)) return;
  const PREVIEWRUNITEM& it = items[size_t(current)];
  const int32_t b = it.baseline, t = it.lineTop;
  // Items carry their line number, so a lower number on the item before means that this one starts
  // a line.
  const bool firstOfLine = current == 0 || items[size_t(current - 1)].line < it.line;
  dc.SaveDC();
  dc.SelectFont(StockFont(0));
  const COLORWORD ink = RGB(20, 20, 20);
  CPixMap* sheet = StockPixMap(2);
  // Left line and handle.
  {
    const int32_t x = it.left;
    Line(dc, ink, x, t, x, b);
    Line(dc, ink, x - 10, b, x + 10, b);
    Line(dc, kBlack, x, b, x, b + handleDepth);
    // In left-to-right text the first glyph of a line keeps its left line but gets no handle
    // picture. In right-to-left text the starting edge is the right one, and its whole block is
    // skipped below.
    if (sheet && (rightToLeft || !firstOfLine)) dc.DrawPixMapAligned(sheet, x, b + handleDepth, 18, 0, 9, 15, 36, 2);
    if (it.leftSidebearing != kNoSidebearing) {
      dc.SetForeColor(kBlack);
      dc.DrawText(RectLTRB(x - 60, b + handleDepth - 16, x - 2, b + handleDepth - 2),
                  Number(it.leftSidebearing).c_str(), DT_RIGHT | DT_SINGLELINE, false, 1);
    }
  }
  // Right line and handle.
  if (!(rightToLeft && firstOfLine)) {
    const int32_t x = it.right;
    Line(dc, ink, x, t, x, b);
    Line(dc, ink, x - 10, b, x + 10, b);
    Line(dc, kBlack, x, b, x, b + handleDepth);
    if (sheet) dc.DrawPixMapAligned(sheet, x, b + handleDepth, 9, 0, 9, 15, 36, 2);
    int32_t textTop = b + handleDepth - 16;
    dc.SetForeColor(kBlack);
    if (it.rightSidebearing != kNoSidebearing) {
      dc.DrawText(RectLTRB(x + 3, textTop, x + 63, textTop + 14), Number(it.rightSidebearing).c_str(), DT_SINGLELINE,
                  false, 1);
      // The advance goes 12 pixels below the sidebearing, or is moved down 7 when it stands alone.
      textTop += 12;
    } else {
      textTop += 7;
    }
    dc.DrawText(RectLTRB(x + 3, textTop, x + 63, textTop + 14), Number(it.advance).c_str(), DT_SINGLELINE, false, 1);
  }
  if (sheet && (classes.keyOfCurrent.count || classes.memberOfCurrent.count || classes.keyOfNext.count))
    dc.DrawPixMapAligned(sheet, (it.left + it.right) / 2, b + 10, 45, 13, 11, 10, 36, 2);
  dc.RestoreDC();
}

void WPREVIEW::DrawKerningHandle(AFXDC& dc) {
  // A pair needs a following item on the same line; this also makes reading items at current + 1
  // valid further down.
  if (current < 0 || current + 1 >= itemCount || LineEndsAfter(current)) return;
  const PREVIEWRUNITEM& it = items[size_t(current)];
  const int32_t b = it.baseline;
  const bool locked = PairLocked(current);
  const int32_t x = KerningHandleX(), e = rightToLeft ? it.left : it.right;
  dc.SaveDC();
  dc.SelectFont(StockFont(0));
  // A locked pair loses its lines, handle and value, but its class marks are still drawn.
  if (!locked) {
    // Grey marks the glyph's own edge and black the handle's position. When the two coincide, the
    // grey line alone is kept above the baseline.
    Line(dc, kGrey, e, it.lineTop, e, b);
    if (x != e) Line(dc, kBlack, x, it.lineTop, x, b);
    Line(dc, kBlack, x, b, x, b + handleDepth);
    if (CPixMap* sheet = StockPixMap(2)) dc.DrawPixMapAligned(sheet, x, b + handleDepth, 0, 0, 9, 15, 36, 2);
    const std::string value = Number(it.xAdjust);
    TEXTSIZE16 size;
    dc.MeasureText(value.c_str(), int32_t(value.size()), &size, false);
    const LONGRECT box(x + 2, b + handleDepth - 9, x + 4 + size.width, b + handleDepth - 9 + size.height);
    dc.FillSolidRect(box, kBlack);
    dc.SetColors(RGB(255, 255, 255), kBlack);
    dc.DrawText(box, value.c_str(), DT_SINGLELINE, false, 1);
  }
  // The class marks of the pair: the left glyph's left classes, the right
  // glyph's right classes (the member picture when it only belongs).
  if (CPixMap* sheet = StockPixMap(2)) {
    const PREVIEWRUNITEM& next = items[size_t(current + 1)];
    if (classes.keyOfCurrent.count || classes.memberOfCurrent.count)
      dc.DrawPixMapAligned(sheet, (it.left + it.right) / 2, b + 10, classes.memberOfCurrent.count ? 103 : 90, 12, 12,
                           11, 36, 2);
    if (classes.keyOfNext.count || classes.memberOfNext.count)
      dc.DrawPixMapAligned(sheet, (next.left + next.right) / 2, b + 10, classes.memberOfNext.count ? 77 : 64, 12, 12,
                           11, 36, 2);
  }
  dc.RestoreDC();
}

// Works on the half-open range from selFirst to selLast: 2 and 5 invert items 2, 3 and 4, and
// equal ends invert nothing.
void WPREVIEW::DrawSelection(AFXDC& dc, const Rect& client) {
  if (selFirst < 0 || selLast < 0 || selFirst > selLast) return;
  const int32_t areaTop = glyphTop + 2, areaBottom = client.bottom - bottomReserved - 2;
  for (int32_t i = selFirst; i < selLast && i < itemCount; ++i) {
    const PREVIEWRUNITEM& it = items[size_t(i)];
    int32_t left = it.left, right = it.right;
    // Each box ends where the next glyph begins. Gaps between glyphs are thus filled, and kerned
    // overlaps are not inverted twice, which would turn them back to normal.
    if (i + 1 < itemCount && !LineEndsAfter(i)) {
      if (rightToLeft)
        left = items[size_t(i + 1)].right;
      else
        right = items[size_t(i + 1)].left;
    }
    // Clipped to the glyph area so that the bands and the margins are not inverted. An item
    // scrolled out of view ends up with an empty box and is skipped.
    const LONGRECT box(std::max<int32_t>(left, client.left + 2), std::max(it.lineTop, areaTop),
                       std::min<int32_t>(right, client.right - 2), std::min(it.lineBottom, areaBottom));
    if (box.left < box.right && box.top < box.bottom) dc.InvertRect(box);
  }
}

void WPREVIEW::DrawFrameMode(AFXDC& dc) {
  if (current < 0 || current >= itemCount) return;
  const __RECT<short>& box = items[size_t(current)].box;
  // A glyph with an empty box gets no frame; otherwise the margin of 30 would draw one around
  // nothing.
  if (box.IsEmpty()) return;
  const LONGRECT r(box.left - 30, box.top - 30, box.right + 30, box.bottom + 30);
  dc.FrameRectGray(r);
  // A second frame one pixel inside the first makes the border thicker.
  dc.FrameRectGray(LONGRECT(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1));
}
