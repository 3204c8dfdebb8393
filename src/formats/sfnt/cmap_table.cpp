/*
 * Turns the bytes of a font's cmap table into a tree and back, and adds codes and encodings to it.
 * A table holds subtables, and a subtable holds a record for each platform and encoding pair it
 * serves. A decoded subtable keeps its codes in one of three places: a flat array for formats 0,
 * 2, 4 and 6, groups for format 12, raw bytes for the others. Encoding writes the subtables first,
 * then patches their offsets into the records. The functions at the end compare two tables by
 * their Unicode maps before carrying glyph indices across.
 */
#include "formats/sfnt/cmap_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vx {

// ----------------------------------------------------------------- catalogue

namespace {

// The position of a name is the encoding ID that Catalogue gives it, so inserting or reordering an
// entry would rename the ones after it.
const char* const kMacEncodingNames[33] = {"Roman",
                                           "Japanese",
                                           "Traditional Chinese",
                                           "Korean",
                                           "Arabic",
                                           "Hebrew",
                                           "Greek",
                                           "Cyrillic",
                                           "RSymbol",
                                           "Devanagari",
                                           "Gurmukhi",
                                           "Gujarati",
                                           "Oriya",
                                           "Bengali",
                                           "Tamil",
                                           "Telugu",
                                           "Kannada",
                                           "Malayalam",
                                           "Sinhalese",
                                           "Burmese",
                                           "Khmer",
                                           "Thai",
                                           "Laotian",
                                           "Georgian",
                                           "Armenian",
                                           "Simplified Chinese",
                                           "Tibetan",
                                           "Mongolian",
                                           "Geez",
                                           "Slavic",
                                           "Vietnamese",
                                           "Extended Arabic",
                                           "Uninterp"};

// The array is filled exactly: 4 Unicode, 33 Macintosh, 3 ISO and 8 Microsoft records make 48. The
// lookups below use the same literal 48, so a new record has to change it in each place. The third
// value of a record is the preferred format, which cmapTABLE::Decode gives to a subtable it cannot
// size from its own bytes.
struct Catalogue {
  TTPlatformEncoding records[48];
  Catalogue() {
    int i = 0;
    const char* uni[4] = {"Unicode 1.0", "Unicode 1.1", "ISO 10646:1993", "Unicode 2.0"};
    for (uint16_t e = 0; e < 4; ++e) records[i++] = {0, e, 0, "Unicode", uni[e]};
    for (uint16_t e = 0; e < 33; ++e) records[i++] = {1, e, 0, "Macintosh", kMacEncodingNames[e]};
    const char* iso[3] = {"7-bit ASCII", "ISO 10646", "ISO 8859-1"};
    for (uint16_t e = 0; e < 3; ++e) records[i++] = {2, e, 0, "ISO", iso[e]};
    records[i++] = {3, 0, 4, "Microsoft", "Symbol"};
    records[i++] = {3, 1, 4, "Microsoft", "Unicode"};
    records[i++] = {3, 2, 2, "Microsoft", "ShiftJIS"};
    records[i++] = {3, 3, 4, "Microsoft", "PRC"};
    records[i++] = {3, 4, 4, "Microsoft", "Big5"};
    records[i++] = {3, 5, 2, "Microsoft", "Wansung"};
    records[i++] = {3, 6, 4, "Microsoft", "Johab"};
    records[i++] = {3, 10, 12, "Microsoft", "UCS4"};
  }
};

// Built on the first call, so code that runs during static initialisation elsewhere can use the
// catalogue without depending on the order of initialisation.
const Catalogue& TheCatalogue() {
  static const Catalogue c;
  return c;
}

}  // namespace

namespace {

// A character code as the reasons show it: "0x00E9".
std::string HexCode(uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", code);
  return text;
}

}  // namespace

// An index outside 0 to 47 gives null, and that includes the -1 FindPlatformEncodingInfo returns
// for a pair it does not know.
const TTPlatformEncoding* GetPlatformEncodingInfo(int32_t i) {
  return i >= 0 && i < 48 ? &TheCatalogue().records[i] : nullptr;
}

// Platform 3, encoding 10 is the last record and gives 47. A pair missing from the catalogue gives
// -1, which is no error: such records are still read and written by their numbers.
int32_t FindPlatformEncodingInfo(uint16_t platform, uint16_t encoding) {
  for (int32_t i = 0; i < 48; ++i) {
    const auto& r = TheCatalogue().records[i];
    if (r.platformID == platform && r.encodingID == encoding) return i;
  }
  return -1;
}

// ------------------------------------------------------------------- records

TTcmapTable::TTcmapTable(uint16_t platform, uint16_t encoding)
    : catalogue(FindPlatformEncodingInfo(platform, encoding)), platformID(platform), encodingID(encoding) {}

// The cast lets a source of another type through with only its base part copied; this object's own
// fields then keep their values.
void TTcmapTable::Assign(const TTObject& source) {
  TTObject::Assign(source);
  if (auto* s = dynamic_cast<const TTcmapTable*>(&source)) {
    catalogue = s->catalogue;
    platformID = s->platformID;
    encodingID = s->encodingID;
  }
}

// The fields copied here include both forms of the mapping and the raw bytes, because Encode picks
// among them by rawBytes first and format second; a partial copy could write a different subtable.
void TTcmapSubtable::Assign(const TTObject& source) {
  TTObject::Assign(source);
  if (auto* s = dynamic_cast<const TTcmapSubtable*>(&source)) {
    format = s->format;
    length = s->length;
    language = s->language;
    offset = s->offset;
    mapSize = s->mapSize;
    groups = s->groups;
    glyphMap = s->glyphMap;
    std::copy(std::begin(s->leadByte), std::end(s->leadByte), std::begin(leadByte));
    rawBytes = s->rawBytes;
  }
}

// Leaves an empty mapping of the new format: 256 zeros for format 0, 65,536 for formats 2, 4 and
// 6, and no array for the others. Earlier mappings are lost, so a caller that wants them moves
// them out first. The language is kept.
void TTcmapSubtable::SetFormat(uint16_t f) {
  ClearFor(f);
  glyphMap.assign(mapSize, 0);
}

// Sets mapSize but leaves glyphMap empty, which lets Decode give a format 6 map its shorter length
// without first filling the whole plane. rawBytes has to go too, since Encode would otherwise
// write those bytes whatever the format says.
void TTcmapSubtable::ClearFor(uint16_t f) {
  glyphMap.clear();
  groups.clear();
  rawBytes.clear();
  format = f;
  mapSize = 0;
  // The lead byte flags are read only when format 2 is written, so other formats may carry old
  // ones.
  if (f == 2) std::fill(std::begin(leadByte), std::end(leadByte), 0u);
  if (f == 0)
    mapSize = 256;
  else if (f == 2 || f == 4 || f == 6)
    mapSize = 65536;
}

// Gives a writable entry. A format 6 map that ends at its last code grows to the whole plane when
// a later code is asked for: with 127 entries, asking for code 300 makes it 65,536 long. Growing
// moves the array, so a reference from an earlier call must not be kept.
uint16_t& TTcmapSubtable::GlyphRef(uint32_t code) {
  if (format == 12 || code >= glyphMap.size()) {
    const uint32_t plane = format == 0 ? 256 : format == 2 || format == 4 || format == 6 ? 65536 : 0;
    // A subtable given no format (format 0 without its map) holds none.
    if (code >= plane || (format == 0 && glyphMap.empty())) {
      // The code has no place in this format, for example 300 in format 0, or any code in format
      // 12. The caller gets a dummy that is zeroed on each such call, so what it writes there does
      // not reach the mapping.
      scratch_ = 0;
      return scratch_;
    }
    glyphMap.resize(plane, 0);
  }
  return glyphMap[code];
}

