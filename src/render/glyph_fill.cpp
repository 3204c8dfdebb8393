/*
 * Fills a prepared copy of a glyph into a drawing context and derives 1-bit rasters from that same
 * fill. DrawGlyphForPrint takes one of three routes: a Quartz path, a pixmap from
 * RenderGlyphToPixMap, or polygons from the flattener. RenderGlyphToPixMap in turn calls
 * DrawGlyphForPrint inside an offscreen world, but with no flags, so the mutual recursion ends at
 * the polygon route. RenderGlyphToBits packs that pixmap's rows into a plain buffer.
 * BuildGlyphFTOutline and RenderCoverage form a separate pair, called in that order, which turns a
 * FreeType outline into 8-bit coverage.
 */
#include "render/glyph_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/curve.h"
#include "base/view_map.h"
#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "geometry/boolean/glyph_overlap.h"
#include "graphics/color_helpers.h"
#include "graphics/ext_gworld.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/pixmap.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/flattener.h"
#include "model/glyph/glyph.h"
#include "platform/qd/port.h"
#include "platform/qd/qd_procs.h"
#include "platform/qd/region.h"
#include "render/glyph_raster.h"
#include "render/glyph_ref.h"

namespace {

const EXARRAY<GLYPH*>* GlyphsOf(const FONT* font) { return font ? font->glyphs : nullptr; }

// The glyph's device box (components and slant included) as a 32-bit
// rectangle; empty when it has no points.
__RECT<long> DeviceBox(const GLYPH* g, const DRAWPARAMS* params, const FONT* font, double slant) {
  // The box is measured in 16 bits and widened on return, so that a caller can inflate it without
  // wrapping at 32767.
  __RECT<short> box;
  box.SetEmpty();
  g->GetBlendedBoundingBox(params, &box, GlyphsOf(font), slant, 0);
  if (box.IsEmpty()) return __RECT<long>::Empty();
  return __RECT<long>(box);
}

}  // namespace

void DrawFlattened(FLATTENER& flat, AFXDC* dc, bool fill) {
  LONGPOINT* points = nullptr;
  int* counts = nullptr;
  // n has two meanings: with counts it is the number of polygons, without counts it is the number
  // of points in a single one.
  const int n = flat.Flatten(&points, &counts);
  if (n > 0 && points) {
    if (counts) {
      std::vector<int32_t> c(counts, counts + n);
      if (fill)
        dc->PolyPolygon(points, c.data(), n, false);
      else
        dc->PolyPolyline(points, c.data(), n);
    } else if (fill) {
      dc->Polygon(points, n, false);
    } else {
      dc->Polyline(points, n);
    }
  }
  // free accepts null, so both arrays can be released here even when nothing was flattened.
  std::free(points);
  std::free(counts);
}

// The cast is unchecked: whoever passes this callback must pass an AFXDC as its context, as
// DrawGlyphForPrint does.
int FlattenerVisible(const __RECT<long>& box, void* context) {
  return ClipVisibleTest(box, static_cast<AFXDC*>(context));
}

int ClipVisibleTest(const __RECT<long>& box, AFXDC* dc) {
  if (!dc || !dc->GetClipRegion()) return 1;
  const __RECT<short> r(box);
  return dc->RectVisible(r.left, r.top, r.right, r.bottom);
}

// The result borrows the vectors' storage. Its counts are shorts, so an outline must stay within
// 32767 points.
FT_Outline GLYPHFTOUTLINE::Outline() {
  FT_Outline o{};
  o.n_points = short(points.size());
  o.n_contours = short(contours.size());
  o.points = points.data();
  o.tags = tags.data();
  o.contours = contours.data();
  // Zero leaves out FT_OUTLINE_OWNER, so FreeType does not take the arrays for its own, and
  // FT_OUTLINE_EVEN_ODD_FILL, so the nonzero winding rule applies.
  o.flags = 0;
  return o;
}

