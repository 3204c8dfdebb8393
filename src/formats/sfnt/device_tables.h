// Hinting programs and device-dependent tables: cvt, fpgm, prep, gasp,
// hdmx, LTSH, VDMX and PCLT.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/native/pclt_record.h"
#include "formats/sfnt/tt_object.h"

namespace vx {

// Holds the device-dependent tables in memory, one class per table tag, with each class built on
// TTF_TABLE. Tables with structure of their own override Read and Write and keep the parsed values
// in public fields. Assign takes any TTObject, so the source's real type is known only at run
// time. The two program tables add just a setter and leave reading and writing to the base.
class cvtTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(cvtTABLE, "cvt ")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  void SetValues(const int16_t* v, uint16_t count);

  std::vector<int16_t> values;  // dataSize is their number
};

class fpgmTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(fpgmTABLE, "fpgm")
  void SetProgram(const uint8_t* bytes, uint16_t size);
};

class prepTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(prepTABLE, "prep")
  void SetProgram(const uint8_t* bytes, uint16_t size);
};

struct GaspRange {
  // Inclusive upper limit: with ranges ending at 8 and 65535, size 8 uses the first and size 9 the
  // second.
  uint16_t rangeMaxPPEM = 0;
  uint16_t rangeGaspBehavior = 0;
};

class gaspTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(gaspTABLE, "gasp")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;

  uint16_t version = 0;
  // A plain field that does not follow ranges.size(); code that changes one must set the other.
  uint16_t numRanges = 0;
  std::vector<GaspRange> ranges;
};

struct HdmxRecord {
  uint8_t pixelSize = 0;
  uint8_t maxWidth = 0;
  std::vector<uint8_t> widths;  // one per glyph
};

class hdmxTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(hdmxTABLE, "hdmx")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;

  uint16_t version = 0;
  int16_t numRecords = 0;
  // Bytes per record, including padding to a multiple of 4: 100 glyphs give 2 + 100 = 102, stored
  // as 104.
  uint32_t sizeDeviceRecord = 0;
  std::vector<HdmxRecord> records;
};

// Keeps no per-glyph values here; each TTGLYPH carries its own ltsh, which its Reset sets to 1.
class ltshTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(ltshTABLE, "LTSH")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;

  uint16_t version = 0;
};

struct VdmxRatio {
  uint8_t bCharSet = 0, xRatio = 0, yStartRatio = 0, yEndRatio = 0;
  // In the file the offsets form a separate array after all the ratios, and several ratios may
  // share one group.
  uint16_t offset = 0;
  uint16_t group = 0xFFFF;
};

struct VdmxEntry {
  uint16_t yPelHeight = 0;
  int16_t yMax = 0, yMin = 0;
};

struct VdmxGroup {
  uint16_t recs = 0;
  uint8_t startsz = 0, endsz = 0;
  uint16_t offset = 0;
  std::vector<VdmxEntry> entries;
};

class vdmxTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(vdmxTABLE, "VDMX")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;

  uint16_t version = 0;
  uint16_t numRatios = 0;
  std::vector<VdmxRatio> ratios;
  uint16_t numRecs = 0;
  std::vector<VdmxGroup> groups;
};

// As a separate base, these fields can be copied or set back to their defaults in one assignment
// without touching the TTF_TABLE state.
struct pcltFIELDS {
  uint32_t version = 0x00010000;
  uint32_t fontNumber = 0;
  uint16_t pitch = 0, xHeight = 0, style = 0, typeFamily = 0, capHeight = 0, symbolSet = 926;
  // Padded with spaces and without a terminating zero, so it must be read by its length.
  uint8_t typeface[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  uint8_t characterComplement[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  uint8_t fileName[6] = {' ', ' ', ' ', 'R', '0', '0'};
  int8_t strokeWeight = 0, widthType = 0;
  uint8_t serifStyle = 0, reserved = 0;
};

class pcltTABLE : public TTF_TABLE, public pcltFIELDS {
 public:
  VX_TT_TABLE_CTORS(pcltTABLE, "PCLT")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;

  // The font's record is the table without its version.
  PCLTRecord Record() const;
  void SetRecord(const PCLTRecord& record);
};

}  // namespace vx
