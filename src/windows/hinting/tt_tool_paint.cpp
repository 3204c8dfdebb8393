// The hinting view: the raster at the current size, the pixel grid, the
// zones at that size, the hinted points with their numbers and the hint
// commands.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_pane.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/hinting/tt_tool.h"

namespace {

constexpr COLORWORD kRasterColour = MakeColorWord(0xFF, 0xC8, 0xC8, 0xC8);
constexpr COLORWORD kGridColour = MakeColorWord(0xFF, 0xE4, 0xE4, 0xF0);
constexpr COLORWORD kZoneColour = MakeColorWord(0xFF, 0xDD, 0xEE, 0xFF);
constexpr COLORWORD kOnColour = MakeColorWord(0xFF, 0x00, 0x00, 0xC0);
constexpr COLORWORD kOffColour = MakeColorWord(0xFF, 0xC0, 0x40, 0x00);
constexpr COLORWORD kOutlineColour = MakeColorWord(0xFF, 0x40, 0x40, 0x40);
constexpr COLORWORD kLinkColour = MakeColorWord(0xFF, 0x00, 0x80, 0x80);
// Used for deltas of the direction not being edited, which stay visible but fainter.
constexpr COLORWORD kLightLinkColour = MakeColorWord(0xFF, 0x00, 0xC0, 0xC0);
constexpr COLORWORD kWhite = MakeColorWord(0xFF, 0xFF, 0xFF, 0xFF);
// The side of an icon's cell in the icon strip, in pixels; the offsets into the strip are
// multiples of it.
constexpr int32_t kIconSize = 13;
constexpr COLORWORD kHotColour = MakeColorWord(0xFF, 0xE0, 0x00, 0x00);
constexpr COLORWORD kHighlightColour = MakeColorWord(0xFF, 0xFF, 0x00, 0x00);
constexpr COLORWORD kStemNameGround = MakeColorWord(0xFF, 0xD2, 0xD2, 0xD2);
// Length of an arrow head in device pixels, so it does not grow with the zoom.
constexpr double kLinkArrow = 8;
constexpr COLORWORD kBitmapColour = MakeColorWord(0xFF, 0x00, 0x00, 0x00);
// Lighter than kRasterColour, since the raster is painted over the stored bitmap: what stays light
// is set in the stored bitmap but not in the raster.
constexpr COLORWORD kStoredColour = MakeColorWord(0xFF, 0xE0, 0xE0, 0xE0);
constexpr COLORWORD kDifferenceColour = MakeColorWord(0xFF, 0xFF, 0x00, 0x00);

}  // namespace

// Paints from back to front: zones, stored bitmap, differences, raster, grid, outline, commands,
// problem marks and finally the picks. The order matters because the layers are opaque; a raster
// drawn after the grid would hide it. Nothing is drawn until the tool is ready and there is a
// glyph and a font.
void TTTOOL::Paint(AFXDC* dc) {
  if (!ready || !canvas->glyph || !canvas->font) return;
  // DrawZoneNames only widens rightMarkerWidth, so without this reset the width of a name that has
  // gone would linger.
  leftMarkerWidth = rightMarkerWidth = 0;
  dc->SaveDC();
  DrawZones(dc);
  const int32_t stored = StoredBitmap(interpreter.ppm);
  const GLYPHBITMAP* bitmap = stored >= 0 ? &canvas->glyph->bitmaps.data[stored] : nullptr;
  if (mode == kTthModeBitmap) {
    // The bitmap being painted (or the raster to start from), nothing else
    // but the grid and the hinted outline.
    if (bitmap && bitmap->image)
      DrawBitmapPixels(dc, *bitmap->image, bitmap->xOffset, bitmap->yOffset, true, true, kBitmapColour);
    else
      DrawBitmapPixels(dc, raster, rasterBox[0] / 64, rasterBox[1] / 64, false, true, kRasterColour, true);
    if (showGrid) DrawGrid(dc);
    if (showOutline) DrawPoints(dc);
    dc->RestoreDC();
    return;
  }
  // The stored bitmap appears together with the raster for comparison, and the differences are
  // marked just when there is a stored bitmap to compare with.
  if (bitmap && bitmap->image && showRaster) {
    DrawBitmapPixels(dc, *bitmap->image, bitmap->xOffset, bitmap->yOffset, true, false, kStoredColour);
    if (highlightBitmapDifferences) DrawBitmapDifferences(dc, *bitmap);
  }
  if (showRaster) DrawRaster(dc);
  if (showGrid) DrawGrid(dc);
  if (showOutline) DrawPoints(dc);
  DrawCommands(dc);
  DrawProblems(dc);
  // The picked points, in exclusive-or: drawn again they are gone.
  for (int32_t p : {hotPoint, startPoint, secondPoint}) DrawPointMarker(dc, p, false);
  // Drawn thicker than the other picks, so the target can be told from a start point in the same
  // view.
  DrawPointMarker(dc, targetPoint, true);
  DrawCommandHighlight(dc, listCommand);
  dc->RestoreDC();
}

