/*
 * Keeps a tree of owned font objects, moves big-endian values between them and a file, and reads,
 * writes and sums whole tables. A streamed object finds its file by asking its parents, then
 * remembers the pointer. Reading a table starts with BeginRead, which clears old errors and seeks,
 * and ReadTableBytes then fetches the bytes; writing goes through BeginWrite in the same way.
 * Failures are left in the object as an error code, a file offset and a reason, from which
 * FailureText makes a message. A table carries two ranges: sourceOffset and sourceLength say where
 * it is read from, while offset and length are what the checksum covers.
 */
#include "formats/sfnt/tt_object.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/sfnt/ttf.h"

namespace vx {

// The largest piece ReadValues asks of a file at once.
constexpr uint32_t kReadPiece = 32752;

// ------------------------------------------------------------------ TTObject

TTObject::~TTObject() { TTObject::DeleteChildren(); }

// Children are owned, so every pointer obtained from this list is dead afterwards. The virtual
// table of a child decides how its own subtree goes.
void TTObject::DeleteChildren() {
  for (TTObject* c : children) delete c;
  children.clear();
  children.shrink_to_fit();
}

// The copy points at the same parent but is not in that parent's child list, so the caller owns it
// until it is added somewhere.
TTObject* TTObject::Clone() const {
  auto* copy = new TTObject();
  copy->Assign(*this);
  copy->parent = parent;
  return copy;
}

// Replaces the whole subtree with deep copies, while this object keeps its own place in its tree.
// AddChild repoints each clone, which arrives with the source as its parent.
void TTObject::Assign(const TTObject& source) {
  // Without this test, DeleteChildren would destroy the children about to be copied.
  if (&source == this) return;
  DeleteChildren();
  TTObject* keep = parent;
  state = source.state;
  error = source.error;
  for (TTObject* c : source.children) AddChild(c->Clone());
  parent = keep;
}

// Takes ownership of the child and returns the new count, not the index: the first child added
// gives 1. A null entry is accepted and takes a slot.
int32_t TTObject::AddChild(TTObject* child) {
  children.push_back(child);
  if (child) child->parent = this;
  return int32_t(children.size());
}

int32_t TTObject::InsertChild(TTObject* child, int32_t index) {
  // An index out of range is moved to the nearest end: with 3 children, -5 inserts at the front
  // and 9 appends.
  index = std::clamp(index, 0, int32_t(children.size()));
  children.insert(children.begin() + index, child);
  if (child) child->parent = this;
  return int32_t(children.size());
}

// Deletes the child as well as its slot, and the children after it move down by one. An index out
// of range changes nothing.
void TTObject::RemoveChild(int32_t index) {
  if (index < 0 || index >= int32_t(children.size())) return;
  delete children[size_t(index)];
  children.erase(children.begin() + index);
  if (children.empty()) children.shrink_to_fit();
}

// The search starts at the object itself, so a TTF gives itself; a detached subtree gives null.
TTF* TTObject::File() const {
  for (const TTObject* o = this; o; o = o->parent)
    if (auto* f = dynamic_cast<const TTF*>(o)) return const_cast<TTF*>(f);
  return nullptr;
}

// ---------------------------------------------------------------- TTStreamed

void TTStreamed::Assign(const TTObject& source) {
  // The base part is copied whatever the source's type; the file pointers follow only from another
  // streamed object, and both objects then refer to the same files.
  TTObject::Assign(source);
  if (auto* s = dynamic_cast<const TTStreamed*>(&source)) {
    inputFile = s->inputFile;
    outputFile = s->outputFile;
  }
}

// Clears only the error and the state: the file pointers and the children stay.
int TTStreamed::Reset() {
  error = tteNone;
  state = ttsDefault;
  return 1;
}

// The file found through the parents is cached here, so a later change of the parent's file is not
// noticed once this object has one. The search ends at a parent that is not streamed. A file with
// a negative status counts as no file.
TTF_FILE* TTStreamed::ResolveInput() {
  if (!inputFile)
    if (auto* p = dynamic_cast<TTStreamed*>(parent)) inputFile = p->ResolveInput();
  if (!inputFile || inputFile->status < 0) {
    error = tteNoFile;
    return nullptr;
  }
  return inputFile;
}

TTF_FILE* TTStreamed::ResolveOutput() {
  if (!outputFile)
    if (auto* p = dynamic_cast<TTStreamed*>(parent)) outputFile = p->ResolveOutput();
  if (!outputFile || outputFile->status < 0) {
    error = tteNoFile;
    return nullptr;
  }
  return outputFile;
}

// Returns the number of values, or 0 on failure with the error set. A count of 0 also gives 0, so
// callers must test for an empty read themselves. After a short read the destination may be partly
// filled, with its values still in file order.
uint32_t TTStreamed::ReadValues(void* destination, int width, uint32_t count) {
  TTF_FILE* f = ResolveInput();
  if (!f) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  if (width == 1 || width == 2 || width == 4) {
    uint64_t total = uint64_t(count) * uint32_t(width);
    uint64_t done = 0;
    while (done < total) {
      int32_t chunk = int32_t(std::min<uint64_t>(total - done, kReadPiece));
      int32_t got = f->Read(out + done, chunk);
      if (got != chunk) {
        error = tteShort;
        return 0;
      }
      done += uint64_t(chunk);
    }
    // The values are turned to memory order in place, after all bytes have arrived. Going through
    // memcpy lets the destination have any alignment.
    if (width == 2)
      for (uint32_t i = 0; i < count; ++i) {
        uint16_t v = GetU16BE(out + 2 * i);
        std::memcpy(out + 2 * i, &v, 2);
      }
    else if (width == 4)
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t v = GetU32BE(out + 4 * i);
        std::memcpy(out + 4 * i, &v, 4);
      }
    return count;
  }
  // Other widths: one byte at a time, the file's first byte being the most
  // significant one of the little-endian value in memory.
  for (uint32_t i = 0; i < count; ++i)
    for (int b = width - 1; b >= 0; --b)
      if (f->Read(out + size_t(i) * size_t(width) + size_t(b), 1) != 1) {
        error = tteShort;
        return 0;
      }
  return count;
}

