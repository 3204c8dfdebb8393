/*
 * Turns a preferences domain into text and back, and keeps one such domain in memory on behalf of
 * a settings file. The first call that reads, changes or saves a value loads the file through
 * EnsureLoaded; later calls work on domain_ alone. Changes set dirty_, and nothing reaches the
 * disk until Synchronize serializes the whole domain. SerializePreferences and ParsePreferences
 * have to change together, as what one writes the other must accept. A file that exists but can't
 * be read sets blocked_, which stops a save from replacing it.
 */
#include "platform/preferences_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_access.h"
#include "platform/safe_file.h"
#include "platform/user_folders.h"

namespace vx {

namespace fs = std::filesystem;

// File layout, one item per line:
//   VELTRAX SETTINGS 1
//   section "<name>"
//   int "<key>" <decimal>      text "<key>" "<text>"      data "<key>" <hex bytes>
//   bool "<key>" 0|1           list "<key>" "<text>" ...
//   END
// Quoted texts keep their bytes, except that control bytes, DEL, the
// double quote and the backslash are written as \xHH.
namespace {

constexpr std::string_view kHeader = "VELTRAX SETTINGS 1";
constexpr std::string_view kEnd = "END";

// Escaping the quote, the backslash and the newline is what lets the parser split the text at line
// ends and find a closing quote without looking further. The key a"b, for instance, is written as
// "a\x22b". Bytes from 0x80 up pass unchanged, so UTF-8 stays readable.
void AppendQuoted(std::string& out, std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  out += '"';
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
  out += '"';
}

// Takes both cases because quoted texts are escaped with capital digits while data values are
// written with small ones. The -1 for any other character is what callers test to refuse a line.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A cursor over one line.
struct LineReader {
  // Only a view: the text being parsed has to outlive the reader.
  std::string_view s;
  size_t pos = 0;

  void SkipBlanks() {
    while (pos < s.size() && s[pos] == ' ') ++pos;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos >= s.size();
  }
  // Takes the characters up to the next blank or the end of the line, and returns false with an
  // empty `out` when nothing is left.
  bool Word(std::string& out) {
    SkipBlanks();
    size_t start = pos;
    while (pos < s.size() && s[pos] != ' ') ++pos;
    out.assign(s.substr(start, pos - start));
    return !out.empty();
  }
  // Undoes AppendQuoted and leaves pos just after the closing quote. On false, `out` may hold part
  // of the text and pos may stand in the middle of it, so the caller must give up the line.
  bool Quoted(std::string& out) {
    SkipBlanks();
    if (pos >= s.size() || s[pos] != '"') return false;
    ++pos;
    out.clear();
    while (pos < s.size() && s[pos] != '"') {
      if (s[pos] == '\\') {
        // An escape is four characters, pos to pos + 3, so the last of them must still lie inside
        // the line before the two digits are read.
        if (pos + 3 >= s.size() || s[pos + 1] != 'x') return false;
        int hi = HexDigit(s[pos + 2]), lo = HexDigit(s[pos + 3]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        pos += 4;
      } else {
        out += s[pos++];
      }
    }
    if (pos >= s.size()) return false;
    ++pos;
    return true;
  }
};

// Accepts a word only when the whole of it is a decimal number that fits 32 bits: "12x" fails
// because `end` stops at the x, and 2147483648 fails the range test. `out` is written on success
// only.
bool ParseInt32(const std::string& word, int32_t& out) {
  if (word.empty()) return false;
  // strtoll sets errno on overflow but doesn't clear it on success, so a value left by an earlier
  // call would refuse a good number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(word.c_str(), &end, 10);
  if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
  out = int32_t(v);
  return true;
}

}  // namespace

// The maps are walked in key order, so equal domains give equal text whatever order the values
// were set in. Synchronize relies on this when it compares the new text with the file.
std::string SerializePreferences(const PrefDomain& domain) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [name, dict] : domain) {
    out += "section ";
    AppendQuoted(out, name);
    out += '\n';
    for (const auto& [key, value] : dict) {
      std::string line;
      if (auto* i = std::get_if<int32_t>(&value)) {
        line = "int ";
        AppendQuoted(line, key);
        line += ' ' + std::to_string(*i);
      } else if (auto* t = std::get_if<std::string>(&value)) {
        line = "text ";
        AppendQuoted(line, key);
        line += ' ';
        AppendQuoted(line, *t);
      } else if (auto* d = std::get_if<PrefData>(&value)) {
        static const char* hex = "0123456789abcdef";
        line = "data ";
        AppendQuoted(line, key);
        line += ' ';
        // Empty data leaves the line ending in a blank after the key, which the parser reads back
        // as empty data.
        for (uint8_t b : *d) {
          line += hex[b >> 4];
          line += hex[b & 15];
        }
      } else if (auto* b = std::get_if<bool>(&value)) {
        line = "bool ";
        AppendQuoted(line, key);
        line += *b ? " 1" : " 0";
      } else if (auto* l = std::get_if<PrefStringList>(&value)) {
        line = "list ";
        AppendQuoted(line, key);
        for (const std::string& item : *l) {
          line += ' ';
          AppendQuoted(line, item);
        }
      }
      out += line;
      out += '\n';
    }
  }
  out += kEnd;
  out += '\n';
  return out;
}