// Inverts a ring around a point; a number outside the point list, such as -1 for no pick, draws
// nothing. The four strips must not overlap, because a pixel inverted twice is back to its old
// colour. For the target the top covers rows y - 5 and y - 4, the bottom y + 4 and y + 5, and the
// sides just the rows y - 3 to y + 3 between them.
void TTTOOL::DrawPointMarker(AFXDC* dc, int32_t point, bool target) {
  const std::vector<TTH_POINT>& points = Points();
  if (point < 0 || point >= int32_t(points.size())) return;
  const LONGPOINT d = PointToDevice(points[size_t(point)].x, points[size_t(point)].y);
  const int32_t x = int32_t(d.x), y = int32_t(d.y);
  // An 11 x 11 ring; the target's is two pixels thick.
  const int32_t t = target ? 2 : 1;
  dc->InvertRect(RectLTRB(x - 5, y - 5, x + 6, y - 5 + t));
  dc->InvertRect(RectLTRB(x - 5, y + 6 - t, x + 6, y + 6));
  dc->InvertRect(RectLTRB(x - 5, y - 5 + t, x - 5 + t, y + 6 - t));
  dc->InvertRect(RectLTRB(x + 6 - t, y - 5 + t, x + 6, y + 6 - t));
}

// Shows or removes a marker without a repaint. A second call with the same point and target flag
// erases the first, provided the point and the view have not moved in between; otherwise a stray
// ring remains.
void TTTOOL::XorPointMarker(int32_t point, bool target) {
  LPane* pane = canvas->GetPane();
  if (!ready || point < 0 || !pane || !pane->GetMacPort()) return;
  {
    // The inner block ends the drawing context's life before the port is flushed.
    AFXDC dc = AFXDC::AFXDCOnHost(pane);
    DrawPointMarker(&dc, point, target);
  }
  // Drawn outside a paint: the window's buffer reaches the screen when
  // flushed.
  QDFlushPortBuffer(pane->GetMacPort(), nullptr);
}

// Draws an image whose pixels are those of the current size, scaled to the view. Coordinates go
// from pixels to font units and then through viewMap, so the image lies on the same place as the
// outline.
void TTTOOL::DrawBitmapPixels(AFXDC* dc, const IMAGE& image, int32_t x0, int32_t y0, bool rowsUp, bool frame,
                              COLORWORD colour, bool dots) {
  if (!image.HasContent()) return;
  // Font units per pixel, with the size held at 1 or more to avoid dividing by zero. At 1000 units
  // per em and size 20 this is 50; with a view scale of 0.2 a pixel is then p = 10 device pixels
  // wide.
  const double s = double(interpreter.upm) / std::max(interpreter.ppm, 1);
  const int32_t p = std::max(1, int32_t(std::lround(s * canvas->viewMap.scaleX)));
  // (x0, y0): the lower-left corner in pixels when the rows run upward,
  // the upper-left one when they run down.
  for (int j = 0; j < image.height; ++j)
    for (int i = 0; i < image.width; ++i) {
      if (!image.GetPixel(i, j)) continue;
      // Gives the lower edge of the pixel's row. With rows running down from y0 = 10, image row 0
      // is the pixel between 9 and 10, so its lower edge is 10 - 0 - 1 = 9.
      const int32_t row = rowsUp ? y0 + j : y0 - j - 1;
      const LONGPOINT d = canvas->viewMap.ToDeviceXY(int32_t(std::lround((x0 + i) * s)) + interpreter.ZeroX(),
                                                     int32_t(std::lround(row * s)) + interpreter.ZeroY());
      const int32_t dx = int32_t(d.x), dy = int32_t(d.y);
      // A dot leaves a quarter of the pixel free around it: for p = 12 it runs from dx + 3 up to
      // but not including dx + 10. Below 4 device pixels there is no room for that and the full
      // square is drawn. The full square is one device pixel larger than p, which closes gaps left
      // by rounding.
      if (dots && p >= 4)
        dc->FillSolidRect(RectLTRB(dx + p / 4, dy - p + p / 4, dx + p - p / 4 + 1, dy - p / 4 + 1), colour);
      else
        dc->FillSolidRect(RectLTRB(dx, dy - p, dx + p + 1, dy + 1), colour);
    }
  if (frame) {
    // The frame needs the lower edge of the whole image: with rows running down from 10 and a
    // height of 8 it is 2. Corner a is the upper left, b the lower right.
    const int32_t bottom = rowsUp ? y0 : y0 - image.height;
    const LONGPOINT a =
        canvas->viewMap.ToDeviceXY(int32_t(std::lround(x0 * s)) + interpreter.ZeroX(),
                                   int32_t(std::lround((bottom + image.height) * s)) + interpreter.ZeroY());
    const LONGPOINT b = canvas->viewMap.ToDeviceXY(int32_t(std::lround((x0 + image.width) * s)) + interpreter.ZeroX(),
                                                   int32_t(std::lround(bottom * s)) + interpreter.ZeroY());
    // The frame stands a third of a pixel outside the image, so it does not cover the outermost
    // pixels.
    const int32_t g = p / 3;
    dc->FrameRect(RectLTRB(int32_t(a.x) - g, int32_t(a.y) - g, int32_t(b.x) + g + 1, int32_t(b.y) + g + 1),
                  StockBrush(0));
  }
}

