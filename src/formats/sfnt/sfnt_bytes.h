// A bounded cursor over a table's bytes and a growing byte buffer for
// writing one. Every read past the end sets the cursor's failure flag and
// yields 0, so a reader checks the flag once after a record instead of
// every field, and never touches memory outside the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/byte_order.h"

namespace vx {

class SfntReader {
 public:
  SfntReader() = default;
  SfntReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit SfntReader(const std::vector<uint8_t>& v) : data_(v.data()), size_(v.size()) {}

  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }
  size_t Pos() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return pos_ <= size_ ? size_ - pos_ : 0; }
  bool Has(uint64_t n) const { return n <= Remaining(); }
  const uint8_t* Data() const { return data_; }
  // Moves to an absolute position; one past the end fails.
  bool Seek(uint64_t pos) {
    if (pos > size_) {
      failed_ = true;
      return false;
    }
    pos_ = size_t(pos);
    return true;
  }
  bool Skip(uint64_t n) { return Seek(uint64_t(pos_) + n); }
  // True when n more bytes can be read; fails the cursor otherwise.
  bool Need(uint64_t n) {
    if (!Has(n)) failed_ = true;
    return !failed_;
  }
  // A sub-cursor over [offset, offset + length) of this one (fails when outside).
  SfntReader Sub(uint64_t offset, uint64_t length) {
    if (offset > size_ || length > size_ - offset) {
      failed_ = true;
      return SfntReader(data_, 0).Failing();
    }
    return SfntReader(data_ + offset, size_t(length));
  }

  uint8_t U8() { return Need(1) ? data_[pos_++] : 0; }
  int8_t S8() { return int8_t(U8()); }
  uint16_t U16() {
    if (!Need(2)) return 0;
    uint16_t v = GetU16BE(data_ + pos_);
    pos_ += 2;
    return v;
  }
  int16_t S16() { return int16_t(U16()); }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = GetU32BE(data_ + pos_);
    pos_ += 4;
    return v;
  }
  int32_t S32() { return int32_t(U32()); }
  bool Bytes(void* out, size_t n) {
    if (!Need(n)) return false;
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }

 private:
  SfntReader Failing() {
    failed_ = true;
    return *this;
  }
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool failed_ = false;
};

class SfntWriter {
 public:
  std::vector<uint8_t> bytes;

  size_t Size() const { return bytes.size(); }
  void U8(uint8_t v) { bytes.push_back(v); }
  // Big-endian values, byte by byte (a push costs far less than an insert).
  void U16(uint16_t v) {
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
  }
  void U32(uint32_t v) {
    bytes.push_back(uint8_t(v >> 24));
    bytes.push_back(uint8_t(v >> 16));
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
  }
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
  void PadTo4() { Zeros((4 - bytes.size() % 4) % 4); }
  void PutU16At(size_t at, uint16_t v) { PutU16BE(bytes.data() + at, v); }
  void PutU32At(size_t at, uint32_t v) { PutU32BE(bytes.data() + at, v); }
};

}  // namespace vx
