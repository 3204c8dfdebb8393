// The glyf table: one TTGLYPH child per glyph index, holding its outline
// decoded (absolute points, component records), and the glyph name holder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/sfnt/tt_object.h"

namespace vx {

struct TTglyphPoint {
  uint16_t flags = 0xFF;  // low byte: the glyf flag byte
  int16_t x = 32767;
  int16_t y = 32767;
};

enum : uint16_t {
  kPtOnCurve = 0x01,
  kPtXShort = 0x02,
  kPtYShort = 0x04,
  kPtRepeat = 0x08,
  kPtXSame = 0x10,
  kPtYSame = 0x20,
};

enum : uint32_t {
  ARG_1_AND_2_ARE_WORDS = 0x0001,
  ARGS_ARE_XY_VALUES = 0x0002,
  ROUND_XY_TO_GRID = 0x0004,
  WE_HAVE_A_SCALE = 0x0008,
  MORE_COMPONENTS = 0x0020,
  WE_HAVE_AN_X_AND_Y_SCALE = 0x0040,
  WE_HAVE_A_TWO_BY_TWO = 0x0080,
  WE_HAVE_INSTRUCTIONS = 0x0100,
  USE_MY_METRICS = 0x0200,
  OVERLAP_COMPOUND = 0x0400,
  SCALED_COMPONENT_OFFSET = 0x0800,
  UNSCALED_COMPONENT_OFFSET = 0x1000,
};

// One component of a composite glyph; scales are F2Dot14 (16384 = 1.0).
struct TTglyphComponent {
  uint32_t flags = 0;
  uint16_t glyphIndex = 0;
  int16_t arg1 = 0, arg2 = 0;
  int16_t scale = 0;
  int16_t xscale = 16384, scale10 = 0, scale01 = 0, yscale = 16384;
};

// A glyph's PostScript name: a standard Macintosh name index or a text.
class TTglyphName {
 public:
  void SetText(const std::string& text) {
    text_ = text;
    index = -1;
    asRead_ = false;
  }
  // A name that a font file stored as a string: it goes back as a string.
  // Eight standard names are spelt here otherwise than other readers spell
  // them ("null" for ".null", "CR" for "nonmarkingreturn"...); a font may
  // hold both a standard ".null" and a glyph really named "null", and
  // turning the second into the standard index would rename it.
  void SetTextAsRead(const std::string& text) {
    SetText(text);
    asRead_ = true;
  }
  void SetIndex(int16_t i) {
    index = i;
    text_.clear();
    asRead_ = false;
  }
  bool HasText() const { return !text_.empty(); }
  bool IsTextAsRead() const { return asRead_ && HasText(); }
  // The name it denotes: the text, else the standard name of the index.
  std::string Text() const;

  int16_t index = -1;

 private:
  std::string text_;
  bool asRead_ = false;
};

class TTGLYPH : public TTStreamed {
 public:
  enum Kind : uint8_t { kEmpty = 0, kSimple = 1, kComposite = 2 };

  TTGLYPH();
  const char* TypeName() const override { return "type_TTGLYPH"; }
  VX_TT_CLONE(TTGLYPH)
  void Assign(const TTObject& source) override;
  // Reads this glyph's record from the input file (at glyf + offset).
  int Read() override;
  int Write() override;
  int Reset() override;

  // Decodes a glyph record (the bytes from loca); sets error 3 or 4 and,
  // with `fault`, says where in the record and why.
  bool Parse(SfntReader& r, TTFault* fault = nullptr);
  // Appends the glyph record, padded to four bytes.
  void Encode(SfntWriter& w);

  void Load(bool onlyIfKnown);
  void Unload();
  // The flattened outline. A mirrored component's contours are reversed
  // so that they run as the others do, unless `asRendered` asks for them as
  // a rasteriser lays them, each the way its glyph runs.
  void Decompose(std::vector<TTglyphPoint>& points, int32_t& pointCount, std::vector<uint16_t>& endPoints,
                 int32_t& contourCount, bool asRendered = false);
  void ComputeBounds();
  void PackFlags();
  int32_t AddContour(const TTglyphPoint* pts, int32_t n);
  static void SetComponent(TTglyphComponent& c, uint16_t glyphIndex, int16_t arg1, int16_t arg2, bool xyValues,
                           bool roundToGrid, bool useMyMetrics, int16_t xscale, int16_t yscale, int16_t scale10,
                           int16_t scale01);
  void AddComponent(uint16_t glyphIndex, int16_t arg1, int16_t arg2, bool xyValues, bool roundToGrid, bool useMyMetrics,
                    int16_t xscale = 16384, int16_t yscale = 16384, int16_t scale10 = 0, int16_t scale01 = 0);
  const TTglyphComponent& Component(int32_t i) const;
  int32_t GetScaledPoints(TTglyphPoint* out, int32_t capacity) const;
  int16_t ScaleToTarget(int32_t v) const;

  void SetInstructions(const uint8_t* bytes, uint16_t n);
  void SetPoints(const TTglyphPoint* pts, uint16_t n);
  int SetEndPoints(const uint16_t* ends, int16_t n);
  void SetName(const std::string& name);
  void SetNameBytes(const char* bytes, int n) { SetName(std::string(bytes, size_t(n > 0 ? n : 0))); }
  void SetStandardName(int16_t index);
  std::string Name() const { return name.Text(); }

  bool resident = true;
  bool outlineLoaded = false;
  uint8_t kind = kEmpty;
  uint32_t offset = 0;
  uint32_t length = 0;
  uint16_t glyphIndex = 0;
  TTglyphName name;
  uint16_t unitsPerEm = 2048;
  uint16_t advanceWidth = 0;
  int16_t leftSideBearing = 0;
  uint16_t advanceHeight = 0;
  int16_t topSideBearing = 0;
  uint8_t ltsh = 1;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  // The box above is the one the glyph was read with, written with points
  // as read: kept when the glyph is written even if changed, since the
  // rasteriser places the points by xMin minus the left side bearing and
  // some fonts store boxes wider than their points.
  bool boxAsRead = false;
  int16_t numberOfContours = 0;
  std::vector<uint16_t> endPoints;
  int16_t pointCount = 0;
  std::vector<TTglyphPoint> points;
  uint16_t instructionLength = 0;
  std::vector<uint8_t> instructions;
  uint16_t componentCount = 0;
  std::vector<TTglyphComponent> components;
};

class glyfTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(glyfTABLE, "glyf")
  int Read() override;
  int Write() override;

  void SetGlyphCount(int32_t n);
  TTGLYPH* AddGlyph(TTGLYPH* glyph);
  TTGLYPH* Glyph(int32_t i) const { return static_cast<TTGLYPH*>(Child(i)); }
  uint16_t ComponentDepth(int32_t i) const;
  uint16_t CompositePointCount(int32_t i) const;
  uint16_t CompositeContourCount(int32_t i) const;
  uint16_t CompositeInstructionSize(int32_t i) const;

 private:
  // Write when every glyph is in memory.
  int WriteResident(TTF* file);
  int WriteRecords(SfntWriter& w);
};

// The module-wide target units per em of scaled imports.
uint16_t TargetUnitsPerEm();
void SetTargetUnitsPerEm(uint16_t upm);

}  // namespace vx