// Marks the pixels set in just one of the stored bitmap and the raster. The stored one is copied
// into a scratch image covering both boxes, the raster is combined with it by exclusive-or, and
// the result is drawn like a bitmap. The caller must have checked that bitmap.image is there.
void TTTOOL::DrawBitmapDifferences(AFXDC* dc, const GLYPHBITMAP& bitmap) {
  // Both in pixels with rows running upward: the union of their boxes.
  const IMAGE& stored = *bitmap.image;
  // rasterBox holds the raster's left and top in 64ths of a pixel. The stored bitmap is placed by
  // its lower edge, so the height is taken off: a top of 640 is pixel 10, and with 12 rows the
  // lower edge is -2.
  const int32_t rx0 = rasterBox[0] / 64, ry0 = rasterBox[1] / 64 - raster.height;
  const int32_t left = std::min<int32_t>(bitmap.xOffset, rx0), bottom = std::min<int32_t>(bitmap.yOffset, ry0);
  const int32_t right = std::max<int32_t>(bitmap.xOffset + stored.width, rx0 + raster.width);
  const int32_t top = std::max<int32_t>(bitmap.yOffset + stored.height, ry0 + raster.height);
  // An empty union has nothing to compare and would give the scratch image no size.
  if (right <= left || top <= bottom) return;
  IMAGE differ;
  differ.Allocate(right - left, top - bottom);
  differ.Clear(0);
  for (int j = 0; j < stored.height; ++j)
    for (int i = 0; i < stored.width; ++i)
      if (stored.GetPixel(i, j)) differ.SetPixel(bitmap.xOffset - left + i, bitmap.yOffset - bottom + j, 1);
  for (int j = 0; raster.HasContent() && j < raster.height; ++j)
    for (int i = 0; i < raster.width; ++i)
      if (raster.GetPixel(i, j)) {
        // Turns the raster's rows over, since its row 0 is the top one. With ry0 = -2, 12 rows and
        // bottom = -3, row 0 lands in row -2 + 12 - 1 - 0 + 3 = 12 of the scratch image, which is
        // pixel row 9, just below the top at 10.
        const int32_t x = rx0 - left + i, y = ry0 + raster.height - 1 - j - bottom;
        // A pixel set in both images is cleared again, and one set in the raster alone is added.
        differ.SetPixel(x, y, differ.GetPixel(x, y) ? 0 : 1);
      }
  DrawBitmapPixels(dc, differ, left, bottom, true, false, kDifferenceColour);
}

// Paints the zone bands across the window, then their names, markers and deltas on top. Bands come
// first so that they do not cover what is written over them.
void TTTOOL::DrawZones(AFXDC* dc) {
  Rect client;
  canvas->GetClientRect(&client);
  auto band = [&](int32_t low, int32_t high) {
    // Device y may run against font y, so the two edges are put in order before the rectangle is
    // made. The added 1 keeps a zone of no width visible as a line.
    const long y0 = canvas->viewMap.ToDeviceY(high), y1 = canvas->viewMap.ToDeviceY(low);
    dc->FillSolidRect(RectLTRB(client.left, int32_t(std::min(y0, y1)), client.right, int32_t(std::max(y0, y1)) + 1),
                      kZoneColour);
  };
  // A bottom zone reaches down from its position and a top zone up: position 0 with width 12
  // covers -12 to 0, position 700 covers 700 to 712.
  for (const TTH_ZONE& z : interpreter.baseBottomZones) band(z.position - z.width, z.position);
  for (const TTH_ZONE& z : interpreter.baseTopZones) band(z.position, z.position + z.width);
  DrawZoneNames(dc, client);
  // The zone markers at the left edge, bottom zones first: where a press
  // starts a zone-delta drag.
  const int bottoms = int(interpreter.baseBottomZones.size());
  const int count = bottoms + int(interpreter.baseTopZones.size());
  for (int k = 0; k < count; ++k) {
    const TTH_ZONE& z =
        k < bottoms ? interpreter.baseBottomZones[size_t(k)] : interpreter.baseTopZones[size_t(k - bottoms)];
    // Markers are shifted 2 pixels to the right per zone, so those of zones at nearly the same
    // height do not hide each other completely; zone 2 is at the left edge plus 6. DrawZoneDeltas
    // uses the same formula and must stay in step with it.
    const int32_t x = client.left + 2 + 2 * k, y = int32_t(canvas->viewMap.ToDeviceY(z.position));
    // The square lies behind the marker, so it has to be filled before the icon is drawn.
    if (k == currentZone) dc->FillSolidRect(RectLTRB(x - 7, y - 7, x + 7, y + 7), kHotColour);
    DrawIcon(dc, x, y, k < bottoms ? kTthIconBottomZone : kTthIconTopZone, 34);
  }
  DrawZoneDeltas(dc);
}