bool ParsePreferences(std::string_view text, PrefDomain& out, std::string* error) {
  out.clear();
  // Values are gathered here and moved to `out` only after the end line was seen, so a failure at
  // any line leaves `out` empty as cleared above.
  PrefDomain domain;
  PrefDict* current = nullptr;
  bool ended = false;
  size_t lineNo = 0;
  // Reads lineNo when it is called, so the count must be raised before failing for the message to
  // name the right line.
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    // Every line, the end line included, must close with a newline: a file cut off just after
    // "END" is refused too.
    if (nl == std::string_view::npos) return ++lineNo, fail("the last line is incomplete");
    std::string_view line = text.substr(start, nl - start);
    start = nl + 1;
    ++lineNo;
    if (ended) return fail("text after the end line");
    if (lineNo == 1) {
      if (line != kHeader) return fail("not a Veltrax settings file");
      continue;
    }
    if (line == kEnd) {
      ended = true;
      continue;
    }
    LineReader r{line};
    std::string kind, key;
    if (!r.Word(kind)) return fail("empty line");
    if (kind == "section") {
      std::string name;
      if (!r.Quoted(name) || !r.AtEnd()) return fail("bad section line");
      if (domain.count(name)) return fail("section \"" + name + "\" appears twice");
      // Stays valid while further sections are added, since inserting into a std::map doesn't move
      // its other elements.
      current = &domain[name];
      continue;
    }
    if (!current) return fail("a value before the first section");
    if (!r.Quoted(key)) return fail("bad key");
    PrefValue value;
    if (kind == "int") {
      std::string word;
      int32_t v = 0;
      if (!r.Word(word) || !ParseInt32(word, v)) return fail("bad number");
      value = v;
    } else if (kind == "text") {
      std::string t;
      if (!r.Quoted(t)) return fail("bad text");
      value = std::move(t);
    } else if (kind == "data") {
      std::string word;
      // The result isn't tested, because no word at all means empty data.
      r.Word(word);
      if (word.size() % 2) return fail("bad data");
      PrefData d;
      for (size_t i = 0; i < word.size(); i += 2) {
        int hi = HexDigit(word[i]), lo = HexDigit(word[i + 1]);
        if (hi < 0 || lo < 0) return fail("bad data");
        d.push_back(uint8_t(hi * 16 + lo));
      }
      value = std::move(d);
    } else if (kind == "bool") {
      std::string word;
      if (!r.Word(word) || (word != "0" && word != "1")) return fail("bad boolean");
      value = word == "1";
    } else if (kind == "list") {
      PrefStringList l;
      std::string item;
      // A list with no items after its key is valid and gives an empty list.
      while (!r.AtEnd()) {
        if (!r.Quoted(item)) return fail("bad list item");
        l.push_back(item);
      }
      value = std::move(l);
    } else {
      return fail("unknown value kind \"" + kind + "\"");
    }
    // A key repeated within a section passes: the later line replaces the earlier value, whereas a
    // repeated section is refused above.
    if (!r.AtEnd()) return fail("unexpected text after the value");
    (*current)[key] = std::move(value);
  }
  if (lineNo == 0) return fail("the file is empty");
  if (!ended) return fail("the end line is missing (the file is truncated)");
  out = std::move(domain);
  return true;
}

