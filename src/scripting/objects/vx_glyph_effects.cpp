// Glyph methods that run the outline effects (perspective rotation,
// extrusion, shadow, college outline, stripes, stroked distance, envelope
// warp), render the glyph into a bitmap, blend two glyphs and read and
// write EPS files. Effects that rebuild the outline run on each master by
// itself, so that a glyph of several masters keeps a design per master.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

#include "base/weight_vector.h"
#include "formats/eps/eps_file.h"
#include "framework/settings/options.h"
#include "geometry/boolean/blend_contours.h"
#include "geometry/boolean/glyph_overlap.h"
#include "geometry/stroking/outline_stroker.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"
#include "scripting/objects/vx_font.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/objects/vx_image.h"
#include "scripting/owner_hooks.h"
#include "scripting/vx_point.h"
#include "scripting/vx_rect.h"
#include "scripting/vx_weight_vector.h"
#include "transform/action_ranges.h"
#include "transform/envelope_warp.h"
#include "transform/outline_effects.h"
#include "transform/stroke_services.h"

namespace vx::script {
namespace {

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// A real as the object layer converts it to double precision.
double DoubleOf(PyObject* o) {
  Py::Object f(PyNumber_Float(o), true);
  if (!f.ptr()) ThrowPending();
  return PyFloat_AsDouble(f.ptr());
}

bool SameNodes(const CONTOUR& a, const CONTOUR& b) {
  if (a.nodeCount != b.nodeCount) return false;
  for (int i = 0; i < a.nodeCount; ++i)
    if (a.GetNode(i)->Type() != b.GetNode(i)->Type()) return false;
  return true;
}

// One master of the glyph as a glyph of its own (all its per-layer data).
std::unique_ptr<GLYPH> MasterCopy(const GLYPH& g, int layer) {
  if (g.layers == 1) return std::make_unique<GLYPH>(g);
  const int pairs[2] = {layer, layer};
  std::unique_ptr<GLYPH> one(g.ReduceLayers(1, pairs, 0));
  if (!one) ThrowRuntime("internal error: a master could not be copied");
  return one;
}

// `out` (base's layer count) takes results[l] (one-layer outlines) as its
// layer l and base's own layer l where there is no result. False when the
// outlines differ in structure and cannot be matched.
bool CombineMasters(const CONTOUR& base, const std::vector<std::unique_ptr<GLYPH>>& results, CONTOUR& out) {
  const int L = base.layers;
  int first = -1;
  bool partial = false;
  for (int l = 0; l < L; ++l) {
    if (!results[static_cast<size_t>(l)])
      partial = true;
    else if (first < 0)
      first = l;
  }
  if (first < 0) {
    out.Assign(&base);
    return true;
  }
  auto source = [&](int l) -> const CONTOUR& {
    return results[static_cast<size_t>(l)] ? *results[static_cast<size_t>(l)] : base;
  };
  const CONTOUR& firstResult = *results[static_cast<size_t>(first)];
  bool same = true;
  for (int l = 0; l < L && same; ++l) same = SameNodes(firstResult, source(l));
  if (same) {
    out.AssignAnyLayers(&firstResult, 0);
    for (int l = 0; l < L; ++l) {
      const CONTOUR& s = source(l);
      const int sl = results[static_cast<size_t>(l)] ? 0 : l;
      for (int i = 0; i < out.nodeCount; ++i) {
        NODE* d = out.GetNode(i);
        const NODE* n = s.GetNode(i);
        for (int p = 0; p < d->PointCount(); ++p) d->SetXY(p, l, L, n->X(p, sl, s.layers), n->Y(p, sl, s.layers));
      }
    }
    return true;
  }
  // Different nodes per master: every master is cut to one structure.
  if (partial)
    out.Assign(&base);
  else
    out.AssignAnyLayers(&firstResult, 0);
  for (int l = 0; l < L; ++l) {
    if (!results[static_cast<size_t>(l)] || (!partial && l == first)) continue;
    int ok = 0;
    BlendContours(&ok, results[static_cast<size_t>(l)].get(), &out, 0, l, -1.0, -1.0);
    if (!ok) return false;
  }
  return true;
}

// The outline made by running `op` on masters of `source` (every master
// for layer -1), the other masters taken from `base`.
void PerMasterOutline(const GLYPH& source, const CONTOUR& base, int layer, const std::function<void(GLYPH&)>& op,
                      const std::string& what, CONTOUR& out) {
  std::vector<std::unique_ptr<GLYPH>> results(static_cast<size_t>(source.layers));
  for (int l = 0; l < source.layers; ++l) {
    if (layer >= 0 && l != layer) continue;
    std::unique_ptr<GLYPH> one = MasterCopy(source, l);
    op(*one);
    results[static_cast<size_t>(l)] = std::move(one);
  }
  if (!CombineMasters(base, results, out))
    ThrowRuntime(what + " failed: the masters' outlines could not be matched; the glyph is unchanged");
}

// A value outside the range the effect's panel allows is refused before
// it reaches the effect's integer arithmetic.
void CheckRange(const char* method, const char* parameter, double value, double low, double high) {
  const std::string error = ParameterRangeError(method, parameter, value, low, high);
  if (!error.empty()) ThrowRuntime(error);
}

void NeedStroker(const char* method) {
  if (!StrokeServices.stroke) ThrowNotAvailable("Glyph", method);
}

}  // namespace

void ApplyPerMaster(GLYPH& g, int layer, const std::function<void(GLYPH&)>& op, const std::string& what) {
  CONTOUR out(g.layers);
  PerMasterOutline(g, g, layer, op, what, out);
  g.CONTOUR::Assign(&out);
  g.InvalidateCaches();
}

Py::Object VX_Glyph::Rotate3D(const Py::Tuple& args) {
  constexpr const char* layerForm =
      "Layer's number is out of range:\n  Glyph.Rotate3D(float focus, float angleY, float angle Z, integer "
      "layer_index)";
  constexpr const char* centreForm =
      "  Glyph.Rotate3D(float focus, float angleY, float angle Z, Point p_center, integer layer_index)";
  GLYPH& g = Glyph();
  double focus = 1000.0, angleY = 30, angleZ = 30;
  int layer = -1;
  auto layerOf = [&](PyObject* o, const std::string& text) {
    int l = IntLike(o);
    if (l < 0 || l >= g.layers) ThrowRuntime(text);
    return l;
  };
  const size_t n = args.size();
  if (n == 3 || n == 4 || n == 5) {
    focus = DoubleOf(Arg(args, 0));
    angleY = DoubleOf(Arg(args, 1));
    angleZ = DoubleOf(Arg(args, 2));
  }
  switch (n) {
    case 0:
    case 3:
      break;
    case 1:
      layer = layerOf(Arg(args, 0), "Layer's number is out of range");
      break;
    case 4:
      // A centre point is kept by the effect only until it measures each
      // layer: it turns about the middle of the layer's box.
      if (!VX_Point::Cast(Arg(args, 3))) layer = layerOf(Arg(args, 3), layerForm);
      break;
    case 5:
      VX_Point::FromPyObject(Arg(args, 3), std::string("Point is expected in arg 4:\n") + centreForm);
      layer = layerOf(Arg(args, 4), std::string("Layer's number is out of range:\n") + centreForm);
      break;
    default:
      ThrowRuntime(
          "Incorrect # of args:\n  Glyph.rotate3d([float focus, float angleY, float angleZ[, Point p_center]][, "
          "integer layer_index])");
  }
  CheckRange("Glyph.Rotate3D", "angleY", angleY, -1000, 1000);
  CheckRange("Glyph.Rotate3D", "angleZ", angleZ, -1000, 1000);
  EFFECT_3DROTATE e;
  e.distance = focus;
  e.yAngle = Radians(angleY);
  e.zAngle = Radians(angleZ);
  e.Apply(&g, Font(), layer);
  g.InvalidateCaches();
  return Py::None();
}

namespace {

// The configured effect applied to each master of the glyph by itself.
template <class Effect>
void ApplyEffect(VX_Glyph& w, const Effect& configured, const char* method) {
  FONT* font = w.Font();
  ApplyPerMaster(
      w.Glyph(), -1,
      [&](GLYPH& one) {
        Effect e = configured;
        e.Apply(&one, font, 0);
      },
      std::string("Glyph.") + method);
}

// Extrude3D and Shadow: (outline width, shift) or the defaults 10, (50, -50).
template <class Effect>
void OutlineAndShift(VX_Glyph& w, const Py::Tuple& args, const char* method, const char* shown) {
  int width = 10, dx = 50, dy = -50;
  if (args.size() == 2) {
    width = IntLike(Arg(args, 0));
    VX_Point* p = VX_Point::FromPyObject(Arg(args, 1), std::string("Point is expected in arg 2:\n  Glyph.") + shown +
                                                           "(integer outline_width, Point p_shift)");
    dx = p->IX();
    dy = p->IY();
  } else if (args.size() != 0) {
    ThrowRuntime(std::string("Incorrect # of args:\n  Glyph.") + shown + "([integer outline_width, Point p_shift])");
  }
  const std::string name = std::string("Glyph.") + shown;
  CheckRange(name.c_str(), "outline_width", width, 0, 1000);
  CheckRange(name.c_str(), "p_shift.x", dx, -16000, 16000);
  CheckRange(name.c_str(), "p_shift.y", dy, -16000, 16000);
  NeedStroker(method);
  Effect e;
  e.width = width;
  e.x = Low16(dx);
  e.y = Low16(dy);
  ApplyEffect(w, e, method);
}

}  // namespace

Py::Object VX_Glyph::Extrude3D(const Py::Tuple& args) {
  OutlineAndShift<EFFECT_3D>(*this, args, "Extrude3D", "Extrude3d");
  return Py::None();
}

Py::Object VX_Glyph::Shadow(const Py::Tuple& args) {
  OutlineAndShift<EFFECT_SHADOW>(*this, args, "Shadow", "Shadow");
  return Py::None();
}

Py::Object VX_Glyph::College(const Py::Tuple& args) {
  int width = 10, distance = 10;
  if (args.size() == 2) {
    width = IntLike(Arg(args, 0));
    distance = IntLike(Arg(args, 1));
  } else if (args.size() != 0) {
    ThrowRuntime("Incorrect # of args:\n  Glyph.College([integer outline_width, integer distance_to_outline])");
  }
  CheckRange("Glyph.College", "outline_width", width, 0, 1000);
  CheckRange("Glyph.College", "distance_to_outline", distance, 0, 1000);
  NeedStroker("College");
  EFFECT_COLLEGE e;
  e.first = distance;
  e.second = width;
  ApplyEffect(*this, e, "College");
  return Py::None();
}

Py::Object VX_Glyph::Gradient(const Py::Tuple& args) {
  // Start and finish default to the preferences' descender and ascender.
  EFFECT_GRADIENT e;
  e.spare = 10;
  e.direction = 0;
  e.steps = 40;
  switch (args.size()) {
    case 5:
      e.lower = IntLike(Arg(args, 3));
      e.upper = IntLike(Arg(args, 4));
      [[fallthrough]];
    case 3:
      e.spare = IntLike(Arg(args, 0));
      e.direction = IntLike(Arg(args, 1));
      e.steps = IntLike(Arg(args, 2));
      [[fallthrough]];
    case 0:
      break;
    default:
      ThrowRuntime(
          "Incorrect # of args:\n  Glyph.Gradient([integer outline_width, integer direction, integer stripes[, "
          "integer start, integer finish]])");
  }
  CheckRange("Glyph.Gradient", "stripes", e.steps, 0, 1000);
  CheckRange("Glyph.Gradient", "start", e.lower, -16000, 16000);
  CheckRange("Glyph.Gradient", "finish", e.upper, -16000, 16000);
  ApplyEffect(*this, e, "Gradient");
  return Py::None();
}

Py::Object VX_Glyph::Distance(const Py::Tuple& args) {
  constexpr const char* destForm4 =
      "Destination Glyph is expected in arg 4:\n  Glyph.Distance(integer brish_width, integer brush_height, integer "
      "brush_style, Glyph destination)";
  GLYPH& g = Glyph();
  int width = 10, height = 10, style = 3, layer = -1;
  VX_Glyph* dest = this;
  switch (args.size()) {
    case 0:
      break;
    case 1:
      dest = FromPyObject(Arg(args, 0), "Destination Glyph is expected in arg 1:\n  Glyph.Distance(Glyph destination)");
      break;
    case 5:
      layer = IntLike(Arg(args, 4));
      // A layer the glyph does not have is refused, not stroked.
      if (layer < 0 || layer >= g.layers) ThrowRuntime("Specified layer is out of Glyph's range");
      [[fallthrough]];
    case 3:
    case 4:
      width = IntLike(Arg(args, 0));
      height = IntLike(Arg(args, 1));
      style = IntLike(Arg(args, 2));
      if (args.size() >= 4) dest = FromPyObject(Arg(args, 3), destForm4);
      break;
    default:
      ThrowRuntime(
          "Incorrect # of args:\n  Glyph.distance([integer brish_width, integer brush_height, integer "
          "brush_style][, Glyph destination])");
  }
  if (style < 1 || style > 3) ThrowRuntime("Invalid brushstyle. It should be within the range from 1 to 3");
  CheckRange("Glyph.Distance", "brush_width", width, -1000, 1000);
  CheckRange("Glyph.Distance", "brush_height", height, -1000, 1000);
  GLYPH& d = dest->Glyph();
  // The destination takes the source's masters: a glyph of a font keeps
  // its font's master count.
  if (d.layers != g.layers && !dest->IsOrphan())
    ThrowRuntime("Destination Glyph has another number of masters:\n  Glyph.Distance(Glyph destination)");
  auto op = [&](GLYPH& one) {
    const int before = one.nodeCount ? one.GetContourIndex(one.nodeCount - 1) : 0;
    OUTLINE_STROKER stroker;
    stroker.notFillOpen = AfxGetOptionsOrDefaults().EditNotFillOpen;
    stroker.widthX = width;
    stroker.widthY = height;
    stroker.joinStyle = style;
    stroker.SetGlyph(&one, 0);
    stroker.Run(0);
    if (stroker.Result())
      one.CONTOUR::Assign(stroker.Result());
    else
      one.DeleteNodes(0, one.nodeCount);
    int rc = ::RemoveOverlap(&one, 0, 0, AfxGetOptionsOrDefaults());
    if (rc != 0) ThrowRuntime("Glyph.Distance failed (error " + std::to_string(rc) + "); the glyph is unchanged");
    const int after = one.nodeCount ? one.GetContourIndex(one.nodeCount - 1) : 0;
    if (after != before) {
      int16_t box[4];
      one.CONTOUR::GetBoundingBox(box, 0);
      const int w = box[2] - box[0], h = box[3] - box[1];
      one.RemoveSmallContours(0, std::min(w, h) / 20);
    }
  };
  // An orphan of another master count takes the source's masters, every
  // per-master part converted; the other masters keep its outline.
  std::unique_ptr<GLYPH> converted;
  if (d.layers != g.layers) {
    converted = std::make_unique<GLYPH>(d);
    ChangeGlyphLayers(*converted, g.layers);
  }
  CONTOUR out(g.layers);
  PerMasterOutline(g, converted ? *converted : d, layer, op, "Glyph.Distance", out);
  if (converted) {
    converted->CONTOUR::Assign(&out);
    d.Assign(converted.get());
  } else {
    d.CONTOUR::Assign(&out);
  }
  d.InvalidateCaches();
  return Py::None();
}

namespace {

// Each master (or the one given) warped through the envelope of its own
// box, the 24 points displaced by f times the half width and height.
void WarpMasters(GLYPH& g, int layer, double f, const double* dx, const double* dy) {
  ApplyPerMaster(
      g, layer,
      [&](GLYPH& one) {
        __RECT<short> bounds;
        one.GetBoundingBox(0, &bounds, nullptr);
        const __RECT<long> rect = WarpRectFromBounds(bounds);
        if (rect.left > rect.right || rect.top > rect.bottom) return;
        LONGPOINT points[24];
        DefaultEnvelope(rect.left, rect.top, rect.right, rect.bottom, points);
        const double hw = std::ceil((rect.right - rect.left) * 0.5 - 0.5);
        const double hh = std::ceil((rect.bottom - rect.top) * 0.5 - 0.5);
        for (int i = 0; i < 24; ++i) {
          points[i].x += static_cast<long>(std::ceil(f * dx[i] * hw - 0.5));
          points[i].y += static_cast<long>(std::ceil(f * dy[i] * hh - 0.5));
        }
        CONTOUR warped(1);
        WarpGlyphLayer(&one, 0, rect, points, &warped);
        one.CONTOUR::Assign(&warped);
      },
      "Glyph.Warp");
}

}  // namespace

Py::Object VX_Glyph::Warp(const Py::Tuple& args) {
  constexpr const char* form = "  Glyph.Warp(sequence<Point> s, float force=100, integer layer_index = 0)";
  if (args.size() < 1 || args.size() > 3) ThrowRuntime(std::string("Incorrect # of args:\n") + form);
  GLYPH& g = Glyph();
  int layer = -1;
  if (args.size() == 3) {
    layer = IntLike(Arg(args, 2));
    if (layer < 0 || layer >= g.layers) ThrowRuntime(std::string("Layer Number is out of Glyph's range:\n") + form);
  }
  double force = args.size() >= 2 ? FloatFromPyObject(Arg(args, 1)) : 100.0;
  CheckRange("Glyph.Warp", "force", force, -1000, 1000);
  PyObject* s = Arg(args, 0);
  if (!PySequence_Check(s))
    ThrowRuntime(
        "Sequence is expected in arg 1:\n  Glyph.warp(sequence<Point> s, float force = 100, integer layer_index = 0)");
  Py::Object fast(PySequence_Fast(s, "points"), true);
  if (!fast.ptr()) ThrowPending();
  if (PySequence_Fast_GET_SIZE(fast.ptr()) != 24)
    ThrowRuntime("Sequence<Point> must contain exactly 24 elements of the class Point");
  double dx[24], dy[24];
  for (int i = 0; i < 24; ++i) {
    VX_Point* p = VX_Point::Cast(PySequence_Fast_GET_ITEM(fast.ptr(), i));
    if (!p) ThrowRuntime("Sequence<Point> must consist of elements of the class Point");
    dx[i] = p->X();
    dy[i] = p->Y();
    CheckRange("Glyph.Warp", "point x", dx[i], -16000, 16000);
    CheckRange("Glyph.Warp", "point y", dy[i], -16000, 16000);
  }
  const double f = force / 100.0;
  // Links name nodes of the outline being replaced: they become hints
  // first, and come back as they were when the warp fails.
  std::unique_ptr<GLYPH> before;
  if (g.hints && (g.hints->LinkCount(1) || g.hints->LinkCount(2))) {
    before = std::make_unique<GLYPH>(g);
    g.hints->ConvertLinksToHints(&g);
  }
  try {
    WarpMasters(g, layer, f, dx, dy);
  } catch (...) {
    if (before) g.Assign(before.get());
    throw;
  }
  return Py::None();
}

Py::Object VX_Glyph::Rasterize(const Py::Tuple& args) {
  const size_t n = args.size();
  if (n > 3) ThrowRuntime("Incorrect # of args:\n  Glyph.Rasterize()");
  GLYPH& g = Glyph();
  int size = -1, layer = 0;
  const WEIGHTVECTOR* weights = nullptr;
  if (n == 0) {
    const OPTIONS* o = AfxGetOptions();
    size = o ? o->BitmapSize : 200;
  }
  if (n == 3) size = IntLike(Arg(args, 2));
  if (n >= 2) {
    PyObject* a = Arg(args, 1);
    if (PyNumber_Check(a)) {
      layer = IntLike(a);
    } else {
      VX_WeightVector* v = VX_WeightVector::FromPyObject(
          a, "Layer number or WeightVector is expected in arg 2:\n  Glyph.Rasterize(WeightVector vector)");
      // A vector for another master count is ignored: layer 0 is drawn.
      if (v->Weights().count == g.layers) {
        weights = &v->Weights();
        layer = -1;
      }
    }
  }
  VX_Image* image = nullptr;
  if (n >= 1) {
    image = VX_Image::FromPyObject(Arg(args, 0), "Image is expected in arg 1:\n  Glyph.Rasterize(Image i)");
    if (!image->Bitmap().HasContent()) ThrowRuntime("Image is empty:\n  Glyph.Rasterize(Image i)");
    if (size < 0) size = image->Bitmap().height;
  }
  // A layer the glyph does not have, or no pixels per em, renders nothing.
  if (layer < -1 || layer >= g.layers) ThrowRuntime("Specified layer is out of Glyph's range");
  if (size <= 0) ThrowRuntime("Raster size must be positive:\n  Glyph.Rasterize(Image i, integer layer, integer size)");
  FONT* font = Font();
  GLYPH copy(g);
  DRAWPARAMS params(layer, weights);
  params.preferences = AfxGetOptions();
  GLYPHREF ref;
  ref.glyph = &copy;
  ref.layers = copy.layers;
  RasterizeGlyphToImage(&ref, &params, size, font, font ? font->UnitsPerEm() : 1000);
  if (!image) {
    copy.image.MoveTo(g.image);
    std::memcpy(g.image_rect, copy.image_rect, sizeof g.image_rect);
    return Py::None();
  }
  copy.image.MoveTo(image->Bitmap());
  auto* r = new VX_Rect;
  Py::Object out = VX_Rect::Own(r);
  r->Set(copy.image_rect[0], copy.image_rect[1], copy.image_rect[2], copy.image_rect[3]);
  return out;
}

Py::Object VX_Glyph::Blend(const Py::Tuple& args) {
  constexpr const char* form = "  Glyph.Blend(Glyph glyph, integer layer1, integer layer2, Point amount)";
  if (args.size() != 4) ThrowRuntime(std::string("Incorrect # of args:\n") + form);
  VX_Glyph* other = FromPyObject(Arg(args, 0), std::string("Destination Glyph is expected in arg 1:\n") + form);
  int layer1 = IntLike(Arg(args, 1)), layer2 = IntLike(Arg(args, 2));
  VX_Point* amount = VX_Point::FromPyObject(Arg(args, 3), std::string("Point is expected in arg 4:\n") + form);
  GLYPH& self = Glyph();
  // The other glyph is read from a copy: it may be this very glyph, which
  // the matching rebuilds.
  GLYPH a(other->Glyph());
  layer1 = std::clamp(layer1, 0, a.layers - 1);
  layer2 = std::clamp(layer2, 0, self.layers - 1);
  int ok = 1;
  std::unique_ptr<CONTOUR> blended = BlendContours(&ok, &a, &self, layer1, layer2, amount->X(), amount->Y());
  self.InvalidateCaches();
  if (!ok || !blended) return Py::None();
  auto* result = new GLYPH(blended->layers);
  result->CONTOUR::Assign(blended.get());
  return Own(new VX_Glyph(result));
}

Py::Object VX_Glyph::LoadEPS(const Py::Tuple& args) {
  if (args.size() != 1) ThrowRuntime("Incorrect # of args:\n  Glyph.LoadEPS(string filename)");
  std::string path = FileNameFromObject(Arg(args, 0), "String is expected in arg 1:\n  Glyph.LoadEPS(string filename)");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    ThrowRuntime("File does not exist:\n  Glyph.LoadEPS(string filename)");
  GLYPH& g = Glyph();
  FONT* font = Font();
  // The reader scales by a factor that it may lower for wide drawings and
  // keeps between reads; ours starts from its usual tenths of a point and
  // leaves the program's value as it was.
  const double keptScale = EPSImportScale;
  EPSImportScale = 10.0;
  std::unique_ptr<CONTOUR> read(ReadEPSFile(path.c_str(), 1, 0));
  const double scale = EPSImportScale;
  EPSImportScale = keptScale;
  if (!read || read->nodeCount == 0)
    ThrowRuntime("Contour is not found in source EPS file:\n  Glyph.LoadEPS(string filename)");
  auto glyph = std::make_unique<GLYPH>(g.layers);
  glyph->AssignAnyLayers(read.get(), 0);
  // One point of the drawing is a thousandth of the em.
  const double f = (font ? font->UnitsPerEm() : 1000) / (1000.0 * scale);
  glyph->Transform(0, f, f, 0, 0);
  glyph->ExpandLayer(0);
  glyph->InvalidateCaches();
  return Own(new VX_Glyph(glyph.release()));
}

Py::Object VX_Glyph::SaveEPS(const Py::Tuple& args) {
  GLYPH& g = Glyph();
  if (g.nodeCount == 0) return Py::Long(0);
  if (args.size() != 1 && args.size() != 2) ThrowRuntime("Incorrect # of args:\n  Glyph.SaveEPS(string filename)");
  int layer = args.size() == 2 ? IntLike(Arg(args, 1)) : 0;
  std::string path = FileNameFromObject(Arg(args, 0), "String is expected in arg 1:\n  Glyph.SaveEPS(string filename)");
  if (layer < 0 || layer >= g.layers) ThrowRuntime("Specified layer is out of Glyph's range");
  // Written beside and renamed: a failed write keeps an existing file.
  return Py::Long(WriteEPSFile(path.c_str(), Font(), &g, layer, AfxGetOptionsOrDefaults()));
}

}  // namespace vx::script