// Gives 0 for an unmapped code. Format 12 is searched group by group, the first group holding the
// code wins, and the glyph is cut to 16 bits. Other formats index the array, where a code past its
// end counts as unmapped.
uint16_t TTcmapSubtable::Glyph(uint32_t code) const {
  if (format == 12) {
    for (const auto& g : groups)
      if (code >= g.startCharCode && code <= g.endCharCode) return uint16_t(g.startGlyphID + (code - g.startCharCode));
    return 0;
  }
  return code < glyphMap.size() ? glyphMap[code] : 0;
}

// The record becomes a child of this subtable. The table is marked changed only if the subtable is
// already attached to it, so attach first when the change must be noticed.
TTcmapTable* TTcmapSubtable::AddEncoding(uint16_t platform, uint16_t encoding) {
  auto* rec = new TTcmapTable(platform, encoding);
  AddChild(rec);
  if (parent) parent->state = ttsChanged;
  return rec;
}

// Reads the subtable at byte `at` of the table that `cmap` covers. On failure it returns false and
// describes the fault, with a position counted from the start of the table; what was read until
// then stays in the object.
bool TTcmapSubtable::Decode(SfntReader& cmap, uint32_t at, TTFault* fault) {
  // Stands in when the caller passes no fault, so the code below can report without testing for
  // null.
  TTFault unused;
  TTFault& why = fault ? *fault : unused;
  // The subtable's records need `need` bytes from `from`; the table has fewer.
  auto pastEnd = [&](uint64_t from, const std::string& records, uint64_t need) {
    // The min keeps the remaining size at 0 when `from` is already past the end; the unsigned
    // subtraction would otherwise wrap to a huge number.
    return why.Set(tteShort, from, RecordsPastEnd(records, need, cmap.Size() - std::min<uint64_t>(from, cmap.Size())));
  };
  auto cut = [&](uint64_t from, const std::string& what) {
    return why.Set(tteShort, from, TableEndsBefore(cmap.Size(), what));
  };
  offset = at;
  // A copy, because the caller goes on reading encoding records from `cmap` after this call and
  // its position must not move.
  SfntReader r = cmap;
  if (!r.Seek(at)) return why.Set(tteShort, at, "it " + StartsPastEnd(at, cmap.Size()));
  uint16_t f = r.U16();
  // Formats below 8 start with a 16-bit length and language. The later ones have a different
  // header, which their own cases read.
  if (f < 8) {
    uint16_t len = r.U16();
    uint16_t lang = r.U16();
    // A format 6 map is made once its codes are known.
    if (f == 6)
      ClearFor(f);
    else
      SetFormat(f);
    length = len;
    language = lang;
  } else {
    format = f;
  }
  // Past here no format reads a subtable whose header is cut short.
  if (r.Failed()) {
    if (f == 6) glyphMap.assign(mapSize, 0);
    return cut(r.Pos(), "the subtable's header");
  }
  switch (f) {
    case 0:
      for (uint32_t c = 0; c < 256; ++c) glyphMap[c] = r.U8();
      break;
    case 2: {
      size_t keys = r.Pos();
      // The keys are followed by the subheaders, so the 512 bytes of 256 two-byte keys are checked
      // before anything is located from them.
      if (!r.Need(512)) return pastEnd(keys, "the 256 subheader keys", 512);
      size_t subHeaders = keys + 512;
      SfntReader keyReader = cmap.Sub(keys, 512);
      for (uint32_t k = 0; k < 256; ++k) {
        uint16_t key = keyReader.U16();
        // A key is the byte offset of a subheader. Key 0 names the first one, which serves
        // single-byte codes, so it is read once, for k = 0. Other bytes with key 0 are single-byte
        // codes themselves and lead nothing.
        if (k != 0 && key == 0) continue;
        leadByte[k] = 1;
        SfntReader h = cmap;
        const std::string lead = "the subheader of lead byte " + std::to_string(k);
        if (!h.Seek(subHeaders + key))
          return why.Set(tteShort, keys + 2 * k, lead + " " + StartsPastEnd(subHeaders + key, cmap.Size()));
        uint16_t firstCode = h.U16(), entryCount = h.U16();
        int16_t idDelta = h.S16();
        // idRangeOffset counts from its own position, so that position is noted before the field
        // is read. A value of 2 points just behind the field.
        size_t p = h.Pos();
        uint16_t idRangeOffset = h.U16();
        if (h.Failed()) return cut(subHeaders + key, lead);
        if (!h.Seek(p + idRangeOffset) || !h.Has(2ull * entryCount))
          return pastEnd(p + idRangeOffset,
                         "the " + std::to_string(entryCount) + " glyph indices of lead byte " + std::to_string(k),
                         2ull * entryCount);
        for (uint32_t i = 0; i < entryCount; ++i) {
          uint16_t g = h.U16();
          // Lead byte 0x81 with firstCode 0x40 puts entry 2 at code 0x8142. The mask below keeps
          // the index inside the map when firstCode and the entry number carry past 0xFFFF.
          uint32_t code = (k << 8) + firstCode + i;
          if (k == 0) code = firstCode + i;
          // Glyph 0 means missing and takes no delta, which would turn it into a real glyph. The
          // sum wraps at 16 bits, so a negative delta works.
          glyphMap[code & 0xFFFF] = g ? uint16_t(g + idDelta) : 0;
        }
      }
      break;
    }
    case 4: {
      uint16_t segCount = r.U16() / 2;
      // Passes over the three binary search fields, which can be derived from the segment count
      // and are not needed here.
      r.Skip(6);
      size_t ends = r.Pos();
      // The extra 2 is the padding word between the end codes and the start codes. With 3 segments
      // the four arrays begin 14, 22, 28 and 34 bytes into the subtable and the last ends at 40.
      size_t starts = ends + 2ull * segCount + 2;
      size_t deltas = starts + 2ull * segCount;
      size_t ranges = deltas + 2ull * segCount;
      // The range offsets come last of the four arrays, so this one check covers them all.
      if (!r.Seek(ranges) || !r.Need(2ull * segCount))
        return pastEnd(at, std::to_string(segCount) + " segments", ranges + 2ull * segCount - at);
      SfntReader endCodes = cmap.Sub(ends, 2ull * segCount), startCodes = cmap.Sub(starts, 2ull * segCount);
      SfntReader idDeltas = cmap.Sub(deltas, 2ull * segCount), rangeOffsets = cmap.Sub(ranges, 2ull * segCount);
      for (uint32_t s = 0; s < segCount; ++s) {
        uint16_t end = endCodes.U16();
        uint16_t start = startCodes.U16();
        uint16_t delta = idDeltas.U16();
        // A nonzero range offset counts from the position of that very word, so the position is
        // kept for each segment.
        size_t rangePos = ranges + 2 * s;
        uint16_t range = rangeOffsets.U16();
        // A range offset of 0xFFFF is taken as a segment without glyphs. The start <= end test
        // also keeps the count of codes below from wrapping.
        if (range != 0xFFFF && start <= end) {
          if (range == 0) {
            // The counter has 32 bits because a 16-bit one would wrap after 0xFFFF and never pass
            // `end`. The glyph does wrap at 16 bits: code 0x41 with delta 0xFFC3 gives glyph 4.
            for (uint32_t c = start; c <= end; ++c) glyphMap[c] = uint16_t(c + delta);
          } else {
            SfntReader g = cmap;
            const uint32_t codes = uint32_t(end) - start + 1;
            if (!g.Seek(rangePos + range) || !g.Has(2ull * codes))
              return why.Set(
                  tteShort, rangePos,
                  "segment " + std::to_string(s) + " (codes " + HexCode(start) + " to " + HexCode(end) + "): " +
                      RecordsPastEnd(
                          "its " + std::to_string(codes) + " glyph indices at byte " + std::to_string(rangePos + range),
                          2ull * codes, cmap.Size() - std::min(rangePos + range, cmap.Size())));
            for (uint32_t c = start; c <= end; ++c) {
              uint16_t v = g.U16();
              glyphMap[c] = v ? uint16_t(v + delta) : 0;
            }
          }
        }
        // The segment ending at 0xFFFF closes the list, so segments counted behind it are not
        // read.
        if (end == 0xFFFF) break;
      }
      break;
    }
    case 6: {
      uint16_t firstCode = r.U16(), entryCount = r.U16();
      // Entries past code 0xFFFF do not fit the map and are dropped. The
      // map ends at the last code (a subtable not read keeps the whole
      // plane's): the codes past it are unmapped.
      if (r.Failed()) {
        glyphMap.assign(mapSize, 0);
        return cut(r.Pos(), "the subtable's header");
      }
      if (!r.Need(2ull * entryCount)) {
        glyphMap.assign(mapSize, 0);
        return pastEnd(r.Pos(), std::to_string(entryCount) + " entries", 2ull * entryCount);
      }
      // With firstCode 32 and 95 entries the map is 127 long. With firstCode 65,500 and 100
      // entries it stops at 65,536: 36 entries are kept and the loop drops 64.
      glyphMap.assign(std::min<uint32_t>(mapSize, uint32_t(firstCode) + entryCount), 0);
      for (uint32_t i = 0; i < entryCount; ++i) {
        uint16_t g = r.U16();
        if (uint32_t(firstCode) + i < 65536) glyphMap[firstCode + i] = g;
      }
      break;
    }
    case 12: {
      // The reserved word between the format and the 32-bit length.
      r.U16();
      length = r.U32();
      language = r.U32();
      uint32_t n = r.U32();
      if (r.Failed()) return cut(r.Pos(), "the subtable's header");
      // The product is taken in 64 bits, as a large count times 12 would wrap in 32 and pass the
      // check. Checking before the resize also keeps a false count from causing a huge allocation.
      if (!r.Need(uint64_t(n) * 12)) return pastEnd(r.Pos(), std::to_string(n) + " groups", uint64_t(n) * 12);
      groups.resize(n);
      // The comma operator fixes the order of the three reads, as the file stores the fields.
      for (auto& g : groups) g.startCharCode = r.U32(), g.endCharCode = r.U32(), g.startGlyphID = r.U32();
      // For format 12 mapSize counts groups, not codes, so code that changes the groups updates it
      // as well.
      mapSize = n;
      break;
    }
    default: {
      // Kept as bytes: formats 8, 10, 13, 14 carry a 32-bit length after
      // the format word (format 14 has no reserved word before it).
      SfntReader h = cmap;
      h.Seek(at);
      h.U16();
      uint32_t len = 0;
      if (f == 14)
        len = h.U32();
      else if (f >= 8) {
        h.U16();
        len = h.U32();
      }
      if (f < 8) return why.Set(tteShort, at, "format " + std::to_string(f) + ", which is not defined");
      if (h.Failed()) return cut(h.Pos(), "the subtable's header");
      // The sum is taken in 64 bits so that a length near the 32-bit limit cannot wrap to a small
      // end. The fault points at the length field, the last 4 bytes read.
      if (len < 6 || !cmap.Has(0) || uint64_t(at) + len > cmap.Size())
        return why.Set(tteShort, h.Pos() - 4,
                       "a length of " + std::to_string(len) +
                           (len < 6 ? " bytes (at least 6 are needed)"
                                    : " bytes, but " + std::to_string(cmap.Size() - at) + " remain"));
      // The header is kept with the rest, so Encode can write these bytes back as they stand.
      rawBytes.assign(cmap.Data() + at, cmap.Data() + at + len);
      length = len;
      break;
    }
  }
  // Only format 0 reads on without checking first.
  if (r.Failed()) return pastEnd(uint64_t(at) + 6, "the 256 glyph indices", 256);
  return true;
}