void TTTOOL::DrawZoneNames(AFXDC* dc, const Rect& client) {
  const FONT* font = canvas->font;
  if (!font) return;
  // While the view is scrolling by itself the names are measured but not drawn, so
  // rightMarkerWidth stays right.
  const bool labels = !(canvas->viewFlags & kViewAutoScrolling);
  dc->SelectFont(StockFont(1));
  // Each name at the right edge just under its band, at most 38 pixels of
  // it; the edge keeps room for the widest.
  auto name = [&](const EXARRAY<TTZONE>& records, size_t i, int32_t low) {
    // The interpreter's zones and the font's records are paired by index, and there may be fewer
    // records than zones.
    if (i >= size_t(records.count)) return;
    const TTZONE& zone = records.data[i];
    // A name may fill its array without a closing zero, hence the bounded length here and the
    // std::string copy for drawing.
    const size_t length = strnlen(zone.name, sizeof zone.name);
    if (length == 0) return;
    SIZE size;
    dc->GetTextExtentPoint(zone.name, int32_t(length), &size);
    // One pixel is added to the text: a name 20 wide takes 21, one 50 wide is cut to 39.
    const int32_t width = std::min<int32_t>(size.cx, 38) + 1;
    rightMarkerWidth = std::max(rightMarkerWidth, width);
    if (!labels) return;
    const int32_t top = int32_t(canvas->viewMap.ToDeviceY(low)) + 1;
    const LONGRECT box = RectLTRB(client.right - width, top, client.right, top + size.cy + 2);
    dc->FillSolidRect(box, kWhite);
    dc->SetForeColor(RGB(0, 0, 0));
    dc->DrawText(box, std::string(zone.name, length).c_str(), DT_SINGLELINE | DT_VCENTER, false, srcOr);
  };
  // The bands' places are the interpreter's (in its units per em), the
  // names the font's records of the same zones.
  const TTINFO& tt = font->ttInfo;
  // The low edge of the band is passed: for a bottom zone that is its position less its width, for
  // a top zone the position itself.
  for (size_t i = 0; i < interpreter.baseBottomZones.size(); ++i)
    name(tt.bottom_zones, i, interpreter.baseBottomZones[i].position - interpreter.baseBottomZones[i].width);
  for (size_t i = 0; i < interpreter.baseTopZones.size(); ++i)
    name(tt.top_zones, i, interpreter.baseTopZones[i].position);
}

// Draws the font's zone deltas over the zone markers. A delta at another size gets a different
// icon and no shift line, so it can be seen that the zone has deltas elsewhere.
void TTTOOL::DrawZoneDeltas(AFXDC* dc) {
  const FONT* font = canvas->font;
  if (!font) return;
  Rect client;
  canvas->GetClientRect(&client);
  const int bottoms = int(interpreter.baseBottomZones.size());
  const int count = bottoms + int(interpreter.baseTopZones.size());
  const double pixel = double(interpreter.upm) / std::max(interpreter.ppm, 1);
  for (int i = 0; i < font->ttInfo.zone_deltas.count; ++i) {
    const TTINFO_DELTARECORD& d = font->ttInfo.zone_deltas.data[i];
    // A record can name a zone that is not in the present lists; it is skipped so that the lookup
    // below stays in range.
    if (d.zone >= count) continue;
    const TTH_ZONE& z =
        d.zone < bottoms ? interpreter.baseBottomZones[d.zone] : interpreter.baseTopZones[size_t(d.zone - bottoms)];
    const int32_t x = client.left + 2 + 2 * d.zone, y = int32_t(canvas->viewMap.ToDeviceY(z.position));
    if (d.ppem == interpreter.ppm) {
      // The shift at this size: a teal line to the shifted position, a
      // teal tick a pixel short of it and a black one at it.
      const int32_t to = int32_t(canvas->viewMap.ToDeviceY(z.position + int32_t(std::lround(d.delta * pixel / 8))));
      // The teal tick belongs on the side the shift comes from. For an upward shift, to is the
      // smaller device y, so the step is +1, one pixel below the end; otherwise it is -1.
      const int32_t step = to < y ? 1 : -1;
      dc->FillSolidRect(RectLTRB(x, std::min(y, to), x + 1, std::max(y, to) + 1), kLinkColour);
      dc->FillSolidRect(RectLTRB(x - 3, to + step, x + 4, to + step + 1), kLinkColour);
      dc->FillSolidRect(RectLTRB(x - 3, to, x + 4, to + 1), RGB(0, 0, 0));
    }
    DrawIcon(dc, x, y, d.ppem == interpreter.ppm ? kTthIconZoneDelta : kTthIconZoneDeltaElsewhere, 34);
  }
}

