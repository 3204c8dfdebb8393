// The print loop into PDF: a page's port draws through its bottleneck
// procedures into a Cairo PDF page; the print dialog of the program.
#include "framework/print_support.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "framework/code_panes.h"
#include "framework/dialogs.h"
#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "framework/settings/system_helpers.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/controls.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/font_engine.h"
#include "platform/qd/qd_procs.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"
#include "platform/safe_file.h"
#include "platform/text_encoding.h"

namespace {

// Null means the system's own reading is used; see FreeMemory.
CPMSupport::MemoryProbe gMemoryProbe = nullptr;

// Sizes are in points, 72 to the inch, so Letter is 8.5 x 72 = 612 wide. The order matters: the
// first entry is the default paper, and the dialog's popup value is the index here plus one.
const PMPaper kPapers[] = {{"Letter", 612, 792}, {"A4", 595, 842}, {"Legal", 612, 1008}, {"A3", 842, 1191}};

// The key doubles as the fallback text.
std::string Text(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The page being drawn: its Cairo context and the port that draws into it.
struct PdfPage {
  // Print owns the context and the port and lends them for one page. The faces belong to the page,
  // and Print destroys them once the page is drawn.
  cairo_t* cr = nullptr;
  GrafPort* port = nullptr;
  std::map<std::string, cairo_font_face_t*> faces;  // by font file and index
};
// The bottleneck procedures carry no user pointer, so they find their page here. It is set only
// around DrawPage.
PdfPage* gPage = nullptr;

// Local port coordinates to page points.
double X(const GrafPort& port, double h) { return h - port.portRect.left; }
// Both axes grow downwards and to the right in the port and in Cairo alike, so moving the origin
// is enough. The scale from port pixels to points is already in the context's matrix.
double Y(const GrafPort& port, double v) { return v - port.portRect.top; }

// Components run from 0 to 65535 and Cairo wants 0 to 1, hence the division by 65535 and not
// 65536: full white must come out as exactly 1.
void SetColour(cairo_t* cr, const RGBColor& c) {
  cairo_set_source_rgb(cr, c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0);
}

// The source of a pattern: its one colour, or (a pattern of two or more
// colours) the pattern repeated at its pixel size in device pixels.
void SetPattern(cairo_t* cr, const GrafPort& port, const PixPat& pp) {
  if (IsUniformPixPat(pp)) {
    SetColour(cr, PixPatColor(pp, 0, 0, port.rgbFgColor, port.rgbBkColor, nullptr));
    return;
  }
  // At least one pixel each way, since an empty tile could not be repeated.
  const int w = std::max<int>(1, pp.width), h = std::max<int>(1, pp.height);
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  uint32_t* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tile));
  // Cairo may pad its rows, so the row step comes from the stride, in 32-bit units, and not from
  // the width.
  const int stride = cairo_image_surface_get_stride(tile) / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      RGBColor c = PixPatColor(pp, x, y, port.rgbFgColor, port.rgbBkColor, nullptr);
      // RGB24 pixels are native 32-bit words with red in bits 16 to 23; the top byte is unused.
      // Each 16-bit component keeps its high byte, so 0xFFFF becomes 0xFF.
      out[y * stride + x] = uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
    }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  // Pattern pixels are the port's pixels, counted from its top-left.
  cairo_set_source(cr, pattern);
  // The context holds its own reference to the pattern, and the pattern one to the tile, so both
  // can be dropped here before anything is painted.
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
}

// Clips to the port's clip region (the port's own rectangle at least).
void BeginShape(PdfPage& page) {
  // Leaves a cairo_save open that the caller must close, either through FinishShape or with its
  // own cairo_restore. Otherwise this clip would carry over to the next shape. The path is not
  // part of the saved state, so it is cleared by hand.
  cairo_t* cr = page.cr;
  GrafPort& port = *page.port;
  cairo_save(cr);
  cairo_new_path(cr);
  if (port.clipRgn && !port.clipRgn->IsEmpty()) {
    // Each band holds its x edges in pairs: 10, 20, 40, 50 gives two rectangles, from 10 to 20 and
    // from 40 to 50. All of them go into one path, so the clip is their union.
    for (const MacRegion::Band& band : port.clipRgn->bands)
      for (size_t i = 0; i + 1 < band.xs.size(); i += 2)
        cairo_rectangle(cr, X(port, band.xs[i]), Y(port, band.top), band.xs[i + 1] - band.xs[i],
                        band.bottom - band.top);
    cairo_clip(cr);
  }
}