// Reads exactly 64 entries, 128 bytes, from `map`, so callers first check that so many remain. The
// entries are ORed together, and one nonzero glyph is enough to give false.
bool NoCodeMapped64(const uint16_t* map) {
#if defined(__SSE2__)
  const auto* at = reinterpret_cast<const __m128i*>(map);
  __m128i any = _mm_loadu_si128(at);
  for (int i = 1; i < 8; ++i) any = _mm_or_si128(any, _mm_loadu_si128(at + i));
  // Each zero byte of the combined register sets one of 16 mask bits, so 0xFFFF means that no byte
  // had a bit set.
  return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
#else
  uint64_t words[16];
  // Copied rather than read through a cast pointer, which would break the alignment and aliasing
  // rules for 16-bit entries.
  std::memcpy(words, map, sizeof words);
  uint64_t any = 0;
  for (uint64_t w : words) any |= w;
  return any == 0;
#endif
}

// Splits the mapped codes into segments of two kinds: delta ones, whose glyphs rise by one with
// the codes and need no glyph list, and listed ones. Encode spends 8 bytes on a segment and 2 on
// each listed glyph, so cutting a rising run off an end breaks even at 4 codes, and cutting one
// from the middle, which can add two segments, at 8.
std::vector<CmapSegment> BuildFormat4Segments(const std::vector<uint16_t>& map) {
  auto G = [&](uint32_t c) -> uint16_t { return c < map.size() ? map[c] : 0; };
  std::vector<CmapSegment> segs;
  // The runs of mapped codes (a code past the map is unmapped); the
  // unmapped ones, nearly the whole plane, are passed over four at a time.
  const uint32_t size = uint32_t(std::min<size_t>(map.size(), 65536));
  for (uint32_t c = 0; c < size;) {
    if (!map[c]) {
      ++c;
      for (uint64_t four = 0; c + 4 <= size; c += 4) {
        // Once in each 64 codes: whether the next 64 are all unmapped.
        if ((c & 63) < 4 && c + 64 <= size && NoCodeMapped64(map.data() + c)) {
          // The loop's own step adds the last 4 of the 64.
          c += 60;
          continue;
        }
        std::memcpy(&four, map.data() + c, sizeof four);
        if (four) break;
      }
      continue;
    }
    uint32_t s = c;
    while (c < size && map[c]) ++c;
    segs.push_back({s, c - s, false, 0});
  }
  // Length of the run from `from` in which each glyph is one above the glyph before: at least 1,
  // at most maxLen. Glyphs 7, 8, 9, 20 give 3.
  auto ascending = [&](uint32_t from, uint32_t maxLen) {
    uint32_t p = 1;
    while (p < maxLen && G(from + p) == uint16_t(G(from + p - 1) + 1)) ++p;
    return p;
  };
  // Leading ascending runs.
  for (size_t i = 0; i < segs.size(); ++i) {
    auto& s = segs[i];
    if (s.length == 1) {
      s.delta = true;
      continue;
    }
    uint32_t p = ascending(s.start, s.length);
    if (p == s.length)
      s.delta = true;
    else if (p == 2 || p == 3)
      s.note = p;
    else if (p >= 4) {
      // The rest becomes a segment of its own and the loop visits it next, so glyphs 1 to 4
      // followed by 20 to 23 end as two delta segments. A shorter rising start of 2 or 3 is only
      // noted, for the next pass.
      CmapSegment rest{s.start + p, s.length - p, false, 0};
      s.length = p;
      s.delta = true;
      // The insertion comes last because it can move the vector's storage, after which `s` no
      // longer refers to a segment.
      segs.insert(segs.begin() + std::ptrdiff_t(i) + 1, rest);
    }
  }
  // Trailing ascending runs.
  for (size_t i = segs.size(); i-- > 0;) {
    auto& s = segs[i];
    if (s.delta || s.length <= 1) continue;
    // The noted rising start is kept out of the tail, so the two cannot overlap.
    uint32_t limit = s.length - s.note;
    uint32_t t = 1;
    uint32_t last = s.start + s.length - 1;
    while (t < limit && G(last - t + 1) == uint16_t(G(last - t) + 1)) ++t;
    if (t > limit) t = limit;
    if (t == s.length) {
      s.delta = true;
    } else if ((s.note + t == s.length && s.length >= 4) || t >= 4) {
      // A tail under 4 codes is also split off when the noted start and the tail make up the whole
      // segment. For glyphs 5, 6, 9, 10 the note is 2 and the tail 2, so 9 and 10 become a delta
      // segment and 5 and 6 stay listed.
      CmapSegment tail{last - t + 1, t, true, 0};
      s.length -= t;
      segs.insert(segs.begin() + std::ptrdiff_t(i) + 1, tail);
    }
  }
  // Interior ascending runs of 8 codes or more become their own segments.
  for (size_t i = 0; i < segs.size(); ++i) {
    if (segs[i].delta) continue;
    uint32_t p = 0;
    while (segs[i].length - p > 8) {
      uint32_t run = ascending(segs[i].start + p, segs[i].length - p);
      if (run >= 8) {
        CmapSegment cut = segs[i];
        CmapSegment mid{cut.start + p, run, true, 0};
        CmapSegment after{cut.start + p + run, cut.length - p - run, false, 0};
        // Where two long runs adjoin, p is 0 and this segment is left with no codes; the last loop
        // drops it. The part after the run is inserted as listed and is searched in its turn.
        segs[i].length = p;
        size_t at = i + 1;
        segs.insert(segs.begin() + std::ptrdiff_t(at), mid);
        if (after.length) segs.insert(segs.begin() + std::ptrdiff_t(at) + 1, after);
        break;
      }
      p += run;
    }
  }
  // Empty segments must not reach Encode, where a length of 0 would give an end code below the
  // start code.
  std::vector<CmapSegment> out;
  for (auto s : segs) {
    while (s.length && !G(s.start)) ++s.start, --s.length;
    while (s.length && !G(s.start + s.length - 1)) --s.length;
    if (s.length) out.push_back(s);
  }
  return out;
}

