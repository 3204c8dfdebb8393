/*
 * Reads, resets, recomputes and writes the sfnt tables that summarise a font or locate its glyphs:
 * head, hhea, vhea, maxp, hmtx, vmtx and loca. The fixed headers go through field lists that serve
 * both reading and writing, while the glyph objects under glyf are the state the tables share. On
 * reading, maxp creates those glyphs, so it comes before loca and the metrics, which fill them in;
 * loca also needs head, and the metrics need hhea or vhea. On writing, glyph offsets must be final
 * before loca, whose Write picks the offset format that head stores. AdjustFileChecksum comes
 * last, over the finished file.
 */
#include "formats/sfnt/header_tables.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "formats/sfnt/device_tables.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/sfnt_fields.h"
#include "formats/sfnt/ttf.h"

namespace vx {

namespace {

// Null when the table belongs to no font or glyf has no contents; the callers then keep their
// stored values instead of deriving them from glyphs.
glyfTABLE* GlyfWithContents(const TTObject* t) {
  TTF* f = t->File();
  return f && f->HasContents(kglyf) ? f->Get<glyfTABLE>(kglyf) : nullptr;
}

// Without a font or a head table this falls back to 2048, the same default a new TTGLYPH has.
uint16_t UnitsPerEm(const TTObject* t) {
  TTF* f = t->File();
  auto* head = f ? f->Get<headTABLE>(khead) : nullptr;
  return head ? head->unitsPerEm : 2048;
}

// The initial target of headTABLE::clock; pointing that at another function changes the modified
// time that head records.
std::time_t SystemClock() { return std::time(nullptr); }

// A glyph that has an outline (points or components) to measure.
bool HasOutline(const TTGLYPH* g) {
  if (g->kind == TTGLYPH::kComposite) return true;
  // A simple glyph that is not resident counts on its kind alone. Only for a resident one does a
  // zero pointCount mean that there is nothing to measure.
  return g->kind == TTGLYPH::kSimple && (g->pointCount > 0 || !g->resident);
}

// The layouts, field by field as the tables lay them out.
#define VX_HEAD(member, width, sign) VX_FIELD(headFIELDS, member, 0, width, sign)
// Row order is file order. The two four-byte rows in front put checkSumAdjustment at byte 8, where
// AdjustFileChecksum patches it.
constexpr FIELD kHeadFields[] = {
    VX_HEAD(version, 4, kUnsigned),
    VX_HEAD(fontRevision, 4, kUnsigned),
    VX_HEAD(checkSumAdjustment, 4, kUnsigned),
    VX_HEAD(magicNumber, 4, kUnsigned),
    VX_HEAD(flags, 2, kUnsigned),
    VX_HEAD(unitsPerEm, 2, kUnsigned),
    VX_HEAD(createdHigh, 4, kUnsigned),
    VX_HEAD(createdLow, 4, kUnsigned),
    VX_HEAD(modifiedHigh, 4, kUnsigned),
    VX_HEAD(modifiedLow, 4, kUnsigned),
    VX_HEAD(xMin, 2, kSigned),
    VX_HEAD(yMin, 2, kSigned),
    VX_HEAD(xMax, 2, kSigned),
    VX_HEAD(yMax, 2, kSigned),
    VX_HEAD(macStyle, 2, kUnsigned),
    VX_HEAD(lowestRecPPEM, 2, kUnsigned),
    VX_HEAD(fontDirectionHint, 2, kSigned),
    VX_HEAD(indexToLocFormat, 2, kSigned),
    VX_HEAD(glyphDataFormat, 2, kSigned),
};
#undef VX_HEAD

// hhea and vhea share one layout.
#define VX_MHEA(member, width, sign) VX_FIELD(MetricsHeaderFIELDS, member, 0, width, sign)
// The names are neutral because advanceMax is a width in hhea and a height in vhea. The rows other
// than reserved take 28 bytes, so reserved has to supply 8, four 16-bit words, to reach the 36
// asserted below.
constexpr FIELD kMetricsHeaderFields[] = {
    VX_MHEA(version, 4, kUnsigned),          VX_MHEA(ascender, 2, kSigned),
    VX_MHEA(descender, 2, kSigned),          VX_MHEA(lineGap, 2, kSigned),
    VX_MHEA(advanceMax, 2, kUnsigned),       VX_MHEA(minLeadingBearing, 2, kSigned),
    VX_MHEA(minTrailingBearing, 2, kSigned), VX_MHEA(maxExtent, 2, kSigned),
    VX_MHEA(caretSlopeRise, 2, kSigned),     VX_MHEA(caretSlopeRun, 2, kSigned),
    VX_MHEA(caretOffset, 2, kSigned),        VX_MHEA(reserved, 2, kSigned),
    VX_MHEA(metricDataFormat, 2, kSigned),   VX_MHEA(numberOfMetrics, 2, kUnsigned),
};
#undef VX_MHEA

// Version 0.5 (CFF outlines) has only the glyph count; version 1.0 adds
// the TrueType limits.
#define VX_MAXP(member) VX_FIELD(maxpFIELDS, member, 0, 2, kUnsigned)
constexpr FIELD kMaxpFields[] = {VX_FIELD(maxpFIELDS, version, 0, 4, kUnsigned), VX_MAXP(numGlyphs)};
constexpr FIELD kMaxpVersion1Fields[] = {
    VX_MAXP(maxPoints),
    VX_MAXP(maxContours),
    VX_MAXP(maxCompositePoints),
    VX_MAXP(maxCompositeContours),
    VX_MAXP(maxZones),
    VX_MAXP(maxTwilightPoints),
    VX_MAXP(maxStorage),
    VX_MAXP(maxFunctionDefs),
    VX_MAXP(maxInstructionDefs),
    VX_MAXP(maxStackElements),
    VX_MAXP(maxSizeOfInstructions),
    VX_MAXP(maxComponentElements),
    VX_MAXP(maxComponentDepth),
};
#undef VX_MAXP
// Only this exact value leaves out the limits; a table with any other version is read and written
// with all 32 bytes.
constexpr uint32_t kMaxpVersionCff = 0x00005000;

static_assert(std::is_standard_layout_v<headFIELDS> && std::is_standard_layout_v<MetricsHeaderFIELDS> &&
                  std::is_standard_layout_v<maxpFIELDS>,
              "the field tables address members by offset");
// Stops the build when a row is dropped, repeated or given a wrong width. For maxp the sum is 6
// bytes for the common part plus 13 limits of 2 bytes.
static_assert(FieldsSize(kHeadFields) == 54 && FieldsSize(kMetricsHeaderFields) == 36 &&
              FieldsSize(kMaxpFields) + FieldsSize(kMaxpVersion1Fields) == 32);

// hhea and vhea share one layout.
int ReadMetricsHeaderTable(TTF_TABLE* t, MetricsHeaderFIELDS& m) {
  std::vector<uint8_t> b;
  if (!t->ReadTableBytes(b)) return 0;
  SfntReader r(b);
  ReadFields(r, &m, kMetricsHeaderFields);
  if (r.Failed()) return t->SetShortFailure(r, "the header");
  return 1;
}

// Trailing glyphs that repeat the last advance share one long metric. A
// count that still describes the glyphs is kept; otherwise the smallest.
uint16_t LongMetricCount(const glyfTABLE* glyf, bool vertical, uint16_t current) {
  // Advances 500, 600, 600, 600 give 2: the count drops from 4 while the advance before the last
  // counted one still equals the final 600. A current count of 3 would be kept, since glyph 3
  // repeats glyph 2, but a current count of 1 would not, since 600 differs from 500. No glyphs
  // give 0. The glyph count is capped because the result goes into a 16-bit field.
  int32_t n = glyf->ChildCount();
  if (n > 0xFFFF) n = 0xFFFF;
  auto adv = [&](int32_t i) { return vertical ? glyf->Glyph(i)->advanceHeight : glyf->Glyph(i)->advanceWidth; };
  if (current >= 1 && current <= n) {
    bool valid = true;
    for (int32_t i = current; valid && i < n; ++i) valid = adv(i) == adv(current - 1);
    if (valid) return current;
  }
  int32_t count = n;
  while (count > 1 && adv(count - 2) == adv(n - 1)) --count;
  return uint16_t(count);
}

}  // namespace

// ---------------------------------------------------------------------- head

std::time_t (*headTABLE::clock)() = SystemClock;

void headTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  // The cast assigns the plain field block alone, leaving the base class members to the base
  // Assign. A source of another type leaves the fields as they were.
  if (auto* s = dynamic_cast<const headTABLE*>(&source)) static_cast<headFIELDS&>(*this) = *s;
}