// Draws icon n in two passes: the strip's upper row with srcOr, then the row kIconSize below it
// with addMax, which keeps the larger of the source and destination colour components. The passes
// depend on this order, because addMax brightens what srcOr has laid down. Without a strip, or
// with a negative n, nothing is drawn.
void TTTOOL::DrawIcon(AFXDC* dc, int32_t x, int32_t y, int32_t n, uint32_t align) const {
  if (!iconStrip || n < 0) return;
  // The rounding mark is the top of its cell: the strips of the rounding
  // types fill the rest of it.
  const int32_t height = n == kTthIconRounding ? 3 : kIconSize;
  dc->DrawPixMapAligned(iconStrip.get(), x, y, kIconSize * n, 0, kIconSize, height, srcOr, align);
  dc->DrawPixMapAligned(iconStrip.get(), x, y, kIconSize * n, kIconSize, kIconSize, height, addMax, align);
}

void TTTOOL::DrawRoundingMark(AFXDC* dc, int32_t x, int32_t y, int32_t type) const {
  // Types outside 0 to 4 draw nothing, so -1 for no rounding is harmless here.
  if (!iconStrip || type < 0 || type > 4) return;
  DrawIcon(dc, x, y, kTthIconRounding, 0);
  // The strips of the types lie one under another, 3 rows high: type 2 starts at row 13 + 6 = 19
  // of the icon strip.
  dc->DrawPixMap(iconStrip.get(), x, y + 8, kIconSize, 3, kIconSize * kTthIconRounding, kIconSize + 3 * type, srcOr);
}

void TTTOOL::DrawAlignMarker(AFXDC* dc, LONGPOINT p, bool horizontal, int32_t kind) const {
  const int32_t x = int32_t(p.x), y = int32_t(p.y);
  // Round to the grid: both sides; down or up: the side it goes to; half
  // and double grid: a mark on the point.
  switch (kind) {
    // Kind 0 is made up of the icons of kinds 2 and 1 drawn together, one on either side of the
    // point.
    case 0:
      DrawIcon(dc, x, y, horizontal ? 11 : 10, horizontal ? 32 : 18);
      DrawIcon(dc, x, y, horizontal ? 13 : 12, horizontal ? 33 : 2);
      break;
    case 1:
      DrawIcon(dc, x, y, horizontal ? 13 : 12, horizontal ? 33 : 2);
      break;
    case 2:
      DrawIcon(dc, x, y, horizontal ? 11 : 10, horizontal ? 32 : 18);
      break;
    case 3:
      DrawIcon(dc, x, y, horizontal ? 15 : 14, 34);
      break;
    case 4:
      DrawIcon(dc, x, y, horizontal ? 28 : 27, 34);
      break;
    default:
      break;
  }
}

// Fills the raster's set pixels. Corners are mapped one by one, so neighbours share an edge after
// rounding and leave no gap at fractional scales.
void TTTOOL::DrawRaster(AFXDC* dc) {
  if (!raster.HasContent()) return;
  const int left = rasterBox[0] / 64, top = rasterBox[1] / 64;
  for (int j = 0; j < raster.height; ++j)
    for (int i = 0; i < raster.width; ++i) {
      if (!raster.GetPixel(i, j)) continue;
      // Pixel (i, j) spans [left + i, left + i + 1] x [top - j - 1, top - j].
      const LONGPOINT a = PointToDevice((left + i) * 64, (top - j) * 64);
      // With left = 1 and top = 10, pixel (2, 0) has the corners (192, 640) and (256, 576) in
      // 64ths. The two are sorted before filling because device y may run the other way.
      const LONGPOINT b = PointToDevice((left + i + 1) * 64, (top - j - 1) * 64);
      dc->FillSolidRect(RectLTRB(int32_t(std::min(a.x, b.x)), int32_t(std::min(a.y, b.y)), int32_t(std::max(a.x, b.x)),
                                 int32_t(std::max(a.y, b.y))),
                        kRasterColour);
    }
}

void TTTOOL::DrawGrid(AFXDC* dc) {
  Rect client;
  canvas->GetClientRect(&client);
  // The width of one pixel in device pixels; the same step serves both axes.
  const double pixel = double(interpreter.upm) / std::max(interpreter.ppm, 1) * canvas->viewMap.scaleX;
  // Too dense a grid is left out.
  if (pixel < 4) return;
  const LONGPOINT origin = PointToDevice(0, 0);
  // Steps back from the origin by whole pixels to the first line inside the window, so the grid
  // stays tied to the origin and not to the window's edge. An origin at 105 with a step of 10
  // gives 5; an origin at -12 gives 8, because floor rounds -1.2 down to -2.
  const double firstX = origin.x - std::floor((origin.x - client.left) / pixel) * pixel;
  // The position is kept as a fraction and rounded just for drawing, so lines do not drift: with a
  // step of 7.4 from 0 they fall on 0, 7 and 15.
  for (double x = firstX; x < client.right; x += pixel) {
    const int32_t xi = int32_t(std::lround(x));
    dc->FillSolidRect(RectLTRB(xi, client.top, xi + 1, client.bottom), kGridColour);
  }
  const double firstY = origin.y - std::floor((origin.y - client.top) / pixel) * pixel;
  for (double y = firstY; y < client.bottom; y += pixel) {
    const int32_t yi = int32_t(std::lround(y));
    dc->FillSolidRect(RectLTRB(client.left, yi, client.right, yi + 1), kGridColour);
  }
  if (showPixelCentres)
    for (double x = firstX + pixel / 2; x < client.right; x += pixel)
      for (double y = firstY + pixel / 2; y < client.bottom; y += pixel)
        dc->FillSolidRect(RectLTRB(int32_t(x), int32_t(y), int32_t(x) + 1, int32_t(y) + 1), kGridColour);
}

