// Outline clean-up by curve fitting: the glyph layer into a fitting path,
// the fit, and the fitted path back into nodes.
#include "geometry/fitting/cleanup_fitting.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/contours/curve_conversion.h"
#include "geometry/fitting/fit_path.h"
#include "model/glyph/glyph.h"
#include "model/outline/contour.h"

namespace {

int16_t Round16(double v) { return static_cast<int16_t>(std::clamp(std::ceil(v - 0.5), -32767.0, 32767.0)); }

// Appends the fitted contours as nodes. A contour that does not come back
// to its start is marked open; a closing line that merely returns to the
// start is left to the implicit close.
class CONTOUR_SINK : public FITPATH_SINK {
 public:
  explicit CONTOUR_SINK(CONTOUR* c) : c_(c) {}
  ~CONTOUR_SINK() override { Finish(); }

  void MoveTo(FITPOINT p) override {
    Finish();
    move_ = c_->nodeCount;
    closed_ = false;
    Append(nMOVE, &p, 1);
  }
  void LineTo(FITPOINT p) override { Append(nLINE, &p, 1); }
  void CurveTo(FITPOINT c1, FITPOINT c2, FITPOINT end) override {
    const FITPOINT pts[3] = {end, c1, c2};
    Append(nCURVE, pts, 3);
  }
  void Close() override { closed_ = true; }
  void Finish() {
    if (move_ < 0) return;
    const int last = c_->nodeCount - 1;
    NODE* first = c_->GetNode(move_);
    if (!closed_) {
      first->header |= nOPEN;
    } else if (last > move_ + 1 && c_->GetNode(last)->Type() == nLINE &&
               c_->GetNode(last)->GetPoint(0, 0, 1) == first->GetPoint(0, 0, 1)) {
      c_->RemoveLastNode();
    }
    move_ = -1;
  }

 private:
  void Append(uint16_t type, const FITPOINT* p, int n) {
    uint32_t packed[3];
    for (int i = 0; i < n; ++i) packed[i] = PackShortPoint(Round16(p[i].x), Round16(p[i].y));
    NODE record;
    NODE::Init(&record, 1, type, packed);
    c_->AppendNode(&record);
  }
  CONTOUR* c_;
  int move_ = -1;
  bool closed_ = false;
};

}  // namespace

FITPATH* GlyphToFitPath(const GLYPH* glyph, int layer) {
  FITPATH* path = FitPath_New();
  if (!path || !glyph) return path;
  const int L = glyph->layers;
  layer = std::clamp(layer, 0, L - 1);
  bool open = false, any = false;
  auto closeContour = [&]() {
    if (any && !open) FitPath_Close(path);
  };
  for (int i = 0; i < glyph->nodeCount; ++i) {
    const NODE* n = glyph->GetNode(i);
    const FITPOINT p{double(n->X(0, layer, L)), double(n->Y(0, layer, L))};
    switch (n->Type()) {
      case nMOVE:
        closeContour();
        open = (n->header & nOPEN) != 0;
        any = false;
        FitPath_MoveTo(path, p.x, p.y);
        break;
      case nCURVE:
        FitPath_CurveTo(path, {double(n->X(1, layer, L)), double(n->Y(1, layer, L))},
                        {double(n->X(2, layer, L)), double(n->Y(2, layer, L))}, p);
        any = true;
        break;
      case nLINE:
        FitPath_LineTo(path, p.x, p.y);
        any = true;
        break;
      default:
        break;
    }
  }
  closeContour();
  return FitPath_Error() ? nullptr : path;
}

CONTOUR* CleanupGlyphByFitting(const GLYPH* glyph, int refit, bool keepExtremes, int preset, int unitsPerEm,
                               int layer) {
  // An error of an earlier run would otherwise keep the library idle.
  FitPath_Reset();
  // The fitter knows cubic curves only: quadratic runs are converted on a
  // copy first.
  std::unique_ptr<GLYPH> cubic;
  if (glyph && glyph->HasOffCurvePoints()) {
    cubic = std::make_unique<GLYPH>(*glyph);
    ConvertToCubic(cubic.get());
    glyph = cubic.get();
  }
  FITPATH* source = GlyphToFitPath(glyph, std::max(layer, 0));
  if (!source) return nullptr;
  FITPATH* result = nullptr;
  if (refit == 0 && keepExtremes) {
    FitPath_SplitExtremes(source, true, true);
    result = source;
  } else if (preset >= 1 && preset <= 4) {
    static const float divisors[] = {1000, 500, 300, 200};
    const float tolerance = float(unitsPerEm) / divisors[preset - 1];
    result = FitPath(source, tolerance, 20, 16, keepExtremes, keepExtremes);
  } else if (preset == 5) {
    result = FitPath_Adaptive(source, keepExtremes, keepExtremes, false);
  }
  CONTOUR* out = nullptr;
  if (result && !FitPath_Error()) {
    out = new CONTOUR(1);
    {
      CONTOUR_SINK sink(out);
      FitPath_Output(result, &sink);
    }
    if (FitPath_Error() || out->error) {
      delete out;
      out = nullptr;
    } else {
      out->MarkSmoothNodes(0);
    }
  }
  FitPath_ReleaseAll();
  FitPath_Reset();
  return out;
}
