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
