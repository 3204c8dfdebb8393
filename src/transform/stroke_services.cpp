// The stroke services filled with the glyph engines: the outline stroker
// for bold and the stroked effects, the pen stroke for expansion and the
// parallel-path operation.
#include "transform/stroke_services.h"

#include <memory>

#include "framework/settings/options.h"
#include "geometry/stroking/offset_paths.h"
#include "geometry/stroking/outline_stroker.h"
#include "geometry/stroking/pen_stroke.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "transform/action_kinds.h"

namespace {

CONTOUR* StrokeOutline(const CONTOUR* outline, int layer, double widthX, double widthY, int join, int runFlags) {
  if (!outline || outline->nodeCount == 0) return nullptr;
  if (layer < 0 || layer >= outline->layers) layer = 0;
  OUTLINE_STROKER stroker(outline, layer);
  stroker.notFillOpen = AfxGetOptionsOrDefaults().EditNotFillOpen;
  stroker.widthX = widthX;
  stroker.widthY = widthY;
  stroker.joinStyle = join;
  stroker.Run(uint16_t(runFlags));
  if (!stroker.Result()) return nullptr;
  // Every layer of the result holds the same points.
  return new CONTOUR(stroker.Result(), 0, nullptr);
}

// The expand record in the terms of the pen stroke: the pen mode picks the
// width profile, the two style values round the start and the end of open
// paths (0 leaves them flat), the size is the pen's second axis in
// thousandths. Joins are round, as the pen is.
GLYPH* ExpandPaths(GLYPH* glyph, int layer, const EXPANDRECORD& pen) {
  if (!glyph || glyph->nodeCount == 0) return nullptr;
  STROKEOPTIONS o;
  o.profile = pen.penMode;
  o.cap = (pen.style1 ? 1 : 0) | (pen.style2 ? 2 : 0);
  o.join = 1;
  o.width = pen.width;
  o.ratio = pen.size;
  o.angleSin = pen.sine;
  o.angleCos = pen.cosine;
  // An action strokes every contour, whatever is selected.
  std::unique_ptr<CONTOUR> stroked(ExpandStroke(glyph, layer, &o, 1));
  if (!stroked || stroked->nodeCount == 0) return nullptr;
  auto out = std::make_unique<GLYPH>(1);
  out->CONTOUR::Assign(stroked.get());
  return out.release();
}

CONTOUR* ParallelOfContour(GLYPH* glyph, int layer, int first, int dx, int dy, int options) {
  if (!glyph || first < 0 || first >= glyph->nodeCount) return nullptr;
  if (layer < 0 || layer >= glyph->layers) layer = 0;
  return ParallelPath(glyph, layer, first, PackShortPoint(dx, dy), options);
}

}  // namespace

STROKESERVICES StrokeServices = {&StrokeOutline, &ExpandPaths, &ParallelOfContour};

const char* StrokeServiceMissing(int kind) {
  static const char* const kMissing = "the outline stroker is not available yet";
  switch (kind) {
    case akBold:
    case akCollege:
    case akShadow:
    case ak3D:
      return StrokeServices.stroke ? nullptr : kMissing;
    case akExpand:
      return StrokeServices.expand ? nullptr : kMissing;
    case akParallel:
      return StrokeServices.parallel ? nullptr : kMissing;
    default:
      return nullptr;
  }
}
