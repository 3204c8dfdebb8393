// The glyph window's smaller commands: stepping through the glyph's group,
// nudges handed to the current tool, mark colours, anchors and their names,
// the note, the requests it passes to the main frame (Preferences, the
// glyph in the font window, the transformation panel, the properties
// pages) and the node position panes of the status bar.
#pragma once

#include <cstdint>
#include <string>

#include "app/font_command_codes.h"
#include "app/frame_codes.h"
#include "framework/commands/command_ids.h"

class CCmdUI;
class FGEDIT;

// The canvas's in-place editor reports a typed anchor name (0, text).

// The family's command: true when `id` belongs to it (then it ran).
bool GlyphNavigationCommand(FGEDIT* window, uint32_t id);
// Its state: true when `id` belongs to the family (then `ui` is set).
bool GlyphNavigationState(FGEDIT* window, uint32_t id, CCmdUI* ui);

// The next (delta 1) or previous (-1) glyph of the shown glyph's group,
// round the group's ends.
int32_t GlyphStepInGroup(FGEDIT* window, int32_t delta);
// The glyph's mark colour (a hue, 0 none); nothing when it has it already.
int32_t GlyphSetMark(FGEDIT* window, uint16_t hue);
// A new anchor at the canvas's anchor point, its name edited next.
int32_t GlyphAddAnchor(FGEDIT* window);
// The name typed for the anchor being named: an empty name deletes it.
int32_t GlyphAnchorNamed(FGEDIT* window, const std::string& text);
// The glyph's note in the note dialog; an accepted edit is an undo step.
int32_t GlyphEditNote(FGEDIT* window, bool readOnly);