// Fills the current path as the verb says; a frame is stroked inside the
// shape with the pen's width.
void FinishShape(PdfPage& page, GrafVerb verb) {
  // Expects the path built after BeginShape and the page's own matrix in force, and ends with the
  // restore that matches BeginShape's save.
  cairo_t* cr = page.cr;
  GrafPort& port = *page.port;
  switch (verb) {
    case kQDGrafVerbErase:
      SetPattern(cr, port, port.bkPixPat);
      cairo_fill(cr);
      break;
    case kQDGrafVerbInvert:
      // The difference with white is 1 minus what lies beneath, for each component, which is an
      // inversion. The operator is undone by the restore at the end.
      cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill(cr);
      break;
    case kQDGrafVerbFrame: {
      SetPattern(cr, port, port.pnPixPat);
      double w = std::max<int16_t>(1, std::max(port.pnSize.h, port.pnSize.v));
      // A stroke is centred on the path, so half of it falls outside. Twice the width with the
      // outside clipped away leaves the full pen width inside: a pen of 3 strokes 6 and shows 3.
      // The clip must preserve the path, as the stroke still needs it.
      cairo_set_line_width(cr, w * 2);
      cairo_clip_preserve(cr);  // the stroke's inner half: the frame lies inside
      cairo_stroke(cr);
      break;
    }
    case kQDGrafVerbFill:
      SetPattern(cr, port, port.fillPixPat);
      cairo_fill(cr);
      break;
    default:
      SetPattern(cr, port, port.pnPixPat);
      cairo_fill(cr);
      break;
  }
  cairo_restore(cr);
}

// The guard of the drawing procedures: no page means nothing to draw into, and a negative pnVis
// means the pen is hidden. It must come before BeginShape, so that an early return leaves no save
// open.
bool Drawing(PdfPage*& page) {
  page = gPage;
  return page && page->port && page->port->pnVis >= 0;
}

void RectPath(cairo_t* cr, const GrafPort& port, const Rect& r) {
  cairo_rectangle(cr, X(port, r.left), Y(port, r.top), r.right - r.left, r.bottom - r.top);
}