PreferencesFile::PreferencesFile(fs::path file) : file_(std::move(file)) {}

void PreferencesFile::EnsureLoaded() {
  if (loaded_) return;
  // Set before the file is read, so a load that fails is neither tried again nor reported again by
  // later calls.
  loaded_ = true;
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;  // a fresh machine: no settings yet
  std::string text;
  // A directory or other non-file under this name counts as out of reach, not as damaged, and so
  // isn't renamed.
  if (KindOfPath(file_) != PathKind::kFile || !ReadWholeFile(file_, &text)) {
    // Not damaged, only out of reach: never replace what could not be read.
    blocked_ = true;
    error_ = "The settings file " + file_.string() + " cannot be read; the default settings are used.";
    std::fprintf(stderr, "veltrax: %s\n", error_.c_str());
    return;
  }
  std::string why;
  if (ParsePreferences(text, domain_, &why)) return;
  // Keep the damaged file for the user to inspect; the defaults are used and
  // the next synchronisation writes a sound file in its place.
  fs::path aside = file_;
  aside += ".damaged";
  // Sets or clears ec, which decides below whether the message may say that the damaged file was
  // kept.
  fs::rename(file_, aside, ec);
  error_ = "The settings file " + file_.string() + " is damaged (" + why + "); the default settings are used";
  error_ += ec ? "." : " and the damaged file was kept as " + aside.string() + ".";
  std::fprintf(stderr, "veltrax: %s\n", error_.c_str());
  domain_.clear();
}

// The pointer leads into domain_: it lasts until the name is removed or the object is destroyed,
// and a later SetAppValue for the same name changes what it shows.
const PrefDict* PreferencesFile::CopyAppValue(const std::string& name) {
  EnsureLoaded();
  auto it = domain_.find(name);
  return it == domain_.end() ? nullptr : &it->second;
}

void PreferencesFile::SetAppValue(const std::string& name, PrefDict value) {
  EnsureLoaded();
  // The same value again leaves the file as it is: a quit that changed
  // nothing since the last save writes nothing.
  const auto it = domain_.find(name);
  if (it != domain_.end() && it->second == value) return;
  domain_[name] = std::move(value);
  dirty_ = true;
}

void PreferencesFile::RemoveAppValue(const std::string& name) {
  EnsureLoaded();
  if (domain_.erase(name)) dirty_ = true;
}

// After a failed save dirty_ stays set, so the next call tries again. With no changes pending it
// returns true without touching the disk, even when the file couldn't be read.
bool PreferencesFile::Synchronize() {
  EnsureLoaded();
  if (!dirty_) return true;
  if (blocked_) return false;
  std::error_code ec;
  // A settings folder made here is the user's alone.
  if (!fs::exists(file_.parent_path(), ec) && fs::create_directories(file_.parent_path(), ec))
    fs::permissions(file_.parent_path(), fs::perms::owner_all, ec);
  if (!fs::is_directory(file_.parent_path(), ec)) {
    // A plain file standing where the folder should be is no error to is_directory, so a reason is
    // supplied for the message.
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    error_ = "Cannot create the settings folder " + file_.parent_path().string() + ": " + ec.message();
    return false;
  }
  // Values set and set back since the last save leave the file as it is.
  std::string msg = WriteFileIfChanged(file_, SerializePreferences(domain_), 0600);
  if (!msg.empty()) {
    error_ = "The settings could not be saved: " + msg;
    return false;
  }
  dirty_ = false;
  return true;
}

fs::path DefaultSettingsFile() { return UserConfigDir() / "settings"; }

}  // namespace vx
