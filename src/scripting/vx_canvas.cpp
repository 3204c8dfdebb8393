/*
 * Lets Python scripts draw on screen through a canvas object that maps script coordinates to
 * device pixels and forwards the drawing to an AFXDC. A canvas either wraps the context of a paint
 * in progress, which it uses directly, or belongs to a window, in which case each drawing call
 * opens a context of its own and closes it again. Drawing methods parse their arguments first,
 * then ask Port for the context, apply the script's pen and brush where they matter, and draw at
 * mapped positions. Colours, modes and tools set by the script are kept on the canvas so that they
 * survive between those short-lived contexts.
 */
#include "scripting/vx_canvas.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "framework/afx_host.h"
#include "geometry/editing/glyph_view.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/pixmap.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/image.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_pane.h"
#include "platform/qd/port.h"
#include "render/glyph_drawing.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"
#include "scripting/owner_hooks.h"
#include "scripting/vx_module.h"
#include "scripting/vx_point.h"
#include "scripting/vx_rect.h"
#include "scripting/vx_weight_vector.h"

namespace vx::script {
namespace {

// Values a script assigns to pen_style and brush_style. Stroke tells all four apart and draws any
// other value as solid; for a brush only kStyleNull makes a difference.
constexpr int32_t kStyleSolid = 0, kStyleNull = 1, kStyleDot = 2, kStyleDash = 3;

constexpr const char* kDoc =
    "===============================================\n"
    "  Canvas - class to represent screen paint area and operations\n"
    "===============================================\n"
    "This class can perform automatic coordinates transformations, so you can draw in Glyph coordinate space or, if "
    "you prefer, in screen coordinates directly\n"
    "Use constants defined for Veltrax module to assign attributes to Canvas object\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  ++ Never create Canvas object explicitly - they must be obtained from the program (vx.GetCanvas(), the paint "
    "method of a tool, the custom control of a dialog)\n"
    "\n"
    "ATTRIBUTES:\n"
    "  delta (Point) - origin of the coordinate mapping, in pixels\n"
    "  scale (Point) - scale of the coordinate mapping\n"
    "  width (integer) - read-only - width of the paint area\n"
    "  height (integer) - read-only - height of the paint area\n"
    "  draw_style, pen_color, pen_style, brush_color, brush_style, text_color, bk_color, bk_mode (integer) - "
    "write-only\n"
    "\n"
    "METHODS:\n"
    "  MoveTo, LineTo, CurveTo, SplineTo, Ellipse, Rectangle, Convert, UnConvert, FitGlyph, FillGlyph, "
    "OutlineGlyph, TextOut, PutImage\n";

// With no argument the canvas has no context: its mapping can be set and used by Convert, but Live
// is false and drawing raises an error. With a canvas argument the new object shares that canvas's
// pen and brush through Share.
Py::Object Construct(const Py::Tuple& args) {
  if (args.size() == 0) return VX_Canvas::Own(new VX_Canvas);
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Canvas()\n  Canvas(Canvas c)");
  VX_Canvas* c = VX_Canvas::FromPyObject(Arg(args, 0), "Canvas type is expected in arg 1:\n  Canvas(Canvas c)");
  return VX_Canvas::Own(VX_Canvas::Share(*c));
}

Py::Object RGBFunction(const Py::Tuple& args) {
  if (args.size() != 3) ThrowRuntime("Incorrect # of args to:\n  RGB(number r, number g, number b)");
  // Components wrap instead of being clamped, because only the low eight bits are kept: 256
  // becomes 0 and -1 becomes 255.
  const uint32_t r = uint32_t(IntLike(Arg(args, 0))) & 0xFF, g = uint32_t(IntLike(Arg(args, 1))) & 0xFF,
                 b = uint32_t(IntLike(Arg(args, 2))) & 0xFF;
  // The word holds 255 in its lowest byte, then r, g and b upwards, the layout ColorWordOfScript
  // takes apart. RGB(255, 128, 0) is 0x0080FFFF, or 8454143. From b = 128 on the top bit is set
  // and the script sees a negative number: RGB(0, 0, 255) gives -16776961.
  return Py::Object(PyLong_FromLong(long(int32_t(255u | (r << 8) | (g << 16) | (b << 24)))), true);
}

// Point coordinates as integers (doubles truncated toward zero).
void PointXY(PyObject* o, const char* message, int32_t* x, int32_t* y) {
  VX_Point* p = VX_Point::FromPyObject(o, message);
  *x = p->kind() == kPointDouble ? int32_t(p->X()) : p->IX();
  *y = p->kind() == kPointDouble ? int32_t(p->Y()) : p->IY();
}
// The cast drops the fraction toward zero, so 12.9 becomes 12 and -12.9 becomes -12, in line with
// what PointXY does for double points.
int32_t NumberArg(PyObject* o, const std::string& message) { return int32_t(FloatFromArg(o, message)); }

// Puts the argument number into a pattern holding one %d. Text beyond 255 characters is cut by
// snprintf, which still terminates the buffer.
std::string ArgMessage(const char* pattern, int n) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, n);
  return text;
}

