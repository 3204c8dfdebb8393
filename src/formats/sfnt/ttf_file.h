// Byte sources and sinks behind every sfnt object: an ordinary file, a
// block of memory, and a file read and written through a 64 KB window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

class TTF_FILE {
 public:
  virtual ~TTF_FILE() = default;
  virtual int32_t Write(const void* bytes, int32_t count) = 0;
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  // whence: 0 from the start, 1 from the position, 2 from the end.
  virtual int32_t Seek(int32_t offset, int whence) = 0;
  virtual int32_t Tell() = 0;
  virtual int32_t GetLength() = 0;
  virtual void Close() = 0;
  bool IsOK() const { return status == 0; }

  // 0 all well, 1 end reached (or nothing to open), negative after a failure.
  int32_t status = 0;
};

// A file through a POSIX descriptor. Opened for reading only, the path must
// name a regular file (see ReadUserFile): a pipe or device fails the open.
class TTF_FILE_PC : public TTF_FILE {
 public:
  TTF_FILE_PC(const std::string& path, int openFlags, int mode = 0644);
  // Takes over an open descriptor (or none, for -1).
  explicit TTF_FILE_PC(int fd) : descriptor(fd) {
    if (fd < 0) status = -1;
  }
  ~TTF_FILE_PC() override;
  int32_t Write(const void* bytes, int32_t count) override;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Seek(int32_t offset, int whence) override;
  int32_t Tell() override;
  int32_t GetLength() override;
  void Close() override;

  int descriptor = -1;
};

// A block of memory: owned and growable, or the caller's block in place.
class TTF_FILE_RAM : public TTF_FILE {
 public:
  TTF_FILE_RAM() = default;
  explicit TTF_FILE_RAM(int32_t size);
  TTF_FILE_RAM(uint8_t* block, int32_t size);
  ~TTF_FILE_RAM() override;
  TTF_FILE_RAM(const TTF_FILE_RAM&) = delete;
  TTF_FILE_RAM& operator=(const TTF_FILE_RAM&) = delete;

  int32_t Write(const void* bytes, int32_t count) override;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Seek(int32_t offset, int whence) override;
  int32_t Tell() override;
  int32_t GetLength() override;
  void Close() override {}
  uint8_t* GetBuffer() const { return block; }

  uint8_t* block = nullptr;
  int32_t capacity = 0;
  int32_t position = 0;
  int32_t dataLength = 0;
  int32_t growStep = 4096;
  bool ownsBlock = true;
};

// A file read and written through a window of 64 KB, so that the small
// reads and writes of the table code become large transfers. A path opened
// for reading only must name a regular file, as for TTF_FILE_PC.
class TTF_FILE_BUFFERED : public TTF_FILE {
 public:
  static constexpr int32_t kWindow = 65536;
  TTF_FILE_BUFFERED(const std::string& path, int openFlags);
  // Works on a descriptor the caller keeps open.
  TTF_FILE_BUFFERED(int descriptor, int openFlags);
  ~TTF_FILE_BUFFERED() override;
  TTF_FILE_BUFFERED(const TTF_FILE_BUFFERED&) = delete;
  TTF_FILE_BUFFERED& operator=(const TTF_FILE_BUFFERED&) = delete;

  int32_t Write(const void* bytes, int32_t count) override;
  int32_t Read(void* buffer, int32_t count) override;
  // Read, the bytes appended to `out`: a table's bytes go from the window
  // into their vector without the vector first being cleared to zeros.
  int32_t ReadAppend(std::vector<uint8_t>& out, int32_t count);
  int32_t Seek(int32_t offset, int whence) override;
  int32_t Tell() override;
  int32_t GetLength() override;
  void Close() override;
  bool Flush();

 private:
  void Init();
  void Fill(int32_t target, bool force);
  int32_t WindowStart() const { return position - offsetInWindow; }
  bool WriteOnly() const;

  int descriptor_ = -1;
  int openFlags_ = 0;
  uint8_t* window_ = nullptr;
  int32_t position = 0;
  int32_t fileSize = 0;
  int32_t offsetInWindow = 0;
  int32_t windowLength = 0;
  bool dirty = false;
  bool borrowed = false;
};

}  // namespace vx
