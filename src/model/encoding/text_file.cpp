/*
 * Reads text data files line by line in binary mode, replaces them whole on write and cuts lines
 * into words. A caller opens a TEXTFILE first, then reads until ReadLine answers false.
 */
#include "model/encoding/text_file.h"

#include <cstring>
#include <string>

#include "base/text_utils.h"
#include "platform/safe_file.h"

bool TEXTFILE::Open(const char* path) {
  file_.close();
  file_.clear();
  file_.open(path, std::ios::binary);
  return file_.is_open();
}

bool TEXTFILE::ReadLine(char* buffer, int max) {
  buffer[0] = 0;
  // Peeking finds the end before a read is tried, so a blank line still answers true.
  if (!file_.is_open() || !file_.good() || file_.peek() == std::char_traits<char>::eof()) return false;
  ReadTextLine(file_, buffer, max);
  return true;
}

bool WriteFileReplacing(const char* path, const std::string& text) {
  if (!path || !*path) return false;
  return vx::WriteFileAtomically(path, text).empty();
}

std::vector<std::string> SplitWords(const char* line, const char* extra) {
  std::vector<std::string> words;
  const char* p = line;
  // strchr also matches the terminating zero of extra, so c is tested first.
  auto isSep = [extra](char c) { return c == ' ' || c == '\t' || (c && extra && std::strchr(extra, c)); };
  while (*p) {
    while (*p && isSep(*p)) ++p;
    if (!*p) break;
    const char* s = p;
    while (*p && !isSep(*p)) ++p;
    words.emplace_back(s, static_cast<size_t>(p - s));
  }
  return words;
}
