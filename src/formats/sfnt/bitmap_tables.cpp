/*
 * Reads and writes the embedded bitmaps of an sfnt font: an index table that says where each
 * strike keeps its images, a data table holding the images, and a table of scaled strikes. Reading
 * the images needs the index of the same file to be read first, since its strikes and index
 * subtables give the position and glyph of each image. Writing runs the other way: the image table
 * lays out its data, then throws away the index's strikes and builds them again with new offsets,
 * so the index must be written after it. In memory an image is a bitmap with rows padded to 16
 * bits, whichever supported layout it came from. Failures are reported with a position and a
 * reason that names the strike.
 */
#include "formats/sfnt/bitmap_tables.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/ttf.h"

namespace vx {

// The base-2 logarithm of the bits per pixel, so that 1 << shift gives the depth back: 4 gives 2,
// and 1 << 2 is 4. A depth not listed gives 0 and is handled as one bit per pixel.
uint8_t BitDepthShift(uint8_t bitDepth) {
  switch (bitDepth) {
    case 2:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    default:
      return 0;
  }
}

// ------------------------------------------------------------------ records

void TTBitglyphTable::Assign(const TTObject& source) {
  TTObject::Assign(source);
  // A source of another class gives null here: the base part has been taken over, and the fields
  // of this class keep their values.
  if (auto* s = dynamic_cast<const TTBitglyphTable*>(&source)) {
    glyphIndex = s->glyphIndex, rowBytes = s->rowBytes, height = s->height, width = s->width;
    advance = s->advance, bearingX = s->bearingX, bottom = s->bottom, shift = s->shift, bitmap = s->bitmap;
  }
}

void TTBitmapTable::Assign(const TTObject& source) {
  TTObject::Assign(source);
  if (auto* s = dynamic_cast<const TTBitmapTable*>(&source)) {
    ppem = s->ppem, bitDepth = s->bitDepth, ascender = s->ascender, descender = s->descender;
    std::memcpy(lineMetrics, s->lineMetrics, sizeof lineMetrics);
  }
}

void IndexSubTableArray::Assign(const TTObject& source) {
  TTObject::Assign(source);
  if (auto* s = dynamic_cast<const IndexSubTableArray*>(&source)) {
    firstGlyphIndex = s->firstGlyphIndex, lastGlyphIndex = s->lastGlyphIndex;
    additionalOffsetToIndexSubtable = s->additionalOffsetToIndexSubtable;
    indexFormat = s->indexFormat, imageFormat = s->imageFormat, imageDataOffset = s->imageDataOffset;
    offsets = s->offsets, imageSize = s->imageSize;
    std::memcpy(bigGlyphMetrics, s->bigGlyphMetrics, 8);
    glyphCount = s->glyphCount, pairGlyphs = s->pairGlyphs, pairOffsets = s->pairOffsets;
    glyphIdArray = s->glyphIdArray;
  }
}

// Bytes of the index subtable with its 8-byte header and its padding to a multiple of four, but
// without the 8-byte array record that points to it. eblcTABLE::Write computes offsets from this
// before it writes any subtable, so a change of layout has to be made in both places.
uint32_t IndexSubTableArray::Size() const {
  uint32_t n = glyphCount;
  switch (indexFormat) {
    case 1:
      // One offset more than there are glyphs: the extra one marks the end of the last image.
      return 8 + 4 * (n + 1);
    case 2:
      return 20;
    case 3:
      // An odd number of 16-bit offsets needs two pad bytes: 2 glyphs take 8 + 6 + 2 = 16 bytes,
      // and 3 glyphs take 8 + 8 = 16 as well.
      return 8 + 2 * (n + 1) + ((n + 1) % 2 ? 2 : 0);
    case 4:
      // Header 8, glyph count 4, then n + 1 pairs of 4 bytes, which adds up to 16 + 4n.
      return 16 + 4 * n;
    case 5:
      // Header 8, image size 4, metrics 8 and glyph count 4 make 24; three glyph ids add 6 bytes
      // and 2 of padding, 32 in all.
      return 24 + 2 * n + (n % 2 ? 2 : 0);
    default:
      return 8;
  }
}

void TTbitmapSizeTable::Assign(const TTObject& source) {
  TTObject::Assign(source);
  if (auto* s = dynamic_cast<const TTbitmapSizeTable*>(&source)) {
    indexSubTableArrayOffset = s->indexSubTableArrayOffset, indexTablesSize = s->indexTablesSize;
    numberOfIndexSubTables = s->numberOfIndexSubTables, colorRef = s->colorRef;
    std::memcpy(hori, s->hori, 12);
    std::memcpy(vert, s->vert, 12);
    startGlyphIndex = s->startGlyphIndex, endGlyphIndex = s->endGlyphIndex;
    ppemX = s->ppemX, ppemY = s->ppemY, bitDepth = s->bitDepth, flags = s->flags;
  }
}

void TTbitmapScaleTable::Assign(const TTObject& source) {
  TTObject::Assign(source);
  if (auto* s = dynamic_cast<const TTbitmapScaleTable*>(&source)) {
    std::memcpy(hori, s->hori, 12);
    std::memcpy(vert, s->vert, 12);
    ppemX = s->ppemX, ppemY = s->ppemY, substitutePpemX = s->substitutePpemX, substitutePpemY = s->substitutePpemY;
  }
}

// --------------------------------------------------------------------- EBLC

void eblcTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const eblcTABLE*>(&source)) version = s->version;
}

int eblcTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0x00020000;
  DeleteChildren();
  return 1;
}

namespace {

// "size 2 of 3 (12 ppem)": a strike as the reasons name it.
std::string SizeName(uint32_t index, uint32_t count, uint8_t ppem) {
  return "size " + std::to_string(index + 1) + " of " + std::to_string(count) + " (" + std::to_string(ppem) + " ppem)";
}

// Fills ix from the subtable at `at`, counted from the start of the table. The caller must have
// set the first and last glyph, because formats 1, 2 and 3 store no count of their own. The
// reasons start with "it" or "its", as the caller puts the subtable's name in front.
bool ReadIndexSubtable(SfntReader& table, uint64_t at, IndexSubTableArray* ix, TTFault& why) {
  SfntReader r = table;
  if (!r.Seek(at)) return why.Set(tteShort, at, "it " + StartsPastEnd(at, table.Size()));
  ix->indexFormat = r.U16();
  ix->imageFormat = r.U16();
  ix->imageDataOffset = r.U32();
  if (r.Failed()) return why.Set(tteShort, r.Pos(), TableEndsBefore(r.Size(), "its header"));
  // Counts are checked (Has) only on a cursor that has not failed.
  auto records = [&](uint64_t n, const char* what, uint64_t width) {
    return why.Set(tteShort, r.Pos(),
                   RecordsPastEnd("its " + std::to_string(n) + " " + what, n * width, r.Remaining()));
  };
  // Counted in 32 bits: glyphs 0 to 65535 are 65536, which 16 bits would turn into 0. The caller
  // has already refused ranges that run backwards.
  uint32_t n = uint32_t(ix->lastGlyphIndex) - ix->firstGlyphIndex + 1;
  switch (ix->indexFormat) {
    case 1:
    case 3: {
      ix->glyphCount = n;
      const uint64_t width = ix->indexFormat == 1 ? 4 : 2;
      // Checked before the resize, so that a range longer than the data fails without allocating
      // for it.
      if (!r.Has(uint64_t(n + 1) * width)) return records(n + 1, "image offsets", width);
      ix->offsets.resize(n + 1);
      for (auto& o : ix->offsets) o = ix->indexFormat == 1 ? r.U32() : r.U16();
      break;
    }
    case 2:
      // The images share one size and one set of metrics, so nothing is stored per glyph and the
      // count comes from the range.
      ix->glyphCount = n;
      ix->imageSize = r.U32();
      r.Bytes(ix->bigGlyphMetrics, 8);
      break;
    case 4: {
      uint32_t count = r.U32();
      if (r.Failed()) return why.Set(tteShort, r.Pos(), TableEndsBefore(r.Size(), "its glyph count"));
      // With this value count + 1 would wrap to 0 in 32 bits. It is taken as no glyphs, which
      // leaves just the closing pair to be read.
      if (count == 0xFFFFFFFFu) count = 0;
      if (!r.Has((uint64_t(count) + 1) * 4)) return records(uint64_t(count) + 1, "glyph and offset pairs", 4);
      ix->glyphCount = count;
      ix->pairGlyphs.resize(count + 1);
      ix->pairOffsets.resize(count + 1);
      // The loop includes index count: that last pair closes the list and is not part of
      // glyphCount.
      for (uint32_t i = 0; i <= count; ++i) ix->pairGlyphs[i] = r.U16(), ix->pairOffsets[i] = r.U16();
      break;
    }
    case 5: {
      ix->imageSize = r.U32();
      r.Bytes(ix->bigGlyphMetrics, 8);
      uint32_t count = r.U32();
      if (r.Failed())
        return why.Set(tteShort, r.Pos(), TableEndsBefore(r.Size(), "its image size, metrics and glyph count"));
      if (!r.Has(uint64_t(count) * 2)) return records(count, "glyph ids", 2);
      ix->glyphCount = count;
      ix->glyphIdArray.resize(count);
      for (auto& g : ix->glyphIdArray) g = r.U16();
      break;
    }
    // An unknown format is no failure: its header fields are kept, and Size counts it as 8 bytes.
    default:
      break;
  }
  // Catches a format 2 body that is cut short, since that case reads without a check of its own.
  if (r.Failed()) return why.Set(tteShort, r.Pos(), TableEndsBefore(r.Size(), "its image size and metrics"));
  return true;
}

}  // namespace

