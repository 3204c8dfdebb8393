// Undo and redo of one glyph in place: the glyph window restores the shown
// glyph's last step from the font's undo list into the glyph object itself,
// which windows, tools and references keep holding.
#pragma once

#include <cstdint>

class FONT;

// Undoes (or redoes) the last step of glyph `index` from the font's undo
// list into the glyph, which keeps its address; a missing glyph takes the
// step's glyph into its slot. 1 when a step was restored; the step's kind
// goes to *kind and the restore flags (font-wide values changed) to *flags
// when given.
int RestoreGlyphStep(FONT* font, int index, bool redo, uint16_t* kind = nullptr, uint32_t* flags = nullptr);
