// Four-byte layout tags, kept in file byte order (never swapped), and the
// process-wide table of tag display names read from "tags.txt".
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

using OT_TAG = uint32_t;  // the four bytes as they stand in the file, in memory order

// The first four characters of text (all zero for null or shorter text).
void SetTag(OT_TAG& tag, const char* text);
OT_TAG MakeTag(const char* text);
bool OpenTypeTagEquals(OT_TAG a, const char* b);
inline bool OpenTypeTagEquals(OT_TAG a, OT_TAG b) { return a == b; }
// Copies the tag into one static buffer and returns it; the next call overwrites it.
const char* TagToString(OT_TAG tag);
// Tag order: characters as unsigned bytes, first most significant; "DFLT"
// and "dflt" before every other tag.
bool TagLess(OT_TAG a, OT_TAG b);
int TagCompare(OT_TAG a, OT_TAG b);

enum : uint16_t { OT_TAGKIND_SCRIPT = 1, OT_TAGKIND_LANGUAGE = 2, OT_TAGKIND_FEATURE = 3 };

struct OT_TAGNAME {
  OT_TAG tag = 0;
  uint16_t kind = 0;
  char name[64] = {};
};

// The tag-name table (filled once at start-up by LoadTagNames).
extern std::vector<OT_TAGNAME> OT_TAGNAMES;
void ResetTagNames();

class OT_DATA;
// Copies the display name of the tag into buffer (at most size - 1 chars);
// 1 when known, else 0.
int FindTagName(const OT_DATA* data, OT_TAG tag, uint16_t kind, char* buffer, int size);
// Reads comma-terminated quoted fields in threes: kind, name, tag. Stops at
// an empty field or "END". Returns the number of names added.
int LoadTagNames(std::istream& in);
// Reads up to 255 characters or to the next ","; copies the text between the
// first two double quotes into buffer. Returns false at the end of the stream.
bool ReadQuotedField(std::istream& in, char* buffer, int size);
// Loads "tags.txt" from the data folder; number of names loaded.
int LoadTagNamesFromDataDir();
