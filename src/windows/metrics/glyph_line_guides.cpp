// The glyph line's global guides and the value table's placement: a guide
// pulled out of the kerning band (in every master), a guide dragged (in the
// master shown), and the table moved to the top or the bottom of the view.
#include <algorithm>
#include <cstdlib>

#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph_hints.h"
#include "windows/metrics/glyph_line_view.h"

namespace {

// The two kShow values are bits of paintOptions and the two Locked values are bits of lockOptions,
// so a mask must be tested against its own word.
constexpr uint32_t kShowGuides = 0x40000;
constexpr uint32_t kGuidesLocked = 2;
constexpr int16_t kGuideCursor = 195;
// What a guide drag tells the font's windows.
constexpr int32_t kGuidesChanged = 8, kMeasurementChanged = 16, kVerticalMetricsChanged = 128;
constexpr uint32_t kShowVerticalMetrics = 0x1000, kVerticalMetricsLocked = 0x400;

}  // namespace

// Turns font units into a view y on the current line: with the baseline at 300 and scaleY at -0.5,
// the value 400 lands at 100. The presses and moves below apply the inverse.
int32_t WPREVIEW::FontValueY(int32_t value) const { return CurrentBaseline() + RoundPixel(value * viewMap.scaleY); }

// Returns the index of the first guide within the hit distance, or -1, also while guides are
// hidden or locked. Records with a non-zero width are passed over, as in DrawGuides.
int32_t WPREVIEW::HitTestGuide(int32_t y) const {
  if (!font || !font->guides || !(paintOptions & kShowGuides) || (lockOptions & kGuidesLocked)) return -1;
  EXARRAY<SHINT>* guides = font->guides->Guides(1);
  const int32_t l = std::clamp(layer, 0, font->guides->layers - 1);
  const int32_t distance = AfxGetOptionsOrDefaults().EditHitDistance;
  for (int32_t i = 0; guides && i < guides->count; ++i) {
    const SHINT& g = guides->GetAt(i)[l];
    if (g.width == 0 && std::abs(FontValueY(g.position) - y) <= distance) return i;
  }
  return -1;
}

// Returns 0 for the measurement line, 2 to 5 for a line of the master, or -1. These codes become
// dragGuide and must match the cases of SetDraggedValue.
int32_t WPREVIEW::HitTestVerticalMetric(int32_t y) const {
  if (!font || (lockOptions & kVerticalMetricsLocked)) return -1;
  const int32_t distance = AfxGetOptionsOrDefaults().EditHitDistance;
  // Tested before the display bit, so the measurement line can be grabbed while the other lines
  // are hidden, and it wins where they overlap.
  if (useMeasurementLine && std::abs(FontValueY(font->measurement) - y) <= distance) return 0;
  if (!(paintOptions & kShowVerticalMetrics)) return -1;
  for (int32_t kind = 2; kind <= 5; ++kind)
    if (std::abs(FontValueY(GetMetricLine(*font, layer, kind)) - y) <= distance) return kind;
  return -1;
}

// Reads through dragKind and dragGuide without checking them, so both must be set, and the guide
// must still exist, before the call.
int32_t WPREVIEW::DraggedValue() const {
  if (dragKind == kDragGuide)
    return font->guides->Guides(1)->GetAt(dragGuide)[std::clamp(layer, 0, font->guides->layers - 1)].position;
  return dragGuide == 0 ? font->measurement : GetMetricLine(*font, layer, dragGuide);
}

// Expects a value already clamped to 16 bits, since a guide position is stored through a narrowing
// cast.
void WPREVIEW::SetDraggedValue(int32_t v) {
  if (dragKind == kDragGuide) {
    SHINT* record = font->guides->Guides(1)->GetAt(dragGuide);
    const int32_t l = std::clamp(layer, 0, font->guides->layers - 1);
    // A pulled guide stays one guide in every master; an existing one
    // moves in the master shown.
    for (int32_t m = 0; m < font->guides->layers; ++m)
      if (pullingGuide || m == l) record[m].position = int16_t(v);
    return;
  }
  MASTERRECORD& master = font->masters.masters[std::clamp(layer, 0, 15)];
  switch (dragGuide) {
    // The measurement is one value for the whole font; the other cases write to the record of the
    // shown master.
    case 0:
      font->measurement = v;
      break;
    case 2:
      master.ascender = v;
      break;
    case 3:
      master.descender = v;
      break;
    case 4:
      master.x_height = v;
      break;
    default:
      master.cap_height = v;
      break;
  }
}

