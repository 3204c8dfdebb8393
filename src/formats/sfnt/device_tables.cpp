/*
 * Converts the small hinting, device-metric and printer tables of a font between their big-endian
 * bytes and editable fields. A Read fetches the table's bytes, parses them through a
 * bounds-checked reader and returns 1, or 0 with an error set when they run short; a Write starts
 * with BeginWrite, builds the bytes in a buffer and hands them to WriteBuffer. Stored counts and
 * vectors can disagree after editing, so the writers take the smaller of the two or pad. The hdmx
 * and LTSH code also depends on the owning file's glyph count, which must be right before either
 * is read or written.
 */
#include "formats/sfnt/device_tables.h"

#include <algorithm>
#include <cstring>

#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/ttf.h"

namespace vx {

namespace {

// A table without a file counts as having no glyphs, so the per-glyph loops below run zero times
// and never touch a null file.
int32_t GlyphCount(const TTObject* t) {
  TTF* f = t->File();
  return f ? f->GetGlyphCount() : 0;
}

// Returns 0 so that a Read can record the short table and leave in one statement.
int Fail(TTF_TABLE* t) {
  t->error = tteShort;
  return 0;
}

}  // namespace

// ------------------------------------------------------------ cvt fpgm prep

void cvtTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  // A source of another table type passes on only what the base class copies.
  if (auto* s = dynamic_cast<const cvtTABLE*>(&source)) values = s->values;
}

int cvtTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  // An odd last byte is dropped: 7 bytes give 3 values. dataSize counts values here, not bytes.
  values.resize(b.size() / 2);
  for (size_t i = 0; i < values.size(); ++i) values[i] = GetS16BE(b.data() + 2 * i);
  dataSize = uint32_t(values.size());
  return 1;
}

int cvtTABLE::Write() {
  if (!BeginWrite()) return 0;
  SfntWriter w;
  // dataSize decides how much is written, and the vector's size guards against a count larger than
  // what is held.
  for (uint32_t i = 0; i < dataSize && i < values.size(); ++i) w.U16(uint16_t(values[i]));
  return WriteBuffer(w);
}

// With a count of 0, `v` is not read and may be null; the old values stay in the vector, but
// dataSize 0 keeps Write from emitting them.
void cvtTABLE::SetValues(const int16_t* v, uint16_t count) {
  state = ttsChanged;
  if (count) values.assign(v, v + count);
  dataSize = count;
}

// Copies the bytes, so the caller keeps its buffer. Here dataSize counts bytes; a size of 0 leaves
// the old bytes in `data` and only zeroes the count.
void fpgmTABLE::SetProgram(const uint8_t* bytes, uint16_t size) {
  state = ttsChanged;
  if (size) data.assign(bytes, bytes + size);
  dataSize = size;
}

void prepTABLE::SetProgram(const uint8_t* bytes, uint16_t size) {
  state = ttsChanged;
  if (size) data.assign(bytes, bytes + size);
  dataSize = size;
}

// ---------------------------------------------------------------------- gasp

void gaspTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const gaspTABLE*>(&source)) {
    version = s->version;
    numRanges = s->numRanges;
    ranges = s->ranges;
  }
}

int gaspTABLE::Reset() {
  TTF_TABLE::Reset();
  version = numRanges = 0;
  ranges.clear();
  return 1;
}

int gaspTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  SfntReader r(b);
  version = r.U16();
  numRanges = r.U16();
  // Checked before the resize, so a count the bytes cannot back leaves an empty table, not one of
  // made-up ranges.
  if (!r.Has(uint64_t(numRanges) * 4)) {
    numRanges = 0;
    ranges.clear();
    return Fail(this);
  }
  ranges.resize(numRanges);
  for (auto& g : ranges) g.rangeMaxPPEM = r.U16(), g.rangeGaspBehavior = r.U16();
  return r.Failed() ? Fail(this) : 1;
}

int gaspTABLE::Write() {
  if (!BeginWrite()) return 0;
  SfntWriter w;
  // The count is written ahead of the ranges, so it is settled first and the header always matches
  // what follows.
  uint16_t n = uint16_t(std::min<size_t>(numRanges, ranges.size()));
  w.U16(version);
  w.U16(n);
  for (uint16_t i = 0; i < n; ++i) w.U16(ranges[i].rangeMaxPPEM), w.U16(ranges[i].rangeGaspBehavior);
  return WriteBuffer(w);
}