// A unit circle stretched to the rectangle. An empty rectangle adds nothing to the path, so the
// fill that follows draws nothing. Restoring the matrix keeps the path but stops a later stroke
// from being stretched too.
void OvalPath(cairo_t* cr, const GrafPort& port, const Rect& r) {
  double w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, X(port, r.left) + w / 2, Y(port, r.top) + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// The key joins path and face index, because one font file can hold several faces. The page keeps
// the reference it gets here; callers must not destroy the result.
cairo_font_face_t* FaceFor(PdfPage& page, const qd_fonts::FaceEntry& entry) {
  std::string key = entry.Path() + "#" + std::to_string(entry.Face()->face_index);
  auto it = page.faces.find(key);
  if (it != page.faces.end()) return it->second;
  // Cairo opens the file itself: the face of the screen's cache keeps its
  // own size settings.
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(entry.Path().c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, int(entry.Face()->face_index));
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  page.faces[key] = face;
  return face;
}

void PdfText(int16_t byteCount, const void* text, Point, Point) {
  PdfPage* page;
  if (!Drawing(page) || !text || byteCount <= 0) return;
  GrafPort& port = *page->port;
  std::string_view bytes(static_cast<const char*>(text), size_t(byteCount));
  // Text reaches the procedure as UTF-8 from the Unicode routines and in
  // the application's encoding from DrawText.
  std::string utf8 = vx::IsValidUtf8(bytes) ? std::string(bytes) : vx::MacRomanToUtf8(bytes);
  qd_fonts::FaceEntry& entry = qd_fonts::FaceFor(port.txFont, port.txFace);
  cairo_t* cr = page->cr;
  BeginShape(*page);
  cairo_set_font_face(cr, FaceFor(*page, entry));
  cairo_set_font_size(cr, port.txSize > 0 ? port.txSize : kSystemFontSize);
  SetColour(cr, port.rgbFgColor);
  // The pen location is the start of the baseline. The pen itself is not moved here.
  cairo_move_to(cr, X(port, port.pnLoc.h), Y(port, port.pnLoc.v));
  cairo_show_text(cr, utf8.c_str());
  cairo_restore(cr);
}

// Draws from the port's current pen location to the given point, without moving the pen.
void PdfLine(QDLongPoint to) {
  PdfPage* page;
  if (!Drawing(page)) return;
  GrafPort& port = *page->port;
  cairo_t* cr = page->cr;
  BeginShape(*page);
  // The pen hangs below and to the right of the line.
  double pw = port.pnSize.h, ph = port.pnSize.v;
  // A pen with no width or height draws nothing, but the state saved by BeginShape still has to be
  // restored.
  if (pw <= 0 || ph <= 0) {
    cairo_restore(cr);
    return;
  }
  // Half a pen of offset plus square caps covers the pixels the pen would touch: from 0 to 10 with
  // a 1 by 1 pen, the stroke runs from 0.5 to 10.5 and the caps extend it to 0 and 11.
  cairo_move_to(cr, X(port, port.pnLoc.h) + pw / 2, Y(port, port.pnLoc.v) + ph / 2);
  cairo_line_to(cr, X(port, to.h) + pw / 2, Y(port, to.v) + ph / 2);
  cairo_set_line_width(cr, std::max(pw, ph));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  SetPattern(cr, port, port.pnPixPat);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void PdfRect(GrafVerb verb, const Rect* r) {
  PdfPage* page;
  if (!Drawing(page) || !r) return;
  BeginShape(*page);
  RectPath(page->cr, *page->port, *r);
  FinishShape(*page, verb);
}

void PdfOval(GrafVerb verb, const Rect* r) {
  PdfPage* page;
  if (!Drawing(page) || !r) return;
  BeginShape(*page);
  OvalPath(page->cr, *page->port, *r);
  FinishShape(*page, verb);
}

void PdfRRect(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
  PdfPage* page;
  if (!Drawing(page) || !r) return;
  GrafPort& port = *page->port;
  cairo_t* cr = page->cr;
  BeginShape(*page);
  double x = X(port, r->left), y = Y(port, r->top), w = r->right - r->left, h = r->bottom - r->top;
  // Half the oval's size is the corner radius, held to half the side so that opposite corners
  // cannot overlap: an oval width of 30 on a rectangle 20 wide gives 10, not 15.
  double rx = std::min<double>(ovalWidth / 2.0, w / 2), ry = std::min<double>(ovalHeight / 2.0, h / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
  } else {
    // Adds a quarter ellipse, clockwise on the page. cairo_arc first draws a line from the current
    // point to its start, so calling the corners in clockwise order from the top right also makes
    // the straight sides.
    auto corner = [&](double cx, double cy, double from) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, rx, ry);
      cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
      cairo_restore(cr);
    };
    cairo_new_sub_path(cr);
    corner(x + w - rx, y + ry, -M_PI / 2);
    corner(x + w - rx, y + h - ry, 0);
    corner(x + rx, y + h - ry, M_PI / 2);
    corner(x + rx, y + ry, M_PI);
    cairo_close_path(cr);
  }
  FinishShape(*page, verb);
}