int headTABLE::Reset() {
  TTF_TABLE::Reset();
  static_cast<headFIELDS&>(*this) = headFIELDS();
  return 1;
}

int64_t headTABLE::ToUnixTime(uint32_t high, uint32_t low) {
  // Both halves zero mean that no date is set, and that is reported as 0 rather than as a date in
  // 1904, where sfnt time starts. The subtraction is signed, so dates before 1970 come out
  // negative.
  if (low == 0 && high == 0) return 0;
  return int64_t((uint64_t(high) << 32) | low) - int64_t(EpochOffset());
}

int headTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  SfntReader r(b);
  ReadFields(r, static_cast<headFIELDS*>(this), kHeadFields);
  if (r.Failed()) return SetShortFailure(r, "the header");
  return 1;
}

int headTABLE::Write() {
  if (!BeginWrite()) return 0;
  // The file's checksum goes in once the whole file is written.
  checkSumAdjustment = 0;
  // std::time returns -1 on failure; the clamp turns this into 1970 instead of letting it wrap to
  // a huge unsigned value. Each write stamps the object itself, not just the file.
  uint64_t now = uint64_t(std::max<std::time_t>(clock(), 0)) + EpochOffset();
  modifiedHigh = uint32_t(now >> 32);
  modifiedLow = uint32_t(now);
  SfntWriter w;
  WriteFields(w, static_cast<const headFIELDS*>(this), kHeadFields);
  return WriteBuffer(w);
}

