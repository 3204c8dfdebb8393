// The font a generation writes: a copy of the open font, so that what an
// output format needs done first (glyph order, added glyphs, names, zones,
// hints, metrics, boxes, working tables) never reaches the open document,
// its modified mark or its undo history.
#pragma once

#include <memory>
#include <string>

class FONT;
class FONT_OTDATA;

class GENERATIONCOPY {
 public:
  explicit GENERATIONCOPY(const FONT* font);
  // With `inPlace` the generation works on the open font itself: for a
  // font opened only to be written once and then given up, where the copy
  // and its freeing were a twentieth of a large font's conversion.
  GENERATIONCOPY(FONT* font, bool inPlace);
  ~GENERATIONCOPY();
  GENERATIONCOPY(const GENERATIONCOPY&) = delete;
  GENERATIONCOPY& operator=(const GENERATIONCOPY&) = delete;

  FONT* get() const { return work_; }

  // The file gets a kern feature made from the kerning as it is now in
  // place of the font's own kern feature text, which the open font gets
  // back when the copy goes (a font written in place keeps the new one).
  // Nothing without a kern feature.
  void RebuildKernFeature();

 private:
  void MakeCopy(const FONT* font);

  std::unique_ptr<FONT> copy_;
  FONT* work_ = nullptr;
  // The open font's layout data, lent to the copy for the generation:
  // generation only reads it, and a kern feature the user has rebuilt on
  // the way belongs to the document.
  FONT_OTDATA* lent_;
  // The kern block's own text while the file's stands in for it.
  int32_t keptBlock_ = -1;
  bool keptHasName_ = false;
  std::string keptText_;
};