// Walks the size records with one cursor and follows each record's offset to its subtable array
// with a second one. From there ReadIndexSubtable goes to the subtables, whose offsets count from
// the start of that array and not from the table.
int eblcTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  // The old strikes go once the new bytes are at hand; a failure to get them returns before this
  // point.
  DeleteChildren();
  SfntReader r(b);
  version = r.U32();
  uint32_t numSizes = r.U32();
  if (r.Failed()) return SetShortFailure(r, "the header");
  // Multiplied in 64 bits: 268435456 records of 48 bytes would come to 0 in 32 bits and pass. The
  // check also limits how many records the loop can allocate.
  if (!r.Has(uint64_t(numSizes) * 48))
    return SetFailure(
        tteShort, r.Pos(),
        RecordsPastEnd(std::to_string(numSizes) + " size records", uint64_t(numSizes) * 48, r.Remaining()));
  for (uint32_t s = 0; s < numSizes; ++s) {
    const size_t record = r.Pos();
    auto* size = new TTbitmapSizeTable();
    // Attached before it is filled, so that the table already owns the record when a check below
    // returns early.
    AddChild(size);
    size->indexSubTableArrayOffset = r.U32();
    size->indexTablesSize = r.U32();
    size->numberOfIndexSubTables = r.U32();
    size->colorRef = r.U32();
    r.Bytes(size->hori, 12);
    r.Bytes(size->vert, 12);
    size->startGlyphIndex = r.U16();
    size->endGlyphIndex = r.U16();
    size->ppemX = r.U8();
    size->ppemY = r.U8();
    size->bitDepth = r.U8();
    size->flags = r.S8();
    auto which = [&] { return SizeName(s, numSizes, size->ppemY); };
    // A cursor of its own for the subtable array; r stays at the next size record.
    SfntReader a = r;
    uint64_t arrayStart = size->indexSubTableArrayOffset;
    const uint32_t subtables = size->numberOfIndexSubTables;
    if (!a.Seek(arrayStart))
      return SetFailure(tteShort, record,
                        which() + ": its index subtable array " + StartsPastEnd(arrayStart, b.size()));
    if (!a.Has(uint64_t(subtables) * 8))
      return SetFailure(tteShort, arrayStart,
                        which() + ": " +
                            RecordsPastEnd("its " + std::to_string(subtables) + " index subtable records",
                                           uint64_t(subtables) * 8, a.Remaining()));
    for (uint32_t i = 0; i < subtables; ++i) {
      const size_t entry = a.Pos();
      auto* ix = new IndexSubTableArray();
      size->AddChild(ix);
      ix->firstGlyphIndex = a.U16();
      ix->lastGlyphIndex = a.U16();
      ix->additionalOffsetToIndexSubtable = a.U32();
      auto subtable = [&] {
        return which() + ": index subtable " + std::to_string(i + 1) + " of " + std::to_string(subtables);
      };
      // A backward range would break the count in ReadIndexSubtable: glyphs 10 to 8 would give 8 -
      // 10 + 1, which is 4294967295 in unsigned 32 bits.
      if (ix->lastGlyphIndex < ix->firstGlyphIndex)
        return SetFailure(tteShort, entry,
                          subtable() + " covers glyphs " + std::to_string(ix->firstGlyphIndex) + " to " +
                              std::to_string(ix->lastGlyphIndex) + ", which run backwards");
      // A 64-bit sum, so that two large 32-bit offsets cannot wrap around to a place inside the
      // table.
      const uint64_t at = arrayStart + ix->additionalOffsetToIndexSubtable;
      if (at > b.size()) return SetFailure(tteShort, entry + 4, subtable() + " " + StartsPastEnd(at, b.size()));
      TTFault fault;
      if (!ReadIndexSubtable(r, at, ix, fault))
        return SetFailure(fault.code, fault.at,
                          subtable() + " (index format " + std::to_string(ix->indexFormat) + "): " + fault.reason);
    }
  }
  // ebdtTABLE::Read makes one strike per size in this order and sorts by the same two keys, so
  // strike i of one table matches strike i of the other. Equal keys keep their file order.
  std::stable_sort(children.begin(), children.end(), [](TTObject* x, TTObject* y) {
    auto* a = static_cast<TTbitmapSizeTable*>(x);
    auto* b = static_cast<TTbitmapSizeTable*>(y);
    return a->ppemY != b->ppemY ? a->ppemY < b->ppemY : a->bitDepth < b->bitDepth;
  });
  return r.Failed() ? SetShortFailure(r, "the size records") : 1;
}

