/*
 * Draws antialiased paths, rectangles and images into a port's pixels with Cairo. QDBeginCGContext
 * sets up a surface over the port's memory or over a converted copy, clips it to the visible
 * region and turns the y axis upward. Path, clip and matrix calls go straight to Cairo, whereas
 * colours, alpha and the image filter wait in the context's state until something is painted. With
 * a copy, the port sees the result only after CGContextSynchronize, CGContextFlush or
 * QDEndCGContext, and the last of these also frees the context.
 */
#include "platform/qd/quartz.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/qd/raster.h"

struct CGImage {
  cairo_surface_t* surface = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

struct CGContext {
  CGrafPtr port = nullptr;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // A copy of the port's pixels when Cairo cannot draw in place: its origin
  // in device pixels, and the pixels as they were, to write back changes.
  bool copied = false;
  int32_t originX = 0;
  int32_t originY = 0;
  // Backs the Cairo surface directly, so it must not be resized or freed while the surface exists.
  std::vector<uint32_t> pixels;
  std::vector<uint32_t> before;
  struct Paint {
    double r = 0, g = 0, b = 0, a = 1;
  };
  struct State {
    Paint stroke;
    Paint fill;
    double alpha = 1;
    cairo_filter_t filter = CAIRO_FILTER_GOOD;
  };
  State state;
  // Grows and shrinks in step with Cairo's own save stack, which holds the matrix, clip, line
  // width and antialiasing.
  std::vector<State> saved;
};

namespace {

void WriteBack(CGContext& c) {
  if (!c.copied || !c.surface) return;
  cairo_surface_flush(c.surface);
  GrafPort& port = *c.port;
  qd_raster::PixelIO io(port.portPixMap);
  int32_t w = cairo_image_surface_get_width(c.surface), h = cairo_image_surface_get_height(c.surface);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      size_t i = size_t(y) * size_t(w) + size_t(x);
      // Rewriting an untouched pixel could change it, since the trip through 24-bit colour to a
      // table index need not return the same index when two entries share a colour.
      if (c.pixels[i] == c.before[i]) continue;
      // Cairo's colours are multiplied by alpha, but the copy starts opaque and drawing over it
      // keeps it opaque, so the low 24 bits are the plain colour.
      io.Write(io.Row(c.originY + y), c.originX + x, c.pixels[i] & 0xFFFFFF);
      // Moving the baseline forward lets a later synchronise write only what was drawn since this
      // one.
      c.before[i] = c.pixels[i];
    }
}

void SetSource(CGContext& c, const CGContext::Paint& p) {
  // Combining here, at paint time, lets CGContextSetAlpha affect colours that were set before it:
  // a colour alpha of 0.5 under a context alpha of 0.5 paints at 0.25.
  cairo_set_source_rgba(c.cr, p.r, p.g, p.b, p.a * c.state.alpha);
}

}  // namespace

