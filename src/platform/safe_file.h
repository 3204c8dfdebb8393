// Replacing a user's file without ever leaving it half written: the new
// content goes to a temporary file beside the target, which is flushed to
// the disk, given its permission bits and renamed over the target. When
// anything fails, or the object goes away before Commit(), the temporary
// file is removed and the old file stays as it was. The temporary file's
// name (".<name>.vx-<pid>-XXXXXX") carries the number of its process: the
// next write of the target removes those that a killed process left.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace vx {

// Permission bits meaning "those of the file being replaced, else the usual
// 0666 less the process's umask".
inline constexpr int kReplacedFileMode = -1;

// The process's file-creation mask, read without changing it.
unsigned CurrentUmask();

class SafeFile {
 public:
  // Makes the temporary file beside `target` at once; IsOpen() tells
  // whether that worked and Error() why not. `mode` is the permission bits
  // the finished file gets (e.g. 0600 for a file holding private data).
  explicit SafeFile(const std::filesystem::path& target, int mode = kReplacedFileMode);
  ~SafeFile();
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  const std::filesystem::path& Target() const { return target_; }
  // The temporary file, for writers that open a path themselves (they must
  // close it before Commit()).
  const std::string& TempPath() const { return temp_; }
  int Fd() const { return fd_; }
  // A stdio stream over the temporary file, made on the first call; it
  // stays owned by this object.
  std::FILE* File();
  bool Write(const void* data, size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }

  // A file no one would miss after a crash of the system (a screenshot, a
  // diagnostic output) is not forced to the disk before the rename, nor is
  // the rename after it: an existing file is still replaced only by a
  // complete one, as the rename comes after the last write.
  void SetFlushToDisk(bool flush) { flushToDisk_ = flush; }

  // Flushes the content to the disk and sets the permission bits; Commit()
  // does this itself when it was not called.
  bool Flush();
  // Renames the temporary file over the target. False (and the temporary
  // file removed) on any failure, including an earlier failed write.
  bool Commit();
  // Drops the temporary file; the target is left alone.
  void Discard();

  // The reason of the last failure ("cannot write <file>: <system text>")
  // and its errno.
  const std::string& Error() const { return error_; }
  int Errno() const { return errno_; }

 private:
  bool Fail(const char* what, const std::string& subject);
  bool CloseStream();

  std::filesystem::path target_;
  std::string temp_;
  // The temporary file's place in the table of those a signal removes.
  int signalSlot_ = -1;
  int mode_;
  int fd_ = -1;
  std::FILE* file_ = nullptr;
  bool flushToDisk_ = true;
  bool flushed_ = false;
  bool failed_ = false;
  bool committed_ = false;
  std::string error_;
  int errno_ = 0;
};

// Keeps other processes from writing the same set of files at once (a font
// and the metrics files beside it), so that the set on the disk comes whole
// from one of them. Held from construction to destruction by way of a
// hidden file beside `target` (".<name>.lock"), which is removed when the
// lock is released. Without a lock (the folder cannot be written, say) the
// writers go on: each file is still replaced whole.
class FileSetLock {
 public:
  explicit FileSetLock(const std::filesystem::path& target);
  ~FileSetLock();
  FileSetLock(const FileSetLock&) = delete;
  FileSetLock& operator=(const FileSetLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  std::string path_;
  int fd_ = -1;
  int signalSlot_ = -1;
};

// Why a write failed, from the errno value the system gave: the file-size
// limit (EFBIG), a full disk (ENOSPC) or quota (EDQUOT), else the system's
// own text.
std::string WriteFailureText(int error);

// Writes `bytes` as the whole new content of `file` through a SafeFile.
// Gives "" or the error message.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                int mode = kReplacedFileMode);

// The same for the program's own state files (settings, the workspace,
// data it writes back at quit): a file that already holds `bytes` (with
// permission bits `mode`, when given) is left alone, so that a quit that
// changed nothing costs no write and no flush to the disk.
std::string WriteFileIfChanged(const std::filesystem::path& file, std::string_view bytes, int mode = kReplacedFileMode);

}  // namespace vx
