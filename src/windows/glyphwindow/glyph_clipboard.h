// The glyph window's clipboard and drops: copy, cut and delete of the
// selected nodes ('VxSl' node records followed by the layer, with their EPS text
// beside), copy and paste of the whole glyph ('VxGl'), the paste that takes
// a glyph block ('VxC4'), an outline fragment, EPS text or components
// ('VxCp', 'VxCc'), Paste Special of parts of a copied glyph, insertion of
// a fragment at the selection, select all, and glyphs dropped from the font
// window, the glyph strip or the classes panel.
//
// Clipboard data comes from any process: every reader checks its counts
// against the bytes there, and data that does not read pastes nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/commands/command_ids.h"
#include "platform/mac_types.h"

class FGEDIT;
class AFXHost;
class CONTOUR;

// The flavours of outlines and components.
inline constexpr OSType kNodeSelectionFlavor = FourCC("VxSl");
inline constexpr OSType kOneComponentFlavor = FourCC("VxCp");
inline constexpr OSType kComponentListFlavor = FourCC("VxCc");

// The glyph window's command of the family: true when `id` belongs to it
// (then it ran).
bool GlyphClipboardCommand(FGEDIT* window, uint32_t id);
// Its state: true when `id` belongs to the family, with *enabled set.
bool GlyphClipboardState(FGEDIT* window, uint32_t id, bool* enabled);

// The outline fragment on the clipboard ('VxSl'), when it reads and has
// `layers` layers; else null.
std::unique_ptr<CONTOUR> ClipboardOutline(int32_t layers);

// The commands one by one; each answers 1 when it did something.
int32_t GlyphCopyNodes(FGEDIT* window);
int32_t GlyphCutNodes(FGEDIT* window);
// Delete: the selected nodes, or without a selection the node, control
// point or segment of the glyph's active handle; one undo step.
int32_t GlyphDeleteSelection(FGEDIT* window);
bool GlyphCanPaste(FGEDIT* window);
int32_t GlyphPaste(FGEDIT* window);
int32_t GlyphCopyGlyph(FGEDIT* window);
int32_t GlyphPasteGlyph(FGEDIT* window);
int32_t GlyphPasteSpecial(FGEDIT* window);
int32_t GlyphInsertNodes(FGEDIT* window);
int32_t GlyphSelectAll(FGEDIT* window);
int32_t GlyphEditComponents(FGEDIT* window);

// The drag protocol on the window: the end of a drag names its source, the
// drop that follows (kind 2 a font-window cell, 3 a glyph index, 5 a class
// of the classes panel) shows, links or adds the glyph.
void GlyphDragEnded(FGEDIT* window, AFXHost* source);
int32_t GlyphDrop(FGEDIT* window, int32_t kind, intptr_t value);
