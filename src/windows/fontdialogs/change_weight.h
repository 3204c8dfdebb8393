// ChangeWeight: makes the stems of a glyph heavier or lighter by a number
// of font units. Each contour is offset sideways by half the amount on
// each side and cleaned of its own overlaps; the glyph is then scaled back
// so that it keeps either its bounding box or the font's x-height and
// cap-height proportions (a capital of a 700-unit cap height made 40 units
// heavier is scaled by 700/740).
#pragma once

class FONT;
class GLYPH;

// The settings of the change-weight dialog, kept for the run of the
// program.
struct CHANGEWEIGHTSETTINGS {
  int amount = 40;            // font units; negative makes the glyph lighter
  int horizontal = 1;         // change the widths of vertical stems
  int vertical = 1;           // change the widths of horizontal stems
  int keepHeights = 1;        // correct by the font's heights, else by the box
  int correctDirections = 1;  // set contour directions before offsetting
};
CHANGEWEIGHTSETTINGS& ChangeWeightSettings();

// A new glyph (the caller's), or null for a null source, fewer than 2
// nodes or an amount of 0. The font may be null (1000 units per em). A
// layer of -1 treats every layer.
GLYPH* ChangeWeight(const GLYPH* source, const FONT* font, int amount, int correctDirections, int horizontal,
                    int vertical, int keepHeights, int layer);
