/*
 * Stores a document as a 44-byte header followed by a flat run of records, each an id and a length
 * in little-endian form and then the body. The writer either sends a body straight out or collects
 * it in one reusable packed stream, whose length is known before the record header goes out. The
 * reader works the other way: a header check positions it on the first record, then each record
 * header must be followed by consuming exactly its length, or the next header is read from the
 * wrong place. Failures stay in the error field or the stream state, so later calls fail too.
 */
#include "formats/native/kzd_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <vector>

#include "base/text_utils.h"
#include "platform/byte_order.h"
#include "platform/file_access.h"

namespace {

constexpr int32_t kWorkBufferSize = 30000;
constexpr int kEndId = 2;
constexpr uint32_t kHeaderSize = 44;

}  // namespace

// --- writing --------------------------------------------------------------------------

KZDWRITER::KZDWRITER(std::ostream& out) : out_(&out) {
  stream.Create(kWorkBufferSize);
  stream.grow = 1;
}

KZDWRITER::KZDWRITER(const char* filePath) : path(filePath ? filePath : "") {
  stream.Create(kWorkBufferSize);
  stream.grow = 1;
  owned_ = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
  // Set even when the open failed, because IsOk dereferences out_ without a null test.
  out_ = owned_.get();
  if (!owned_->is_open()) error = 1;
}

KZDWRITER::~KZDWRITER() { Close(); }

bool KZDWRITER::IsOk() const { return error == 0 && out_->good(); }

// Can be called repeatedly. A borrowed stream is left open and only its state is reported. The
// destructor drops the result, so a caller that must know whether the last bytes reached the file
// calls this first.
int KZDWRITER::Close() {
  if (!owned_) return IsOk() ? 1 : 0;
  if (owned_->is_open()) {
    owned_->flush();
    if (!owned_->good()) error = 1;
    owned_->close();
    if (owned_->fail()) error = 1;
  }
  return error == 0 ? 1 : 0;
}

int KZDWRITER::WriteHeader() {
  uint8_t header[kHeaderSize] = {0x1A, 'Q', 'X', 'V', '1', '0', 0x03, 0x00};
  // The offset of the first record; CheckHeader seeks to it. The header bytes not listed above are
  // zero.
  vx::PutU32LE(header + 8, kHeaderSize);
  return WriteBytes(header, kHeaderSize);
}

// The id must fit in 15 bits, since the top bit marks the long form. A body of 70000 bytes
// (0x11170) under id 2001 gives the id word 0x87D1 and then the bytes 70 11 01 00.
int KZDWRITER::WriteRecordHeader(int id, uint32_t length) {
  uint8_t frame[6];
  int n;
  if (length < 65536) {
    vx::PutU16LE(frame, uint16_t(id & 0x7FFF));
    vx::PutU16LE(frame + 2, uint16_t(length));
    n = 4;
  } else {
    vx::PutU16LE(frame, uint16_t(id | 0x8000));
    vx::PutU32LE(frame + 2, length);
    n = 6;
  }
  if (!IsOk()) return 0;
  out_->write(reinterpret_cast<const char*>(frame), n);
  return IsOk() ? 1 : 0;
}

int KZDWRITER::WriteBytes(const void* data, uint32_t n) {
  if (n == 0) return IsOk() ? 1 : 0;
  if (!data || !IsOk()) return 0;
  out_->write(static_cast<const char*>(data), std::streamsize(n));
  return IsOk() ? 1 : 0;
}

int KZDWRITER::WriteRecord(int id, const void* data, uint32_t n) {
  return WriteRecordHeader(id, n) && WriteBytes(data, n) ? 1 : 0;
}

// The terminating zero is not stored, and null text gives the same zero-length record as an empty
// string.
int KZDWRITER::WriteStringRecord(int id, const char* text) {
  uint32_t n = 0;
  if (text)
    while (text[n]) ++n;
  return WriteRecord(id, text, n);
}

// Every call hands out the same stream, so one body must be written before the next is begun.
PACKSTREAM& KZDWRITER::BeginPacked() {
  stream.Rewind();
  return stream;
}

int KZDWRITER::WritePackedRecord(int id) {
  if (!stream.IsWithinLimit()) {
    // Makes the failure permanent, so a body cut off at the limit is never written and no record
    // follows it.
    error = 1;
    return 0;
  }
  return WriteRecord(id, stream.start, uint32_t(stream.GetLength()));
}

// --- reading --------------------------------------------------------------------------

KZDREADER::KZDREADER(std::istream& in) : in_(&in) { MeasureEnd(); }

KZDREADER::KZDREADER(const char* filePath) : path(filePath ? filePath : "") {
  owned_ = std::make_unique<std::ifstream>();
  in_ = owned_.get();
  // Only a regular file is opened: a pipe would block the open.
  openFailure = vx::UserFileProblem(path, vx::kFontFileLimit);
  if (openFailure.empty()) owned_->open(path, std::ios::binary);
  if (!owned_->is_open()) {
    if (openFailure.empty()) openFailure = std::strerror(errno ? errno : EIO);
    error = 1;
    return;
  }
  MeasureEnd();
}

KZDREADER::~KZDREADER() = default;

// Leaves end_ alone when the stream cannot seek; the final clear removes the failure such an
// attempt leaves behind.
void KZDREADER::MeasureEnd() {
  std::streampos here = in_->tellg();
  if (here != std::streampos(-1)) {
    in_->seekg(0, std::ios::end);
    std::streampos end = in_->tellg();
    in_->seekg(here);
    if (end != std::streampos(-1)) end_ = int64_t(end);
  }
  in_->clear();
}