// A glyph argument: its GLYPH (null for none) and its font (or null).
GLYPH* GlyphArg(PyObject* o, const char* message, FONT** font) {
  // The glyph is reached through hooks, so this code needs no knowledge of the glyph's Python
  // class. An uninstalled hook counts as "not a glyph" and raises the caller's message, so callers
  // that get a result need no null check on it; the font may still be null and must be checked
  // before use.
  GLYPH* g = Hooks().glyphOf ? Hooks().glyphOf(o) : nullptr;
  if (!g) ThrowRuntime(message);
  *font = Hooks().fontOfGlyph ? Hooks().fontOfGlyph(o) : nullptr;
  return g;
}

}  // namespace

// The tool owns its brush object. Canvases hold tools by shared_ptr, so the object is deleted
// once, when the last canvas sharing the tool goes away. A tool the script never set has no object
// to delete.
CanvasTool::~CanvasTool() {
  if (object) DeleteBrushObject(object);
}

// Unpacks a script colour from the lowest byte up, going through uint32_t so that negative script
// values shift cleanly. For 0x0080FFFF the four bytes passed on are 255, 255, 128 and 0.
uint32_t ColorWordOfScript(int32_t value) {
  const uint32_t v = uint32_t(value);
  return MakeColorWord(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24));
}

VX_Canvas::VX_Canvas() : pen_(std::make_shared<CanvasTool>()), brush_(std::make_shared<CanvasTool>()) {}

// Keeps its own copy of the context object. A null window marks a canvas made for a paint; a
// non-null one makes Port open a fresh context per call.
VX_Canvas::VX_Canvas(const AFXDC& dc, const AFXHost* window)
    : dc_(std::make_unique<AFXDC>()),
      window_(window),
      pen_(std::make_shared<CanvasTool>()),
      brush_(std::make_shared<CanvasTool>()) {
  *dc_ = dc;
}

VX_Canvas::~VX_Canvas() = default;

// Copies the context and the ended state, but shares the tools themselves: a pen colour set
// through either canvas shows in both. The coordinate mapping, draw mode and text settings are not
// carried over, so the new canvas starts with its own. The caller takes ownership of the returned
// object.
VX_Canvas* VX_Canvas::Share(const VX_Canvas& c) {
  VX_Canvas* n = c.dc_ ? new VX_Canvas(*c.dc_, c.window_) : new VX_Canvas;
  n->ended_ = c.ended_;
  n->pen_ = c.pen_;
  n->brush_ = c.brush_;
  return n;
}

// After this, Live is false for good, since nothing here clears the flag on an existing canvas. A
// script may still hold the object; its drawing calls then raise an error instead of reaching the
// context.
void VX_Canvas::End() { ended_ = true; }

// Asked before the context is used, because a script can keep a canvas longer than the thing it
// draws on. The window pointer is only handed to AfxIsLiveHost here, so Port follows it only after
// this test has passed.
bool VX_Canvas::Live() const {
  if (!dc_ || ended_ || !dc_->GetPort()) return false;
  return !window_ || AfxIsLiveHost(window_);
}

void VX_Canvas::Setup(Py::PythonType& b) { b.doc(kDoc); }

void VX_Canvas::AddMethods() {
  AddMethod<&VX_Canvas::MoveTo>("MoveTo");
  AddMethod<&VX_Canvas::LineTo>("LineTo");
  AddMethod<&VX_Canvas::CurveTo>("CurveTo");
  AddMethod<&VX_Canvas::SplineTo>("SplineTo");
  AddMethod<&VX_Canvas::Ellipse>("Ellipse");
  AddMethod<&VX_Canvas::Rectangle>("Rectangle");
  AddMethod<&VX_Canvas::Convert>("Convert");
  AddMethod<&VX_Canvas::UnConvert>("UnConvert");
  AddMethod<&VX_Canvas::FitGlyph>("FitGlyph");
  AddMethod<&VX_Canvas::FillGlyph>("FillGlyph");
  AddMethod<&VX_Canvas::OutlineGlyph>("OutlineGlyph");
  AddMethod<&VX_Canvas::TextOut>("TextOut");
  AddMethod<&VX_Canvas::PutImage>("PutImage");
}

// Adds the two module-level functions, the canvas constructor and the colour packer, while
// AddMethods covers what is called on a canvas object.
void VX_Canvas::AddModuleFunction(VXModule& m) {
  m.AddFunction("Canvas", ModuleFunction<Construct>, "Canvas()");
  m.AddFunction("RGB", ModuleFunction<RGBFunction>, "RGB(r, g, b)");
}