// The result counts bytes, not values: three 16-bit values give 6. It is 0 on failure and also
// when there is nothing to write.
uint32_t TTStreamed::WriteValues(const void* source, int width, uint32_t count) {
  TTF_FILE* f = ResolveOutput();
  if (!f) return 0;
  const auto* in = static_cast<const uint8_t*>(source);
  uint64_t written = 0;
  if (width == 1) {
    while (written < count) {
      int32_t chunk = int32_t(std::min<uint64_t>(count - written, 32767));
      int32_t put = f->Write(in + written, chunk);
      if (put != chunk) {
        error = tteNoFile;
        return 0;
      }
      written += uint64_t(chunk);
    }
    return uint32_t(written);
  }
  std::vector<uint8_t> be(size_t(count) * size_t(width));
  // Each value's bytes are reversed into a separate buffer, leaving the source untouched: 0x1234,
  // held in memory as 34 12, goes out as 12 34.
  for (uint32_t i = 0; i < count; ++i)
    for (int b = 0; b < width; ++b)
      be[size_t(i) * size_t(width) + size_t(b)] = in[size_t(i) * size_t(width) + size_t(width - 1 - b)];
  if (!be.empty() && f->Write(be.data(), int32_t(be.size())) != int32_t(be.size())) {
    error = tteNoFile;
    return 0;
  }
  return uint32_t(be.size());
}

// ----------------------------------------------------------------- TTF_TABLE

TTF_TABLE::TTF_TABLE(uint32_t t, TTObject* owner, uint32_t len, uint32_t sum, uint32_t off)
    : offset(off), length(len), sourceOffset(off), sourceLength(len), directoryChecksum(sum), tag(t), loaded(len == 0) {
  // Only the link upwards is set; the owner's child list does not change until AddChild is called.
  // A table built with length 0 starts as loaded, so Read fetches no bytes for it.
  parent = owner;
}

