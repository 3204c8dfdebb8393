/*
 * Routes option values between the settings store and registry text files. While an export is open
 * the writers append lines to it, and while the import list holds records the integer and string
 * readers answer from that list; otherwise both use the store's "Options" section. An export
 * gathers in a SafeFile between BeginOptionsExport and EndOptionsExport and takes effect at the
 * commit. An import parses the file into records sorted by name, which FindImportRecord searches
 * and the readers mark as used.
 */
#include "framework/settings/app_preferences.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/file_access.h"
#include "platform/preferences_file.h"
#include "platform/safe_file.h"

namespace {

// Points at the object constructed last; a destructor clears it only if it still points at that
// object.
CAppPreferences* g_appPreferences = nullptr;

// The 1-based line of a position (CR LF, LF and a lone CR each end a line).
int LineAt(const std::string& t, size_t pos) {
  int line = 1;
  for (size_t i = 0; i < pos && i < t.size(); ++i) {
    if (t[i] == '\n' || (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n'))) ++line;
  }
  return line;
}

// Reads a hexadecimal number the way "%x" does: blanks, an optional sign,
// an optional 0x, then at least one digit. False for no digit or a value
// that does not fit 32 bits.
bool ParseHex(const std::string& s, size_t pos, uint32_t& out) {
  while (pos < s.size() && std::isspace((unsigned char)s[pos])) ++pos;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
  // The prefix is skipped only when a hexadecimal digit follows. A bare "0x" is read as the number
  // 0, stopping at the x.
  if (pos + 1 < s.size() && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X') && pos + 2 < s.size() &&
      std::isxdigit((unsigned char)s[pos + 2]))
    pos += 2;
  uint64_t v = 0;
  size_t digits = 0;
  while (pos < s.size() && std::isxdigit((unsigned char)s[pos])) {
    char c = s[pos++];
    // Setting bit 0x20 folds capitals to small letters, so 'C' and 'c' both give 12.
    v = v * 16 + uint64_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    // Tested after each digit, so v is below 2^32 before the next multiplication and cannot wrap
    // its 64 bits, however long the digit run.
    if (v > 0xFFFFFFFFull) return false;
    ++digits;
  }
  if (!digits) return false;
  // A minus sign wraps within 32 bits: "-1" becomes FFFFFFFF, which the import stores as -1.
  out = negative ? uint32_t(0u - uint32_t(v)) : uint32_t(v);
  return true;
}

bool IsControl(char c) { return (unsigned char)c >= 1 && (unsigned char)c <= 31; }

}  // namespace

CAppPreferences* AfxGetAppPreferences() { return g_appPreferences; }

CAppPreferences::CAppPreferences() : CAppPreferences(vx::DefaultSettingsFile()) {}

CAppPreferences::CAppPreferences(const std::filesystem::path& settingsFile) : store_(settingsFile) {
  g_appPreferences = this;
}

CAppPreferences::~CAppPreferences() {
  // An export left open is abandoned: the user's file stays as it was.
  export_.reset();
  ClearImportList();
  if (g_appPreferences == this) g_appPreferences = nullptr;
}

// --- Export

bool CAppPreferences::WriteExportLine(const std::string& line) {
  if (!export_ || exportFailed_) return false;
  // A failure sticks: later lines are refused, and EndOptionsExport then does not commit.
  if (!export_->Write(line)) exportFailed_ = true;
  return !exportFailed_;
}

int CAppPreferences::BeginOptionsExport(const char* path) {
  // An export still open is dropped before the new path is even looked at.
  export_.reset();
  if (!path || !*path) return 0;
  // The content goes to a new file beside the target, which replaces the
  // target only when all of it was written.
  auto out = std::make_unique<vx::SafeFile>(path);
  if (!out->IsOpen() || !out->File()) return 0;
  export_ = std::move(out);
  exportFailed_ = false;
  std::string header = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\";
  header += kCompanyName;
  header += '\\';
  header += kRegistryProductName;
  header += "\\Options]\r\n";
  if (!WriteExportLine(header)) {
    export_.reset();
    return 0;
  }
  return 1;
}

bool CAppPreferences::EndOptionsExport() {
  if (!export_) return false;
  // Moving the file out ends the export whether or not the commit works, so the writers go back to
  // the store either way.
  std::unique_ptr<vx::SafeFile> out = std::move(export_);
  return !exportFailed_ && out->Commit();
}

// --- Import

void CAppPreferences::ClearImportList() { importList_.clear(); }

// The first two lines are checked as a header, then the rest is read value by value. A value that
// cannot be read stops the loop, but the records before it are kept and the message names the
// line. Failing altogether leaves the list empty, so the readers use the store again.
int CAppPreferences::ImportOptionsFile(const char* path) {
  ClearImportList();
  importMessage_.clear();
  auto fail = [&](const std::string& why) {
    importMessage_ = why;
    ClearImportList();
    return 0;
  };
  std::string t;
  if (!path || !vx::ReadUserFile(path, &t, nullptr, vx::kTextFileLimit))
    return fail(std::string("The file ") + (path ? path : "") + " cannot be opened.");
  if (t.empty()) return fail("The file is empty.");
  const size_t n = t.size();
  size_t eol = t.find_first_of("\r\n");
  if (eol == std::string::npos) return fail("The file is not a registry text file: it has only one line.");
  if (t.compare(0, 16, "Windows Registry") != 0)
    return fail("The file is not a registry text file: its first line does not begin with \"Windows Registry\".");
  size_t p = eol;
  while (p < n && IsControl(t[p])) ++p;
  if (p >= n) return fail("The file holds no settings.");
  eol = t.find_first_of("\r\n", p);
  // The comparison ends after "Software\", so the company, product and section names that follow
  // are not checked. The key line must also end in a line break.
  if (eol == std::string::npos || t.compare(p, 28, "[HKEY_CURRENT_USER\\Software\\") != 0)
    return fail(
        "The file is not an options file: its second line is not a key under "
        "[HKEY_CURRENT_USER\\Software\\.");
  p = eol;
  while (p < n && IsControl(t[p])) ++p;
  if (p >= n) return fail("The file holds no settings.");

  std::string skipped;
  while (p < n) {
    size_t q1 = t.find('"', p);
    if (q1 == std::string::npos) break;
    size_t q2 = t.find('"', q1 + 1);
    if (q2 == std::string::npos) {
      skipped += "line " + std::to_string(LineAt(t, q1)) + ": the name has no closing quote; ";
      break;
    }
    auto rec = std::make_unique<ImportRecord>();
    rec->name = t.substr(q1 + 1, q2 - q1 - 1);
    rec->line = LineAt(t, q1);
    size_t eq = t.find('=', q2 + 1);
    if (eq == std::string::npos) {
      skipped += "line " + std::to_string(rec->line) + ": \"" + rec->name + "\" has no value; ";
      break;
    }
    if (eq + 1 < n && t[eq + 1] == '"') {
      // A text as registry files write it: \" is a quote and \\ a
      // backslash; any other backslash stands for itself.
      std::string text;
      size_t q3 = eq + 2;
      while (q3 < n && t[q3] != '"') {
        if (t[q3] == '\\' && q3 + 1 < n && (t[q3 + 1] == '"' || t[q3 + 1] == '\\')) ++q3;
        text += t[q3++];
      }
      if (q3 >= n) {
        skipped += "line " + std::to_string(rec->line) + ": the text of \"" + rec->name + "\" has no closing quote; ";
        break;
      }
      rec->kind = 1;
      rec->text = std::move(text);
      // Whatever follows the closing quote on its line is not part of any
      // value (a text holding a quote ends there): go on at the next line.
      p = t.find_first_of("\r\n", q3 + 1);
      if (p == std::string::npos) p = n;
      while (p < n && (unsigned char)t[p] < 33) ++p;
    } else {
      size_t lineEnd = t.find_first_of("\r\n", eq);
      if (lineEnd == std::string::npos) lineEnd = n;
      // A number is whatever follows the colon, as in dword:0000001F, which gives 31; the word
      // before the colon is not compared. A colon found past the line's end belongs to a later
      // line and does not count.
      size_t colon = t.find(':', eq + 1);
      uint32_t v = 0;
      if (colon == std::string::npos || colon >= lineEnd || !ParseHex(t.substr(colon + 1, lineEnd - colon - 1), 0, v)) {
        skipped += "line " + std::to_string(rec->line) + ": \"" + rec->name +
                   "\" has no readable number, so it and the lines after it were not read; ";
        break;
      }
      rec->kind = 0;
      rec->number = int32_t(v);
      p = lineEnd;
      while (p < n && IsControl(t[p])) ++p;
    }
    importList_.push_back(std::move(rec));
  }
  // The sort must be stable: values sharing a name keep their file order, which lets
  // FindImportRecord take the last of them.
  std::stable_sort(importList_.begin(), importList_.end(),
                   [](const auto& a, const auto& b) { return a->name < b->name; });
  if (importList_.empty()) {
    std::string why = "The file holds no settings that can be read.";
    // Each skipped note ends in "; ", and the last two characters are cut off before the full
    // stop.
    if (!skipped.empty()) why += " Skipped: " + skipped.substr(0, skipped.size() - 2) + ".";
    return fail(why);
  }
  if (!skipped.empty()) importMessage_ = "Skipped: " + skipped.substr(0, skipped.size() - 2) + ".";
  return 1;
}

const CAppPreferences::ImportRecord* CAppPreferences::FindImportRecord(const char* key) const {
  if (importList_.empty() || !key) return nullptr;
  // Finds the first record past the key, so the one before it is the last with that name, if there
  // is one. strcmp orders bytes as unsigned, as the string comparison in the sort does; the two
  // orders must agree for the search to work.
  auto hi = std::upper_bound(importList_.begin(), importList_.end(), key,
                             [](const char* k, const auto& r) { return std::strcmp(k, r->name.c_str()) < 0; });
  if (hi == importList_.begin()) return nullptr;
  const ImportRecord* r = std::prev(hi)->get();
  // Of several values under one name the file's last one wins.
  return r->name == key ? r : nullptr;
}

std::vector<std::string> CAppPreferences::GetUnusedImportKeys() const {
  std::vector<std::string> keys;
  // The list is sorted, so equal names are neighbours and comparing with the last one collected
  // keeps each name once.
  for (const auto& r : importList_)
    if (!r->used && (keys.empty() || keys.back() != r->name)) keys.push_back(r->name);
  // A name given twice counts as used when its winning value was.
  keys.erase(std::remove_if(keys.begin(), keys.end(),
                            [&](const std::string& k) {
                              const ImportRecord* r = FindImportRecord(k.c_str());
                              return r && r->used;
                            }),
             keys.end());
  return keys;
}

// --- Option writers and readers

int CAppPreferences::WriteOptionInt(const char* key, int32_t value) {
  if (export_) {
    char hex[16];
    // Eight digits with leading zeros, negative values in two's complement: 31 is written as
    // 0000001F and -1 as FFFFFFFF.
    std::snprintf(hex, sizeof hex, "%.8X", uint32_t(value));
    return WriteExportLine(std::string("\"") + key + "\"=dword:" + hex + "\r\n") ? 1 : 0;
  }
  return store_.WriteInt("Options", key, value);
}

int CAppPreferences::WriteOptionString(const char* key, const char* text) {
  if (export_) {
    // Quotes and backslashes are escaped, so that the text reads back whole.
    std::string line = std::string("\"") + key + "\"=\"";
    for (const char* c = text ? text : ""; *c; ++c) {
      if (*c == '"' || *c == '\\') line += '\\';
      line += *c;
    }
    line += "\"\r\n";
    return WriteExportLine(line) ? 1 : 0;
  }
  return store_.WriteString("Options", key, text);
}

int CAppPreferences::WriteOptionBinary(const char* key, const void* data, uint32_t size) {
  if (export_) {
    std::string line = std::string("\"") + key + "\"=\"";
    if (data) line.append(static_cast<const char*>(data), size);
    line += "\"\r\n";
    return WriteExportLine(line) ? 1 : 0;
  }
  return store_.WriteBinary("Options", key, data, size);
}

int32_t CAppPreferences::GetOptionInt(const char* key, int32_t def) {
  if (!importList_.empty()) {
    const ImportRecord* r = FindImportRecord(key);
    // While a list is loaded, a key missing from it gives the default and not the stored value. A
    // record of the other kind also gives the default and stays unmarked, so GetUnusedImportKeys
    // can report it.
    if (!r || r->kind != 0) return def;
    r->used = true;
    return r->number;
  }
  return store_.GetInt("Options", key, def);
}

CRefString CAppPreferences::GetOptionString(const char* key, const char* def) {
  if (!importList_.empty()) {
    const ImportRecord* r = FindImportRecord(key);
    if (!r || r->kind != 1) return CRefString(def);
    r->used = true;
    return CRefString(r->text);
  }
  return store_.GetString("Options", key, def);
}

int CAppPreferences::GetOptionBinary(const char* key, void* buffer, uint32_t* size) {
  if (export_) return 1;
  if (!buffer || !size) return 0;
  void* data = nullptr;
  uint32_t stored = 0;
  if (!store_.GetBinary("Options", key, &data, &stored)) {
    // A value that is not found leaves an empty string in the buffer, provided it has room for one
    // byte.
    if (*size) static_cast<char*>(buffer)[0] = 0;
    *size = 0;
    return 0;
  }
  // Longer data is cut to the buffer, and size returns the bytes copied: 16 stored bytes and a
  // size of 10 give 10.
  uint32_t n = std::min(*size, stored);
  std::memcpy(buffer, data, n);
  // GetBinary hands over a block of its own, which has to be released here after the copy.
  std::free(data);
  *size = n;
  return 1;
}