// Runs when a drawing method returns or throws. For a paint's canvas neither member was filled by
// Port, so nothing is restored or flushed and the settings stay in the paint's context.
CanvasCall::~CanvasCall() {
  // The port's colours and mode go back to what the window's own drawing
  // left, and its pen (a brush is applied as the pen) to the plain one:
  // the panes drawn next in the same port use them.
  if (dc) {
    dc->RestoreDC();
    if (port) {
      // PenNormal acts on the current port, so the canvas's port is made current just for that
      // call and the previous one put back. It resets pen size, mode and pattern but leaves the
      // pen location alone.
      GrafPtr saved = nullptr;
      GetPort(&saved);
      SetPort(port);
      PenNormal();
      SetPort(saved);
    }
  }
  // The context is dropped before the flush, so the port's buffer is pushed to the screen only
  // once the context is done with it. A null region stands for the whole port.
  dc.reset();
  if (port) QDFlushPortBuffer(port, nullptr);
}

// Returns the context to draw in, or raises `message` when the canvas can't be used. For a window
// the result refers to an object stored inside `held`, so `held` must outlive every use of it;
// callers declare it just before this call and keep it to the end of the method.
AFXDC& VX_Canvas::Port(CanvasCall& held, const char* message) {
  if (!Live()) ThrowRuntime(message);
  if (!window_) return *dc_;  // a paint's context: its world is current
  // A window's canvas attaches a context of its own for the one call: the
  // port's origin and clip go back when `held` goes.
  LPane* pane = window_->GetPane();
  if (!pane || !pane->GetMacPort()) ThrowRuntime(message);
  AFXDC& dc = held.dc.emplace(AFXDC::AFXDCOnHost(pane));
  // Saved before any script setting is applied, which is what lets the RestoreDC in CanvasCall's
  // destructor bring the earlier state back.
  dc.SaveDC();
  held.port = pane->GetMacPort();
  // A window's context is new for each call and knows nothing of earlier assignments, so the
  // stored settings are replayed here. One that the script never set is left as the context has
  // it.
  if (rop_) dc.SetROP2(*rop_);
  if (textColor_) dc.SetForeColor(*textColor_);
  if (bkColor_) dc.SetBkColor(*bkColor_);
  if (bkMode_) dc.SetTextMode(*bkMode_);
  return dc;
}

// Replaces the tool's object with a brush of its present colour. The style plays no part in the
// object itself: it is read later by ApplyTools, Stroke and the curve methods.
void VX_Canvas::Remake(CanvasTool& tool, bool pen) {
  if (tool.object) DeleteBrushObject(tool.object);
  tool.object = CreateSolidBrushCopy(ColorWordOfScript(int32_t(tool.colour)));
  (void)pen;
}

void VX_Canvas::ApplyTools(AFXDC& dc) {
  // Until the script sets them, the host's pen and brush stay selected.
  if (pen_->object) dc.SelectPen(pen_->style == kStyleNull ? nullptr : pen_->object);
  if (brush_->object) dc.SelectBrush(brush_->style == kStyleNull ? nullptr : brush_->object);
}

void VX_Canvas::SetPenColor(int32_t c) {
  // The object test makes the first assignment count even if it equals the colour the tool starts
  // with. Without it no object would be made, and ApplyTools would go on using the host's pen.
  if (pen_->object && int32_t(pen_->colour) == c) return;
  pen_->colour = uint32_t(c);
  Remake(*pen_, true);
}
void VX_Canvas::SetPenStyle(int32_t s) {
  // Setting a style alone also creates the object, in the tool's current colour. A script that
  // only sets pen_style therefore stops using the host's pen.
  if (pen_->object && pen_->style == s) return;
  pen_->style = s;
  Remake(*pen_, true);
}
void VX_Canvas::SetBrushColor(int32_t c) {
  if (brush_->object && int32_t(brush_->colour) == c) return;
  brush_->colour = uint32_t(c);
  Remake(*brush_, false);
}
void VX_Canvas::SetBrushStyle(int32_t s) {
  if (brush_->object && brush_->style == s) return;
  brush_->style = s;
  Remake(*brush_, false);
}

// Returns false for a name it doesn't know, leaving `out` untouched for the caller to deal with.
// The colour, style and mode attributes aren't listed, so they can't be read back here.
bool VX_Canvas::GetAttr(const char* name, Py::Object& out) {
  const std::string n(name);
  if (n == "delta") {
    out = VX_Point::Own(VX_Point::NewCopy32(map_.originX, map_.originY));
  } else if (n == "scale") {
    // Scale is returned through the point's X and Y setters, while delta goes out as a 32-bit
    // integer point.
    auto* p = new VX_Point;
    p->SetX(map_.scaleX);
    p->SetY(map_.scaleY);
    out = VX_Point::Own(p);
  } else if (n == "width" || n == "height") {
    const Rect& r = dc_ ? dc_->GetPaintBounds() : Rect{};
    // Both sizes read as 0 once the canvas is no longer live, instead of raising an error.
    out = Py::Object(PyLong_FromLong(Live() ? (n == "width" ? r.right - r.left : r.bottom - r.top) : 0), true);
  } else {
    return false;
  }
  return true;
}