// Appends the subtable to the table being built in `w`. Since `w` starts at the table's first
// byte, its size here is the offset that cmapTABLE::Encode later copies into the records, so this
// has to run before they are filled in.
void TTcmapSubtable::Encode(SfntWriter& w) {
  offset = uint32_t(w.Size());
  size_t start = w.Size();
  if (!rawBytes.empty()) {
    w.Bytes(rawBytes.data(), rawBytes.size());
    w.PadTo4();
    return;
  }
  w.U16(format);
  // The length is known only after the body is written. A zero holds its place and is patched at
  // the end; format 12 moves the place behind its reserved word.
  size_t lenAt = w.Size();
  if (format == 12) {
    w.U16(0);
    lenAt = w.Size();
    w.U32(0);
    w.U32(language);
    w.U32(uint32_t(groups.size()));
    for (const auto& g : groups) w.U32(g.startCharCode), w.U32(g.endCharCode), w.U32(g.startGlyphID);
  } else if (format == 0 || format == 2 || format == 4 || format == 6) {
    w.U16(0);
    w.U16(uint16_t(language));
    auto G = [&](uint32_t c) -> uint16_t { return c < glyphMap.size() ? glyphMap[c] : 0; };
    if (format == 0) {
      // This format stores a glyph in one byte, so a glyph of 256 or more is written as 0.
      for (uint32_t c = 0; c < 256; ++c) w.U8(G(c) < 256 ? uint8_t(G(c)) : 0);
    } else if (format == 2) {
      std::vector<uint32_t> flagged;
      for (uint32_t k = 0; k < 256; ++k)
        if (leadByte[k]) flagged.push_back(k);
      std::vector<uint16_t> keys(256, 0);
      // A key is 8 times the position of the subheader. Bytes without a flag keep key 0 and so
      // share the first subheader; after a decode that one belongs to byte 0, the single-byte
      // codes.
      for (size_t j = 0; j < flagged.size(); ++j) keys[flagged[j]] = uint16_t(8 * j);
      for (uint16_t k : keys) w.U16(k);
      size_t n = flagged.size();
      for (size_t j = 0; j < n; ++j) {
        w.U16(0);
        w.U16(256);
        w.U16(0);
        // The field lies 8j + 6 bytes into the subheaders, and the list for j starts 512j bytes
        // after their end at 8n. For n = 2 and j = 1 that is 528 - 14 = 514.
        w.U16(uint16_t((n - j) * 8 - 6 + 512 * j));
      }
      for (uint32_t k : flagged)
        for (uint32_t c = 0; c < 256; ++c) {
          uint16_t g = G(k * 256 + c);
          w.U16(g == 0xFFFF ? 0 : g);
        }
    } else if (format == 4) {
      auto segs = BuildFormat4Segments(glyphMap);
      // One more for the closing 0xFFFF segment written below.
      uint32_t segCount = uint32_t(segs.size()) + 1;
      // Finds the largest power of two not above segCount. For 5 segments e is 2, searchRange 8
      // and the remaining field 10 - 8 = 2.
      uint32_t e = 0;
      while ((2u << e) <= segCount) ++e;
      uint16_t searchRange = uint16_t(2u << e);
      w.U16(uint16_t(2 * segCount));
      w.U16(searchRange);
      w.U16(uint16_t(e));
      w.U16(uint16_t(2 * segCount - searchRange));
      for (const auto& s : segs) w.U16(uint16_t(s.start + s.length - 1));
      w.U16(0xFFFF);
      // The padding word that Decode steps over between the end codes and the start codes.
      w.U16(0);
      for (const auto& s : segs) w.U16(uint16_t(s.start));
      w.U16(0xFFFF);
      // The difference wraps at 16 bits: a segment starting at code 0x41 with glyph 4 gets 0xFFC3,
      // and Decode's sum wraps back to 4.
      for (const auto& s : segs) w.U16(s.delta ? uint16_t(G(s.start) - s.start) : 0);
      // The closing segment: 0xFFFF plus 1 wraps to glyph 0.
      w.U16(1);
      // Counts the glyphs listed by earlier segments, since the lists are written one after
      // another in segment order.
      uint32_t before = 0;
      for (size_t i = 0; i < segs.size(); ++i) {
        if (segs[i].delta) {
          w.U16(0);
        } else {
          // From this word to the lists there are segCount - i range words, this one included, and
          // then the earlier lists. For i = 1 of 3 segments with nothing listed before, the offset
          // is 4.
          w.U16(uint16_t(2 * (segCount - i) + 2 * before));
          before += segs[i].length;
        }
      }
      w.U16(0);
      for (const auto& s : segs)
        if (!s.delta)
          for (uint32_t c = s.start; c < s.start + s.length; ++c) w.U16(G(c));
    } else {
      // The first and last codes mapped, the unmapped ones passed over 64
      // at a time.
      uint32_t first = 0xFFFF, last;
      for (uint32_t c = 0; c < 65536; ++c) {
        if ((c & 63) == 0 && c + 64 <= glyphMap.size() && NoCodeMapped64(glyphMap.data() + c)) {
          // The loop's own step completes the 64.
          c += 63;
          continue;
        }
        if (G(c)) {
          first = c;
          break;
        }
      }
      last = first;
      // The codes past the map are unmapped: the search starts at its end.
      for (uint32_t c = std::min<uint32_t>(65535, uint32_t(glyphMap.size()) - 1); c > first && first != 0xFFFF; --c) {
        // The downward search skips a block only from its top code, and only while the whole block
        // lies above `first`, so it cannot run past the first mapped code.
        if ((c & 63) == 63 && c - 63 > first && c < glyphMap.size() && NoCodeMapped64(glyphMap.data() + (c - 63))) {
          c -= 63;
          continue;
        }
        if (G(c)) {
          last = c;
          break;
        }
      }
      w.U16(uint16_t(first));
      w.U16(uint16_t(last - first + 1));
      for (uint32_t c = first; c <= last; ++c) w.U16(G(c));
    }
  }
  // Taken before the padding, which is not part of the subtable's length.
  length = uint32_t(w.Size() - start);
  if (format == 12)
    w.PutU32At(lenAt, length);
  else if (format < 8)
    w.PutU16At(lenAt, uint16_t(length));
  w.PadTo4();
}

