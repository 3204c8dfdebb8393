// Byte sources on Mac resources: one resource of the current resource file
// (an 'sfnt' resource of a suitcase) read and written as a file, and the
// 'POST' resources of an LWFN file read as one continuous stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/sfnt/ttf_file.h"
#include "platform/resources.h"

namespace vx {

// The resource of a type and ID in the current resource file. With
// `writable` (flag 0x0002) a missing resource is created under `name`;
// Close() (and the destructor) writes the changed bytes back.
class TTF_FILE_RESOURCE_BUFFERED : public TTF_FILE {
 public:
  static constexpr uint16_t kWritable = 0x0002;
  TTF_FILE_RESOURCE_BUFFERED(ResType type, int16_t id, uint16_t flags, const std::string& name = {});
  ~TTF_FILE_RESOURCE_BUFFERED() override;
  TTF_FILE_RESOURCE_BUFFERED(const TTF_FILE_RESOURCE_BUFFERED&) = delete;
  TTF_FILE_RESOURCE_BUFFERED& operator=(const TTF_FILE_RESOURCE_BUFFERED&) = delete;

  int32_t Write(const void* bytes, int32_t count) override;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Seek(int32_t offset, int whence) override;
  int32_t Tell() override { return handle_ ? position_ : 0; }
  int32_t GetLength() override { return handle_ ? int32_t(GetHandleSize(handle_)) : 0; }
  void Close() override;

 private:
  Handle handle_ = nullptr;
  ResFileRefNum file_ = -1;
  bool writable_ = false;
  bool dirty_ = false;
  int32_t position_ = 0;
};

// The 'POST' resources 501, 502, ... of an LWFN file, each without its
// two-byte segment header, as one read-only stream. Status -1 when they
// hold 15 bytes or less, the Resource Manager's code when the file does
// not open.
class TTF_FILE_LWFN : public TTF_FILE {
 public:
  TTF_FILE_LWFN(const std::string& path, int8_t permission = fsRdPerm);
  int32_t Write(const void*, int32_t) override { return 0; }
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Seek(int32_t offset, int whence) override;
  int32_t Tell() override { return position_; }
  int32_t GetLength() override { return int32_t(data_.size()); }
  void Close() override { data_.clear(); }

 private:
  std::vector<uint8_t> data_;
  int32_t position_ = 0;
};

}  // namespace vx
