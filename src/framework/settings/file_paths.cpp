/*
 * Takes paths apart and builds them, makes temporary names, swaps files, lists folders and
 * converts between path strings and FSRef, offering Mac and Windows style calls on top of POSIX
 * ones. Results go into buffers or records that the caller owns, and failure is told by the return
 * value. A folder search runs from FindFirstFile through FindNextFile to FindClose, with its whole
 * state in FINDFILEDATA. Type and creator codes come from the vx functions, with a missing file
 * reported as kNoReference.
 */
#include "framework/settings/file_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "base/sys_utils.h"
#include "framework/settings/shared_files.h"
#include "framework/settings/system_services.h"
#include "platform/file_access.h"
#include "platform/finder_info.h"
#include "platform/text_encoding.h"

namespace {

constexpr OSErr kNoReference = -1;

std::string ToLowerAscii(std::string s) {
  for (char& c : s) c = char(std::tolower((unsigned char)c));
  return s;
}

// Does not follow a symbolic link, so a link whose target is gone still counts as present for
// PathToFSRef.
bool StatPath(const std::string& path, struct stat* st) { return lstat(path.c_str(), st) == 0; }

// Follows links, unlike StatPath. If stat fails, the entry is still reported, with size, type and
// folder flag zero. Sizes are capped at 0xFFFFFFFF, so a 5 GiB file shows 4294967295 instead of a
// wrapped value.
void FillFindRecord(FINDFILEDATA* data, const std::string& name) {
  StrCopyN(data->cFileName, name.c_str(), sizeof data->cFileName);
  std::string full = data->folder + name;
  struct stat st {};
  bool ok = stat(full.c_str(), &st) == 0;
  data->bDirectory = ok && S_ISDIR(st.st_mode) ? 1 : 0;
  data->nFileSize = ok && !data->bDirectory ? uint32_t(std::min<off_t>(st.st_size, 0xFFFFFFFF)) : 0;
  data->fileType = 0;
  data->finderFlags = 0;
  if (ok && !data->bDirectory) vx::GetFinderTypeCreator(full, &data->fileType, nullptr);
}

}  // namespace

bool FileExists(const char* path) { return path && vx::FileExists(path); }

bool PathExists(const char* path) { return path && FileExists(path); }

// With a null buffer the result is a new array of 1024 characters that the caller must release
// with delete[]. A relative path is not resolved; it gives an empty string.
char* GetFullPath(char* buffer, const char* path, size_t size) {
  if (!buffer) {
    buffer = new char[1024];
    size = 1024;
  }
  if (size == 0) return buffer;
  if (path && path[0] == '/')
    StrCopyN(buffer, path, size);
  else
    buffer[0] = 0;
  return buffer;
}

// "/usr", "share", "a" and "txt" give "/usr/share/a.txt". Without a folder no slash is put after
// the root, so the root must bring its own, as the one from SplitPath does. The caller provides
// room for the whole result and its terminator.
void MakePath(char* output, const char* root, const char* folder, const char* name, const char* extension) {
  if (!output) return;
  std::string out = root ? root : "";
  if (folder && *folder) {
    if (out.empty() || out.back() != '/') out += '/';
    out += folder;
    if (out.back() != '/') out += '/';
  }
  if (name) out += name;
  if (extension && *extension) {
    if (extension[0] != '.') out += '.';
    out += extension;
  }
  std::memcpy(output, out.c_str(), out.size() + 1);
}

// "/usr/share/a.txt" gives "/", "usr/share/", "a" and ".txt"; the relative "a/b.txt" gives the
// root "a/" and an empty folder. An empty or null path leaves the outputs untouched, so set them
// beforehand.
void SplitPath(const char* path, char* root, char* folder, char* name, char* extension) {
  if (!path || !*path) return;
  std::string p = path;
  size_t first = p.find('/');
  size_t last = p.rfind('/');
  std::string r, f, file;
  if (first == std::string::npos) {
    file = p;
  } else {
    r = p.substr(0, first + 1);
    f = p.substr(first + 1, last - first);
    file = p.substr(last + 1);
  }
  size_t dot = file.rfind('.');
  std::string n = dot == std::string::npos ? file : file.substr(0, dot);
  std::string e = dot == std::string::npos ? std::string() : file.substr(dot);
  if (root) std::memcpy(root, r.c_str(), r.size() + 1);
  if (folder) std::memcpy(folder, f.c_str(), f.size() + 1);
  if (name) std::memcpy(name, n.c_str(), n.size() + 1);
  if (extension) std::memcpy(extension, e.c_str(), e.size() + 1);
}

