// The registry of macro files: every "*.py" file of the "system" subfolder
// of the Macros data folders, with its category (taken from its name or its
// folder's name), its title (from a "#VXM: " first line, else its name) and
// its text, plus a list of key-text pairs. Built when the scripting runtime
// starts and cleared when it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MACRORECORD {
  int32_t category = 0;
  char title[2048] = {};
  char baseName[2048] = {};  // the file name without folder and extension
  std::string path;          // the file the record was read from
  std::unique_ptr<char[]> text;
};

struct KEYTEXT {
  int32_t key = 0;
  std::unique_ptr<char[]> text;  // null when none was given
};

class EventMacroTable {
 public:
  std::vector<std::unique_ptr<MACRORECORD>> records;
  std::vector<std::unique_ptr<KEYTEXT>> pairs;
  int32_t cursor = 0;
  // Folders whose macros were not read, each with the reason (a line for
  // the script output).
  std::vector<std::string> refused;
};

// The program's registry.
EventMacroTable* AfxGetMacroTable();

// The category of a file or folder name (by its part before the first dot,
// which may be a prefix of a category name, without regard to case: Init 0,
// Done 1, Open 2, Save 3, New 4, Glyph 100, Font 150, ...); -1 for none.
int32_t MacroCategoryOfName(const char* name);

// The Macros folders of the data folders, in search order, each with a
// trailing slash.
std::vector<std::string> MacroFolderList();
// The user's own Macros folder (with a final '/'), made when it is missing:
// where the person's macros go; "" without a data folder of the user's.
std::string UserMacroFolder();

// Macros run unasked, so a folder that others may write to (writable by
// group or others, or owned by neither the user nor root) is not read:
// the reason, or "" for a folder that may be read. A missing folder is "".
std::string MacroFolderRefusal(const std::string& folder);

// Reads a script file a user runs: a regular file of at most 16 MB of UTF-8
// text without NUL bytes, as the interpreter itself requires of a source
// file (it would otherwise run the text up to the NUL, or a mis-decoded
// one). False with the reason in `why`.
bool ReadScriptFile(const std::string& path, std::string* text, std::string* why);

// Reads the event macros of every Macros folder; a Macros, "system" or
// category folder that MacroFolderRefusal turns down is skipped, with its
// reason in `refused`.
void ScanMacros(EventMacroTable* registry);
void ClearMacroList(EventMacroTable* registry);
// The title is the file's base name, unless its first line begins with
// "#VXM: ": then the rest of that line. True when that header was there.
bool ReadMacroTitle(const char* path, char* title, size_t size);
// Reads the file (carriage returns dropped, trailing characters below 33
// trimmed, one line feed added); false when it cannot be read.
bool LoadMacroFile(MACRORECORD* record, const char* path, int32_t category);
void AddKeyText(KEYTEXT* pair, int32_t key, const char* text);
int32_t CountRecordsWithKey(EventMacroTable* registry, int32_t key);
int32_t FindNextRecordWithKey(EventMacroTable* registry, int32_t key, bool restart);
int32_t FindNthRecordWithKey(const EventMacroTable* registry, int32_t key, int32_t n);
int32_t RankAmongRecordsWithKey(const EventMacroTable* registry, int32_t key, int32_t index);
