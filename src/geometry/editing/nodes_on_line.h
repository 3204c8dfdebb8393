// Node tracking: the nodes of a glyph that lie on a line (a hint edge or a
// guide) follow it when the line moves a little.
#pragma once

#include "model/glyph/glyph_hints.h"

class GLYPH;

// Lines are (position, slope) pairs as guides keep them (a hint edge has
// slope 0); direction 1 is a horizontal line (y values), 2 a vertical one.
// When the line moved by at most `tolerance` units, the nodes of `layer`
// lying within 1 unit of the old line are moved onto the new one, their
// handles with them (apply), or only counted (not apply). Whether any node
// qualifies. Coordinates stay within the model's 16-bit range.
bool MoveNodesOnLine(GLYPH* glyph, int layer, const SHINT& oldLine, const SHINT& newLine, int direction, int tolerance,
                     bool apply);