// Works in two passes over the strikes: first the 48-byte size records, then for each strike its
// array records followed by its subtables. The offsets are worked out beforehand from Size() and
// are also stored in the objects, replacing the values they held.
int eblcTABLE::Write() {
  if (!BeginWrite()) return 0;
  SfntWriter w;
  uint32_t numSizes = uint32_t(ChildCount());
  w.U32(version);
  w.U32(numSizes);
  // The first subtable array follows the header and all size records: with two sizes it starts at
  // 8 + 96 = 104.
  uint32_t at = 8 + 48 * numSizes;
  for (uint32_t s = 0; s < numSizes; ++s) {
    TTbitmapSizeTable* size = Size(int32_t(s));
    size->indexSubTableArrayOffset = at;
    size->indexTablesSize = 0;
    // Each subtable costs its own bytes plus its 8-byte array record.
    for (int32_t i = 0; i < size->ChildCount(); ++i) size->indexTablesSize += 8 + size->Index(i)->Size();
    size->numberOfIndexSubTables = uint32_t(size->ChildCount());
    w.U32(size->indexSubTableArrayOffset);
    w.U32(size->indexTablesSize);
    w.U32(size->numberOfIndexSubTables);
    w.U32(size->colorRef);
    w.Bytes(size->hori, 12);
    w.Bytes(size->vert, 12);
    w.U16(size->startGlyphIndex);
    w.U16(size->endGlyphIndex);
    w.U8(size->ppemX), w.U8(size->ppemY), w.U8(size->bitDepth), w.U8(uint8_t(size->flags));
    at += size->indexTablesSize;
  }
  for (uint32_t s = 0; s < numSizes; ++s) {
    TTbitmapSizeTable* size = Size(int32_t(s));
    // Offsets count from the start of the strike's array, so the first subtable comes after all
    // its records: at 16 when there are two.
    uint32_t add = 8 * size->numberOfIndexSubTables;
    for (int32_t i = 0; i < size->ChildCount(); ++i) {
      IndexSubTableArray* ix = size->Index(i);
      ix->additionalOffsetToIndexSubtable = add;
      w.U16(ix->firstGlyphIndex), w.U16(ix->lastGlyphIndex), w.U32(add);
      add += ix->Size();
    }
    for (int32_t i = 0; i < size->ChildCount(); ++i) {
      IndexSubTableArray* ix = size->Index(i);
      size_t start = w.Size();
      w.U16(ix->indexFormat), w.U16(ix->imageFormat), w.U32(ix->imageDataOffset);
      uint32_t n = ix->glyphCount;
      switch (ix->indexFormat) {
        case 1:
          // Runs to n inclusive for the closing offset. Entries missing from the vector are
          // written as 0, which keeps the length that Size() promised.
          for (uint32_t k = 0; k <= n; ++k) w.U32(k < ix->offsets.size() ? ix->offsets[k] : 0);
          break;
        case 3:
          // The cast loses nothing for subtables built by ebdtTABLE::Write, which picks this
          // format when the closing offset is below 65536.
          for (uint32_t k = 0; k <= n; ++k) w.U16(uint16_t(k < ix->offsets.size() ? ix->offsets[k] : 0));
          break;
        case 2:
          w.U32(ix->imageSize);
          w.Bytes(ix->bigGlyphMetrics, 8);
          break;
        case 4:
          w.U32(n);
          for (uint32_t k = 0; k <= n; ++k)
            w.U16(k < ix->pairGlyphs.size() ? ix->pairGlyphs[k] : 0),
                w.U16(k < ix->pairOffsets.size() ? ix->pairOffsets[k] : 0);
          break;
        case 5:
          w.U32(ix->imageSize);
          w.Bytes(ix->bigGlyphMetrics, 8);
          w.U32(n);
          for (uint32_t k = 0; k < n; ++k) w.U16(k < ix->glyphIdArray.size() ? ix->glyphIdArray[k] : 0);
          break;
        default:
          break;
      }
      // The written subtable always has the size its offsets assumed.
      w.Zeros(start + ix->Size() - std::min<size_t>(w.Size(), start + ix->Size()));
    }
  }
  return WriteBuffer(w);
}

