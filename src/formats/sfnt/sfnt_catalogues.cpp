/*
 * Loads three text lists from the data folder on the first lookup and keeps them in one shared
 * record until it is reset. Every lookup goes through Get(), which loads under a mutex. Glyph
 * names have two spellings: the file's own, and a short override table tried before it in both
 * directions. Lookups outside a list give an empty string, -1, 0 or null.
 */
#include "formats/sfnt/sfnt_catalogues.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/data_dir.h"

namespace vx {

namespace {

struct Catalogues {
  std::vector<std::string> macNames;
  std::unordered_map<std::string, int> macIndex;
  std::vector<uint16_t> latin1;
  std::vector<TTLanguageName> languages;
};

Catalogues* gCatalogues = nullptr;
std::mutex gMutex;

// A file that cannot be opened gives an empty list, not an error.
std::vector<std::string> DataLines(const char* file) {
  std::vector<std::string> lines;
  std::ifstream in(ApplicationDataDir() / "sfnt" / file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Skipped lines take no number: a glyph name's index is its place among the lines kept.
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

const Catalogues& Get() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gCatalogues) return *gCatalogues;
  auto* c = new Catalogues();
  c->macNames = DataLines("mac_glyph_names.txt");
  // Exactly 258 entries whatever the file held, so the lookups need to check only the index.
  c->macNames.resize(258);
  for (int i = 0; i < 258; ++i)
    if (!c->macNames[size_t(i)].empty()) c->macIndex.emplace(c->macNames[size_t(i)], i);
  // Each line read in place: a string stream a line cost more than the
  // rest of the reading.
  for (const auto& line : DataLines("windows_latin1.txt")) {
    const char* text = line.c_str();
    char* end = nullptr;
    const unsigned long pos = std::strtoul(text, &end, 16);
    // No hex digits at the start of the line, so there is no position to fill.
    if (end == text) continue;
    text = end;
    const unsigned long uni = std::strtoul(text, &end, 16);
    if (end != text && pos < 256) {
      if (c->latin1.size() < 256) c->latin1.resize(256);
      c->latin1[pos] = uint16_t(uni);
    }
  }
  // Still needed when no line was usable and the resize in the loop never ran.
  c->latin1.resize(256);
  // platform <tab> language id (hex) <tab> platform name <tab> language name
  for (const auto& line : DataLines("languages.txt")) {
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    const size_t t3 = t2 == std::string::npos ? t2 : line.find('\t', t2 + 1);
    // A missing tab carries npos through to t3, so one test drops lines short of four fields or
    // with an empty last one.
    if (t3 == std::string::npos || t3 + 1 == line.size()) continue;
    const std::string platform = line.substr(0, t1), id = line.substr(t1 + 1, t2 - t1 - 1);
    c->languages.push_back({uint16_t(std::stoul(platform)), uint16_t(std::stoul(id, nullptr, 16)),
                            line.substr(t2 + 1, t3 - t2 - 1), line.substr(t3 + 1)});
  }
  // Stored only once filled, so a load that throws is tried again by the next call.
  gCatalogues = c;
  return *c;
}

}  // namespace

std::string StandardMacGlyphName(int i) {
  const auto& c = Get();
  return i >= 0 && i < 258 ? c.macNames[size_t(i)] : std::string();
}

namespace {

// Where the published standard list spells a name otherwise than ours.
const struct {
  int index;
  const char* name;
} kPublished[] = {
    {1, ".null"},    {2, "nonmarkingreturn"}, {168, "Delta"}, {172, "nonbreakingspace"}, {195, "periodcentered"},
    {218, "macron"}, {250, "Idotaccent"},     {257, "dcroat"}};

}  // namespace

std::string PublishedMacGlyphName(int i) {
  for (const auto& p : kPublished)
    if (p.index == i) return p.name;
  return StandardMacGlyphName(i);
}

int FindPublishedMacGlyphName(const std::string& name) {
  for (const auto& p : kPublished)
    if (name == p.name) return p.index;
  // Our own spelling of an overridden name is refused: one found at 168 gives -1, because 168 is
  // published as "Delta".
  const int i = FindStandardMacGlyphName(name);
  return i >= 0 && PublishedMacGlyphName(i) == name ? i : -1;
}

int FindStandardMacGlyphName(const std::string& name) {
  const auto& c = Get();
  auto it = c.macIndex.find(name);
  return it == c.macIndex.end() ? -1 : it->second;
}

uint16_t WindowsLatin1Char(int position) {
  const auto& c = Get();
  return position >= 0 && position < 256 ? c.latin1[size_t(position)] : 0;
}

int WindowsLatin1Position(uint16_t unicode) {
  const auto& c = Get();
  // Unfilled positions hold 0, so a search for 0 may match only position 0.
  for (int i = 0; i < 256; ++i)
    if (c.latin1[size_t(i)] == unicode && (unicode != 0 || i == 0)) return i;
  return -1;
}

const TTLanguageName* GetLanguageInfo(int i) {
  const auto& c = Get();
  return i >= 0 && size_t(i) < c.languages.size() ? &c.languages[size_t(i)] : nullptr;
}

// Pointers handed out by GetLanguageInfo end here; the next lookup reads the files again.
void ResetSfntCatalogues() {
  std::lock_guard<std::mutex> lock(gMutex);
  delete gCatalogues;
  gCatalogues = nullptr;
}

}  // namespace vx