void headTABLE::UpdateFromGlyphs() {
  glyfTABLE* glyf = GlyfWithContents(this);
  if (!glyf) return;
  state = ttsChanged;
  uint64_t now = uint64_t(std::max<std::time_t>(clock(), 0)) + EpochOffset();
  modifiedHigh = uint32_t(now >> 32);
  modifiedLow = uint32_t(now);
  // The creation date is filled in only when none is set, so rebuilding a font keeps the one it
  // has.
  if (createdHigh == 0 && createdLow == 0) createdHigh = modifiedHigh, createdLow = modifiedLow;
  int16_t x0 = 32767, y0 = 32767, x1 = 0, y1 = 0;
  bool seen = false;
  for (int32_t i = 0; i < glyf->ChildCount(); ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    if (!HasOutline(g)) {
      // While no outline has been met the box is held at zero, which is the result for a font
      // whose glyphs are all empty.
      if (!seen) x0 = y0 = x1 = y1 = 0;
      continue;
    }
    // The first measured glyph replaces those zeros with extremes. After an empty glyph 0, a glyph
    // running from 50 to 600 in x gives 50 and 600, not 0 and 600.
    if (!seen) x0 = y0 = 32767, x1 = y1 = -32767;
    seen = true;
    x0 = std::min(x0, g->xMin);
    y0 = std::min(y0, g->yMin);
    x1 = std::max(x1, g->xMax);
    y1 = std::max(y1, g->yMax);
  }
  // The loop did not run, so the starting value 32767 would otherwise be stored as the box
  // minimum.
  if (glyf->ChildCount() == 0) x0 = y0 = x1 = y1 = 0;
  xMin = x0, yMin = y0, xMax = x1, yMax = y1;
}

