// Line input of the model's text data files and their safe replacement on
// write (a new file beside the old one, flushed, then renamed over it).
#pragma once

#include <fstream>
#include <string>
#include <vector>

class TEXTFILE {
 public:
  TEXTFILE() = default;
  TEXTFILE(const TEXTFILE&) = delete;
  TEXTFILE& operator=(const TEXTFILE&) = delete;
  bool Open(const char* path);
  // Reads one line of at most max bytes into buffer (max + 1 bytes of
  // room); false at the end of the file.
  bool ReadLine(char* buffer, int max);

 private:
  std::ifstream file_;
};

// Writes the text to path without touching the old file until the new one is
// complete; false (and the old file unchanged) on any failure.
bool WriteFileReplacing(const char* path, const std::string& text);

// Splits a line into words at blanks, tabs and the extra separators given.
std::vector<std::string> SplitWords(const char* line, const char* extraSeparators);
