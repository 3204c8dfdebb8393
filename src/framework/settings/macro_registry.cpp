/*
 * Finds the Python event macros in the data folders, loads them into memory, and answers queries
 * by category number. ScanMacros drives the work: it empties the registry, walks the folders of
 * MacroFolderList, has MacroFolderRefusal judge each folder before reading from it, and passes
 * matching files to LoadMacroFile. Record indexes returned by the search functions stay valid only
 * until the next scan or clear. Counting and stepping share the registry's one cursor, while the
 * nth and rank searches leave it alone.
 */
#include "framework/settings/macro_registry.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "base/sys_utils.h"
#include "framework/settings/shared_files.h"
#include "framework/settings/system_services.h"
#include "platform/file_access.h"
#include "platform/text_encoding.h"

namespace fs = std::filesystem;

namespace {

// The order matters because MacroCategoryOfName takes the first entry that the given part is a
// prefix of. "Open" gives 2 and only a longer part such as "OpenT" reaches 650; likewise "Font"
// gives 150 and "Fonts" 600.
const struct {
  const char* name;
  int32_t category;
} kCategories[] = {
    {"Init", 0},        {"Done", 1},        {"Open", 2},      {"Save", 3},       {"New", 4},         {"Glyph", 100},
    {"Font", 150},      {"Metrics", 200},   {"Kerning", 700}, {"Text", 750},     {"Sample", 800},    {"Node", 400},
    {"Hint", 450},      {"Selection", 500}, {"Guide", 250},   {"Bitmap", 300},   {"Component", 350}, {"TTH", 550},
    {"FontsList", 600}, {"OpenType", 650},  {"Tool", 2000},   {"Preview", 2100},
};

std::string BaseName(const std::string& path) {
  // Cuts at the last dot, so "Glyph.round.py" gives "Glyph.round", whereas the category search
  // cuts at the first dot and sees "Glyph".
  std::string name = fs::path(path).filename().string();
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Directory iteration has no defined order, so sorting is what keeps record indexes the same from
// one scan to the next. The error code overloads don't throw: a missing folder simply gives an
// empty list.
std::vector<fs::path> SortedEntries(const fs::path& folder, bool folders) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (folders ? it->is_directory(ec) : it->is_regular_file(ec)) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

void AddMacro(EventMacroTable* registry, const fs::path& file, int32_t category) {
  auto record = std::make_unique<MACRORECORD>();
  // A file that can't be read leaves no record. The path is set here because LoadMacroFile doesn't
  // store it.
  if (LoadMacroFile(record.get(), file.c_str(), category)) {
    record->path = file.string();
    registry->records.push_back(std::move(record));
  }
}

// Whether the folder may be read; its reason joins the refused list.
bool MacroFolderTrusted(EventMacroTable* registry, const fs::path& folder) {
  std::string why = MacroFolderRefusal(folder.string());
  if (why.empty()) return true;
  registry->refused.push_back("Macros in " + folder.string() + " are not run: " + why);
  return false;
}

}  // namespace

EventMacroTable* AfxGetMacroTable() {
  static EventMacroTable table;
  return &table;
}

// A part longer than an entry can't match it: "Glyphs.py" gives -1, while "gly.py" gives 100.
int32_t MacroCategoryOfName(const char* name) {
  if (!name) return -1;
  std::string part = name;
  size_t dot = part.find('.');
  if (dot != std::string::npos) part.resize(dot);
  for (const auto& c : kCategories) {
    // The first n characters of the entry, n the length of the part: a
    // prefix matches, and an empty part matches the first entry.
    if (part.size() <= std::strlen(c.name) && strncasecmp(part.c_str(), c.name, part.size()) == 0) return c.category;
  }
  return -1;
}

void ClearMacroList(EventMacroTable* registry) {
  if (!registry) return;
  registry->records.clear();
  registry->pairs.clear();
  registry->refused.clear();
  registry->cursor = 0;
}

std::vector<std::string> MacroFolderList() {
  std::vector<std::string> out;
  CSharedFilesMgr* mgr = AfxGetSharedFilesMgr();
  if (!mgr) return out;
  char folder[4096];
  // Folder numbers are tried from 0 upwards until the first one that isn't found.
  for (int32_t n = 0; mgr->GetDomainFolder("Macros", n, folder, sizeof folder, 0) == noErr; ++n) out.push_back(folder);
  return out;
}

std::string MacroFolderRefusal(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return {};
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "the folder is writable by group or others";
  if (st.st_uid != geteuid() && st.st_uid != 0) return "the folder belongs to another user";
  return {};
}

void ScanMacros(EventMacroTable* registry) {
  ClearMacroList(registry);
  if (!registry) return;
  for (const std::string& folder : MacroFolderList()) {
    fs::path system = fs::path(folder) / "system";
    // When the Macros folder itself is refused, "system" isn't tested, so only one reason is
    // recorded for the pair.
    if (!MacroFolderTrusted(registry, fs::path(folder)) || !MacroFolderTrusted(registry, system)) continue;
    // Files directly in "system" come first, each with the category of its own name; files in
    // subfolders follow and take the subfolder's category whatever they are called.
    for (const fs::path& file : SortedEntries(system, false)) {
      std::string name = file.filename().string();
      if (!MatchWildcard("*.py", name.c_str())) continue;
      int32_t category = MacroCategoryOfName(name.c_str());
      // Category 0 (Init) is valid, so only negative values mean no match.
      if (category >= 0) AddMacro(registry, file, category);
    }
    for (const fs::path& sub : SortedEntries(system, true)) {
      int32_t category = MacroCategoryOfName(sub.filename().c_str());
      if (category < 0 || !MacroFolderTrusted(registry, sub)) continue;
      for (const fs::path& file : SortedEntries(sub, false))
        if (MatchWildcard("*.py", file.filename().c_str())) AddMacro(registry, file, category);
    }
  }
}

bool ReadMacroTitle(const char* path, char* title, size_t size) {
  if (!path || !title || size == 0) return false;
  // The first line, of a regular file only.
  std::istringstream in(vx::UserFileHead(path, 4096));
  std::string line;
  if (std::getline(in, line) && line.compare(0, 6, "#VXM: ") == 0) {
    line = line.substr(6);
    // getline stops only at a line feed, so a line ending in CR LF still carries its carriage
    // return, which is cut here.
    size_t end = line.find_first_of("\r\n");
    if (end != std::string::npos) line.resize(end);
    StrCopyN(title, line.c_str(), size);
    return true;
  }
  StrCopyN(title, BaseName(path).c_str(), size);
  return false;
}

bool ReadScriptFile(const std::string& path, std::string* text, std::string* why) {
  std::string reason;
  if (!vx::ReadUserFile(path, text, &reason, vx::kTextFileLimit)) {
    *why = path + " cannot be read: " + reason;
    return false;
  }
  // NUL is valid UTF-8, so the encoding test alone wouldn't catch it. Either refusal also empties
  // the text already read.
  if (const size_t nul = text->find('\0'); nul != std::string::npos) {
    *why = path + " holds a NUL byte (at byte " + std::to_string(nul) + "): it is no script";
  } else if (!vx::IsValidUtf8(*text)) {
    *why = path + " is not UTF-8 text: scripts are read as UTF-8";
  } else {
    return true;
  }
  text->clear();
  return false;
}

bool LoadMacroFile(MACRORECORD* record, const char* path, int32_t category) {
  if (!record || !path) return false;
  std::string text;
  if (!vx::ReadUserFile(path, &text, nullptr, vx::kTextFileLimit)) return false;
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  while (!text.empty() && (unsigned char)text.back() < 33) text.pop_back();
  // "x = 1" followed by blank lines becomes "x = 1" and one line feed; an empty file becomes a
  // single line feed.
  text += '\n';
  record->text = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(record->text.get(), text.c_str(), text.size() + 1);
  record->category = category;
  // The result isn't needed, since the title is filled from the header or from the base name.
  ReadMacroTitle(path, record->title, sizeof record->title);
  StrCopyN(record->baseName, BaseName(path).c_str(), sizeof record->baseName);
  return true;
}

// Fills a pair the caller already holds, with its own copy of the text; it doesn't add the pair to
// a registry. A null text drops the previous one.
void AddKeyText(KEYTEXT* pair, int32_t key, const char* text) {
  if (!pair) return;
  pair->key = key;
  pair->text.reset();
  if (text) {
    size_t n = std::strlen(text);
    pair->text = std::make_unique<char[]>(n + 1);
    std::memcpy(pair->text.get(), text, n + 1);
  }
}

int32_t CountRecordsWithKey(EventMacroTable* registry, int32_t key) {
  if (!registry) return 0;
  // Counting rewinds the cursor, so a FindNextRecordWithKey walk in progress starts over
  // afterwards.
  registry->cursor = 0;
  return int32_t(std::count_if(registry->records.begin(), registry->records.end(),
                               [&](const auto& r) { return r->category == key; }));
}

// With categories 0, 100, 0 and key 0, successive calls give 0, 2 and -1. The cursor isn't kept
// per key, so a search for another key continues from the same place unless `restart` is set.
int32_t FindNextRecordWithKey(EventMacroTable* registry, int32_t key, bool restart) {
  if (!registry) return -1;
  if (restart) registry->cursor = 0;
  for (int32_t i = std::max(registry->cursor, 0); i < int32_t(registry->records.size()); ++i) {
    if (registry->records[size_t(i)]->category == key) {
      registry->cursor = i + 1;
      return i;
    }
  }
  registry->cursor = int32_t(registry->records.size());
  return -1;
}

// `n` counts from 0 and goes down only on a matching record, because the category is tested first.
int32_t FindNthRecordWithKey(const EventMacroTable* registry, int32_t key, int32_t n) {
  if (!registry || n < 0) return -1;
  for (size_t i = 0; i < registry->records.size(); ++i)
    if (registry->records[i]->category == key && n-- == 0) return int32_t(i);
  return -1;
}

// The reverse of FindNthRecordWithKey: with categories 0, 100, 0 and key 0, index 2 has rank 1. It
// gives -1 when no record up to the index matches.
int32_t RankAmongRecordsWithKey(const EventMacroTable* registry, int32_t key, int32_t index) {
  if (!registry) return -1;
  int32_t count = 0;
  for (int32_t i = 0; i <= index && i < int32_t(registry->records.size()); ++i)
    if (registry->records[size_t(i)]->category == key) ++count;
  return count - 1;
}
