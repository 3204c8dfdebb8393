// ipsstream: an input stream that cuts PostScript text (an EPS file, or EPS
// data from the clipboard or a drag) into tokens: numbers, names, strings,
// comments, DSC comments and brackets. It interprets nothing; the EPS reader
// decides what the tokens mean.
#pragma once

#include <cstdint>
#include <istream>

// Token kinds; values are bits so that callers test with masks.
enum PsTokenKind : int {
  kPsName = 0,         // executable name: the word
  kPsLiteral = 1,      // "/" followed by a word: the word without "/"
  kPsString = 2,       // string in parentheses: its contents
  kPsComment = 4,      // "%" comment: the rest of its line
  kPsOpenArray = 8,    // "["
  kPsCloseArray = 16,  // "]" or ">"
  kPsOpenProc = 32,    // "{"
  kPsCloseProc = 64,   // "}"
  kPsInteger = 128,
  kPsReal = 256,
  kPsEnd = 512,  // end of data, stream failure or a malformed token
  kPsHexString = 1024,
  kPsDsc = 2048,  // "%%" followed by a keyword: the keyword
  kPsNumber = kPsInteger | kPsReal,
};

class ipsstream : public std::istream {
 public:
  // The value of the last number token, as a double and as a 32-bit integer.
  double realValue = 0;
  int32_t intValue = 0;

  // Longest word and string kept; longer ones are cut there.
  static constexpr int kMaxWord = 512;
  // Longest comment text kept.
  static constexpr int kMaxComment = 511;

  // The buffer stays the caller's.
  explicit ipsstream(std::streambuf* buffer) : std::istream(buffer) {}

  // Reads the next token, stores its text in `text` (cut to size - 1
  // characters and always terminated) and returns its kind.
  int GetToken(char* text, int size);
  // Reads tokens until one whose kind is in `mask` and whose text equals
  // `text` without regard to case: 1 when found, 0 at the end of the data.
  int SkipTo(int mask, const char* text);
  // Searches the raw characters for `text`, reading at most `limit`
  // characters (0: no limit) for the whole match. On success the stream
  // stands on the first character of the match and 1 is returned. A null
  // text answers 1 at once.
  int FindString(const char* text, int limit);

 private:
  int Peek();
  int Next();
  // Reads a word after skipping separators; returns its length (the text
  // holds at most min(size - 1, kMaxWord) of its characters).
  int ReadWord(char* text, int size);
  int ClassifyWord(const char* word, int length);
};
