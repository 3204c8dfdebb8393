// CMapDlg: the code-point map panel. It hosts the Unicode coverage map
// (CMapMapWnd) with a status line naming the code under the map's current
// cell, a field for the plane (hexadecimal, with little arrows), and three
// commands: zoom (ID_TOOL_ZOOMIN), the code-page view (ID_MAP_CODEPAGE) and
// rebuild (ID_MAP_UPDATE). The main frame hands the map the current font.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ref_string.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/panels/panel_dlg.h"
#include "controls/text/edit_wrappers.h"
#include "framework/commands/command_ids.h"
#include "windows/fontdialogs/map_map_wnd.h"

class CMapDlg : public CPanelDlg {
 public:
  enum : int32_t {
    kTemplate = 27315,
    kStatusLabel = 601,
    kPlaneField = 2222,
    kPlaneSpin = 2223,
    kPlaceholder = 1918,
    kMapSide = 280,
  };
  explicit CMapDlg(AFXHost* parent);
  ~CMapDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnUnhandledNotify(uint32_t id, uint32_t code, LPARAM lParam) override;

  void OnZoom() { map->ToggleZoom(); }
  void OnCodePage();
  void OnUpdateMap() { map->Rebuild(); }
  void OnPlaneChanged();
  // The command's state: -1 not one of the panel's; else enabled (0/1)
  // with the check state in `check` (-1 none).
  int CommandState(uint32_t command, int* check);
  // Runs the three state handlers onto the panel's buttons; the zoom
  // command's handler also refreshes the status label.
  void UpdateCommandStates();
  void UpdateStatusLabel();
  // Gives the map the current font of the open-font list.
  void FollowCurrentFont();

  std::unique_ptr<CMapMapWnd> map;
  CStatic statusLabel;
  CEdit planeField;
  CSpinButtonCtrl planeSpin;
  CRefString lastStatus;
  int32_t statusWrites = 0;  // how often the label was rewritten
};
