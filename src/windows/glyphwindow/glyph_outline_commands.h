// The glyph window's commands that rebuild the shown glyph's outline:
// overlap removal, intersection and exclusive or, directions, mirrors,
// conversions, joining and closing contours, the optimiser, the clean-up,
// weight, start-point and stroke dialogs, parallel paths, conversion of the
// selected contours into a component, a component added from the picker,
// components decomposed, the autohinter, and the removal of hints and
// guides. Each change is one undo step
// of the glyph, the windows told after it.
#pragma once

#include <cstdint>
#include <memory>

class FGEDIT;
class FONT;
class GLYPH;

enum : uint32_t {
  ID_ACTION_REMOVEHINTS = 32815,
  ID_ACTION_AUTOHINTING = 32816,
  ID_ACTION_OVERLAP = 32846,
  ID_ACTION_EXTREMUMS = 32874,
  ID_ACTION_SNAPTOGUIDES = 32890,
  ID_ACTION_REMOVEHHINTS = 32896,
  ID_ACTION_REMOVEVHINTS = 32897,
  ID_ACTION_REMOVEGUIDES = 32898,
  ID_ACTION_REMOVEHGUIDES = 32899,
  ID_ACTION_REMOVEVGUIDES = 32900,
  ID_ACTION_CONVERTTOSPLINE = 32891,
  ID_ACTION_CONVERTTOBEZIERS = 32892,
  ID_ACTION_HMIRROR = 32908,
  ID_ACTION_VMIRROR = 32909,
  ID_ACTION_CHECKCONNECTION = 32910,
  ID_ACTION_OPTIMIZE = 32911,
  ID_ACTION_DECOMPOSE = 32925,
  ID_ACTION_REVERSE = 32926,
  ID_ACTION_INTERSECTION = 33428,
  ID_ACTION_XOR = 33507,
  ID_ACTION_EXPANDSTROKE = 33622,
  ID_ACTION_PARALLELPATH = 33629,
  ID_ACTION_JOINALL = 33644,
  ID_ACTION_CONVERTOCOMPONENT = 33646,
  ID_ACTION_ADDCOMPOSITE = 33033,
  ID_ACTION_SETCLOCKWISE = 33724,
  ID_ACTION_SETCOUNTERCLOCKWISE = 33725,
  ID_ACTION_CLOSEALL = 33927,
  ID_ACTION_SIMPLIFYPATH = 34054,
  ID_ACTION_CHANGEWEIGHT = 34058,
  ID_ACTION_RELOCATESTARTPOINTS = 34063,
};

// What the component picker shows: a copy of the edited glyph with glyph
// `index` of the font added as a component at offset (dx, dy) in every
// layer; the copy alone when the index names no glyph, the edited glyph
// itself or one it cannot take.
std::unique_ptr<GLYPH> ComponentPreview(const GLYPH& edited, int32_t editedIndex, const FONT& font, int32_t index,
                                        int32_t dx, int32_t dy);

// The glyph window's command of the family: true when `id` belongs to it
// (then it ran).
bool GlyphOutlineCommand(FGEDIT* window, uint32_t id);
// Its state: true when `id` belongs to the family, with *enabled set.
bool GlyphOutlineState(FGEDIT* window, uint32_t id, bool* enabled);

// The commands with more than one step; each answers 1 when it changed the
// glyph.
int32_t GlyphConvertToComponent(FGEDIT* window);
int32_t GlyphOptimize(FGEDIT* window);
// The parallel copies with the settings the dialog left (no dialog).
int32_t GlyphParallelCopies(FGEDIT* window);
int32_t GlyphMirror(FGEDIT* window, bool horizontal);
