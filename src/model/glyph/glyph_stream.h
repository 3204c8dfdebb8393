// A glyph's parts in packed form: the glyph body (record 2001) and the
// bodies of the per-glyph records (links 2008, background image 2007, mask
// 2009, bitmap strikes 2013, OpenType data 2018, guide names 2031), written
// to and read from a PACKSTREAM. The native document stores them and the
// undo snapshots use the same writers, so they live with the glyph.
//
// Every reader checks counts and sizes against the bytes present and the
// model's limits (at most 16 layers, declared sizes against the records
// stored): a damaged part makes the reader answer false, and nothing is
// read past the stream's data.
#pragma once

#include <cstring>
#include <vector>

#include "base/pack_stream.h"
#include "model/glyph/glyph.h"

// The glyph body: header 1, 9, 7, 1, then tagged parts ended by 15. Writing
// answers whether the stream stayed within its limit; reading answers 1 on
// success and 0 for a wrong header (the glyph unchanged) or a damaged body.
int WriteGlyphParts(const GLYPH& glyph, PACKSTREAM& s);
int ReadGlyphParts(GLYPH& glyph, PACKSTREAM& s);

// The node part: layer count, byte size, node count, then per node its code
// byte and each point's deltas per layer.
void WriteNodes(const CONTOUR& contour, PACKSTREAM& s);
bool ReadNodes(CONTOUR& contour, PACKSTREAM& s);

// Part 2: per layer the advance width and height.
void WriteGlyphMetrics(const GLYPH& glyph, PACKSTREAM& s);
bool ReadGlyphMetrics(GLYPH& glyph, PACKSTREAM& s);
// Part 3: hints and the hint-replacement table.
void WriteHints(const GLYPHHINTS& hints, PACKSTREAM& s);
bool ReadHints(GLYPHHINTS& hints, PACKSTREAM& s);
// Part 4 (and the font's guides): horizontal and vertical guides.
void WriteGuides(const GLYPHGUIDES& guides, PACKSTREAM& s);
bool ReadGuides(GLYPHGUIDES& guides, PACKSTREAM& s);
// One component of part 5.
void WriteSeacData(const SEACDATA& seac, PACKSTREAM& s, int layers);
bool ReadSeacData(SEACDATA& seac, PACKSTREAM& s, int layers);
// Part 9: the cached TrueType outline.
void WriteTTData(const GLYPHTTDATA& data, PACKSTREAM& s);
bool ReadTTData(GLYPHTTDATA& data, PACKSTREAM& s);

// Record 2007; writing answers 0 without writing when the image is empty.
int WriteGlyphImage(const GLYPH& glyph, PACKSTREAM& s);
bool ReadGlyphImage(GLYPH& glyph, PACKSTREAM& s);
// A bitmap: width, height, then the PackBits-packed pixel bytes.
void WriteBitmap(const IMAGE& image, PACKSTREAM& s);
bool ReadBitmap(IMAGE& image, PACKSTREAM& s);
// Record 2008.
void WriteLinks(const GLYPHHINTS& hints, PACKSTREAM& s);
bool ReadLinks(GLYPHHINTS& hints, PACKSTREAM& s);
// Record 2009: the mask's weights and nodes.
void WriteGlyphMask(const GLYPH& glyph, PACKSTREAM& s);
bool ReadGlyphMask(GLYPH& glyph, PACKSTREAM& s);
// Record 2013.
void WriteGlyphBitmaps(const GLYPH& glyph, PACKSTREAM& s);
bool ReadGlyphBitmaps(GLYPH& glyph, PACKSTREAM& s);
int FindBitmap(const GLYPH& glyph, int ppem);
// Record 2018 (2020 and 2029 are OTGLYPHDATA's own).
void WriteOTData(const OTGLYPHDATA& data, PACKSTREAM& s);
bool ReadOTData(OTGLYPHDATA& data, PACKSTREAM& s);
void WriteOTCoord(const OTCOORD& coord, PACKSTREAM& s);
bool ReadOTCoord(OTCOORD& coord, PACKSTREAM& s);
// Record 2031.
void WriteGuideNames(const GLYPHGUIDES& guides, PACKSTREAM& s);
bool ReadGuideNames(GLYPHGUIDES& guides, PACKSTREAM& s);
// A point note of the undo snapshots.
void WritePointNote(const POINTNOTE& note, PACKSTREAM& s, int layers);
bool ReadPointNote(POINTNOTE& note, PACKSTREAM& s, int layers);

// The sketch strokes of the editing tools: the glyph's blob holds a count and,
// per stroke point, its 32-bit x, 32-bit y and a 16-bit value as numbers.
struct SKETCHVALUES {
  int32_t x, y;
  int16_t value;
};
// Rebuilds the blob (none when n is 0); reads it back (false and no points
// when damaged).
void PackSketchValues(GLYPH& glyph, const SKETCHVALUES* points, int n);
bool UnpackSketchValues(const GLYPH& glyph, std::vector<SKETCHVALUES>& points);

// The tool's stroke points are larger records whose first two 32-bit values
// and the 16-bit value after them are the ones stored; a record read back is
// first made by its constructor.
template <class POINT>
void PackSketch(GLYPH& glyph, const EXARRAY<POINT>& points) {
  static_assert(sizeof(POINT) >= 10);
  std::vector<SKETCHVALUES> values(static_cast<size_t>(points.count > 0 ? points.count : 0));
  for (int i = 0; i < points.count; ++i) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&points.data[i]);
    std::memcpy(&values[size_t(i)].x, p, 4);
    std::memcpy(&values[size_t(i)].y, p + 4, 4);
    std::memcpy(&values[size_t(i)].value, p + 8, 2);
  }
  PackSketchValues(glyph, values.data(), points.count);
}

template <class POINT>
bool UnpackSketch(const GLYPH& glyph, EXARRAY<POINT>& points) {
  static_assert(sizeof(POINT) >= 10);
  points.RemoveAt(0, points.count);
  std::vector<SKETCHVALUES> values;
  bool ok = UnpackSketchValues(glyph, values);
  for (const SKETCHVALUES& v : values) {
    POINT point;
    unsigned char* p = reinterpret_cast<unsigned char*>(&point);
    std::memcpy(p, &v.x, 4);
    std::memcpy(p + 4, &v.y, 4);
    std::memcpy(p + 8, &v.value, 2);
    points.Append(&point, 1);
  }
  return ok;
}

// Checked reading helpers shared by the part readers.
namespace kzd {
// The next number, or false when it is not wholly inside the stream.
bool Number(PACKSTREAM& s, int32_t& out);
// A count of items that each take at least minBytes bytes, checked against
// the bytes left (and against max when max is not negative).
bool Count(PACKSTREAM& s, int32_t& out, int32_t minBytes, int32_t max = -1);
// A string of at most keep bytes into out (keep + 1 bytes), skipping the rest.
bool String(PACKSTREAM& s, char* out, int32_t keep);
bool Byte(PACKSTREAM& s, uint8_t& out);
}  // namespace kzd