// Needs the complete file in the output, with head's Write having put zero in the checksum field,
// and `offset` giving the place of head in the file.
int headTABLE::AdjustFileChecksum() {
  TTF_FILE* f = ResolveOutput();
  if (!f) return 0;
  int32_t total = f->GetLength();
  uint32_t sum = 0;
  // A file in memory is summed where it is.
  if (auto* ram = dynamic_cast<TTF_FILE_RAM*>(f); ram && ram->block && total > 0 && total <= ram->dataLength) {
    sum = SfntChecksum(ram->block, size_t(total));
  } else {
    // The four extra zero bytes lie past the data and give the buffer storage even when the file
    // length is 0.
    std::vector<uint8_t> all(size_t(std::max(total, 0)) + 4, 0);
    f->Seek(0, 0);
    int32_t got = total > 0 ? f->Read(all.data(), total) : 0;
    if (got != total) {
      // Read in pieces: some files hand out at most a window per call.
      int32_t done = std::max(got, 0);
      // Continues after what the first call delivered: with 100 bytes and a window of 40, that
      // call gives 40 and this loop adds 40 and 20. A return of 0 or less ends it, since otherwise
      // it would never finish.
      while (done < total) {
        int32_t n = f->Read(all.data() + done, total - done);
        if (n <= 0) break;
        done += n;
      }
      if (done != total) {
        error = tteShort;
        return 0;
      }
    }
    sum = SfntChecksum(all.data(), size_t(std::max(total, 0)));
  }
  // Chosen so that the whole file, this field included, sums to 0xB1B0AFBA, as the sfnt format
  // asks. The subtraction wraps modulo 2^32; a sum of 0x10000000 gives 0xA1B0AFBA. It holds only
  // because the field was zero while the file was summed.
  checkSumAdjustment = 0xB1B0AFBAu - sum;
  uint8_t v[4];
  PutU32BE(v, checkSumAdjustment);
  // Bytes 0 to 7 of head are version and fontRevision, so the field starts at 8.
  f->Seek(int32_t(offset + 8), 0);
  if (f->Write(v, 4) != 4) {
    error = tteNoFile;
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- hhea, vhea

void hheaTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const hheaTABLE*>(&source)) static_cast<MetricsHeaderFIELDS&>(*this) = *s;
}

int hheaTABLE::Reset() {
  TTF_TABLE::Reset();
  static_cast<MetricsHeaderFIELDS&>(*this) = MetricsHeaderFIELDS();
  // The defaults scale with the units per em that head holds at this moment, so head should be set
  // up first. The casts cut towards zero: 2048 gives 1536, -348 and 61.
  uint16_t upm = UnitsPerEm(this);
  ascender = int16_t(upm * 0.75);
  descender = int16_t(upm * -0.17);
  lineGap = int16_t(upm * 0.03);
  caretSlopeRise = 1;
  return 1;
}

int hheaTABLE::Read() { return ReadMetricsHeaderTable(this, *this); }

int hheaTABLE::Write() {
  if (!BeginWrite()) return 0;
  // hhea is laid out before hmtx: its metric count must already describe
  // the hmtx that follows. The summary values are left as read or set
  // (UpdateFromGlyphs recomputes them when the font is built).
  if (auto* glyf = GlyfWithContents(this)) numberOfMetrics = LongMetricCount(glyf, false, numberOfMetrics);
  SfntWriter w;
  WriteFields(w, static_cast<const MetricsHeaderFIELDS*>(this), kMetricsHeaderFields);
  return WriteBuffer(w);
}

void hheaTABLE::UpdateFromGlyphs() {
  glyfTABLE* glyf = GlyfWithContents(this);
  if (!glyf) return;
  state = ttsChanged;
  int32_t advMax = 0, minL = 32767, minR = 32767, extent = 0;
  for (int32_t i = 0; i < glyf->ChildCount(); ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    // Taken before the outline test, so a space counts towards the widest advance but not towards
    // the bearings or the extent.
    advMax = std::max<int32_t>(advMax, g->advanceWidth);
    if (!HasOutline(g)) continue;
    int32_t w = g->xMax - g->xMin;
    minL = std::min<int32_t>(minL, g->leftSideBearing);
    // An advance of 600, a left bearing of 50 and a box 480 wide leave 600 - 530 = 70 on the
    // trailing side, and an extent of 530.
    minR = std::min<int32_t>(minR, g->advanceWidth - (g->leftSideBearing + w));
    extent = std::max<int32_t>(extent, g->leftSideBearing + w);
  }
  advanceMax = uint16_t(advMax);
  minLeadingBearing = int16_t(minL);
  minTrailingBearing = int16_t(minR);
  maxExtent = int16_t(extent);
  numberOfMetrics = LongMetricCount(glyf, false, numberOfMetrics);
}

void vheaTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const vheaTABLE*>(&source)) static_cast<MetricsHeaderFIELDS&>(*this) = *s;
}

int vheaTABLE::Reset() {
  TTF_TABLE::Reset();
  static_cast<MetricsHeaderFIELDS&>(*this) = MetricsHeaderFIELDS();
  return 1;
}

int vheaTABLE::Read() { return ReadMetricsHeaderTable(this, *this); }

int vheaTABLE::Write() {
  if (!BeginWrite()) return 0;
  if (auto* glyf = GlyfWithContents(this)) numberOfMetrics = LongMetricCount(glyf, true, numberOfMetrics);
  SfntWriter w;
  WriteFields(w, static_cast<const MetricsHeaderFIELDS*>(this), kMetricsHeaderFields);
  return WriteBuffer(w);
}