void BuildGlyphFTOutline(const GLYPH* copy, const DRAWPARAMS* params, double slant, const __RECT<long>* clip,
                         GLYPHFTOUTLINE* out) {
  const CONTOUR* src = copy;
  const int L = src->layers;
  const bool skipOpen = DRAWPARAMS::PreferencesOf(params).EditNotFillOpen != 0;
  bool pendingOff = false;
  LONGPOINT lastOff{0, 0}, last{0, 0};
  auto put = [&](LONGPOINT p, char tag) {
    out->points.push_back(FT_Vector{p.x, p.y});
    out->tags.push_back(tag);
    out->box.IncludePoint(p);
  };
  auto endContour = [&] {
    // Adds an end index only when points came since the last one. With 5 points and a last end of
    // 4 nothing is added, so a skipped contour leaves no empty entry. FreeType joins the last
    // point to the first itself, so no closing line is put.
    if (!out->points.empty() && (out->contours.empty() || out->contours.back() < short(out->points.size() - 1)))
      out->contours.push_back(short(out->points.size() - 1));
  };
  for (int i = 0; i < src->nodeCount; ++i) {
    const NODE* n = src->GetNode(i);
    LONGPOINT d[3];
    // d[0] is the node's end point; for a curve d[1] and d[2] are its controls, hence the order in
    // which they are put below.
    params->NodeToDeviceLong(n, d, L, slant);
    switch (n->Type()) {
      case nMOVE:
        endContour();
        if (skipOpen && (n->header & nOPEN)) {
          while (i + 1 < src->nodeCount && src->GetNode(i + 1)->Type() != nMOVE) ++i;
          pendingOff = false;
          continue;
        }
        put(d[0], FT_CURVE_TAG_ON);
        pendingOff = false;
        last = d[0];
        break;
      // Successive conic controls go in as they are, since FreeType implies the on-curve midpoints
      // between them.
      case nOFF:
        put(d[0], FT_CURVE_TAG_CONIC);
        pendingOff = true;
        lastOff = d[0];
        last = d[0];
        break;
      case nCURVE: {
        if (pendingOff) {
          // FreeType cannot go from a conic control to a cubic one: the
          // start of the cubic is the midpoint the run implies.
          const LONGPOINT mid{(lastOff.x + d[1].x) / 2, (lastOff.y + d[1].y) / 2};
          put(mid, FT_CURVE_TAG_ON);
          last = mid;
          pendingOff = false;
        }
        // A cubic lies within the box of its end points and controls, and so does the line between
        // its ends. When that box misses the clip, swapping one for the other changes no winding
        // inside it. With clip->right at 6400, a box starting at 7000 becomes a line.
        if (clip && !clip->IsEmpty()) {
          __RECT<long> cb(last, d[0]);
          cb.IncludePoint(d[1]);
          cb.IncludePoint(d[2]);
          if (cb.right < clip->left || cb.left > clip->right || cb.bottom < clip->top || cb.top > clip->bottom) {
            put(d[0], FT_CURVE_TAG_ON);
            last = d[0];
            break;
          }
        }
        put(d[1], FT_CURVE_TAG_CUBIC);
        put(d[2], FT_CURVE_TAG_CUBIC);
        put(d[0], FT_CURVE_TAG_ON);
        last = d[0];
        break;
      }
      default:
        put(d[0], FT_CURVE_TAG_ON);
        pendingOff = false;
        last = d[0];
        break;
    }
  }
  endContour();
}

// The buffer must hold pitch times height bytes. It is not cleared here, so the callers hand it in
// zeroed.
bool RenderCoverage(GLYPHFTOUTLINE* outline, int width, int height, int pitch, uint8_t* buffer) {
  FT_Library lib = RasterFreeType();
  if (!lib || outline->contours.empty() || width <= 0 || height <= 0) return false;
  // With height 10, y 128 (row 2) becomes 640 - 128 = 512. The points change in place, so a second
  // call on the same outline would turn them back and render it upside down.
  for (FT_Vector& v : outline->points) v.y = FT_Pos(height) * 64 - v.y;
  FT_Outline o = outline->Outline();
  FT_Bitmap bm;
  FT_Bitmap_Init(&bm);
  bm.rows = unsigned(height);
  bm.width = unsigned(width);
  bm.pitch = pitch;
  bm.buffer = buffer;
  bm.num_grays = 256;
  bm.pixel_mode = FT_PIXEL_MODE_GRAY;
  return FT_Outline_Get_Bitmap(lib, &o, &bm) == 0;
}

void InitScaleOffset(VIEWMAP* view) {
  view->originX = view->originY = 0;
  view->scaleX = view->scaleY = 1.0;
}

COLORWORD HSLColour(double hue, double lightness, double saturation) {
  // The array wants saturation before lightness, the reverse of this function's parameters.
  const double hsl[3] = {hue, saturation, lightness};
  COLORWORD c = 0;
  HSLToColor(c, hsl, 255);
  return c;
}

