#include "platform/qd/pattern.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/data_dir.h"

namespace {

// data/patterns.txt, read on first use:
//   PAT  <id> <16 hex digits>
//   PAT# <id> <16 hex digits> <16 hex digits> ...
//   ppat <id> <width> <height> <colour>... / <index rows>
// A ppat line gives its colours as RRGGBB words (entry 0 first), then a
// slash, then width x height hexadecimal digits, one per pixel.
struct PatternStore {
  bool loaded = false;
  std::map<int16_t, std::unique_ptr<Pattern>> patterns;
  std::map<int16_t, std::vector<Pattern>> lists;
  std::map<int16_t, PixPat> pixPats;
};

PatternStore& Store() {
  static PatternStore store;
  return store;
}

bool ParsePattern(const std::string& hex, Pattern& out) {
  if (hex.size() != 16) return false;
  for (int i = 0; i < 8; ++i) {
    unsigned v = 0;
    for (int k = 0; k < 2; ++k) {
      char c = hex[size_t(2 * i + k)];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) return false;
      v = v * 16 + unsigned(d);
    }
    out.pat[i] = uint8_t(v);
  }
  return true;
}

void Load() {
  PatternStore& s = Store();
  if (s.loaded) return;
  s.loaded = true;
  std::ifstream in(vx::ApplicationDataDir() / "patterns.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    int id = 0;
    if (!(words >> kind) || kind[0] == '#' || !(words >> id)) continue;
    if (kind == "PAT") {
      std::string hex;
      auto p = std::make_unique<Pattern>();
      if (words >> hex && ParsePattern(hex, *p)) s.patterns[int16_t(id)] = std::move(p);
    } else if (kind == "PAT#") {
      std::vector<Pattern> list;
      std::string hex;
      Pattern p;
      while (words >> hex && ParsePattern(hex, p)) list.push_back(p);
      s.lists[int16_t(id)] = std::move(list);
    } else if (kind == "ppat") {
      PixPat pp;
      pp.patType = PixPat::kFullColor;
      int w = 0, h = 0;
      if (!(words >> w >> h) || w < 1 || h < 1 || w > 64 || h > 64) continue;
      std::vector<RGBColor> colours;
      std::string word;
      bool bad = false;
      while (words >> word && word != "/") {
        char* end = nullptr;
        unsigned long v = std::strtoul(word.c_str(), &end, 16);
        if (!end || *end || word.size() != 6) bad = true;
        colours.push_back(
            RGBColor{uint16_t(((v >> 16) & 255) * 257), uint16_t(((v >> 8) & 255) * 257), uint16_t((v & 255) * 257)});
      }
      std::string digits, more;
      while (words >> more) digits += more;
      if (bad || colours.empty() || colours.size() > 16 || digits.size() != size_t(w) * size_t(h)) continue;
      pp.width = int16_t(w);
      pp.height = int16_t(h);
      pp.table = MakeColorTable(colours);
      for (char c : digits) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
        pp.indices.push_back(uint8_t(d < int(colours.size()) ? d : 0));
      }
      // The one-bit form: every pixel that is not entry 0.
      pp.pat1Data = kWhitePattern;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          if (pp.indices[size_t((y % h) * w + x % w)] != 0) pp.pat1Data.pat[y] |= uint8_t(0x80 >> x);
      s.pixPats[int16_t(id)] = std::move(pp);
    }
  }
}

}  // namespace

RGBColor PixPatColor(const PixPat& pp, int32_t x, int32_t y, const RGBColor& fore, const RGBColor& back, bool* ink) {
  switch (pp.patType) {
    case PixPat::kFullColor:
      if (!pp.indices.empty() && pp.width > 0 && pp.height > 0) {
        int32_t px = ((x % pp.width) + pp.width) % pp.width, py = ((y % pp.height) + pp.height) % pp.height;
        uint8_t index = pp.indices[size_t(py * pp.width + px)];
        if (ink) *ink = index != 0;
        if (index < pp.table.ctTable.size()) return pp.table.ctTable[index].rgb;
        return fore;
      }
      break;
    case PixPat::kRGBPattern:
      if (ink) *ink = true;
      return pp.rgb;
    default:
      break;
  }
  bool bit = (pp.pat1Data.pat[y & 7] >> (7 - (x & 7))) & 1;
  if (ink) *ink = bit;
  return bit ? fore : back;
}

bool IsUniformPixPat(const PixPat& pp) {
  if (pp.patType == PixPat::kRGBPattern) return true;
  if (pp.patType == PixPat::kFullColor && !pp.indices.empty()) {
    for (uint8_t i : pp.indices)
      if (i != pp.indices[0]) return false;
    return true;
  }
  for (int i = 1; i < 8; ++i)
    if (pp.pat1Data.pat[i] != pp.pat1Data.pat[0]) return false;
  return pp.pat1Data.pat[0] == 0 || pp.pat1Data.pat[0] == 0xFF;
}

PixPatHandle NewPixPat() { return new PixPat(); }

void DisposePixPat(PixPatHandle pp) { delete pp; }

void CopyPixPat(PixPatHandle src, PixPatHandle dst) {
  if (src && dst && src != dst) *dst = *src;
}

void PixPatChanged(PixPatHandle) {}

void MakeRGBPat(PixPatHandle pp, const RGBColor* color) {
  if (!pp || !color) return;
  *pp = PixPat();
  pp->patType = PixPat::kRGBPattern;
  pp->rgb = *color;
}

void SetPixPatFromPattern(PixPatHandle pp, const Pattern& pat) {
  if (!pp) return;
  *pp = PixPat();
  pp->pat1Data = pat;
}

PatHandle GetPattern(int16_t id) {
  Load();
  auto it = Store().patterns.find(id);
  return it == Store().patterns.end() ? nullptr : it->second.get();
}

bool GetIndPattern(Pattern* pat, int16_t listId, int16_t index) {
  Load();
  auto it = Store().lists.find(listId);
  if (!pat || it == Store().lists.end() || index < 1 || size_t(index) > it->second.size()) return false;
  *pat = it->second[size_t(index - 1)];
  return true;
}

PixPatHandle GetPixPat(int16_t id) {
  Load();
  auto it = Store().pixPats.find(id);
  if (it == Store().pixPats.end()) return nullptr;
  return new PixPat(it->second);
}

void ResetPatternResources() { Store() = PatternStore(); }
