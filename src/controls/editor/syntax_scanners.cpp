// The Python and feature-file line scanners of the code editor.
#include "controls/editor/syntax_scanners.h"

#include <algorithm>
#include <array>

namespace {

// Turns a line of Python or feature-file text into colour runs and an end state, which the caller
// passes in with the next line. ScanLineSyntax walks the bytes once, tracks strings and comments
// in the COOKIE bits and gathers the words outside them. A finished word goes to CloseWord, which
// tries the keyword tables and the number test and reports runs through RunSink. ColorAt later
// looks up a single character in those runs and depends on their increasing order.
constexpr std::array<std::string_view, 42> kPythonKeywords = {
    "and",    "assert",     "break",   "class",    "continue", "def",    "del",    "elif",   "else",
    "except", "exec",       "finally", "for",      "from",     "global", "if",     "import", "in",
    "is",     "lambda",     "not",     "or",       "pass",     "print",  "raise",  "return", "try",
    "while",  "__future__", "__cmp__", "__lt__",   "__le__",   "__gt__", "__ge__", "__eq__", "__ne__",
    "True",   "False",      "None",    "nonlocal", "async",    "await"};

// Long and short forms are both listed, such as "substitute" and "sub", because the lookup
// compares whole words, case included.
constexpr std::array<std::string_view, 38> kFeatureKeywords = {
    "anchor",          "anonymous",      "anon",        "by",          "caret",
    "cursive",         "device",         "enumerate",   "enum",        "excludeDFLT",
    "exclude_dflt",    "feature",        "from",        "ignore",      "IgnoreBaseGlyphs",
    "IgnoreLigatures", "IgnoreMarks",    "include",     "includeDFLT", "include_dflt",
    "language",        "languagesystem", "lookup",      "lookupflag",  "mark",
    "nameid",          "NULL",           "parameters",  "position",    "pos",
    "required",        "RightToLeft",    "script",      "substitute",  "sub",
    "subtable",        "table",          "useExtension"};

bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Letters of other scripts (bytes of multi-byte UTF-8 characters) belong to
// words too, so that an identifier is never cut inside a character.
bool IsWordChar(SyntaxKind kind, char c) {
  // The dot counts as a word character so that "3.14" reaches the number test whole; it also makes
  // "os.print" one word, which matches no keyword.
  if (IsAsciiAlnum(c) || c == '_' || c == '.' || (uint8_t(c) & 0x80)) return true;
  return kind == SYNTAX_FEATURES && c == '@';
}

class RunSink {
 public:
  explicit RunSink(std::vector<TEXTBLOCK>* runs) : runs_(runs) {}
  void Add(int32_t pos, int32_t color) {
    if (!runs_) return;
    // ColorAt stops at the first run past its index, so a run starting before the last one is
    // dropped. An equal start is kept and overrides the earlier run.
    if (!runs_->empty() && runs_->back().charPos > pos) return;
    runs_->push_back(TEXTBLOCK{pos, color});
  }
  bool Wanted() const { return runs_ != nullptr; }

 private:
  std::vector<TEXTBLOCK>* runs_;
};

int32_t StateColor(SyntaxKind kind, uint32_t state) {
  if ((state & COOKIE_COMMENT) || (kind == SYNTAX_PYTHON && (state & COOKIE_EXT_COMMENT))) return COLORINDEX_COMMENT;
  if (state & (COOKIE_STRING | COOKIE_CHAR)) return COLORINDEX_STRING;
  if (state & COOKIE_PREPROCESSOR) return COLORINDEX_PREPROCESSOR;
  return COLORINDEX_NORMALTEXT;
}

// Gives a finished word its run; the run after it begins at `end`.
void CloseWord(SyntaxKind kind, std::string_view word, int32_t start, int32_t end, uint32_t state, RunSink& sink) {
  if (kind == SYNTAX_PYTHON ? IsPythonKeyword(word) : IsFeatureKeyword(word)) {
    sink.Add(start, COLORINDEX_KEYWORD);
  } else if (kind == SYNTAX_FEATURES && word.size() >= 2 && word[0] == '@') {
    sink.Add(start, COLORINDEX_PREPROCESSOR);
  } else if (IsNumberText(word)) {
    sink.Add(start, COLORINDEX_NUMBER);
  } else {
    // Other words add nothing and keep the colour of the run around them.
    return;
  }
  sink.Add(end, StateColor(kind, state));
}

}  // namespace

