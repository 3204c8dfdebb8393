// The OS/2 table: weight, width, embedding, metrics, PANOSE, Unicode and
// code-page coverage, and the computations of its font-wide values.
#pragma once

#include <cstdint>

#include "formats/sfnt/tt_object.h"
#include "model/encoding/unicode_blocks.h"

namespace vx {

// The Unicode ranges by their OS/2 bits: the records of the Unicode block
// table (a bit of -1 ends the catalogue).
using TTUnicodeRange = UNICODEBLOCK;
inline const TTUnicodeRange* GetUnicodeRangeInfo(int32_t i) { return GetUnicodeBlock(i); }

struct OS2FIELDS {
  uint16_t version = 0;
  int16_t xAvgCharWidth = 0;
  uint16_t usWeightClass = 400, usWidthClass = 5, fsType = 1;
  int16_t ySubscriptXSize = 0, ySubscriptYSize = 0, ySubscriptXOffset = 0, ySubscriptYOffset = 0;
  int16_t ySuperscriptXSize = 0, ySuperscriptYSize = 0, ySuperscriptXOffset = 0, ySuperscriptYOffset = 0;
  int16_t yStrikeoutSize = 0, yStrikeoutPosition = 0, sFamilyClass = 0;
  uint8_t panose[10] = {};
  uint32_t ulUnicodeRange[4] = {};
  uint8_t achVendID[4] = {'S', 'W', 'A', 'P'};
  uint16_t fsSelection = 0, usFirstCharIndex = 0, usLastCharIndex = 0;
  int16_t sTypoAscender = 0, sTypoDescender = 0, sTypoLineGap = 0;
  uint16_t usWinAscent = 0, usWinDescent = 0;
  uint32_t ulCodePageRange1 = 0, ulCodePageRange2 = 0;
  int16_t sxHeight = 0, sCapHeight = 0;
  uint16_t usDefaultChar = 0, usBreakChar = 0, usMaxContext = 0;
  // Version 5 adds the optical size range (TWIPs); kept so that a version 5
  // table is written whole.
  uint16_t usLowerOpticalPointSize = 0, usUpperOpticalPointSize = 0;
};

class OS2TABLE : public TTF_TABLE, public OS2FIELDS {
 public:
  VX_TT_TABLE_CTORS(OS2TABLE, "OS/2")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;

  void SetUnicodeRangeBit(uint32_t bit, bool on);
  void SetCodePageBit(uint32_t bit, bool on);
  void UpdateMetrics();
  void ComputeUnicodeRanges(int percent);
};

}  // namespace vx