OSStatus QDBeginCGContext(CGrafPtr port, CGContextRef* context) {
  if (!context) return paramErr;
  *context = nullptr;
  if (!port || !port->portPixMap.baseAddr) return paramErr;
  auto c = std::make_unique<CGContext>();
  c->port = port;
  const PixMap& pm = port->portPixMap;
  int32_t scale = std::max<int32_t>(1, port->scale);
  int32_t width = (pm.bounds.right - pm.bounds.left) * scale, height = (pm.bounds.bottom - pm.bounds.top) * scale;
  MacRegion vis = qd_raster::ToDevice(*port, *port->visRgn);
  MacRegion buffer;
  buffer.SetRect(IRect{0, 0, width, height});
  vis = CombineRegions(vis, buffer, RegionOp::kSect);
  if (IsNativeARGB(pm)) {
    c->surface =
        cairo_image_surface_create_for_data(pm.baseAddr, CAIRO_FORMAT_ARGB32, width, height, pm.rowBytes & 0x7FFF);
  } else {
    IRect box = vis.Bounds();
    // With nothing visible a one-pixel surface still gives the caller a working context, and the
    // empty clip below keeps drawing out of it.
    if (box.IsEmpty()) box = IRect{0, 0, 1, 1};
    c->copied = true;
    c->originX = box.left;
    c->originY = box.top;
    int32_t w = box.right - box.left, h = box.bottom - box.top;
    c->pixels.resize(size_t(w) * size_t(h));
    qd_raster::PixelIO io(pm);
    for (int32_t y = 0; y < h; ++y) {
      int32_t py = box.top + y;
      for (int32_t x = 0; x < w; ++x) {
        int32_t px = box.left + x;
        bool inside = px >= 0 && py >= 0 && px < width && py < height;
        c->pixels[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | (inside ? io.Read(io.Row(py), px) : 0xFFFFFF);
      }
    }
    c->before = c->pixels;
    c->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(c->pixels.data()),
                                                     CAIRO_FORMAT_ARGB32, w, h, w * 4);
  }
  if (cairo_surface_status(c->surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(c->surface);
    return paramErr;
  }
  c->cr = cairo_create(c->surface);
  // Clip to the port's visible region, in device pixels.
  cairo_identity_matrix(c->cr);
  cairo_new_path(c->cr);
  for (const MacRegion::Band& b : vis.bands)
    for (size_t k = 0; k + 1 < b.xs.size(); k += 2)
      cairo_rectangle(c->cr, b.xs[k] - c->originX, b.top - c->originY, b.xs[k + 1] - b.xs[k], b.bottom - b.top);
  cairo_clip(c->cr);
  // y up from the port's bottom edge, in local units.
  int32_t portHeight = pm.bounds.bottom - pm.bounds.top;
  cairo_matrix_t m;
  // User (x, y) lands on (scale * x - originX, portHeight * scale - scale * y - originY). With
  // height 100, scale 2 and a zero origin, y = 0 maps to row 200 and y = 100 to row 0.
  cairo_matrix_init(&m, scale, 0, 0, -scale, -c->originX, double(portHeight) * scale - c->originY);
  cairo_set_matrix(c->cr, &m);
  cairo_set_line_width(c->cr, 1.0);
  cairo_set_antialias(c->cr, CAIRO_ANTIALIAS_DEFAULT);
  *context = c.release();
  return noErr;
}

OSStatus QDEndCGContext(CGrafPtr, CGContextRef* context) {
  if (!context || !*context) return paramErr;
  CGContext* c = *context;
  // The order matters: the pixels are written while the surface still exists, and the surface goes
  // before the delete frees the memory it draws on.
  WriteBack(*c);
  cairo_destroy(c->cr);
  cairo_surface_destroy(c->surface);
  delete c;
  *context = nullptr;
  return noErr;
}

OSStatus SyncCGContextOriginWithPort(CGContextRef c, CGrafPtr port) {
  if (!c || !port) return paramErr;
  // After this the local point (h, v) is drawn at (h, H - v), H being the pixmap's height in local
  // units: with portRect at left 10, top 20, the point (10, H - 20) moves to (0, H), the top left
  // corner. The shift adds to the current matrix, so a second call moves the origin again.
  cairo_translate(c->cr, -port->portRect.left, port->portRect.top);
  return noErr;
}

void CGContextSynchronize(CGContextRef c) {
  if (!c) return;
  cairo_surface_flush(c->surface);
  WriteBack(*c);
}

void CGContextFlush(CGContextRef c) { CGContextSynchronize(c); }

void CGContextSaveGState(CGContextRef c) {
  if (!c) return;
  cairo_save(c->cr);
  c->saved.push_back(c->state);
}

void CGContextRestoreGState(CGContextRef c) {
  // An unmatched restore is ignored; passed on, it would put the Cairo context into its error
  // state, where further drawing does nothing.
  if (!c || c->saved.empty()) return;
  cairo_restore(c->cr);
  c->state = c->saved.back();
  c->saved.pop_back();
}

void CGContextSetShouldAntialias(CGContextRef c, bool on) {
  if (c) cairo_set_antialias(c->cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CGContextSetLineWidth(CGContextRef c, CGFloat width) {
  if (c) cairo_set_line_width(c->cr, width);
}

void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  if (c) c->state.stroke = CGContext::Paint{r, g, b, a};
}

void CGContextSetRGBFillColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  if (c) c->state.fill = CGContext::Paint{r, g, b, a};
}

void CGContextSetAlpha(CGContextRef c, CGFloat alpha) {
  if (c) c->state.alpha = std::clamp(alpha, 0.0, 1.0);
}

void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty) {
  if (c) cairo_translate(c->cr, tx, ty);
}

