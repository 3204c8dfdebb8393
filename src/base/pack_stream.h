// PACKSTREAM: the byte stream of the native document format. Numbers use the
// Type 1 charstring coding (one, two or five bytes), strings are a length
// number followed by the bytes. The stream owns a growing heap buffer, or
// reads from / writes into a buffer a caller attached. Reads past the end
// yield 0 and do not move; writes that do not fit are dropped.
#pragma once

#include <cstddef>
#include <cstdint>

class PACKSTREAM {
 public:
  uint8_t* start = nullptr;  // first byte of the buffer, null when none
  int64_t position = 0;      // offset of the next byte to write or read
  int32_t limit = 0;         // bytes the buffer holds
  int32_t grow = 0;          // non-zero: writes enlarge the buffer
  int32_t owns = 0;          // non-zero: the stream frees the buffer

  PACKSTREAM() = default;
  PACKSTREAM(const PACKSTREAM&) = delete;
  PACKSTREAM& operator=(const PACKSTREAM&) = delete;
  ~PACKSTREAM();

  // A new owned buffer of size bytes; grow off.
  void Create(int32_t size);
  // As Create after freeing an owned buffer; grow keeps its value.
  void Allocate(int32_t size);
  // Works on the caller's n bytes (not owned; an owned buffer held is
  // freed first, an attached one only forgotten); grow keeps its value. A
  // growing write past them moves the data into a buffer of the stream's own.
  void Attach(void* buffer, int32_t n);
  // Forgets the buffer without freeing it.
  void Detach();
  // Frees the buffer, whoever allocated it.
  void Free();
  void Rewind() { position = 0; }
  // Bytes written or read so far (may exceed the limit after a dropped
  // WriteBytes).
  int32_t GetLength() const { return position > INT32_MAX ? INT32_MAX : int32_t(position); }
  // Whether every read and write so far stayed within the buffer.
  bool IsWithinLimit() const { return position <= limit; }
  // Bytes left to read.
  int32_t Remaining() const { return position >= limit ? 0 : int32_t(limit - position); }

  // Makes room for n more bytes (+512 beyond the need).
  void Reserve(int32_t n);
  void ReserveTotal(int32_t n) { Reserve(int32_t(n - position)); }

  void WriteByte(uint8_t b);
  void WriteNumber(int32_t v);
  // Advances by n even when the bytes did not fit (then nothing is stored).
  int64_t WriteBytes(const void* bytes, int32_t n);
  void WriteString(const char* text);

  uint8_t ReadByte();
  int32_t ReadNumber();
  void ReadBytes(void* destination, int32_t n);
  // Zero-fills size bytes of destination, then copies at most size bytes of
  // the stored text; the position moves past the whole stored text.
  void ReadString(char* destination, int32_t size);

  // The coded form of v in out (room for 5); returns its length.
  static int EncodeNumber(int32_t v, uint8_t* out);

 private:
  bool Fits(int64_t n) const { return start && position >= 0 && position + n <= limit; }
};
