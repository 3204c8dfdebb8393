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

class CCmdUI;
class FGEDIT;

enum : uint32_t {
  ID_ACTION_ONEACTION = 32978,
  ID_ACTION_SHIFT_LEFT = 33147,
  ID_ACTION_SHIFT_RIGHT = 33148,
  ID_ACTION_SHIFT_UP = 33149,
  ID_ACTION_SHIFT_DOWN = 33150,
  ID_ACTION_SHIFT_LEFT10 = 33151,
  ID_ACTION_SHIFT_RIGHT_10 = 33152,
  ID_ACTION_SHIFT_UP_10 = 33153,
  ID_ACTION_SHIFT_DOWN_10 = 33154,
  ID_GLYPH_SHOWINFONTWINDOW = 33078,
  ID_GLYPH_ADDNOTE = 33265,
  ID_TTH_LAYERS = 33375,
  ID_MARK_NONE = 33508,
  ID_MARK_RED = 33509,
  ID_MARK_BLUE = 33510,
  ID_MARK_GREEN = 33511,
  ID_MARK_MAGENTA = 33512,
  ID_MARK_CYAN = 33513,
  ID_GLYPH_ADDANCHOR = 33532,
  ID_ELEMENT_SELECTIONINFO = 33583,
  ID_ACTION_METRICS_PROPERTIES = 33660,
  ID_MARK_CUSTOM = 33736,
  ID_STRING_NEXT = 33805,
  ID_STRING_PREV = 33806,
};

// The canvas's in-place editor reports a typed anchor name (0, text).
inline constexpr uint32_t kMsgAnchorNamed = 0x9000043B;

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
