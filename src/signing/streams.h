// The byte streams of the signing code: an input and an output interface,
// a memory stream that is both, a read-only file stream, two base64
// decoders (8-bit text and big-endian 16-bit text) over another input
// stream, and a stream that records what it reads into a fixed buffer.
// Failures are thrown as `error` with the codes below; the DER objects
// and the BER decoder are written against these streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx {

// The exception of the signing code: a code and four words that the
// callers never look at but keep for the record.
struct error {
  int32_t code;
  int32_t word1 = -1;
  int32_t word2 = -1;
  int32_t word3 = 0;
  int32_t word4 = 0;
  explicit error(int32_t c) : code(c) {}
};

// Stream codes.
enum : int32_t {
  kStreamEnd = 257,         // fewer bytes remain than asked
  kStreamShort = 258,       // a file transfer moved fewer bytes than asked
  kStreamFull = 259,        // the memory block is full and may not grow
  kStreamCannotOpen = 261,  // the file cannot be opened for reading
  kStreamRecordFull = -1,   // the recording buffer is full
};

class InputStream {
 public:
  virtual ~InputStream() = default;
  virtual void Read(void* buffer, int32_t n) = 0;
  virtual bool AtEnd() = 0;
  // Bytes left, or -1 when the stream cannot tell.
  virtual int32_t Remaining() = 0;
};

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  virtual void Write(const void* buffer, int32_t n) = 0;
};

class MemoryStream : public InputStream, public OutputStream {
 public:
  static constexpr int32_t kGrowStep = 16384;
  MemoryStream() = default;
  ~MemoryStream() override;
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  void Read(void* buffer, int32_t n) override;
  bool AtEnd() override { return position >= size; }
  int32_t Remaining() override { return size - position; }
  void Write(const void* buffer, int32_t n) override;

  // A new owned block of n bytes (copied from source when given).
  void Allocate(int32_t n, const void* source = nullptr);
  // Reads from or writes into the caller's block, which is never freed.
  void Attach(const void* block, int32_t n);
  // Hands the owned block to the caller (free() it); null for an attached
  // block, which stays attached.
  uint8_t* Detach();
  // Frees an owned block after wiping it: memory streams carry key
  // material as well as public bytes.
  void Clear();

  uint8_t* data = nullptr;
  int32_t size = 0;
  int32_t position = 0;
  int32_t growStep = kGrowStep;
  bool external = false;
};

class FileStream : public InputStream {
 public:
  FileStream() = default;
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Opens the file read-only; throws 261 when it cannot be opened.
  void Open(const std::string& path);
  void Close();
  void Read(void* buffer, int32_t n) override;
  bool AtEnd() override { return position >= size; }
  int32_t Remaining() override { return size - position; }

  int descriptor = -1;
  int32_t size = 0;
  int32_t position = 0;
  bool external = false;
};

// Decodes base64 text read from a source; the data ends at the first
// character outside the alphabet and white space, at the end of the text,
// or after a group that ends with '='.
class Base64InStream : public InputStream {
 public:
  explicit Base64InStream(InputStream* source) : source_(source) {}
  void Read(void* buffer, int32_t n) override;
  bool AtEnd() override;
  int32_t Remaining() override { return -1; }

 protected:
  // Refills the text buffer; false when the source gives no more text.
  virtual bool Refill();
  bool ReadSymbols(int symbols[4]);
  void NextGroup();

  uint8_t group_[3] = {};
  int32_t index_ = 0;
  int32_t count_ = 0;  // -1 once the data has ended
  uint16_t text_[256] = {};
  int32_t textPos_ = 0;
  int32_t textCount_ = 0;
  InputStream* source_;
};

// The same over big-endian 16-bit characters (UTF-16 without a mark).
class UniBase64InStream : public Base64InStream {
 public:
  using Base64InStream::Base64InStream;

 protected:
  bool Refill() override;
};

// Reads through to a source and keeps a copy of every byte read in the
// caller's buffer of `capacity` bytes.
class DupStream : public InputStream {
 public:
  DupStream(uint8_t* record, int32_t capacity, InputStream* source)
      : record_(record), capacity_(capacity), source_(source) {}
  void Read(void* buffer, int32_t n) override;
  bool AtEnd() override { return source_->AtEnd(); }
  int32_t Remaining() override { return source_->Remaining(); }
  int32_t Recorded() const { return recorded_; }

 private:
  uint8_t* record_;
  int32_t capacity_;
  int32_t recorded_ = 0;
  InputStream* source_;
};

}  // namespace vx
