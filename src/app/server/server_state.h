// The partner server's process-wide state in one record: the server and
// its plug-ins menu while they exist, the name-clash question the font
// window's library gives it, and the folder of the last partner added. One
// reset puts it back as it was at start, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPluginsMenu;
class VXServer;

struct ServerState {
  // The server and its plug-ins menu (VXServer::Get, CPluginsMenu::Get).
  VXServer* server = nullptr;
  CPluginsMenu* pluginsMenu = nullptr;
  // The name-clash question of glyphs received from a partner (the
  // symbols dialog): the names, and the check box's state; answers 900 to
  // go on. Without one the glyphs are not added.
  int32_t (*nameClashDialog)(const std::vector<std::string>& names, bool* checked) = nullptr;
  // The folder of the last partner added, for the next open panel.
  std::string lastAddFolder;
};

ServerState& TheServerState();
void ResetServerState();