// --------------------------------------------------------------------- EBDT

void ebdtTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const ebdtTABLE*>(&source)) version = s->version;
}

int ebdtTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0x00020000;
  DeleteChildren();
  return 1;
}

// Marks the table as changed and puts the strike among its children, which Reset and Read delete;
// the caller gets the same pointer back to go on filling it.
TTBitmapTable* ebdtTABLE::AddStrike(TTBitmapTable* strike) {
  state = ttsChanged;
  AddChild(strike);
  return strike;
}

namespace {

// Decodes one image at `at`; false when it runs past the table.
bool DecodeImage(SfntReader& table, uint64_t at, const IndexSubTableArray* ix, TTBitglyphTable* g, TTFault& why) {
  SfntReader r = table;
  if (!r.Seek(at)) return why.Set(tteShort, at, "its image " + StartsPastEnd(at, table.Size()));
  uint8_t height = 0, width = 0;
  int8_t bx = 0, by = 0;
  uint8_t adv = 0;
  bool bitAligned;
  // Formats 1 and 2 have five metric bytes before the bits, 6 and 7 have eight, and 5 has none and
  // takes those of the index subtable. In 1 and 6 each row starts on a new byte; in 2, 5 and 7 the
  // rows follow one another bit by bit.
  switch (ix->imageFormat) {
    case 1:
    case 2:
      height = r.U8(), width = r.U8(), bx = r.S8(), by = r.S8(), adv = r.U8();
      bitAligned = ix->imageFormat == 2;
      break;
    case 5:
      // The shared metrics are read for index formats 2 and 5 alone; with another one the record
      // stays empty, which is not a failure.
      if (ix->indexFormat != 2 && ix->indexFormat != 5) return true;
      height = ix->bigGlyphMetrics[0], width = ix->bigGlyphMetrics[1];
      bx = int8_t(ix->bigGlyphMetrics[2]), by = int8_t(ix->bigGlyphMetrics[3]), adv = ix->bigGlyphMetrics[4];
      bitAligned = true;
      break;
    case 6:
    case 7: {
      uint8_t m[8];
      r.Bytes(m, 8);
      // The last three of the eight bytes are read to reach the bits, but are not kept.
      height = m[0], width = m[1], bx = int8_t(m[2]), by = int8_t(m[3]), adv = m[4];
      bitAligned = ix->imageFormat == 7;
      break;
    }
    default:
      return true;  // other image formats give an empty record
  }
  if (r.Failed())
    return why.Set(
        tteShort, r.Pos(),
        TableEndsBefore(r.Size(), "the metrics of its image (format " + std::to_string(ix->imageFormat) + ")"));
  // The caller must set g->shift before the call, as the row sizes below depend on it.
  uint32_t bpp = 1u << g->shift;
  g->height = height;
  g->width = width;
  g->bearingX = bx;
  g->advance = adv;
  // The file gives the top edge; the record keeps the bottom one. A top of 9 with a height of 12
  // gives -3, three rows below the baseline. ebdtTABLE::Write adds the height again.
  g->bottom = int16_t(by - height);
  // Rows in memory are whole 16-bit units: 17 pixels of one bit give 2 * (32 / 16) = 4 bytes.
  g->rowBytes = uint16_t(2 * ((uint32_t(width) * bpp + 15) / 16));
  // The zeros matter: the bit loop below sets bits and never clears any, and the row padding is
  // not written at all. Byte-sized dimensions limit this to 256 * 255 bytes, even before the data
  // is checked.
  g->bitmap.assign(size_t(g->rowBytes) * height, 0);
  // A byte-aligned row in the file is padded to 8 bits, not 16: the same 17 pixels take 3 bytes
  // there, so rows are copied one at a time.
  uint32_t fileRow = (uint32_t(width) * bpp + 7) / 8;
  auto image = [&](uint64_t need) {
    return why.Set(tteShort, r.Pos(),
                   RecordsPastEnd("the bits of its " + std::to_string(width) + " by " + std::to_string(height) +
                                      " image (" + std::to_string(bpp) + (bpp == 1 ? " bit" : " bits") + " per pixel)",
                                  need, r.Remaining()));
  };
  if (!bitAligned) {
    if (!r.Has(uint64_t(fileRow) * height)) return image(uint64_t(fileRow) * height);
    for (uint32_t y = 0; y < height; ++y) r.Bytes(g->bitmap.data() + size_t(y) * g->rowBytes, fileRow);
    return true;
  }
  // Packed rows have no padding between them, so rounding up to a byte happens once, for the whole
  // image.
  uint64_t bits = uint64_t(width) * bpp * height;
  if (!r.Has((bits + 7) / 8)) return image((bits + 7) / 8);
  const uint8_t* src = r.Data() + r.Pos();
  uint32_t rowBits = width * bpp;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t k = 0; k < rowBits; ++k) {
      // With 10 one-bit pixels per row, the first pixel of row 1 is bit 10: byte 1 of the source
      // under mask 0x20, moved to mask 0x80 at the start of the second row in memory.
      uint64_t bit = uint64_t(y) * rowBits + k;
      if (src[bit / 8] & (0x80 >> (bit % 8))) g->bitmap[size_t(y) * g->rowBytes + k / 8] |= uint8_t(0x80 >> (k % 8));
    }
  return true;
}

}  // namespace