// --------------------------------------------------------------------- table

void cmapTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const cmapTABLE*>(&source)) version = s->version;
}

int cmapTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0;
  DeleteChildren();
  return 1;
}

// Gives the first subtable holding the pair, or null, also for a null table. Other records may
// share that subtable, so changing it can change their encodings too.
TTcmapSubtable* cmapTABLE::FindSubtable(const cmapTABLE* cmap, uint16_t platform, uint16_t encoding) {
  if (!cmap) return nullptr;
  for (int32_t i = 0; i < cmap->ChildCount(); ++i) {
    auto* sub = cmap->Subtable(i);
    for (int32_t j = 0; j < sub->ChildCount(); ++j) {
      auto* rec = sub->Encoding(j);
      if (rec->platformID == platform && rec->encodingID == encoding) return sub;
    }
  }
  return nullptr;
}

// Null means that the pair is already served by a subtable of another format, which is left alone.
// A new subtable starts with no code mapped.
TTcmapSubtable* cmapTABLE::GetOrAddSubtable(uint16_t platform, uint16_t encoding, uint16_t format) {
  if (auto* sub = FindSubtable(this, platform, encoding)) return sub->format == format ? sub : nullptr;
  state = ttsChanged;
  auto* sub = new TTcmapSubtable();
  sub->SetFormat(format);
  AddChild(sub);
  sub->AddEncoding(platform, encoding);
  return sub;
}

void cmapTABLE::AddSubtable(TTcmapSubtable* sub) {
  AddChild(sub);
  state = ttsChanged;
}

int cmapTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  return Decode(b);
}

// The old subtables go first. When a record or subtable cannot be read, those decoded before it
// remain in the tree, so a caller has to look at the result before using them.
int cmapTABLE::Decode(const uint8_t* bytes, size_t size) {
  DeleteChildren();
  SfntReader r(bytes, size);
  version = r.U16();
  uint16_t n = r.U16();
  if (r.Failed()) return SetShortFailure(r, "the header");
  // A count above 256 is not followed: the table then has no subtables and the call still
  // succeeds.
  if (n > 256) return 1;
  for (uint16_t i = 0; i < n; ++i) {
    const size_t record = r.Pos();
    uint16_t platform = r.U16(), encoding = r.U16();
    uint32_t off = r.U32();
    auto which = [&] { return "encoding record " + std::to_string(i + 1) + " of " + std::to_string(n); };
    if (r.Failed()) return SetShortFailure(r, which());
    // A repeated pair is decoded again into the same subtable. Different pairs that point to one
    // offset each get a subtable of their own, so sharing in the file is not kept in the tree.
    TTcmapSubtable* sub = FindSubtable(this, platform, encoding);
    if (!sub) {
      int32_t cat = FindPlatformEncodingInfo(platform, encoding);
      sub = new TTcmapSubtable();
      // Formats 0 to 6 make their own map when decoded: only the others
      // keep the empty map of the preferred format.
      const bool ownMap = uint64_t(off) + 2 <= size && GetU16BE(bytes + off) < 8;
      // A pair outside the catalogue has no preferred format and takes 6.
      if (!ownMap) sub->SetFormat(uint16_t(cat >= 0 ? GetPlatformEncodingInfo(cat)->preferredFormat : 6));
      AddChild(sub);
      // Added directly and not through AddEncoding, which would mark the table as changed merely
      // by reading it.
      sub->AddChild(new TTcmapTable(platform, encoding));
    }
    // The offset field is 4 bytes into the 8-byte record, and the fault points there.
    if (off > size) return SetFailure(tteShort, record + 4, which() + ": its subtable " + StartsPastEnd(off, size));
    TTFault fault;
    if (!sub->Decode(r, off, &fault))
      return SetFailure(fault.code, fault.at,
                        "the subtable of " + which() + " (platform " + std::to_string(platform) + ", encoding " +
                            std::to_string(encoding) + ", format " + std::to_string(sub->format) +
                            "): " + fault.reason);
  }
  return 1;
}

int cmapTABLE::Write() {
  if (!BeginWrite()) return 0;
  return WriteBuffer(Encode());
}

// Builds the table in three steps: the header with blank records, the subtables, then the records
// with the offsets that the second step set. Records sharing a subtable get the same offset.
SfntWriter cmapTABLE::Encode() {
  struct Pair {
    TTcmapTable* rec;
    TTcmapSubtable* sub;
  };
  std::vector<Pair> pairs;
  for (int32_t i = 0; i < ChildCount(); ++i)
    for (int32_t j = 0; j < Subtable(i)->ChildCount(); ++j) pairs.push_back({Subtable(i)->Encoding(j), Subtable(i)});
  // Encoding records must be sorted by platform, then encoding: the
  // catalogue's order, with pairs outside it in their numeric place.
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    if (a.rec->platformID != b.rec->platformID) return a.rec->platformID < b.rec->platformID;
    return a.rec->encodingID < b.rec->encodingID;
  });
  SfntWriter w;
  w.U16(version);
  w.U16(uint16_t(pairs.size()));
  w.Zeros(8 * pairs.size());
  for (int32_t i = 0; i < ChildCount(); ++i) Subtable(i)->Encode(w);
  for (size_t i = 0; i < pairs.size(); ++i) {
    size_t at = 4 + 8 * i;
    w.PutU16At(at, pairs[i].rec->platformID);
    w.PutU16At(at + 2, pairs[i].rec->encodingID);
    w.PutU32At(at + 4, pairs[i].sub->offset);
  }
  return w;
}

