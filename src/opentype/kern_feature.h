// The "kern" feature text generated from a font's kerning: explicit glyph
// pairs first, then kerning classes written out against single glyphs, then
// class-to-class pairs, with subtable breaks that keep the compiled lookups
// within their limits and decide which value wins for a pair covered twice.
//
// The generator works on the kerning as plain data (what the font's glyphs
// and classes hold for the layer or blend being written), so that the
// font-level entry points only gather that data.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "opentype/ot_object.h"

struct KERN_PAIR {
  int32_t right = 0;  // glyph index of the right glyph
  int32_t value = 0;  // for the layer written (or the blend)
};

struct KERN_GLYPH {
  bool exists = true;
  bool hasName = true;  // a glyph without a name is never written
  std::string name;
  std::vector<KERN_PAIR> pairs;  // in stored order
};

// One of the font's classes with its flag record.
struct KERN_CLASS {
  std::string name;              // the part before the colon; "_..." is a kerning class
  std::vector<int32_t> members;  // glyph indices in the order written
  std::string keyGlyphName;
  bool left = false;      // kerns as the first glyph of a pair
  bool right = false;     // kerns as the second glyph
  int32_t keyGlyph = -1;  // filled in by the generator
};

struct KERN_SOURCE {
  std::vector<KERN_GLYPH> glyphs;   // in glyph index order
  std::vector<KERN_CLASS> classes;  // in class order
  int32_t FindGlyph(const std::string& name) const;
  bool Usable(int32_t g) const {
    return g >= 0 && size_t(g) < glyphs.size() && glyphs[size_t(g)].exists && glyphs[size_t(g)].hasName;
  }
};

// A new block tagged "kern" holding the generated text (the key glyph of
// every class is filled in on the way).
std::unique_ptr<OT_FEATURE_INFO> MakeKernFeature(KERN_SOURCE& source);
// Writes the generated text and a line end; nothing when there are no pairs.
void WriteKernFeature(std::ostream& out, KERN_SOURCE& source);
