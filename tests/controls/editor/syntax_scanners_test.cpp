// The code editor's line scanners: tables of lines and the colour of each
// character in both syntaxes, the states carried from line to line, and
// Python's own tokenizer as the reference for where strings and comments
// fall in real code (Debian's fontTools).
#include "controls/editor/syntax_scanners.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/file_contents.h"
#include "support/test_files.h"

namespace {

// One letter per byte: k keyword, c comment, n number, s string, p class
// name (feature syntax) or preprocessor span, '.' normal text.
std::string ColorLetters(SyntaxKind kind, uint32_t state, std::string_view line, uint32_t* endState = nullptr) {
  std::vector<TEXTBLOCK> runs;
  const uint32_t end = ScanLineSyntax(kind, state, line, &runs);
  if (endState) *endState = end;
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_LE(runs[i - 1].charPos, runs[i].charPos) << line;
  std::string out;
  for (int32_t i = 0; i < int32_t(line.size()); ++i) {
    switch (ColorAt(runs, i)) {
      case COLORINDEX_KEYWORD:
        out += 'k';
        break;
      case COLORINDEX_COMMENT:
        out += 'c';
        break;
      case COLORINDEX_NUMBER:
        out += 'n';
        break;
      case COLORINDEX_STRING:
        out += 's';
        break;
      case COLORINDEX_PREPROCESSOR:
        out += 'p';
        break;
      case COLORINDEX_NORMALTEXT:
        out += '.';
        break;
      default:
        out += '?';
        break;
    }
  }
  return out;
}

}  // namespace

