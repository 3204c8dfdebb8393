// The font a generation writes: a copy of the open font, so that what an
// output format needs done first (glyph order, added glyphs, names, zones,
// hints, metrics, boxes, working tables) never reaches the open document,
// its modified mark or its undo history.
#pragma once

#include <memory>

class FONT;
class FONT_OTDATA;

class GENERATIONCOPY {
 public:
  explicit GENERATIONCOPY(const FONT* font);
  ~GENERATIONCOPY();
  GENERATIONCOPY(const GENERATIONCOPY&) = delete;
  GENERATIONCOPY& operator=(const GENERATIONCOPY&) = delete;

  FONT* get() const { return copy_.get(); }

 private:
  std::unique_ptr<FONT> copy_;
  // The open font's layout data, lent to the copy for the generation:
  // generation only reads it, and a kern feature the user has rebuilt on
  // the way belongs to the document.
  FONT_OTDATA* lent_;
};
