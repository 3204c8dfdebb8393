#include "model/encoding/name_table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>

#include "base/text_utils.h"
#include "model/encoding/data_files.h"
#include "model/encoding/text_file.h"

namespace {

const char kHeader[] = "%%VELTRAX NAMETABLE";

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

NAMETABLE* NAMETABLE::global = nullptr;

void NAMERECORD::Init(const char* text, uint32_t v) {
  name = StrDupTrimmed(text);
  value = v;
  flags = 0;
}

NAMETABLE::NAMETABLE() : valueIndex(65536, -1) { records.Grow(4096); }

NAMETABLE::~NAMETABLE() { Clear(); }

void NAMETABLE::Clear() {
  for (int i = 0; i < records.count; ++i) StrAssign(&records.GetAt(i)->name, nullptr);
  records.count = 0;
  supplementary.count = 0;
  nameIndex.count = 0;
  std::fill(valueIndex.begin(), valueIndex.end(), -1);
}

int NAMETABLE::ParseUniName(const char* name) {
  if (!name) return -1;
  const size_t len = std::strlen(name);
  size_t digits = 0;
  const char* hex = nullptr;
  if (len == 7 && std::strncmp(name, "uni", 3) == 0) {
    hex = name + 3;
    digits = 4;
  } else if (len >= 5 && len <= 9 && name[0] == 'u') {
    hex = name + 1;
    digits = len - 1;
  } else {
    return -1;
  }
  uint32_t v = 0;
  for (size_t i = 0; i < digits; ++i) {
    if (!IsHex(hex[i])) return -1;
    const char c = hex[i];
    v = v * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  // Eight hexadecimal digits can exceed the positive range of the answer.
  return v > 0x7FFFFFFF ? -1 : static_cast<int>(v);
}

void NAMETABLE::BuildIndexes() {
  // Records by value, plain names before alternative ones; the file order
  // stays among equals.
  std::vector<NAMERECORD> sorted(records.data, records.data + records.count);
  std::stable_sort(sorted.begin(), sorted.end(), [](const NAMERECORD& a, const NAMERECORD& b) {
    if (a.value != b.value) return a.value < b.value;
    return (a.flags & 1) < (b.flags & 1);
  });
  std::copy(sorted.begin(), sorted.end(), records.data);

  nameIndex.count = 0;
  for (int i = 0; i < records.count; ++i) *nameIndex.GetAt(i) = i;
  std::stable_sort(nameIndex.data, nameIndex.data + nameIndex.count,
                   [this](int a, int b) { return std::strcmp(records.data[a].name, records.data[b].name) < 0; });

  std::fill(valueIndex.begin(), valueIndex.end(), -1);
  supplementary.count = 0;
  for (int i = 0; i < records.count; ++i) {
    const NAMERECORD& r = records.data[i];
    if (r.flags & 1) continue;
    if (r.value <= 0xFFFF) {
      if (valueIndex[r.value] == -1) valueIndex[r.value] = i;
    } else {
      bool have = false;
      for (int k = 0; k < supplementary.count && !have; ++k) have = supplementary.data[k].value == r.value;
      if (!have) *supplementary.GetAt(supplementary.count) = {i, r.value};
    }
  }
  std::stable_sort(supplementary.data, supplementary.data + supplementary.count,
                   [](const SUPPLEMENTARY& a, const SUPPLEMENTARY& b) { return a.value < b.value; });
}

namespace {

// What sscanf(line, " %li %2047s") reads, without its cost (it was most
// of the time of loading the names at every start): a number in C's
// notation (0x hexadecimal, 0 octal) and the word after it.
bool ParseValueAndName(const char* line, long* value, char* name, size_t nameSize) {
  char* end = nullptr;
  *value = std::strtol(line, &end, 0);
  if (end == line) return false;
  const char* p = end;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  size_t n = 0;
  while (p[n] && !std::isspace(static_cast<unsigned char>(p[n])) && n + 1 < nameSize) ++n;
  if (n == 0) return false;
  std::memcpy(name, p, n);
  name[n] = 0;
  return true;
}

}  // namespace

bool NAMETABLE::Load(const char* path) {
  Clear();
  TEXTFILE file;
  if (!path || !file.Open(path)) return false;
  char line[2048];
  if (!file.ReadLine(line, sizeof(line) - 1) || std::strncmp(line, kHeader, sizeof(kHeader) - 1) != 0) return false;
  char name[2048];
  while (file.ReadLine(line, sizeof(line) - 1)) {
    if (line[0] == '%') continue;
    long value = 0;
    if (!ParseValueAndName(line, &value, name, sizeof name) || value < 0 || value > 0xFFFFFFFFL) continue;
    const bool alternative = name[0] == '!';
    const char* text = alternative ? name + 1 : name;
    if (!*text) continue;
    NAMERECORD r;
    r.Init(text, static_cast<uint32_t>(value));
    if (!r.name) continue;
    r.flags = alternative ? 1 : 0;
    *records.GetAt(records.count) = r;
  }
  BuildIndexes();
  return true;
}

bool NAMETABLE::LoadFromMappingFolder(const char* fileName) {
  const std::string path = FindSharedDataFile("Mapping", fileName);
  if (path.empty()) return false;
  return Load(path.c_str());
}

bool NAMETABLE::Save(const char* fileName) const {
  const std::string path = UserDataFilePath("Mapping", fileName);
  return !path.empty() && SaveToPath(path.c_str());
}

bool NAMETABLE::SaveToPath(const char* path) const {
  std::vector<int> order(static_cast<size_t>(records.count));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    const NAMERECORD& ra = records.data[a];
    const NAMERECORD& rb = records.data[b];
    if (ra.value != rb.value) return ra.value < rb.value;
    return std::strcmp(ra.name, rb.name) < 0;
  });
  std::string text = std::string(kHeader) + "\n";
  char buf[64];
  for (int i : order) {
    const NAMERECORD& r = records.data[i];
    if (!r.name) continue;
    std::snprintf(buf, sizeof(buf), "0x%.4X ", r.value);
    text += buf;
    if (r.flags & 1) text += '!';
    text += r.name;
    text += '\n';
  }
  return WriteFileReplacing(path, text);
}

