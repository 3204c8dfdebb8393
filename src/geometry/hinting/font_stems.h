// Standard stems of a font measured from its glyphs' hints: the stem-snap
// lists of one master, the standard stems and the TrueType stems derived from
// them. Glyphs without hints are analysed on the way.
#pragma once

#include "framework/settings/options_fwd.h"

class FONT;

// Fills the stem-snap lists (at most maxHorizontal and maxVertical values,
// 12 at the most) of one master from the hints of every glyph; glyphs without
// hints are autohinted for the count (with the preferences' autohinting
// settings) when `interactive`, which also shows progress and lets the user
// cancel.
void AutoStems(FONT* font, int master, int maxHorizontal, int maxVertical, bool interactive,
               const OPTIONS& preferences = DefaultOptions());