// ---------------------------------------------------- the source's subtables

namespace {

// Platform 0, encoding 5 is left out because it holds variation sequences rather than a map from
// code to glyph. The Microsoft symbol encoding does not count as Unicode here.
bool IsUnicodeEncoding(uint16_t platform, uint16_t encoding) {
  return (platform == 0 && encoding != 5) || (platform == 3 && (encoding == 1 || encoding == 10));
}

// Code-to-glyph pairs in ascending order of codes, each code once.
using CodeMap = std::vector<std::pair<uint32_t, uint16_t>>;

// A binary search, so the map has to be sorted by code. The pointer is into the map and lasts only
// until the map changes.
const std::pair<uint32_t, uint16_t>* FindCode(const CodeMap& map, uint32_t code) {
  const auto at = std::lower_bound(map.begin(), map.end(), code,
                                   [](const std::pair<uint32_t, uint16_t>& e, uint32_t c) { return e.first < c; });
  return at != map.end() && at->first == code ? &*at : nullptr;
}

// Calls take(code, glyph) for each mapped code of a flat map in ascending
// order; the unmapped ones, nearly the whole plane, are passed over 64 and
// then sixteen at a time.
template <class Take>
void ForEachMapped(const std::vector<uint16_t>& glyphMap, Take&& take) {
  const uint16_t* map = glyphMap.data();
  const size_t size = glyphMap.size();
  size_t c = 0;
  for (; c + 16 <= size; c += 16) {
    if ((c & 63) == 0 && c + 64 <= size && NoCodeMapped64(map + c)) {
      // With the loop's own step of 16 this passes over the 64 codes.
      c += 48;
      continue;
    }
    uint64_t four[4];
    std::memcpy(four, map + c, sizeof four);
    if (four[0] | four[1] | four[2] | four[3])
      for (size_t k = c; k < c + 16; ++k)
        if (map[k]) take(uint32_t(k), map[k]);
  }
  for (; c < size; ++c)
    if (map[c]) take(uint32_t(c), map[c]);
}

// A cmap's Unicode map, code to glyph, from its Unicode subtables (the
// first subtable to map a code wins, the full-range ones first).
CodeMap UnicodeMap(const cmapTABLE& cmap) {
  CodeMap out;
  std::vector<const TTcmapSubtable*> subs;
  for (int32_t i = 0; i < cmap.ChildCount(); ++i) {
    const TTcmapSubtable* sub = cmap.Subtable(i);
    for (int32_t j = 0; j < sub->ChildCount(); ++j)
      if (IsUnicodeEncoding(sub->Encoding(j)->platformID, sub->Encoding(j)->encodingID)) {
        subs.push_back(sub);
        // A subtable with several Unicode records is taken once.
        break;
      }
  }
  // The sort is stable, so apart from moving format 12 ahead the order of the table decides which
  // mapping wins.
  std::stable_sort(subs.begin(), subs.end(),
                   [](const TTcmapSubtable* a, const TTcmapSubtable* b) { return a->format == 12 && b->format != 12; });
  // The flat maps read so far: one equal to an earlier one (the Unicode
  // subtables of platforms 0 and 3 mostly are) adds nothing.
  std::vector<const std::vector<uint16_t>*> flat;
  auto put = [&](uint32_t code, uint16_t glyph) { out.emplace_back(code, glyph); };
  std::vector<size_t> runs;  // where each subtable's codes begin
  for (const TTcmapSubtable* sub : subs) {
    // Noted before a repeated map is skipped, which leaves an empty run. The merge below copes
    // with it, as an empty run adds nothing.
    runs.push_back(out.size());
    if (sub->format == 12) {
      // The 64-bit counter does not wrap at the highest end code, and codes past 0x10FFFF are
      // ignored. A group can yield glyph 0 here, so users of the result skip those entries
      // themselves.
      for (const CmapGroup& g : sub->groups)
        for (uint64_t c = g.startCharCode; c <= g.endCharCode && c <= 0x10FFFF; ++c)
          put(uint32_t(c), uint16_t(g.startGlyphID + (c - g.startCharCode)));
    } else if (sub->rawBytes.empty()) {
      if (std::any_of(flat.begin(), flat.end(), [&](const std::vector<uint16_t>* m) { return *m == sub->glyphMap; }))
        continue;
      flat.push_back(&sub->glyphMap);
      ForEachMapped(sub->glyphMap, put);
    }
  }
  // Codes out of order or repeated (several subtables, overlapping groups):
  // sorted, the first of each code kept. Where each subtable's codes ascend
  // (a flat map's always do), merging them in turn, the earlier run's code
  // kept of two alike, gives what the stable sort would.
  auto byCode = [](const std::pair<uint32_t, uint16_t>& a, const std::pair<uint32_t, uint16_t>& b) {
    return a.first < b.first;
  };
  // Equal neighbours count as a break too, so true means sorted without repeats.
  auto ascends = [](CodeMap::const_iterator from, CodeMap::const_iterator to) {
    return std::adjacent_find(from, to, [](const auto& a, const auto& b) { return a.first >= b.first; }) == to;
  };
  const bool ascending = ascends(out.begin(), out.end());
  // Closes the last run, so that run r spans runs[r] to runs[r + 1].
  runs.push_back(out.size());
  bool runsAscend = !ascending;
  for (size_t r = 0; runsAscend && r + 1 < runs.size(); ++r)
    runsAscend = ascends(out.begin() + ptrdiff_t(runs[r]), out.begin() + ptrdiff_t(runs[r + 1]));
  if (runsAscend) {
    // Reached only with two runs or more: a single ascending run would have made the whole list
    // ascending.
    CodeMap merged(out.begin(), out.begin() + ptrdiff_t(runs[1])), next;
    for (size_t r = 1; r + 1 < runs.size(); ++r) {
      next.clear();
      next.reserve(merged.size() + (runs[r + 1] - runs[r]));
      auto a = merged.cbegin();
      auto b = out.cbegin() + ptrdiff_t(runs[r]);
      const auto bEnd = out.cbegin() + ptrdiff_t(runs[r + 1]);
      while (a != merged.cend() && b != bEnd) {
        if (b->first < a->first)
          next.push_back(*b++);
        else {
          // Both runs have this code, so the later one's entry is dropped. Merging 65 to 5 with 65
          // to 9 and 66 to 7 gives 65 to 5 and 66 to 7.
          if (b->first == a->first) ++b;
          next.push_back(*a++);
        }
      }
      next.insert(next.end(), a, merged.cend());
      next.insert(next.end(), b, bEnd);
      merged.swap(next);
    }
    return merged;
  }
  if (!ascending) {
    // Being stable, the sort leaves entries of one code in the order of their subtables, and
    // unique then keeps the first.
    std::stable_sort(out.begin(), out.end(), byCode);
    out.erase(std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              out.end());
  }
  return out;
}

// The groups of a code-to-glyph map iterated in ascending order of codes.
template <class Map>
std::vector<CmapGroup> GroupsOf(const Map& map) {
  std::vector<CmapGroup> groups;
  for (const auto& [code, glyph] : map) {
    if (!glyph) continue;
    if (!groups.empty()) {
      CmapGroup& g = groups.back();
      // A group grows only while code and glyph both rise by one: 65 to 4, 66 to 5 and 67 to 9
      // give the group 65 to 66 from glyph 4, and 67 alone.
      if (code == g.endCharCode + 1 && glyph == g.startGlyphID + (code - g.startCharCode)) {
        g.endCharCode = code;
        continue;
      }
    }
    groups.push_back({code, code, glyph});
  }
  return groups;
}

// Whether a map of codes below 65,536 fits the format (0: codes and glyphs
// below 256).
bool Fits(const std::vector<uint16_t>& map, uint16_t format) {
  // Format 2 is refused with the rest, so a caller that asks here first will not convert a map to
  // it.
  if (format != 0) return format == 4 || format == 6;
  for (uint32_t c = 0; c < map.size(); ++c)
    if (map[c] && (c >= 256 || map[c] >= 256)) return false;
  return true;
}

// A format 14 subtable with its non-default glyphs passed through `glyph`;
// empty when nothing is left.
std::vector<uint8_t> RemapSequences(const std::vector<uint8_t>& bytes, const std::function<int32_t(uint32_t)>& glyph) {
  SfntReader r(bytes);
  // Passes the 16-bit format and the 32-bit length.
  r.Seek(6);
  const uint32_t count = r.U32();
  struct Selector {
    uint32_t selector;
    std::vector<std::pair<uint32_t, uint8_t>> ranges;
    std::vector<std::pair<uint32_t, uint16_t>> mappings;
  };
  std::vector<Selector> selectors;
  auto u24 = [](SfntReader& in) { return (uint32_t(in.U16()) << 8) | in.U8(); };
  // Each record of the counted list at `offset` (none at 0), `size` bytes
  // each, handed to `take`.
  auto eachRecord = [&](uint32_t offset, uint32_t size, const std::function<void(SfntReader&)>& take) {
    if (!offset) return;
    // A copy, so that `r` stays at the selector records. List offsets count from the start of the
    // subtable, where this reader's bytes begin.
    SfntReader list = r;
    list.Seek(offset);
    const uint32_t n = list.U32();
    // The test for remaining bytes ends the loop early when the count promises more than the data
    // holds.
    for (uint32_t k = 0; k < n && list.Has(size); ++k) take(list);
  };
  for (uint32_t i = 0; i < count && !r.Failed(); ++i) {
    Selector s{u24(r), {}, {}};
    const uint32_t defaults = r.U32(), others = r.U32();
    eachRecord(defaults, 4, [&](SfntReader& d) {
      const uint32_t start = u24(d);
      s.ranges.push_back({start, d.U8()});
    });
    eachRecord(others, 5, [&](SfntReader& m) {
      const uint32_t code = u24(m);
      const int32_t g = glyph(m.U16());
      // Zero, negative and over 16-bit results drop the mapping. The default ranges above name no
      // glyphs and are kept unchanged.
      if (g > 0 && g < 0x10000) s.mappings.push_back({code, uint16_t(g)});
    });
    if (!s.ranges.empty() || !s.mappings.empty()) selectors.push_back(std::move(s));
  }
  if (selectors.empty()) return {};
  SfntWriter w;
  w.U16(14);
  w.U32(0);
  w.U32(uint32_t(selectors.size()));
  auto put24 = [&](uint32_t v) {
    w.U16(uint16_t(v >> 8));
    w.U8(uint8_t(v));
  };
  const size_t records = w.Size();
  // Eleven bytes for each selector: 3 for its value and 4 for each of two list offsets. An offset
  // left at zero says that the list is absent, which is how eachRecord reads it.
  w.Zeros(11 * selectors.size());
  for (size_t i = 0; i < selectors.size(); ++i) {
    const Selector& s = selectors[i];
    const size_t at = records + 11 * i;
    w.bytes[at] = uint8_t(s.selector >> 16);
    w.bytes[at + 1] = uint8_t(s.selector >> 8);
    w.bytes[at + 2] = uint8_t(s.selector);
    if (!s.ranges.empty()) {
      w.PutU32At(at + 3, uint32_t(w.Size()));
      w.U32(uint32_t(s.ranges.size()));
      for (const auto& [start, more] : s.ranges) put24(start), w.U8(more);
    }
    if (!s.mappings.empty()) {
      w.PutU32At(at + 7, uint32_t(w.Size()));
      w.U32(uint32_t(s.mappings.size()));
      for (const auto& [code, g] : s.mappings) put24(code), w.U16(g);
    }
  }
  // The length field follows the format word and can be filled in only now.
  w.PutU32At(2, uint32_t(w.Size()));
  return w.bytes;
}

}  // namespace

