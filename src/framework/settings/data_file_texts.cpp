#include "framework/settings/data_file_texts.h"

#include <cctype>
#include <cstdint>

namespace {

// Longest lines taken of the data files, and the longest set name.
constexpr size_t kDataLineLimit = 254, kPclNameLimit = 127;
constexpr size_t kSampleLineLimit = 1024;

// Calls `each` with every line of the text as getline gives them (ended by
// a line feed, the last one without it unless the text ends there), cut to
// `limit` characters and then without a final carriage return.
template <typename Each>
void EachLine(std::string_view text, size_t limit, Each each) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string line(text.substr(start, end - start));
    if (line.size() > limit) line.resize(limit);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    each(line);
    if (last) break;
    start = end + 1;
  }
}

}  // namespace

std::vector<VENDORRECORD> VendorsOfText(std::string_view text) {
  std::vector<VENDORRECORD> records;
  auto take = [&](std::string line) {
    if (line.size() > kDataLineLimit) line.resize(kDataLineLimit);
    if (line.empty() || line[0] == '%' || line.compare(0, 2, "<!") == 0) return;
    size_t end = 0;
    while (end < line.size() && int8_t(line[end]) >= 33) ++end;
    if (end > 4) return;
    size_t start = end;
    while (start < line.size() && int8_t(line[start]) < 33) ++start;
    records.push_back({line.substr(0, end), line.substr(start)});
  };
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      take(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  take(line);
  return records;
}

std::vector<PCLSYMBOLSET> SymbolSetsOfText(std::string_view text) {
  std::vector<PCLSYMBOLSET> sets;
  EachLine(text, kDataLineLimit, [&](const std::string& line) {
    if (line.empty() || line[0] == '%') return;
    // The code runs to the first blank or control character (or byte of
    // 128 and up).
    size_t end = 0;
    while (end < line.size() && static_cast<signed char>(line[end]) >= 33) ++end;
    if (end >= 5) return;
    PCLSYMBOLSET set;
    if (std::isdigit(static_cast<unsigned char>(line[0]))) set.code = line.substr(0, end);
    size_t at = end;
    while (at < line.size() && static_cast<signed char>(line[at]) < 33) ++at;
    set.name = line.substr(at, kPclNameLimit);
    sets.push_back(std::move(set));
  });
  return sets;
}

std::vector<std::vector<std::string>> DataFileFieldsOfText(std::string_view text) {
  std::vector<std::vector<std::string>> out;
  EachLine(text, kDataLineLimit, [&](const std::string& line) {
    if (line.empty() || line[0] == '%') return;
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    out.push_back(std::move(fields));
  });
  return out;
}

std::vector<std::string> SplitSampleLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    for (size_t at = 0; at < line.size(); at += kSampleLineLimit) lines.push_back(line.substr(at, kSampleLineLimit));
    line.clear();
  };
  for (char c : bytes) {
    if (c == '\r' || c == '\n')
      flush();
    else
      line += c;
  }
  flush();
  return lines;
}