void vheaTABLE::UpdateFromGlyphs() {
  glyfTABLE* glyf = GlyfWithContents(this);
  if (!glyf) return;
  state = ttsChanged;
  // Only the two published versions are written.
  if (version != 0x00010000 && version != 0x00011000) version = 0x00010000;
  // The same folding as in hhea, turned upright: an advance height of 1000, a top bearing of 100
  // and a box 700 high give a trailing bearing of 200 and an extent of 800.
  int32_t advMax = 0, minT = 32767, minB = 32767, extent = 0;
  for (int32_t i = 0; i < glyf->ChildCount(); ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    advMax = std::max<int32_t>(advMax, g->advanceHeight);
    if (!HasOutline(g)) continue;  // an empty glyph has no bearings
    int32_t h = g->yMax - g->yMin;
    minT = std::min<int32_t>(minT, g->topSideBearing);
    minB = std::min<int32_t>(minB, g->advanceHeight - (g->topSideBearing + h));
    extent = std::max<int32_t>(extent, g->topSideBearing + h);
  }
  advanceMax = uint16_t(advMax);
  minLeadingBearing = int16_t(minT);
  minTrailingBearing = int16_t(minB);
  maxExtent = int16_t(extent);
  numberOfMetrics = LongMetricCount(glyf, true, numberOfMetrics);
}

// ---------------------------------------------------------------------- maxp

void maxpTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const maxpTABLE*>(&source)) static_cast<maxpFIELDS&>(*this) = *s;
}

int maxpTABLE::Reset() {
  TTF_TABLE::Reset();
  static_cast<maxpFIELDS&>(*this) = maxpFIELDS();
  return 1;
}

int maxpTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  SfntReader r(b);
  ReadFields(r, static_cast<maxpFIELDS*>(this), kMaxpFields);
  if (version != kMaxpVersionCff) ReadFields(r, static_cast<maxpFIELDS*>(this), kMaxpVersion1Fields);
  if (r.Failed()) return SetShortFailure(r, "the header");
  TTF* file = File();
  // Creates the glyph objects that loca and the metrics tables later address by index. Old
  // children go first, so reading maxp again does not double them, and a glyf that is already read
  // keeps its glyphs.
  if (auto* glyf = file ? file->Get<glyfTABLE>(kglyf) : nullptr)
    if (glyf->state != ttsRead) {
      glyf->DeleteChildren();
      glyf->children.reserve(numGlyphs);
      for (uint16_t i = 0; i < numGlyphs; ++i) glyf->AddChild(new TTGLYPH());
    }
  return 1;
}

int maxpTABLE::Write() {
  if (!BeginWrite()) return 0;
  TTF* file = File();
  auto* glyf = file ? file->Get<glyfTABLE>(kglyf) : nullptr;
  // The glyph count is the glyf table's, when there is one.
  maxpFIELDS out = *this;
  // The count goes into the copy, so writing leaves the object's own numGlyphs alone. It is capped
  // because 65536 would wrap to 0 in the 16-bit field.
  if (glyf) out.numGlyphs = uint16_t(std::min<int32_t>(glyf->ChildCount(), 0xFFFF));
  SfntWriter w;
  WriteFields(w, &out, kMaxpFields);
  if (version != kMaxpVersionCff) WriteFields(w, &out, kMaxpVersion1Fields);
  return WriteBuffer(w);
}

