// The record frame of native documents (KZD): every record is a 16-bit
// identifier, a length and that many bytes. Lengths below 65536 use the
// short frame (u16 id, u16 length); longer ones set bit 0x8000 of the id and
// store a u32 length. All numbers are little-endian. Packed records are
// built in the object's PACKSTREAM.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "base/pack_stream.h"

class KZDWRITER {
 public:
  int32_t error = 0;
  PACKSTREAM stream;  // work buffer of packed records (30,000 bytes, growing)
  // Bit 1: write the encoding section; bit 4: the font information carries
  // the full information.
  uint8_t flags = 7;
  int32_t cellViewIndex = -1;

  // Writes into a stream that the caller owns.
  explicit KZDWRITER(std::ostream& out);
  KZDWRITER(const KZDWRITER&) = delete;
  KZDWRITER& operator=(const KZDWRITER&) = delete;

  // True while the stream reports no error and none was recorded.
  bool IsOk() const;
  int WriteRecordHeader(int id, uint32_t length);
  int WriteBytes(const void* data, uint32_t n);
  int WriteRecord(int id, const void* data, uint32_t n);
  // The text without its terminator; a null text gives an empty record.
  int WriteStringRecord(int id, const char* text);
  // The work stream, rewound for a packed record's serialiser.
  PACKSTREAM& BeginPacked();
  // Writes the work stream's bytes as the record; fails when it overflowed.
  int WritePackedRecord(int id);

 private:
  std::ostream& out_;
};

class KZDREADER {
 public:
  int32_t error = 0;
  PACKSTREAM stream;  // the body of the last packed record read

  // Reads from a stream that the caller owns.
  explicit KZDREADER(std::istream& in);
  KZDREADER(const KZDREADER&) = delete;
  KZDREADER& operator=(const KZDREADER&) = delete;

  bool IsOk() const;
  // Id 2 and length 0 at the end of the data (or once the stream failed);
  // 0 when a frame is cut or a length runs past the data.
  int ReadRecordHeader(int* id, uint32_t* length);
  int Skip(uint32_t n);
  int ReadBytes(void* buffer, uint32_t n);
  // Frees the field and stores a trimmed heap copy of the n bytes (null
  // when nothing remains).
  int ReadString(char** field, uint32_t n);
  // Reads the n bytes of a packed record into the work stream, rewound and
  // limited to them, for the part's reader.
  int ReadPackedRecord(uint32_t n);

 private:
  bool Fits(uint32_t n);
  std::istream& in_;
  int64_t end_ = -1;  // size of the data when the stream can tell it
};
