// Automatic PostScript hinting of one glyph layer. The hinter expects a
// cubic outline whose outer contours run counter-clockwise; a glyph that is
// not so is made so for the analysis, and its own outline is put back
// afterwards with only the new hints kept.
#include <algorithm>

#include "model/glyph.h"
#include "model/stem_finder.h"

void GLYPH::AutoHint(int layer, const SHINT* zones, int zoneCount, int32_t /*unused*/, int unitsPerEm,
                     const AUTOHINTSETTINGS* settings) {
    if (nodeCount > STEMFINDER::kMaxNodes) return;
    AUTOHINTSETTINGS defaults;
    if (!settings) settings = &defaults;
    const bool offCurve = HasOffCurvePoints();
    const bool clockwise = nodeCount > 0 && IsOuterContourClockwise(layer < 0 ? 0 : std::min(layer, layers - 1)) != 0;
    GLYPH saved(1);
    const bool changed = offCurve || clockwise;
    if (changed) {
        saved.Assign(this);
        if (offCurve) ConvertToCubic();
        if (clockwise) ReverseContours(nullptr);
    }
    {
        STEMFINDER finder(this, layer, 0, zones, zoneCount, settings);
        finder.unitsPerEm = unitsPerEm;
        finder.Run();
        if (!changed && HasHintConflicts()) BuildHintReplacement();
    }
    if (changed) {
        if (hints) {
            if (!saved.hints) saved.hints = new GLYPHHINTS(layers);
            saved.hints->Assign(hints);
            // Replacement points name nodes; those of the working outline do
            // not fit the glyph's own, so the table is built again below.
            saved.hints->ClearReplaceTable();
        } else {
            delete saved.hints;
            saved.hints = nullptr;
        }
        Assign(&saved);
        if (HasHintConflicts()) BuildHintReplacement();
    }
    UpdateHintReplaceFlags();
}
