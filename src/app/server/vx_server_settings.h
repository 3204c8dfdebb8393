// VXServerSettings: the partner applications' settings. Lists the partners
// of the plug-ins menu with the selected one's path, and adds one chosen in
// an open panel, removes one or all of them, and searches the application
// folders for partners.
#pragma once

#include <cstdint>
#include <string>

#include "controls/lists/list_box.h"
#include "framework/dialogs.h"

class CPluginsMenu;

class VXServerSettings : public AFXDialog {
 public:
  VXServerSettings(CPluginsMenu* menu, AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;

  // The list filled from the menu's records, the selection kept within it.
  void Fill();
  // Remove needs a selection, Remove All an entry; the text shows the
  // selected partner's path.
  void UpdateControls();
  // Links the partner unless it is listed already.
  void AddPartner(const std::string& path);
  void OnAdd();
  void OnRemove();
  void OnRemoveAll();
  void OnSearch();

  int32_t selected = -1;  // the list's selection

 private:
  CPluginsMenu* menu_;
  CListBox list_;
  bool bound_ = false;
};

// Runs the settings over the main frame; its end code.
int32_t RunPartnerSettings(CPluginsMenu* menu);