// Draws the hinted outline, its points and optionally their numbers. Curves are not computed:
// off-curve points are joined by straight lines like the others.
void TTTOOL::DrawPoints(AFXDC* dc) {
  const std::vector<TTH_POINT>& points = hinted;
  const int count = int(points.size());
  // The last two entries are the phantom points, which belong to no contour. The clamp covers a
  // list shorter than two.
  const int glyphPoints = std::max(count - 2, 0);
  // The hinted outline as straight lines between its points, contour by
  // contour.
  int start = 0;
  for (int i = 0; i < glyphPoints; ++i) {
    // Bit 0x10 marks the first point of a contour, so a contour ends where the next point carries
    // it or where the glyph's points run out. Its last point is then joined back to start.
    const bool last = i + 1 == glyphPoints || (points[size_t(i + 1)].type & 0x10);
    const LONGPOINT a = PointToDevice(points[size_t(i)].x, points[size_t(i)].y);
    const TTH_POINT& next = last ? points[size_t(start)] : points[size_t(i + 1)];
    const LONGPOINT b = PointToDevice(next.x, next.y);
    dc->AntialiasedLineToPort(int32_t(a.x), int32_t(a.y), int32_t(b.x), int32_t(b.y), kOutlineColour, 60);
    if (last) start = i + 1;
  }
  char number[16];
  for (int i = 0; i < count; ++i) {
    const LONGPOINT d = PointToDevice(points[size_t(i)].x, points[size_t(i)].y);
    const bool on = points[size_t(i)].type & 1;
    const COLORWORD colour = on ? kOnColour : kOffColour;
    const int r = 2;
    dc->FillSolidRect(RectLTRB(int32_t(d.x) - r, int32_t(d.y) - r, int32_t(d.x) + r + 1, int32_t(d.y) + r + 1), colour);
    if (showNumbers) {
      // Numbers count from 0 through the whole list, phantom points included.
      std::snprintf(number, sizeof number, "%d", i);
      dc->TextOut(int32_t(d.x) + 4, int32_t(d.y) - 4, number, int32_t(std::strlen(number)));
    }
  }
  // The phantom points: the origin and the advance width, each marked
  // just below itself.
  if (count >= 2)
    for (int k = 0; k < 2; ++k) {
      const TTH_POINT& phantom = points[size_t(count - 2 + k)];
      const LONGPOINT d = PointToDevice(phantom.x, phantom.y);
      DrawIcon(dc, int32_t(d.x), int32_t(d.y) + 1, k == 0 ? kTthIconOrigin : kTthIconAdvance, 2);
    }
}

// Puts a mark on the commands that the interpreter reports as problems. Those of the other
// direction are left out, as DrawCommand leaves out most of their commands too.
void TTTOOL::DrawProblems(AFXDC* dc) {
  for (const TTH_PROBLEM& p : interpreter.problems) {
    if (p.direction != Direction()) continue;
    const LONGPOINT m = GetCommandMarker(p.command);
    DrawIcon(dc, int32_t(m.x), int32_t(m.y), kTthIconProblem, 0);
  }
}

void TTTOOL::DrawLinkCurve(AFXDC* dc, const CURVE& curve, bool arrowAtStart, bool arrowAtEnd, COLORWORD colour) const {
  LONGPOINT points[kMaxFlattenSteps];
  // The step count must not exceed kMaxFlattenSteps, the size of the buffer. Lines start from p0,
  // and each one continues from the end of the one before.
  const int n = curve.Flatten(points, 16);
  LONGPOINT from = curve.p0;
  for (int k = 0; k < n; ++k) {
    dc->AntialiasedLineToPort(int32_t(from.x), int32_t(from.y), int32_t(points[k].x), int32_t(points[k].y), colour,
                              100);
    from = points[k];
  }
  // An arrow head along the curve's tangent at an end.
  auto head = [&](LONGPOINT tip, LONGPOINT inner) {
    // At its ends a Bezier curve runs toward the neighbouring control point, so that point gives
    // the arrow's direction. For a tip at (100, 50) and a control point at (70, 90) the length is
    // 50, and the arrow line starts 8 pixels inside, at (95, 56).
    const double dx = double(inner.x - tip.x), dy = double(inner.y - tip.y), length = std::hypot(dx, dy);
    // A control point lying on the tip gives no direction and would lead to a division by zero.
    if (length < 1) return;
    dc->MoveToEx(int32_t(std::lround(tip.x + dx / length * kLinkArrow)),
                 int32_t(std::lround(tip.y + dy / length * kLinkArrow)));
    dc->AntialiasedArrowLineToPort(int32_t(tip.x), int32_t(tip.y), kLinkArrow, colour);
  };
  if (arrowAtEnd) head(curve.p3, curve.p2);
  if (arrowAtStart) head(curve.p0, curve.p1);
}

