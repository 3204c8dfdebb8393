// The tables that describe a font file as a whole and its per-glyph
// metrics: head, hhea, vhea, maxp, hmtx, vmtx and loca. Per-glyph values
// live in the glyf table's TTGLYPH objects; hmtx, vmtx and loca move them
// between those objects and the file.
#pragma once

#include <cstdint>
#include <ctime>

#include "formats/sfnt/tt_object.h"

namespace vx {

struct headFIELDS {
  uint32_t version = 0x00010000;
  uint32_t fontRevision = 0;
  uint32_t checkSumAdjustment = 0;
  uint32_t magicNumber = 0x5F0F3CF5;
  uint16_t flags = 0;
  uint16_t unitsPerEm = 2048;
  uint32_t createdHigh = 0, createdLow = 0;
  uint32_t modifiedHigh = 0, modifiedLow = 0;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint16_t macStyle = 0;
  uint16_t lowestRecPPEM = 9;
  int16_t fontDirectionHint = 2;
  int16_t indexToLocFormat = 1;
  int16_t glyphDataFormat = 0;
};

class headTABLE : public TTF_TABLE, public headFIELDS {
 public:
  VX_TT_TABLE_CTORS(headTABLE, "head")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;

  void UpdateFromGlyphs();
  // After the whole file is written: checkSumAdjustment := 0xB1B0AFBA - sum.
  int AdjustFileChecksum();
  // Seconds from 1904-01-01 to 1970-01-01, both UTC.
  static uint32_t EpochOffset() { return 2082844800u; }
  static int64_t ToUnixTime(uint32_t high, uint32_t low);
  // The clock used for the modification date (tests may replace it).
  static std::time_t (*clock)();
};

// hhea and vhea share one layout.
struct MetricsHeaderFIELDS {
  uint32_t version = 0x00010000;
  int16_t ascender = 0, descender = 0, lineGap = 0;
  uint16_t advanceMax = 0;
  int16_t minLeadingBearing = 0, minTrailingBearing = 0, maxExtent = 0;
  int16_t caretSlopeRise = 0, caretSlopeRun = 0;
  int16_t caretOffset = 0, reserved[4] = {0, 0, 0, 0};
  int16_t metricDataFormat = 0;
  uint16_t numberOfMetrics = 0;
};

class hheaTABLE : public TTF_TABLE, public MetricsHeaderFIELDS {
 public:
  VX_TT_TABLE_CTORS(hheaTABLE, "hhea")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;
  void UpdateFromGlyphs();
};

class vheaTABLE : public TTF_TABLE, public MetricsHeaderFIELDS {
 public:
  VX_TT_TABLE_CTORS(vheaTABLE, "vhea")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;
  void UpdateFromGlyphs();
};

struct maxpFIELDS {
  uint32_t version = 0x00010000;
  uint16_t numGlyphs = 0, maxPoints = 0, maxContours = 0, maxCompositePoints = 0, maxCompositeContours = 0,
           maxZones = 1, maxTwilightPoints = 0, maxStorage = 0, maxFunctionDefs = 0, maxInstructionDefs = 0,
           maxStackElements = 0, maxSizeOfInstructions = 0, maxComponentElements = 0, maxComponentDepth = 0;
};

class maxpTABLE : public TTF_TABLE, public maxpFIELDS {
 public:
  VX_TT_TABLE_CTORS(maxpTABLE, "maxp")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;
  void UpdateFromGlyphs();
};

// Fonts without a glyf table (CFF outlines) have no glyph objects: their
// hmtx and vmtx keep the table's bytes as they are.
class hmtxTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(hmtxTABLE, "hmtx")
  int Read() override;
  int Write() override;
};

class vmtxTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(vmtxTABLE, "vmtx")
  int Read() override;
  int Write() override;
};

class locaTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(locaTABLE, "loca")
  int Read() override;
  int Write() override;
};

}  // namespace vx
