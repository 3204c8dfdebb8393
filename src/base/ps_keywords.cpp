/*
 * Builds sorted copies of the keyword texts in static tables and looks keywords up both ways.
 * InitKeywordTable has to run first; until then KeywordText gives null and FindKeyword gives -1. A
 * token search jumps to the first entry of the token's length and scans just that group, while an
 * id goes through KeywordPosition to its sorted entry.
 */
#include "base/ps_keywords.h"

#include <cctype>
#include <cstring>

unsigned char KeywordTable[kKeywordCount][24];
int32_t KeywordOrder[kKeywordCount];
int32_t KeywordPosition[kKeywordCount];
int32_t KeywordLengthIndex[256];

namespace {

bool g_keywordsReady = false;

#define VX_PS_KEYWORD_TEXT(name, text) text,
const char* const kKeywords[kKeywordCount] = {VX_PS_KEYWORDS(VX_PS_KEYWORD_TEXT)};
#undef VX_PS_KEYWORD_TEXT

// Case-insensitive comparison starting at the length byte, so shorter
// keywords sort first.
int CompareEntries(const unsigned char* a, const unsigned char* b) {
  for (int i = 0; i < 24; ++i) {
    int ca = std::tolower(a[i]), cb = std::tolower(b[i]);
    if (ca != cb) return ca - cb;
    if (i > 0 && a[i] == 0) return 0;
  }
  return 0;
}

}  // namespace

void InitKeywordTable() {
  if (g_keywordsReady) return;
  g_keywordsReady = true;
  for (int p = 0; p < kKeywordCount; ++p) {
    KeywordOrder[p] = p;
    size_t n = std::strlen(kKeywords[p]);
    std::memset(KeywordTable[p], 0, sizeof KeywordTable[p]);
    KeywordTable[p][0] = static_cast<unsigned char>(n);
    std::memcpy(KeywordTable[p] + 1, kKeywords[p], n);
  }
  // Bubble sort, passes from the end towards the front.
  for (int pass = 0; pass < kKeywordCount - 1; ++pass) {
    // Each pass carries the smallest remaining entry down to position pass. KeywordOrder is
    // swapped along with the texts so that the ids stay attached to them.
    for (int p = kKeywordCount - 1; p > pass; --p) {
      if (CompareEntries(KeywordTable[p - 1], KeywordTable[p]) > 0) {
        unsigned char tmp[24];
        std::memcpy(tmp, KeywordTable[p - 1], 24);
        std::memcpy(KeywordTable[p - 1], KeywordTable[p], 24);
        std::memcpy(KeywordTable[p], tmp, 24);
        int32_t id = KeywordOrder[p - 1];
        KeywordOrder[p - 1] = KeywordOrder[p];
        KeywordOrder[p] = id;
      }
    }
  }
  for (int p = 0; p < kKeywordCount; ++p) KeywordPosition[KeywordOrder[p]] = p;
  for (int32_t& first : KeywordLengthIndex) first = -1;
  // Walking backwards leaves the lowest position of each length: "/|" is the one two-character
  // keyword, so entry 2 ends as 0 and entry 3 as 1.
  for (int p = kKeywordCount - 1; p >= 0; --p) KeywordLengthIndex[KeywordTable[p][0]] = p;
}

const char* KeywordText(int id) {
  if (id < 0 || id >= kKeywordCount || !g_keywordsReady) return nullptr;
  return reinterpret_cast<const char*>(KeywordTable[KeywordPosition[id]] + 1);
}

int FindKeyword(const char* token, size_t n) {
  // A length above 255 would index past KeywordLengthIndex.
  if (!g_keywordsReady || !token || n == 0 || n > 255) return -1;
  int32_t first = KeywordLengthIndex[n];
  if (first < 0) return -1;
  for (int p = first; p < kKeywordCount && KeywordTable[p][0] == n; ++p)
    if (std::memcmp(KeywordTable[p] + 1, token, n) == 0) return KeywordOrder[p];
  return -1;
}