// Pen, brush, draw_style, delta and scale are stored even on a canvas that isn't live; the text
// settings are not. An unknown name, including the read-only width and height, raises an error.
void VX_Canvas::SetAttr(const char* name, const Py::Object& value) {
  const std::string n(name);
  PyObject* v = value.ptr();
  if (n == "delta" || n == "scale") {
    VX_Point* p = VX_Point::Cast(v);
    if (!p) ThrowRuntime("Point is expected to be assigned to attribute \"" + n + "\"");
    if (n == "delta") {
      // The origin is whole pixels, so a double point loses its fraction: (10.7, -3.2) is stored
      // as (10, -3). The scale below keeps its fractions.
      map_.originX = p->kind() == kPointDouble ? int32_t(p->X()) : p->IX();
      map_.originY = p->kind() == kPointDouble ? int32_t(p->Y()) : p->IY();
    } else {
      map_.scaleX = p->X();
      map_.scaleY = p->Y();
    }
  } else if (n == "pen_color") {
    SetPenColor(PlainInt(v));
  } else if (n == "pen_style") {
    SetPenStyle(PlainInt(v));
  } else if (n == "brush_color") {
    SetBrushColor(PlainInt(v));
  } else if (n == "brush_style") {
    SetBrushStyle(PlainInt(v));
  } else if (n == "draw_style") {
    rop_ = int16_t(PlainInt(v));
    // Only a paint's context lasts between calls, so only there can the mode be set at once. For a
    // window it waits in rop_ until the next Port.
    if (Live() && !window_) dc_->SetROP2(*rop_);
  } else if (n == "text_color" || n == "bk_color" || n == "bk_mode") {
    const int32_t word = PlainInt(v);
    // On a canvas that isn't live the assignment is ignored without an error and nothing is
    // remembered.
    if (!Live()) return;
    if (n == "text_color")
      textColor_ = ColorWordOfScript(word);
    else if (n == "bk_color")
      bkColor_ = ColorWordOfScript(word);
    else
      bkMode_ = int16_t(word);
    // A window's canvas stops after storing the value, as Port applies it later. A paint's canvas
    // goes on and sets every stored text value on its context again, not just the one assigned.
    if (window_) return;
    if (textColor_) dc_->SetForeColor(*textColor_);
    if (bkColor_) dc_->SetBkColor(*bkColor_);
    if (bkMode_) dc_->SetTextMode(*bkMode_);
  } else {
    ThrowRuntime("Class Canvas has no attribute " + n);
  }
}

// A line from the pen position in the script's pen style: none for the
// null pen, dashed for dot and dash.
void VX_Canvas::Stroke(AFXDC& dc, int32_t x, int32_t y) {
  const int32_t style = pen_->object ? pen_->style : kStyleSolid;
  if (style == kStyleNull) {
    // The null pen leaves no mark but must still move the pen position, or the next LineTo would
    // start from the wrong point.
    dc.MoveTo(x, y);
  } else if (style == kStyleDot) {
    dc.DashedLineTo(x, y, 1, 2);
  } else if (style == kStyleDash) {
    dc.DashedLineTo(x, y, 6, 4);
  } else {
    dc.LineTo(x, y);
  }
}

// Only sets the start for a following LineTo, CurveTo or SplineTo, so the tools aren't applied.
// Like the other drawing methods, it reads its arguments before Port, so a bad argument raises its
// error before a window's context is opened.
Py::Object VX_Canvas::MoveTo(const Py::Tuple& a) {
  int32_t x = 0, y = 0;
  if (a.size() == 1) {
    PointXY(Arg(a, 0), "Point is expected in arg 1:\n  Canvas.MoveTo(Point p)", &x, &y);
  } else if (a.size() == 2) {
    x = NumberArg(Arg(a, 0), "Number is expected in arg 1:\n  Canvas.MoveTo(number x, number y)");
    y = NumberArg(Arg(a, 1), "Number is expected in arg 2:\n  Canvas.MoveTo(number x, number y)");
  } else {
    ThrowRuntime("Incorrect # of args to:\n  Canvas.MoveTo(Point p)\n  Canvas.MoveTo(number x, number y)");
  }
  CanvasCall held;
  AFXDC& dc = Port(held, "Canvas is not initialized:\n  Canvas.MoveTo(Point p)\n  Canvas.MoveTo(number x, number y)");
  const LONGPOINT p = map_.ToDeviceXY(x, y);
  dc.MoveToEx(p.x, p.y);
  return Py::None();
}

Py::Object VX_Canvas::LineTo(const Py::Tuple& a) {
  int32_t x = 0, y = 0;
  if (a.size() == 1) {
    PointXY(Arg(a, 0), "Point is expected in arg 1:\n  Canvas.LineTo(Point p)", &x, &y);
  } else if (a.size() == 2) {
    x = NumberArg(Arg(a, 0), "Number is expected in arg 1:\n  Canvas.LineTo(number x, number y)");
    y = NumberArg(Arg(a, 1), "Number is expected in arg 2:\n  Canvas.LineTo(number x, number y)");
  } else {
    ThrowRuntime("Incorrect # of args to:\n  Canvas.LineTo(Point p)\n  Canvas.LineTo(number x, number y)");
  }
  CanvasCall held;
  AFXDC& dc = Port(held, "Canvas is not initialized:\n  Canvas.LineTo(...)");
  ApplyTools(dc);
  const LONGPOINT p = map_.ToDeviceXY(x, y);
  Stroke(dc, p.x, p.y);
  return Py::None();
}

