// Automatic PostScript hinting of one glyph layer.
#pragma once

#include <cstdint>
#include <memory>

#include "model/glyph/glyph_hints.h"

class GLYPH;
struct AUTOHINTSETTINGS;
struct STEMFINDER_WORK;

// New hints, a rebuilt replacement table when they conflict, and the hint
// flags. Glyphs of more than 1000 nodes are left alone; the outline itself is
// not changed. `unused` is kept for the callers' argument order.
void AutoHint(GLYPH* g, int layer, const SHINT* zones, int zoneCount, int32_t unused, int unitsPerEm,
              const AUTOHINTSETTINGS* settings);

// The hints of quadratic (TrueType) outlines as the TrueType export wants
// them before its autohinter turns them into commands. The stem finder runs
// on an exact cubic copy of the outline (AppendExactCubics: every quadratic
// piece its own cubic) with the outer contours counter-clockwise, where
// AutoHint fits cubics to the quadratic runs: the fits cost most of a
// glyph's hinting, and the exact pieces keep the extremes and flat parts of
// the quadratic outline as the stem finder looks for them. Only the hints
// change: no replacement table is built and the hint flags stay, since the
// TrueType autohinter reads neither. Glyphs of several layers or with
// links (whose node numbers the copy would not keep) go through AutoHint.
// One object serves glyph after glyph, keeping its copy's buffer and the
// stem finder's lists; one per thread.
class QUADRATIC_STEM_HINTER {
 public:
  QUADRATIC_STEM_HINTER();
  ~QUADRATIC_STEM_HINTER();
  QUADRATIC_STEM_HINTER(const QUADRATIC_STEM_HINTER&) = delete;
  QUADRATIC_STEM_HINTER& operator=(const QUADRATIC_STEM_HINTER&) = delete;

  void Hint(GLYPH* g, const SHINT* zones, int zoneCount, int unitsPerEm, const AUTOHINTSETTINGS* settings);

 private:
  std::unique_ptr<GLYPH> copy_;
  std::unique_ptr<STEMFINDER_WORK> work_;
};