// The zero length is a placeholder: Assign overwrites the tag, the ranges and the loaded flag
// along with the data.
TTObject* TTF_TABLE::Clone() const {
  auto* copy = new TTF_TABLE(tag, nullptr, 0, 0, 0);
  copy->Assign(*this);
  copy->parent = parent;
  return copy;
}

void TTF_TABLE::Assign(const TTObject& source) {
  TTStreamed::Assign(source);
  if (auto* s = dynamic_cast<const TTF_TABLE*>(&source)) {
    data = s->data;
    dataSize = s->dataSize;
    offset = s->offset;
    length = s->length;
    checksum = s->checksum;
    sourceOffset = s->sourceOffset;
    sourceLength = s->sourceLength;
    directoryChecksum = s->directoryChecksum;
    tag = s->tag;
    loaded = s->loaded;
    failureOffset = s->failureOffset;
    failureReason = s->failureReason;
  }
}

// Must precede any read of the table: it also resolves inputFile, which ReadTableBytes then uses
// directly.
bool TTF_TABLE::BeginRead() {
  TTF_FILE* f = ResolveInput();
  if (!f) return false;
  error = tteNone;
  failureReason.clear();
  state = ttsRead;
  f->Seek(int32_t(sourceOffset), 0);
  // The position is read back to learn whether the seek reached the table's start. A zero-length
  // table passes this check wherever its offset points.
  if (uint32_t(f->Tell()) != sourceOffset && sourceLength != 0) {
    SetFailure(tteShort, 0, "the table starts past the end of the file");
    return false;
  }
  return true;
}

// Fills the caller's vector and leaves data, dataSize and loaded alone, so a caller can parse the
// bytes without keeping them.
bool TTF_TABLE::ReadTableBytes(std::vector<uint8_t>& bytes) {
  if (!BeginRead()) return false;
  bytes.clear();
  // The directory's length is checked against the file before allocating.
  int64_t avail = int64_t(inputFile->GetLength()) - int64_t(sourceOffset);
  // Signed 64-bit arithmetic keeps a start past the end negative instead of wrapping. With a table
  // at 1000 claiming 500 bytes in a file of 1200, 200 are available and the read is refused before
  // anything is allocated.
  if (int64_t(sourceLength) > avail) {
    SetFailure(tteShort, 0,
               "the directory gives it " + std::to_string(sourceLength) + " bytes, but the file ends " +
                   std::to_string(std::max<int64_t>(avail, 0)) + " bytes after its start");
    return false;
  }
  // A table of a file in memory is copied out in one piece: sizing the
  // vector first would fill it with zeros only for the read to overwrite
  // them. The reader below gives the same bytes and position.
  if (auto* ram = dynamic_cast<TTF_FILE_RAM*>(inputFile);
      ram && ram->block && int64_t(ram->position) + int64_t(sourceLength) <= int64_t(ram->dataLength)) {
    const uint8_t* from = ram->block + ram->position;
    bytes.assign(from, from + sourceLength);
    // The copy bypasses Read, so the position has to be advanced by hand.
    ram->position += int32_t(sourceLength);
    return true;
  }
  // A buffered file's window is appended to the vector in the pieces
  // ReadValues would read, so the file is left as it would leave it.
  if (auto* buffered = dynamic_cast<TTF_FILE_BUFFERED*>(inputFile)) {
    bytes.reserve(sourceLength);
    for (uint32_t done = 0; done < sourceLength;) {
      const int32_t chunk = int32_t(std::min<uint32_t>(sourceLength - done, kReadPiece));
      if (buffered->ReadAppend(bytes, chunk) != chunk) {
        // Sized as ReadValues leaves it: what was read, then zeros.
        bytes.resize(sourceLength);
        SetFailure(tteShort, 0, "the file cannot be read");
        return false;
      }
      done += uint32_t(chunk);
    }
    return true;
  }
  bytes.resize(sourceLength);
  if (sourceLength && ReadValues(bytes.data(), 1, sourceLength) != sourceLength) {
    SetFailure(tteShort, 0, "the file cannot be read");
    return false;
  }
  return true;
}

