// The glyph window's commands that rebuild the shown glyph's outline:
// overlap removal, intersection and exclusive or, directions, mirrors,
// conversions, joining and closing contours, the optimiser, the clean-up,
// weight, start-point and stroke dialogs, parallel paths, conversion of the
// selected contours into a component, a component added from the picker,
// components decomposed, the autohinter, and the removal of hints and
// guides, and Find Outline. Each change is one undo step
// of the glyph, the windows told after it.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/commands/command_ids.h"

class FGEDIT;
class FONT;
class GLYPH;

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
