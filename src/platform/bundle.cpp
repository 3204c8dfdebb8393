/*
 * Serves localised texts from .strings files, parsed on first use and then kept. A lookup goes
 * through Table, which collects the files of one table, runs them through StringsParser into the
 * same map and stores the result in State. The folder and the loaded tables live there together,
 * so a change of folder has to drop the tables.
 */
#include "platform/bundle.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/data_dir.h"
#include "platform/file_access.h"
#include "platform/text_encoding.h"

namespace vx {
namespace {

struct Tables {
  std::filesystem::path dir;  // empty: the data folder's strings/
  std::map<std::string, std::map<std::string, std::string>, std::less<>> loaded;
};

// Built at the first call, so lookups during the static initialisation of other files work too.
Tables& State() {
  static Tables tables;
  return tables;
}

// Makes a single forward pass over the text; pos_ only moves ahead, and message_ holds the reason
// until Fail adds the line number. Only a view is held, so the text must outlive the parser.
class StringsParser {
 public:
  explicit StringsParser(std::string_view text) : s_(text) {}

  bool Run(std::map<std::string, std::string>& entries, std::string* error) {
    for (;;) {
      if (!SkipSpace()) return Fail(error);
      if (pos_ >= s_.size()) return true;
      std::string key, value;
      if (!Quoted(key)) return Fail(error);
      if (!SkipSpace()) return Fail(error);
      if (pos_ < s_.size() && s_[pos_] == ';') {  // "KEY"; gives the key itself
        ++pos_;
        entries[key] = key;
        continue;
      }
      if (pos_ >= s_.size() || s_[pos_] != '=') return Expected("'='", error);
      ++pos_;
      if (!SkipSpace()) return Fail(error);
      if (!Quoted(value)) return Fail(error);
      if (!SkipSpace()) return Fail(error);
      if (pos_ >= s_.size() || s_[pos_] != ';') return Expected("';'", error);
      ++pos_;
      // Assignment rather than insertion, so a later key replaces an earlier one, also across the
      // files of a table.
      entries[std::move(key)] = std::move(value);
    }
  }

 private:
  bool Expected(const char* what, std::string* error) {
    message_ = std::string("expected ") + what;
    return Fail(error);
  }
  bool Fail(std::string* error) {
    if (error) {
      size_t line = 1;
      for (size_t i = 0; i < pos_ && i < s_.size(); ++i) line += s_[i] == '\n';
      *error = "line " + std::to_string(line) + ": " + (message_.empty() ? "syntax error" : message_);
    }
    return false;
  }
  // Skips white space and comments; false for an unterminated comment.
  bool SkipSpace() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++pos_;
      } else if (s_.compare(pos_, 2, "/*") == 0) {
        size_t end = s_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) {
          // pos_ still stands at the opening mark, so the error names the line where the comment
          // starts.
          message_ = "unterminated comment";
          return false;
        }
        pos_ = end + 2;
      } else if (s_.compare(pos_, 2, "//") == 0) {
        size_t end = s_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? s_.size() : end + 1;
      } else {
        break;
      }
    }
    return true;
  }
  // Appends the text between the quotes to out, which Run passes in empty; a line break inside the
  // quotes is kept as part of the text.
  bool Quoted(std::string& out) {
    if (pos_ >= s_.size() || s_[pos_] != '"') {
      message_ = "expected a quoted string";
      return false;
    }
    ++pos_;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) break;
      char e = s_[pos_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'U':
        case 'u': {
          // Exactly four hex digits are taken: 00e9 gives 14 * 16 + 9 = 233, and a fifth digit
          // would be ordinary text.
          uint32_t code = 0;
          int digits = 0;
          while (digits < 4 && pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
            char h = s_[pos_];
            code = code * 16 + uint32_t(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
            ++pos_;
            ++digits;
          }
          if (digits != 4) {
            message_ = "bad \\U escape";
            return false;
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          out += e;
          break;  // \" \\ and any other character itself
      }
    }
    message_ = "unterminated string";
    return false;
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::string message_;
};

const std::map<std::string, std::string>& Table(std::string_view name) {
  Tables& st = State();
  std::string tableName(name.empty() ? kDefaultStringTable : name);
  auto it = st.loaded.find(tableName);
  // An empty result is kept as well, so a missing table is not searched for again until the folder
  // is set or the tables are reset. The returned reference stays valid until then, since map nodes
  // do not move.
  if (it != st.loaded.end()) return it->second;
  std::map<std::string, std::string> entries;
  // The table name comes from the program, but keep it a plain file name.
  if (tableName.find('/') == std::string::npos && tableName != "." && tableName != "..") {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // A missing folder sets ec and gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(StringTablesDir(), ec)) {
      std::string file = entry.path().filename().string();
      bool isWhole = file == tableName + ".strings";
      // 9 is the length of "." plus ".strings", so the part needs at least one character: for
      // "AFX" the name "AFX.ui.strings" has 14 characters, more than 12, and counts.
      bool part = file.size() > tableName.size() + 9 && file.compare(0, tableName.size() + 1, tableName + ".") == 0 &&
                  file.compare(file.size() - 8, 8, ".strings") == 0;
      if ((isWhole || part) && entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    // "<table>.strings" first, then its parts in name order.
    const std::string whole = tableName + ".strings";
    // Directory order is unspecified; sorting fixes which file wins when a key occurs twice.
    std::sort(files.begin(), files.end(), [&](const std::filesystem::path& a, const std::filesystem::path& b) {
      bool aw = a.filename() == whole, bw = b.filename() == whole;
      return aw != bw ? aw : a < b;
    });
    for (const auto& path : files) {
      std::string text;
      if (!ReadWholeFile(path, &text)) continue;
      std::string error;
      // A syntax error is only reported: the entries before it stay and the next file is still
      // read.
      if (!ParseStringsText(text, entries, &error))
        std::fprintf(stderr, "veltrax: string table %s: %s\n", path.filename().c_str(), error.c_str());
    }
  }
  return st.loaded.emplace(tableName, std::move(entries)).first->second;
}

}  // namespace

bool ParseStringsText(std::string_view text, std::map<std::string, std::string>& entries, std::string* error) {
  // Strips a UTF-8 byte order mark, which the parser would reject as not being a quoted string.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return StringsParser(text).Run(entries, error);
}

std::optional<std::string> BundleLookupString(std::string_view key, std::string_view table) {
  const auto& entries = Table(table);
  auto it = entries.find(std::string(key));
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

std::string BundleCopyLocalizedString(std::string_view key, std::string_view value, std::string_view table) {
  // A key with an empty text counts as found, so value is not used then.
  if (auto text = BundleLookupString(key, table)) return *text;
  return std::string(value);
}

std::filesystem::path StringTablesDir() {
  const Tables& st = State();
  if (!st.dir.empty()) return st.dir;
  return ApplicationDataDir() / "strings";
}

void SetStringTablesDir(const std::filesystem::path& dir) {
  State().dir = dir;
  // Tables from the former folder would otherwise keep answering.
  State().loaded.clear();
}

void ResetStringTables() {
  State().dir.clear();
  State().loaded.clear();
}

}  // namespace vx