// The table itself has just a version before its image bytes; the strikes, glyphs and positions
// come from the index table of the same file.
int ebdtTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  DeleteChildren();
  SfntReader r(b);
  version = r.U32();
  if (r.Failed()) return SetShortFailure(r, "the header");
  TTF* file = File();
  auto* eblc = file ? file->Get<eblcTABLE>(kEBLC) : nullptr;
  // Without an index nothing says where an image starts, so the table counts as read and has no
  // strikes.
  if (!eblc) return 1;
  // Index subtables may point many glyphs at the same image bytes: the
  // records and decoded bytes are bounded, not only the reads.
  const uint64_t allowed = std::max<uint64_t>(uint64_t(16) << 20, uint64_t(b.size()) * 16);
  // The allowance is 16 MiB or sixteen times the table size, whichever is larger: a 2 MiB table
  // may decode to 32 MiB. It is shared by all strikes.
  uint64_t budget = allowed;
  TTFault fault;
  uint64_t records = 0;
  for (int32_t s = 0; s < eblc->ChildCount(); ++s) {
    TTbitmapSizeTable* size = eblc->Size(s);
    // Made even for a size without images, so that the strikes stay in step with the index.
    auto* strike = new TTBitmapTable();
    AddChild(strike);
    strike->ppem = size->ppemY;
    strike->bitDepth = size->bitDepth;
    strike->ascender = int8_t(size->hori[0]);
    strike->descender = int8_t(size->hori[1]);
    // The ten bytes after ascender and descender are carried as one block and put back unchanged
    // by Write.
    std::memcpy(strike->lineMetrics, size->hori + 2, 10);
    uint8_t shift = BitDepthShift(size->bitDepth);
    for (int32_t i = 0; i < size->ChildCount(); ++i) {
      IndexSubTableArray* ix = size->Index(i);
      uint64_t start = ix->imageDataOffset;
      // Adds one glyph record and decodes its image. On false the fault is set, and the `ok`
      // conditions end the loops below.
      auto add = [&](uint16_t glyph, uint64_t at) {
        auto which = [&] {
          return SizeName(uint32_t(s), uint32_t(eblc->ChildCount()), size->ppemY) + ", glyph " + std::to_string(glyph) +
                 ": ";
        };
        // The counter runs on over all strikes: with two sizes the limit is 131072 records
        // together.
        if (++records > 65536ull * uint64_t(eblc->ChildCount()))
          return fault.Set(tteShort, at, which() + "the index subtables name more than 65536 images per size");
        auto* g = new TTBitglyphTable();
        strike->AddChild(g);
        g->shift = shift;
        g->glyphIndex = glyph;
        if (!DecodeImage(r, at, ix, g, fault)) {
          fault.reason = which() + fault.reason;
          return false;
        }
        // The extra 64 lets records without a bitmap use up the allowance too: 262144 of them
        // exhaust 16 MiB.
        uint64_t cost = g->bitmap.size() + 64;
        if (cost > budget)
          return fault.Set(tteShort, at,
                           which() + "the images decode to more than " + std::to_string(allowed) + " bytes");
        budget -= cost;
        return true;
      };
      bool ok = true;
      switch (ix->indexFormat) {
        case 1:
        case 3:
          // The closing offset is not visited, as an image's length follows from its metrics and
          // not from the next offset. The glyph number stays within the range's last glyph, so the
          // cast drops nothing.
          for (uint32_t k = 0; ok && k < ix->glyphCount && k < ix->offsets.size(); ++k)
            ok = add(uint16_t(ix->firstGlyphIndex + k), start + ix->offsets[k]);
          break;
        case 2:
          // Images of equal size lie one after another: with 20 bytes each, the fourth one (k = 3)
          // starts 60 bytes in.
          for (uint32_t k = 0; ok && k < ix->glyphCount; ++k)
            ok = add(uint16_t(ix->firstGlyphIndex + k), start + uint64_t(k) * ix->imageSize);
          break;
        case 4:
          for (uint32_t k = 0; ok && k < ix->glyphCount; ++k) ok = add(ix->pairGlyphs[k], start + ix->pairOffsets[k]);
          break;
        case 5:
          for (uint32_t k = 0; ok && k < ix->glyphCount; ++k)
            ok = add(ix->glyphIdArray[k], start + uint64_t(k) * ix->imageSize);
          break;
        default:
          break;
      }
      if (!ok) return SetFailure(fault.code, fault.at, fault.reason);
    }
    // Ordered by glyph; if several subtables name the same glyph, its records keep the order in
    // which they were found.
    std::stable_sort(strike->children.begin(), strike->children.end(), [](TTObject* x, TTObject* y) {
      return static_cast<TTBitglyphTable*>(x)->glyphIndex < static_cast<TTBitglyphTable*>(y)->glyphIndex;
    });
  }
  std::stable_sort(children.begin(), children.end(), [](TTObject* x, TTObject* y) {
    auto* a = static_cast<TTBitmapTable*>(x);
    auto* b = static_cast<TTBitmapTable*>(y);
    return a->ppem != b->ppem ? a->ppem < b->ppem : a->bitDepth < b->bitDepth;
  });
  return 1;
}