// Takes over bytes read elsewhere and leaves the table as if it had read them itself. The loaded
// flag makes a later Read keep them, but that Read sets dataSize from length, which is not changed
// here.
void TTF_TABLE::TakeReadBytes(TTF_FILE* file, std::vector<uint8_t>&& bytes) {
  inputFile = file;
  error = tteNone;
  failureReason.clear();
  state = ttsRead;
  data = std::move(bytes);
  dataSize = uint32_t(data.size());
  loaded = true;
}

// The position is given relative to the table and stored relative to the file: 20 in a table at
// 1000 becomes 1020, capped at the largest 32-bit value. The constant 0 lets a reader fail with a
// single return statement.
int TTF_TABLE::SetFailure(uint8_t code, uint64_t at, std::string reason) {
  error = code;
  failureOffset = uint32_t(std::min<uint64_t>(uint64_t(sourceOffset) + at, 0xFFFFFFFFu));
  failureReason = std::move(reason);
  return 0;
}

int TTF_TABLE::SetShortFailure(const SfntReader& r, const std::string& what) {
  return SetFailure(tteShort, r.Pos(), TableEndsBefore(r.Size(), what));
}

// For example, 40 bytes needed with 12 left reads "... need 40 bytes, 12 remain".
std::string RecordsPastEnd(const std::string& records, uint64_t need, uint64_t remain) {
  return records + " need " + std::to_string(need) + " bytes, " + std::to_string(remain) + " remain";
}

std::string TableEndsBefore(uint64_t tableSize, const std::string& what) {
  return "the table ends after " + std::to_string(tableSize) + " bytes, before the end of " + what;
}

// The text has no subject; the caller puts the name of what starts there in front.
std::string StartsPastEnd(uint64_t at, uint64_t tableSize) {
  return "starts at byte " + std::to_string(at) + ", past the table's end (" + std::to_string(tableSize) + " bytes)";
}

// A recorded reason comes with its own offset; without one, the message falls back on the table's
// start and the general text for the code.
std::string TTF_TABLE::FailureText(uint8_t code) const {
  std::string name = FourCCToString(tag);
  // A tag comes from the file and can hold any bytes, so those outside printable ASCII are
  // replaced to keep the message readable.
  for (char& c : name)
    if (uint8_t(c) < 32 || uint8_t(c) > 126) c = '?';
  const bool own = !failureReason.empty();
  return "the '" + name + "' table at offset " + std::to_string(own ? failureOffset : sourceOffset) + ": " +
         (own ? failureReason : std::string(ErrorText(ErrorDomain::kSfnt, code)));
}

// A loaded table keeps its data and only has dataSize set again from length. Otherwise the bytes
// are fetched, and loaded is not set here, so another Read fetches them again. If fetching fails,
// the old data is dropped too.
int TTF_TABLE::Read() {
  if (!BeginRead()) return 0;
  dataSize = length;
  if (loaded) return 1;
  std::vector<uint8_t> bytes;
  if (!ReadTableBytes(bytes)) {
    data.clear();
    dataSize = 0;
    return 0;
  }
  data = std::move(bytes);
  dataSize = uint32_t(data.size());
  return 1;
}

bool TTF_TABLE::BeginWrite() {
  // An empty table is refused without an error code, unlike a missing output file.
  if (state == ttsEmpty) return false;
  if (!ResolveOutput()) return false;
  error = tteNone;
  return true;
}

int TTF_TABLE::Write() {
  if (!BeginWrite()) return 0;
  // The smaller of the two sizes is written, so a dataSize larger than the vector cannot run past
  // its end. With nothing to write the call still succeeds.
  uint32_t n = std::min<uint32_t>(dataSize, uint32_t(data.size()));
  if (n && WriteValues(data.data(), 1, n) != n) return 0;
  return 1;
}