void TTTOOL::DrawStemName(AFXDC* dc, const CURVE& curve, int32_t stem) {
  // Only a link long enough to leave room beside its marker is named.
  const double dx = double(curve.p3.x - curve.p0.x), dy = double(curve.p3.y - curve.p0.y);
  // The squared distance between the ends spares a root: more than 150 means a little over 12
  // pixels. Ends 12 by 2 apart (148) get no name, 12 by 3 (153) do. Negative stem values stand for
  // no stem.
  if (stem < 0 || dx * dx + dy * dy <= 150) return;
  const std::string name = StemLabel(stem);
  if (name.empty()) return;
  const LONGPOINT m = curve.PointAt(0.5);
  SIZE size;
  dc->GetTextExtentPoint(name.c_str(), int32_t(name.size()), &size);
  const int32_t x = int32_t(m.x) + 4, y = int32_t(m.y) + 3;
  dc->FillSolidRect(RectLTRB(x, y, x + size.cx + 2, y + size.cy), kStemNameGround);
  dc->SetForeColor(RGB(0, 0, 0));
  dc->TextOut(x + 1, y, name.c_str(), int32_t(name.size()));
}

// Sets the font once for the stem names that DrawStemName measures and writes.
void TTTOOL::DrawCommands(AFXDC* dc) {
  dc->SelectFont(StockFont(1));
  for (int i = 0; i < interpreter.commands.count; ++i) DrawCommand(dc, i);
}

// Draws one command with its lines, icon and rounding mark. The first parameter is a point for
// every kind, so it is checked at once. The second is a point for links and interpolations but an
// amount for deltas and a rounding type for plain aligns, so it is checked in the branches that
// use it as a point.
void TTTOOL::DrawCommand(AFXDC* dc, int32_t i) {
  const std::vector<TTH_POINT>& points = Points();
  const int count = int(points.size());
  const bool horizontalMode = Direction() == 1;
  auto at = [&](int p) { return PointToDevice(points[size_t(p)].x, points[size_t(p)].y); };
  if (i < 0 || i >= interpreter.commands.count) return;
  const TTH_BASIC_COMMAND& c = *interpreter.Command(i);
  const int p0 = c.params[0], p1 = c.params[1];
  if (p0 < 0 || p0 >= count) return;
  const LONGPOINT a = at(p0);
  const int32_t ax = int32_t(a.x), ay = int32_t(a.y);
  // Deltas show in both directions; the other commands only in their own.
  if (c.IsDelta()) {
    const bool final = c.code == kTthFinalDeltaH || c.code == kTthFinalDeltaV;
    const bool horizontal = c.code == kTthMiddleDeltaH || c.code == kTthFinalDeltaH;
    // Tells whether the current size is in the delta's range, both ends included. Outside it the
    // delta has no effect at this size, so it gets its icon but no shift line.
    const bool here = c.params[2] <= interpreter.ppm && interpreter.ppm <= c.params[3];
    if (here) {
      // The shift along its axis, to the marker at its end.
      const LONGPOINT m = GetCommandMarker(i);
      const int32_t mx = int32_t(m.x), my = int32_t(m.y);
      const bool current = horizontal == horizontalMode;
      const COLORWORD ink = current ? kLinkColour : kLightLinkColour;
      if (horizontal) {
        // A white strip three pixels wide goes under the line first, to set it off from the raster
        // behind.
        if (current) dc->FillSolidRect(RectLTRB(std::min(ax, mx), ay - 1, std::max(ax, mx) + 1, ay + 2), kWhite);
        dc->FillSolidRect(RectLTRB(std::min(ax, mx), ay, std::max(ax, mx) + 1, ay + 1), ink);
        dc->FillSolidRect(RectLTRB(mx, ay - 3, mx + 1, ay + 4), current ? RGB(0, 0, 0) : ink);
      } else {
        if (current) dc->FillSolidRect(RectLTRB(ax - 1, std::min(ay, my), ax + 2, std::max(ay, my) + 1), kWhite);
        dc->FillSolidRect(RectLTRB(ax, std::min(ay, my), ax + 1, std::max(ay, my) + 1), ink);
        dc->FillSolidRect(RectLTRB(ax - 3, my, ax + 4, my + 1), current ? RGB(0, 0, 0) : ink);
      }
    }
    DrawIcon(dc, ax, ay,
             final ? (here ? kTthIconFinalDelta : kTthIconFinalDeltaElsewhere)
                   : (here ? kTthIconMiddleDelta : kTthIconMiddleDeltaElsewhere),
             34);
    return;
  }
  // This test must stay below the delta branch, since deltas of the other direction are drawn as
  // well.
  if ((c.GetDirection() == 1) != horizontalMode) return;
  if (c.code == kTthInterpolateH || c.code == kTthInterpolateV) {
    // From the first reference point to the second and to the point
    // interpolated between them.
    for (int to : {p1, int(c.params[2])})
      if (to >= 0 && to < count) DrawLinkCurve(dc, LinkCurve(c, a, at(to)), false, true, kLinkColour);
    DrawIcon(dc, ax, ay, kTthIconInterpolation, 0);
    // A negative value means that the interpolated point is not rounded.
    if (c.params[3] >= 0) DrawRoundingMark(dc, ax + 8, ay + 8, c.params[3]);
  } else if (c.IsLink()) {
    if (p1 < 0 || p1 >= count) return;
    const LONGPOINT b = at(p1);
    const CURVE curve = LinkCurve(c, a, b);
    const bool single = c.code == kTthSingleLinkH || c.code == kTthSingleLinkV;
    // A double link has an arrow at both ends, a single link one at the point it leads to.
    DrawLinkCurve(dc, curve, !single, true, kLinkColour);
    // The link's marker at the middle of its curve: a stem, none, or
    // rounded without one; a chosen stem carries a pin.
    const LONGPOINT m = curve.PointAt(0.5);
    const bool stem = c.params[2] >= 0;
    DrawIcon(
        dc, int32_t(m.x), int32_t(m.y),
        single ? (stem ? kTthIconLinkStem : kTthIconLinkNoStem) : (stem ? kTthIconDoubleStem : kTthIconDoubleNoStem),
        34);
    // The pin goes with a value other than -1: stem 3 shows the stem icon with a pin, -2 the icon
    // without a stem but with a pin, and -1 the icon without a stem alone.
    if (c.params[2] != -1) DrawIcon(dc, int32_t(m.x), int32_t(m.y), kTthIconStemChosen, 34);
    DrawStemName(dc, curve, c.params[2]);
    // The rounding mark sits at the far end, because it is the destination that is rounded.
    if (single && c.params[3] >= 0) DrawRoundingMark(dc, int32_t(b.x), int32_t(b.y), c.params[3]);
  } else if (c.code == kTthAlignTop || c.code == kTthAlignBottom) {
    DrawIcon(dc, ax, ay, c.code == kTthAlignTop ? kTthIconTopZoneAlign : kTthIconBottomZoneAlign,
             c.code == kTthAlignTop ? 18 : 2);
  } else if (c.code == kTthAlignH || c.code == kTthAlignV) {
    DrawAlignMarker(dc, a, c.code == kTthAlignH, c.params[1]);
  }
}

