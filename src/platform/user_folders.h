// The folders of the user's own files, after the XDG base-directory rules,
// and private temporary folders. Stand-ins for the Mac's folder lookup
// (Application Support, Preferences, temporary items).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vx {

// The user's home folder: $HOME, else the password database.
std::filesystem::path HomeDir();
// $XDG_CONFIG_HOME/veltrax, else ~/.config/veltrax (not created here).
std::filesystem::path UserConfigDir();
// $XDG_DATA_HOME/veltrax, else ~/.local/share/veltrax (not created here).
std::filesystem::path UserDataDir();
// $XDG_CACHE_HOME/veltrax, else ~/.cache/veltrax (not created here).
std::filesystem::path UserCacheDir();
// The user's font folder, where installed fonts go: $XDG_DATA_HOME/fonts,
// else ~/.local/share/fonts (not created here).
std::filesystem::path UserFontsDir();
// $TMPDIR when it names a folder, else /tmp.
std::filesystem::path TempBaseDir();
// One of the user's folders the desktop names in user-dirs.dirs: `key` is
// "DESKTOP", "DOCUMENTS"... ($XDG_<key>_DIR in the environment first, then
// $XDG_CONFIG_HOME/user-dirs.dirs), else ~/<fallback>; the home folder when
// the folder so named is not there.
std::filesystem::path UserDirsFolder(const std::string& key, const char* fallback);
// Whether a folder is (or is inside) one where the system's packages put
// fonts (/usr/share/fonts and its kin): no place for the user's files,
// whoever may write there.
bool IsSystemFontFolder(const std::filesystem::path& folder);

// A new private folder (mode 0700, unique name "<prefix><pid>-XXXXXX")
// made with mkdtemp under TempBaseDir(); empty with `ec` set when it cannot
// be made. The prefixes start with "veltrax" or "vx" and end in something
// other than a digit. The first call of a process removes the user's
// folders of such names whose process is gone (killed before it could
// remove its own).
std::filesystem::path MakePrivateTempDir(const std::string& prefix, std::error_code& ec);
// The same under `base` (a shorter folder than TempBaseDir(), for a path
// of bounded length such as a socket's).
std::filesystem::path MakePrivateTempDir(const std::filesystem::path& base, const std::string& prefix,
                                         std::error_code& ec);

// Whether `name` is that of a folder MakePrivateTempDir makes, and the
// number of the process that made it.
bool PrivateTempDirOwner(std::string_view name, pid_t* owner);
// Removes the folders of that kind under TempBaseDir() whose process is gone.
void RemoveStaleTempDirs();

}  // namespace vx
