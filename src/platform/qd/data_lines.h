// Reading the drawing platform's data files: lines of fields separated by
// "|", blanks around each field dropped, comment lines starting with "#".
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace qd_data {

inline std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The fields of each line that is neither blank nor a comment.
inline std::vector<std::vector<std::string>> ReadFieldLines(std::ifstream& in) {
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
      size_t bar = line.find('|', start);
      fields.push_back(Trim(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    lines.push_back(std::move(fields));
  }
  return lines;
}

}  // namespace qd_data
