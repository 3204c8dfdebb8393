// The Workspaces submenu's list: the workspace files of the user's
// Workspaces folder after Export Workspace, each shown by its name up to
// the last "."; choosing one asks the main frame to apply it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/submenus.h"

class FMAIN;

class CWorkspacesMenu : public AFXSubMenuList {
 public:
  explicit CWorkspacesMenu(FMAIN* frame);
  std::string MakeItemTitle(const std::string& text) const override;
  bool HandleCommand(uint32_t command) override;
  // The file names (in menu order); the menu follows on the next rebuild.
  void Refill(const std::vector<std::string>& files);

 private:
  FMAIN* frame_;
};
