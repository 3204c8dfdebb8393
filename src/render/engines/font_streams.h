// Font file streams of the TrueType-kit engine: THE_FILE, the abstract
// stream; FILE_PC, a fork of a file on disk (POSIX file descriptors); and
// FILE_RAM, a growable block in memory. No operation throws: failures show
// in the status and in what the calls answer.
#pragma once

#include <cstdint>

#include "render/engines/fie_types.h"

class THE_FILE {
 public:
  virtual ~THE_FILE() = default;
  virtual void OpenResourceFork() {}
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int16_t GetChar() = 0;
  virtual void PutChar(int16_t byte) = 0;
  // Origin 0 start, 1 current, 2 end; the new position.
  virtual int32_t Seek(int32_t offset, int16_t origin) = 0;
  virtual int32_t Tell() = 0;
  virtual int32_t GetSize() = 0;
  virtual int32_t Close() { return status; }
  virtual bool IsOK() { return status == 0; }

  // 0 while all is well, 1 after a read that returned nothing, else an
  // error (a file status, or -1 when memory ran out).
  int32_t status = 0;
};

class FILE_PC : public THE_FILE {
 public:
  // Permission 1 read, 2 write, 3 both (writing creates the file, and
  // truncates it unless `keep`); fork 2 is the resource fork, which files
  // on this system do not have (the open fails with fnfErr).
  FILE_PC(const FSSpec& fileSpec, int16_t permission, int16_t fork, bool keep);
  ~FILE_PC() override;
  void OpenResourceFork() override;
  int32_t Write(const void* buffer, int32_t count) override;
  int32_t Read(void* buffer, int32_t count) override;
  int16_t GetChar() override;
  void PutChar(int16_t byte) override;
  int32_t Seek(int32_t offset, int16_t origin) override;
  int32_t Tell() override;
  int32_t GetSize() override;
  int32_t Close() override;

  int fd = -1;  // the fork reference; -1 when closed
  FSSpec fileSpec;
  int16_t permission = 0;

 private:
  void Open(int16_t fork, bool keep);
};

class FILE_RAM : public THE_FILE {
 public:
  explicit FILE_RAM(int32_t initialCapacity);
  ~FILE_RAM() override;
  int32_t Write(const void* buffer, int32_t count) override;
  int32_t Read(void* buffer, int32_t count) override;
  int16_t GetChar() override;
  void PutChar(int16_t byte) override;
  int32_t Seek(int32_t offset, int16_t origin) override;
  int32_t Tell() override { return data ? position : 0; }
  int32_t GetSize() override { return data ? length : 0; }

  uint8_t* data = nullptr;
  int32_t capacity = 0;
  int32_t position = 0;
  int32_t length = 0;

 private:
  bool Grow(int32_t count, int32_t step);
};
