/*
 * Reads and writes a file's Mac type and creator codes in an extended attribute, and guesses the
 * type when none is stored. Both public calls check the path first and then work on the whole
 * 32-byte record, so its other fields can be carried over. A lookup that finds no type tries the
 * name's extension and then the first 1024 bytes of content. The guess is not written back, so it
 * follows later changes of name or content.
 */
#include "platform/finder_info.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/byte_order.h"
#include "platform/file_access.h"

namespace vx {

namespace {

constexpr const char* kFinderInfoAttr = "user.com.apple.FinderInfo";
constexpr size_t kFinderInfoSize = 32;  // type at 0, creator at 4, big-endian

// noErr for a regular file, else the error the callers expect.
OSErr CheckFile(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return fnfErr;
  if (S_ISDIR(st.st_mode)) return notAFileErr;
  return noErr;
}

// Only a full record counts. getxattr fails on a longer attribute, as the buffer is too small, and
// gives a smaller count for a shorter one; both return false.
bool ReadFinderInfo(const std::string& path, uint8_t (&info)[kFinderInfoSize]) {
  ssize_t n = getxattr(path.c_str(), kFinderInfoAttr, info, kFinderInfoSize);
  return n == ssize_t(kFinderInfoSize);
}

OSType TypeFromExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder's name: "/a.b/c" has no extension and gives 0.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 0;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == "txt") return FourCC("TEXT");
  if (ext == "kzd") return FourCC("KZD1");
  if (ext == "ttf" || ext == "otf" || ext == "ttc") return FourCC("sfnt");
  if (ext == "eps" || ext == "epsf") return FourCC("EPSF");
  if (ext == "tif" || ext == "tiff") return FourCC("TIFF");
  if (ext == "pct" || ext == "pict") return FourCC("PICT");
  return 0;
}

OSType TypeFromContent(const std::string& path) {
  const std::string first = UserFileHead(path, 1024);
  const char* buf = first.data();
  const size_t n = first.size();
  if (n < 4) return 0;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(buf);
  uint32_t tag = GetU32BE(b);
  if (tag == 0x00010000u || tag == FourCC("true") || tag == FourCC("OTTO") || tag == FourCC("ttcf"))
    return FourCC("sfnt");
  if (b[0] == 0x1A && std::memcmp(buf + 1, "QXV", 3) == 0) return FourCC("KZD1");
  if (tag == 0xC5D0D3C6u) return FourCC("EPSF");  // DOS EPS binary header
  // Both byte orders of TIFF, II little-endian and MM big-endian. memcmp takes a length because
  // each mark holds a zero byte, at which a string comparison would stop.
  if (std::memcmp(buf, "II*\0", 4) == 0 || std::memcmp(buf, "MM\0*", 4) == 0) return FourCC("TIFF");
  if (std::memcmp(buf, "SIT!", 4) == 0) return FourCC("SITD");
  if (n >= 8 && std::memcmp(buf, "StuffIt ", 8) == 0) return FourCC("SIT5");
  std::string_view head(buf, n);
  if (head.substr(0, 11) == "%!PS-Adobe-") {
    size_t eol = head.find_first_of("\r\n");
    // EPSF counts only on the first line. Without a line end in these bytes eol is npos, and
    // substr then takes them all. Other PostScript goes on to the text test below.
    if (head.substr(0, eol).find("EPSF") != std::string_view::npos) return FourCC("EPSF");
  }
  // Plain text: no bytes below a blank other than tab, line ends and form feed.
  for (unsigned char c : head) {
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return 0;
  }
  return FourCC("TEXT");
}

}  // namespace

OSType GuessFileType(const std::string& path) {
  // The name wins over the content: "a.txt" is TEXT whatever it holds, and the file is not opened.
  if (OSType t = TypeFromExtension(path)) return t;
  return TypeFromContent(path);
}

OSErr GetFinderTypeCreator(const std::string& path, OSType* type, OSType* creator) {
  if (OSErr err = CheckFile(path)) return err;
  uint8_t info[kFinderInfoSize];
  OSType t = 0, c = 0;
  if (ReadFinderInfo(path, info)) {
    t = GetU32BE(info);
    c = GetU32BE(info + 4);
  }
  // A stored type of 0 counts as not set, while the creator from the same record is still
  // returned.
  if (t == 0) t = GuessFileType(path);
  if (type) *type = t;
  if (creator) *creator = c;
  return noErr;
}

OSErr SetFinderTypeCreator(const std::string& path, OSType type, OSType creator) {
  if (OSErr err = CheckFile(path)) return err;
  uint8_t info[kFinderInfoSize] = {};
  ReadFinderInfo(path, info);  // keep the other Finder fields when present
  // The codes go over the record just read, and a code of 0 skips its write, which is how the
  // stored one survives.
  if (type) PutU32BE(info, type);
  if (creator) PutU32BE(info + 4, creator);
  if (setxattr(path.c_str(), kFinderInfoAttr, info, kFinderInfoSize, 0) != 0) {
    if (errno == ENOTSUP || errno == EOPNOTSUPP) return noErr;
    return ioErr;
  }
  return noErr;
}

}  // namespace vx