bool FolderOfPathExists(const char* path) {
  if (!path || !*path) return false;
  // No part can be longer than the path itself, so its length plus a terminator is enough for each
  // buffer.
  std::vector<char> root(std::strlen(path) + 1), folder(std::strlen(path) + 1);
  root[0] = folder[0] = 0;
  SplitPath(path, root.data(), folder.data(), nullptr, nullptr);
  std::string dir = std::string(root.data()) + folder.data();
  if (dir.empty()) dir = ".";
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Composes a name without creating or checking the file; a caller that needs a free name tests it,
// as ExchangeFiles does. Zero asks for a random number, while 255 gives the ending "000000FF".
int MakeTempFileName(const char* folder, const char* prefix, uint32_t number, char* output) {
  if (number == 0) {
    std::random_device rd;
    while (number == 0) number = rd();
  }
  std::string out = folder && *folder ? folder : "/";
  if (out.back() != '/') out += '/';
  if (prefix) out += prefix;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", number);
  out += hex;
  std::memcpy(output, out.c_str(), out.size() + 1);
  return int(out.size());
}

int GetTempFolderPath(size_t size, char* buffer) {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  if (CSharedFilesMgr* mgr = AfxGetSharedFilesMgr()) {
    if (mgr->GetDomainFolder("Temporary", 0, buffer, size, 0) == 0) return int(std::strlen(buffer));
  }
  std::string tmp = GetPrivateTempFolder();
  // The 2 covers a slash that may be added and the terminator.
  if (tmp.empty() || tmp.size() + 2 > size) return 0;
  if (tmp.back() != '/') tmp += '/';
  StrCopyN(buffer, tmp.c_str(), size);
  return int(std::strlen(buffer));
}

OSErr ExchangeFiles(const char* pathA, const char* pathB) {
  bool a = PathExists(pathA), b = PathExists(pathB);
  if (!a && !b) return paramErr;
  // With one file present the swap is just a move to the other name.
  if (a != b) {
    const char* from = a ? pathA : pathB;
    const char* to = a ? pathB : pathA;
    return rename(from, to) == 0 ? noErr : ioErr;
  }
  if (renameat2(AT_FDCWD, pathA, AT_FDCWD, pathB, RENAME_EXCHANGE) == 0) return noErr;
  // Other errors, such as a refused permission, would hit plain renames too, so they end the call
  // here.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return ioErr;
  // The file system cannot swap atomically: go through a free name beside A.
  char temp[4096];
  std::string folder = pathA;
  size_t slash = folder.rfind('/');
  // For "/a" this is empty, which MakeTempFileName turns into "/". Staying in A's folder keeps the
  // first rename within one file system.
  folder = slash == std::string::npos ? "." : folder.substr(0, slash);
  if (folder.size() + 32 > sizeof temp) return paramErr;
  do MakeTempFileName(folder.c_str(), ".vxswap", 0, temp);
  while (FileExists(temp));
  if (rename(pathA, temp) != 0) return ioErr;
  if (rename(pathB, pathA) != 0) {
    rename(temp, pathA);
    return ioErr;
  }
  if (rename(temp, pathB) != 0) {
    // At this point B's file is under A's name and A's file under temp, so B goes back first to
    // free A's name.
    rename(pathA, pathB);
    rename(temp, pathA);
    return ioErr;
  }
  return noErr;
}

// Success is 1 here but 0 in FindNextFile, so compare both with -1. The names are collected and
// sorted at once, and the folder is closed again; files added later do not appear in this search.
int FindFirstFile(const char* path, const char* pattern, FINDFILEDATA* data) {
  if (!data || !path) return -1;
  FindClose(data);
  std::string folder = path, pat;
  if (pattern) {
    pat = pattern;
  } else {
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
      pat = "*";
    } else {
      pat = folder.substr(slash + 1);
      folder.resize(slash + 1);
    }
  }
  if (pat.empty() || pat == "*.*") pat = "*";
  if (folder.empty()) folder = "./";
  if (folder.back() != '/') folder += '/';
  data->pattern = ToLowerAscii(pat);
  data->folder = folder;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (MatchWildcard(data->pattern.c_str(), name.c_str())) data->names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(data->names.begin(), data->names.end());
  if (data->names.empty()) return -1;
  FillFindRecord(data, data->names[0]);
  data->next = 1;
  return 1;
}

