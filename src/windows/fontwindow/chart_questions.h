// The questions the font window's commands ask on the way: glyphs about
// to be replaced, units per em, missing components, the paste-special
// parts, original OpenType tables, large selections and deletions. They go
// through one table of functions, which the program fills with its message
// boxes and dialogs and tests with their answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/font/glyph_change_scope.h"

class FCHART;
class FONT;

// The answer that goes on (the dialogs' OK and Yes).
inline constexpr int kChartAnswerOK = 900;
// Actions over more glyphs than this ask first.
inline constexpr int32_t kChartMostUnaskedGlyphs = 128;
// Commands that changed more glyphs than this send one change notice for
// all (glyph index -1) instead of one a glyph, as runs of glyph changes do.
inline constexpr int32_t kChartMostSingleNotices = GLYPHCHANGES::kMostSingleNotices;

struct ChartQuestionTable {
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
  // by name); false cancels. `sameFont` offers the glyph-as-component
  // part. Set by the dialogs' library.
  bool (*pasteSpecialParts)(bool sameFont, uint32_t* parts);
  // The font keeps original OpenType tables: true removes them and goes on.
  bool (*dropOriginalTables)();
  // An action over more than 128 selected glyphs: true runs it.
  bool (*largeSelection)(int32_t count);
  // Deleting `count` glyphs: true deletes them.
  bool (*deleteGlyphs)(int32_t count);
  // After Paste and Append placed glyphs (the automatic name suffix).
  void (*afterPaste)(FCHART* window);
};
// The table (the font window's state record), and its start: the
// program's message boxes.
ChartQuestionTable& ChartQuestions();
ChartQuestionTable DefaultChartQuestions();

// 1 to go on with a command that changes glyphs, 0 to stop: a font that
// keeps original binary OpenType layout tables asks whether to drop them.
int ConfirmOriginalOpenTypeTables(FONT* font);
