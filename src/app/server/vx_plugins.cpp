// The partners' records, links, search and launching.
#include "app/server/vx_plugins.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/server/server_state.h"
#include "app/server/vx_server_settings.h"
#include "platform/carbon/carbon_events.h"
#include "platform/file_access.h"
#include "platform/user_folders.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  // The length test comes first because the subtraction would wrap for a text shorter than the
  // tail.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsDesktopEntry(const fs::path& file) { return EndsWith(file.filename().string(), ".desktop"); }

// The keys of the "[Desktop Entry]" group.
std::vector<std::pair<std::string, std::string>> DesktopKeys(const fs::path& file) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::ifstream in;
  vx::OpenUserStream(in, file, vx::kTextFileLimit);
  std::string line;
  bool inGroup = false;
  int lines = 0;
  // A file that did not open yields no lines, hence no keys; the count stops a long file after
  // 9999 lines.
  while (std::getline(in, line) && ++lines < 10000) {
    if (!line.empty() && line[0] == '[') {
      // Any other group header ends the group, so keys of later groups are not taken.
      inGroup = line.rfind("[Desktop Entry]", 0) == 0;
      continue;
    }
    // Only the first "=" splits the line: "Exec = app --x=1" gives the key "Exec" and the value
    // "app --x=1".
    const size_t eq = line.find('=');
    if (!inGroup || eq == std::string::npos || line[0] == '#') continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    size_t start = eq + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    keys.emplace_back(key, line.substr(start));
  }
  return keys;
}

// The first of repeated keys wins; an absent key and an empty value look the same to the caller.
std::string DesktopValue(const fs::path& file, const std::string& key) {
  for (const auto& [k, v] : DesktopKeys(file))
    if (k == key) return v;
  return {};
}

// The Exec line split into arguments as the desktop entry rules quote
// them; field codes (%f, %U, ...) dropped, "%%" kept as "%".
std::vector<std::string> SplitExec(const std::string& exec) {
  std::vector<std::string> args;
  std::string current;
  // `any` records that an argument has begun even if it holds no characters, so a quoted "" still
  // becomes an empty argument.
  bool quoted = false, any = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      // The backslash is dropped and the next character taken as it is, so an escaped quote does
      // not end the quoting. Outside quotes a backslash is an ordinary character.
      if (c == '\\' && i + 1 < exec.size()) {
        current += exec[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = any = true;
    } else if (c == ' ' || c == '\t') {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else if (c == '%' && i + 1 < exec.size()) {
      // A dropped code leaves `any` alone, so "app %U --new" gives "app" and "--new" with no empty
      // argument between them. A lone "%" at the very end is kept as text.
      if (exec[i + 1] == '%') {
        current += '%';
        any = true;
      }
      ++i;
    } else {
      current += c;
      any = true;
    }
  }
  // The last argument has no blank after it to push it; an unclosed quote ends here too.
  if (any) args.push_back(current);
  return args;
}

// The XDG application folders, the user's first.
std::vector<fs::path> ApplicationFolders() {
  std::vector<fs::path> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home && *home)
    folders.push_back(fs::path(home) / "applications");
  else
    folders.push_back(vx::HomeDir() / ".local/share/applications");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // An empty variable counts as unset, and empty parts of the list are skipped below.
  std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
  std::string dir;
  while (std::getline(list, dir, ':'))
    if (!dir.empty()) folders.push_back(fs::path(dir) / "applications");
  return folders;
}

}  // namespace

CPluginsMenu::CPluginsMenu()
    : AFXSubMenuList(kFirstPluginCommand, kPluginCommandEnd, ID_TOOLS_ENTRY, nullptr, false, 0, false, 0) {
  TheServerState().pluginsMenu = this;
  Rescan();
}

CPluginsMenu::~CPluginsMenu() {
  // Partners outlive the program; their processes are only reaped.
  for (const auto& [target, pid] : started_) waitpid(pid, nullptr, WNOHANG);
  // Cleared only while it still names this menu, so a menu made later keeps its place.
  if (TheServerState().pluginsMenu == this) TheServerState().pluginsMenu = nullptr;
}

CPluginsMenu* CPluginsMenu::Get() { return TheServerState().pluginsMenu; }

fs::path CPluginsMenu::PluginsFolder() { return vx::UserDataDir() / "Plugins"; }

bool CPluginsMenu::IsPartner(const fs::path& file) {
  std::error_code ec;
  // This also turns away folders, which could pass the execute test below; a missing file gives
  // false instead of an exception.
  if (!fs::is_regular_file(file, ec)) return false;
  // For a desktop entry the key alone decides, whatever its execute permission.
  if (IsDesktopEntry(file)) return DesktopValue(file, "X-Veltrax-Partner") == "true";
  return access(file.c_str(), X_OK) == 0;
}

std::vector<std::string> CPluginsMenu::LaunchArguments(const fs::path& file) {
  if (!IsDesktopEntry(file)) return {file.string()};
  return SplitExec(DesktopValue(file, "Exec"));
}

void CPluginsMenu::Rescan() {
  // Record indices are positions in this list, so an index taken before a rescan may name another
  // partner after it.
  records_.clear();
  while (GetCount() > 0) RemoveAt(GetCount() - 1);
  std::error_code ec;
  std::vector<fs::path> links;
  // With the error code given, a missing folder makes an empty loop and so an empty menu.
  for (const auto& entry : fs::directory_iterator(PluginsFolder(), fs::directory_options::skip_permission_denied, ec))
    if (entry.is_symlink(ec)) links.push_back(entry.path());
  // Directory order is unspecified; sorting by link path keeps the order of items the same from
  // one scan to the next.
  std::sort(links.begin(), links.end());
  for (const fs::path& link : links) {
    const fs::path target = fs::canonical(link, ec);
    // A link whose partner is gone is skipped, not removed.
    if (ec || !IsPartner(target)) continue;
    records_.push_back({target, link});
    // There are 7200 - 7101 = 99 commands, so the items stop at record index 98 (command 7199);
    // further records are kept without an item.
    if (records_.size() <= size_t(kPluginCommandEnd - kFirstPluginCommand))
      Add(target.filename().c_str(), uint32_t(records_.size() - 1), false, true);
  }
  Invalidate();
}