// Returns true when the press starts a drag, with the mouse captured. The table's box is tried
// first and in every mode, then guides, metric lines and the kerning band, none of which respond
// in mode 3.
bool WPREVIEW::PressGuideOrTable(int32_t x, int32_t y) {
  Rect client{0, 0, 0, 0};
  GetClientRect(&client);
  // The placement box at the right end of the table's top row.
  if (showTable && y >= tableY + 3 && y < tableY + 13 && x > client.right - 15) {
    tableDrag = 1;
    dragging = 1;
    // Starts at the present side, so a release can tell whether the drag chose another one.
    tableDragTop = tableAtTop;
    SetCapture();
    Invalidate();
    return true;
  }
  if (mode == 3 || !font) return false;
  const int32_t hit = HitTestGuide(y), line = hit < 0 ? HitTestVerticalMetric(y) : -1;
  dragKind = kDragGuide;
  if (hit >= 0) {
    dragGuide = hit;
  } else if (line >= 0) {
    dragGuide = line;
    dragKind = kDragMetricLine;
  } else if (showKernBand && y >= tableTopHeight && y <= tableTopHeight + kernBandHeight) {
    // A new guide out of the kerning band, in every master.
    pullingGuide = 1;
    // Without this bit the new guide would be neither drawn nor found by HitTestGuide.
    paintOptions |= kShowGuides;
    if (!font->guides) font->guides = new GLYPHGUIDES(std::max(font->LayerCount(), 1));
    // A press above the glyph area counts as its top edge. With the baseline at 300 and scaleY at
    // -0.5, y 100 gives 400.
    const int32_t v = RoundPixel((std::max(y, glyphTop + 2) - CurrentBaseline()) / viewMap.scaleY);
    // One record for each layer of the guide set, so the pulled guide starts at the same height in
    // all of them.
    std::vector<SHINT> values(size_t(font->guides->layers));
    for (SHINT& s : values) s.position = int16_t(std::clamp(v, -32768, 32767)), s.width = 0;
    dragGuide = font->guides->AddGuide(1, values.data());
  } else {
    dragKind = kDragNone;
    return false;
  }
  // Must follow the choice of dragKind and dragGuide, which decide what DraggedValue reads.
  guideBefore = DraggedValue();
  dragging = 1;
  SetCapture();
  SetAppCursor(kGuideCursor);
  Invalidate();
  return true;
}

void WPREVIEW::MoveGuideOrTable(int32_t x, int32_t y) {
  if (tableDrag) {
    if (!Moved() && std::abs(x - pressX) < 3 && std::abs(y - pressY) < 3) return;
    // Moves the press point far off, so the three-pixel threshold no longer holds back the table
    // when the pointer returns to where it started.
    pressX = -200;
    Rect client{0, 0, 0, 0};
    GetClientRect(&client);
    tableDragTop = y < client.bottom / 2 ? 1 : 0;
    Invalidate();
    return;
  }
  if ((dragKind != kDragGuide && dragKind != kDragMetricLine) || !font || dragGuide < 0) return;
  // The guide list may have shrunk since the press, so the index is checked again before
  // DraggedValue uses it.
  if (dragKind == kDragGuide && (!font->guides || dragGuide >= font->guides->Guides(1)->count)) return;
  const int32_t yy = std::max(y, glyphTop + 2);
  if (!Moved() && std::abs(yy - pressY) < 3) return;
  pressX = -200;
  int32_t v = std::clamp(RoundPixel((yy - CurrentBaseline()) / viewMap.scaleY), -32768, 32767);
  SnapToNodeHeight(&v, &x);
  // Skips the write and the repaint while the pointer moves within the same font unit or stays
  // snapped to the same height.
  if (DraggedValue() == v) return;
  SetDraggedValue(v);
  Invalidate();
}

