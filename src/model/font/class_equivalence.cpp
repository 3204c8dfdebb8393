// Readers of kerning-equivalence (".keq") and metric-equivalence (".meq")
// files.
#include "model/font/class_equivalence.h"

#include <cstdio>
#include <cstring>

#include "base/line_reader.h"
#include "base/text_utils.h"

namespace {

// Class lines of either file are at most this long.
constexpr size_t kEquivalenceLine = 4095;

// The name of a glyph, or "" for none.
const char* GlyphNameOf(const FONT* font, int g) {
  // Gives "" for a glyph without a name too, as appending a null pointer to a std::string is
  // undefined.
  const GLYPH* glyph = font->GetGlyph(g);
  return glyph && glyph->name ? glyph->name : "";
}

// The class list holds plain char pointers, so the text needs a buffer of its own that outlives
// the caller's string.
void AppendClass(FONT* font, const std::string& definition) {
  char* copy = new char[definition.size() + 1];
  std::memcpy(copy, definition.c_str(), definition.size() + 1);
  font->classes.Append(&copy, 1);
}

}  // namespace

int ReadKerningEquivalence(FONT* font, std::string_view text, std::vector<CLASSFILEROW>& rows,
                           EXARRAY<CLASSFLAGS>& flags) {
  if (!font || text.empty()) return 0;
  const std::vector<std::string_view> lines = SplitBoundedLines(text, kEquivalenceLine, true);
  int added = 0;
  // Shared by both sections: the second goes on after the line that ended the first. If
  // "KernEquData1End" is missing, the first section takes all lines and no right class is read.
  size_t i = 1;  // the header is not examined
  for (int section = 1; section <= 2; ++section) {
    const char* end = section == 1 ? "KernEquData1End" : "KernEquData2End";
    const char* prefix = section == 1 ? "_ikvleft" : "_ikvright";
    for (; i < lines.size(); ++i) {
      const std::string line(lines[i]);
      if (line == end) {
        ++i;
        break;
      }
      int a, b, c;
      char word[kEquivalenceLine + 1], second[kEquivalenceLine + 1];
      // The width 4095 leaves room for the terminator in each buffer. A line that does not yield
      // all five fields is passed over.
      if (std::sscanf(line.c_str(), "%d%d%d%4095s%4095s", &a, &b, &c, word, second) != 5) continue;
      // Taken before AppendClass, so it is the place the new class will get; its name, its row and
      // the caller's index all rest on it.
      const int index = font->classes.count;
      std::string row = std::string(prefix) + std::to_string(index) + ", ";
      std::string definition = std::string(prefix) + std::to_string(index) + ": ";
      CLASSFLAGS record{0, section == 1 ? 1 : 0, section == 2 ? 1 : 0, 0, 0};
      const int n = int(std::strlen(word));
      // Leaves out the first and last character. With index 7 and glyphs named by their letters,
      // "[AB]" has n = 4, so p runs over 1 and 2 and the left definition becomes "_ikvleft7: A'
      // B".
      for (int p = 1; p <= n - 2; ++p) {
        // Without the cast, codes from 128 up would turn negative where char is signed.
        const int g = font->GlyphIndexForCharCode(uint8_t(word[p]));
        if (g < 0 || !font->GetGlyph(g)) continue;
        definition += GlyphNameOf(font, g);
        if (p == 1) {
          definition += "'";
          row += GlyphNameOf(font, g);
          record.keyGlyph = g;
        }
        if (p < n - 2) definition += " ";
      }
      AppendClass(font, definition);
      flags.Append(&record, 1);
      rows.push_back({row, index});
      ++added;
    }
  }
  // Runs once, after the whole file, when all new classes are in the list.
  font->UpdateKeyGlyphClasses();
  return added;
}

int ReadMetricEquivalence(FONT* font, std::string_view text, std::vector<CLASSFILEROW>& rows,
                          EXARRAY<CLASSMETRICSFLAGS>& metrics) {
  if (!font || text.empty()) return 0;
  const std::vector<std::string_view> lines = SplitBoundedLines(text, kEquivalenceLine, true);
  int added = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string line(lines[i]);
    if (line == "MetricEquDataEnd") break;
    // The first "(" and the last ")" bound the set, so parentheses may be members themselves.
    const size_t open = line.find('(');
    const size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close <= open) continue;
    std::string numbers = line.substr(0, open);
    // Only the part before "(" is changed, so a comma among the members stays a comma.
    for (char& ch : numbers)
      if (ch == ',') ch = '.';
    int keyCode = 0;
    float adjustment = 0;
    unsigned flagsWord = 0;
    if (std::sscanf(numbers.c_str(), "%d%f%u", &keyCode, &adjustment, &flagsWord) != 3) continue;
    // Must come before the cast below, which would turn a negative code into a huge one.
    if (keyCode < 0) continue;
    const int key = font->GlyphIndexForCharCode(uint32_t(keyCode));
    if (key < 0 || !font->GetGlyph(key)) continue;
    const std::string set = line.substr(open + 1, close - open - 1);
    char members[257];
    const int count = ExpandCharSet(members, set.c_str(), sizeof members);
    const int index = font->classes.count;
    std::string definition = ".ikv" + std::to_string(index) + ": " + GlyphNameOf(font, key) + "' ";
    for (int m = 0; m < count; ++m) {
      const int g = font->GlyphIndexForCharCode(uint8_t(members[m]));
      if (g < 0 || !font->GetGlyph(g)) continue;
      definition += GlyphNameOf(font, g);
      if (m + 1 < count) definition += " ";
    }
    AppendClass(font, definition);
    CLASSMETRICSFLAGS record{};
    // The low two bits give modes -1 to 2. Only mode 1 stores the adjustment itself; the others
    // store it times 8, cut towards zero. "65 1,5 3073" has the flags word 0xC01: mode 0, value1
    // 12, left and right set, width clear.
    record.mode = int16_t(int(flagsWord & 3) - 1);
    record.value1 = record.mode == 1 ? int32_t(adjustment) : int32_t(adjustment * 8.0f);
    record.left = (flagsWord & 0x400) ? 1 : 0;
    record.right = (flagsWord & 0x800) ? 1 : 0;
    record.width = (flagsWord & 0x1000) ? 1 : 0;
    record.value2 = 1;
    record.enabled = 1;
    record.keyGlyph = key;
    metrics.Append(&record, 1);
    rows.push_back({".ikv" + std::to_string(index) + ", " + GlyphNameOf(font, key), index});
    ++added;
  }
  font->UpdateKeyGlyphClasses();
  return added;
}
