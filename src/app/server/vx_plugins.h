// CPluginsMenu: the partner applications (plug-ins) the user chose, and
// their menu. A partner is an executable file, or a desktop entry
// (".desktop") that carries "X-Veltrax-Partner=true"; each is remembered
// as a symbolic link in the user's "Plugins" data folder, and every link
// there whose target is such a partner is one menu item. Search looks for
// partner desktop entries in the XDG application folders only. Launching
// starts the partner by argument vector (a desktop entry's Exec line with
// its field codes dropped) without waiting for it; a partner this run
// started that still runs is not started twice.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/commands/command_ids.h"
#include "framework/submenus.h"

// The Tools menu item that opens the partners' settings, and the commands
// of the partners' items (7101 + i, below 7200).
inline constexpr uint32_t kFirstPluginCommand = 7101;
inline constexpr uint32_t kPluginCommandEnd = 7200;

// One partner: what runs, and its link in the Plugins folder.
struct PlugInRec {
  std::filesystem::path target;
  std::filesystem::path link;
};

class CPluginsMenu : public AFXSubMenuList {
 public:
  CPluginsMenu();
  ~CPluginsMenu() override;

  // The menu while one exists.
  static CPluginsMenu* Get();
  // The user's Plugins folder.
  static std::filesystem::path PluginsFolder();
  // Whether the file is a partner: an executable regular file, or a
  // desktop entry that says it is one.
  static bool IsPartner(const std::filesystem::path& file);
  // The argument vector that starts the partner (empty when none).
  static std::vector<std::string> LaunchArguments(const std::filesystem::path& file);

  // Rebuilds the records and the items from the Plugins folder.
  void Rescan();
  const std::vector<PlugInRec>& Records() const { return records_; }

  // Links the partner into the Plugins folder unless it is listed already;
  // false when it is not a partner or the link cannot be made.
  bool AddPartner(const std::filesystem::path& file);
  // Removes the record's link (a record index out of range beeps).
  void RemovePartner(int32_t index);
  void RemoveAllPartners();
  // Links every partner desktop entry of the XDG application folders
  // ($XDG_DATA_HOME/applications, then those of $XDG_DATA_DIRS) that is
  // not listed yet; the number added. `cancelled` is asked between
  // entries; once it says yes nothing is linked.
  int32_t Search(const std::function<bool()>& cancelled = {});
  // Starts partner i, unless this run started it and it still runs; false
  // (and a beep) when it cannot be started.
  bool Launch(int32_t index);
  // The process of partner i that this run started and that still runs,
  // else -1.
  pid_t RunningProcess(int32_t index);

  bool HandleCommand(uint32_t command) override;
  bool OwnsCommand(uint32_t command) const override;
  std::string MakeItemTitle(const std::string& text) const override { return text; }

 private:
  std::vector<PlugInRec> records_;
  // Partners started by this run: target and process.
  std::vector<std::pair<std::filesystem::path, pid_t>> started_;
};
