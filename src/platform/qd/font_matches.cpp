#include "platform/qd/font_matches.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/safe_file.h"
#include "platform/user_folders.h"

namespace qd_fonts {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "veltrax font matches 1";
// A record larger than this is not one this program wrote.
constexpr std::streamsize kMostBytes = 1 << 20;
// Files written this close to fontconfig's start (the file system's clock
// runs in steps of a few milliseconds) may have been read before their
// change. (Their stamps hold the time of any change too, but a file merely
// touched holds what it held.)
constexpr int64_t kRacyNs = 100'000'000;

// What fontconfig reads from the environment: where its configuration,
// the person's fonts and its caches are, and the languages it prefers.
constexpr const char* kVariables[] = {"FONTCONFIG_FILE",
                                      "FONTCONFIG_PATH",
                                      "FONTCONFIG_SYSROOT",
                                      "FC_LANG",
                                      "LC_ALL",
                                      "LC_CTYPE",
                                      "LANG",
                                      "HOME",
                                      "XDG_CONFIG_HOME",
                                      "XDG_CONFIG_DIRS",
                                      "XDG_DATA_HOME",
                                      "XDG_DATA_DIRS",
                                      "XDG_CACHE_HOME"};

// Text a line of the record can hold as one field.
bool Plain(const std::string& text) { return text.find_first_of("\t\n\r") == std::string::npos; }

int64_t Ns(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The head of the record: format, fontconfig's version, the environment.
std::string Head() {
  std::string text = std::string(kHeader) + "\nfontconfig " + std::to_string(FcGetVersion()) + "\n";
  for (const char* name : kVariables) {
    const char* value = std::getenv(name);
    text += std::string("env ") + name + (value ? std::string("=") + value : std::string()) + "\n";
  }
  return text;
}

// A path's stamp: "none" when it is not there, else its inode, size and
// times of change.
std::string StampOf(const std::string& path, const struct stat* known = nullptr) {
  struct stat st;
  if (known)
    st = *known;
  else if (stat(path.c_str(), &st) != 0)
    return "none";
  return std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " + std::to_string(Ns(st.st_mtim)) + " " +
         std::to_string(Ns(st.st_ctim));
}

void AddList(std::set<std::string>& paths, FcStrList* list) {
  if (!list) return;
  while (FcChar8* path = FcStrListNext(list)) paths.insert(reinterpret_cast<const char*>(path));
  FcStrListDone(list);
}

fs::path VariableOr(const char* name, const fs::path& fallback) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? fs::path(value) : fallback;
}

// The files and folders fontconfig's answers depend on: its configuration
// files and folders and their folders (a file added beside them), its font
// folders, and the places of the person's own configuration and fonts,
// there or not.
std::set<std::string> StampedPaths(FcConfig* config) {
  std::set<std::string> paths;
  AddList(paths, FcConfigGetConfigFiles(config));
  AddList(paths, FcConfigGetConfigDirs(config));
  std::set<std::string> folders;
  for (const std::string& p : paths) folders.insert(fs::path(p).parent_path().string());
  paths.insert(folders.begin(), folders.end());
  AddList(paths, FcConfigGetFontDirs(config));
  const fs::path home = vx::HomeDir();
  const fs::path configHome = VariableOr("XDG_CONFIG_HOME", home / ".config");
  const fs::path dataHome = VariableOr("XDG_DATA_HOME", home / ".local/share");
  // (Each stamped itself, there or not: the folders holding them change
  // with everything else the person keeps there.)
  for (const fs::path& p : {home / ".fonts", home / ".fonts.conf", home / ".fonts.conf.d", configHome / "fontconfig",
                            configHome / "fontconfig/fonts.conf", configHome / "fontconfig/conf.d", dataHome / "fonts"})
    paths.insert(p.string());
  if (const char* file = std::getenv("FONTCONFIG_FILE"); file && *file) paths.insert(file);
  paths.erase(std::string());
  return paths;
}

}  // namespace

fs::path FontMatchRecord::DefaultFile() { return vx::UserCacheDir() / "font-matches"; }

int64_t FontMatchRecord::NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now);
}

void FontMatchRecord::Load(const fs::path& file) {
  answers_.clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  std::string text(kMostBytes + 1, '\0');
  in.read(text.data(), kMostBytes + 1);
  if (in.gcount() > kMostBytes) return;
  text.resize(size_t(in.gcount()));
  const std::string head = Head();
  if (text.compare(0, head.size(), head) != 0) return;
  std::map<std::string, std::string> answers;
  bool ended = false;
  for (size_t at = head.size(); at < text.size();) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos || ended) return;  // a cut or lengthened record
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t tab = line.find('\t');
    if (line == "end") {
      ended = true;
    } else if (line.compare(0, 5, "file ") == 0 && tab != std::string::npos) {
      if (StampOf(line.substr(tab + 1)) != line.substr(5, tab - 5)) return;  // changed since
    } else if (line.compare(0, 6, "match\t") == 0 && line.find('\t', 6) != std::string::npos) {
      const size_t second = line.find('\t', 6);
      answers[line.substr(6, second - 6)] = line.substr(second + 1);
    } else {
      return;
    }
  }
  if (ended) answers_ = std::move(answers);
}

const std::string* FontMatchRecord::Find(const std::string& question) const {
  auto it = answers_.find(question);
  return it == answers_.end() ? nullptr : &it->second;
}

bool FontMatchRecord::Save(const fs::path& file, FcConfig* config, int64_t startedNs) const {
  std::string text = Head();
  if (std::count(text.begin(), text.end(), '\n') != std::ptrdiff_t(std::size(kVariables)) + 2 ||
      text.find('\t') != std::string::npos)
    return false;  // a variable's value that a line cannot hold
  for (const std::string& path : StampedPaths(config)) {
    if (!Plain(path)) return false;
    struct stat st;
    const bool there = stat(path.c_str(), &st) == 0;
    if (there && Ns(st.st_mtim) >= startedNs - kRacyNs) return false;
    text += "file " + StampOf(path, there ? &st : nullptr) + "\t" + path + "\n";
  }
  for (const auto& [question, answer] : answers_)
    if (Plain(question) && Plain(answer)) text += "match\t" + question + "\t" + answer + "\n";
  text += "end\n";
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  vx::SafeFile out(file);
  // A lost record only costs the next start fontconfig's own.
  out.SetFlushToDisk(false);
  return out.IsOpen() && out.Write(text) && out.Commit();
}

}  // namespace qd_fonts