void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy) {
  if (c) cairo_scale(c->cr, sx, sy);
}

void CGContextSetInterpolationQuality(CGContextRef c, CGInterpolationQuality quality) {
  if (!c) return;
  c->state.filter = quality == kCGInterpolationNone  ? CAIRO_FILTER_NEAREST
                    : quality == kCGInterpolationLow ? CAIRO_FILTER_FAST
                                                     : CAIRO_FILTER_GOOD;
}

void CGContextClipToRect(CGContextRef c, CGRect r) { CGContextClipToRects(c, &r, 1); }

void CGContextClipToRects(CGContextRef c, const CGRect* rects, size_t count) {
  if (!c || !rects) return;
  // The current path is not part of the clip: keep it aside.
  cairo_path_t* path = cairo_copy_path(c->cr);
  cairo_new_path(c->cr);
  for (size_t i = 0; i < count; ++i)
    cairo_rectangle(c->cr, rects[i].origin.x, rects[i].origin.y, rects[i].size.width, rects[i].size.height);
  // Clipping can only narrow the current clip, so widening it again takes a
  // CGContextRestoreGState; a count of zero leaves nothing to draw in.
  cairo_clip(c->cr);
  cairo_append_path(c->cr, path);
  cairo_path_destroy(path);
}

void CGContextBeginPath(CGContextRef c) {
  if (c) cairo_new_path(c->cr);
}

void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (c) cairo_move_to(c->cr, x, y);
}

void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (c) cairo_line_to(c->cr, x, y);
}

void CGContextAddCurveToPoint(CGContextRef c, CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y, CGFloat x,
                              CGFloat y) {
  if (c) cairo_curve_to(c->cr, c1x, c1y, c2x, c2y, x, y);
}

void CGContextAddQuadCurveToPoint(CGContextRef c, CGFloat cx, CGFloat cy, CGFloat x, CGFloat y) {
  if (!c) return;
  double x0 = x, y0 = y;
  if (cairo_has_current_point(c->cr)) cairo_get_current_point(c->cr, &x0, &y0);
  // The cubic with the same shape as the quadratic.
  cairo_curve_to(c->cr, x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0), x + 2.0 / 3.0 * (cx - x),
                 y + 2.0 / 3.0 * (cy - y), x, y);
}

void CGContextClosePath(CGContextRef c) {
  if (c) cairo_close_path(c->cr);
}

