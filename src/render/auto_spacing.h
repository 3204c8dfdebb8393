// Automatic spacing from rasterised glyphs: sidebearings from a glyph's
// side profile, a kerning pair from two facing profiles, and the short
// profile strings by which the kerning-class generator groups glyphs with
// similar sides. Glyphs are rendered at half scale (0.5 pixel per unit),
// y upward, so profile row 0 is the glyph's lowest row.
#pragma once

#include <cstdint>

#include "base/exarray.h"
#include "framework/settings/options_fwd.h"
#include "render/side_profile.h"

class FONT;
class GLYPH;
class WEIGHTVECTOR;
struct GLYPHREF;

struct AUTOMETRICSSETTINGS {
  int32_t left = 0;       // wanted left sidebearing, font units
  int32_t right = 0;      // wanted right sidebearing
  double tolerance = 0;   // share of the advance below which nothing changes
  double whiteSpace = 0;  // profile step factor; 0 or less: off
  // Whether open contours are filled when the glyph is rendered (null: the
  // built-in defaults). Not owned.
  const OPTIONS* preferences = nullptr;
};

struct AUTOKERNSETTINGS {
  int32_t target = 0;         // wanted distance between the glyphs, font units
  double tolerance = 0;       // share of the advance below which nothing changes
  int32_t allowPositive = 0;  // 0: positive pairs become 0
  int32_t minimum = 0;        // smaller absolute values become 0
  // How glyphs are rendered and whether a pair set to 0 goes (null: the
  // built-in defaults). Not owned.
  const OPTIONS* preferences = nullptr;
};

// Holds one side's margins under the straight line from the average of the
// lowest sixth of the rows to that of the highest sixth (plus offset).
void ClipProfileLeft(SIDEPROFILE* profile, int offset);
void ClipProfileRight(SIDEPROFILE* profile, int offset);

// 1 when the glyph's metrics were changed or there was nothing to measure,
// 0 when the change stays below the tolerance.
int AutoMetricsFromProfile(GLYPHREF* ref, const AUTOMETRICSSETTINGS* settings, int layer, const FONT* font);
// 1 when the pair with glyphs[rightIndex] was set; 0 when the right glyph
// is missing, the profiles share no row or the change is below the
// tolerance.
int AutoKernPairFromProfile(GLYPHREF* left, int rightIndex, const AUTOKERNSETTINGS* settings, int layer,
                            const EXARRAY<GLYPH*>* glyphs);
// Writes both side strings (one character per band, zero-terminated);
// always 1.
int MakeProfileStrings(GLYPHREF* ref, int layer, const WEIGHTVECTOR* weights, char* leftOut, char* rightOut,
                       int rowsPerChar, int divisor, const FONT* font, int yTop, int yBottom,
                       const OPTIONS& preferences = DefaultOptions());
