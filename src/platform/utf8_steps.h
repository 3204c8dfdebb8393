// Steps over UTF-8 text by whole characters: the byte index of the next or
// previous character boundary and the number of characters in a span. A
// boundary is any byte that is not a continuation byte (10xxxxxx); at most
// three continuation bytes follow a lead, so invalid text still moves one
// byte at least and never more than four.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vx {

inline bool IsUtf8Continuation(char c) { return (uint8_t(c) & 0xC0) == 0x80; }

// The boundary after the character at `index` (the text's length at most).
inline size_t Utf8NextBoundary(std::string_view text, size_t index) {
  if (index >= text.size()) return text.size();
  size_t next = index + 1;
  while (next < text.size() && next - index < 4 && IsUtf8Continuation(text[next])) ++next;
  return next;
}

// The boundary before `index` (0 at least).
inline size_t Utf8PrevBoundary(std::string_view text, size_t index) {
  if (index == 0) return 0;
  if (index > text.size()) return text.size();
  size_t prev = index - 1;
  while (prev > 0 && index - prev < 4 && IsUtf8Continuation(text[prev])) --prev;
  return prev;
}

// `index` itself when it is a boundary, else the boundary before it.
inline size_t Utf8Floor(std::string_view text, size_t index) {
  if (index >= text.size()) return text.size();
  return IsUtf8Continuation(text[index]) ? Utf8PrevBoundary(text, index) : index;
}

// The number of characters in the first `bytes` bytes of text.
inline int32_t Utf8CharCount(std::string_view text, size_t bytes) {
  if (bytes > text.size()) bytes = text.size();
  int32_t count = 0;
  for (size_t i = 0; i < bytes; i = Utf8NextBoundary(text, i)) ++count;
  return count;
}

// The byte index of character number `chars` (the length past the end).
inline size_t Utf8ByteIndex(std::string_view text, int32_t chars) {
  size_t i = 0;
  for (int32_t n = 0; n < chars && i < text.size(); ++n) i = Utf8NextBoundary(text, i);
  return i;
}

}  // namespace vx