void WPREVIEW::ReleaseGuideOrTable(int32_t x, int32_t y) {
  if (tableDrag) {
    const bool moved = Moved() || std::abs(x - pressX) > 2 || std::abs(y - pressY) > 2;
    tableDrag = 0;
    // A drag that ends on the side it began on changes nothing; just the drag feedback is painted
    // away.
    if (moved && tableDragTop == tableAtTop) {
      Invalidate();
      return;
    }
    // A plain click flips the side, while a drag takes the half of the view it ended in: from the
    // top, either a click or a drag to the lower half gives 0.
    tableAtTop = moved ? tableDragTop : !tableAtTop;
    if (OPTIONS* o = AfxGetOptions()) o->PreviewPanelTop = tableAtTop;
    RecalcBands();
    ResetOrigin(false, true);
    Layout();
    Invalidate();
    return;
  }
  if (dragKind == kDragGuide || dragKind == kDragMetricLine) {
    // Every window showing the font draws the guides or lines again.
    const int32_t what = dragKind == kDragGuide ? kGuidesChanged
                         : dragGuide == 0       ? kMeasurementChanged
                                                : kVerticalMetricsChanged;
    // The state is cleared after the notice's kind was worked out from it. The notice is sent even
    // when nothing moved, because a pulled guide was already added at the press.
    pullingGuide = 0;
    dragKind = kDragNone;
    dragGuide = -1;
    SendToMainWindow(kMsgFontChanged, WPARAM(TheFontList().IndexOf(font)), what);
    Invalidate();
  }
}

// The first matching case wins, and 0 means no special cursor. The tests mirror what a press would
// do, so a change in PressGuideOrTable needs its counterpart here.
int16_t WPREVIEW::CursorAt(int32_t x, int32_t y) {
  if (panning) return 172;
  if (showTable && tableY <= y && y < tableY + tableHeight) return 0;
  if (mode != 3 && showKernBand && y >= tableTopHeight && y < tableTopHeight + kernBandHeight) return kGuideCursor;
  // Preview mode, or the Space bar held (key 49): the hand.
  if (mode == 0 || (GetAsyncKeyState(49) & 0x8000) != 0) return hScrollShown || vScrollShown ? 172 : 0;
  if (mode == 3) return 213;
  if (HitTestGuide(y) >= 0 || HitTestVerticalMetric(y) >= 0) return kGuideCursor;
  int32_t part = kPartNone;
  const int32_t index = HitTestPart(x, y, &part, false);
  if (index < 0) return 0;
  if (part == kPartLeft || part == kPartRight) return 224;
  if (mode == 1 && part == kPartGlyph && index == current) {
    const int32_t distance = AfxGetOptionsOrDefaults().EditHitDistance;
    return std::abs(y - items[size_t(index)].baseline) <= distance ? kGuideCursor : 210;
  }
  // In a pair the right glyph, at current + 1, shows the cursor, unless the pair is locked.
  if (mode == 2 && part == kPartGlyph && index == current + 1 && !PairLocked(current)) return 210;
  return 0;
}