// ---------------------------------------------------------------------- hdmx

void hdmxTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const hdmxTABLE*>(&source)) {
    version = s->version;
    numRecords = s->numRecords;
    sizeDeviceRecord = s->sizeDeviceRecord;
    records = s->records;
  }
}

int hdmxTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0;
  numRecords = 0;
  sizeDeviceRecord = 0;
  records.clear();
  return 1;
}

int hdmxTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  SfntReader r(b);
  numRecords = 0;
  records.clear();
  version = r.U16();
  // Implausible headers give an empty table and still return 1: a version above 256, a record
  // count that is negative or above 2048, or a record size above both 64 and twice the glyph
  // count. With 100 glyphs the size limit is 200 bytes; with 10 it is 64.
  if (version > 256) return 1;
  int16_t n = r.S16();
  if (n > 2048 || n < 0) return 1;
  sizeDeviceRecord = r.U32();
  int32_t glyphs = GlyphCount(this);
  if (sizeDeviceRecord > 64 && sizeDeviceRecord > 2u * uint32_t(glyphs)) return 1;
  if (r.Failed()) return Fail(this);
  size_t start = r.Pos();
  // Records are found by the stored stride, not by reading on, so padding after the widths is
  // skipped.
  for (int16_t i = 0; i < n; ++i) {
    // Each record must lie inside the table.
    if (!r.Seek(start + uint64_t(i) * sizeDeviceRecord) || !r.Has(2 + uint64_t(glyphs))) return Fail(this);
    HdmxRecord rec;
    rec.pixelSize = r.U8();
    rec.maxWidth = r.U8();
    rec.widths.resize(size_t(glyphs));
    r.Bytes(rec.widths.data(), rec.widths.size());
    records.push_back(std::move(rec));
  }
  // Set only once all records are in; after a failure part way it is still 0, and Write would emit
  // no records.
  numRecords = n;
  return r.Failed() ? Fail(this) : 1;
}

int hdmxTABLE::Write() {
  if (!BeginWrite()) return 0;
  uint32_t glyphs = uint32_t(GlyphCount(this));
  // Two header bytes plus one width per glyph, rounded up to a multiple of 4: 10 glyphs give 15 &
  // ~3 = 12, with no padding, and 11 give 16, with 3 zeros.
  sizeDeviceRecord = (glyphs + 5) & 0x1FFFC;
  SfntWriter w;
  // numRecords is signed; a negative one is raised to 0 before the cast, which would otherwise
  // make it huge.
  uint16_t n = uint16_t(std::min<size_t>(size_t(std::max<int16_t>(numRecords, 0)), records.size()));
  w.U16(version);
  w.U16(n);
  w.U32(sizeDeviceRecord);
  for (uint16_t i = 0; i < n; ++i) {
    const auto& rec = records[i];
    size_t start = w.Size();
    w.U8(rec.pixelSize);
    w.U8(rec.maxWidth);
    // A record with fewer widths than the font has glyphs is filled with zeros, and surplus widths
    // are left out, to keep the stride.
    for (uint32_t g = 0; g < glyphs; ++g) w.U8(g < rec.widths.size() ? rec.widths[g] : 0);
    w.Zeros(start + sizeDeviceRecord - w.Size());
  }
  return WriteBuffer(w);
}

// ---------------------------------------------------------------------- LTSH

void ltshTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const ltshTABLE*>(&source)) version = s->version;
}

int ltshTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0;
  return 1;
}

// The values go into the file's glyphs, not into this table. Glyphs past the listed count get 1,
// as if they scaled linearly from the smallest size.
int ltshTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  SfntReader r(b);
  version = r.U16();
  uint16_t listed = r.U16();
  TTF* file = File();
  int32_t n = GlyphCount(this);
  for (int32_t i = 0; i < n; ++i) file->GetGlyph(i)->ltsh = i < listed ? r.U8() : 1;
  return r.Failed() ? Fail(this) : 1;
}

int ltshTABLE::Write() {
  TTF* file = File();
  // The values live in the glyphs, so without glyf contents there is nothing to write; this is
  // tested before BeginWrite.
  if (!file || !file->HasContents(kglyf)) return 0;
  if (!BeginWrite()) return 0;
  SfntWriter w;
  // The count field has 16 bits, so the list is capped at what it can state.
  int32_t n = std::min<int32_t>(GlyphCount(this), 0xFFFF);
  w.U16(version);
  w.U16(uint16_t(n));
  for (int32_t i = 0; i < n; ++i) w.U8(file->GetGlyph(i)->ltsh);
  return WriteBuffer(w);
}

