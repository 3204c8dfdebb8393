// The code-point map panel around the coverage map.
#include "windows/fontdialogs/map_dlg.h"

#include <cstdio>
#include <cstring>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/kit/l_pane.h"
#include "windows/preview/host_geometry.h"

// Connects the coverage map to the panel's buttons, plane field and status label, and to messages
// about the current font. The constructor sets the map's onChange, so a change made inside the
// map, such as a drag, refreshes the controls just as a command does. Commands arrive either as
// control notifications or as window messages, and both paths reach the same handlers.
// CommandState decides what is enabled and checked, both for the panel's own buttons and for state
// queries from outside.
CMapDlg::CMapDlg(AFXHost* parent) : CPanelDlg(kTemplate, parent), map(std::make_unique<CMapMapWnd>()) {
  map->onChange = [this] { UpdateCommandStates(); };
}

CMapDlg::~CMapDlg() {
  // The pane goes first, while the object behind it still exists; only then is the map released.
  if (map && AfxIsLiveHost(map.get())) map->DestroyWindow();
  map.reset();
}

void CMapDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kPlaneField, planeField);
  DDX_Control(dx, kPlaneSpin, planeSpin);
}

int CMapDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  if (FindChildPane(kStatusLabel)) statusLabel.SubclassDlgItem(kStatusLabel, this);
  Rect place = TakePlaceholder(*this, kPlaceholder);
  SDimension16 size;
  GetPane()->GetFrameSize(size);
  // Rect is ordered top, left, bottom, right, so the height is third and the width fourth.
  Rect client{0, 0, size.height, size.width};
  // The map takes a 280-pixel square from the placeholder's corner; the
  // panel is as wide as the map and keeps its margin below it.
  const int32_t grownBy = place.top + kMapSide - place.bottom;
  // The old bottom is already used up in grownBy, so it can be overwritten now.
  place.bottom = int16_t(place.top + kMapSide);
  place.right = int16_t(place.left + kMapSide);
  client.right = int16_t(client.left + kMapSide);
  // A placeholder from 20 to 200 gives grownBy = 20 + 280 - 200 = 100, so the panel grows by 100.
  // A placeholder taller than the map gives a negative value and shrinks it.
  client.bottom = int16_t(client.bottom + grownBy);
  map->Create(place, this);
  SetWindowPos(0, 0, client.right - client.left, client.bottom - client.top, 1);
  if (FindChildPane(kPlaneSpin)) planeSpin.SetRange(0, 9);
  UpdateCommandStates();
  return 1;
}

void CMapDlg::OnCodePage() {
  map->codePageSwitch = !map->codePageSwitch;
  // The switch changes which code each cell stands for, so the bitmaps must be rebuilt, not just
  // repainted.
  map->Rebuild();
}

void CMapDlg::OnPlaneChanged() {
  if (!planeField.GetPane()) return;
  CRefString text;
  planeField.GetWindowText(text);
  unsigned plane = 0;
  // This catches trailing text: "1F" converts one item and passes, "1 x" converts two and is
  // refused, and an empty field returns EOF.
  char rest = 0;
  // One hexadecimal number and nothing after it; anything else leaves the
  // plane as it is.
  if (std::sscanf(text.c_str(), "%X %c", &plane, &rest) != 1) return;
  map->SetPlane(int32_t(plane));
  UpdateCommandStates();
}

int CMapDlg::CommandState(uint32_t command, int* check) {
  *check = -1;
  switch (command) {
    case ID_TOOL_ZOOMIN:
      *check = map->zoomed ? 1 : 0;
      return map->font ? 1 : 0;
    case ID_MAP_CODEPAGE:
      *check = map->codePageSwitch ? 1 : 0;
      // SetFont leaves the index at -1 unless the font's code page has lead-byte rows, so the
      // button is disabled for other fonts.
      return map->font && map->codePageIndex >= 0 ? 1 : 0;
    case ID_MAP_UPDATE:
      return 1;
    default:
      return -1;
  }
}