void WPREVIEW::DrawGuides(AFXDC& dc, const Rect& client) {
  if (!font || mode == 3) return;
  const LONGRECT area(client.left + 2, glyphTop + 2, client.right - 2, client.bottom - bottomReserved - 2);
  if (paintOptions & kShowVerticalMetrics) {
    // The lines of the master at the current line's baseline; the
    // measurement line is the line view's own.
    VIEWMAP atLine = viewMap;
    atLine.originY = CurrentBaseline();
    DRAWPARAMS params(layer, nullptr, paintOptions | 0x40000000u, &atLine);
    const int32_t measurement = font->measurement;
    // The font's own value is zeroed just for the call; leaving before it is put back would lose
    // the measurement.
    font->measurement = 0;
    DrawFontMetricLines(&params, &dc, font, area);
    font->measurement = measurement;
  }
  if (useMeasurementLine)
    for (int32_t i = 0; i < itemCount; ++i) {
      if (i > 0 && items[size_t(i)].line == items[size_t(i - 1)].line) continue;
      const int32_t y = items[size_t(i)].baseline + RoundPixel(font->measurement * viewMap.scaleY);
      dc.FillSolidRect(LONGRECT(area.left - 1, y, area.right + 1, y + 1),
                       items[size_t(i)].line == currentLine ? RGB(0, 0, 0) : RGB(160, 160, 160));
    }
  if (!font->guides || !(paintOptions & kShowGuides)) return;
  EXARRAY<SHINT>* guides = font->guides->Guides(1);
  const int32_t l = std::clamp(layer, 0, font->guides->layers - 1);
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const COLORWORD colour = RGB(o.ColorGlobalGuide.red, o.ColorGlobalGuide.green, o.ColorGlobalGuide.blue);
  for (int32_t i = 0; guides && i < guides->count; ++i) {
    const SHINT& g = guides->GetAt(i)[l];
    if (g.width != 0) continue;
    const int32_t y = FontValueY(g.position);
    // A guide outside the glyph area is skipped, so it does not paint over the bands around it.
    if (y < glyphTop + 2 || y > client.bottom - bottomReserved - 2) continue;
    dc.FillSolidRect(LONGRECT(client.left + 1, y, client.right - 1, y + 1), colour);
  }
}

// Moves *height, in font units, to a height on the current glyph and returns whether it changed.
// With x given and ContourSnapAllPoints off it takes the contour point under the pointer;
// otherwise it takes the nearest point height, wherever that point lies across the glyph.
bool WPREVIEW::SnapToNodeHeight(int32_t* height, const int32_t* x) {
  if (!font || current < 0 || current >= itemCount || !ItemHasGlyph(current)) return false;
  const GLYPH* g = font->GetGlyph(items[size_t(current)].glyph);
  if (!g || g->nodeCount == 0) return false;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  // The glyph as the line draws it: its origin at the item's left end on
  // its baseline.
  VIEWMAP map = viewMap;
  map.originX = items[size_t(current)].left;
  map.originY = items[size_t(current)].baseline;
  const int l = std::clamp(int(layer), 0, g->layers - 1);
  const DRAWPARAMS params(l, nullptr, paintOptions, &map);
  const int32_t device = map.ToDeviceY(*height);
  if (x && !o.ContourSnapAllPoints) {
    int part = -1;
    double t = 1.0;
    const int node =
        HitTest(g, &params, o.EditHitDistance, PackShortPoint(*x, device), kHitNodes | kHitSegments, &part, &t, -1);
    // Nothing under the pointer leaves the height as it was, without trying the node heights
    // below.
    if (node < 0) return false;
    const int32_t snapped = PackedY(g->PointOnSegment(l, nullptr, node, part < 0 ? 0 : part, t));
    const bool changed = snapped != *height;
    *height = snapped;
    return changed;
  }
  const bool nodesShown = (paintOptions & 1) && (o.PreviewSnapStyle & 0x10);
  // With nodes not shown, or the style bit off, the distance is 0 and a point must fall on the
  // same pixel row to attract.
  const int32_t distance = nodesShown ? o.EditHitDistance : 0;
  int32_t best = distance + 1, value = *height;
  bool previousSelected = false;
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    const bool selected = n->IsSelected();
    // A node's further points count when paint bit 2 is set or when it and the node before it are
    // both selected; otherwise just its first point does.
    const int count = (paintOptions & 2) || (selected && previousSelected) ? n->PointCount() : 1;
    for (int p = 0; p < count; ++p) {
      const int32_t y = n->Y(p, l, g->layers);
      const int32_t e = std::abs(map.ToDeviceY(y) - device);
      // Distances are compared in pixels, so the pull feels the same at any zoom. With a distance
      // of 5, best starts at 6 and 5 still snaps; on a tie the earlier point stays.
      if (e < best) best = e, value = y;
    }
    previousSelected = selected;
  }
  const bool changed = value != *height;
  *height = value;
  return changed;
}
