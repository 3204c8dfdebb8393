// The glyph window's commands on master layers, the glyph's mask and the
// font's template: choosing the edited layer, copying one master into all,
// matching the masters, the mask into a master (asking whether points may
// be inserted, an answer that can be remembered until the program ends),
// showing, exchanging, copying and pasting the mask, and moving outlines
// between a glyph's mask and the font-wide template.
//
// Every change of the glyph is one change of the model: an undo step and
// the font marked modified before it, the windows told after it. The
// template belongs to no glyph: its commands mark the font modified
// without an undo step.
#pragma once

#include <cstdint>

#include "framework/commands/command_ids.h"

class FGEDIT;

// The family's command: true when `id` belongs to it (then it ran).
bool GlyphLayerCommand(FGEDIT* window, uint32_t id);
// Its state: true when `id` belongs to the family, with *enabled and
// *checked set.
bool GlyphLayerState(FGEDIT* window, uint32_t id, bool* enabled, int* checked);

// The edited layer (-1: the blend of all masters), from the local bar's
// masters pop-up or the main frame.
void GlyphSelectLayer(FGEDIT* window, int32_t layer);
// The masters of font `fontIndex` changed (kMsgFontMastersChanged).
void GlyphMastersChanged(FGEDIT* window, int32_t fontIndex);

// The commands one by one; each answers 1 when it changed something.
int32_t GlyphExpandMaster(FGEDIT* window);
int32_t GlyphMatchMasters(FGEDIT* window);
int32_t GlyphMaskToMaster(FGEDIT* window);
int32_t GlyphMaskMetricsToMaster(FGEDIT* window);
int32_t GlyphExchangeMask(FGEDIT* window);
int32_t GlyphChangeMask(FGEDIT* window);
int32_t GlyphPasteMask(FGEDIT* window);
int32_t GlyphCopyToMask(FGEDIT* window, bool fromCurrentMaster);
int32_t GlyphClearMask(FGEDIT* window);
int32_t GlyphCopyMaskToTemplate(FGEDIT* window);
int32_t GlyphCopyOutlineToTemplate(FGEDIT* window);
int32_t GlyphPasteTemplateToMask(FGEDIT* window);
int32_t GlyphClearTemplate(FGEDIT* window);
