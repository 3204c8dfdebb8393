// The automatic kerning and metrics classes: every glyph's side profiles
// are reduced to short texts, glyphs are sorted by them (within their
// script when asked) and each run of equal profiles becomes a class. Left
// profiles alike make a kerning class for the right of a pair, right
// profiles alike one for the left; both sides alike make a metrics class.
#pragma once

#include <cstdint>
#include <string>

class FONT;

// The options of the generation, as the dialog sets them.
struct AUTOCLASSOPTIONS {
  int32_t band = 0;        // top of the profile band: 0 cap height, 1 ascender, 2 x-height
  int32_t lowerLimit = 0;  // 1: the band starts at the descender, else at the baseline
  int32_t useGroups = 1;   // glyphs of different scripts never share a class
  int32_t adaptKerning = 0;
  int32_t metricsClasses = 1;
  int32_t kerningClasses = 1;
  int32_t lowercaseBand = 1;  // lowercase and small caps measured up to the x-height
  int32_t bothSidesOnly = 0;  // keep only kerning classes usable on both sides
  int32_t equalWidths = 0;    // glyphs of different advance widths never share a class
};

// The options kept while the program runs (the dialog's last choices).
AUTOCLASSOPTIONS& AutoClassOptions();

// The free name of a new class keyed by the glyph: the prefix ("_" or ".")
// and the glyph's name, numbered 1, 2, ... when that name is taken.
std::string MakeClassName(const FONT& font, char prefix, const char* glyphName);

// Adds the classes to the font (the caller removed those it replaces).
// False when the progress was cancelled (nothing is added then).
bool GenerateKerningClasses(FONT* font, const AUTOCLASSOPTIONS& options);