// Adds each code that no Unicode subtable of the table maps yet to the Unicode subtables of
// formats 4, 6 and 12. The result counts insertions, not codes: one code put into two subtables
// gives 2. The table is marked changed only if something was inserted.
int AddUnicodeCodes(cmapTABLE& written, const std::map<uint32_t, uint16_t>& codes) {
  const CodeMap have = UnicodeMap(written);
  std::map<uint32_t, uint16_t> missing;
  for (const auto& [code, g] : codes)
    if (g && code <= 0x10FFFF && !FindCode(have, code)) missing.emplace(code, g);
  if (missing.empty()) return 0;
  int added = 0;
  for (int32_t i = 0; i < written.ChildCount(); ++i) {
    TTcmapSubtable* sub = written.Subtable(i);
    bool unicode = false;
    for (int32_t j = 0; j < sub->ChildCount(); ++j)
      unicode = unicode || IsUnicodeEncoding(sub->Encoding(j)->platformID, sub->Encoding(j)->encodingID);
    if (!unicode || !sub->rawBytes.empty()) continue;
    if (sub->format == 12) {
      // The groups are spread into single codes so that new ones can be joined to them, then
      // gathered again. emplace keeps the first mapping of a code, as Glyph does.
      std::map<uint32_t, uint16_t> map;
      for (const CmapGroup& g : sub->groups)
        for (uint64_t c = g.startCharCode; c <= g.endCharCode && c <= 0x10FFFF; ++c)
          map.emplace(uint32_t(c), uint16_t(g.startGlyphID + (c - g.startCharCode)));
      for (const auto& [code, g] : missing) added += map.emplace(code, g).second;
      sub->groups = GroupsOf(map);
      sub->mapSize = uint32_t(sub->groups.size());
    } else if (sub->format == 4 || sub->format == 6) {
      // Codes past 0xFFFF do not fit these formats. A format 6 map that ends early is lengthened
      // by GlyphRef.
      for (const auto& [code, g] : missing)
        if (code < 65536 && !sub->Glyph(code)) {
          sub->GlyphRef(code) = g;
          ++added;
        }
    }
  }
  if (added) written.state = ttsChanged;
  return added;
}

