// Default OpenType feature text for an imported Type 1 font, chosen by the
// glyph names it has: capital spacing, fractions, standard ligatures and
// ordinals.
#pragma once

class FONT;

// Adds the features to a font that has no feature text yet; answers the
// number of feature records the font has at the end (0 when nothing was
// done; a font that gets none is left without layout data).
int GenerateDefaultFeatures(FONT* font);