// Stores each strike's images in image format 1 and describes them with one new index subtable per
// unbroken run of glyph numbers. The index table gets new strikes here, so it has to be written
// afterwards.
int ebdtTABLE::Write() {
  if (!BeginWrite()) return 0;
  TTF* file = File();
  auto* eblc = file ? file->Get<eblcTABLE>(kEBLC) : nullptr;
  // The font writer adds an EBLC table before writing when there is none.
  if (!eblc) {
    error = tteInvalid;
    return 0;
  }
  // The old subtables describe the image positions of the previous data, which no longer hold.
  eblc->DeleteChildren();
  eblc->state = ttsChanged;
  int32_t glyphs = file->GetGlyphCount();
  auto* maxp = file->Get<maxpTABLE>(kmaxp);
  int32_t N = maxp ? std::max<int32_t>(glyphs, maxp->numGlyphs) : glyphs;
  SfntWriter stream;
  for (int32_t s = 0; s < ChildCount(); ++s) {
    TTBitmapTable* strike = Strike(s);
    // A strike without images gets no size record, so strike numbers in the rebuilt index may be
    // lower than here.
    if (strike->ChildCount() == 0) continue;
    // Held by a smart pointer until the index takes it over, so that the error return below frees
    // it.
    auto size = std::make_unique<TTbitmapSizeTable>();
    size->hori[0] = uint8_t(strike->ascender);
    size->hori[1] = uint8_t(strike->descender);
    std::memcpy(size->hori + 2, strike->lineMetrics, 10);
    // Start values for the minimum and maximum below; the strike has at least one glyph, so both
    // get replaced by real numbers.
    size->startGlyphIndex = 0xFFFF;
    size->endGlyphIndex = 0;
    size->ppemX = size->ppemY = strike->ppem;
    size->bitDepth = strike->bitDepth;
    size->flags = 1;
    std::vector<TTBitglyphTable*> byGlyph(size_t(std::max(N, 0)), nullptr);
    for (int32_t i = 0; i < strike->ChildCount(); ++i) {
      TTBitglyphTable* g = strike->Glyph(i);
      // Refuses a glyph number beyond the font and a second image for the same glyph, since
      // byGlyph has one slot for each.
      if (g->glyphIndex >= N || byGlyph[g->glyphIndex]) {
        error = tteInvalid;
        return 0;
      }
      byGlyph[g->glyphIndex] = g;
      size->startGlyphIndex = std::min(size->startGlyphIndex, g->glyphIndex);
      size->endGlyphIndex = std::max(size->endGlyphIndex, g->glyphIndex);
    }
    uint32_t bpp = 1u << BitDepthShift(strike->bitDepth);
    // Glyphs 3, 4 and 7 give two subtables, 3 to 4 and 7 alone. The counter has 32 bits: with 16
    // it would wrap after glyph 65535 and the loop would not end.
    for (uint32_t gi = size->startGlyphIndex; gi <= size->endGlyphIndex;) {
      if (!byGlyph[gi]) {
        ++gi;
        continue;
      }
      auto* ix = new IndexSubTableArray();
      size->AddChild(ix);
      ix->firstGlyphIndex = uint16_t(gi);
      ix->imageFormat = 1;
      // The 4 is the version number put in front of the stream at the end; image offsets count
      // from the start of the table.
      ix->imageDataOffset = uint32_t(stream.Size() + 4);
      for (; gi <= size->endGlyphIndex && byGlyph[gi]; ++gi) {
        TTBitglyphTable* g = byGlyph[gi];
        ix->offsets.push_back(uint32_t(stream.Size() + 4 - ix->imageDataOffset));
        // An image without bits, or whose rows do not fit its bitmap, is written with zero
        // dimensions and no bits, but keeps its advance. This keeps the row copy below inside the
        // bitmap.
        bool empty = g->bitmap.empty() || !g->rowBytes || !g->height || !g->width;
        uint32_t fileRow = (uint32_t(g->width) * bpp + 7) / 8;
        if (!empty && size_t(g->rowBytes) * g->height > g->bitmap.size()) empty = true;
        if (!empty && fileRow > g->rowBytes) empty = true;
        stream.U8(empty ? 0 : uint8_t(g->height));
        stream.U8(empty ? 0 : uint8_t(g->width));
        stream.U8(empty ? 0 : uint8_t(g->bearingX));
        // Turns the stored bottom back into the top edge: 12 + (-3) = 9.
        stream.U8(empty ? 0 : uint8_t(g->height + g->bottom));
        stream.U8(uint8_t(g->advance));
        if (!empty)
          for (uint32_t y = 0; y < g->height; ++y) stream.Bytes(g->bitmap.data() + size_t(y) * g->rowBytes, fileRow);
      }
      // The inner loop stops one past the last glyph of the run.
      ix->lastGlyphIndex = uint16_t(gi - 1);
      ix->glyphCount = uint32_t(ix->lastGlyphIndex) - ix->firstGlyphIndex + 1;
      // The closing offset, the end of the run's last image, makes one entry more than there are
      // glyphs.
      ix->offsets.push_back(uint32_t(stream.Size() + 4 - ix->imageDataOffset));
      // Offsets grow along the run, so if the last one fits in 16 bits the others do too: 65535
      // gives format 3, 65536 gives format 1.
      ix->indexFormat = ix->offsets.back() < 65536 ? 3 : 1;
    }
    eblc->AddChild(size.release());
  }
  // With no image at all nothing is written, not even the version, and the call still succeeds.
  if (stream.Size() == 0) return 1;
  SfntWriter w;
  w.U32(version);
  w.Bytes(stream.bytes.data(), stream.Size());
  return WriteBuffer(w);
}

