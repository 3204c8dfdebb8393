#include "formats/native/kzd_file.h"

#include <istream>
#include <ostream>
#include <vector>

#include "base/text_utils.h"
#include "platform/byte_order.h"

namespace {

constexpr int32_t kWorkBufferSize = 30000;
constexpr int kEndId = 2;

}  // namespace

// --- writing --------------------------------------------------------------------------

KZDWRITER::KZDWRITER(std::ostream& out) : out_(out) {
  stream.Create(kWorkBufferSize);
  stream.grow = 1;
}

bool KZDWRITER::IsOk() const { return error == 0 && out_.good(); }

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
  out_.write(reinterpret_cast<const char*>(frame), n);
  return IsOk() ? 1 : 0;
}

int KZDWRITER::WriteBytes(const void* data, uint32_t n) {
  if (n == 0) return IsOk() ? 1 : 0;
  if (!data || !IsOk()) return 0;
  out_.write(static_cast<const char*>(data), std::streamsize(n));
  return IsOk() ? 1 : 0;
}

int KZDWRITER::WriteRecord(int id, const void* data, uint32_t n) {
  return WriteRecordHeader(id, n) && WriteBytes(data, n) ? 1 : 0;
}

int KZDWRITER::WriteStringRecord(int id, const char* text) {
  uint32_t n = 0;
  if (text)
    while (text[n]) ++n;
  return WriteRecord(id, text, n);
}

PACKSTREAM& KZDWRITER::BeginPacked() {
  stream.Rewind();
  return stream;
}

int KZDWRITER::WritePackedRecord(int id) {
  if (!stream.IsWithinLimit()) {
    error = 1;
    return 0;
  }
  return WriteRecord(id, stream.start, uint32_t(stream.GetLength()));
}

// --- reading --------------------------------------------------------------------------

KZDREADER::KZDREADER(std::istream& in) : in_(in) {
  std::streampos here = in_.tellg();
  if (here != std::streampos(-1)) {
    in_.seekg(0, std::ios::end);
    std::streampos end = in_.tellg();
    in_.seekg(here);
    if (end != std::streampos(-1)) end_ = int64_t(end);
  }
  in_.clear();
}

bool KZDREADER::IsOk() const { return error == 0 && !in_.fail(); }

// A length from the file is believed only when that many bytes remain.
bool KZDREADER::Fits(uint32_t n) {
  if (end_ < 0) return true;
  std::streampos here = in_.tellg();
  if (here == std::streampos(-1)) return false;
  return int64_t(here) + int64_t(n) <= end_;
}

int KZDREADER::ReadRecordHeader(int* id, uint32_t* length) {
  *id = kEndId;
  *length = 0;
  if (error) return 0;
  if (in_.fail() || in_.peek() == std::char_traits<char>::eof()) {
    in_.clear(in_.rdstate() & ~std::ios::eofbit);
    return 1;
  }
  uint8_t frame[4];
  if (!in_.read(reinterpret_cast<char*>(frame), 4)) {
    error = 1;
    return 0;
  }
  int value = vx::GetU16LE(frame);
  uint32_t n = vx::GetU16LE(frame + 2);
  if (value & 0x8000) {
    uint8_t high[2];
    if (!in_.read(reinterpret_cast<char*>(high), 2)) {
      error = 1;
      return 0;
    }
    value &= 0x7FFF;
    n |= uint32_t(vx::GetU16LE(high)) << 16;
  }
  if (!Fits(n)) {
    error = 1;  // a record that claims more bytes than the file holds
    return 0;
  }
  *id = value;
  *length = n;
  return 1;
}

int KZDREADER::Skip(uint32_t n) {
  if (!IsOk() || !Fits(n)) return 0;
  in_.seekg(std::streamoff(n), std::ios::cur);
  return IsOk() ? 1 : 0;
}

int KZDREADER::ReadBytes(void* buffer, uint32_t n) {
  if (n == 0) return IsOk() ? 1 : 0;
  if (!IsOk() || !buffer || !Fits(n)) return 0;
  in_.read(static_cast<char*>(buffer), std::streamsize(n));
  return IsOk() && in_.gcount() == std::streamsize(n) ? 1 : 0;
}

int KZDREADER::ReadString(char** field, uint32_t n) {
  StrFree(field);
  if (n == 0) return IsOk() ? 1 : 0;
  if (!IsOk() || !Fits(n)) return 0;
  std::vector<char> text(size_t(n) + 1, 0);
  if (!ReadBytes(text.data(), n)) return 0;
  *field = StrDupTrimmed(text.data());
  return 1;
}

int KZDREADER::ReadPackedRecord(uint32_t n) {
  if (!IsOk() || n > uint32_t(INT32_MAX - 1024) || !Fits(n)) return 0;
  stream.Free();
  stream.Create(int32_t(n > 0 ? n : 1));
  if (n > 0 && !ReadBytes(stream.start, n)) return 0;
  stream.limit = int32_t(n);
  stream.Rewind();
  return 1;
}