void maxpTABLE::UpdateFromGlyphs() {
  glyfTABLE* glyf = GlyfWithContents(this);
  if (!glyf) return;
  state = ttsChanged;
  // Only limits that can be measured from glyphs and programs are cleared. Zones, twilight points,
  // storage, function and instruction definitions and stack depth keep their values.
  maxPoints = maxContours = maxCompositePoints = maxCompositeContours = 0;
  maxSizeOfInstructions = maxComponentElements = maxComponentDepth = 0;
  TTF* file = File();
  // maxSizeOfInstructions covers the font-wide programs fpgm and prep as well as the glyphs' own
  // instructions, so it starts from the larger of these two.
  if (auto* fpgm = file->Get<fpgmTABLE>(kfpgm))
    maxSizeOfInstructions = std::max<uint16_t>(maxSizeOfInstructions, uint16_t(fpgm->dataSize));
  if (auto* prep = file->Get<prepTABLE>(kprep))
    maxSizeOfInstructions = std::max<uint16_t>(maxSizeOfInstructions, uint16_t(prep->dataSize));
  for (int32_t i = 0; i < glyf->ChildCount(); ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    if (g->kind == TTGLYPH::kSimple) {
      // The inner max comes before the cast because a negative count such as -1 would turn into
      // 65535 and win.
      maxContours = std::max<uint16_t>(maxContours, uint16_t(std::max<int16_t>(g->numberOfContours, 0)));
      maxPoints = std::max<uint16_t>(maxPoints, uint16_t(std::max<int16_t>(g->pointCount, 0)));
      maxSizeOfInstructions = std::max<uint16_t>(maxSizeOfInstructions, uint16_t(g->instructions.size()));
    } else if (g->kind == TTGLYPH::kComposite) {
      // Composites feed the composite limits alone, so maxPoints and maxContours describe simple
      // glyphs; only the instruction size is shared by both kinds.
      maxComponentDepth = std::max(maxComponentDepth, glyf->ComponentDepth(i));
      maxCompositePoints = std::max(maxCompositePoints, glyf->CompositePointCount(i));
      maxCompositeContours = std::max(maxCompositeContours, glyf->CompositeContourCount(i));
      maxSizeOfInstructions = std::max(maxSizeOfInstructions, glyf->CompositeInstructionSize(i));
      maxComponentElements = std::max<uint16_t>(maxComponentElements, uint16_t(g->components.size()));
    }
  }
}

// ---------------------------------------------------------------- hmtx, vmtx

namespace {

template <class Header>
int ReadMetrics(TTF_TABLE* t, bool vertical) {
  TTF* file = t->File();
  glyfTABLE* glyf = file && file->HasContents(kglyf) ? file->Get<glyfTABLE>(kglyf) : nullptr;
  Header* hdr =
      file && file->HasContents(vertical ? kvhea : khhea) ? file->Get<Header>(vertical ? kvhea : khhea) : nullptr;
  // Without the glyphs and the long metric count the bytes cannot be split into records, so the
  // generic Read takes over. The qualified name bypasses virtual dispatch, which would lead
  // straight back here.
  if (!glyf || !hdr) return t->TTF_TABLE::Read();
  std::vector<uint8_t> b;
  if (!t->ReadTableBytes(b)) return 0;
  SfntReader r(b);
  uint16_t advance = 0;
  for (int32_t i = 0; i < glyf->ChildCount(); ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    // Past the long metrics only bearings are stored, and `advance` keeps the last value read.
    // With 4 glyphs and 2 long metrics the table takes 2 * 4 + 2 * 2 = 12 bytes, and glyphs 2 and
    // 3 get the advance of glyph 1.
    if (i < hdr->numberOfMetrics) advance = r.U16();
    int16_t bearing = r.S16();
    if (r.Failed()) return t->SetShortFailure(r, "the metrics of glyph " + std::to_string(i));
    if (vertical)
      g->advanceHeight = advance, g->topSideBearing = bearing;
    else
      g->advanceWidth = advance, g->leftSideBearing = bearing;
  }
  return 1;
}

template <class Header>
int WriteMetrics(TTF_TABLE* t, bool vertical) {
  TTF* file = t->File();
  glyfTABLE* glyf = file && file->HasContents(kglyf) ? file->Get<glyfTABLE>(kglyf) : nullptr;
  Header* hdr =
      file && file->HasContents(vertical ? kvhea : khhea) ? file->Get<Header>(vertical ? kvhea : khhea) : nullptr;
  if (!glyf) return t->TTF_TABLE::Write();
  if (!t->BeginWrite()) return 0;
  // With no header there is no count to tell a reader where the long metrics end, so no records
  // are written and the call still succeeds.
  if (!hdr) return 1;
  // The header's own Write made the same choice. A count that fits is returned unchanged, so both
  // tables agree as long as no advance or glyph count changes between the two writes.
  hdr->numberOfMetrics = LongMetricCount(glyf, vertical, hdr->numberOfMetrics);
  SfntWriter w;
  for (int32_t i = 0; i < glyf->ChildCount(); ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    if (i < hdr->numberOfMetrics) w.U16(vertical ? g->advanceHeight : g->advanceWidth);
    w.U16(uint16_t(vertical ? g->topSideBearing : g->leftSideBearing));
  }
  return t->WriteBuffer(w);
}

}  // namespace