void CMapDlg::UpdateStatusLabel() {
  if (!statusLabel.GetPane()) return;
  // SetFont, SetPlane and Rebuild report a change without renewing statusText, so it is computed
  // here before the comparison.
  map->UpdateStatusText();
  if (std::strcmp(map->statusText.c_str(), lastStatus.c_str()) == 0) return;
  statusLabel.SetWindowText(map->statusText.c_str());
  lastStatus = map->statusText;
  ++statusWrites;
}

void CMapDlg::UpdateCommandStates() {
  for (uint32_t command : {uint32_t(ID_TOOL_ZOOMIN), uint32_t(ID_MAP_CODEPAGE), uint32_t(ID_MAP_UPDATE)}) {
    int check = -1;
    const int enabled = CommandState(command, &check);
    // A button that the template lacks is skipped; the other commands are still updated.
    if (!FindChildPane(int32_t(command))) continue;
    EnableDlgItem(int32_t(command), enabled != 0);
    if (check >= 0) SetDlgItemValue(int32_t(command), check);
  }
  UpdateStatusLabel();
}

void CMapDlg::FollowCurrentFont() {
  map->SetFont(TheFontList().GetCurrentFont());
  UpdateCommandStates();
}

void CMapDlg::OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) {
  switch (id) {
    case ID_TOOL_ZOOMIN:
      OnZoom();
      break;
    case ID_MAP_CODEPAGE:
      OnCodePage();
      break;
    case ID_MAP_UPDATE:
      OnUpdateMap();
      break;
    case kPlaneField:
      OnPlaneChanged();
      // No shared refresh is needed here, as OnPlaneChanged does its own once it accepts the text.
      return;
    case kPlaneSpin: {
      // The arrows step the plane field.
      char text[16];
      // The position goes through the field's text, so typing and the arrows share one parser and
      // one way to SetPlane.
      std::snprintf(text, sizeof text, "%X", unsigned(planeSpin.GetPos()));
      planeField.SetWindowText(text);
      OnPlaneChanged();
      return;
    }
    default:
      return;
  }
  UpdateCommandStates();
}

LRESULT CMapDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The top four bits give the kind of message and the low 16 bits the command.
  const uint32_t kind = message & 0xF0000000u;
  if (kind == kMsgCommand) {
    switch (message & 0xFFFFu) {
      case ID_TOOL_ZOOMIN:
        OnZoom();
        UpdateCommandStates();
        return 1;
      case ID_MAP_CODEPAGE:
        OnCodePage();
        UpdateCommandStates();
        return 1;
      case ID_MAP_UPDATE:
        OnUpdateMap();
        return 1;
      default:
        return CPanelDlg::WindowProc(message, wParam, lParam);
    }
  }
  if (kind == kMsgCommandState || kind == kMsgStateHandler) {
    int check = -1;
    const int enabled = CommandState(message & 0xFFFFu, &check);
    if (enabled < 0) return CPanelDlg::WindowProc(message, wParam, lParam);
    if (auto* ui = reinterpret_cast<CCmdUI*>(lParam)) {
      ui->Enable(enabled != 0);
      if (check >= 0) ui->SetCheck(check);
    }
    if ((message & 0xFFFFu) == ID_TOOL_ZOOMIN) UpdateStatusLabel();
    return 1;
  }
  switch (message) {
    case WM_COMMAND: {
      // The main frame offers the commands the panels may take.
      int check = -1;
      // Disabled (0) and unknown (-1) commands are both declined; an enabled one comes back to
      // this procedure as kMsgCommand.
      if (CommandState(uint32_t(wParam), &check) <= 0) return 0;
      return SendMessage(kMsgCommand | uint32_t(wParam), 0, lParam);
    }
    case kMsgSetFontIndex:
    case kMsgFontChanged:
      FollowCurrentFont();
      return 0;
    case kMsgCloseFont:
      // The message carries a list index, so the font is looked up and compared by pointer. The
      // map does not own its font and must let go of it here.
      if (map->font && TheFontList().GetFont(int32_t(wParam)) == map->font) {
        map->SetFont(nullptr);
        UpdateCommandStates();
      }
      return 0;
    default:
      return CPanelDlg::WindowProc(message, wParam, lParam);
  }
}
