// The glyph strip's commands in the glyph window (its context menu): what
// the caption under each cell shows, captions and the cells' small marks
// on or off, the strip's glyph opened in a new window, and the note of the
// strip's current glyph.
#pragma once

#include <cstdint>

#include "framework/commands/command_ids.h"

class CCmdUI;
class FGEDIT;

// The caption mode a command sets, or -1 for another command.
int32_t StripCaptionModeOf(uint32_t id);

// The family's command: true when `id` belongs to it (then it ran).
bool GlyphStripCommand(FGEDIT* window, uint32_t id);
// Its state: true when `id` belongs to the family (then `ui` is set).
bool GlyphStripState(FGEDIT* window, uint32_t id, CCmdUI* ui);
// The strip's cell settings read again, then a relayout while it shows.
void GlyphStripSettingsChanged(FGEDIT* window);
// The glyph of the strip's current cell in a new glyph window (-1 for an
// empty cell), through the main frame.
void OpenStripGlyph(FGEDIT* window);
