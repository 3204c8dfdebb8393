// The pair-list parser and reading pair-list files.
#include "model/font/pair_list.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "base/line_reader.h"
#include "model/font/font.h"
#include "platform/file_access.h"

namespace {

constexpr size_t kPairListLine = 5119;
// Blank lines count towards this limit as well.
constexpr int kPairListLines = 10000;

bool IsPairSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == ','; }

// A token read as " %d" reads: an optional sign and at least one digit at
// its start (what follows them is ignored).
bool ReadNumber(const std::string& token, int32_t& value) {
  // The digit is checked first because strtol answers 0 for text without a number. "-40" and
  // "12.5" read as -40 and 12, while a lone "-" is refused.
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  if (i >= token.size() || !std::isdigit(static_cast<unsigned char>(token[i]))) return false;
  value = int32_t(std::strtol(token.c_str(), nullptr, 10));
  return true;
}

}  // namespace

std::vector<PAIRLISTENTRY> ParsePairList(const FONT* font, const std::string& text) {
  std::vector<PAIRLISTENTRY> pairs;
  if (!font) return pairs;
  std::vector<std::string> tokens;
  for (size_t i = 0; i < text.size();) {
    while (i < text.size() && IsPairSeparator(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !IsPairSeparator(text[end])) ++end;
    if (end > i) tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  // Both names must be found; otherwise the pair is dropped, but its tokens stay used up.
  auto keep = [&](const std::string& left, const std::string& right, int32_t value, bool hasValue) {
    int l = -1, r = -1;
    if (font->FindGlyphByName(left.c_str(), &l, 1) && font->FindGlyphByName(right.c_str(), &r, 1))
      pairs.push_back({l, r, hasValue ? value : 0, hasValue});
  };
  // The state is the number of names held: 0, 1 or 2. A number is read as a value only in state 2,
  // so earlier it counts as a name.
  int state = 0;
  std::string left, right;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const std::string& t = tokens[k];
    if (state == 0) {
      left = t;
      state = 1;
    } else if (state == 1) {
      right = t;
      state = 2;
    } else {
      int32_t value = 0;
      if (ReadNumber(t, value)) {
        keep(left, right, value, true);
        state = 0;
      } else if (left == "KPX") {
        // The names move up and the state stays 2: "KPX A V -40" holds KPX and A, then A and V,
        // and -40 completes the pair.
        left = right;
        right = t;
      } else {
        // For "A V T o", T closes A V without a value and becomes the next left name.
        keep(left, right, 0, false);
        left = t;
        state = 1;
      }
    }
  }
  // Two names at the end of the text still make a pair; a single one is dropped.
  if (state == 2) keep(left, right, 0, false);
  return pairs;
}

bool ReadPairListFile(const char* path, std::string& text) {
  // Cleared before opening, so a failed read leaves no old text behind.
  text.clear();
  std::ifstream in;
  vx::OpenUserStream(in, path ? path : "", vx::kTextFileLimit);
  if (!in) return false;
  std::string line;
  for (int n = 0; n < kPairListLines && ReadBoundedLine(in, line, kPairListLine); ++n) {
    if (line.empty()) continue;
    text += line;
    text += "\r\n";
  }
  return true;
}
