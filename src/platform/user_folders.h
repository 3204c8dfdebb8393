// The folders of the user's own files, after the XDG base-directory rules,
// and private temporary folders. Stand-ins for the Mac's folder lookup
// (Application Support, Preferences, temporary items).
#pragma once

#include <filesystem>
#include <string>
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

// A new private folder (mode 0700, unique name "<prefix>XXXXXX") made with
// mkdtemp under TempBaseDir(); empty with `ec` set when it cannot be made.
std::filesystem::path MakePrivateTempDir(const std::string& prefix, std::error_code& ec);

}  // namespace vx