void PdfArc(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle) {
  PdfPage* page;
  if (!Drawing(page) || !r) return;
  GrafPort& port = *page->port;
  cairo_t* cr = page->cr;
  double w = r->right - r->left, h = r->bottom - r->top;
  // Tested before BeginShape, because a zero scale would put the context into an error state that
  // stops all later drawing.
  if (w <= 0 || h <= 0) return;
  BeginShape(*page);
  // QuickDraw's angles run clockwise from twelve o'clock.
  double a0 = (startAngle - 90) * M_PI / 180, a1 = (startAngle + arcAngle - 90) * M_PI / 180;
  cairo_save(cr);
  cairo_translate(cr, X(port, r->left) + w / 2, Y(port, r->top) + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  // Starting at the centre makes a filled arc a wedge; a framed one is the curve alone, without
  // its two radii.
  if (verb != kQDGrafVerbFrame) cairo_move_to(cr, 0, 0);
  // cairo_arc raises an end angle that lies below the start by full turns, so an arc of -90 would
  // come out as the other 270 degrees. The negative form runs backwards instead.
  if (arcAngle >= 0)
    cairo_arc(cr, 0, 0, 1, a0, a1);
  else
    cairo_arc_negative(cr, 0, 0, 1, a0, a1);
  if (verb != kQDGrafVerbFrame) cairo_close_path(cr);
  // Back to the page's matrix before painting, or the pen width and the pattern would be stretched
  // with the ellipse.
  cairo_restore(cr);
  FinishShape(*page, verb);
}

void PdfPoly(GrafVerb verb, PolyHandle poly) {
  PdfPage* page;
  if (!Drawing(page) || !poly || poly->points.empty()) return;
  GrafPort& port = *page->port;
  cairo_t* cr = page->cr;
  BeginShape(*page);
  // On an empty path the first cairo_line_to acts as a move, so no separate starting point is
  // needed.
  for (const QDLongPoint& p : poly->points) cairo_line_to(cr, X(port, p.h), Y(port, p.v));
  // A framed polygon is stroked along its points and left open, so its last point joins the first
  // only when the list repeats it. The stroke is centred on the line and skips FinishShape, so it
  // restores the state itself.
  if (verb == kQDGrafVerbFrame) {
    cairo_set_line_width(cr, std::max<int16_t>(1, std::max(port.pnSize.h, port.pnSize.v)));
    SetPattern(cr, port, port.pnPixPat);
    cairo_stroke(cr);
    cairo_restore(cr);
    return;
  }
  cairo_close_path(cr);
  FinishShape(*page, verb);
}

void PdfRgn(GrafVerb verb, RgnHandle rgn) {
  PdfPage* page;
  if (!Drawing(page) || !rgn || rgn->IsEmpty()) return;
  GrafPort& port = *page->port;
  BeginShape(*page);
  for (const MacRegion::Band& band : rgn->bands)
    for (size_t i = 0; i + 1 < band.xs.size(); i += 2)
      cairo_rectangle(page->cr, X(port, band.xs[i]), Y(port, band.top), band.xs[i + 1] - band.xs[i],
                      band.bottom - band.top);
  // The path is one rectangle for each span of each band, and stroking it would outline every one
  // of them. The frame verb therefore goes on as paint, which fills the spans with the pen
  // pattern.
  FinishShape(*page, verb == kQDGrafVerbFrame ? GrafVerb(kQDGrafVerbPaint) : verb);
}

// Pixels: the source area is copied into a 32-bit world (any depth to
// ARGB) and drawn scaled into the destination rectangle.
void PdfBits(const PixMap* src, const Rect* srcRect, const Rect* dstRect, int16_t, RgnHandle) {
  PdfPage* page;
  if (!Drawing(page) || !src || !srcRect || !dstRect) return;
  int w = srcRect->right - srcRect->left, h = srcRect->bottom - srcRect->top;
  if (w <= 0 || h <= 0) return;
  GrafPort& port = *page->port;
  Rect bounds{0, 0, int16_t(h), int16_t(w)};
  GWorldPtr world = nullptr;
  if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != 0 || !world) return;
  // The pixel calls work on the current port, so the page's port is put aside here. It must be
  // current again before returning, since DrawPage goes on drawing into it.
  CGrafPtr saved;
  GDHandle savedDevice;
  GetGWorld(&saved, &savedDevice);
  SetGWorld(world, nullptr);
  CopyBits(src, GetPortBitMapForCopyBits(world), srcRect, &bounds, srcCopy, nullptr);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  uint32_t* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
  int stride = cairo_image_surface_get_stride(image) / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      RGBColor c;
      GetCPixel(x, y, &c);
      out[y * stride + x] = uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
    }
  cairo_surface_mark_dirty(image);
  SetGWorld(saved, savedDevice);
  DisposeGWorld(world);
  cairo_t* cr = page->cr;
  BeginShape(*page);
  cairo_translate(cr, X(port, dstRect->left), Y(port, dstRect->top));
  // Source pixels to port coordinates: 200 pixels into a rectangle 100 wide gives 0.5, and the
  // page's own scale applies on top.
  cairo_scale(cr, double(dstRect->right - dstRect->left) / w, double(dstRect->bottom - dstRect->top) / h);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  // The context released its reference with the restore, and the PDF surface keeps whatever it
  // still needs, so the image can go.
  cairo_surface_destroy(image);
}

// Cairo's output callback. A failed write becomes the surface's status, which Print reads once the
// surface is finished.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<vx::SafeFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

