#include "opentype/ot_glyph_list.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "model/encoding/name_table.h"
#include "opentype/ot_data.h"

namespace {

// A glyph list or class definition never holds more entries than there are
// glyph ids; more means overlapping or forged ranges.
constexpr size_t kMaxListGlyphs = 65536;

void CheckListSize(size_t size) {
  if (size > kMaxListGlyphs) throw OT_EXCEPTION(OT_ERR_COUNTS);
}

// Room in the list for the glyphs of the ranges at the buffer's position
// (six bytes each, the first and last id first), read as they stand: the
// reading proper then appends without moving the list. Nothing when the
// ranges do not all lie within the table, when ids are mapped (the mapped
// ranges may differ), and never more than a list holds or the table may
// still make.
void ReserveForRanges(std::vector<OT_GLYPHREF>& list, const OT_DATA& buffer, uint16_t ranges) {
  if (!buffer.glyphMap.empty() || buffer.position > buffer.length ||
      uint64_t(ranges) * 6 > buffer.length - buffer.position)
    return;
  const uint8_t* p = buffer.data + buffer.position;
  size_t total = 0;
  for (uint16_t r = 0; r < ranges; ++r, p += 6) {
    const uint16_t start = uint16_t(p[0] << 8 | p[1]), end = uint16_t(p[2] << 8 | p[3]);
    if (end >= start) total += end - start + 1u;
  }
  total = std::min({total, kMaxListGlyphs, buffer.glyphBudget});
  if (list.size() + total > list.capacity()) list.reserve(list.size() + total);
}

// Appends the references of n glyph ids, id(i) giving the i-th, where the
// list already has room for all: each is written in its place (as
// OT_GLYPHREF::Append would put it) instead of pushed one by one. A list
// without the room is left alone: false.
template <class IdAt>
bool AppendInRoom(std::vector<OT_GLYPHREF>& list, const OT_GLYPHSOURCE* font, size_t n, IdAt id) {
  const size_t at = list.size();
  if (n > list.capacity() - at) return false;
  list.resize(at + n);
  OT_GLYPHREF* out = list.data() + at;
  size_t i = 0;
  try {
    for (; i < n; ++i) {
      const uint16_t glyphId = id(i);
      // The kept reference copied here, the rest resolved as Resolve does.
      if (const OT_GLYPHREF* known = font ? font->ResolvedBefore(glyphId) : nullptr)
        out[i] = *known;
      else
        OT_GLYPHREF::Resolve(out[i], font, glyphId);
    }
  } catch (...) {
    list.resize(at + i);
    throw;
  }
  return true;
}

}  // namespace

void OT_GLYPHREF::SetName(const char* text, int16_t index) {
  if (!text) return;
  std::strncpy(name, text, 63);
  name[63] = 0;
  nameIndex = index;
}

void OT_GLYPHREF::Clear() {
  name[0] = 0;
  nameIndex = -1;
  glyphId = 0xFFFF;
}

bool OT_GLYPHREF::SameGlyph(const OT_GLYPHREF& other) const {
  if (nameIndex >= 0 && other.nameIndex >= 0) return nameIndex == other.nameIndex;
  return std::strcmp(name, other.name) == 0;
}

void OT_GLYPHREF::ResolveAnew(OT_GLYPHREF& reference, const OT_GLYPHSOURCE* font, uint16_t glyphId) {
  // Without a font the id is still kept, under its fallback name, so that
  // the data stays usable (and writable) before it is attached to glyphs.
  auto fallback = [glyphId] {
    char text[8] = "_";
    *std::to_chars(text + 1, text + sizeof text - 1, glyphId).ptr = 0;
    return std::string(text);
  };
  reference.name[0] = 0;
  reference.nameIndex = -1;
  reference.glyphId = glyphId;
  reference.glyphClass = 0;
  if (!font || !font->GlyphExists(glyphId)) {
    reference.SetName(fallback().c_str());
    return;
  }
  reference.glyphClass = font->GlyphClass(glyphId);
  std::string n = font->GlyphName(glyphId);
  if (n.empty()) n = fallback();
  // The name's place in the global glyph-name table, when it has one that
  // fits the 16-bit field.
  int index = NAMETABLE::global ? NAMETABLE::global->FindName(n.c_str()) : -1;
  reference.SetName(n.c_str(), int16_t(index >= 0 && index <= INT16_MAX ? index : -1));
  font->KeepResolved(reference);
}