Py::Object VX_Canvas::CurveTo(const Py::Tuple& a) {
  if (a.size() != 3) ThrowRuntime("Incorrect # of args to:\n  Canvas.CurveTo(Point p0, Point p1, Point p2).");
  LONGPOINT p[3];
  for (int i = 0; i < 3; ++i) {
    int32_t x, y;
    // The message is a temporary string; it lives until the whole PointXY call ends, so the
    // pointer stays valid while it may be used.
    PointXY(Arg(a, size_t(i)),
            ArgMessage("Point is expected in arg %d:\n  Canvas.CurveTo(Point p0, Point p1, Point p2)", i + 1).c_str(),
            &x, &y);
    p[i] = map_.ToDeviceXY(x, y);
  }
  CanvasCall held;
  AFXDC& dc = Port(held, "Canvas is not initialized:\n  Canvas.CurveTo(Point p0, Point p1, Point p2).");
  ApplyTools(dc);
  // The null pen just moves to the end point, so a following segment joins up. Dot and dash aren't
  // told apart here: both take the same CurveTo as a solid pen.
  if (pen_->object && pen_->style == kStyleNull)
    dc.MoveTo(p[2].x, p[2].y);
  else
    dc.CurveTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
  return Py::None();
}

Py::Object VX_Canvas::SplineTo(const Py::Tuple& a) {
  if (a.size() != 2) ThrowRuntime("Incorrect # of args to:\n  Canvas.SplineTo(Point p0, Point p1).");
  LONGPOINT p[2];
  for (int i = 0; i < 2; ++i) {
    int32_t x, y;
    PointXY(Arg(a, size_t(i)),
            ArgMessage("Point is expected in arg %d:\n  Canvas.SplineTo(Point p0, Point p1)", i + 1).c_str(), &x, &y);
    p[i] = map_.ToDeviceXY(x, y);
  }
  CanvasCall held;
  AFXDC& dc = Port(held, "Canvas is not initialized:\n  Canvas.SplineTo(Point p0, Point p1).");
  ApplyTools(dc);
  if (pen_->object && pen_->style == kStyleNull)
    dc.MoveTo(p[1].x, p[1].y);
  else
    dc.QuadTo(p[0].x, p[0].y, p[1].x, p[1].y);
  return Py::None();
}

namespace {

// The two corners of Ellipse and Rectangle from arguments `from`.. on.
bool Corners(const Py::Tuple& a, size_t from, const char* const* messages, int32_t c[4]) {
  const size_t n = size_t(a.size()) - from;
  if (n == 1) {
    VX_Rect* r = VX_Rect::FromPyObject(Arg(a, from), messages[0]);
    const auto Read = [](VX_Point& p, int32_t* x, int32_t* y) {
      *x = p.kind() == kPointDouble ? int32_t(p.X()) : p.IX();
      *y = p.kind() == kPointDouble ? int32_t(p.Y()) : p.IY();
    };
    // The lower left corner becomes the first pair and the upper right the second. Doubles are
    // truncated as in PointXY.
    Read(r->ll(), &c[0], &c[1]);
    Read(r->ur(), &c[2], &c[3]);
  } else if (n == 2) {
    PointXY(Arg(a, from), messages[1], &c[0], &c[1]);
    PointXY(Arg(a, from + 1), messages[2], &c[2], &c[3]);
  } else if (n == 4) {
    for (size_t i = 0; i < 4; ++i) c[i] = NumberArg(Arg(a, from + i), messages[3 + i]);
  } else {
    return false;
  }
  return true;
}

}  // namespace

Py::Object VX_Canvas::Ellipse(const Py::Tuple& a) {
  static const char* const kMessages[] = {
      "Rect is expected in arg 1:\n  Canvas.Ellipse(Rect r)",
      "Point is expected in arg 1:\n  Canvas.Ellipse(Point p0, Point p1)",
      "Point is expected in arg 2:\n  Canvas.Ellipse(Point p0, Point p1)",
      "Number is expected in arg 1:\n  Canvas.Ellipse(number x0, number y0, number x1, number y1)",
      "Number is expected in arg 2:\n  Canvas.Ellipse(number x0, number y0, number x1, number y1)",
      "Number is expected in arg 3:\n  Canvas.Ellipse(number x0, number y0, number x1, number y1)",
      "Number is expected in arg 4:\n  Canvas.Ellipse(number x0, number y0, number x1, number y1)"};
  int32_t c[4];
  if (!Corners(a, 0, kMessages, c))
    ThrowRuntime(
        "Incorrect # of args to:\n  Canvas.Ellipse(Rect r)\n  Canvas.Ellipse(Point p0, Point p1)\n  "
        "Canvas.Ellipse(number x0, number y0, number x1, number y1)");
  CanvasCall held;
  AFXDC& dc = Port(held, "Canvas is not initialized:\n  Canvas.Ellipse(...)");
  ApplyTools(dc);
  // Each corner is mapped on its own and handed on in the order given; nothing here sorts them.
  const LONGPOINT p = map_.ToDeviceXY(c[0], c[1]), q = map_.ToDeviceXY(c[2], c[3]);
  dc.Ellipse(LONGRECT(p.x, p.y, q.x, q.y));
  return Py::None();
}