uint64_t FreeMemory() { return gMemoryProbe ? gMemoryProbe() : GetFreePhysicalMemory(); }

}  // namespace

const PMPaper* PrintPapers(int32_t* count) {
  if (count) *count = int32_t(std::size(kPapers));
  return kPapers;
}

// The probe holds for every job until it is replaced; null brings back the system's reading.
void CPMSupport::SetMemoryProbe(MemoryProbe probe) { gMemoryProbe = probe; }

CPMSupport::CPMSupport() = default;
CPMSupport::~CPMSupport() = default;

// Print takes the PDF page size from this rectangle and turns to the paper in the settings only
// when a side is not positive.
PMRect CPMSupport::GetPageRect() { return PMRect{0, 0, 792, 612}; }

// Either pointer may be null when the caller wants only one of the two.
OSStatus CPMSupport::GetPrinterResolution(double* horizontal, double* vertical) const {
  if (horizontal) *horizontal = kPrintPortMaxResolution;
  if (vertical) *vertical = kPrintPortMaxResolution;
  return 0;
}

// Fills in only what the settings lack, and only once per object. Both PrintDialog and Print call
// it, so a job works with or without the dialog, and the second call leaves the dialog's choices
// alone.
OSStatus CPMSupport::PrepareFormats() {
  if (!prepared_) {
    if (settings_.paperWidth <= 0 || settings_.paperHeight <= 0) {
      settings_.paperName = kPapers[0].name;
      settings_.paperWidth = kPapers[0].width;
      settings_.paperHeight = kPapers[0].height;
    }
    if (settings_.firstPage < 1) settings_.firstPage = 1;
    prepared_ = true;
  }
  return 0;
}