int FindNextFile(FINDFILEDATA* data) {
  if (!data || data->next >= data->names.size()) return -1;
  FillFindRecord(data, data->names[data->next++]);
  return 0;
}

void FindClose(FINDFILEDATA* data) {
  if (!data) return;
  data->names.clear();
  data->names.shrink_to_fit();
  data->next = 0;
}

OSErr GetFileTypeAndCreator(const char* path, OSType* type, OSType* creator) {
  if (!path) return kNoReference;
  OSErr err = vx::GetFinderTypeCreator(path, type, creator);
  return err == fnfErr ? kNoReference : err;
}

OSErr SetFileTypeAndCreator(const char* path, OSType type, OSType creator) {
  if (!path) return kNoReference;
  OSErr err = vx::SetFinderTypeCreator(path, type, creator);
  return err == fnfErr ? kNoReference : err;
}

OSErr SetFileTypeAndCreator(const FSRef* ref, OSType type, OSType creator) {
  return ref ? SetFileTypeAndCreator(ref->path.c_str(), type, creator) : kNoReference;
}

// Bytes that are not valid UTF-8 are read as Mac Roman. The units are counted before writing, so a
// name over 255 is refused whole and the length stays 0.
bool TextToUnicodeName(const char* text, size_t length, HFSUniStr255* name) {
  if (!name) return false;
  name->length = 0;
  if (!text) return false;
  std::string_view bytes(text, length);
  std::u32string cps;
  if (!vx::DecodeUtf8(bytes, cps)) vx::DecodeUtf8(vx::MacRomanToUtf8(bytes), cps);
  size_t n = 0;
  for (char32_t c : cps) n += c >= 0x10000 ? 2 : 1;
  if (n > 255) return false;
  UInt16 i = 0;
  for (char32_t c : cps) {
    if (c >= 0x10000) {
      // For U+1F600 the remainder is 0xF600, which gives the pair D83D and DE00.
      c -= 0x10000;
      name->unicode[i++] = UniChar(0xD800 + (c >> 10));
      name->unicode[i++] = UniChar(0xDC00 + (c & 0x3FF));
    } else {
      name->unicode[i++] = UniChar(c);
    }
  }
  name->length = i;
  return true;
}

OSErr FSRefToPath(const FSRef* ref, char* buffer, size_t size) {
  if (!ref || !buffer || ref->path.empty()) return paramErr;
  if (ref->path.size() + 1 > size) return -210;  // the buffer is too small
  std::memcpy(buffer, ref->path.c_str(), ref->path.size() + 1);
  return noErr;
}

// noErr has two meanings, told apart by the name's length: 0 means ref is the item itself, more
// means ref is the parent folder and name the item to create. For a missing "/tmp/new/" these are
// "/tmp" and "new". Without a name to fill, a missing item is fnfErr.
OSErr PathToFSRef(const char* path, FSRef* ref, HFSUniStr255* name) {
  if (!path || !*path || !ref) return paramErr;
  std::string p = path;
  struct stat st;
  if (StatPath(p, &st)) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    ref->path = p;
    if (name) name->length = 0;
    return noErr;
  }
  // Missing: give the folder and the last component, so the caller can make it.
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
  std::string leaf = slash == std::string::npos ? p : p.substr(slash + 1);
  if (!name || !TextToUnicodeName(leaf.c_str(), leaf.size(), name)) return fnfErr;
  if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    name->length = 0;
    return fnfErr;
  }
  ref->path = parent;
  return noErr;
}
