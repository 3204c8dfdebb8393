/*
 * Presents Mac resources as byte streams. The first class works directly in the memory of one
 * resource handle, which Write enlarges, and hands changes to the Resource Manager only in Close.
 * The second copies its segments into a vector while constructing and closes the file again, so
 * reads and seeks need no resource calls. Both put back the current resource file after work that
 * may change it.
 */
#include "formats/sfnt/ttf_file_mac.h"

#include <algorithm>
#include <cstring>

namespace vx {

TTF_FILE_RESOURCE_BUFFERED::TTF_FILE_RESOURCE_BUFFERED(ResType type, int16_t id, uint16_t flags,
                                                       const std::string& name)
    : file_(CurResFile()), writable_((flags & kWritable) != 0) {
  SetResLoad(false);
  handle_ = Get1Resource(type, id);
  // The load setting belongs to the Resource Manager, not to this object, so it is restored at
  // once.
  SetResLoad(true);
  if (!handle_ && writable_) {
    Handle fresh = NewHandle(0);
    Str255 pname;
    // A Pascal string keeps its length in the first byte, so a name of 300 bytes is cut to 255.
    pname[0] = uint8_t(std::min<size_t>(name.size(), 255));
    std::memcpy(pname + 1, name.data(), pname[0]);
    AddResource(fresh, type, id, pname);
    if (const OSErr err = ResError()) {
      // A handle that was not added is still plain memory to dispose of; once added, it belongs to
      // the resource file.
      DisposeHandle(fresh);
      status = err;
      return;
    }
    WriteResource(fresh);
    handle_ = fresh;
  }
  if (!handle_) status = 1;
}

TTF_FILE_RESOURCE_BUFFERED::~TTF_FILE_RESOURCE_BUFFERED() { Close(); }

int32_t TTF_FILE_RESOURCE_BUFFERED::Read(void* buffer, int32_t count) {
  if (!handle_ || count <= 0) return 0;
  const int32_t size = GetLength();
  if (position_ >= size) {
    status = 1;
    return 0;
  }
  const int32_t n = std::min(count, size - position_);
  std::memcpy(buffer, *handle_ + position_, size_t(n));
  position_ += n;
  return n;
}

int32_t TTF_FILE_RESOURCE_BUFFERED::Write(const void* bytes, int32_t count) {
  if (!handle_ || !writable_ || count <= 0) return 0;
  const int64_t end = int64_t(position_) + count;
  if (end > 0x7FFFFFFF) return 0;
  if (end > GetHandleSize(handle_)) {
    SetHandleSize(handle_, Size(end));
    if (MemError() != noErr) {
      status = -1;
      return 0;
    }
  }
  // The handle is dereferenced only after resizing, which may move the block.
  std::memcpy(*handle_ + position_, bytes, size_t(count));
  position_ = int32_t(end);
  dirty_ = true;
  return count;
}

int32_t TTF_FILE_RESOURCE_BUFFERED::Seek(int32_t offset, int whence) {
  if (!handle_) return 0;
  const int32_t size = GetLength();
  int64_t target = whence == 0   ? offset
                   : whence == 1 ? int64_t(position_) + offset
                   : whence == 2 ? int64_t(size) - offset
                                 : 0;
  // The end itself is a valid position, so a Write there appends.
  position_ = int32_t(std::clamp<int64_t>(target, 0, size));
  return position_;
}

void TTF_FILE_RESOURCE_BUFFERED::Close() {
  if (!handle_) return;
  if (dirty_ && writable_) {
    // WriteResource writes only resources marked as changed, so the mark comes first.
    ChangedResource(handle_);
    WriteResource(handle_);
    const ResFileRefNum remembered = CurResFile();
    UpdateResFile(file_);
    // An earlier failure is kept rather than replaced by this one.
    if (ResError() != noErr && status == 0) status = ResError();
    if (remembered != -1) UseResFile(remembered);
  }
  ReleaseResource(handle_);
  handle_ = nullptr;
  dirty_ = false;
}

TTF_FILE_LWFN::TTF_FILE_LWFN(const std::string& path, int8_t permission) {
  ForkContainer fork;
  const ResFileRefNum remembered = CurResFile();
  ResFileRefNum file = -1;
  OSErr err = DetectForkContainer(path, &fork);
  if (err == noErr) err = OpenResourceFile(path, fork, permission, &file);
  if (err != noErr) {
    status = err;
    return;
  }
  // Stops at the first missing number: with 501, 502 and 504 present, only two are read.
  for (int16_t id = 501;; ++id) {
    Handle h = Get1Resource(FourCC("POST"), id);
    if (!h) break;
    const Size n = GetHandleSize(h);
    if (n > 2) data_.insert(data_.end(), *h + 2, *h + n);
    ReleaseResource(h);
    // 32767 is the largest int16_t, so the loop ends before id leaves its range.
    if (id == 32767) break;
  }
  CloseResFile(file);
  if (remembered != -1) UseResFile(remembered);
  if (data_.size() <= 15) {
    data_.clear();
    status = -1;
  }
}

int32_t TTF_FILE_LWFN::Read(void* buffer, int32_t count) {
  const int32_t total = GetLength();
  // After Close the total is 0 while position_ stays; the lower bound of 0 turns that into an end.
  const int32_t n = std::max(0, std::min(count, total - position_));
  if (n > 0) std::memcpy(buffer, data_.data() + position_, size_t(n));
  position_ += n;
  if (n == 0) status = 1;
  return n;
}

int32_t TTF_FILE_LWFN::Seek(int32_t offset, int whence) {
  const int32_t total = GetLength();
  int64_t target;
  if (whence == 0)
    target = offset;
  else if (whence == 1)
    target = int64_t(position_) + offset;
  else if (whence == 2)
    target = int64_t(total) - offset - 1;
  else
    return position_;
  // Offsets from the end count back from the last byte: of 100 bytes, 0 gives position 99 and 9
  // gives 90.
  position_ = int32_t(std::clamp<int64_t>(target, 0, std::max(total - 1, 0)));
  return position_;
}

}  // namespace vx
