// The t1disasm reader of the tests, built once with optimisation: the
// real-font tests parse thousands of charstrings through it.
#include "support/t1_disasm.h"

#include <cstdlib>
#include <sstream>
#include <string_view>

#include "support/test_files.h"

namespace t1disasm {

// RunCapture also gives an empty string when the tool ends with a non-zero status, and Parse turns
// that into a Font with empty maps.
std::string Run(const std::string& path) { return RunCapture({"/usr/bin/t1disasm", path}); }

// Works line by line with two pieces of state: whether /CharStrings has been seen, and the token
// list now being filled. Header lines are looked for only while no list is open.
Font Parse(const std::string& text) {
  Font f;
  f.text = text;
  // Lines split into words at white space as a stream reads them, without
  // a stream per line (whose locale set-up was most of the parse).
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  std::vector<std::string> w;
  // Points at a value inside one of the two maps, null between bodies. Map elements stay in place,
  // so later insertions cannot invalidate it.
  std::vector<std::string>* body = nullptr;
  bool inCharStrings = false;
  for (size_t start = 0; start < text.size();) {
    size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    const std::string_view line(text.data() + start, stop - start);
    start = stop + 1;
    w.clear();
    for (size_t i = 0; i < line.size();) {
      while (i < line.size() && space(line[i])) ++i;
      const size_t from = i;
      while (i < line.size() && !space(line[i])) ++i;
      if (i > from) w.emplace_back(line.substr(from, i - from));
    }
    if (w.empty()) continue;
    if (line.find("/CharStrings") != std::string_view::npos) {
      // From here on "/name {" opens a body and "dup N {" no longer does; the flag is not reset.
      inCharStrings = true;
      continue;
    }
    if (!body) {
      // "dup N {" opens a subroutine, "/name {" a charstring.
      if (!inCharStrings && w.size() == 3 && w[0] == "dup" && w[2] == "{")
        body = &f.subrs[std::atoi(w[1].c_str())];
      else if (inCharStrings && w.size() == 2 && w[0][0] == '/' && w[1] == "{")
        body = &f.charStrings[w[0].substr(1)];
      continue;
    }
    // The closing line is dropped whole, including words after the brace such as "} ND".
    if (w[0][0] == '}') {
      body = nullptr;
      continue;
    }
    body->insert(body->end(), w.begin(), w.end());
  }
  return f;
}

Font Load(const std::string& path) { return Parse(Run(path)); }

// Runs the charstring on a small operand stack, keeping only what hints need. The result starts
// with one set, so a glyph without stems gives one empty set.
HintSets HintSetsOf(const Font& font, const std::vector<std::string>& tokens) {
  HintSets sets(1);
  std::vector<long> stack;
  long sbx = 0;
  // Counts from the top of the stack, 0 being the last number pushed; a missing operand reads as
  // 0.
  auto top = [&](size_t i) { return stack.size() > i ? stack[stack.size() - 1 - i] : 0L; };
  auto run = [&](auto&& self, const std::vector<std::string>& code, int depth) -> void {
    // Stops subroutines that call themselves; the glyph's own code is depth 0.
    if (depth > 10) return;
    for (const std::string& t : code) {
      char* end = nullptr;
      const long v = std::strtol(t.c_str(), &end, 10);
      // A number only if strtol consumes the whole token, so "-12" is pushed and "hstem3" is
      // treated as an operator.
      if (end != t.c_str() && *end == 0) {
        stack.push_back(v);
        continue;
      }
      if (t == "hsbw") {
        // The operands are side bearing, then advance, so the bearing lies one below the top; sbw
        // has four operands and its x bearing lies deepest.
        sbx = top(1);
      } else if (t == "sbw") {
        sbx = top(3);
      } else if (t == "hstem" || t == "vstem") {
        // With a side bearing of 50, "100 80 vstem" is kept as ('v', 150, 80), while hstem
        // positions are kept as written.
        sets.back().insert({t[0], static_cast<int>(top(1) + (t[0] == 'v' ? sbx : 0)), static_cast<int>(top(0))});
      } else if (t == "hstem3" || t == "vstem3") {
        // Six operands make three position and width pairs: k = 0 reads entries 5 and 4 from the
        // top, k = 2 reads 1 and 0.
        for (int k = 0; k < 3; ++k)
          sets.back().insert(
              {t[0], static_cast<int>(top(5 - 2 * k) + (t[0] == 'v' ? sbx : 0)), static_cast<int>(top(4 - 2 * k))});
      } else if (t == "callsubr") {
        const long n = top(0);
        stack.pop_back();
        auto it = font.subrs.find(static_cast<int>(n));
        // The stack is shared with the subroutine, so its arguments and results pass through; an
        // unknown number is skipped.
        if (it != font.subrs.end()) self(self, it->second, depth + 1);
        continue;
      } else if (t == "callothersubr") {
        // The othersubr number is on top with its argument count beneath. For "5 1 3 callothersubr
        // pop callsubr", n is 3 and k is 1; 5 stays, a new set begins, and callsubr runs
        // subroutine 5, whose stems go into that set.
        const long n = top(0), k = top(1);
        stack.resize(stack.size() >= 2 ? stack.size() - 2 : 0);
        if (n == 3) {
          sets.emplace_back();  // the subroutine number stays for callsubr
        } else {
          // Other othersubrs only lose their k arguments; a stack shorter than k is emptied.
          stack.resize(stack.size() >= static_cast<size_t>(k) ? stack.size() - static_cast<size_t>(k) : 0);
        }
        continue;
      } else if (t == "div") {
        const long b = top(0), a = top(1);
        stack.resize(stack.size() >= 2 ? stack.size() - 2 : 0);
        // Whole-number division, so "7 2 div" leaves 3; a zero divisor gives 0.
        stack.push_back(b ? a / b : 0);
        continue;
      } else if (t == "pop") {
        // The value it would fetch was left on the stack by callothersubr, so nothing moves.
        continue;
      } else if (t == "return" || t == "endchar") {
        return;
      }
      // Reached by stem, path and other operators without a continue above: they use up their
      // operands.
      stack.clear();
    }
  };
  run(run, tokens, 0);
  return sets;
}

std::string Value(const Font& font, const std::string& key) {
  const std::string head = font.text.substr(0, font.text.find("/CharStrings"));
  size_t at = 0;
  for (;;) {
    at = head.find("/" + key, at);
    if (at == std::string::npos) return {};
    at += key.size() + 1;
    // The next character must end the name, so a search for Weight passes over "/WeightVector" and
    // goes on.
    if (at < head.size() && (head[at] == ' ' || head[at] == '[' || head[at] == '(' || head[at] == '{')) break;
  }
  while (at < head.size() && head[at] == ' ') ++at;
  if (at >= head.size()) return {};
  std::string out;
  // Balanced inner parentheses belong to the text: "(a(b)c)" gives "a(b)c". An escaped one is
  // copied without changing the depth.
  if (head[at] == '(') {
    int depth = 1;
    for (size_t i = at + 1; i < head.size() && depth > 0; ++i) {
      char c = head[i];
      if (c == '\\' && i + 1 < head.size()) {
        out += head[++i];
        continue;
      }
      depth += c == '(' ? 1 : c == ')' ? -1 : 0;
      if (depth > 0) out += c;
    }
    return out;
  }
  if (head[at] == '[' || head[at] == '{') {
    const size_t end = head.find(head[at] == '[' ? ']' : '}', at);
    std::istringstream words(head.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    for (std::string w; words >> w;) out += (out.empty() ? "" : " ") + w;
    return out;
  }
  std::istringstream words(head.substr(at));
  words >> out;
  return out;
}

}  // namespace t1disasm