// --------------------------------------------------------------------- EBSC

void ebscTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const ebscTABLE*>(&source)) version = s->version;
}

int ebscTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0x00020000;
  DeleteChildren();
  return 1;
}

int ebscTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  DeleteChildren();
  SfntReader r(b);
  version = r.U32();
  uint32_t n = r.U32();
  if (r.Failed()) return SetShortFailure(r, "the header");
  // A record has 28 bytes: two 12-byte blocks of line metrics and four one-byte sizes. Checked in
  // 64 bits before anything is allocated.
  if (!r.Has(uint64_t(n) * 28))
    return SetFailure(tteShort, r.Pos(),
                      RecordsPastEnd(std::to_string(n) + " scale records", uint64_t(n) * 28, r.Remaining()));
  for (uint32_t i = 0; i < n; ++i) {
    auto* s = new TTbitmapScaleTable();
    AddChild(s);
    r.Bytes(s->hori, 12);
    r.Bytes(s->vert, 12);
    s->ppemX = r.U8(), s->ppemY = r.U8(), s->substitutePpemX = r.U8(), s->substitutePpemY = r.U8();
  }
  return 1;
}

// Takes the record count from the children and writes the fields in the order in which Read
// expects them.
int ebscTABLE::Write() {
  if (!BeginWrite()) return 0;
  SfntWriter w;
  w.U32(version);
  w.U32(uint32_t(ChildCount()));
  for (int32_t i = 0; i < ChildCount(); ++i) {
    auto* s = static_cast<TTbitmapScaleTable*>(Child(i));
    w.Bytes(s->hori, 12);
    w.Bytes(s->vert, 12);
    w.U8(s->ppemX), w.U8(s->ppemY), w.U8(s->substitutePpemX), w.U8(s->substitutePpemY);
  }
  return WriteBuffer(w);
}

}  // namespace vx
