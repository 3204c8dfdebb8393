// The kit's streams: sequential reading and writing of big-endian data
// (numbers, rectangles, points, length-prefixed strings) with a marker that
// moves; a read past the end throws LException(eofErr). LHandleStream keeps
// its bytes in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "platform/mac_types.h"

class LStream {
 public:
  virtual ~LStream() = default;

  int32_t GetMarker() const { return marker_; }
  void SetMarker(int32_t offset, int16_t fromWhere = 0);  // 0 start, 1 end, 2 marker
  virtual int32_t GetLength() const = 0;
  bool AtEnd() const { return marker_ >= GetLength(); }

  // Moves bytes; a short read throws eofErr and leaves the marker.
  void ReadBlock(void* buffer, int32_t count);
  void WriteBlock(const void* buffer, int32_t count);
  // The bytes that were there; fewer at the end.
  virtual int32_t GetBytes(void* buffer, int32_t count) = 0;
  virtual int32_t PutBytes(const void* buffer, int32_t count) = 0;

  LStream& operator>>(int8_t& v);
  LStream& operator>>(uint8_t& v);
  LStream& operator>>(int16_t& v);
  LStream& operator>>(uint16_t& v);
  LStream& operator>>(int32_t& v);
  LStream& operator>>(uint32_t& v);
  LStream& operator>>(bool& v);  // one byte
  LStream& operator>>(Rect& v);
  LStream& operator>>(Point& v);
  LStream& operator<<(int8_t v);
  LStream& operator<<(uint8_t v);
  LStream& operator<<(int16_t v);
  LStream& operator<<(uint16_t v);
  LStream& operator<<(int32_t v);
  LStream& operator<<(uint32_t v);
  LStream& operator<<(bool v);
  LStream& operator<<(const Rect& v);
  LStream& operator<<(const Point& v);

  // A length byte and that many bytes (Str255).
  void ReadPString(unsigned char* str255);
  void WritePString(const unsigned char* str255);
  std::string ReadPStringText();
  void WritePStringText(const std::string& text);
  // A 32-bit length and that many bytes (UTF-8 text without the 255 cut).
  std::string ReadLongText();
  void WriteLongText(const std::string& text);

 protected:
  int32_t marker_ = 0;
};

class LHandleStream : public LStream {
 public:
  LHandleStream() = default;
  explicit LHandleStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int32_t GetLength() const override { return int32_t(bytes_.size()); }
  int32_t GetBytes(void* buffer, int32_t count) override;
  int32_t PutBytes(const void* buffer, int32_t count) override;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};