Py::Object VX_Canvas::Rectangle(const Py::Tuple& a) {
  static const char* const kMessages[] = {
      "Rect is expected in arg 2:\n  Canvas.Rectangle(integer style, Rect r)",
      "Point is expected in arg 2:\n  Canvas.Rectangle(integer style, Point p0, Point p1)",
      "Point is expected in arg 3:\n  Canvas.Rectangle(integer style, Point p0, Point p1)",
      "Number is expected in arg 2:\n  Canvas.Rectangle(integer style, number x0, number y0, number x1, number y1)",
      "Number is expected in arg 3:\n  Canvas.Rectangle(integer style, number x0, number y0, number x1, number y1)",
      "Number is expected in arg 4:\n  Canvas.Rectangle(integer style, number x0, number y0, number x1, number y1)",
      "Number is expected in arg 5:\n  Canvas.Rectangle(integer style, number x0, number y0, number x1, number y1)"};
  // Must come before the style is read, since that needs argument 0. Counts from two up that match
  // no form are left for Corners: three arguments leave n = 2 and are read as two points.
  if (a.size() < 2) ThrowRuntime("Incorrect # of args to:\n  Canvas.Rectangle(integer style, ...)");
  const int32_t style = NumberArg(Arg(a, 0), "Number is expected in arg 1:\n  Canvas.Rectangle(integer style, ...)");
  int32_t c[4];
  if (!Corners(a, 1, kMessages, c))
    ThrowRuntime(
        "Incorrect # of args to:\n  Canvas.Rectangle(integer style, Rect r)\n  Canvas.Rectangle(integer style, "
        "Point p0, Point p1)\n  Canvas.Rectangle(integer style, number x0, number y0, number x1, number y1)");
  CanvasCall held;
  AFXDC& dc = Port(held, "Canvas is not initialized:\n  Canvas.Rectangle(...)");
  ApplyTools(dc);
  const LONGPOINT p = map_.ToDeviceXY(c[0], c[1]), q = map_.ToDeviceXY(c[2], c[3]);
  const LONGRECT r(p.x, p.y, q.x, q.y);
  // Each style picks one drawing routine for the same mapped rectangle; style 1 is the same
  // ellipse as the Ellipse method. Style 0 and any number not listed fall to the plain rectangle.
  switch (style) {
    case 1:
      dc.Ellipse(r);
      break;
    case 2:
      dc.Draw3dSunken(r);
      break;
    case 3:
      dc.Draw3dSunkenSolid(r);
      break;
    case 4:
      dc.Draw3dRaised(r);
      break;
    case 5:
      dc.Draw3dRaisedSolid(r);
      break;
    case 6:
      dc.Draw3dFrame(r);
      break;
    case 7:
      dc.Draw3dRaisedFlat(r);
      break;
    case 8:
      dc.FrameRectBlack(r);
      break;
    case 9:
      dc.FrameRectThick(r, 3);
      break;
    case 10:
      dc.FillRectBlack(r);
      break;
    case 11:
      dc.DrawFocusFrame(r, false);
      break;
    case 12:
      dc.DrawFocusRect(r);
      break;
    case 13:
      dc.FrameRectGray(r);
      break;
    case 14:
      dc.FillRectGray(r);
      break;
    case 15:
      dc.FillStockRect(r);
      break;
    case 16:
      dc.FillRectWhite(r);
      break;
    case 17:
      dc.FrameRectYellow(r);
      break;
    case 18:
      dc.FillRectYellow(r);
      break;
    case 19:
      dc.InvertRect(r);
      break;
    default:
      dc.Rectangle(r);
      break;
  }
  return Py::None();
}

