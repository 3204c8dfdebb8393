/*
 * Converts text to and from the 8-bit Mac encodings with tables that are parsed from the data file
 * on first use and kept until a reset. Decoding looks bytes up in an encoding's table; encoding
 * goes through a small cache of table pointers and a reverse map made on demand. Tables, cache and
 * reverse maps share one mutex, which the public functions that use them take and the helpers
 * expect to be held. The mutex is not recursive, so code that holds it must not call a public
 * function that locks.
 */
#include "formats/sfnt/mac_text_encoding.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "formats/sfnt/name_table.h"
#include "platform/data_dir.h"
#include "platform/file_access.h"

namespace vx {

namespace {

struct Table {
  // Indexed by byte minus 0x80; a byte the file does not list stays 0 and decodes to U+0000.
  char32_t high[128] = {};
  // (value, byte) in the file's order; the reverse map is made from them on
  // the first conversion into the encoding, since reading names needs none.
  std::vector<std::pair<char32_t, uint8_t>> pairs;
  // Mutable because ReverseOf fills both fields through a const Table, with gMutex guarding the
  // write.
  mutable std::map<char32_t, uint8_t> reverse;
  mutable bool reverseMade = false;
};

struct Converter {
  bool valid = false;
  uint32_t encoding = 0;
  // Points into gTables without owning the table, so it must not outlive that map.
  const Table* table = nullptr;
};

std::mutex gMutex;
std::map<uint32_t, Table>* gTables = nullptr;
Converter gSlots[10];

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = char(c | 0x20);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// strtoul(text, end, 16), with one to eight plain digits read directly.
unsigned long ReadHex(const char* text, char** end) {
  uint32_t value = 0;
  const char* p = text;
  for (; p - text < 8 && HexDigit(*p) >= 0; ++p) value = value * 16 + uint32_t(HexDigit(*p));
  const bool prefix = p - text == 1 && text[0] == '0' && (*p | 0x20) == 'x';
  // Leading blanks, a sign, a 0x prefix or a ninth digit are left to strtoul.
  if (p > text && HexDigit(*p) < 0 && !prefix) {
    *end = const_cast<char*>(p);
    return value;
  }
  return std::strtoul(text, end, 16);
}

// Callers hold gMutex. A file text without entries leaves an empty map, and the file is not read
// again until ResetMacConverterCache.
const std::map<uint32_t, Table>& Tables() {
  if (gTables) return *gTables;
  gTables = new std::map<uint32_t, Table>();
  std::string file;
  ReadWholeFile(ApplicationDataDir() / "sfnt" / "mac_encodings.txt", &file);
  Table* current = nullptr;
  // Numbers are read in place: a stream per line cost more than all the
  // names a font holds.
  for (size_t at = 0; at < file.size();) {
    const size_t stop = std::min(file.find('\n', at), file.size());
    // The zero keeps the C string calls inside this line; on a last line without a newline it
    // lands on the string's own terminator.
    file[stop] = 0;
    const char* text = file.c_str() + at;
    const bool skip = stop == at || text[0] == '#';
    at = stop + 1;
    if (skip) continue;
    char* end = nullptr;
    if (std::strncmp(text, "ENCODING", 8) == 0) {
      // "ENCODING <number> <name>"
      const char* number = text + std::strcspn(text, " \t");
      const unsigned long num = std::strtoul(number, &end, 10);
      // Nodes of a std::map do not move when others are added, so the table pointers kept in
      // gSlots stay valid.
      current = &(*gTables)[end != number && num <= UINT32_MAX ? uint32_t(num) : 0];
      continue;
    }
    // "<byte> <Unicode value>", both in hexadecimal.
    const unsigned long b = ReadHex(text, &end);
    if (end == text) continue;
    const char* second = end;
    while (*second == ' ') ++second;
    const unsigned long u = ReadHex(second, &end);
    // Bytes below 0x80 are ASCII in both directions and need no entry. Under an ENCODING line, "8E
    // E9" sets high[14] to U+00E9 and adds the pair (U+00E9, 0x8E).
    if (current && end != second && b >= 0x80 && b <= 0xFF && u <= UINT32_MAX) {
      current->high[b - 0x80] = char32_t(u);
      current->pairs.emplace_back(char32_t(u), uint8_t(b));
    }
  }
  return *gTables;
}

// Called with gMutex held.
const std::map<char32_t, uint8_t>& ReverseOf(const Table& t) {
  if (!t.reverseMade) {
    // emplace keeps the first entry, so a value listed for two bytes encodes to the one that comes
    // first in the file.
    for (const auto& [value, byte] : t.pairs) t.reverse.emplace(value, byte);
    t.reverseMade = true;
  }
  return t.reverse;
}

const Table* FindTable(uint32_t encoding) {
  const auto& t = Tables();
  auto it = t.find(encoding);
  return it == t.end() ? nullptr : &it->second;
}

// The converter of an encoding from the ten-slot cache.
const Table* CachedConverter(uint32_t encoding) {
  int slot = -1;
  for (int i = 0; i < 10; ++i)
    if (gSlots[i].valid && gSlots[i].encoding == encoding) return gSlots[i].table;
  for (int i = 0; i < 10 && slot < 0; ++i)
    if (!gSlots[i].valid) slot = i;
  if (slot < 0) {
    // With all ten slots taken the whole cache is emptied and filled again from slot 0; the tables
    // stay loaded.
    for (auto& s : gSlots) s = Converter();
    slot = 0;
  }
  const Table* table = FindTable(encoding);
  if (!table) return nullptr;
  gSlots[slot] = {true, encoding, table};
  return table;
}

bool DecodeUtf8(const char* b, int32_t n, std::u32string& out) {
  std::string s(b, size_t(n));
  // This call counts characters by their lead bytes and the next one decodes; if the counts
  // differ, the bytes do not pass as UTF-8.
  int32_t count = ConvertToWideString(nullptr, s.c_str(), 0, true);
  if (count == 0 && n != 0) return false;
  std::vector<char32_t> buf(size_t(count) + 1);
  if (ConvertToWideString(buf.data(), s.c_str(), count + 1, true) != count) return false;
  out.assign(buf.data(), size_t(count));
  return true;
}

}  // namespace

bool DecodeMacEncoding(uint32_t encoding, const uint8_t* bytes, size_t n, std::u32string& out) {
  std::lock_guard<std::mutex> lock(gMutex);
  const Table* t = FindTable(encoding);
  if (!t) return false;
  out.clear();
  for (size_t i = 0; i < n; ++i) out.push_back(bytes[i] < 0x80 ? char32_t(bytes[i]) : t->high[bytes[i] - 0x80]);
  return true;
}

int ConvertToMacEncoding(uint32_t encoding, uint32_t, const char* bytes, int32_t count, char* out, int32_t* size) {
  if (!bytes || !size) return 0;
  std::u32string text;
  // Decoding is finished before gMutex is taken below, because DecodeMacEncoding locks it itself.
  if (!DecodeUtf8(bytes, count, text)) {
    if (!DecodeMacEncoding(0, reinterpret_cast<const uint8_t*>(bytes), size_t(std::max(count, 0)), text)) return 0;
  }
  std::string result;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    const Table* t = CachedConverter(encoding);
    if (!t) return 0;
    auto escape = [&](uint32_t unit) {
      char e[16];
      std::snprintf(e, sizeof e, "\\u%04X ", unit);
      result += e;
    };
    for (char32_t c : text) {
      if (c < 0x80) {
        result.push_back(char(c));
        continue;
      }
      const std::map<char32_t, uint8_t>& reverse = ReverseOf(*t);
      auto it = reverse.find(c);
      if (it != reverse.end()) {
        result.push_back(char(it->second));
      } else if (c > 0xFFFF) {
        // U+1F600 gives v = 0xF600 and is written as the two escapes D83D and DE00.
        uint32_t v = uint32_t(c) - 0x10000;
        escape(0xD800 + (v >> 10));
        escape(0xDC00 + (v & 0x3FF));
      } else {
        escape(uint32_t(c));
      }
    }
  }
  if (!out) {
    *size = int32_t(result.size());
    return 1;
  }
  if (*size <= 0) return 0;
  // The capacity includes the terminator: 5 leaves room for 4 bytes, and a longer result is cut
  // there, even inside an escape.
  size_t n = std::min(result.size(), size_t(*size - 1));
  std::memcpy(out, result.data(), n);
  out[n] = 0;
  *size = int32_t(std::strlen(out));
  return 1;
}

uint32_t MacTextEncodingFor(uint16_t script, uint16_t language) {
  // Only script 0 depends on the language; any other script code is itself the encoding number.
  if (script == 0) {
    switch (language) {
      case 15:
      case 30:
        return 37;  // Icelandic, Faroese
      case 17:
        return 35;  // Turkish
      case 18:
        return 36;  // Croatian
      case 37:
        return 38;  // Romanian
      default:
        break;
    }
  }
  return script;
}

int32_t MacConverterCacheSlot(uint32_t encoding) {
  std::lock_guard<std::mutex> lock(gMutex);
  for (int i = 0; i < 10; ++i)
    if (gSlots[i].valid && gSlots[i].encoding == encoding) return i;
  return -1;
}

void ResetMacConverterCache() {
  std::lock_guard<std::mutex> lock(gMutex);
  // The slots point into gTables, so they are cleared under the same lock that covers deleting the
  // map.
  for (auto& s : gSlots) s = Converter();
  delete gTables;
  gTables = nullptr;
}

}  // namespace vx
