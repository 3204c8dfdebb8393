// Readers and writers of the groups, aliases and neighbours data files.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "model/encoding/aliases.h"
#include "model/encoding/data_files.h"
#include "model/encoding/glyph_groups.h"
#include "model/encoding/neighbors.h"
#include "model/encoding/text_file.h"
#include "platform/file_access.h"
#include "platform/safe_file.h"

namespace {

constexpr int kLineMax = 2047;

// Opens a data file and checks its header line; `needMore` also requires a
// line after the header.
bool OpenWithHeader(TEXTFILE& file, const char* path, const char* header, char* line) {
  if (!path || !*path || !file.Open(path)) return false;
  if (!file.ReadLine(line, kLineMax)) return false;
  return std::strncmp(line, header, std::strlen(header)) == 0;
}

// Names read from the files are stored without trailing control characters.
std::string Trimmed(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= 31) --n;
  return s.substr(0, n);
}

}  // namespace

GLYPHGROUPS* GLYPHGROUPS::global = nullptr;
ALIASES* ALIASES::global = nullptr;
NEIGHBORS* NEIGHBORS::global = nullptr;

bool GLYPHGROUPS::Load(const char* fileName) {
  const std::string path = FindSharedDataFile("Data", fileName);
  if (path.empty()) return false;
  return LoadFromPath(path.c_str());
}

bool GLYPHGROUPS::LoadFromPath(const char* path) {
  TEXTFILE file;
  char line[kLineMax + 1];
  groups.clear();
  if (!OpenWithHeader(file, path, "%%VELTRAX GROUPS", line)) return false;
  bool more = false;
  while (file.ReadLine(line, kLineMax)) {
    more = true;
    if (line[0] == '%') continue;
    std::vector<std::string> group;
    for (const std::string& w : SplitWords(line, "/")) {
      const std::string t = Trimmed(w);
      if (!t.empty()) group.push_back(t);
    }
    if (!group.empty()) groups.push_back(std::move(group));
  }
  return more;
}

int GLYPHGROUPS::Find(const char* name, int* item) const {
  if (item) *item = -1;
  if (!name) return -1;
  for (size_t g = 0; g < groups.size(); ++g) {
    for (size_t k = 0; k < groups[g].size(); ++k) {
      if (groups[g][k] == name) {
        if (item) *item = static_cast<int>(k);
        return static_cast<int>(g);
      }
    }
  }
  return -1;
}

bool ALIASES::Load(const char* fileName) {
  const std::string path = FindSharedDataFile("Data", fileName);
  if (path.empty()) return false;
  return LoadFromPath(path.c_str());
}

