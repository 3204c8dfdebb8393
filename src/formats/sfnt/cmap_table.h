// The cmap table: subtables decoded into a flat code-to-glyph map (formats
// 0, 2, 4, 6) or a list of groups (format 12), each with the encoding
// records (platform, encoding) that point at it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "formats/sfnt/tt_object.h"

namespace vx {

struct TTPlatformEncoding {
  uint16_t platformID;
  uint16_t encodingID;
  uint32_t preferredFormat;
  const char* platformName;
  const char* encodingName;
};
const TTPlatformEncoding* GetPlatformEncodingInfo(int32_t i);
int32_t FindPlatformEncodingInfo(uint16_t platform, uint16_t encoding);

// An encoding record.
class TTcmapTable : public TTObject {
 public:
  TTcmapTable() = default;
  TTcmapTable(uint16_t platform, uint16_t encoding);
  const char* TypeName() const override { return "type_TTcmapTable"; }
  VX_TT_CLONE(TTcmapTable)
  void Assign(const TTObject& source) override;

  int32_t catalogue = -1;
  uint16_t platformID = 0;
  uint16_t encodingID = 0;
};

struct CmapGroup {
  uint32_t startCharCode = 0, endCharCode = 0, startGlyphID = 0;
};

class TTcmapSubtable : public TTObject {
 public:
  const char* TypeName() const override { return "type_TTcmapSubtable"; }
  VX_TT_CLONE(TTcmapSubtable)
  void Assign(const TTObject& source) override;

  void SetFormat(uint16_t format);
  // The map entry of `code`; a map shorter than its format's plane (a
  // decoded format 6 one ends at its last code) grows to hold it.
  uint16_t& GlyphRef(uint32_t code);
  uint16_t Glyph(uint32_t code) const;
  TTcmapTable* AddEncoding(uint16_t platform, uint16_t encoding);
  TTcmapTable* Encoding(int32_t i) const { return static_cast<TTcmapTable*>(Child(i)); }

  // Decodes the subtable at `offset` of the cmap bytes; false when bad,
  // and then `fault` (error 4) says where and why.
  bool Decode(SfntReader& cmap, uint32_t offset, TTFault* fault = nullptr);
  // Appends the subtable to the cmap bytes (offset relative to cmap start).
  void Encode(SfntWriter& w);

  uint16_t format = 0;
  uint32_t length = 0;
  uint32_t language = 0;
  uint32_t offset = 0;
  uint32_t mapSize = 0;
  std::vector<CmapGroup> groups;
  std::vector<uint16_t> glyphMap;
  uint32_t leadByte[256] = {};
  // Formats that are not decoded keep their bytes and are written back as read.
  std::vector<uint8_t> rawBytes;

 private:
  // SetFormat without making the map.
  void ClearFor(uint16_t format);
  uint16_t scratch_ = 0;
};

class cmapTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(cmapTABLE, "cmap")
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;
  // Read and Write on bytes: the subtables of a cmap table's bytes (1, or 0
  // with the table's failure set), and the table's bytes.
  int Decode(const uint8_t* bytes, size_t size);
  int Decode(const std::vector<uint8_t>& bytes) { return Decode(bytes.data(), bytes.size()); }
  SfntWriter Encode();

  static TTcmapSubtable* FindSubtable(const cmapTABLE* cmap, uint16_t platform, uint16_t encoding);
  TTcmapSubtable* GetOrAddSubtable(uint16_t platform, uint16_t encoding, uint16_t format);
  void AddSubtable(TTcmapSubtable* sub);
  TTcmapSubtable* Subtable(int32_t i) const { return static_cast<TTcmapSubtable*>(Child(i)); }

  uint16_t version = 0;
};

// The subtables of a font's source cmap (`source`, the table's `size` bytes) that
// the written cmap lacks are added to it: those of the Unicode encodings
// filled from the written cmap's own Unicode map, the others (Macintosh
// and older encodings, variation sequences) with the source's glyph indices
// passed through `glyph` (negative: the glyph is not written). A subtable
// of an older encoding the written cmap holds maps as the source's did; one
// of a Unicode encoding that it holds in another of formats 0, 4 and 6 takes
// the source's format where that can hold its map. The source's glyph indices
// are trusted only while its Unicode map (which a symbol font lacks), passed
// through `glyph`, is the written one; otherwise only the Unicode subtables
// are added. Returns the number of subtables added or changed; with none,
// `written` is left as it was.
int AddSourceSubtables(cmapTABLE& written, const uint8_t* source, size_t size,
                       const std::function<int32_t(uint32_t)>& glyph);

// Codes the written cmap's Unicode subtables do not map are added to each
// that can hold them (formats 4 and 6 the codes below 65,536, format 12
// every one): those a compiler leaves out (lone surrogates). Returns the
// number of codes added.
int AddUnicodeCodes(cmapTABLE& written, const std::map<uint32_t, uint16_t>& codes);

// Whether none of the 64 entries of a code-to-glyph map from `map` maps a
// glyph (all are 0).
bool NoCodeMapped64(const uint16_t* map);

// Format 4 segments as the writer builds them, for tests.
struct CmapSegment {
  uint32_t start = 0, length = 0;
  bool delta = false;
  uint32_t note = 0;
};
std::vector<CmapSegment> BuildFormat4Segments(const std::vector<uint16_t>& map);

}  // namespace vx