void GetPortClipBounds(CGrafPtr port, __RECT<long>* rect) {
  *rect = __RECT<long>::Empty();
  // A null port gives an empty rectangle, which DrawGlyphInPreview takes as having no port clip.
  if (!port) return;
  // GetPortClipRegion copies the clip into this handle, so the handle belongs to this function and
  // is disposed of here.
  RgnHandle rgn = NewRgn();
  GetPortClipRegion(port, rgn);
  Rect b;
  GetRegionBounds(rgn, &b);
  DisposeRgn(rgn);
  *rect = __RECT<long>(b.left, b.top, b.right, b.bottom);
}

void DrawGlyphForPrint(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen, PixPatBrush* brush,
                       const FONT* font, double slant, uint32_t flags) {
  if (!ref || !ref->glyph || !dc) return;
  auto copy = std::make_unique<GLYPH>(*ref->glyph);
  PrepareGlyphForFill(ref, params, copy.get(), font, false);
  if ((flags & kFillNoOutline) && (flags & kFillRemoveOverlap)) {
    // A negative layer is raised to 0 for the overlap removal.
    const int err = RemoveOverlap(copy.get(), std::max(params->layer, 0), kOverlapAllContours, params->Preferences());
    // Thrown before SaveDC and before a default brush is made, so there is nothing to undo.
    if (err) throw int(err);
  }
  if (copy->nodeCount == 0) return;
  __RECT<long> box = DeviceBox(copy.get(), params, nullptr, slant);
  box.Inflate(1);
  if (!dc->RectVisible(box)) return;

  const OPTIONS& o = params->Preferences();
  PixPatBrush* ownBrush = nullptr;
  if (!brush) brush = ownBrush = CreateSolidBrushCopy(RGB(0, 0, 0));
  // The order of these two lines matters: null is first replaced by the default pen, and only then
  // does kNoPen become null. The other way round, a caller asking for no pen would get pen 7.
  if (!pen) pen = o.EditSmoothOutline ? nullptr : StockPen(7);
  if (pen == kNoPen || (flags & kFillNoOutline)) pen = nullptr;
  dc->SaveDC();
  dc->SelectBrush(brush);
  dc->SelectPen(pen);
  __RECT<long> clip;
  GetPortClipBounds(dc->GetDrawingWorld() ? dc->GetDrawingWorld() : dc->GetPort(), &clip);
  dc->SetForeColor(RGB(0, 0, 0));

  // A printed page takes only what its drawing procedures see: Quartz
  // drawing would land in the page port's own pixels and miss the page, so
  // there the outline is filled as polygons.
  CGrafPtr target = dc->GetDrawingWorld() ? dc->GetDrawingWorld() : dc->GetPort();
  const bool pagePort = target && target->grafProcs && target->grafProcs->polyProc;
  if ((flags & kFillNoOutline) && (flags & kFillRemoveOverlap) && !pagePort) {
    CGrafPtr port = dc->GetDrawingWorld() ? dc->GetDrawingWorld() : dc->GetPort();
    CGContextRef cg = nullptr;
    if (port && QDBeginCGContext(port, &cg) == noErr) {
      CGContextSetShouldAntialias(cg, false);
      CGContextSetLineWidth(cg, 1.0);
      SyncCGContextOriginWithPort(cg, port);
      CGContextSetRGBFillColor(cg, 0, 0, 0, 1);
      Rect bounds;
      GetPortBounds(port, &bounds);
      // 0x10000 asks for a plain fill; the added 0x1 leaves out open contours, as
      // FLATTENER::kSkipOpen does on the polygon route.
      AddGlyphPathToQuartz(cg, bounds, copy.get(), params, o.EditNotFillOpen ? 0x10001 : 0x10000);
      QDEndCGContext(port, &cg);
    }
  } else if ((flags & kFillByRaster) && !pagePort) {
    VIEWMAP* view = const_cast<VIEWMAP*>(params->viewmap);
    int32_t ox = 0, oy = 0;
    if (view) {
      ox = view->originX;
      oy = view->originY;
    }
    __RECT<short> devBox(DeviceBox(copy.get(), params, nullptr, slant));
    // Moves the caller's view so that the box's corner falls on 0,0 of the small raster: with
    // devBox.left at 120, an origin of 300 becomes 180. The old origin is put back as soon as the
    // raster is made.
    if (view) {
      view->originX -= devBox.left;
      view->originY -= devBox.top;
    }
    // Right and bottom are exclusive for the pixmap, hence the added one: a box from 10 to 20
    // needs 11 pixels to hold coordinate 20.
    __RECT<short> rbox(0, 0, int16_t(devBox.right - devBox.left + 1), int16_t(devBox.bottom - devBox.top + 1));
    GLYPHREF r(copy.get());
    std::unique_ptr<CPixMap> bits(RenderGlyphToPixMap(&r, params, &rbox, true, nullptr, slant));
    if (view) {
      view->originX = ox;
      view->originY = oy;
    }
    if (bits) dc->DrawPixMap(bits.get(), devBox.left, devBox.top, bits->GetWidth(), bits->GetHeight(), 0, 0, 0);
  } else {
    FLATTENER flat(copy.get(), params, &clip, nullptr, slant, o.EditNotFillOpen ? FLATTENER::kSkipOpen : 0,
                   FlattenerVisible, dc);
    DrawFlattened(flat, dc, true);
  }
  dc->RestoreDC();
  // Deleted after RestoreDC, when the context no longer has it selected. It is set only when the
  // caller gave no brush, so a caller's brush is left alone.
  DeleteBrushObject(ownBrush);
}

