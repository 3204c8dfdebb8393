#include "formats/fontlist/project_file.h"

#include <cctype>
#include <cstdlib>

namespace {

// A cursor over one line: tokens may be separated by blanks.
struct LineCursor {
  std::string_view s;
  size_t at = 0;

  void SkipBlanks() {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
  }
  bool Take(std::string_view token) {
    SkipBlanks();
    if (s.substr(at, token.size()) != token) return false;
    at += token.size();
    return true;
  }
  bool Integer(int32_t* value) {
    SkipBlanks();
    size_t start = at;
    if (at < s.size() && (s[at] == '-' || s[at] == '+')) ++at;
    size_t digits = at;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at;
    if (at == digits || at - digits > 9) return false;
    *value = int32_t(std::strtol(std::string(s.substr(start, at - start)).c_str(), nullptr, 10));
    return true;
  }
  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  // A string literal as the writer makes it: r"..." (taken as it stands)
  // or "..." with the escapes \\, \" and \xHH.
  bool Literal(std::string* out) {
    SkipBlanks();
    out->clear();
    const bool raw = at < s.size() && s[at] == 'r';
    if (raw) ++at;
    if (at >= s.size() || s[at] != '"') return false;
    ++at;
    while (at < s.size() && s[at] != '"') {
      char c = s[at++];
      if (raw || c != '\\') {
        *out += c;
        continue;
      }
      if (at >= s.size()) return false;
      char e = s[at++];
      if (e == '\\' || e == '"') {
        *out += e;
      } else if (e == 'x' && at + 1 < s.size() && HexDigit(s[at]) >= 0 && HexDigit(s[at + 1]) >= 0) {
        *out += char(HexDigit(s[at]) * 16 + HexDigit(s[at + 1]));
        at += 2;
      } else {
        return false;
      }
    }
    if (at >= s.size()) return false;
    ++at;
    return !out->empty();
  }
  bool AtEnd() {
    SkipBlanks();
    return at == s.size();
  }
};

bool ReadLine(std::string_view line, PROJECTSTEP* step) {
  LineCursor c{line};
  if (c.Take("vx.Open(")) {
    step->kind = PROJECTSTEP::kOpen;
    return c.Literal(&step->path) && c.Take(")") && c.AtEnd();
  }
  c.at = 0;
  if (c.Take("vx.SetFontWindow(")) {
    step->kind = PROJECTSTEP::kPlaceWindow;
    int32_t* r = step->rect;
    return c.Integer(&step->font) && c.Take(",") && c.Take("Rect(") && c.Integer(&r[0]) && c.Take(",") &&
           c.Integer(&r[1]) && c.Take(",") && c.Integer(&r[2]) && c.Take(",") && c.Integer(&r[3]) && c.Take(")") &&
           c.Take(",") && c.Integer(&step->flags) && c.Take(")") && c.AtEnd();
  }
  return false;
}

}  // namespace

bool ReadProjectText(std::string_view text, std::vector<PROJECTSTEP>* steps, std::string* error) {
  std::vector<PROJECTSTEP> out;
  size_t number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    PROJECTSTEP step;
    if (!ReadLine(line, &step)) {
      if (error)
        *error = "line " + std::to_string(number) + " is not a project line: " + std::string(line.substr(0, 80));
      return false;
    }
    out.push_back(std::move(step));
  }
  if (steps) *steps = std::move(out);
  return true;
}
