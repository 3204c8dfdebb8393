// Big-endian reading and writing of the kit's streams.
#include "platform/kit/l_stream.h"

#include <algorithm>
#include <cstring>

// Values of the kit's types are turned into big-endian bytes and back, at a marker that moves
// along the stream. The operators go through ReadBE and WriteBE to ReadBlock and WriteBlock, which
// check counts and hand over to GetBytes and PutBytes, the storage side that LHandleStream
// supplies from memory. SetMarker counts from the end for 1, from the marker for 2 and otherwise
// from the start, and clamps the result to the stream.
void LStream::SetMarker(int32_t offset, int16_t fromWhere) {
  int32_t base = fromWhere == 1 ? GetLength() : fromWhere == 2 ? marker_ : 0;
  marker_ = std::clamp(base + offset, 0, GetLength());
}

void LStream::ReadBlock(void* buffer, int32_t count) {
  // Checked before any byte is taken, so a read that is too long throws with the marker and buffer
  // untouched.
  if (count < 0 || count > GetLength() - marker_) throw LException(eofErr);
  GetBytes(buffer, count);
}

void LStream::WriteBlock(const void* buffer, int32_t count) {
  if (count < 0) throw LException(paramErr);
  PutBytes(buffer, count);
}

namespace {

template <typename T>
T ReadBE(LStream& s) {
  uint8_t b[sizeof(T)];
  s.ReadBlock(b, sizeof b);
  uint64_t v = 0;
  // The first byte ends up highest: 0x01, 0x2C gives 1, then 256 + 44 = 300.
  for (uint8_t byte : b) v = (v << 8) | byte;
  return T(v);
}

template <typename T>
void WriteBE(LStream& s, T value) {
  uint8_t b[sizeof(T)];
  // Made unsigned at its own width first: an int16_t of -2 becomes 0xFFFE, written as 0xFF, 0xFE.
  auto v = uint64_t(std::make_unsigned_t<T>(value));
  for (size_t i = sizeof(T); i-- > 0;) {
    b[i] = uint8_t(v);
    v >>= 8;
  }
  s.WriteBlock(b, sizeof b);
}

}  // namespace

LStream& LStream::operator>>(int8_t& v) { return v = ReadBE<int8_t>(*this), *this; }
LStream& LStream::operator>>(uint8_t& v) { return v = ReadBE<uint8_t>(*this), *this; }
LStream& LStream::operator>>(int16_t& v) { return v = ReadBE<int16_t>(*this), *this; }
LStream& LStream::operator>>(uint16_t& v) { return v = ReadBE<uint16_t>(*this), *this; }
LStream& LStream::operator>>(int32_t& v) { return v = ReadBE<int32_t>(*this), *this; }
LStream& LStream::operator>>(uint32_t& v) { return v = ReadBE<uint32_t>(*this), *this; }
LStream& LStream::operator>>(bool& v) { return v = ReadBE<uint8_t>(*this) != 0, *this; }
// Top comes before left, and in a Point v before h, as in QuickDraw's structures.
LStream& LStream::operator>>(Rect& v) { return *this >> v.top >> v.left >> v.bottom >> v.right; }
LStream& LStream::operator>>(Point& v) { return *this >> v.v >> v.h; }
LStream& LStream::operator<<(int8_t v) { return WriteBE(*this, v), *this; }
LStream& LStream::operator<<(uint8_t v) { return WriteBE(*this, v), *this; }
LStream& LStream::operator<<(int16_t v) { return WriteBE(*this, v), *this; }
LStream& LStream::operator<<(uint16_t v) { return WriteBE(*this, v), *this; }
LStream& LStream::operator<<(int32_t v) { return WriteBE(*this, v), *this; }
LStream& LStream::operator<<(uint32_t v) { return WriteBE(*this, v), *this; }
LStream& LStream::operator<<(bool v) { return WriteBE(*this, uint8_t(v ? 1 : 0)), *this; }
LStream& LStream::operator<<(const Rect& v) { return *this << v.top << v.left << v.bottom << v.right; }
LStream& LStream::operator<<(const Point& v) { return *this << v.v << v.h; }

void LStream::ReadPString(unsigned char* str255) {
  uint8_t n;
  *this >> n;
  // The buffer must hold up to 256 bytes. Its length byte is set only after the text has been
  // read.
  ReadBlock(str255 + 1, n);
  str255[0] = n;
}

void LStream::WritePString(const unsigned char* str255) { WriteBlock(str255, str255[0] + 1); }

std::string LStream::ReadPStringText() {
  unsigned char buffer[256];
  ReadPString(buffer);
  return PascalToString(buffer);
}

void LStream::WritePStringText(const std::string& text) {
  // Longer text is cut: 300 bytes are written as the first 255.
  uint8_t n = uint8_t(std::min<size_t>(text.size(), 255));
  *this << n;
  WriteBlock(text.data(), n);
}

std::string LStream::ReadLongText() {
  int32_t n;
  *this >> n;
  // Checked before the string is allocated, so a bad length cannot ask for a huge block.
  if (n < 0 || n > GetLength() - marker_) throw LException(eofErr);
  std::string text(size_t(n), '\0');
  ReadBlock(text.data(), n);
  return text;
}

void LStream::WriteLongText(const std::string& text) {
  *this << int32_t(text.size());
  WriteBlock(text.data(), int32_t(text.size()));
}

int32_t LHandleStream::GetBytes(void* buffer, int32_t count) {
  // Called directly, this gives a short count at the end of the data instead of throwing.
  int32_t n = std::max(0, std::min(count, GetLength() - marker_));
  if (n) std::memcpy(buffer, bytes_.data() + marker_, size_t(n));
  marker_ += n;
  return n;
}

int32_t LHandleStream::PutBytes(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  size_t end = size_t(marker_) + size_t(count);
  // Writing overwrites from the marker and grows only past the end: 4 bytes at marker 8 of 10 make
  // 12.
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + marker_, buffer, size_t(count));
  marker_ += count;
  return count;
}