OSStatus CPMSupport::Print() {
  status_ = PrepareFormats();
  // The document's title: the job's name, when it gave one.
  if (settings_.jobName.empty()) settings_.jobName = "VXPrinting";
  uint32_t first = std::max<uint32_t>(1, settings_.firstPage), last = settings_.lastPage;
  uint32_t count = 0;
  std::string detail;
  bool begun = false;
  if (status_ == 0) status_ = GetPageCount(&count);
  if (status_ == 0) {
    // The range is cut to the document: pages 3 to 10 of a document of 5 become 3 to 5, and the
    // settings then show what was really asked of the loop.
    if (count < last) last = count;
    settings_.firstPage = first;
    settings_.lastPage = last;
    // The file is written whole or not at all: a path the system cannot
    // take is refused, never cut.
    if (settings_.outputPath.empty() || settings_.outputPath.size() >= PATH_MAX) status_ = kPMNoSuchFile;
  }
  if (status_ == 0) {
    // Declared before the surface because Cairo writes into it through WriteToFile, up to and
    // including cairo_surface_finish.
    vx::SafeFile file(settings_.outputPath);
    if (!file.IsOpen()) {
      status_ = kPMNoSuchFile;
      detail = file.Error();
    } else {
      begun = true;
      PMRect r = GetPageRect();
      double width = r.right - r.left, height = r.bottom - r.top;
      if (width <= 0 || height <= 0) width = settings_.paperWidth, height = settings_.paperHeight;
      cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WriteToFile, &file, width, height);
      cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, settings_.jobName.c_str());
      cairo_t* cr = cairo_create(surface);
      CQDProcs procs;
      // The standard set comes first, so that entries not replaced below stay valid. The record
      // must outlive the loop, since each page's port is pointed at it.
      SetStdCProcs(&procs);
      procs.textProc = PdfText;
      procs.lineProc = PdfLine;
      procs.rectProc = PdfRect;
      procs.rRectProc = PdfRRect;
      procs.ovalProc = PdfOval;
      procs.arcProc = PdfArc;
      procs.polyProc = PdfPoly;
      procs.rgnProc = PdfRgn;
      procs.bitsProc = PdfBits;
      // The order is top, left, bottom, right, so height comes before width. At 72 dpi one port
      // pixel is one point.
      Rect bounds{0, 0, int16_t(std::lround(height)), int16_t(std::lround(width))};
      for (uint32_t page = first; page <= last && status_ == 0 && cairo_status(cr) == CAIRO_STATUS_SUCCESS; ++page) {
        GWorldPtr world = nullptr;
        bool stop = false;
        if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) == 0 && world) {
          CGrafPtr saved;
          GDHandle savedDevice;
          GetGWorld(&saved, &savedDevice);
          SetGWorld(world, nullptr);
          SetPortGrafProcs(world, &procs);
          // At a finer resolution the port's coordinates are device pixels:
          // everything it draws goes through the procedures above, scaled
          // down to points; its own small buffer receives nothing.
          const double dpi = settings_.resolution > 0 ? settings_.resolution : 72;
          if (dpi != 72) {
            // At 300 dpi a page of 612 by 792 points becomes 2550 by 3300 port pixels. Port
            // coordinates are 16-bit, so each side stops at 32767.
            world->portRect = Rect{0, 0, int16_t(std::min(32767.0, std::floor(height * dpi / 72))),
                                   int16_t(std::min(32767.0, std::floor(width * dpi / 72)))};
            // Both regions must grow with the rectangle. BeginShape clips to clipRgn, and one left
            // at 612 by 792 would cut all but the top left corner of a 2550 by 3300 page.
            RectRgn(world->clipRgn, &world->portRect);
            RectRgn(world->visRgn, &world->portRect);
          }
          cairo_save(cr);
          // At 300 dpi the factor is 0.24, so port column 2550 lands on 612 points.
          cairo_scale(cr, 72 / dpi, 72 / dpi);
          PdfPage pdf;
          pdf.cr = cr;
          pdf.port = world;
          // Kept and put back afterwards, so a page whose drawing itself runs a print job gets its
          // own page again.
          PdfPage* outer = gPage;
          gPage = &pdf;
          // An unknown reading (0) never stops a job.
          uint64_t free = FreeMemory();
          // Measured afresh for each page, as earlier pages may have used memory up. It only sets
          // the flag here, so the clean-up below still runs.
          if (free != 0 && free <= kPrintMemoryFloor) {
            stop = true;
          } else {
            try {
              // An exception must not pass this point: gPage holds the address of a local, and the
              // current port is a world still to be disposed of. It becomes a stop, unless the job
              // was cancelled.
              DrawPage(page);
            } catch (...) {
              stop = true;
            }
          }
          gPage = outer;
          cairo_restore(cr);
          // Drawn after the restore, so the numbers are points at any resolution: 18 is a quarter
          // of 72, and a width of 612 gives a frame from 18 to 594.
          if (settings_.border && !stop && status_ == 0) {
            // The border: a hairline a quarter inch inside the paper's edge.
            cairo_save(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 0.5);
            cairo_rectangle(cr, 18, 18, width - 36, height - 36);
            cairo_stroke(cr);
            cairo_restore(cr);
          }
          for (auto& [key, face] : pdf.faces) cairo_font_face_destroy(face);
          // The port lets go of the procedures and stops being current before it is disposed of.
          SetPortGrafProcs(world, nullptr);
          SetGWorld(saved, savedDevice);
          DisposeGWorld(world);
        }
        cairo_show_page(cr);
        // A job the person cancelled while its pages were made ends
        // quietly: no file, no message.
        if (status_ == kPMCancel) break;
        if (stop) {
          status_ = kPMGeneralError;
          errno = kPMGeneralError;
        }
        // With last at UINT32_MAX, the increment would wrap to 0 and the loop condition would stay
        // true for ever.
        if (page == UINT32_MAX) break;
      }
      cairo_destroy(cr);
      // Finishing writes the rest of the PDF through WriteToFile, so errors can still appear here.
      // The status is therefore read after it, and the file is committed only after that.
      cairo_surface_finish(surface);
      cairo_status_t written = cairo_surface_status(surface);
      cairo_surface_destroy(surface);
      // A stopped or failed job leaves any earlier file of that name alone.
      if (status_ == 0 && written != CAIRO_STATUS_SUCCESS) {
        status_ = kPMGeneralError;
        detail = file.Error().empty() ? cairo_status_to_string(written) : file.Error();
      }
      if (status_ == 0 && !file.Commit()) {
        status_ = kPMNoSuchFile;
        detail = file.Error();
      }
    }
  }
  (void)begun;
  // Set again on each run: true only when the message below is shown, so success and cancelling
  // both leave it false.
  errorShown_ = false;
  if (status_ != 0 && status_ != kPMCancel) {
    errorShown_ = true;
    std::string message = Text("IDSD_PRINTING_ERROR_ACTION");
    if (!detail.empty()) message += "\n" + detail;
    message += "\n\n" + Text("IDSD_PRINTING_ERROR_QUESTION");
    AfxMessageBox(message.c_str(), MB_OK | MB_ICONSTOP);
  }
  return status_;
}