namespace {

// Whether `made` is the map `source` gives with each glyph passed through
// `remap` (and 0 where it maps none), a code past either map unmapped.
// Only the mapped codes of each are visited: a map of the whole plane is
// not built to be compared.
template <class Remap>
bool IsRemapped(const std::vector<uint16_t>& made, const std::vector<uint16_t>& source, Remap&& remap) {
  bool same = true;
  size_t mapped = 0;
  ForEachMapped(source, [&](uint32_t c, uint16_t g) {
    const uint16_t to = remap(g);
    same = same && (c < made.size() ? made[c] : 0) == to;
    mapped += to != 0;
  });
  if (!same) return false;
  // Every code the source maps matches: `made` maps no other.
  size_t own = 0;
  ForEachMapped(made, [&](uint32_t, uint16_t) { ++own; });
  // The first pass shows that the codes the source maps agree, so a higher count in `made` means
  // extra codes. With 2 codes remapped and 3 in `made` the maps differ.
  return own == mapped;
}

}  // namespace

// Brings the encodings of a source table into `written`: missing ones are added, and present ones
// may take the source's format or mapping. `glyph` turns a source glyph index into a written one,
// with 0 or less for none. Returns the number of subtables added or altered, and 0 when the source
// cannot be read.
int AddSourceSubtables(cmapTABLE& written, const uint8_t* source, size_t size,
                       const std::function<int32_t(uint32_t)>& glyph) {
  cmapTABLE from;
  if (size == 0 || !from.Decode(source, size)) return 0;
  // Taken once, before anything is changed, and used for each Unicode subtable added below.
  const CodeMap unicode = UnicodeMap(written);
  // The source's glyph indices still name the same glyphs when its Unicode
  // map, passed through them, is the written one.
  // A source without a Unicode map (a symbol font) gives nothing to check
  // by, and is not trusted.
  // Both maps ascend by code: the written one is walked along the source's.
  bool trusted = true, checked = false;
  auto w = unicode.cbegin();
  for (const auto& [code, g] : UnicodeMap(from)) {
    if (g == 0) continue;
    while (w != unicode.cend() && w->first < code) ++w;
    checked = true;
    // Codes that only the written map has are passed over and do not count against the source; a
    // source code that is missing there or has another glyph does.
    if (w == unicode.cend() || w->first != code || glyph(g) != int32_t(w->second)) {
      trusted = false;
      break;
    }
  }
  trusted = trusted && checked;
  auto remap = [&](uint32_t g) -> uint16_t {
    // Glyph 0 stays 0, and a result that is not between 1 and 0xFFFE becomes 0, meaning unmapped.
    const int32_t to = g ? glyph(g) : 0;
    return to > 0 && to < 0xFFFF ? uint16_t(to) : 0;
  };
  int changed = 0;
  for (int32_t i = 0; i < from.ChildCount(); ++i) {
    const TTcmapSubtable* src = from.Subtable(i);
    TTcmapSubtable* made = nullptr;
    for (int32_t j = 0; j < src->ChildCount(); ++j) {
      const uint16_t platform = src->Encoding(j)->platformID, encoding = src->Encoding(j)->encodingID;
      const bool isUnicode = IsUnicodeEncoding(platform, encoding);
      if (TTcmapSubtable* have = cmapTABLE::FindSubtable(&written, platform, encoding)) {
        // Only a subtable of this record alone changes; one that other
        // records share stays as made.
        const bool own = have->ChildCount() == 1 && have->rawBytes.empty() && have->format != 12;
        if (own && trusted && !isUnicode && src->rawBytes.empty() && src->format <= 6 && src->format % 2 == 0) {
          // An encoding the glyphs' Unicode values cannot give (the
          // Macintosh one of a font whose glyphs are those it was read
          // with) maps as the source's did.
          if (have->format == src->format && IsRemapped(have->glyphMap, src->glyphMap, remap)) continue;
          std::vector<uint16_t> map(src->glyphMap.size(), 0);
          ForEachMapped(src->glyphMap, [&](uint32_t c, uint16_t g) { map[c] = remap(g); });
          if (!Fits(map, src->format)) continue;
          // SetFormat empties the map, so the new one was built beforehand and is moved in last.
          have->SetFormat(src->format);
          have->language = src->language;
          std::copy(std::begin(src->leadByte), std::end(src->leadByte), std::begin(have->leadByte));
          have->glyphMap = std::move(map);
        } else if (own && have->format != src->format && Fits(have->glyphMap, src->format) &&
                   (src->format == 0 || src->format == 4 || src->format == 6)) {
          // The glyphs stay as they are and only the format follows the source. The map is moved
          // out because SetFormat would clear it, then brought to the new format's length; Fits
          // has made sure that a cut to 256 entries loses no mapped code.
          std::vector<uint16_t> map = std::move(have->glyphMap);
          have->SetFormat(src->format);
          map.resize(have->glyphMap.size());
          have->glyphMap = std::move(map);
        } else {
          continue;
        }
        written.state = ttsChanged;
        ++changed;
        continue;
      }
      if (made) {
        made->AddEncoding(platform, encoding);
        continue;
      }
      // Held here so that the `continue` paths below free it; it is released only when it joins
      // the table.
      auto sub = std::make_unique<TTcmapSubtable>();
      if (src->format == 14) {
        // The sequences hold source glyph indices and nothing in the written table could replace
        // them, so they depend on the check above.
        if (!trusted) continue;
        sub->format = 14;
        sub->rawBytes = RemapSequences(src->rawBytes, glyph);
        if (sub->rawBytes.empty()) continue;
      } else if (src->format == 12) {
        std::map<uint32_t, uint16_t> map;
        if (isUnicode) {
          // Unicode groups come from the written table's own map and need no source glyph, so an
          // untrusted source can still give the format.
          sub->groups = GroupsOf(unicode);
        } else if (trusted) {
          for (const CmapGroup& g : src->groups)
            for (uint64_t c = g.startCharCode; c <= g.endCharCode && c <= 0x10FFFF; ++c)
              map.emplace(uint32_t(c), remap(uint32_t(g.startGlyphID + (c - g.startCharCode))));
          sub->groups = GroupsOf(map);
        } else {
          continue;
        }
        sub->format = 12;
        sub->language = src->language;
        sub->mapSize = uint32_t(sub->groups.size());
      } else if (src->rawBytes.empty() && (src->format <= 6 && src->format % 2 == 0)) {
        sub->SetFormat(src->format);
        sub->language = src->language;
        if (isUnicode) {
          for (const auto& [code, g] : unicode)
            if (code < sub->glyphMap.size() && (src->format != 0 || g < 256)) sub->glyphMap[code] = g;
        } else if (trusted) {
          std::copy(std::begin(src->leadByte), std::end(src->leadByte), std::begin(sub->leadByte));
          // Inside this lambda `from` is a glyph index and hides the source table of that name.
          ForEachMapped(src->glyphMap, [&](uint32_t c, uint16_t from) {
            const uint16_t g = remap(from);
            if (c < sub->glyphMap.size()) sub->glyphMap[c] = src->format == 0 && g >= 256 ? 0 : g;
          });
        } else {
          continue;
        }
      } else {
        // Other subtables kept as raw bytes are not carried over, because their glyph indices were
        // not decoded and cannot be remapped.
        continue;
      }
      made = sub.release();
      written.AddSubtable(made);
      made->AddEncoding(platform, encoding);
      ++changed;
    }
  }
  return changed;
}

}  // namespace vx
