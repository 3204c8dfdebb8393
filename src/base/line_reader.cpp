// Bounded line reading for user text files.
#include "base/line_reader.h"

namespace {

bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

}  // namespace

bool ReadBoundedLine(std::istream& in, std::string& line, size_t max) {
  for (;;) {
    line.clear();
    bool tooLong = false;
    int c = in.get();
    if (c == std::char_traits<char>::eof()) return false;
    while (c != std::char_traits<char>::eof() && !IsLineEnd(c)) {
      if (line.size() < max)
        line.push_back(char(c));
      else
        tooLong = true;
      c = in.get();
    }
    if (IsLineEnd(c)) {
      const int other = c == '\r' ? '\n' : '\r';
      while (in.peek() == other) in.get();
    }
    in.clear(in.rdstate() & ~std::ios::failbit);
    if (!tooLong) return true;
  }
}

std::vector<std::string_view> SplitBoundedLines(std::string_view text, size_t max, bool skipEmpty) {
  std::vector<std::string_view> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    const std::string_view line = text.substr(i, end - i);
    if (end < text.size()) {
      const char other = text[end] == '\r' ? '\n' : '\r';
      ++end;
      while (end < text.size() && text[end] == other) ++end;
    }
    if (line.size() <= max && !(skipEmpty && line.empty())) lines.push_back(line);
    i = end;
  }
  return lines;
}
