// GLYPHTRANSFER: copies of glyphs on their way from one font to another
// through the clipboard ("VxC4" blocks, and the older "VxCl" ones read only).
// Glyphs refer to other glyphs by index, which means nothing in another
// font, so while glyphs sit in the container their component bases and
// kerning right glyphs are coded as references:
//   0 .. 99,999      an entry of the name table `names`;
//   100,000 + j      the glyph at place j of the packed selection.
// Packing turns source indices into references; unpacking reads the block
// and RemapComponents turns name references into indices of the target
// font; references into the block are resolved by the caller's second pass
// (`listToTarget`, `secondPass`, FinishSecondPass).
//
// A composite travels with a decomposed copy of itself, so that a paste
// falls back to outlines when a base glyph is missing in the target or the
// two fonts have different units per em.
//
// Blocks come from outside the program (any process can put bytes on the
// clipboard): every count is checked against the bytes left before it is
// used, and the first record that does not read ends the unpacking; the
// glyphs read before it stay.
#pragma once

#include <cstdint>

#include "base/exarray.h"

class FONT;
class GLYPH;
class PACKSTREAM;

class GLYPHTRANSFER {
 public:
  // References at or above this value point into the block.
  static constexpr int32_t kBlockReference = 100000;

  EXARRAY<GLYPH*> glyphs;      // the glyph copies, in selection order
  EXARRAY<int> positions;      // per glyph, the caller's number for where it came from
  EXARRAY<char*> names;        // the name table (new[] copies, unique)
  int32_t ownsGlyphs = 1;      // the destructor deletes the glyphs
  EXARRAY<int> recordToList;   // Unpack: per record of the block, its index in `glyphs`
  EXARRAY<int> listToTarget;   // the caller: per index of `glyphs`, the glyph index in the target
  EXARRAY<GLYPH*> secondPass;  // glyphs still referring into the block (not owned)

  GLYPHTRANSFER();
  ~GLYPHTRANSFER();
  GLYPHTRANSFER(const GLYPHTRANSFER&) = delete;
  GLYPHTRANSFER& operator=(const GLYPHTRANSFER&) = delete;

  // Appends a copy of the glyph (holding its real outline when its mask is
  // shown; the glyph itself is left as it was) and its position.
  void AddGlyph(const GLYPH* glyph, int position);
  // The packed block (new[]; the caller deletes it) and its length in
  // *size. The glyphs' references must be indices of `source`. The
  // container keeps the decomposed copies and the references afterwards:
  // it is destroyed, not packed again.
  uint8_t* Pack(int* size, int contextTag, const FONT* source);

  // The first five header numbers of either layout (record count, layer
  // count, context tag, font token, units per em), read from the first 16
  // bytes of the block (a number that starts within them is read whole,
  // never past `size`). False when the block is too short for them.
  static bool ReadHeader(const void* block, int size, int* n, int* layers, int* contextTag, int* fontToken,
                         int* unitsPerEm);
  // Reads a "VxC4" block for the target font. True when every record was
  // read; false when a bad count or record ended the reading (the glyphs
  // read before it stay).
  bool Unpack(int size, const void* block, int contextTag, const FONT* target);
  // Reads a "VxCl" block: glyphs with source-font indices, no references.
  bool UnpackPlain(int size, const void* block, int* contextTag, int* fontToken, int* unitsPerEm);
  // Glyph i with its name references turned into indices of the target
  // (components and pairs whose glyph the target lacks are removed);
  // null outside the list.
  GLYPH* RemapComponents(int i, const FONT* target);
  // The caller's last step, once `listToTarget` is filled: every reference
  // 100,000 + j of the glyphs in `secondPass` becomes entry j of
  // `listToTarget`; a reference without a target glyph is removed.
  void FinishSecondPass();

  // Helpers.
  int AddName(const char* name);
  int FindInFont(int nameIndex, const FONT* target) const;
  static int FindByName(const EXARRAY<GLYPH*>& list, const char* name);
  void DeleteGlyphs();
  void WriteGlyph(PACKSTREAM& s, int i) const;
  // Parts 1 to 15 of a record; null when they do not read.
  GLYPH* ReadGlyph(PACKSTREAM& s, int* position) const;

 private:
  void FreeNames();
  bool ReadTrailer(PACKSTREAM& s, GLYPH* g) const;
  GLYPH* ReadRecord(PACKSTREAM& s, int* position) const;
};