CPixMap* RenderGlyphToPixMap(GLYPHREF* ref, DRAWPARAMS* params, __RECT<short>* box, bool boxGiven, const FONT* font,
                             double slant) {
  const GLYPH* g = ref ? ref->glyph : nullptr;
  // A glyph without nodes of its own still goes on when it has components or a shown mask.
  if (!g || (g->nodeCount == 0 && !(g->components && g->components->count) && !(g->maskShown && g->mask))) {
    if (box) box->SetEmpty();
    return nullptr;
  }
  // A copy, so that emptying the rectangle leaves the caller's parameters as they were.
  DRAWPARAMS p = *params;
  p.EmptyRect();
  if (!boxGiven) {
    __RECT<long> b = DeviceBox(g, &p, font, slant);
    if (b.IsEmpty()) {
      if (box) box->SetEmpty();
      return nullptr;
    }
    *box = __RECT<short>(int16_t(b.left), int16_t(b.top), int16_t(b.right + 1), int16_t(b.bottom + 1));
  }
  const int width = box->right - box->left, height = box->bottom - box->top;
  if (width <= 0 || height <= 0) return nullptr;
  // The world and the pixmap both take the box as their bounds, so the glyph's device coordinates
  // meet the right pixels without moving the view.
  const Rect bounds{box->top, box->left, box->bottom, box->right};
  std::unique_ptr<CPixMap> result;
  try {
    LExtGWorld world(bounds, 1, nullptr);
    world.Clear();
    world.BeginDrawing();
    {
      // The inner block ends the context before EndDrawing is called on the world it draws into.
      AFXDC dc(0);
      // A missing stock pen is passed as kNoPen, because null would select the default pen.
      DrawGlyphForPrint(ref, &p, &dc, StockPen(0) ? StockPen(0) : kNoPen, nullptr, font, slant, 0);
    }
    world.EndDrawing();
    result = std::make_unique<CPixMap>(bounds, 1, nullptr, CellRowBytes(width));
    result->Clear();
    result->CopyFrom(world, 0, 0);
  } catch (int16_t) {
    // Errors thrown as 16-bit or 32-bit integers become a null result; the world and the pixmap
    // are released on the way out.
    return nullptr;
  } catch (int32_t) {
    return nullptr;
  }
  return result.release();
}

int32_t RenderGlyphToBits(GLYPHREF* ref, DRAWPARAMS* params, uint8_t** buffer, __RECT<short>* box, bool boxGiven,
                          const FONT* font, double slant) {
  std::unique_ptr<CPixMap> pm(RenderGlyphToPixMap(ref, params, box, boxGiven, font, slant));
  if (!pm) return 0;
  const int32_t rowBytes = pm->GetRowBytes();
  const int32_t n = rowBytes * pm->GetHeight();
  // A buffer passed in must already hold n bytes, the row bytes times the height.
  if (!*buffer) *buffer = static_cast<uint8_t*>(std::malloc(size_t(std::max(n, 1))));
  if (!*buffer) return 0;
  for (int r = 0; r < pm->GetHeight(); ++r)
    std::memcpy(*buffer + size_t(r) * size_t(rowBytes), pm->GetRowAddress(r), size_t(rowBytes));
  return n;
}