void CGContextAddRect(CGContextRef c, CGRect r) {
  if (c) cairo_rectangle(c->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void CGContextAddEllipseInRect(CGContextRef c, CGRect r) {
  if (!c) return;
  cairo_save(c->cr);
  cairo_translate(c->cr, r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
  // A unit circle is stretched to the rectangle. The tiny minimum keeps a zero width or height
  // from making a matrix that cannot be inverted, which Cairo treats as an error.
  cairo_scale(c->cr, std::max(r.size.width / 2, 1e-9), std::max(r.size.height / 2, 1e-9));
  cairo_new_sub_path(c->cr);
  cairo_arc(c->cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(c->cr);
  // Brings back the matrix but not the path, which Cairo leaves out of its saved state, so the
  // ellipse remains.
  cairo_restore(c->cr);
}

bool CGContextIsPathEmpty(CGContextRef c) {
  if (!c) return true;
  cairo_path_t* path = cairo_copy_path(c->cr);
  bool empty = path->num_data == 0;
  cairo_path_destroy(path);
  return empty;
}

void CGContextDrawPath(CGContextRef c, CGPathDrawingMode mode) {
  if (!c) return;
  bool fill = mode != kCGPathStroke,
       stroke = mode == kCGPathStroke || mode == kCGPathFillStroke || mode == kCGPathEOFillStroke;
  if (fill) {
    cairo_set_fill_rule(c->cr, mode == kCGPathEOFill || mode == kCGPathEOFillStroke ? CAIRO_FILL_RULE_EVEN_ODD
                                                                                    : CAIRO_FILL_RULE_WINDING);
    SetSource(*c, c->state.fill);
    // Filling normally uses up the path, so it is preserved when the stroke still needs it; the
    // stroke comes second and lies on top of the fill.
    if (stroke)
      cairo_fill_preserve(c->cr);
    else
      cairo_fill(c->cr);
  }
  if (stroke) {
    SetSource(*c, c->state.stroke);
    cairo_stroke(c->cr);
  }
}

void CGContextStrokePath(CGContextRef c) { CGContextDrawPath(c, kCGPathStroke); }
void CGContextFillPath(CGContextRef c) { CGContextDrawPath(c, kCGPathFill); }
void CGContextEOFillPath(CGContextRef c) { CGContextDrawPath(c, kCGPathEOFill); }

void CGContextFillRect(CGContextRef c, CGRect r) {
  if (!c) return;
  cairo_new_path(c->cr);
  CGContextAddRect(c, r);
  CGContextFillPath(c);
}

void CGContextStrokeRect(CGContextRef c, CGRect r) {
  if (!c) return;
  cairo_new_path(c->cr);
  CGContextAddRect(c, r);
  CGContextStrokePath(c);
}

// ---------------------------------------------------------------------------
// Images

CGImageRef CGImageCreateFromARGB(const uint32_t* argb, int32_t width, int32_t height) {
  if (!argb || width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t v = argb[size_t(y) * size_t(width) + size_t(x)];
      uint32_t a = v >> 24;
      // Cairo keeps its colours multiplied by alpha.
      auto pre = [a](uint32_t ch) { return (ch * a + 127) / 255; };
      // With alpha 128 a channel of 200 becomes (25600 + 127) / 255 = 100; alpha 0 makes the whole
      // pixel zero, and alpha 255 leaves the channels as they are.
      row[x] = (a << 24) | (pre((v >> 16) & 255) << 16) | (pre((v >> 8) & 255) << 8) | pre(v & 255);
    }
  }
  cairo_surface_mark_dirty(s);
  return new CGImage{s, width, height};
}

void CGImageRelease(CGImageRef image) {
  if (!image) return;
  cairo_surface_destroy(image->surface);
  delete image;
}

size_t CGImageGetWidth(CGImageRef image) { return image ? size_t(image->width) : 0; }
size_t CGImageGetHeight(CGImageRef image) { return image ? size_t(image->height) : 0; }

void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image) {
  if (!c || !image || image->width <= 0 || image->height <= 0) return;
  cairo_save(c->cr);
  cairo_new_path(c->cr);
  // The image's top row goes to the rectangle's top (its larger y).
  cairo_translate(c->cr, rect.origin.x, rect.origin.y + rect.size.height);
  // For an image 4 pixels high in a rectangle with y 10 and height 20, row 0 starts at y 30 and
  // each row steps down 5, ending at 10.
  cairo_scale(c->cr, rect.size.width / image->width, -rect.size.height / image->height);
  cairo_set_source_surface(c->cr, image->surface, 0, 0);
  // The filter belongs to the pattern that cairo_set_source_surface has just made, so it has to be
  // set again for each draw, after the source.
  cairo_pattern_set_filter(cairo_get_source(c->cr), c->state.filter);
  cairo_rectangle(c->cr, 0, 0, image->width, image->height);
  cairo_clip(c->cr);
  cairo_paint_with_alpha(c->cr, c->state.alpha);
  cairo_restore(c->cr);
}