// Tests fail() rather than good(), so having touched the end of the data is not an error by
// itself.
bool KZDREADER::IsOk() const { return error == 0 && !in_->fail(); }

void KZDREADER::Close() {
  if (owned_ && owned_->is_open()) owned_->close();
}

int KZDREADER::CheckHeader() {
  if (!IsOk()) return 0;
  in_->seekg(0);
  uint8_t header[kHeaderSize];
  if (!ReadBytes(header, kHeaderSize)) return 0;
  if (header[0] != 0x1A || std::memcmp(header + 1, "QXV", 3) != 0 || header[4] != '1' || header[5] != '0' ||
      header[6] != 0x03)
    return 0;
  uint32_t first = vx::GetU32LE(header + 8);
  if (first < kHeaderSize || (end_ >= 0 && int64_t(first) > end_)) return 0;
  in_->seekg(std::streamoff(first));
  return IsOk() ? 1 : 0;
}

int KZDREADER::CheckOlderHeader() {
  if (!IsOk()) return 0;
  in_->seekg(0);
  uint8_t header[kHeaderSize];
  if (!ReadBytes(header, kHeaderSize)) return 0;
  if (vx::GetU32LE(header) != 0x53564EFFu || vx::GetU16LE(header + 4) != 0x0D0A || header[6] > 1) return 0;
  uint32_t first = vx::GetU32LE(header + 8);
  olderValue = int32_t(vx::GetU32LE(header + 12));
  if (first < kHeaderSize || (end_ >= 0 && int64_t(first) > end_)) return 0;
  in_->seekg(std::streamoff(first));
  return IsOk() ? 1 : 0;
}

int KZDREADER::FindRecord(int id, uint32_t* length) {
  for (;;) {
    int found;
    uint32_t n;
    if (!ReadRecordHeader(&found, &n)) return 0;
    if (!Skip(n)) return 0;
    if (found == id) {
      *length = n;
      return 1;
    }
    // The document ended (or its data did) before the record came.
    if (found == kEndId || found == 5) return 0;
  }
}

// A length from the file is believed only when that many bytes remain.
bool KZDREADER::Fits(uint32_t n) {
  // With no known end there is nothing to compare against, and a short read is caught later by
  // ReadBytes.
  if (end_ < 0) return true;
  std::streampos here = in_->tellg();
  if (here == std::streampos(-1)) return false;
  return int64_t(here) + int64_t(n) <= end_;
}

int KZDREADER::ReadRecordHeader(int* id, uint32_t* length) {
  *id = kEndId;
  *length = 0;
  if (error) return 0;
  if (in_->fail() || in_->peek() == std::char_traits<char>::eof()) {
    endOfData = 1;
    // The peek sets eofbit, and with that left on, the next read or tellg would set failbit.
    in_->clear(in_->rdstate() & ~std::ios::eofbit);
    return 1;
  }
  uint8_t frame[4];
  if (!in_->read(reinterpret_cast<char*>(frame), 4)) {
    error = 1;
    return 0;
  }
  int value = vx::GetU16LE(frame);
  uint32_t n = vx::GetU16LE(frame + 2);
  if (value & 0x8000) {
    uint8_t high[2];
    if (!in_->read(reinterpret_cast<char*>(high), 2)) {
      error = 1;
      return 0;
    }
    value &= 0x7FFF;
    // The first four bytes already gave the low half: for 70000 that is 4464, and the high word 1
    // adds 65536.
    n |= uint32_t(vx::GetU16LE(high)) << 16;
  }
  if (!Fits(n)) {
    error = 1;  // a record that claims more bytes than the file holds
    return 0;
  }
  *id = value;
  *length = n;
  // What the read's clean-ups need to know, whichever part reads them.
  if (value == 1278 || value == 1279) hheaSeen = 1;
  if (value == 1255) ttZonesSeen = 1;
  return 1;
}

int KZDREADER::Skip(uint32_t n) {
  // A seek past the end of a file can succeed, so the length is tested beforehand.
  if (!IsOk() || !Fits(n)) return 0;
  in_->seekg(std::streamoff(n), std::ios::cur);
  return IsOk() ? 1 : 0;
}

int KZDREADER::ReadBytes(void* buffer, uint32_t n) {
  if (n == 0) return IsOk() ? 1 : 0;
  if (!IsOk() || !buffer || !Fits(n)) return 0;
  in_->read(static_cast<char*>(buffer), std::streamsize(n));
  return IsOk() && in_->gcount() == std::streamsize(n) ? 1 : 0;
}

// The old text is released first, so it is gone even when the read fails.
int KZDREADER::ReadString(char** field, uint32_t n) {
  StrFree(field);
  if (n == 0) return IsOk() ? 1 : 0;
  if (!IsOk() || !Fits(n)) return 0;
  std::vector<char> text(size_t(n) + 1, 0);
  if (!ReadBytes(text.data(), n)) return 0;
  // Byte for byte: a notice's closing line feed or a trailing tab is part of
  // what the user typed, and a save and open must not change it. The text
  // ends at its first zero byte, as the field holds it.
  *field = StrDup(text.data());
  return 1;
}

int KZDREADER::ReadPackedRecord(uint32_t n) {
  if (!IsOk() || n > uint32_t(INT32_MAX - 1024) || !Fits(n)) return 0;
  stream.Free();
  stream.Create(int32_t(n > 0 ? n : 1));
  if (n > 0 && !ReadBytes(stream.start, n)) return 0;
  // Unpacking is bounded by the record's own length, which is 0 for an empty record although one
  // byte was allocated.
  stream.limit = int32_t(n);
  stream.Rewind();
  return 1;
}
