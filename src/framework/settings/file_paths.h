// Windows-style file and path helpers over POSIX paths (UTF-8, slashes):
// existence tests, building and splitting paths, temporary names, a
// find-first / find-next directory search, exchanging two files, Finder
// codes, and conversions between paths, Unicode names and file references.
// Every operation works on caller buffers; none shows a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_ref.h"
#include "platform/mac_types.h"

bool FileExists(const char* path);
bool PathExists(const char* path);  // false for null

// An absolute path (beginning with a slash) is copied, cut to the size;
// any other path gives an empty text. A null buffer makes a new one of 1024
// bytes (the caller frees it with delete[]).
char* GetFullPath(char* buffer, const char* path, size_t size);

// output = root [/ folder /] name [.extension]; each part may be null.
// The output buffer must hold the result (callers use 1024 bytes or more).
void MakePath(char* output, const char* root, const char* folder, const char* name, const char* extension);
// The reverse of MakePath; each output may be null. An empty or null path
// leaves the outputs unchanged.
void SplitPath(const char* path, char* root, char* folder, char* name, char* extension);
bool FolderOfPathExists(const char* path);

// folder (or "/") + "/" + prefix + the number as 8 upper-case hex digits
// (a random number for 0). Gives the length.
int MakeTempFileName(const char* folder, const char* prefix, uint32_t number, char* output);
// The first "Temporary" data folder, else the private temporary folder of
// the data folders; an empty text when neither exists. Gives the length.
int GetTempFolderPath(size_t size, char* buffer);

// Both exist: their contents are exchanged; one exists: it is moved to the
// other's path (0); neither: -50.
OSErr ExchangeFiles(const char* pathA, const char* pathB);

// The record of a directory search.
struct FINDFILEDATA {
  char cFileName[256] = {};
  uint32_t nFileSize = 0;
  uint32_t bDirectory = 0;
  OSType fileType = 0;
  uint16_t finderFlags = 0;
  // Search state.
  std::string pattern;  // lower case
  std::string folder;
  std::vector<std::string> names;
  size_t next = 0;
};
// Entries (files and folders) of one folder whose names match the pattern
// (MatchWildcard); `pattern` null takes it from the path's last component.
// Positive and the first entry filled in, or -1 when nothing matches.
int FindFirstFile(const char* path, const char* pattern, FINDFILEDATA* data);
int FindNextFile(FINDFILEDATA* data);  // 0 and the next entry; -1 after the last
void FindClose(FINDFILEDATA* data);

// Finder codes (see platform/finder_info.h): -1 for a path that does not
// exist, -1302 for a folder. Setting: a code of 0 leaves that one unchanged.
OSErr GetFileTypeAndCreator(const char* path, OSType* type, OSType* creator);
OSErr SetFileTypeAndCreator(const char* path, OSType type, OSType creator);
OSErr SetFileTypeAndCreator(const FSRef* ref, OSType type, OSType creator);

// UTF-8 (or, when not UTF-8, Mac Roman) text to a long name of at most 255
// UTF-16 units. False when the text does not fit.
bool TextToUnicodeName(const char* text, size_t length, HFSUniStr255* name);
OSErr FSRefToPath(const FSRef* ref, char* buffer, size_t size);
// An existing path gives its reference and an empty name; a missing one
// gives the reference of its folder and the missing last component as the
// name (-43 without a name output, for a name of 256 units or more, or a
// missing folder); -50 for a null or empty path.
OSErr PathToFSRef(const char* path, FSRef* ref, HFSUniStr255* name);
