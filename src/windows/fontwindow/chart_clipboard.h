// The font window's exchange of glyphs: Copy puts the selected glyphs on
// the clipboard as a packed block ('VxC4') with their names as text
// ("/A/B"); Paste, Paste Special and Append take them back ('VxGl' one
// glyph, 'VxC4', the older 'VxCl'), and cells dragged from a font window
// are moved within a font or copied between fonts. Glyphs from elsewhere
// are fitted to the font: a one-master glyph is doubled up to the font's
// masters, outlines are scaled to the font's units per em, and components
// and kerning pairs that refer to glyphs of the same block are pointed at
// the glyphs' new places.
//
// The questions on the way (glyphs about to be replaced, units per em,
// missing components, the paste-special parts, original OpenType tables)
// go through one table of functions, which the program sets to its dialogs
// and tests to their answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mac_types.h"

class FCHART;
class CFontChart;
class FONT;

// The clipboard flavours of glyphs.
inline constexpr OSType kGlyphBlockFlavor = FourCC("VxC4");
inline constexpr OSType kPlainGlyphBlockFlavor = FourCC("VxCl");
inline constexpr OSType kOneGlyphFlavor = FourCC("VxGl");

// The answer that goes on (the dialogs' OK).
inline constexpr int kChartAnswerOK = 900;

struct ChartClipboardQuestions {
  // The glyphs in the cells about to be written over: kChartAnswerOK goes
  // on; *keep set keeps them (moved to new cells at the end).
  int (*overlap)(const std::vector<std::string>& names, bool* keep);
  // A message by its string key.
  void (*message)(const char* key);
  // A drop into an empty font of other units per em: true takes the
  // source's units per em.
  bool (*changeUnitsPerEm)();
  // Copied composites whose bases are not among the copied glyphs:
  // kChartAnswerOK copies the missing bases (or remaps them to glyphs of
  // the same name), any other answer decomposes. `missing` says whether a
  // base has no glyph of its name in the font.
  int (*components)(bool missing);
  // The parts that Paste Special copies (GLYPH::CopyParts bits, 0x4000
  // by name); false cancels. No dialog set: nothing is pasted.
  bool (*pasteSpecialParts)(uint32_t* parts);
  // The font keeps original OpenType tables: true removes them and goes on.
  bool (*dropOriginalTables)();
};
ChartClipboardQuestions& ChartQuestions();
// The questions back to the program's message boxes (tests).
void ResetChartQuestions();

// 1 to go on with a command that changes glyphs, 0 to stop: a font that
// keeps original binary OpenType layout tables asks whether to drop them.
int ConfirmOriginalOpenTypeTables(FONT* font);

// The open font a block names by its token, or null when that font is no
// longer open (the main frame is asked too when there is one).
FONT* OpenFontOfBlock(uint32_t token);

// The commands. Each answers whether it did anything.
bool ChartCopy(FCHART* window);
bool ChartPaste(FCHART* window);
bool ChartPasteSpecial(FCHART* window);
bool ChartAppend(FCHART* window);
// Cells dragged from `source` dropped on `target` with `dropCell` the
// first cell of where they land; `modifiers` the platform's key bits.
bool ChartDropCells(CFontChart* target, CFontChart* source, int32_t dropCell, uint32_t modifiers);

// The clipboard holds glyphs the font window can paste.
bool ChartCanPaste();
