/*
 * Gives scripts a bitmap object that can be sized, read, drawn on, copied in blocks and traced
 * into outline nodes. An object either owns its IMAGE or holds a reference to a glyph wrapper and
 * works on that glyph's image; Bitmap() makes this choice, and the methods go through it instead
 * of keeping a pointer between calls. Errors in the script's arguments are raised through
 * ThrowRuntime, while some reads and writes on an empty image are quietly harmless. Trace() runs
 * the other way round from the rest: the bitmap is its input and the glyph passed in is what
 * changes.
 */
#include "scripting/objects/vx_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/settings/options.h"
#include "geometry/fitting/bitmap_tracer.h"
#include "model/glyph/glyph.h"
#include "model/glyph/image.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/vx_module.h"
#include "scripting/vx_point.h"
#include "scripting/vx_rect.h"
#include "windows/preview/block_transfer.h"

namespace vx::script {
namespace {

constexpr const char* kImageDoc =
    "===============================================\n"
    "  Image - class to represent link\n"
    "===============================================\n"
    "\n"
    "CONSTRUCTOR:\n"
    "  Image() - generic constructor, creates a Image with zero coordinates\n"
    "  Image(Image) - copy constructor\n"
    "  Image(index1, index2) - creates a Image between nodes index1 and index2\n";

// Largest side accepted: far beyond any glyph picture, small enough that
// the pixel block's size fits in 32 bits.
constexpr int kMaxSide = 32767;

// The wrapper is handed to r before the arguments are looked at, so an argument error thrown
// further down releases it with r.
Py::Object NewImage(const Py::Tuple& args) {
  Py::Object r = VX_Image::Own(new VX_Image);
  IMAGE& img = VX_Image::Cast(r.ptr())->Bitmap();
  switch (args.size()) {
    case 0:
      break;
    case 1: {
      VX_Image* src = VX_Image::FromPyObject(Arg(args, 0), "Image type is expected in arg 1: Image(Image)");
      // Copy() runs from the source into its argument, so the new image is the one filled. The
      // source may be a glyph view; the result still owns its bitmap.
      src->Bitmap().Copy(img);
      break;
    }
    case 2:
      CreateBitmap(img, IntLike(Arg(args, 0)), IntLike(Arg(args, 1)));
      break;
    default:
      ThrowRuntime("Incorrect # of args to: \n Image() \n Image(int width, int height)\n Image(Image H)");
  }
  return r;
}

void RequireContent(IMAGE& img, const char* text) {
  if (!img.HasContent()) ThrowRuntime(text);
}

}  // namespace

void CreateBitmap(IMAGE& image, int width, int height) {
  // Zero is accepted for either side. The limits are tested before Allocate() so that a refused
  // size leaves the present bitmap untouched.
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
    ThrowRuntime("Image size must lie between 0 and 32767 pixels");
  // Allocate() reports failure by throwing an int; it is turned into std::bad_alloc so that
  // callers meet a standard exception.
  try {
    image.Allocate(width, height);
  } catch (int) {
    throw std::bad_alloc();
  }
  image.Clear(0);
}

VX_Image::VX_Image() : own_(new IMAGE) {}

VX_Image::~VX_Image() {
  // The slot is emptied only if it still names this object, so destroying one view cannot wipe the
  // entry of another.
  if (VX_Glyph* g = VX_Glyph::Cast(parent_.ptr()))
    if (g->imageView == this) g->imageView = nullptr;
}

// The view holds a counted reference to the glyph wrapper, while the wrapper's slot gets a plain
// pointer back. That avoids a reference cycle, and is why the destructor has to clear the slot.
VX_Image* VX_Image::NewGlyphView(VX_Glyph* glyph) {
  auto* v = new VX_Image;
  // The constructor made an IMAGE of its own; it must go, because Bitmap() prefers own_ over the
  // parent.
  v->own_.reset();
  v->parent_ = Py::Object(glyph);
  glyph->imageView = v;
  return v;
}

// The glyph is looked up again at each call. Keep the returned reference for the current operation
// only.
IMAGE& VX_Image::Bitmap() {
  if (own_) return *own_;
  return VX_Glyph::Cast(parent_.ptr())->Glyph().image;
}

void VX_Image::Setup(Py::PythonType& b) { b.doc(kImageDoc); }

void VX_Image::AddMethods() {
  AddMethod<&VX_Image::Create>("Create");
  AddMethod<&VX_Image::Clear>("Clear");
  AddMethod<&VX_Image::Invert>("Invert");
  AddMethod<&VX_Image::HLine>("HLine");
  AddMethod<&VX_Image::ImageBlt>("ImageBlt");
  AddMethod<&VX_Image::GetPixel>("GetPixel");
  AddMethod<&VX_Image::SetPixel>("SetPixel");
  AddMethod<&VX_Image::Trace>("Trace");
}

void VX_Image::AddModuleFunction(VXModule& m) { m.AddFunction("Image", ModuleFunction<NewImage>, "Image()"); }

bool VX_Image::GetAttr(const char* name, Py::Object& out) {
  std::string n(name);
  IMAGE& img = Bitmap();
  if (n == "width") {
    out = Py::Long(img.width);
  } else if (n == "height") {
    out = Py::Long(img.height);
  } else if (n == "size") {
    out = Py::Long(img.size);
  } else if (n == "width_bytes") {
    out = Py::Long(img.rowBytes);
  } else if (n == "empty") {
    out = Py::Long(img.HasContent() ? 0 : 1);
  } else if (n == "traceenabled") {
    out = Py::Long(1);
  } else if (n == "data") {
    // Without pixels the length becomes 0, so the script gets an empty bytes object whatever size
    // says.
    int size = img.pixels ? img.size : 0;
    out = Py::Object(PyBytes_FromStringAndSize(reinterpret_cast<const char*>(img.pixels), size), true);
  } else {
    return false;
  }
  return true;
}

void VX_Image::SetAttr(const char* name, const Py::Object& value) {
  std::string n(name);
  if (n != "data") ThrowRuntime("Class Image does not have writable attributes");
  PyObject* v = value.ptr();
  // A value that is neither bytes nor bytearray is ignored without an error.
  if (!PyBytes_Check(v) && !PyByteArray_Check(v)) return;
  IMAGE& img = Bitmap();
  const char* bytes = PyBytes_Check(v) ? PyBytes_AS_STRING(v) : PyByteArray_AS_STRING(v);
  Py_ssize_t len = PyBytes_Check(v) ? PyBytes_GET_SIZE(v) : PyByteArray_GET_SIZE(v);
  if (!img.pixels || img.size <= 0) return;
  // The shorter length wins. For an 8-byte bitmap, 3 bytes replace the first three and leave five
  // as they were, and of 10 bytes the last two are dropped.
  std::memcpy(img.pixels, bytes, static_cast<size_t>(std::min<Py_ssize_t>(len, img.size)));
}

std::string VX_Image::Repr() {
  IMAGE& img = Bitmap();
  if (!img.HasContent()) return "<Image: *empty*>";
  return "<Image: width=" + std::to_string(img.width) + ", height=" + std::to_string(img.height) + ">";
}

Py::Object VX_Image::Create(const Py::Tuple& args) {
  if (args.size() != 2) ThrowRuntime("Incorrect # of args to: \n Image.Create(int width, int height)");
  int w = IntLike(Arg(args, 0)), h = IntLike(Arg(args, 1));
  CreateBitmap(Bitmap(), w, h);
  return Py::None();
}

Py::Object VX_Image::Clear(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to Image.Clear(integer color)");
  int color = IntLike(Arg(args, 0));
  IMAGE& img = Bitmap();
  // Any nonzero color counts as 1. Whole bytes are filled, eight pixels at a time, so bits that
  // pad a row are set too. An empty image is left alone, where Invert() raises.
  if (img.pixels && img.size > 0) std::memset(img.pixels, color ? 0xFF : 0x00, static_cast<size_t>(img.size));
  return Py::None();
}

Py::Object VX_Image::Invert(const Py::Tuple& args) {
  IMAGE& img = Bitmap();
  RequireContent(img, "Image is empty:\n  Image.Invert()");
  if (args.size() != 0) ThrowRuntime("Incorrect # of args to:\n  Image.Invert()");
  // Works on whole bytes, padding bits included: 0x0F becomes 0xF0.
  for (int i = 0; i < img.size; ++i) img.pixels[i] = static_cast<uint8_t>(~img.pixels[i]);
  return Py::None();
}

Py::Object VX_Image::ImageBlt(const Py::Tuple& args) {
  constexpr const char* form = "  Image.ImageBlt(Image dest, Rect source_rect, Point dest_point)";
  IMAGE& src = Bitmap();
  RequireContent(src, (std::string("Image is empty:\n") + form).c_str());
  if (args.size() != 3) ThrowRuntime(std::string("Incorrect # of args to:\n") + form);
  VX_Image* destImage = FromPyObject(Arg(args, 0), "Image type is expected in arg 1: Image.ImageBlt(...)");
  VX_Rect* r = VX_Rect::FromPyObject(Arg(args, 1), std::string("Rect is expected in arg 2:\n") + form);
  VX_Point* at = VX_Point::FromPyObject(Arg(args, 2), std::string("Point is expected in arg 3:\n") + form);
  IMAGE& dst = destImage->Bitmap();
  RequireContent(dst, (std::string("Destination image is empty:\n") + form).c_str());
  // The block's size may pass the range of int: corners far apart.
  const int32_t sx = r->ll().IX(), sy = r->ll().IY();
  // The size is the difference of the corners: ll (10, 20) and ur (40, 60) give a block of 30 by
  // 40 taken from (10, 20). Subtracting in 64 bits keeps corners at -2000000000 and 2000000000
  // from overflowing, as their distance is 4000000000.
  BlockTransfer(&dst, at->IX(), at->IY(), int64_t(r->ur().IX()) - sx, int64_t(r->ur().IY()) - sy, &src, sx, sy,
                kBltCopy);
  return Py::None();
}

Py::Object VX_Image::HLine(const Py::Tuple& args) {
  IMAGE& img = Bitmap();
  RequireContent(img, "Image is empty:\n  Image.HLine(...)");
  if (args.size() != 3 && args.size() != 4)
    ThrowRuntime("Incorrect # of args to: \n Image.HLine(int x0, int x0, int y, int color)");
  int x0 = IntLike(Arg(args, 0)), x1 = IntLike(Arg(args, 1)), y = IntLike(Arg(args, 2));
  int color = args.size() == 4 ? IntLike(Arg(args, 3)) : 1;
  // The script passes x0, x1, y, but IMAGE::HLine takes y in the middle.
  img.HLine(x0, y, x1, color ? 1 : 0);
  return Py::None();
}

Py::Object VX_Image::GetPixel(const Py::Tuple& args) {
  int x = 0, y = 0;
  if (args.size() == 1) {
    VX_Point* p = VX_Point::FromPyObject(Arg(args, 0), "Point is expected in arg 1:\n  Image.GetPixel(Point p)");
    x = p->IX();
    y = p->IY();
  } else if (args.size() == 2) {
    x = IntLike(Arg(args, 0));
    y = IntLike(Arg(args, 1));
  } else {
    ThrowRuntime("Incorrect # of args to:\n  Image.GetPixel(Point p)");
  }
  IMAGE& img = Bitmap();
  if (!img.HasContent()) return Py::Long(0);
  // Outside a bitmap with content the answer is 1, whereas an empty image answers 0 everywhere. In
  // an image 8 pixels wide, x = 7 is read and x = 8 gives 1.
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return Py::Long(1);
  return Py::Long(img.GetPixel(x, y) ? 1 : 0);
}

Py::Object VX_Image::SetPixel(const Py::Tuple& args) {
  IMAGE& img = Bitmap();
  RequireContent(img, "Image is empty:\n  Image.SetPixel(...)");
  int x = 0, y = 0, color = 1;
  // With two arguments the first must be a Point and the second is the color; separate coordinates
  // need the three-argument form.
  if (args.size() == 1 || args.size() == 2) {
    VX_Point* p =
        VX_Point::FromPyObject(Arg(args, 0), "Point is expected in arg 1:\n  Image.SetPixel(Point p[, int color])");
    x = p->IX();
    y = p->IY();
    if (args.size() == 2) color = IntLike(Arg(args, 1));
  } else if (args.size() == 3) {
    x = IntLike(Arg(args, 0));
    y = IntLike(Arg(args, 1));
    color = IntLike(Arg(args, 2));
  } else {
    ThrowRuntime(
        "Incorrect # of args to:\n  Image.SetPixel(Point p[, int color])\n  Image.SetPixel(int x, int y, int color)");
  }
  // Pixels outside the bitmap are skipped without an error.
  if (x >= 0 && y >= 0 && x < img.width && y < img.height) img.SetPixel(x, y, color ? 1 : 0);
  return Py::None();
}

Py::Object VX_Image::Trace(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args to Image.Trace(Glyph)");
  VX_Glyph* target = VX_Glyph::FromPyObject(Arg(args, 0), "Expecting Glyph as first argument of Image.Trace(Glyph)");
  GLYPH& g = target->Glyph();
  TRACEPARAMS request;
  // Without options the request keeps the values TRACEPARAMS starts with.
  if (const OPTIONS* o = AfxGetOptions()) {
    request.tolerance = o->TracerTolerance;
    request.curveFit = static_cast<float>(o->TracerCurveFit);
    request.straightenAngle = o->TracerStraightenAngle;
    request.curveMode = o->TracerCurves ? 3 : 1;
    request.extremePoints = o->TracerExtremePoints;
  }
  request.image = &Bitmap();
  int rc = TraceImage(&request);
  // Ownership is taken before rc is tested, so a result that comes with a failure is freed when
  // the exception leaves.
  std::unique_ptr<CONTOUR> traced(request.result);
  // A trace that cannot run raises: the glyph stays as it was.
  if (rc != 0) ThrowRuntime("Image.Trace failed: the bitmap could not be traced");
  if (!traced) return Py::None();
  // The trace and the glyph may differ in layer count. Each glyph layer l takes traced layer l %
  // S: with S = 1 and L = 4, all four layers receive the same coordinates.
  const int L = g.layers, S = traced->layers;
  CONTOUR spread(L);
  NODE rec;
  for (int i = 0; i < traced->nodeCount; ++i) {
    const NODE* n = traced->GetNode(i);
    NODE::Init(&rec, L, n->header);
    for (int p = 0; p < n->PointCount(); ++p)
      for (int l = 0; l < L; ++l) rec.SetXY(p, l, L, n->X(p, l % S, S), n->Y(p, l % S, S));
    spread.AppendNode(&rec);
  }
  g.InvalidateCaches();
  // The traced nodes are added after those the glyph already has; nothing is replaced.
  g.AppendNodes(&spread, 0, spread.nodeCount);
  return Py::None();
}

}  // namespace vx::script