// ---------------------------------------------------------------------- VDMX

void vdmxTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const vdmxTABLE*>(&source)) {
    version = s->version;
    numRatios = s->numRatios;
    ratios = s->ratios;
    numRecs = s->numRecs;
    groups = s->groups;
  }
}

int vdmxTABLE::Reset() {
  TTF_TABLE::Reset();
  version = numRatios = numRecs = 0;
  ratios.clear();
  groups.clear();
  return 1;
}

int vdmxTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  SfntReader r(b);
  version = r.U16();
  numRecs = r.U16();
  numRatios = r.U16();
  // Six bytes per ratio: four for the ratio itself and two in the separate offset array that
  // follows all ratios.
  if (!r.Has(uint64_t(numRatios) * 6)) {
    numRatios = numRecs = 0;
    return Fail(this);
  }
  ratios.assign(numRatios, VdmxRatio());
  for (auto& q : ratios) q.bCharSet = r.U8(), q.xRatio = r.U8(), q.yStartRatio = r.U8(), q.yEndRatio = r.U8();
  for (auto& q : ratios) q.offset = r.U16();
  groups.clear();
  for (uint16_t g = 0; g < numRecs; ++g) {
    // Links ratios to the group starting at the current position; several may share one. With 2
    // ratios the first group starts at 6 + 12 = 18, so ratios with offset 18 get group 0.
    for (auto& q : ratios)
      if (q.offset == r.Pos()) q.group = g;
    VdmxGroup grp;
    grp.recs = r.U16();
    grp.startsz = r.U8();
    grp.endsz = r.U8();
    if (!r.Has(uint64_t(grp.recs) * 6)) {
      // Groups read whole before the short one are kept, and the count is cut to match them.
      numRecs = uint16_t(groups.size());
      return Fail(this);
    }
    grp.entries.resize(grp.recs);
    for (auto& e : grp.entries) e.yPelHeight = r.U16(), e.yMax = r.S16(), e.yMin = r.S16();
    groups.push_back(std::move(grp));
  }
  // Ratios that point at no group are dropped (the last moves into the gap).
  for (size_t i = 0; i < ratios.size();) {
    // The index stays put after a removal, so the ratio moved into the gap is tested too.
    if (ratios[i].group == 0xFFFF) {
      ratios[i] = ratios.back();
      ratios.pop_back();
    } else {
      ++i;
    }
  }
  numRatios = uint16_t(ratios.size());
  return r.Failed() ? Fail(this) : 1;
}

int vdmxTABLE::Write() {
  if (!BeginWrite()) return 0;
  uint16_t nRatios = uint16_t(std::min<size_t>(numRatios, ratios.size()));
  uint16_t nRecs = uint16_t(std::min<size_t>(numRecs, groups.size()));
  // Group offsets are 16-bit: groups that would start past 65535 bytes
  // cannot be addressed, so the table refuses to be written.
  uint32_t off = 6 + 6u * nRatios;
  // Offsets are laid out before any byte is written, since the ratios' offsets precede the groups.
  // With 2 ratios and a first group of 3 records, the groups start at 18 and 18 + 4 + 18 = 40.
  for (uint16_t g = 0; g < nRecs; ++g) {
    if (off > 0xFFFF) {
      error = tteInvalid;
      return 0;
    }
    groups[g].offset = uint16_t(off);
    off += 4 + 6u * groups[g].recs;
  }
  SfntWriter w;
  w.U16(version);
  w.U16(nRecs);
  w.U16(nRatios);
  for (uint16_t i = 0; i < nRatios; ++i) {
    const auto& q = ratios[i];
    w.U8(q.bCharSet), w.U8(q.xRatio), w.U8(q.yStartRatio), w.U8(q.yEndRatio);
  }
  for (uint16_t i = 0; i < nRatios; ++i) {
    auto& q = ratios[i];
    if (q.group < nRecs) q.offset = groups[q.group].offset;
    w.U16(q.offset);
  }
  for (uint16_t g = 0; g < nRecs; ++g) {
    const auto& grp = groups[g];
    w.U16(grp.recs);
    w.U8(grp.startsz);
    w.U8(grp.endsz);
    // `recs` rules, as in the offset sums: missing entries are written as default ones, so later
    // groups stay at their computed offsets.
    for (uint16_t e = 0; e < grp.recs; ++e) {
      VdmxEntry v = e < grp.entries.size() ? grp.entries[e] : VdmxEntry();
      w.U16(v.yPelHeight), w.U16(uint16_t(v.yMax)), w.U16(uint16_t(v.yMin));
    }
  }
  return WriteBuffer(w);
}

