// Automatic PostScript hinting of one glyph layer. The hinter expects a
// cubic outline whose outer contours run counter-clockwise; a glyph that is
// not so is made so for the analysis, and its own outline is put back
// afterwards with only the new hints kept.
#include "geometry/hinting/glyph_autohint.h"

#include <algorithm>

#include "geometry/contours/curve_conversion.h"
#include "geometry/hinting/stem_finder.h"
#include "model/glyph/glyph.h"

void AutoHint(GLYPH* g, int layer, const SHINT* zones, int zoneCount, int32_t /*unused*/, int unitsPerEm,
              const AUTOHINTSETTINGS* settings) {
  if (g->nodeCount > STEMFINDER::kMaxNodes) return;
  AUTOHINTSETTINGS defaults;
  if (!settings) settings = &defaults;
  const bool offCurve = g->HasOffCurvePoints();
  const bool clockwise =
      g->nodeCount > 0 && g->IsOuterContourClockwise(layer < 0 ? 0 : std::min(layer, g->layers - 1)) != 0;
  GLYPH saved(1);
  const bool changed = offCurve || clockwise;
  if (changed) {
    saved.Assign(g);
    if (offCurve) ConvertToCubic(g);
    if (clockwise) g->ReverseContours(nullptr);
  }
  {
    STEMFINDER finder(g, layer, 0, zones, zoneCount, settings);
    finder.unitsPerEm = unitsPerEm;
    finder.Run();
    if (!changed && g->HasHintConflicts()) g->BuildHintReplacement();
  }
  if (changed) {
    if (g->hints) {
      if (!saved.hints) saved.hints = new GLYPHHINTS(g->layers);
      saved.hints->Assign(g->hints);
      // Replacement points name nodes; those of the working outline do
      // not fit the glyph's own, so the table is built again below.
      saved.hints->ClearReplaceTable();
    } else {
      delete saved.hints;
      saved.hints = nullptr;
    }
    g->Assign(&saved);
    if (g->HasHintConflicts()) g->BuildHintReplacement();
  }
  g->UpdateHintReplaceFlags();
}

QUADRATIC_STEM_HINTER::QUADRATIC_STEM_HINTER()
    : copy_(std::make_unique<GLYPH>(1)), work_(std::make_unique<STEMFINDER_WORK>()) {}

QUADRATIC_STEM_HINTER::~QUADRATIC_STEM_HINTER() = default;

void QUADRATIC_STEM_HINTER::Hint(GLYPH* g, const SHINT* zones, int zoneCount, int unitsPerEm,
                                 const AUTOHINTSETTINGS* settings) {
  if (g->nodeCount > STEMFINDER::kMaxNodes) return;
  const bool links = g->hints && (g->hints->LinkCount(1) + g->hints->LinkCount(2) > 0);
  if (g->layers != 1 || links) {
    AutoHint(g, 0, zones, zoneCount, 0, unitsPerEm, settings);
    return;
  }
  AUTOHINTSETTINGS defaults;
  if (!settings) settings = &defaults;
  GLYPH& copy = *copy_;
  copy.ClearNodes();
  AppendExactCubics(*g, g->nodeCount > 0 && g->IsOuterContourClockwise(0) != 0, &copy);
  // The copy holds the glyph's hints while the finder adds to them, and
  // hands them back however the run ends.
  struct LEND {
    GLYPH* owner;
    GLYPH* borrower;
    LEND(GLYPH* o, GLYPH* b) : owner(o), borrower(b) {
      borrower->hints = owner->hints;
      owner->hints = nullptr;
    }
    ~LEND() {
      owner->hints = borrower->hints;
      borrower->hints = nullptr;
    }
  } lend(g, &copy);
  STEMFINDER finder(&copy, 0, 0, zones, zoneCount, settings, work_.get());
  finder.unitsPerEm = unitsPerEm;
  finder.Run();
}
