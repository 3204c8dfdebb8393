// Undo and redo of one glyph in place: the glyph window restores the shown
// glyph's last step from the font's undo list into the glyph object itself,
// which windows, tools and references keep holding.
#pragma once

#include <cstdint>
#include <vector>

class FONT;

// The record kind of a step that moved a glyph's outline sideways (a left
// sidebearing drag): undoing it moves the components using the glyph back.
inline constexpr uint16_t kUndoShiftsComponents = 10002;

// Undoes (or redoes) the last step of glyph `index` from the font's undo
// list into the glyph, which keeps its address; a missing glyph takes the
// step's glyph into its slot. Index kUndoLastMarked takes the most recent
// marked step (kerning) of any glyph. 1 when a step was restored; the
// step's kind goes to *kind, the restore flags (font-wide values changed)
// to *flags and the glyph restored to *restored when given.
int RestoreGlyphStep(FONT* font, int index, bool redo, uint16_t* kind = nullptr, uint32_t* flags = nullptr,
                     int* restored = nullptr);

// Undoes (or redoes) the font's newest group of changes (GLYPHGROUP) into
// its glyphs, which keep their addresses. A glyph recorded with
// kUndoShiftsComponents takes the components built on it along (both ways),
// as an undone sidebearing drag does. The number of glyphs restored; every glyph that
// changed (restored or moved through a component) goes to *changed.
int RestoreGlyphGroup(FONT* font, bool redo, std::vector<int32_t>* changed = nullptr, uint32_t* flags = nullptr);
bool CanRestoreGlyphGroup(const FONT* font, bool redo);

// The glyph's left bound in each of its masters (components included);
// empty for a glyph without nodes.
std::vector<int16_t> GlyphLeftBounds(const FONT* font, int index);
// After undoing a step that moved glyph `index`'s outline sideways (record
// kind kUndoShiftsComponents): every component that uses the glyph moves
// by the opposite of the outline's move in each master, so that the
// glyphs built from it keep their look. `leftsBefore` are the glyph's left
// bounds before the undo; nothing moves unless the glyph has nodes before
// and after. Answers the glyphs whose components moved.
std::vector<int32_t> ShiftComponentsWithOutline(FONT* font, int index, const std::vector<int16_t>& leftsBefore);