bool ALIASES::LoadFromPath(const char* path) {
  // The file is read whole and its lines cut as TEXTFILE::ReadLine cuts
  // them: at CR or LF (a run of the other one after it belongs to the same
  // end) or after kLineMax bytes, the rest making the next line. A line
  // ends at its first NUL, as a line read into a buffer would.
  records.clear();
  std::string text;
  if (!path || !*path || !vx::ReadUserFile(path, &text, nullptr, vx::kTextFileLimit)) return false;
  const char* const data = text.data();
  const size_t size = text.size();
  size_t pos = 0;
  // Most files end their lines with LF alone and hold no NUL.
  const bool anyCR = std::memchr(data, '\r', size) != nullptr, anyNul = std::memchr(data, 0, size) != nullptr;
  auto nextLine = [&](std::string_view& line) {
    if (pos >= size) return false;
    const size_t start = pos, limit = std::min(size, pos + size_t(kLineMax));
    size_t end = start;
    if (!anyCR) {
      const void* at = std::memchr(data + start, '\n', limit - start);
      end = at ? size_t(static_cast<const char*>(at) - data) : limit;
    } else {
      while (end < limit && data[end] != '\n' && data[end] != '\r') ++end;
    }
    pos = end;
    if (end < limit) {
      const char other = data[end] == '\r' ? '\n' : '\r';
      ++pos;
      while (pos < size && data[pos] == other) ++pos;
    }
    line = std::string_view(data + start, end - start);
    if (const void* nul = anyNul ? std::memchr(line.data(), 0, line.size()) : nullptr)
      line = line.substr(0, size_t(static_cast<const char*>(nul) - line.data()));
    return true;
  };
  static constexpr std::string_view kHeader = "%%VELTRAX ALIASES";
  std::string_view line;
  if (!nextLine(line) || !line.starts_with(kHeader)) return false;
  size_t lines = 1;
  for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(data + size - p)))); ++p)
    ++lines;
  records.reserve(lines);
  // The first two words of a line (blanks and tabs between words; more
  // words are left out), each without trailing control characters.
  auto word = [](const char*& p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const char* start = p;
    while (p < end && *p != ' ' && *p != '\t') ++p;
    size_t n = size_t(p - start);
    while (n > 0 && static_cast<unsigned char>(start[n - 1]) <= 31) --n;
    return std::string_view(start, n);
  };
  auto add = [&](const char* a, size_t an, const char* g, size_t gn) {
    ALIAS& r = records.emplace_back();
    r.alias.append(a, an);
    r.glyph.append(g, gn);
  };
  // A byte that goes on a word in the usual file: not a blank, a tab or
  // the line end.
  static constexpr struct WORDBYTES {
    bool in[256];
    constexpr WORDBYTES() : in() {
      for (int c = 0; c < 256; ++c) in[c] = c != ' ' && c != '\t' && c != '\n';
    }
  } kWord;
  auto trimmed = [](const char* start, const char* p) {
    while (p > start && static_cast<unsigned char>(p[-1]) <= 31) --p;
    return size_t(p - start);
  };
  while (pos < size) {
    if (!anyCR && !anyNul) {
      // The usual line, ended by LF inside the limit, read in one pass;
      // any other goes through the line reader below.
      const char* const s = data + pos;
      const char* const limit = data + std::min(size, pos + size_t(kLineMax));
      const char* p = s;
      const char *a = s, *g = s;
      size_t an = 0, gn = 0;
      if (p < limit && *p != '%') {
        while (p < limit && (*p == ' ' || *p == '\t')) ++p;
        a = p;
        while (p < limit && kWord.in[static_cast<unsigned char>(*p)]) ++p;
        an = trimmed(a, p);
        while (p < limit && (*p == ' ' || *p == '\t')) ++p;
        g = p;
        while (p < limit && kWord.in[static_cast<unsigned char>(*p)]) ++p;
        gn = trimmed(g, p);
      }
      if (p < limit && *p != '\n') p = static_cast<const char*>(std::memchr(p, '\n', size_t(limit - p)));
      if (p && p < limit) {
        pos = size_t(p - data) + 1;
        if (an > 0 && gn > 0) add(a, an, g, gn);
        continue;
      }
    }
    if (!nextLine(line)) break;
    if (line.empty() || line[0] == '%') continue;
    const char* p = line.data();
    const char* const end = p + line.size();
    const std::string_view a = word(p, end), g = word(p, end);
    if (a.empty() || g.empty()) continue;
    add(a.data(), a.size(), g.data(), g.size());
  }
  return true;
}

int ALIASES::Find(const char* alias, int from) const {
  if (!alias) return -1;
  for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < records.size(); ++i)
    if (records[i].alias == alias) return static_cast<int>(i);
  return -1;
}

bool NEIGHBORS::Load(const char* fileName) {
  const std::string path = FindSharedDataFile("Data", fileName);
  if (path.empty()) return false;
  return LoadFromPath(path.c_str());
}

bool NEIGHBORS::LoadFromPath(const char* path) {
  TEXTFILE file;
  char line[kLineMax + 1];
  entries.clear();
  if (!OpenWithHeader(file, path, "%%VELTRAX NEIGHBORS", line)) return false;
  bool more = false;
  auto neighbour = [](const std::string& w) -> std::string {
    const std::string t = Trimmed(w);
    if (t == "-") return {};
    return t.substr(0, 254);
  };
  while (file.ReadLine(line, kLineMax)) {
    more = true;
    if (line[0] == '%') continue;
    const std::vector<std::string> words = SplitWords(line, "/");
    const size_t n = words.size();
    if (n < 2) continue;
    ENTRY e;
    e.left = neighbour(words[0]);
    e.glyph = Trimmed(words[1]);
    e.right = n >= 3 ? neighbour(words[2]) : std::string();
    if (e.glyph.empty()) continue;
    entries.push_back(std::move(e));
  }
  return more;
}

bool NEIGHBORS::Save(const char* fileName) const {
  const std::string path = UserDataFilePath("Data", fileName);
  return !path.empty() && SaveToPath(path.c_str());
}

bool NEIGHBORS::SaveToPath(const char* path) const {
  std::string text = "%%VELTRAX NEIGHBORS\n";
  for (const ENTRY& e : entries) {
    text += e.left.empty() ? "-" : e.left;
    text += ' ';
    text += e.glyph;
    text += ' ';
    text += e.right.empty() ? "-" : e.right;
    text += '\n';
  }
  // Written back at every quit: a file that holds them already stays.
  return vx::WriteFileIfChanged(path, text).empty();
}

int NEIGHBORS::Find(const char* glyph) const {
  if (!glyph) return -1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].glyph == glyph) return static_cast<int>(i);
  return -1;
}