// Needs no live context, only the mapping, so it also works on an empty canvas. Fractions are
// dropped before mapping, not after, so 10.7 is mapped as 10.
Py::Object VX_Canvas::Convert(const Py::Tuple& a) {
  if (a.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Canvas.Convert(Point p)");
  int32_t x, y;
  PointXY(Arg(a, 0), "Point type is expected in arg 1:\n  Canvas.Convert(Point p)", &x, &y);
  const LONGPOINT p = map_.ToDeviceXY(x, y);
  return VX_Point::Own(VX_Point::NewCopy32(p.x, p.y));
}

Py::Object VX_Canvas::UnConvert(const Py::Tuple& a) {
  if (a.size() != 1) ThrowRuntime("Incorrect # of args to:\n  Canvas.UnConvert(Point p)");
  int32_t x, y;
  PointXY(Arg(a, 0), "Point type is expected in arg 1:\n  Canvas.UnConvert(Point p)", &x, &y);
  const LONGPOINT p = map_.ToFontXY(x, y);
  return VX_Point::Own(VX_Point::NewCopy32(p.x, p.y));
}

namespace {

// The weights of an optional WeightVector argument (null: none given).
const WEIGHTVECTOR* WeightsArg(const Py::Tuple& a, size_t i, const char* message) {
  if (size_t(a.size()) <= i) return nullptr;
  return &VX_WeightVector::FromPyObject(Arg(a, i), message)->Weights();
}

}  // namespace

Py::Object VX_Canvas::FitGlyph(const Py::Tuple& a) {
  if (a.size() != 2 && a.size() != 3)
    ThrowRuntime(
        "Incorrect # of args to:\n  Canvas.FitGlyph(Rect r, Glyph g)\n  Canvas.FitGlyph(Rect r, Glyph g, "
        "WeightVector w)");
  // Read before the other arguments, so when several have the wrong type the WeightVector is the
  // one reported.
  const WEIGHTVECTOR* w =
      WeightsArg(a, 2, "WeightVector type is expected in arg 3:\n  Canvas.FitGlyph(Rect r, Glyph g, WeightVector w)");
  VX_Rect* r = VX_Rect::FromPyObject(
      Arg(a, 0),
      "Rect type is expected in arg 1:\n  Canvas.FitGlyph(Rect r, Glyph g)\n  Canvas.FitGlyph(Rect r, Glyph g, "
      "WeightVector w)");
  FONT* font = nullptr;
  GLYPH* g = GlyphArg(Arg(a, 1),
                      "Glyph type is expected in arg 2:\n  Canvas.FitGlyph(Rect r, Glyph g)\n  Canvas.FitGlyph(Rect r, "
                      "Glyph g, WeightVector w)",
                      &font);
  // The mapping is passed by address, and it is the only canvas state FitGlyphView gets. Port
  // isn't called, so fitting works without a live context.
  DRAWPARAMS params(w ? -1 : 0, w, 0, &map_);
  // The rectangle's corners are taken as they are, as integers and not through the mapping, since
  // the mapping is what is being fitted.
  __RECT<long> device(r->ll().IX(), r->ll().IY(), r->ur().IX(), r->ur().IY());
  // A glyph without a font is fitted with 1000 units per em.
  FitGlyphView(g, &params, 100.0, &device, font, 0, font ? font->UnitsPerEm() : 1000);
  return Py::None();
}

Py::Object VX_Canvas::FillGlyph(const Py::Tuple& a) {
  if (a.size() != 1 && a.size() != 2)
    ThrowRuntime("Incorrect # of args to:\n  Canvas.FillGlyph(Glyph g)\n  Canvas.FillGlyph(Glyph g, WeightVector w)");
  const WEIGHTVECTOR* w =
      WeightsArg(a, 1, "WeightVector type is expected in arg 2:\n  Canvas.FillGlyph(Glyph g, WeightVector w)");
  FONT* font = nullptr;
  GLYPH* g = GlyphArg(
      Arg(a, 0),
      "Glyph type is expected in arg 1:\n  Canvas.FillGlyph(Glyph g)\n  Canvas.FillGlyph(Glyph g, WeightVector w)",
      &font);
  CanvasCall held;
  AFXDC& dc = Port(held, "Canvas is not initialized:\n  Canvas.FillGlyph(Glyph g)");
  // Draws with the canvas's own mapping, so delta, scale or an earlier FitGlyph decide where the
  // glyph lands. The first value is -1 when a weight vector is given and 0 when there is none.
  DRAWPARAMS params(w ? -1 : 0, w, 0, &map_);
  GLYPHREF ref(g);
  DrawGlyphForPrint(&ref, &params, &dc, nullptr, nullptr, font, 0.0, 0);
  return Py::None();
}

Py::Object VX_Canvas::OutlineGlyph(const Py::Tuple& a) {
  if (a.size() != 1 && a.size() != 2)
    ThrowRuntime(
        "Incorrect # of args to:\n  Canvas.OutlineGlyph(Glyph g)\n  Canvas.OutlineGlyph(Glyph g, WeightVector w)");
  const WEIGHTVECTOR* w =
      WeightsArg(a, 1, "WeightVector type is expected in arg 2:\n  Canvas.OutlineGlyph(Glyph g, WeightVector w)");
  FONT* font = nullptr;
  GLYPH* g = GlyphArg(Arg(a, 0),
                      "Glyph type is expected in arg 1:\n  Canvas.OutlineGlyph(Glyph g)\n  Canvas.OutlineGlyph(Glyph "
                      "g, WeightVector w)",
                      &font);
  CanvasCall held;
  AFXDC& dc = Port(held, "Canvas is not initialized:\n  Canvas.OutlineGlyph(Glyph g)");
  // Set up exactly as in FillGlyph, so an outline drawn with the same mapping and weights lines up
  // with the fill.
  DRAWPARAMS params(w ? -1 : 0, w, 0, &map_);
  GLYPHREF ref(g);
  DrawGlyphWithOptions(&ref, &params, &dc, nullptr, font, false, 0.0);
  return Py::None();
}

Py::Object VX_Canvas::TextOut(const Py::Tuple& a) {
  int32_t x = 0, y = 0, style = 0;
  PyObject* text = nullptr;
  if (a.size() == 2) {
    PointXY(Arg(a, 0), "Point is expected in arg 1:\n  Canvas.TextOut(Point p, string text)", &x, &y);
    text = Arg(a, 1);
  } else if (a.size() == 3 && PyUnicode_Check(Arg(a, 2))) {
    x = NumberArg(Arg(a, 0), "Number is expected in arg 1:\n  Canvas.TextOut(number x, number y, string text)");
    y = NumberArg(Arg(a, 1), "Number is expected in arg 2:\n  Canvas.TextOut(number x, number y, string text)");
    text = Arg(a, 2);
  } else if (a.size() == 3) {
    PointXY(Arg(a, 0), "Point is expected in arg 1: Canvas.TextOut(Point,string)", &x, &y);
    text = Arg(a, 1);
    style = IntLike(Arg(a, 2));
  } else if (a.size() == 4) {
    x = NumberArg(Arg(a, 0),
                  "Number is expected in arg 1:\n  Canvas.TextOut(number x, number y, string text, integer style)");
    y = NumberArg(Arg(a, 1),
                  "Number is expected in arg 2:\n  Canvas.TextOut(number x, number y, string text, integer style)");
    text = Arg(a, 2);
    style = IntLike(Arg(a, 3));
  } else {
    ThrowRuntime(
        "Incorrect # of args to:\n  Canvas.TextOut(Point p, string text)\n  Canvas.TextOut(number x, number y, "
        "string text)\n  Canvas.TextOut(number x, number y, string text, integer style)");
  }
  std::string s = TextFromObject(text);
  // At most 255 bytes, cut at a character boundary.
  if (s.size() > 255) {
    // If a two-byte character sits in bytes 254 and 255, s[255] is a continuation byte, so the cut
    // steps back to 254, the lead byte, and the whole character is dropped. Reading s[255] is
    // within bounds because the string has at least 256 bytes here.
    size_t cut = 255;
    while (cut > 0 && (uint8_t(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
  }
  CanvasCall held;
  AFXDC& dc = Port(held, "Canvas is not initialized:\n  Canvas.TextOut(...)");
  const LONGPOINT p = map_.ToDeviceXY(x, y);
  dc.SelectFont(StockFont(1));
  // The two constant bits are set whatever style the script gives, so a style can add bits but not
  // remove these. Colours and text mode come from the settings Port has applied.
  dc.DrawText(RectLTRB(p.x, p.y, p.x + 1, p.y + 1), s.c_str(), uint32_t(style) | 0x20 | 0x100, false, 0);
  return Py::None();
}

Py::Object VX_Canvas::PutImage(const Py::Tuple& a) {
  if (a.size() != 2 && a.size() != 3)
    ThrowRuntime(
        "Incorrect # of args to:\n  Canvas.PutImage(Image image, Point p)\n  Canvas.PutImage(Image image, Point p, "
        "integer mode)");
  const int32_t mode = a.size() == 3 ? IntLike(Arg(a, 2)) : 0;
  const IMAGE* image = Hooks().imageOf ? Hooks().imageOf(Arg(a, 0)) : nullptr;
  if (!image) ThrowRuntime("Image is expected in arg 1:\n  Canvas.PutImage(Image image, Point p)");
  int32_t x, y;
  PointXY(Arg(a, 1), "Point is expected in arg 2:\n  Canvas.PutImage(Image image, Point p)", &x, &y);
  // An image without content draws nothing and returns before Port, so it raises no error even on
  // a canvas that isn't live.
  if (!image->HasContent()) return Py::None();
  // The bits are read in place: the sizes must fit the buffer.
  if (image->width < 0 || image->height < 0 || image->width > 32767 || image->height > 32767 ||
      image->rowBytes < (image->width + 7) / 8 || int64_t(image->rowBytes) * image->height > int64_t(image->size))
    ThrowRuntime("Image size does not fit its bits:\n  Canvas.PutImage(Image image, Point p)");
  CanvasCall held;
  AFXDC& dc = Port(held, "Canvas is not initialized:\n  Canvas.PutImage(Image image, Point p)");
  // QuickDraw's Rect is ordered top, left, bottom, right, which is why the height comes before the
  // width.
  const Rect bounds{0, 0, int16_t(image->height), int16_t(image->width)};
  CPixMap pixmap(bounds, 1, nullptr, image->rowBytes, image->pixels, false);
  dc.BeginPixMapBatch();
  // The point is used as given, without the mapping: images are placed in device pixels and drawn
  // at their own size whatever the scale.
  dc.DrawPixMap(&pixmap, x, y, image->width, image->height, 0, 0, int16_t(mode));
  dc.EndPixMapBatch();
  return Py::None();
}

}  // namespace vx::script