bool CPluginsMenu::AddPartner(const fs::path& file) {
  std::error_code ec;
  // Records hold canonical targets too, so the same partner reached by another path is recognised
  // below.
  const fs::path target = fs::canonical(file, ec);
  if (ec || !IsPartner(target)) return false;
  for (const PlugInRec& r : records_)
    if (r.target == target) return true;
  const fs::path folder = PluginsFolder();
  fs::create_directories(folder, ec);
  fs::path link = folder / target.filename();
  // The status is that of the link itself, so a dangling link also counts as a taken name. With
  // "Foo" and "Foo 2" taken, the new link is "Foo 3".
  for (int n = 2; fs::symlink_status(link, ec).type() != fs::file_type::not_found && n < 1000; ++n)
    link = folder / (target.filename().string() + " " + std::to_string(n));
  fs::create_symlink(target, link, ec);
  if (ec) return false;
  Rescan();
  return true;
}

void CPluginsMenu::RemovePartner(int32_t index) {
  if (index < 0 || size_t(index) >= records_.size()) {
    SysBeep(1);
    return;
  }
  std::error_code ec;
  // Only the link goes; the partner's own file is untouched.
  fs::remove(records_[size_t(index)].link, ec);
  Rescan();
}

void CPluginsMenu::RemoveAllPartners() {
  std::error_code ec;
  for (const PlugInRec& r : records_) fs::remove(r.link, ec);
  // The rescan waits for the loop to end because it clears the records the loop walks.
  Rescan();
}

int32_t CPluginsMenu::Search(const std::function<bool()>& cancelled) {
  // Found first, linked after: a cancelled search leaves the folder as it was.
  std::vector<fs::path> found;
  for (const fs::path& folder : ApplicationFolders()) {
    std::error_code ec;
    // Symbolic links to folders are not followed, unreadable folders skipped.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    // The limit of 100000 entries applies to each application folder separately, and an error
    // while advancing ends that folder only.
    for (int visited = 0; !ec && it != end && visited < 100000; it.increment(ec), ++visited) {
      if (cancelled && visited % 10 == 0 && cancelled()) return 0;
      const fs::path file = it->path();
      if (IsDesktopEntry(file) && IsPartner(file)) found.push_back(file);
    }
  }
  // Asked once more because the last check may lie up to nine entries back, or the folders may
  // have held nothing.
  if (cancelled && cancelled()) return 0;
  int32_t added = 0;
  for (const fs::path& file : found) {
    const size_t before = records_.size();
    std::error_code canon;
    const fs::path target = fs::canonical(file, canon);
    // AddPartner rescans after each new link, so this also catches a second found entry that leads
    // to the same target.
    if (std::any_of(records_.begin(), records_.end(), [&](const PlugInRec& r) { return r.target == target; })) continue;
    if (AddPartner(file) && records_.size() > before) ++added;
  }
  return added;
}

pid_t CPluginsMenu::RunningProcess(int32_t index) {
  if (index < 0 || size_t(index) >= records_.size()) return -1;
  for (auto it = started_.begin(); it != started_.end();) {
    // With WNOHANG the result is 0 only while the child still runs; an ended child is reaped by
    // this call, and its entry must go before its process number can be reused.
    if (waitpid(it->second, nullptr, WNOHANG) != 0) {
      it = started_.erase(it);
      continue;
    }
    // Matched by target, not by index, since a rescan can renumber the records while the partner
    // runs.
    if (it->first == records_[size_t(index)].target) return it->second;
    ++it;
  }
  return -1;
}

bool CPluginsMenu::Launch(int32_t index) {
  if (index < 0 || size_t(index) >= records_.size()) return false;
  // A partner already running is the user's to bring forward.
  if (RunningProcess(index) > 0) return true;
  const fs::path target = records_[size_t(index)].target;
  const std::vector<std::string> args = LaunchArguments(target);
  // A desktop entry with no Exec value ends here, and args[0] below relies on this check.
  if (args.empty()) {
    SysBeep(1);
    return false;
  }
  std::vector<char*> argv;
  // The pointers lead into the strings of `args`, which must stay unchanged until the spawn call
  // returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // A bare name such as "app" is looked up in PATH; a name with a slash is used as a path.
  const int err = args[0].find('/') == std::string::npos
                      ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
                      : posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    SysBeep(1);
    return false;
  }
  // Remembering the process lets RunningProcess find it and reap it later.
  started_.emplace_back(target, pid);
  return true;
}

bool CPluginsMenu::OwnsCommand(uint32_t command) const {
  return command == ID_TOOLS_ENTRY || (command >= kFirstPluginCommand && command < kPluginCommandEnd);
}

bool CPluginsMenu::HandleCommand(uint32_t command) {
  if (command == ID_TOOLS_ENTRY) {
    // Any other result leaves the records and items as they are.
    if (RunPartnerSettings(this) == 900) Rescan();
    return true;
  }
  if (command < kFirstPluginCommand || command >= kPluginCommandEnd) return false;
  const int32_t index = int32_t(command - kFirstPluginCommand);
  // A command in the range without a record starts nothing but still counts as handled, in line
  // with OwnsCommand.
  if (size_t(index) < records_.size()) Launch(index);
  return true;
}