// Draws the command selected in the list again in red. The curves come from the same LinkCurve and
// points as in DrawCommand, so they cover the teal ones exactly. Direction is not tested, and an
// index or point out of range draws nothing.
void TTTOOL::DrawCommandHighlight(AFXDC* dc, int32_t i) {
  const std::vector<TTH_POINT>& points = Points();
  const int count = int(points.size());
  if (i < 0 || i >= interpreter.commands.count) return;
  const TTH_BASIC_COMMAND& c = *interpreter.Command(i);
  if (c.params[0] < 0 || c.params[0] >= count) return;
  auto at = [&](int p) { return PointToDevice(points[size_t(p)].x, points[size_t(p)].y); };
  const LONGPOINT a = at(c.params[0]);
  // Links and interpolations: their curves again in red; the others a
  // square around their point.
  if (c.IsLink() || c.code == kTthInterpolateH || c.code == kTthInterpolateV) {
    const bool interpolation = !c.IsLink();
    const bool single = c.code == kTthSingleLinkH || c.code == kTthSingleLinkV;
    // For a link the second entry is -1 and the range check drops it; an interpolation has curves
    // to both reference points.
    for (int to : {int(c.params[1]), interpolation ? int(c.params[2]) : -1})
      if (to >= 0 && to < count)
        DrawLinkCurve(dc, LinkCurve(c, a, at(to)), !interpolation && !single, true, kHighlightColour);
    return;
  }
  const int32_t x = int32_t(a.x), y = int32_t(a.y);
  // The square has the size of the marker ring, 11 by 11, but is filled in colour and not
  // inverted, so drawing it again does not remove it.
  dc->FillSolidRect(RectLTRB(x - 5, y - 5, x + 6, y - 4), kHighlightColour);
  dc->FillSolidRect(RectLTRB(x - 5, y + 5, x + 6, y + 6), kHighlightColour);
  dc->FillSolidRect(RectLTRB(x - 5, y - 4, x - 4, y + 5), kHighlightColour);
  dc->FillSolidRect(RectLTRB(x + 5, y - 4, x + 6, y + 5), kHighlightColour);
}

// An unchanged index returns early to save a repaint. The index is stored unchecked;
// DrawCommandHighlight tests it against the program when painting.
void TTTOOL::SetListCommand(int32_t index) {
  if (index == listCommand) return;
  listCommand = index;
  canvas->Invalidate();
}