bool IsNumberText(std::string_view text) {
  // A bare "0x" fails the length test, falls to the decimal rule and is refused there at the 'x'.
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return std::all_of(text.begin() + 2, text.end(), IsHexDigit);
  }
  if (text.empty() || !IsDigit(text[0])) return false;
  return std::all_of(text.begin() + 1, text.end(),
                     [](char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'; });
}

bool IsPythonKeyword(std::string_view word) {
  return std::find(kPythonKeywords.begin(), kPythonKeywords.end(), word) != kPythonKeywords.end();
}

bool IsFeatureKeyword(std::string_view word) {
  return std::find(kFeatureKeywords.begin(), kFeatureKeywords.end(), word) != kFeatureKeywords.end();
}

// The line if "a#" gives runs at 0 normal, 0 keyword, 2 normal, 3 string and 7 normal; the '#'
// opens no comment because the string branch skips it.
uint32_t ScanLineSyntax(SyntaxKind kind, uint32_t state, std::string_view line, std::vector<TEXTBLOCK>* runs) {
  if (runs) runs->clear();
  RunSink sink(runs);
  const int32_t n = int32_t(line.size());
  if (kind != SYNTAX_PYTHON && kind != SYNTAX_FEATURES) {
    if (n > 0) sink.Add(0, COLORINDEX_NORMALTEXT);
    return state;
  }
  // An empty line ends a string or comment carried over by a backslash. Returning here also keeps
  // line.back() at the end valid.
  if (n == 0) return state & COOKIE_EXT_COMMENT;

  sink.Add(0, StateColor(kind, state));
  int32_t wordStart = -1;
  bool escaped = false;  // inside a string: the character before was an unpaired backslash
  int32_t i = 0;
  for (; i < n; ++i) {
    const char c = line[size_t(i)];
    // Met only at the first character, when the state came in with the line; one run then covers
    // the whole line.
    if ((state & COOKIE_COMMENT) || (kind == SYNTAX_PYTHON && (state & COOKIE_EXT_COMMENT))) {
      sink.Add(i, COLORINDEX_COMMENT);
      break;
    }
    if (state & (COOKIE_STRING | COOKIE_CHAR)) {
      const char quote = (state & COOKIE_STRING) ? '"' : '\'';
      if (c == quote && !escaped) {
        state &= ~(COOKIE_STRING | COOKIE_CHAR);
        sink.Add(i + 1, StateColor(kind, state));
      }
      // Backslashes pair up: after two of them the flag is clear and a quote closes the string,
      // after one it does not.
      escaped = c == '\\' && !escaped;
      continue;
    }
    // Outside strings and comments. A word runs on over word characters;
    // after a number's exponent a sign belongs to it.
    if (sink.Wanted()) {
      if (IsWordChar(kind, c)) {
        if (wordStart < 0) wordStart = i;
        continue;
      }
      // In "1e-5" the '-' follows an 'e' in a word that starts with a digit, so the word goes on
      // and passes as one number. In "0xe+1" the 'x' prevents this and the word ends as "0xe".
      if (wordStart >= 0 && (c == '+' || c == '-') && IsDigit(line[size_t(wordStart)]) &&
          (line[size_t(i - 1)] == 'e' || line[size_t(i - 1)] == 'E') && !(line[size_t(wordStart + 1)] == 'x')) {
        continue;
      }
      if (wordStart >= 0) {
        CloseWord(kind, line.substr(size_t(wordStart), size_t(i - wordStart)), wordStart, i, state, sink);
        wordStart = -1;
      }
    }
    if (c == '#') {
      sink.Add(i, COLORINDEX_COMMENT);
      state |= COOKIE_COMMENT;
      break;
    }
    if (c == '"') {
      sink.Add(i, COLORINDEX_STRING);
      state |= COOKIE_STRING;
      escaped = false;
    } else if (c == '\'' && kind == SYNTAX_PYTHON) {
      sink.Add(i, COLORINDEX_STRING);
      state |= COOKIE_CHAR;
      escaped = false;
    }
  }
  // A word touching the line's end has no later character to close it; i equals n here, so its
  // closing run starts just past the text.
  if (wordStart >= 0) CloseWord(kind, line.substr(size_t(wordStart), size_t(i - wordStart)), wordStart, i, state, sink);

  // A string left open before a final backslash returns COOKIE_STRING, so the next line starts in
  // string colour; without the backslash the open string is forgotten.
  return line.back() == '\\' ? state : (state & COOKIE_EXT_COMMENT);
}

int32_t ColorAt(const std::vector<TEXTBLOCK>& runs, int32_t index) {
  int32_t color = COLORINDEX_NORMALTEXT;
  for (const TEXTBLOCK& run : runs) {
    if (run.charPos > index) break;
    color = run.colorIndex;
  }
  return color;
}