int hmtxTABLE::Read() { return ReadMetrics<hheaTABLE>(this, false); }
int hmtxTABLE::Write() { return WriteMetrics<hheaTABLE>(this, false); }
int vmtxTABLE::Read() { return ReadMetrics<vheaTABLE>(this, true); }
int vmtxTABLE::Write() { return WriteMetrics<vheaTABLE>(this, true); }

// ---------------------------------------------------------------------- loca

int locaTABLE::Read() {
  TTF* file = File();
  glyfTABLE* glyf = file ? file->Get<glyfTABLE>(kglyf) : nullptr;
  if (!glyf) return TTF_TABLE::Read();
  // The offsets by which the glyphs are found are about to be replaced.
  glyf->loaded = false;
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  auto* head = file->Get<headTABLE>(khead);
  // head must be read before this; without it the offsets are taken as short.
  bool longFormat = head && head->indexToLocFormat != 0;
  SfntReader r(b);
  // Short entries store half the offset: 0x0100 means byte 512.
  auto next = [&]() -> uint32_t { return longFormat ? r.U32() : uint32_t(r.U16()) * 2; };
  int32_t n = glyf->ChildCount();
  // There is one offset more than there are glyphs, because each glyph ends where the next begins.
  // Three glyphs need 8 bytes in the short format. Checking the size here means that next() cannot
  // run out in the loop.
  if (!r.Has(uint64_t(n + 1) * (longFormat ? 4 : 2)))
    return SetFailure(tteShort, 0,
                      "the table holds " + std::to_string(b.size()) + " bytes, too few for the " +
                          std::to_string(n + 1) + (longFormat ? " long" : " short") + " offsets of " +
                          std::to_string(n) + " glyphs");
  uint32_t current = next();
  int32_t i = 0;
  for (; i < n; ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    uint32_t following = next();
    g->offset = current;
    // Offsets 0, 100, 100, 240 give lengths 100, 0 and 140; two equal offsets mark an empty glyph.
    g->length = following >= current ? following - current : 0;
    // An offset that goes backwards ends the usable part of the table. With 0, 100, 0 glyph 1
    // keeps offset 100 with length 0, and the increment makes the loop below begin at the glyph
    // after it.
    if ((current != 0 && following == 0) || following < current) {
      ++i;
      break;
    }
    current = following;
  }
  for (; i < n; ++i) glyf->Glyph(i)->offset = glyf->Glyph(i)->length = 0;
  return 1;
}

int locaTABLE::Write() {
  TTF* file = File();
  glyfTABLE* glyf = file ? file->Get<glyfTABLE>(kglyf) : nullptr;
  if (!BeginWrite()) return 0;
  if (!glyf) return 1;
  int32_t n = glyf->ChildCount();
  uint64_t end = 0;
  // Looks from the back for the end of the glyph data, passing over trailing glyphs whose offset
  // and length are both zero.
  for (int32_t i = n - 1; i >= 0; --i) {
    TTGLYPH* g = glyf->Glyph(i);
    if (uint64_t(g->offset) + g->length != 0) {
      end = uint64_t(g->offset) + g->length;
      break;
    }
  }
  // A short entry holds half the offset in 16 bits: 0x1FFFE fits as 0xFFFF, but 0x20000 would need
  // 0x10000. Halving also loses an odd byte, so the short format relies on the four-byte padding
  // of glyph records.
  bool longFormat = end > 0x1FFFF;
  // The file carries this format only if head is written after this point.
  if (auto* head = file->Get<headTABLE>(khead)) head->indexToLocFormat = longFormat ? 1 : 0;
  SfntWriter w;
  auto put = [&](uint64_t v) {
    if (longFormat)
      w.U32(uint32_t(v));
    else
      w.U16(uint16_t(v / 2));
  };
  // The first entry is the start of glyph 0, and each later one is the end of a glyph and the
  // start of the next. The records must therefore lie back to back from 0 in index order, with an
  // empty glyph placed at the running position: 0+100, 100+0 and 100+140 give 0, 100, 100, 240.
  put(0);
  for (int32_t i = 0; i < n; ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    put(uint64_t(g->offset) + g->length);
  }
  return WriteBuffer(w);
}

}  // namespace vx
