// File-type filter sets of the open and save dialogs. Each set lists groups
// ("Win Type 1", "Mac Suitcase", ...) of name patterns and Mac file types;
// the entry that matches a file gives the file-kind code that tells the
// caller which reader or writer to use. Linux files carry no type codes:
// a file on disk is described with the type its extension or content
// gives (see platform/finder_info.h).
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "platform/mac_types.h"

struct FILTER_ENTRY {
  int32_t code;      // the file-kind code
  char pattern[64];  // "*" or "*.ext"
  OSType creator;    // 0: any
  OSType type;       // 0: any
};

// A file as the filters see it.
struct FILTER_FILE {
  const unsigned char* name = nullptr;  // length-prefixed
  OSType type = 0;
  OSType creator = 0;
};

using FilterTest = bool (*)(const FILTER_FILE& file);

struct FILTER_GROUP {
  const char* label;  // "(-" marks a separator line
  uint32_t kind;      // 1 entries only, 2 entries plus the test
  FilterTest test;
  int16_t count;
  const FILTER_ENTRY* entries;
};

struct FILTER_SET {
  uint32_t id;
  uint16_t count;
  const FILTER_GROUP* groups;
};

// The number of groups of a set (0 for 0 or an unknown identifier).
uint16_t FindFilterSet(uint32_t id, const FILTER_GROUP** groups);
// The code of the first matching entry of the group; -1 when none.
int32_t MatchFilterGroup(const FILTER_FILE& file, const FILTER_GROUP& group);
// The result of the first group that matches; -1 when none.
int32_t MatchFilterGroups(const FILTER_FILE& file, const FILTER_GROUP* groups, int count);
void GetFilterGroupLabel(CRefString& text, const FILTER_GROUP* groups, int index);

// The test of the picture groups: whether one of the picture converters
// can read the file. The drawing layer installs it; without one the test
// takes any file.
void SetPictureFileTest(FilterTest test);
bool PictureFileTest(const FILTER_FILE& file);

// Describes a file on disk: its name, its stored Finder codes or else the
// type its extension or content gives.
struct FilterFileInfo {
  unsigned char name[256] = {};
  FILTER_FILE file;
};
bool DescribeFilterFile(const char* path, FilterFileInfo* info);
