// Text helpers of the model: owned heap strings (new[] / delete[]), the line
// reader of every text data file, line-separator detection and conversion,
// the character-set expander and file-position helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "base/array.h"

// ---- heap strings ---------------------------------------------------------

// A new[] copy of text without its trailing bytes of codes 0 to 31 (spaces
// and bytes of 128 and above stay); null for null or when nothing remains.
char* StrDupTrimmed(const char* text);
// A new[] copy of text as it is, byte for byte; null for null or empty.
char* StrDup(const char* text);
// Deletes the string in *field, then stores StrDupTrimmed(text) (null text:
// the field stays null).
void StrAssign(char** field, const char* text);
void StrFree(char** field);
// Copies at most size - 1 bytes of source (null as "") into destination
// and terminates it; nothing is written when size is 0.
void CopyCString(char* destination, size_t size, const char* source);
// Two nulls are equal; null and non-null differ; else strcmp equality.
bool StrEqual(const char* a, const char* b);
// Different lengths differ; two nulls are equal; one null differs; else memcmp.
bool MemEqual(const void* a, const void* b, size_t lengthA, size_t lengthB);
// The first position whose byte (unsigned) is 0 or above limit.
const char* SkipChars(const char* text, unsigned limit = 32);
inline char* SkipChars(char* text, unsigned limit = 32) {
  return const_cast<char*>(SkipChars(static_cast<const char*>(text), limit));
}

// ---- lines and files ------------------------------------------------------

// Reads one line into buffer (max + 1 bytes; callers pass its size minus 1).
// A CR or LF ends the line and is not stored; after a CR every following LF
// is consumed, after an LF every following CR. A line longer than max is cut
// and its rest is read by the next call. The buffer is always terminated;
// callers test the stream's state.
void ReadTextLine(std::istream& in, char* buffer, int32_t max);

// Size of an open file (its position is kept), -1 on error; and the current
// position of the descriptor.
int32_t GetFileLength(int fd);
int32_t GetFilePosition(int fd);

// Expands a character-set description such as "(a-z 0-9 '-)" into the list
// of its characters; returns how many it wrote. The destination holds at
// most destinationSize bytes with the terminator (the expansion stops there).
int32_t ExpandCharSet(char* destination, const char* source, size_t destinationSize = 256);

// ---- line separators ------------------------------------------------------

// One candidate separator: a run of up to 15 line-end characters.
struct SeparatorsRec {
  char text[16];
};

// Detects the line separator of a text: the shortest distinct run of CR/LF
// characters met (the first of equal length), empty when there is none.
class FindLineSeparator {
 public:
  explicit FindLineSeparator(const char* text);
  virtual ~FindLineSeparator() = default;
  // The separator found, in a static buffer of the class.
  const char* Find();

 private:
  void Append(char c);
  void Reset();
  void Record();
  void Finish();

  const char* text_;
  ARRAY<SeparatorsRec> runs_;
  int16_t state_ = 0;  // 0 outside a run, 1 in a run, 2 run reached 15 characters
  char run_[16] = {};
  int32_t runLength_ = 0;
  const char* lineEnds_ = "\r\n";
  static char result_[16];
};

// A new[] copy of text with every line break replaced by separator; the
// separator detected in the text decides what one line break is. Never null
// for a non-null text.
char* ConvertLineSeparators(const char* text, const char* separator);
// The text with every line break (CR, LF or CR LF) as one line feed.
std::string WithLineFeeds(std::string_view text);