// The print dialog ---------------------------------------------------------------

namespace {

enum : int32_t {
  kFromField = 11,
  kToField = 12,
  kPaperPopup = 13,
  kFileField = 14,
  kBorderBox = 15,
  kChooseButton = 16,
  kPrintButton = 900,
  kCancelButton = 901,
};

// Edits copies of the settings and writes them back only in OnOK, so a cancelled dialog leaves the
// job's settings as they were.
class CPrintDialog : public AFXDialog {
 public:
  CPrintDialog(AFXHost* owner, PMJobSettings& settings, uint32_t count)
      : AFXDialog(-1, owner), settings_(settings), count_(count) {
    from_ = std::to_string(std::max<uint32_t>(1, settings.firstPage)).c_str();
    // The stored last page can exceed the document, so it is cut to the count and then raised to
    // at least 1.
    uint32_t last = std::min(settings.lastPage, count);
    to_ = std::to_string(std::max<uint32_t>(1, last)).c_str();
    file_ = settings.outputPath.c_str();
    border_ = settings.border ? 1 : 0;
    int32_t n = 0;
    const PMPaper* papers = PrintPapers(&n);
    // The popup counts from 1. A paper name that matches none of the entries leaves the first one
    // chosen.
    for (int32_t i = 0; i < n; ++i)
      if (settings.paperName == papers[i].name) paper_ = i + 1;
    Rect avail{};
    Rect r{120, 200, 120 + 220, 200 + 420};  // the buttons clear of the bottom edge
    CreateWindow(Text("IDSD_PRINT_TITLE").c_str(), 0x400000, r, owner, -1);
    (void)avail;
  }
  ~CPrintDialog() override {
    if (GetPane()) DestroyWindow();
  }

  int OnCreate(LPARAM lParam) override {
    auto* view = dynamic_cast<LView*>(GetPane());
    if (!view) throw kErrNilP;
    // Every control goes through this helper, which places it in the dialog's view. Labels take id
    // 0, as nothing looks them up.
    auto info = [&](int32_t id, int32_t left, int32_t top, int32_t width, int32_t height) {
      return PaneInfoIn(view, id, left, top, width, height);
    };
    LCommander* super = dynamic_cast<LCommander*>(GetPane());
    new LStaticText(info(0, 16, 18, 110, 18), 0, 0, 0, 0, Text("IDSD_PRINT_PAGES"));
    new LEditText(info(kFromField, 130, 16, 60, 20), super, "", kFromField);
    new LStaticText(info(0, 200, 18, 30, 18), 0, 0, 0, 0, Text("IDSD_PRINT_TO"));
    new LEditText(info(kToField, 236, 16, 60, 20), super, "", kToField);
    new LStaticText(info(0, 16, 52, 110, 18), 0, 0, 0, 0, Text("IDSD_PRINT_PAPER"));
    MenuRef menu = nullptr;
    CreateNewMenu(0, 0, &menu);
    int32_t n = 0;
    const PMPaper* papers = PrintPapers(&n);
    // The items follow the order of the paper table, which is what lets paper_ - 1 serve as an
    // index in OnOK.
    for (int32_t i = 0; i < n; ++i) AppendMenuItemText(menu, papers[i].name, 0, 0, nullptr);
    new LPopupButton(info(kPaperPopup, 130, 50, 166, 20), kPaperPopup, menu);
    // Gives up this function's own reference, after the popup has been handed the menu.
    ReleaseMenu(menu);
    new LStaticText(info(0, 16, 86, 110, 18), 0, 0, 0, 0, Text("IDSD_PRINT_FILE"));
    new LEditText(info(kFileField, 130, 84, 184, 20), super, "", kFileField);
    new LPushButton(info(kChooseButton, 320, 84, 80, 20), kChooseButton, 0, 0, 0, Text("IDSD_PRINT_CHOOSE"));
    new LCheckBox(info(kBorderBox, 130, 116, 266, 18), kBorderBox, 0, 0, 1, Text("IDSD_PRINT_BORDER"));
    new LPushButton(info(kCancelButton, 232, 160, 80, 20), kCancelButton, 0, 0, 0, Text("IDSD_CANCEL"));
    new LPushButton(info(kPrintButton, 320, 160, 80, 20), kPrintButton, 0, 0, 0, Text("IDSD_PRINT_BUTTON"));
    return AFXDialog::OnCreate(lParam);
  }

