// Blending two fonts glyph by glyph, without any window: either into one
// font at a horizontal and a vertical factor (mode 0), the destination a new
// font or another open one-master font, or into a new two-master font whose
// first master is the first font and whose second master the second (mode
// 1), on one axis. Glyphs pair by name; the second font's outlines are
// scaled to the first font's units per em. Kerning pairs and component
// references pair by the names of the glyphs they refer to, and end up
// pointing at the destination's glyphs of those names.
//
// Glyph marks set: 100 blended node by node (or both outlines empty), 0
// blended by contour matching, 245 contour matching failed; 170 components
// matched in a two-master font, whose masters' own outcome marks 100 or 245
// when compatible outlines are asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FONT;

struct BLENDFONTSPARAMS {
  int32_t mode = 0;                         // 0 blend into one font, 1 make a two-master font
  double horizontal = 0.5, vertical = 0.5;  // factors (0 first font .. 1 second font)
  bool compatibleFirst = true;              // node by node before any contour matching
  bool strict = false;                      // with compatibleFirst: no contour matching
  int32_t preset = 0;                       // the matching weights' preset (0, 1; others keep them)
  std::string axisName = "Weight";
  // Mode 0: the destination font (null: a new font is made), and the
  // destination's glyphs taking part (one bit a glyph index in 32-bit
  // words; null: all, and glyphs the destination lacks are added).
  FONT* destination = nullptr;
  const std::vector<uint32_t>* scope = nullptr;
};

struct BLENDFONTSRESULT {
  std::unique_ptr<FONT> newFont;  // the font made (null when blended into an open one)
  // The names of the glyphs that were paired but not blended (mode 0), or
  // whose second master could not be made compatible with the first (mode
  // 1): the closing warning names them.
  std::vector<std::string> notBlended;
  int32_t blended = 0;  // glyphs paired and put into the destination
  bool cancelled = false;
};

// Runs the blend. `progress` is told the first font's glyph index after
// each named glyph and answers false to stop (the glyphs done so far stay,
// and a new font is still made). Null fonts give an empty result.
BLENDFONTSRESULT BlendFonts(const FONT* first, const FONT* second, const BLENDFONTSPARAMS& params,
                            const std::function<bool(int32_t)>& progress = nullptr);

// The matching weights of a preset into the contour matching; presets
// other than 0 and 1 leave them as they are.
void SetBlendMatchPreset(int32_t preset);
