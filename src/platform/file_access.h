// The two questions about files that readers everywhere ask: what a path
// names (if anything), and the whole content of a file in one read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace vx {

// What a path names, symbolic links followed (a dangling link names
// nothing; so does a path the process may not search).
enum class PathKind { kNone, kFile, kFolder, kOther };
PathKind KindOfPath(const std::filesystem::path& path);

// True when something (a file, a folder or any other item) exists at the
// path; an empty path names nothing.
inline bool FileExists(const std::filesystem::path& path) { return KindOfPath(path) != PathKind::kNone; }

// No limit on the size of a file read whole.
inline constexpr size_t kAnyFileSize = SIZE_MAX;

// Reads the whole content of the file at `path` into `bytes`, to its end
// (so files that report no size, such as those of /proc, read fully too).
// False on failure, with `bytes` empty and `*error` (when given) set to the
// errno value of the reason: the system's (ENOENT, EACCES, EISDIR for a
// folder, EIO...), or EFBIG when the file holds more than `limit` bytes.
bool ReadWholeFile(const std::filesystem::path& path, std::string* bytes, int* error = nullptr,
                   size_t limit = kAnyFileSize);
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes, int* error = nullptr,
                   size_t limit = kAnyFileSize);

// Reads a file a user named (a font, its companion files, a script) as
// ReadWholeFile does, but only a regular file: a device or a pipe could
// give bytes without end, or none for ever. A file of more than `limit`
// bytes, which no real file of its kind reaches, is refused before
// anything is read. False on failure, with `*why` (when given) the reason
// as a sentence part: "it is not a regular file", "it holds more than
// 64 MB, more than any such file", or the system's reason.
bool ReadUserFile(const std::filesystem::path& path, std::string* bytes, std::string* why, size_t limit);
bool ReadUserFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes, std::string* why, size_t limit);

// The reason ReadUserFile would give for the file without reading it; ""
// when it may be read.
std::string UserFileProblem(const std::filesystem::path& path, size_t limit);

// Opens a file a user named for reading after the same check: a regular
// file of at most `limit` bytes, opened without waiting for a pipe's
// writer. The descriptor (close-on-exec, reads that block as usual), or -1
// with `*error` (when given) the errno value of the reason: the system's,
// ENODEV for anything but a regular file or a folder (EISDIR), EFBIG for a
// larger file. UserFileErrorText(error, limit) is the reason's sentence part.
int OpenUserFile(const std::filesystem::path& path, size_t limit, int* error = nullptr);
std::string UserFileErrorText(int error, size_t limit);

// Opens `in` (binary) on a file a user named after the check of
// UserFileProblem, for readers that take a stream. False when the file may
// not be read, with `in` closed and failed and `*why` (when given) the
// reason.
bool OpenUserStream(std::ifstream& in, const std::filesystem::path& path, size_t limit, std::string* why = nullptr);

// The first `count` bytes (fewer when the file is shorter) of a file a user
// named, after that check; empty when the file may not be read.
std::string UserFileHead(const std::filesystem::path& path, size_t count);

// The bounds of the kinds of file a user names that no reader bounds
// itself: a font file or native document (within the 31-bit offsets the
// sfnt readers take), and the small text files (lists, class files,
// settings, data files of a few lines an entry).
inline constexpr size_t kFontFileLimit = size_t(1) << 30;
inline constexpr size_t kTextFileLimit = size_t(16) << 20;

}  // namespace vx
