/*
 * Reads an sfnt table directory, keeps each table as a reference into the source file or as held
 * data, and writes the whole font again. OTF_FONT::Read creates the table objects through the
 * factory and parses 'head' once the directory is complete. OTF_FONT::Write lets each table put
 * out its own bytes, then fills in the directory from the offsets, lengths and checksums the
 * tables hold by then. The input file must stay open until the write is done, because tables still
 * in the source are copied from it only then. The position of the checksum adjustment passes from
 * the 'head' table to the font through headAdjustment.
 */
#include "formats/sfnt/otf_font.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_order.h"
#include "platform/mac_types.h"

namespace vx {

namespace {

// The tag as a big-endian number (its first character most significant).
uint32_t TagValue(OT_TAG tag) {
  // A tag holds its characters in memory order, so it is copied as bytes; the result is then the
  // same on hosts of either byte order.
  uint8_t b[4];
  std::memcpy(b, &tag, 4);
  return GetU32BE(b);
}

// The inverse of TagValue, for tags read from a directory.
OT_TAG TagFromValue(uint32_t v) {
  uint8_t b[4];
  PutU32BE(b, v);
  OT_TAG t;
  std::memcpy(&t, b, 4);
  return t;
}

// Sum of big-endian 32-bit words; a last group of 1 to 3 bytes counts as a
// word whose missing low bytes are 0.
uint32_t Checksum(const uint8_t* bytes, uint32_t length) {
  // The sum wraps modulo 2^32, as the format intends. The bytes 01 02 03 04 05 give 0x01020304 +
  // 0x05000000 = 0x06020304.
  uint32_t sum = 0;
  for (uint32_t i = 0; i < length; i += 4) {
    uint8_t w[4] = {0, 0, 0, 0};
    std::memcpy(w, bytes + i, std::min<uint32_t>(4, length - i));
    sum += GetU32BE(w);
  }
  return sum;
}

// A short write throws, so no caller has to check a count. Zero bytes are accepted without
// touching the file.
void WriteAll(TTF_FILE* out, const void* bytes, uint32_t n) {
  if (n && out->Write(bytes, int32_t(n)) != int32_t(n)) throw OT_EXCEPTION(OT_ERR_NO_OUTPUT);
}

// The place of a table's data in the file, which is separate from the tag order of the directory.
int DataRank(OT_TAG tag) {
  static const char* const kOrder[30] = {"head", "hhea", "vhea", "maxp", "OS/2", "gasp", "name", "cmap",
                                         "loca", "LTSH", "VDMX", "prep", "fpgm", "cvt ", "hmtx", "vmtx",
                                         "hdmx", "glyf", "post", "kern", "PCLT", "EBLC", "EBSC", "EBDT",
                                         "GDEF", "GPOS", "GSUB", "JSTF", "BASE", "DSIG"};
  for (int i = 0; i < 30; ++i)
    if (MakeTag(kOrder[i]) == tag) return i;
  // Unlisted tags, 'CFF ' among them, share the last rank; the stable sort in OTF_FONT::Write
  // keeps them in tag order.
  return 30;
}

}  // namespace

// ------------------------------------------------------------------ tables

void OTF_TABLE::Read(TTF_FILE*) {}

// The given file wins over the font's own output; with neither, it throws rather than return null.
TTF_FILE* OTF_TABLE::Output(TTF_FILE* given) const {
  if (given) return given;
  if (owner && owner->output) return owner->output;
  throw OT_EXCEPTION(OT_ERR_NO_OUTPUT);
}

// Copies the table from the source file. Its checksum stays the one from the directory and is not
// computed again here. A subclass that holds its own data must override this, since any state but
// kInSource throws.
void OTF_TABLE::Write(TTF_FILE* out) {
  if (!owner) throw OT_EXCEPTION(OT_ERR_NO_OWNER);
  if (state != kInSource) throw OT_EXCEPTION(OT_ERR_NOT_BACKED);
  if (!owner->input) throw OT_EXCEPTION(OT_ERR_NO_INPUT);
  out = Output(out);
  if (owner->input->Seek(int32_t(offset), 0) != int32_t(offset)) throw OT_EXCEPTION(OT_ERR_DIRECTORY);
  // Copied in pieces, so a large table needs no buffer of its own size.
  uint8_t chunk[4096];
  for (uint32_t done = 0; done < length;) {
    const int32_t want = int32_t(std::min<uint32_t>(sizeof chunk, length - done));
    if (owner->input->Read(chunk, want) != want) throw OT_EXCEPTION(OT_ERR_DIRECTORY);
    WriteAll(out, chunk, uint32_t(want));
    done += uint32_t(want);
  }
}

// The caller sets length beforehand; it is not taken from the memory file. A length of 10 is
// checksummed over 12 bytes, the last two being zeros added here, while 10 bytes are written and
// OTF_FONT::Write pads the output.
void OTF_TABLE::WriteFromMemory(TTF_FILE_RAM& memory, TTF_FILE* out) {
  static const uint8_t kZeros[3] = {0, 0, 0};
  const int32_t pad = (4 - memory.GetLength() % 4) % 4;
  memory.Seek(0, 2);
  if (pad) memory.Write(kZeros, pad);
  checksum = Checksum(memory.GetBuffer(), (length + 3) / 4 * 4);
  WriteAll(Output(out), memory.GetBuffer(), length);
}

// The table starts without an owner, so Write needs an output file unless one is set later. With
// `owns`, the bytes must come from new[], because the destructor uses delete[].
OTF_BINARY_TABLE::OTF_BINARY_TABLE(OT_TAG tag, const uint8_t* bytes, uint32_t size, bool owns)
    : OTF_TABLE(tag, nullptr), data(const_cast<uint8_t*>(bytes)), ownsData(owns) {
  length = size;
  state = kHeld;
}

OTF_BINARY_TABLE::~OTF_BINARY_TABLE() {
  if (ownsData) delete[] data;
}

void OTF_BINARY_TABLE::Write(TTF_FILE* out) {
  if (!out && !owner) throw OT_EXCEPTION(OT_ERR_NO_OWNER);
  // An empty table writes nothing and gets checksum 0.
  if (!data || length == 0) {
    checksum = 0;
    return;
  }
  checksum = Checksum(data, length);
  WriteAll(Output(out), data, length);
}

void TABLE_HEAD::Read(TTF_FILE* in) {
  if (!owner) throw OT_EXCEPTION(OT_ERR_NO_OWNER);
  if (!in) in = owner->input;
  if (!in) throw OT_EXCEPTION(OT_ERR_NO_INPUT);
  uint8_t b[54];
  // The length is checked first, so that the fixed 54 bytes are not taken from whatever follows a
  // shorter table.
  if (length < 54 || in->Seek(int32_t(offset), 0) != int32_t(offset) || in->Read(b, 54) != 54)
    throw OT_EXCEPTION(OT_ERR_DIRECTORY);
  version = GetU32BE(b), fontRevision = GetU32BE(b + 4), checkSumAdjustment = GetU32BE(b + 8);
  magicNumber = GetU32BE(b + 12);
  flags = GetU16BE(b + 16), unitsPerEm = GetU16BE(b + 18);
  created = (uint64_t(GetU32BE(b + 20)) << 32) | GetU32BE(b + 24);
  modified = (uint64_t(GetU32BE(b + 28)) << 32) | GetU32BE(b + 32);
  xMin = int16_t(GetU16BE(b + 36)), yMin = int16_t(GetU16BE(b + 38));
  xMax = int16_t(GetU16BE(b + 40)), yMax = int16_t(GetU16BE(b + 42));
  macStyle = GetU16BE(b + 44), lowestRecPPEM = GetU16BE(b + 46);
  fontDirectionHint = int16_t(GetU16BE(b + 48)), indexToLocFormat = int16_t(GetU16BE(b + 50));
  glyphDataFormat = int16_t(GetU16BE(b + 52));
  // From here on the fields, not the source bytes, are what Write puts out.
  state = kHeld;
}

void TABLE_HEAD::Write(TTF_FILE* out) {
  if (!owner) throw OT_EXCEPTION(OT_ERR_NO_OWNER);
  // Sets length to 54, even if the table was longer in the source.
  SetDefaults();
  // The table's checksum and the sum over the file are both defined with this field as 0;
  // OTF_FONT::Write patches in the real value at the end.
  checkSumAdjustment = 0;
  uint8_t b[56] = {};
  PutU32BE(b, version), PutU32BE(b + 4, fontRevision), PutU32BE(b + 8, 0), PutU32BE(b + 12, magicNumber);
  PutU16BE(b + 16, flags), PutU16BE(b + 18, unitsPerEm);
  PutU32BE(b + 20, uint32_t(created >> 32)), PutU32BE(b + 24, uint32_t(created));
  PutU32BE(b + 28, uint32_t(modified >> 32)), PutU32BE(b + 32, uint32_t(modified));
  PutU16BE(b + 36, uint16_t(xMin)), PutU16BE(b + 38, uint16_t(yMin));
  PutU16BE(b + 40, uint16_t(xMax)), PutU16BE(b + 42, uint16_t(yMax));
  PutU16BE(b + 44, macStyle), PutU16BE(b + 46, lowestRecPPEM);
  PutU16BE(b + 48, uint16_t(fontDirectionHint)), PutU16BE(b + 50, uint16_t(indexToLocFormat));
  PutU16BE(b + 52, uint16_t(glyphDataFormat));
  TTF_FILE* target = Output(out);
  // Covers the 54 bytes and two zeros that fill the last word, matching the padding that follows
  // the table in the file.
  checksum = Checksum(b, 56);
  // The adjustment is 8 bytes into the table. It goes to the owner, which may be a different font
  // from the one being written.
  owner->headAdjustment = uint32_t(target->Tell()) + 8;
  WriteAll(target, b, 54);
}

// -------------------------------------------------------------------- font

OTF_FONT::~OTF_FONT() = default;

std::unique_ptr<OTF_TABLE> OTF_FONT::CreateTable(OT_TAG tag) {
  if (tag == MakeTag("head")) return std::make_unique<TABLE_HEAD>(tag, this);
  return std::make_unique<OTF_TABLE>(tag, this);
}

// Throws on damage with `failure` describing it; a missing or empty input throws with `failure`
// left empty. Entries read before the damage stay in `tables`.
int32_t OTF_FONT::Read() {
  failure.clear();
  if (!input || input->GetLength() <= 0) throw OT_EXCEPTION(OT_ERR_NO_INPUT);
  const uint32_t fileLength = uint32_t(input->GetLength());
  // Says what was wrong and where, then ends the read.
  auto damaged = [&](uint64_t at, const std::string& why, const char* what = "the table directory") {
    failure = std::string(what) + " at offset " + std::to_string(at) + ": " + why;
    throw OT_EXCEPTION(OT_ERR_DIRECTORY);
  };
  uint8_t header[12];
  if (input->Seek(int32_t(startOffset), 0) != int32_t(startOffset) || input->Read(header, 12) != 12)
    damaged(startOffset, "the file ends inside its header");
  const uint16_t count = GetU16BE(header + 4);
  if (count < 1 || count > 256)
    damaged(uint64_t(startOffset) + 4, "a count of " + std::to_string(count) + " tables (1 to 256 can be read)");
  tables.clear();
  for (uint16_t i = 0; i < count; ++i) {
    const uint64_t entry = uint64_t(startOffset) + 12 + 16u * i;
    uint8_t r[16];
    if (input->Read(r, 16) != 16)
      damaged(entry, "the file ends inside entry " + std::to_string(i + 1) + " of " + std::to_string(count));
    // The entries are read one after another without seeking, so an override of CreateTable must
    // not move the input's position.
    auto t = CreateTable(TagFromValue(GetU32BE(r)));
    if (!t) damaged(entry, "entry " + std::to_string(i + 1) + " names a table that cannot be kept");
    t->checksum = GetU32BE(r + 4);
    t->offset = GetU32BE(r + 8);
    t->length = GetU32BE(r + 12);
    // A table must lie inside the file.
    if (t->offset > fileLength || t->length > fileLength - t->offset) {
      std::string tag = FourCCToString(GetU32BE(r));
      // A damaged tag may hold any bytes; only printable ASCII goes into the message.
      for (char& c : tag)
        if (uint8_t(c) < 32 || uint8_t(c) > 126) c = '?';
      damaged(t->offset,
              t->offset > fileLength
                  ? "the table starts past the end of the file (" + std::to_string(fileLength) + " bytes)"
                  : "the directory gives it " + std::to_string(t->length) + " bytes, but the file ends " +
                        std::to_string(fileLength - t->offset) + " bytes after its start",
              ("the '" + tag + "' table").c_str());
    }
    t->state = OTF_TABLE::kInSource;
    tables.push_back(std::move(t));
  }
  // Left until the directory is read to its end, because reading 'head' moves the input's
  // position.
  if (OTF_TABLE* head = GetTable(MakeTag("head"))) {
    if (head->length < 54)
      damaged(head->offset, "the table holds " + std::to_string(head->length) + " bytes, its fields need 54",
              "the 'head' table");
    head->Read(input);
  }
  return int32_t(tables.size());
}

int32_t OTF_FONT::FindTable(OT_TAG tag) const {
  for (size_t i = 0; i < tables.size(); ++i)
    if (tables[i]->tag == tag) return int32_t(i);
  return -1;
}

OTF_TABLE* OTF_FONT::GetTable(OT_TAG tag) const {
  const int32_t i = FindTable(tag);
  return i < 0 ? nullptr : tables[size_t(i)].get();
}

int32_t OTF_FONT::Write(int forceOTTO) {
  // The directory has to be in ascending tag order, which is what readers that search it by
  // halving rely on.
  std::stable_sort(tables.begin(), tables.end(),
                   [](const auto& a, const auto& b) { return TagValue(a->tag) < TagValue(b->tag); });
  if (!output) throw OT_EXCEPTION(OT_ERR_NO_OUTPUT);
  headAdjustment = 0;
  const uint16_t count = uint16_t(tables.size());
  uint16_t selector = 0;
  // Finds the largest power of two within count. For 10 tables the selector is 3, the range 16 * 8
  // = 128 and the shift 160 - 128 = 32.
  for (uint16_t n = count; n > 1; n /= 2) ++selector;
  const uint16_t range = uint16_t(16u << selector);
  const uint16_t shift = uint16_t(16 * count - range);
  const bool otto = forceOTTO || GetTable(MakeTag("CFF "));
  const uint32_t headerSize = (12 + 16 * uint32_t(count) + 3) / 4 * 4;
  std::vector<uint8_t> header(headerSize, 0);
  PutU32BE(header.data(), otto ? 0x4F54544Fu : 0x00010000u);
  PutU16BE(header.data() + 4, count);
  PutU16BE(header.data() + 6, range);
  PutU16BE(header.data() + 8, selector);
  PutU16BE(header.data() + 10, shift);
  output->Seek(0, 0);
  // Reserves the space with the directory still zero; offsets and checksums are known only after
  // the tables are written.
  WriteAll(output, header.data(), headerSize);
  std::vector<OTF_TABLE*> order;
  for (auto& t : tables) order.push_back(t.get());
  std::stable_sort(order.begin(), order.end(),
                   [](OTF_TABLE* a, OTF_TABLE* b) { return DataRank(a->tag) < DataRank(b->tag); });
  uint32_t running = headerSize;
  static const uint8_t kZeros[3] = {0, 0, 0};
  for (OTF_TABLE* t : order) {
    output->Seek(int32_t(running), 0);
    // A copied table still reads from its old offset while it is written.
    t->Write(output);
    t->offset = running;
    // A 'head' borrowed from another font left the position with its owner, so it is fetched from
    // there.
    if (t->tag == MakeTag("head") && t->owner && t->owner != this) headAdjustment = t->owner->headAdjustment;
    const uint32_t end = running + t->length;
    // Each table starts on a multiple of four. The padding is not counted in the table's length.
    const uint32_t pad = (4 - end % 4) % 4;
    WriteAll(output, kZeros, pad);
    running = end + pad;
  }
  uint32_t sum = 0;
  for (size_t i = 0; i < tables.size(); ++i) {
    uint8_t* r = header.data() + 12 + 16 * i;
    PutU32BE(r, TagValue(tables[i]->tag));
    PutU32BE(r + 4, tables[i]->checksum);
    PutU32BE(r + 8, tables[i]->offset);
    PutU32BE(r + 12, tables[i]->length);
    sum += tables[i]->checksum;
  }
  output->Seek(0, 0);
  WriteAll(output, header.data(), headerSize);
  // Stays 0 unless a TABLE_HEAD was written, as a real position lies behind the directory. A
  // 'head' held as plain bytes therefore keeps the adjustment it contains.
  if (headAdjustment) {
    sum += Checksum(header.data(), headerSize);
    uint8_t adjustment[4];
    // The constant is the one the sfnt format prescribes. `sum` now covers the directory and all
    // tables, with the field itself counted as 0.
    PutU32BE(adjustment, 0xB1B0AFBAu - sum);
    output->Seek(int32_t(headAdjustment), 0);
    WriteAll(output, adjustment, 4);
  }
  // Leaves the output at the end of the font, not behind the patched field.
  output->Seek(int32_t(running), 0);
  return 0;
}

bool OTF_READER::TableBytes(OT_TAG tag, std::vector<uint8_t>& bytes) const {
  const OTF_TABLE* t = GetTable(tag);
  // Only tables still in the source are served. A 'head' that Read has parsed is kHeld, so the
  // answer for it is false.
  if (!t || !input || t->state != OTF_TABLE::kInSource) return false;
  bytes.resize(t->length);
  if (input->Seek(int32_t(t->offset), 0) != int32_t(t->offset)) return false;
  return t->length == 0 || input->Read(bytes.data(), int32_t(t->length)) == int32_t(t->length);
}

// Version 1.0, then the offsets 10, 12 and 14 of the script, feature and lookup lists. Each list
// is a single 16-bit count of 0, which makes 10 + 3 * 2 = 16 bytes.
std::unique_ptr<uint8_t[]> EmptyLayoutTable(uint32_t& size) {
  size = 16;
  auto b = std::make_unique<uint8_t[]>(16);
  std::memset(b.get(), 0, 16);
  PutU32BE(b.get(), 0x00010000);
  PutU16BE(b.get() + 4, 10);
  PutU16BE(b.get() + 6, 12);
  PutU16BE(b.get() + 8, 14);
  return b;
}

}  // namespace vx
