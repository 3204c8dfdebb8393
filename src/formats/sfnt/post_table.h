// The post table: PostScript information and the glyph names, which live in
// the glyphs' name holders.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/sfnt/tt_object.h"

namespace vx {

struct postFIELDS {
  uint32_t version = 0x00010000;
  uint32_t italicAngle = 0;
  int16_t underlinePosition = 0;
  int16_t underlineThickness = 0;
  uint32_t isFixedPitch = 0;
  uint32_t minMemType42 = 0, maxMemType42 = 0, minMemType1 = 0, maxMemType1 = 0;
};

class postTABLE : public TTF_TABLE, public postFIELDS {
 public:
  VX_TT_TABLE_CTORS(postTABLE, "post")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;

  // Without a glyf table there are no glyph objects to carry names (CFF
  // fonts): the bytes after the header are kept and written back.
  std::vector<uint8_t> tail;
  // Whether the table names the glyphs: written as format 2 (names, or
  // only standard indices when every name is a standard one), else as
  // format 3, which names none. Read from the format; the writer of a font
  // chooses it.
  bool glyphNames = true;
  // The glyphs the last write left unnamed: format 2 numbers the names of
  // their own from 258 to 65,535, so past 65,278 of them the rest go
  // without (and readers name them from the cmap or by index).
  int32_t leftUnnamed = 0;
};

}  // namespace vx
