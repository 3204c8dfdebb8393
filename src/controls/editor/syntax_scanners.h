// The code editor's syntax colouring, one line at a time: a scanner reads a
// line given the state left at the end of the line before and gives the
// colour runs of the line and the state at its end. Two syntaxes: Python
// (the macro editor) and the OpenType feature-file syntax (the feature code
// panels). Runs are in increasing order of start; where two runs start at
// the same character the later one holds.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// One colour run: where it starts (byte index) and its colour class.
struct TEXTBLOCK {
  int32_t charPos = 0;
  int32_t colorIndex = 0;
  friend bool operator==(const TEXTBLOCK&, const TEXTBLOCK&) = default;
};

// Colour classes of the text view (the indices of its colour table).
enum : int32_t {
  COLORINDEX_WHITESPACE = 0,
  COLORINDEX_BKGND = 1,
  COLORINDEX_NORMALTEXT = 2,
  COLORINDEX_SELMARGIN = 3,
  COLORINDEX_SELBKGND = 4,
  COLORINDEX_SELTEXT = 5,
  COLORINDEX_KEYWORD = 6,
  COLORINDEX_COMMENT = 7,
  COLORINDEX_NUMBER = 8,
  COLORINDEX_OPERATOR = 9,
  COLORINDEX_STRING = 10,
  COLORINDEX_PREPROCESSOR = 11,
  COLORINDEX_COUNT = 12,
};

// Syntax state bits carried from the end of one line to the next.
enum : uint32_t {
  COOKIE_COMMENT = 0x01,
  COOKIE_PREPROCESSOR = 0x02,
  COOKIE_EXT_COMMENT = 0x04,
  COOKIE_STRING = 0x08,
  COOKIE_CHAR = 0x10,
};

// The syntax kinds of a view.
enum SyntaxKind : int32_t { SYNTAX_NONE = 0, SYNTAX_PYTHON = 1, SYNTAX_FEATURES = 2 };

// "0x" and hexadecimal digits (three characters at least), or a decimal
// digit followed only by digits, '+', '-', '.', 'e' and 'E'.
bool IsNumberText(std::string_view text);
bool IsPythonKeyword(std::string_view word);
bool IsFeatureKeyword(std::string_view word);

// Scans one line; `runs`, when given, receives the line's colour runs (it
// is cleared first). Without runs only the end state is computed. A
// backslash ending the line carries the whole state to the next line; else
// only the extended-comment bit passes.
uint32_t ScanLineSyntax(SyntaxKind kind, uint32_t state, std::string_view line, std::vector<TEXTBLOCK>* runs);

// The colour class of the character at byte `index` given a line's runs.
int32_t ColorAt(const std::vector<TEXTBLOCK>& runs, int32_t index);
