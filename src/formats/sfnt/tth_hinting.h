// The entry points through which font generation and actions use visual
// TrueType hinting: the font's programs, each glyph's program (autohinted
// or compiled from its stored commands), and the autohinting of glyphs and
// fonts that stores the commands in the glyphs.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/sfnt/tth_interpreter.h"
#include "formats/sfnt/tth_programs.h"

class FONT;
class GLYPH;

// One per generated font: builds fpgm, prep and cvt at creation, then the
// glyph programs one by one.
class TTH_FONT_HINTER {
 public:
  // `keepPrograms`: the font's own fpgm, prep and cvt (from an imported
  // TrueType font) stay and are extended. `scale`: the file's units per em
  // over the font's (TTH_INTERPRETER::scale); the glyphs handed over are in
  // the file's units. The base ppem of the deltas (SetTthBasePpem) must be
  // set before.
  TTH_FONT_HINTER(FONT* font, bool keepPrograms, double scale = 1.0);

  // The program of one glyph. `outline` is the glyph as the TrueType file
  // stores it (one layer, quadratic, components decomposed: one point per
  // node); `commands` the glyph whose stored commands are compiled (often
  // the same glyph). With `autohint` the commands are made from the
  // outline's hints and links by the options word instead. Answers
  // TTH_PROGRAM_BUILDER::kOk (an empty program when there are no commands)
  // or kProgramTooLarge. `vertical` tells whether a command works on y.
  // With `sizes`, `widths` receives for each ppem of it the advance width
  // in pixels after hinting, or -1 where no command moves a phantom point
  // (the width is then the linear one).
  int HintGlyph(GLYPH* outline, const GLYPH* commands, bool autohint, uint32_t options, std::vector<uint8_t>* program,
                bool* vertical = nullptr, const std::vector<uint8_t>* sizes = nullptr,
                std::vector<int>* widths = nullptr);

  const TTH_PROGRAM_BUILDER& Programs() const { return builder_; }
  // Problems of the glyph hinted last (dropped commands, loops).
  const std::vector<TTH_PROBLEM>& Problems() const { return interpreter_.problems; }

 private:
  void HintedWidths(const std::vector<uint8_t>& sizes, std::vector<int>* widths);

  FONT* font_;
  TTH_INTERPRETER interpreter_;
  TTH_PROGRAM_BUILDER builder_;
};

// Autohints one glyph of the font and stores the commands in it (at 48
// ppem, as the autohint action does). Glyphs with components are left
// alone; the commands name the glyph's nodes, so a glyph meant for TrueType
// output should be quadratic. Answers whether the glyph was hinted.
bool TthAutohintGlyph(FONT* font, GLYPH* glyph, uint32_t options);
// Autohints every such glyph of the font; answers how many were hinted.
int TthAutohintFont(FONT* font, uint32_t options);