  // Serves both directions: UpdateData(true) brings the controls into the members, and
  // UpdateData(false) writes the members out to the controls.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kFromField, from_);
    DDX_Text(dx, kToField, to_);
    DDX_Value(dx, kPaperPopup, paper_);
    DDX_Text(dx, kFileField, file_);
    DDX_Value(dx, kBorderBox, border_);
  }

  // Choose... picks the output file in the save dialog.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    // A control's notification carries its id within the message number, so the button is
    // recognised by the combined value.
    if (message == (kMsgControlNotify | uint32_t(kChooseButton))) {
      // The fields are read first because UpdateData(false) below writes all of them back; without
      // this, page numbers typed just before would be lost.
      UpdateData(true);
      std::string current = file_.c_str();
      CFileDialogEx chooser(false, "pdf", current.empty() ? "Untitled.pdf" : current.c_str(), 0, "", this);
      chooser.title = Text("IDSD_PRINT_SAVE_TITLE");
      if (chooser.DoModal() == 900) {
        file_ = chooser.GetPathName().c_str();
        UpdateData(false);
      }
      return 0;
    }
    return AFXDialog::WindowProc(message, wParam, lParam);
  }

  int OnInitDialog() override {
    int r = AFXDialog::OnInitDialog();
    SetButtonRole(1, kPrintButton);
    SetButtonRole(2, kCancelButton);
    return r;
  }

  // OK only with a page range inside 1 to the count, a paper and a file
  // name; otherwise the dialog stays open.
  void OnOK() override {
    if (!UpdateData(true)) return;
    char* end = nullptr;
    // strtoul stops at the first character it cannot use, so "12x" leaves end on the x and is
    // refused. An empty field gives 0 and fails the lower limit.
    unsigned long from = std::strtoul(from_.c_str(), &end, 10);
    bool fromOk = end && *end == 0 && from >= 1;
    unsigned long to = std::strtoul(to_.c_str(), &end, 10);
    // The upper limit on the last page also bounds the first one, since it may not exceed the
    // last; both then fit the 32-bit settings.
    bool toOk = end && *end == 0 && to >= from && to <= count_;
    int32_t n = 0;
    const PMPaper* papers = PrintPapers(&n);
    std::string file = file_.c_str();
    if (!fromOk || !toOk || paper_ < 1 || paper_ > n || file.empty() || file.size() >= PATH_MAX) {
      SysBeep(1);
      return;
    }
    // Reached only when every check has passed, so the settings are never changed in part.
    settings_.firstPage = uint32_t(from);
    settings_.lastPage = uint32_t(to);
    settings_.paperName = papers[paper_ - 1].name;
    settings_.paperWidth = papers[paper_ - 1].width;
    settings_.paperHeight = papers[paper_ - 1].height;
    settings_.outputPath = file;
    settings_.border = border_ != 0;
    // PrintDialog takes 900 as consent and any other result as a cancel.
    EndDialog(900);
  }

 private:
  // A reference to the job's own settings, which must outlive the dialog.
  PMJobSettings& settings_;
  uint32_t count_;
  CRefString from_, to_, file_;
  int32_t paper_ = 1;
  int32_t border_ = 0;
};

}  // namespace

OSStatus CPMSupport::PrintDialog(AFXHost* owner) {
  // The paper must be set before the dialog opens, because its popup starts from the paper's name
  // in the settings.
  PrepareFormats();
  uint32_t count = 1;
  // If the pages cannot be counted, that error is returned and no dialog appears.
  if (OSStatus counted = GetPageCount(&count); counted != 0) return status_ = counted;
  if (count < 1) count = 1;
  // The range starts as the whole document each time, so one chosen in an earlier dialog is not
  // carried over.
  settings_.firstPage = 1;
  settings_.lastPage = count;
  CPrintDialog dialog(owner, settings_, count);
  int result = dialog.DoModal();
  status_ = result == 900 ? 0 : kPMCancel;
  return status_;
}
