// The variation tables of a TrueType font ('fvar' and 'gvar') opened as a
// multiple-master font: every axis becomes an axis of the font, which
// doubles its masters, and each master layer is filled with the outline of
// its corner of the design space (each axis at its minimum or maximum),
// computed as the font's rasteriser would: the deltas of every tuple
// variation scaled for that location, points left out of a sparse tuple
// interpolated from their neighbours, the advance from the phantom points.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/sfnt/otf_font.h"

class FONT;

namespace vx {

class TTF;

// Codes of the variation readers (OT_EXCEPTION), besides -3 and -4.
enum : int32_t {
  OT_ERR_NO_FONT = -8,     // no FONT to fill
  OT_ERR_AXIS_COUNT = -9,  // 'gvar' has another axis count than the font
};

struct FVAR_AXIS {
  uint32_t tag;
  double minValue, defaultValue, maxValue;  // from 16.16
  uint16_t flags, nameID;
};

// A GDEF table's bytes without its variation store (version 1.3): the
// fonts written are never variable, and a store without 'fvar' makes the
// font invalid. Other tables come back as they are.
std::vector<uint8_t> WithoutVariationStore(const uint8_t* gdef, uint32_t length);

class FVAR_TABLE : public OTF_TABLE {
 public:
  FVAR_TABLE(OTF_FONT* owner, FONT* font) : OTF_TABLE(MakeTag("fvar"), owner), font(font) {}
  // Reads the axes (at most four count) and defines them in the font.
  void Read(TTF_FILE* input) override;
  void Write(TTF_FILE*) override {}

  FONT* font;
  uint16_t axisCount = 0;
  std::vector<FVAR_AXIS> axes;
};

class GVAR_TABLE : public OTF_TABLE {
 public:
  GVAR_TABLE(OTF_FONT* owner, FONT* font, TTF* glyphs)
      : OTF_TABLE(MakeTag("gvar"), owner), font(font), glyphs(glyphs) {}
  // Reads the table and fills every master layer of the font's glyphs.
  // The font's axes must be those of 'fvar' (the first four of them).
  void Read(TTF_FILE* input) override;
  void Write(TTF_FILE*) override {}

  // Per master, the index of the shared tuple whose peak is that master's
  // corner (0 when none): the tuple the Apple 'kern' table asks by.
  std::vector<uint32_t> MasterTuples() const;

  FONT* font;
  TTF* glyphs;                      // the TrueType glyphs the font was read from
  std::vector<FVAR_AXIS> fvarAxes;  // set by the caller from 'fvar'
  uint16_t axisCount = 0;
  std::vector<std::vector<double>> sharedTuples;
};

// One packed point-number list ("all points" gives 0 .. pointCount - 1);
// false when the bytes end first.
bool ReadPackedPoints(const uint8_t* data, uint32_t size, uint32_t& pos, uint32_t pointCount,
                      std::vector<uint32_t>& points);

}  // namespace vx