int NAMETABLE::FindName(const char* name) const {
  if (!name) return -1;
  int lo = 0, hi = nameIndex.count - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = std::strcmp(records.data[nameIndex.data[mid]].name, name);
    if (c == 0) return nameIndex.data[mid];
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

int NAMETABLE::FindAllNames(const char* name, EXARRAY<int>& out) const {
  out.count = 0;
  if (!name) return 0;
  int lo = 0, hi = nameIndex.count - 1, hit = -1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = std::strcmp(records.data[nameIndex.data[mid]].name, name);
    if (c == 0) {
      hit = mid;
      break;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  if (hit < 0) return 0;
  *out.GetAt(out.count) = nameIndex.data[hit];
  for (int k = hit - 1; k >= 0 && std::strcmp(records.data[nameIndex.data[k]].name, name) == 0; --k)
    *out.GetAt(out.count) = nameIndex.data[k];
  for (int k = hit + 1; k < nameIndex.count && std::strcmp(records.data[nameIndex.data[k]].name, name) == 0; ++k)
    *out.GetAt(out.count) = nameIndex.data[k];
  return out.count;
}

int NAMETABLE::UnicodeForName(const char* name) const {
  const int i = FindName(name);
  if (i >= 0) return static_cast<int>(records.data[i].value);
  return ParseUniName(name);
}

int NAMETABLE::UnicodesForName(const char* name, EXARRAY<int>& out) const {
  out.count = 0;
  out.Grow(16);
  EXARRAY<int> found;
  if (FindAllNames(name, found) > 0) {
    // In record order, which is the order of the values.
    std::sort(found.data, found.data + found.count);
    for (int k = 0; k < found.count; ++k) *out.GetAt(out.count) = static_cast<int>(records.data[found.data[k]].value);
    return out.count;
  }
  const int v = ParseUniName(name);
  if (v != -1 && v != 0xFFFF) *out.GetAt(out.count) = v;
  return out.count;
}

uint32_t NAMETABLE::IndexForUnicode32(uint32_t value) const {
  int lo = 0, hi = supplementary.count - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const uint32_t v = supplementary.data[mid].value;
    if (v == value) return static_cast<uint32_t>(supplementary.data[mid].record);
    if (v < value)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return 0xFFFFFFFFu;
}

bool NAMETABLE::GetNameForUnicode(char* out, uint32_t value) const {
  if (value == 0xFFFF) return false;
  int rec = -1;
  if (value <= 0xFFFF)
    rec = valueIndex[value];
  else if (const uint32_t r = IndexForUnicode32(value); r != 0xFFFFFFFFu)
    rec = static_cast<int>(r);
  if (rec >= 0) {
    std::snprintf(out, kNameBufferSize, "%s", records.data[rec].name);
  } else if (value > 0xFFFF) {
    std::snprintf(out, kNameBufferSize, "u%X", value);
  } else {
    std::snprintf(out, kNameBufferSize, "uni%.4X", value);
  }
  return true;
}