bool IsAutoGlyphName(const char* name) {
  if (!name || !name[0]) return true;
  if (name[0] != '_' || !name[1]) return false;
  for (const char* p = name + 1; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

int32_t OT_COVERAGE::IndexOf(const OT_GLYPHREF& glyph) const {
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (glyphs[i].SameGlyph(glyph)) return int32_t(i);
  return -1;
}

bool OT_COVERAGE::Equals(const OT_COVERAGE& other) const {
  if (glyphs.size() != other.glyphs.size()) return false;
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (!glyphs[i].SameGlyph(other.glyphs[i])) return false;
  return true;
}

bool OT_COVERAGE::MatchAt(const OT_COVERAGE& run, int32_t position, int32_t count) const {
  if (count > Count() || position < 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (position + i >= run.Count()) return false;
    if (!glyphs[size_t(i)].SameGlyph(run.glyphs[size_t(position + i)])) return false;
  }
  return true;
}

bool OT_COVERAGE::Refresh(const OT_GLYPHSOURCE* font) {
  bool renamed = false;
  for (OT_GLYPHREF& g : glyphs) renamed |= OT_GLYPHREF::ResolveAgain(g, font);
  return renamed;
}

void OT_COVERAGE::Read(OT_COVERAGE& coverage, OT_DATA& buffer, uint32_t offset, const OT_GLYPHSOURCE* font) {
  uint16_t format = buffer.ReadU16(offset);
  if (format == 1) {
    uint16_t count = buffer.ReadU16();
    buffer.SpendGlyphs(count);
    // Room for the ids the table can still hold, two bytes each.
    const uint32_t left = buffer.position < buffer.length ? (buffer.length - buffer.position) / 2 : 0;
    coverage.glyphs.reserve(coverage.glyphs.size() + std::min<uint32_t>(count, left));
    // Ids as they stand, all within the table: taken from the bytes at once.
    if (buffer.glyphMap.empty() && count <= left) {
      const uint8_t* p = buffer.data + buffer.position;
      if (AppendInRoom(coverage.glyphs, font, count,
                       [p](size_t i) { return uint16_t(p[2 * i] << 8 | p[2 * i + 1]); })) {
        buffer.position += 2u * count;
        return;
      }
    }
    for (uint16_t i = 0; i < count; ++i) {
      uint16_t id = buffer.RemapGlyph(buffer.ReadU16());
      OT_GLYPHREF::Append(coverage.glyphs, font, id);
    }
  } else if (format == 2) {
    uint16_t ranges = buffer.ReadU16();
    ReserveForRanges(coverage.glyphs, buffer, ranges);
    for (uint16_t r = 0; r < ranges; ++r) {
      uint16_t start = buffer.RemapGlyph(buffer.ReadU16());
      uint16_t end = buffer.RemapGlyph(buffer.ReadU16());
      buffer.ReadU16();  // start coverage index
      if (end < start) throw OT_EXCEPTION(OT_ERR_COUNTS);
      CheckListSize(coverage.glyphs.size() + (end - start + 1u));
      buffer.SpendGlyphs(end - start + 1u);
      if (AppendInRoom(coverage.glyphs, font, end - start + 1u, [start](size_t i) { return uint16_t(start + i); }))
        continue;
      for (uint32_t id = start; id <= end; ++id) {
        OT_GLYPHREF::Append(coverage.glyphs, font, uint16_t(id));
      }
    }
  } else {
    throw OT_EXCEPTION(OT_ERR_UNSUPPORTED);
  }
}

void OT_COVERAGE::Write(const OT_COVERAGE& coverage, std::ostream& out, const OT_DATA& data, int32_t start,
                        int32_t count, int mode) {
  if (coverage.classIndex >= 0 && size_t(coverage.classIndex) < data.classRecords.size()) {
    if (start == 0) out << "@" << data.classRecords[size_t(coverage.classIndex)].name;
    return;
  }
  int32_t n = coverage.Count();
  if (start >= 1 && count < 0) return;
  int32_t end = count < 0 ? n : std::min<int64_t>(int64_t(start) + count, n);
  if (start < 0 || start >= end) return;
  if (end - start == 1 && mode != 2) {
    out << data.FeatureGlyphName(coverage.glyphs[size_t(start)]);
    return;
  }
  // The list in one piece: a stream write per name and blank cost more
  // than the names.
  std::string text;
  if (mode) text += '[';
  for (int32_t i = start; i < end; ++i) {
    if (i > start) text += ' ';
    text += data.FeatureGlyphName(coverage.glyphs[size_t(i)]);
  }
  if (mode) text += ']';
  out << text;
}

int32_t OT_CLASSDEFINITION::CollectClass(OT_COVERAGE& coverage, uint16_t cls) const {
  int32_t n = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (classes[i] == cls) {
      coverage.glyphs.push_back(glyphs[i]);
      ++n;
    }
  }
  return n;
}

void OT_CLASSDEFINITION::CollectClasses(std::vector<OT_COVERAGE>& lists) const {
  // Each list is given the room its class takes first, so that none moves
  // as it fills and none holds more room than its glyphs.
  std::vector<uint32_t> counts(lists.size());
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (classes[i] > 0 && classes[i] < lists.size()) ++counts[classes[i]];
  for (size_t c = 1; c < lists.size(); ++c)
    if (counts[c]) lists[c].glyphs.reserve(lists[c].glyphs.size() + counts[c]);
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (classes[i] > 0 && classes[i] < lists.size()) lists[classes[i]].glyphs.push_back(glyphs[i]);
}

void OT_CLASSDEFINITION::Read(OT_CLASSDEFINITION& definition, OT_DATA& buffer, uint32_t offset,
                              const OT_GLYPHSOURCE* font) {
  uint16_t format = buffer.ReadU16(offset);
  if (format == 1) {
    uint16_t start = buffer.RemapGlyph(buffer.ReadU16());
    uint16_t count = buffer.ReadU16();
    buffer.SpendGlyphs(count);
    for (uint16_t i = 0; i < count; ++i) {
      uint16_t cls = buffer.ReadU16();
      OT_GLYPHREF::Append(definition.glyphs, font, uint16_t(start + i));
      definition.classes.push_back(cls);
    }
  } else if (format == 2) {
    uint16_t ranges = buffer.ReadU16();
    for (uint16_t r = 0; r < ranges; ++r) {
      uint16_t start = buffer.RemapGlyph(buffer.ReadU16());
      uint16_t end = buffer.RemapGlyph(buffer.ReadU16());
      uint16_t cls = buffer.ReadU16();
      if (end < start) throw OT_EXCEPTION(OT_ERR_COUNTS);
      CheckListSize(definition.glyphs.size() + (end - start + 1u));
      buffer.SpendGlyphs(end - start + 1u);
      for (uint32_t id = start; id <= end; ++id) {
        OT_GLYPHREF::Append(definition.glyphs, font, uint16_t(id));
        definition.classes.push_back(cls);
      }
    }
  } else {
    throw OT_EXCEPTION(OT_ERR_UNSUPPORTED);
  }
}

void OT_VALUE::Read(OT_VALUE& value, OT_BUFFER& buffer, uint32_t position, uint16_t format) {
  value = OT_VALUE();
  buffer.Seek(position);
  for (int bit = 0; bit < 12; ++bit)
    if (format & (1u << bit)) value.v[bit] = buffer.ReadS16();
}

char* OT_VALUE::Print(const OT_VALUE& value, char* at) {
  if (!value.XPlacement() && !value.YPlacement() && !value.YAdvance())
    return std::to_chars(at, at + kTextRoom, value.XAdvance()).ptr;
  return PrintFull(value, at);
}

char* OT_VALUE::PrintFull(const OT_VALUE& value, char* at) {
  // Four numbers of at most six characters, a bracket each side and three
  // blanks: 29 characters.
  char* p = at;
  *p++ = '<';
  for (int i = 0; i < 4; ++i) {
    if (i) *p++ = ' ';
    p = std::to_chars(p, at + kTextRoom, value.v[i]).ptr;
  }
  *p++ = '>';
  return p;
}

void OT_VALUE::Write(const OT_VALUE& value, std::ostream& out) {
  char text[kTextRoom];
  out.write(text, Print(value, text) - text);
}

void OT_VALUE::WriteFull(const OT_VALUE& value, std::ostream& out) {
  char text[kTextRoom];
  out.write(text, PrintFull(value, text) - text);
}

void ReadAnchor(OT_BUFFER& buffer, uint32_t offset, OT_ANCHOR& anchor) {
  uint16_t format = buffer.ReadU16(offset);
  anchor.name.clear();
  if (format >= 1 && format <= 3) {
    anchor.x = buffer.ReadS16();
    anchor.y = buffer.ReadS16();
    if (format == 2) anchor.point = buffer.ReadU16();
  }
}

void WriteAnchor(std::ostream& out, const OT_ANCHOR& anchor) {
  if (!anchor.Present()) {
    out << "0";
    return;
  }
  out << anchor.x << " " << anchor.y;
  if (anchor.point >= 0) out << " " << anchor.point;
}