TEST(SyntaxScanners, NumberText) {
  const std::pair<const char*, bool> cases[] = {
      {"0x1F", true},  {"12.5e-3", true}, {"7", true},   {"1e+10", true}, {"0x", false},
      {"0xG1", false}, {"1a", false},     {"a1", false}, {"", false},     {".5", false},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(IsNumberText(text), number) << text;
}

TEST(SyntaxScanners, PythonLines) {
  struct Case {
    const char* line;
    const char* colors;
  };
  const Case cases[] = {
      {R"(print "a # b" # c)", R"(kkkkk.sssssss.ccc)"},
      {R"(x = 'it\'s' + y)", R"(....sssssss....)"},
      {R"(s = "a\\" + 'b')", R"(....sssss...sss)"},
      {R"(if x is None: pass)", R"(kk.x.kk.kkkk..kkkk)"},
      {R"(import os.path)", R"(kkkkkk........)"},
      {R"(v = 0x1F + 12.5e-3 - 1a)", R"(....nnnn.+.nnnnnnn.-...)"},
      {R"(async def f(): await g)", R"(kkkkk.kkk......kkkkk..)"},
      {R"(a = """x""" + '''y)", R"(....sssssss...ssss)"},
      {R"(#)", R"(c)"},
      {"caf\xC3\xA9 = True", "........kkkk"},
  };
  for (const Case& c : cases) {
    std::string expected = c.colors;
    // Operators, names and spaces are all normal text; the table marks a
    // few for reading only.
    for (char& ch : expected)
      if (ch != 'k' && ch != 'c' && ch != 'n' && ch != 's' && ch != 'p') ch = '.';
    ASSERT_EQ(expected.size(), strlen(c.line)) << c.line;
    EXPECT_EQ(ColorLetters(SYNTAX_PYTHON, 0, c.line), expected) << c.line;
  }
}

TEST(SyntaxScanners, FeatureLines) {
  struct Case {
    const char* line;
    const char* colors;
  };
  const Case cases[] = {
      {"sub @lc by @uc;", "kkk.ppp.kk.ppp."},
      {"sub @ by a;", "kkk...kk..."},
      {"pos a 0x1F; # kern", "kkk...nnnn..cccccc"},
      {"nameid 1 \"Veltrax # x\";", "kkkkkk.n.sssssssssssss."},
      {"lookup SUB1 { sub a' b by c; } SUB1;", "kkkkkk........kkk......kk..........."},
      {"languagesystem DFLT dflt;", "kkkkkkkkkkkkkk..........."},
  };
  for (const Case& c : cases) {
    std::string expected = c.colors;
    for (char& ch : expected)
      if (ch == ' ') ch = '.';
    ASSERT_EQ(expected.size(), strlen(c.line)) << c.line;
    EXPECT_EQ(ColorLetters(SYNTAX_FEATURES, 0, c.line), expected) << c.line;
  }
}

TEST(SyntaxScanners, StatesAcrossLines) {
  struct Case {
    SyntaxKind kind;
    const char* first;
    uint32_t carried;
    const char* second;
    const char* colors;
  };
  const Case cases[] = {
      // A string open at a backslash ending the line goes on; without it the
      // next line starts as normal text.
      {SYNTAX_PYTHON, "s = \"abc\\", COOKIE_STRING, "xyz\" + x", "ssss...."},
      {SYNTAX_PYTHON, "s = \"abc", 0, "xyz\" + x", "...sssss"},
      {SYNTAX_PYTHON, "x = 1 # note \\", COOKIE_COMMENT, "if", "cc"},
      {SYNTAX_PYTHON, "", 0, "if", "kk"},
      {SYNTAX_FEATURES, "name \"a\\", COOKIE_STRING, "b\" sub", "ss.kkk"},
      {SYNTAX_FEATURES, "sub a by b; # c", 0, "sub", "kkk"},
  };
  for (const Case& c : cases) {
    uint32_t state = 0;
    ColorLetters(c.kind, 0, c.first, &state);
    EXPECT_EQ(state, c.carried) << c.first;
    // Without runs the scanner gives the same state.
    EXPECT_EQ(ScanLineSyntax(c.kind, 0, c.first, nullptr), c.carried) << c.first;
    std::string expected = c.colors;
    for (char& ch : expected)
      if (ch == ' ') ch = '.';
    EXPECT_EQ(ColorLetters(c.kind, state, c.second), expected) << c.second;
  }
  // No syntax: normal text, the state passes through.
  EXPECT_EQ(ColorLetters(SYNTAX_NONE, 0x08, "if \"x\""), "......");
  EXPECT_EQ(ScanLineSyntax(SYNTAX_NONE, 0x08, "x", nullptr), 0x08u);
}

TEST(SyntaxScanners, StringsAndCommentsFallWhereTokenizeSaysInFontTools) {
  // For every line of fontTools that holds no triple-quoted string and no
  // token running over lines and does not end with a backslash, Python's tokenizer marks each character
  // as string (S), comment (C), other (.) or a string prefix letter (?,
  // not compared: the scanner colours only from the quote on).
  const std::filesystem::path root = "/usr/lib/python3/dist-packages/fontTools";
  if (!std::filesystem::exists(root)) GTEST_SKIP() << "fontTools not installed";
  static const char kScript[] = R"PY(
import io, os, sys, tokenize
root = sys.argv[1]
for folder, dirs, files in sorted(os.walk(root)):
    dirs.sort()
    for name in sorted(files):
        if not name.endswith('.py'):
            continue
        path = os.path.join(folder, name)
        try:
            text = open(path, encoding='utf-8').read()
            tokens = list(tokenize.generate_tokens(io.StringIO(text).readline))
        except Exception:
            continue
        lines = text.split('\n')
        bad = set()
        masks = {}
        for t in tokens:
            (sl, sc), (el, ec) = t.start, t.end
            body = t.string.lstrip('rRbBuUfF')
            triple = t.type == tokenize.STRING and body[:3] in ('"""', "'''")
            if t.type == tokenize.ERRORTOKEN or triple or (sl != el and t.type in (tokenize.STRING, tokenize.COMMENT)):
                bad.update(range(sl, el + 1))
                continue
            if t.type not in (tokenize.STRING, tokenize.COMMENT) or sl != el:
                continue
            line = lines[sl - 1]
            m = masks.setdefault(sl, ['.'] * len(line))
            for k in range(sc, ec):
                m[k] = 'C' if t.type == tokenize.COMMENT else 'S'
            if t.type == tokenize.STRING:
                k = sc
                while k < ec and t.string[k - sc] not in '\'"':
                    m[k] = '?'
                    k += 1
        for number, line in enumerate(lines, 1):
            if not line or number in bad or line.endswith('\\'):
                continue
            mask = ''.join(masks.get(number, ['.'] * len(line)))
            print(path + '\t' + str(number) + '\t' + mask)
)PY";
  const std::string out = RunCapture({"/usr/bin/python3", "-c", kScript, root.string()});
  ASSERT_FALSE(out.empty());

  std::map<std::string, std::vector<std::string>> files;
  std::istringstream in(out);
  std::string record;
  int compared = 0, withStrings = 0, withComments = 0;
  while (std::getline(in, record)) {
    const size_t t1 = record.find('\t'), t2 = record.find('\t', t1 + 1);
    const std::string path = record.substr(0, t1);
    const int number = std::stoi(record.substr(t1 + 1, t2 - t1 - 1));
    const std::string mask = record.substr(t2 + 1);
    auto& lines = files[path];
    if (lines.empty()) {
      std::istringstream text(ReadAll(path));
      for (std::string l; std::getline(text, l);) lines.push_back(l.substr(0, l.find('\r')));
    }
    ASSERT_LE(size_t(number), lines.size()) << path;
    const std::string& line = lines[size_t(number - 1)];
    std::vector<TEXTBLOCK> runs;
    ScanLineSyntax(SYNTAX_PYTHON, 0, line, &runs);
    // The mask counts characters, the runs bytes.
    size_t byte = 0;
    for (size_t k = 0; k < mask.size() && byte < line.size(); ++k) {
      const int32_t color = ColorAt(runs, int32_t(byte));
      const char want = mask[k];
      if (want != '?') {
        const char got = color == COLORINDEX_STRING ? 'S' : color == COLORINDEX_COMMENT ? 'C' : '.';
        ASSERT_EQ(got, want) << path << ":" << number << " column " << k << "\n" << line << "\n" << mask;
      }
      withStrings += want == 'S';
      withComments += want == 'C';
      ++byte;
      while (byte < line.size() && (uint8_t(line[byte]) & 0xC0) == 0x80) ++byte;
    }
    ++compared;
  }
  EXPECT_GT(compared, 50000);
  EXPECT_GT(withStrings, 10000);
  EXPECT_GT(withComments, 10000);
}