// ---------------------------------------------------------------------- PCLT

void pcltTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  // The cast limits the assignment to the PCLT fields; the base part was handled by the call
  // above.
  if (auto* s = dynamic_cast<const pcltTABLE*>(&source)) static_cast<pcltFIELDS&>(*this) = *s;
}

// Derives starting metrics from head and hhea if the file has them. An em of 2048, also the
// fallback, gives pitch 1372 (2048 * 0.67, truncated) and xHeight 1024; capHeight takes the
// ascender, or 0 without hhea.
int pcltTABLE::Reset() {
  TTF_TABLE::Reset();
  static_cast<pcltFIELDS&>(*this) = pcltFIELDS();
  TTF* file = File();
  auto* head = file ? file->Get<headTABLE>(khead) : nullptr;
  auto* hhea = file ? file->Get<hheaTABLE>(khhea) : nullptr;
  uint16_t upm = head ? head->unitsPerEm : 2048;
  pitch = uint16_t(upm * 0.67);
  xHeight = uint16_t(upm / 2);
  capHeight = hhea ? uint16_t(hhea->ascender) : 0;
  return 1;
}

PCLTRecord pcltTABLE::Record() const {
  PCLTRecord r;
  r.fontNumber = fontNumber;
  r.pitch = pitch, r.xHeight = xHeight, r.style = style, r.typeFamily = typeFamily, r.capHeight = capHeight;
  r.symbolSet = symbolSet;
  std::memcpy(r.typeface, typeface, sizeof r.typeface);
  std::memcpy(r.characterComplement, characterComplement, sizeof r.characterComplement);
  std::memcpy(r.fileName, fileName, sizeof r.fileName);
  r.strokeWeight = strokeWeight, r.widthType = widthType, r.serifStyle = serifStyle;
  return r;
}

// The counterpart of Record; version, reserved and the table's state are left as they are.
void pcltTABLE::SetRecord(const PCLTRecord& r) {
  fontNumber = r.fontNumber;
  pitch = r.pitch, xHeight = r.xHeight, style = r.style, typeFamily = r.typeFamily, capHeight = r.capHeight;
  symbolSet = r.symbolSet;
  std::memcpy(typeface, r.typeface, sizeof typeface);
  std::memcpy(characterComplement, r.characterComplement, sizeof characterComplement);
  std::memcpy(fileName, r.fileName, sizeof fileName);
  strokeWeight = r.strokeWeight, widthType = r.widthType, serifStyle = r.serifStyle;
}

// The layout is a fixed 54 bytes. A shorter table fails, though the fields have been assigned by
// then; bytes beyond are ignored.
int pcltTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  SfntReader r(b);
  version = r.U32();
  fontNumber = r.U32();
  pitch = r.U16(), xHeight = r.U16(), style = r.U16(), typeFamily = r.U16(), capHeight = r.U16(), symbolSet = r.U16();
  r.Bytes(typeface, 16);
  r.Bytes(characterComplement, 8);
  r.Bytes(fileName, 6);
  strokeWeight = r.S8(), widthType = r.S8();
  serifStyle = r.U8(), reserved = r.U8();
  return r.Failed() ? Fail(this) : 1;
}

int pcltTABLE::Write() {
  if (!BeginWrite()) return 0;
  SfntWriter w;
  w.U32(version);
  w.U32(fontNumber);
  for (uint16_t v : {pitch, xHeight, style, typeFamily, capHeight, symbolSet}) w.U16(v);
  w.Bytes(typeface, 16);
  w.Bytes(characterComplement, 8);
  w.Bytes(fileName, 6);
  w.U8(uint8_t(strokeWeight)), w.U8(uint8_t(widthType)), w.U8(serifStyle), w.U8(reserved);
  return WriteBuffer(w);
}

}  // namespace vx