// The data, the ranges and the loaded flag survive a reset.
int TTF_TABLE::Reset() {
  TTStreamed::Reset();
  return 1;
}

#if defined(__SSE2__)
namespace {

// Adds the 16-bit lanes of the blocks of 16 bytes from `p` to `end` (a
// whole number of pairs) to sums[0] and sums[2], and their high bytes to
// sums[1] and sums[3]. Out of line, the sums stay in their registers
// through the loop.
[[gnu::noinline]] void AddBlockPairs(const uint8_t* p, const uint8_t* end, __m128i sums[4]) {
  __m128i lanes0 = sums[0], high0 = sums[1], lanes1 = sums[2], high1 = sums[3];
  // The end is tested for equality, so the distance from p must be a multiple of 32 bytes, zero
  // included.
  for (; p != end; p += 32) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    lanes0 = _mm_add_epi16(lanes0, v0);
    high0 = _mm_add_epi16(high0, _mm_srli_epi16(v0, 8));
    lanes1 = _mm_add_epi16(lanes1, v1);
    high1 = _mm_add_epi16(high1, _mm_srli_epi16(v1, 8));
  }
  sums[0] = lanes0, sums[1] = high0, sums[2] = lanes1, sums[3] = high1;
}

}  // namespace
#endif

// Adds the bytes as big-endian 32-bit words modulo 2^32, padding an incomplete last word with
// zeros: 00 00 00 01 02 gives 1 + 0x02000000 = 0x02000001.
uint32_t SfntChecksum(const uint8_t* bytes, size_t n) {
  uint32_t sum = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // The sum of the words is the sum of the bytes at each place in a word,
  // each by its weight (2^24, 2^16, 2^8, 1), modulo 2^32. For at most 256
  // blocks of 16 bytes at a time, the 16-bit lanes are added up as they
  // are (modulo 2^16) and their high bytes apart: 255 * 256 fits in 16
  // bits, so the low bytes' sums are the lanes' less 256 times the high
  // bytes'. The lanes are then weighed and added to the sum.
  while (i + 16 <= n) {
    const size_t blocks = std::min<size_t>((n - i) / 16, 256);
    const uint8_t* p = bytes + i;
    __m128i sums[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    // With an odd number of blocks the first one seeds the sums, which leaves whole pairs for
    // AddBlockPairs.
    if (blocks % 2) {
      sums[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      sums[1] = _mm_srli_epi16(sums[0], 8);
      p += 16;
    }
    AddBlockPairs(p, p + blocks / 2 * 32, sums);
    i += blocks * 16;
    const __m128i odd = _mm_add_epi16(sums[1], sums[3]);
    // Wrapping does no harm because the true sum fits in 16 bits. For two blocks of FF bytes a
    // lane holds 0xFFFE and odd is 0x1FE; shifted, that is 0xFE00, and the difference 0x1FE is 2 *
    // 255.
    const __m128i even = _mm_sub_epi16(_mm_add_epi16(sums[0], sums[2]), _mm_slli_epi16(odd, 8));
    alignas(16) uint16_t e[8], o[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(e), even);
    _mm_store_si128(reinterpret_cast<__m128i*>(o), odd);
    // Lane j holds bytes 2j and 2j + 1 of a block: the first two bytes of
    // a word when j is even, the last two when it is odd.
    for (size_t j = 0; j < 8; j += 2)
      sum += (uint32_t(e[j]) << 24) + (uint32_t(o[j]) << 16) + (uint32_t(e[j + 1]) << 8) + uint32_t(o[j + 1]);
  }
#endif
  // Takes what the blocks left over, or the whole input without SSE2. The index is a multiple of 4
  // here, so the words stay on the same grid.
  for (; i + 4 <= n; i += 4) sum += GetU32BE(bytes + i);
  if (i < n) {
    uint8_t last[4] = {0, 0, 0, 0};
    std::memcpy(last, bytes + i, n - i);
    sum += GetU32BE(last);
  }
  return sum;
}

// Sums the range given by offset and length, stores the result in checksum and returns it. The
// file's position is the same afterwards on both paths.
uint32_t TTF_TABLE::ComputeChecksum(TTF_FILE* file) {
  // A file in memory is summed where it is.
  if (auto* ram = dynamic_cast<TTF_FILE_RAM*>(file);
      ram && ram->block && length > 0 && offset < uint32_t(ram->dataLength)) {
    // The length is rounded up to whole words, 10 becoming 12, so padding bytes present in the
    // file are counted. The sum stops at the end of the data, where SfntChecksum supplies zeros
    // for a cut word.
    const size_t padded = (size_t(length) + 3) / 4 * 4;
    checksum = SfntChecksum(ram->block + offset, std::min(padded, size_t(ram->dataLength) - offset));
    return checksum;
  }
  int32_t keep = file->Tell();
  file->Seek(int32_t(offset), 0);
  uint32_t sum = 0;
  uint32_t words = (length + 3) / 4;
  // The buffer starts as zeros, so bytes the read does not fill add nothing to the sum.
  std::vector<uint8_t> buf(size_t(words) * 4, 0);
  if (!buf.empty()) file->Read(buf.data(), int32_t(buf.size()));
  for (uint32_t i = 0; i < words; ++i) sum += GetU32BE(buf.data() + 4 * i);
  file->Seek(keep, 0);
  checksum = sum;
  return sum;
}

// ---------------------------------------------------------- known-table list

static const TTKnownTable kKnownTables[kKnownTableCount] = {
    {FourCC("EBDT"), "Embedded bitmap data"},
    {FourCC("EBLC"), "Embedded bitmap location data"},
    {FourCC("EBSC"), "Embedded bitmap scaling data"},
    {FourCC("GDEF"), "OpenType GDEF table"},
    {FourCC("GPOS"), "OpenType GPOS table"},
    {FourCC("GSUB"), "OpenType GSUB table"},
    {FourCC("LTSH"), "Linear threshold table"},
    {FourCC("OS/2"), "OS/2 and Windows specific metrics"},
    {FourCC("PCLT"), "PCL5"},
    {FourCC("VDMX"), "Vertical Device Metrics table"},
    {FourCC("bdat"), "Embedded bitmap data"},
    {FourCC("bloc"), "Embedded bitmap location data"},
    {FourCC("cmap"), "character to glyph mapping"},
    {FourCC("cvt "), "Control Value Table"},
    {FourCC("fpgm"), "font program"},
    {FourCC("gasp"), "grid-fit and scan conv. proc.(grayscale)"},
    {FourCC("glyf"), "glyph data"},
    {FourCC("hdmx"), "horizontal device metrics"},
    {FourCC("head"), "font header"},
    {FourCC("bhed"), "Apple bitmap only font header"},
    {FourCC("hhea"), "horizontal header"},
    {FourCC("hmtx"), "horizontal metrics"},
    {FourCC("kern"), "kerning"},
    {FourCC("loca"), "index to location"},
    {FourCC("maxp"), "maximum profile"},
    {FourCC("mort"), "metarmophosis table"},
    {FourCC("name"), "naming table"},
    {FourCC("post"), "PostStript information"},
    {FourCC("prep"), "CVT program"},
    {FourCC("vhea"), "vertical header"},
    {FourCC("vmtx"), "vertical metrics"},
};

// The index suits KnownTableAt, which answers null for the -1 of an unknown tag. Tags are compared
// whole, so case and trailing spaces count.
int FindKnownTable(uint32_t tag) {
  for (int i = 0; i < kKnownTableCount; ++i)
    if (kKnownTables[i].tag == tag) return i;
  return -1;
}

// The entry belongs to the static list and stays valid for the whole run; the caller must not free
// it.
const TTKnownTable* KnownTableAt(int index) {
  return index >= 0 && index < kKnownTableCount ? &kKnownTables[index] : nullptr;
}

}  // namespace vx
