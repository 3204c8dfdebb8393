// The application's preferences domain: named top-level values, each a
// dictionary of keyed values, kept in one text file under the user's
// configuration folder. This stands in for the per-application preferences
// of the Mac (read a value, set a value, synchronise).
//
// The file is rewritten whole when a change is synchronised: a new file is
// written beside it, flushed and renamed over the old one, so a crash never
// leaves a half-written settings file. A file that cannot be parsed is set
// aside (renamed to "<name>.damaged"), reported, and the defaults are used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vx {

using PrefData = std::vector<uint8_t>;
using PrefStringList = std::vector<std::string>;
// Binary data, UTF-8 text, signed 32-bit number, boolean, list of texts.
using PrefValue = std::variant<PrefData, std::string, int32_t, bool, PrefStringList>;
// Keys are compared exactly (case-sensitive), as the platform does.
using PrefDict = std::map<std::string, PrefValue>;
using PrefDomain = std::map<std::string, PrefDict>;

// The text form of a whole domain, and its parser. The parser refuses
// anything it does not fully understand (including a missing end line, so
// a truncated file is caught) and then leaves `out` empty.
std::string SerializePreferences(const PrefDomain& domain);
bool ParsePreferences(std::string_view text, PrefDomain& out, std::string* error);

class PreferencesFile {
 public:
  explicit PreferencesFile(std::filesystem::path file);

  // The value stored under the name, or null when there is none.
  const PrefDict* CopyAppValue(const std::string& name);
  void SetAppValue(const std::string& name, PrefDict value);
  void RemoveAppValue(const std::string& name);
  // Writes the domain to the file when anything changed; true when the
  // file holds the current values afterwards.
  bool Synchronize();

  const std::filesystem::path& Path() const { return file_; }
  // Empty, or the message of the last load or save that failed.
  const std::string& LastError() const { return error_; }

 private:
  void EnsureLoaded();

  std::filesystem::path file_;
  PrefDomain domain_;
  bool loaded_ = false;
  bool dirty_ = false;
  bool blocked_ = false;  // the file exists but could not be read
  std::string error_;
};

// Where the program's settings file lies: "settings" in UserConfigDir().
std::filesystem::path DefaultSettingsFile();

}  // namespace vx
