// The hinting sheet, its page base, the stem list and the General page.
#include "windows/hinting/tth_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/settings/options.h"
#include "graphics/color_word.h"
#include "graphics/gdi_objects.h"
#include "model/font/font.h"
#include "platform/bundle.h"

namespace {

constexpr int32_t kShTabs = 9008;
constexpr uint32_t kShTabChanged = 0xDDD80000u;
// As a signed number this is -65536, which a window's place cannot be, because Rect holds 16-bit
// coordinates.
constexpr int32_t kShNone = int32_t(0xFFFF0000u);
constexpr int32_t kShCodePpm = 1576, kShZonePpm = 1575, kShCutIn = 1574, kShNormalShift = 1803,
                  kShComputeZonePpm = 2281;
constexpr uint16_t kShF2 = 120;

std::string ShText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

}  // namespace

// ---- The stem list ----------------------------------------------------------------------------

intptr_t CStemListCtrl::VerticalRowColour() { return ListColorWord(GetSysColor(24)); }

LRESULT CStemListCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kLCLCCustomDraw) {
    auto* record = reinterpret_cast<LCLC_CustomDraw*>(lParam);
    if (!record) return 0;
    if (record->w[3] == 1) {
      // The whole list: each cell is asked for.
      SetListDrawAnswer(32);
      return 32;
    }
    SetListDrawAnswer(0);
    // At this stage w[9] carries the row's item value: 0x8002 has bit 15 set and gets the colour
    // in w[11], 0x0002 keeps the default.
    if (record->w[3] == 0x30001 && (record->w[9] & 0x8000)) record->w[11] = VerticalRowColour();
    return 0;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

// The list hands out a position, not a row, and position 0 means no selection. Row 0 is thus a
// valid result, distinct from -1.
int32_t CStemListCtrl::FirstSelectedRow() const {
  int32_t position = GetFirstSelectedItemPosition();
  return position ? GetNextSelectedItem(position) : -1;
}

void CStemListCtrl::SelectOnly(int32_t row) {
  // A row of -1 matches none, so the loop clears the whole selection. The mask limits the change
  // to the selected bit.
  for (int32_t r = 0; r < GetItemCount(); ++r) SetItemState(r, r == row ? uint32_t(kLCLCSelected) : 0u, kLCLCSelected);
  if (row >= 0) EnsureVisible(row);
}

int CStemListCtrl::PreTranslateMessage(MSG_RECORD* record) {
  if (record && record->message == WM_KEYDOWN && uint32_t(record->wParam) == kShF2) {
    const int32_t row = FirstSelectedRow();
    // Without a selected row F2 edits nothing; the key goes on to the base class in either case.
    if (row >= 0) EditLabel(row, 0);
  }
  return CListCtrl::PreTranslateMessage(record);
}

// ---- The page base ----------------------------------------------------------------------------

LRESULT CTTHPage_Core::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The idle broadcast is not the pages' business.
  if (message == 0xF0000094u) return 0;
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

void CTTHPage_Core::OnOK() {
  // The values reach the font before the base class handles OK.
  Apply();
  CPropertyPage::OnOK();
}

int CTTHPage_Core::Apply() {
  StoreToFont();
  return 1;
}

void CTTHPage_Core::LoadInfo() {
  if (font) ttInfo.Assign(font->ttInfo, 0xFFFF);
}

void CTTHPage_Core::NotifyOwner(bool zonesOrStems) {
  // A page without an owner still stores, it just tells no one. With one, each message is handled
  // before the next is sent.
  if (!owner) return;
  owner->SendMessage(kMsgCommand | kTthFontChanged, 0, 0);
  owner->SendMessage(kMsgCommand | kTthTakeSize, 0, 0);
  if (zonesOrStems) owner->SendMessage(kMsgCommand | kTthZonesStemsChanged, 0, 0);
}

bool CTTHPage_Core::ReadNumber(int32_t id, int32_t* value) {
  const CRefString text = GetDlgItemText(id);
  int v = 0;
  // Leading blanks are skipped and trailing text ignored: " 12 px" gives 12. For an empty field or
  // "px" the function returns false and *value keeps what it held.
  if (std::sscanf(text.c_str(), " %d", &v) != 1) return false;
  *value = v;
  return true;
}

void CTTHPage_Core::WriteNumber(int32_t id, int32_t value) {
  // Room for the longest case, "-2147483648" and its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", int(value));
  SetDlgItemText(id, text);
}

// ---- General ----------------------------------------------------------------------------------

int CTTHPage_General::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (font) {
    LoadInfo();
    // From 1/64 to 1/16 pixel: a stored 70 is shown as 17. StoreToFont compares against the same
    // shift, so an untouched 17 writes 70 back and not 68, while 18 writes 72.
    cutIn = ttInfo.cvt_cut_in >> 2;
    zonePpm = ttInfo.zoneppm;
    codePpm = ttInfo.codeppm;
    // The check box is the inverse of the stored option, and StoreToFont turns it round again.
    normalShift = AfxGetOptionsOrDefaults().TTToolReverseShift == 0 ? 1 : 0;
  }
  UpdateData(false);
  return 1;
}

void CTTHPage_General::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_EditNumber(dx, kShCodePpm, codePpm);
  DDX_EditNumber(dx, kShZonePpm, zonePpm);
  DDX_EditNumber(dx, kShCutIn, cutIn);
  DDX_Value(dx, kShNormalShift, normalShift);
}

void CTTHPage_General::ComputeZonePpm() {
  if (!font || ttInfo.bottom_zones.count == 0) return;
  // The height may be negative, and the width of the zone is what counts.
  const int w = std::abs(int(ttInfo.bottom_zones.data[0].height));
  // A zone of width 0 stays below half a pixel at every size: there is no
  // size to show, and the field keeps what it holds.
  if (w == 0) return;
  // Reads all fields first, because the UpdateData(false) below rewrites all of them and would
  // undo typing not yet read.
  UpdateData(true);
  // A zone of w units covers w * ppm / UnitsPerEm pixels, which is half a pixel at UnitsPerEm /
  // (2w). For 1000 units and a height of -16 that is 31.25, rounded up to 32: at 31 the zone is
  // still below half a pixel, at 32 it is above.
  zonePpm = int32_t(std::ceil(double(font->UnitsPerEm()) / (2.0 * w)));
  UpdateData(false);
}

void CTTHPage_General::StoreToFont() {
  if (!font) return;
  UpdateData(true);
  TTINFO& tt = font->ttInfo;
  // The fields are 32-bit and the font's values 16-bit: -5 is stored as 0 and 70000 as 65535,
  // where a plain cast would wrap.
  auto fit = [](int32_t v) { return uint16_t(std::clamp(v, 0, 0xFFFF)); };
  // The field shows quarter pixels of the stored 1/64: a value shown as
  // loaded keeps the loaded value, whose lowest two bits the field cannot
  // show.
  tt.cvt_cut_in = cutIn == (ttInfo.cvt_cut_in >> 2) ? ttInfo.cvt_cut_in : fit(cutIn * 4);
  tt.zoneppm = fit(zonePpm);
  tt.codeppm = fit(codePpm);
  // The options may be absent, in which case the Shift setting is not stored; loading falls back
  // to defaults.
  if (OPTIONS* o = AfxGetOptions()) o->TTToolReverseShift = normalShift ? 0 : 1;
  // This page changes neither zones nor stems, so the owner is not told to read them again.
  NotifyOwner(false);
}

LRESULT CTTHPage_General::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify + uint32_t(kShCutIn):
    case kMsgControlNotify + uint32_t(kShZonePpm):
    case kMsgControlNotify + uint32_t(kShCodePpm):
    case kMsgControlNotify + uint32_t(kShNormalShift):
    case kMsgTextChanged + uint32_t(kShCutIn):
    case kMsgTextChanged + uint32_t(kShZonePpm):
    case kMsgTextChanged + uint32_t(kShCodePpm):
      // An edit only marks the page as changed; the font is written in StoreToFont.
      SetModified(true);
      return 1;
    case kMsgControlNotify + uint32_t(kShComputeZonePpm):
      ComputeZonePpm();
      return 1;
    default:
      return CTTHPage_Core::WindowProc(message, wParam, lParam);
  }
}

// ---- The sheet --------------------------------------------------------------------------------

int32_t CTTH_Sheet::lastSheetLeft = kShNone;
int32_t CTTH_Sheet::lastSheetTop = kShNone;
int32_t CTTH_Sheet::lastSheetPage = 0;

void CTTH_Sheet::ResetRemembered() {
  lastSheetLeft = lastSheetTop = kShNone;
  lastSheetPage = 0;
}

CTTH_Sheet::CTTH_Sheet(AFXHost* parent)
    : CPropertySheet(kTthSheetLayout, ShText("IDSD_T1H_CAPTION").c_str(), parent, 0) {
  // The order fixes the page numbers, and the tab labels in OnInitDialog have to follow it.
  AddPage(&stemsPage);
  AddPage(&zonesPage);
  AddPage(&generalPage);
  SetActivePage(lastSheetPage);
}

CTTH_Sheet::~CTTH_Sheet() = default;

void CTTH_Sheet::SetFont(FONT* font) { stemsPage.font = zonesPage.font = generalPage.font = font; }

void CTTH_Sheet::SetOwner(AFXHost* owner) { stemsPage.owner = zonesPage.owner = generalPage.owner = owner; }

int CTTH_Sheet::OnInitDialog() {
  // Binds and labels the tabs once; a second call would otherwise add the three labels again.
  if (!tabs.GetPane() && FindChildPane(kShTabs)) {
    tabs.SubclassDlgItem(kShTabs, this);
    for (const char* key : {"IDSD_TTH_SHEET_STEMS", "IDSD_TTH_SHEET_ZONES", "IDSD_TTH_SHEET_GENERAL"})
      tabs.InsertItem(-1, ShText(key).c_str());
  }
  const int result = CPropertySheet::OnInitDialog();
  // The tabs show the page the sheet opens on.
  tabs.SetCurSel(GetActiveIndex() - 1);
  if (lastSheetLeft != kShNone && lastSheetTop != kShNone) SetWindowPos(lastSheetLeft, lastSheetTop, 0, 0, 2);
  return result;
}

void CTTH_Sheet::OnPageChanged(int32_t index) {
  // Pages count from 1 and tabs from 0, so page 2 belongs to tab 1. When the change came from a
  // click on a tab, the tab is already right and is left alone.
  if (tabs.GetPane() && tabs.GetCurSel() != index - 1) tabs.SetCurSel(index - 1);
}

void CTTH_Sheet::ApplyAll() {
  // The pages are named one by one, so a page added to the sheet needs its own call here.
  stemsPage.Apply();
  zonesPage.Apply();
  generalPage.Apply();
  CPropertySheet::ApplyAll();
}

void CTTH_Sheet::OnDestroy() {
  // Page and place are read before the base class destroys the window they are taken from.
  lastSheetPage = GetActiveIndex();
  Rect place;
  GetWindowRect(&place);
  lastSheetLeft = place.left;
  lastSheetTop = place.top;
  CPropertySheet::OnDestroy();
}

LRESULT CTTH_Sheet::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if ((message & 0xFFFF0000u) == kShTabChanged && (message & 0xFFFFu) == uint32_t(kShTabs)) {
    const int32_t index = tabs.GetCurSel();
    // The range matches the three pages; -1, no tab chosen, is ignored.
    if (index >= 0 && index <= 2) SetActivePage(index + 1);
    return 0;
  }
  if (message == WM_CLOSE) lastSheetPage = GetActiveIndex();
  // The page pop-up is not used: the tabs choose the page.
  if (message == kMsgControlNotify + uint32_t(kPagePopup)) return 1;
  return CPropertySheet::WindowProc(message, wParam, lParam);
}

void RunHintingSheet(AFXHost* parent, FONT* font, AFXHost* owner) {
  CTTH_Sheet sheet(parent);
  // Font and owner are set before DoModal, because the General page loads its values from the font
  // in OnInitDialog. The sheet is a local object, so its place and page outlive it in static
  // members.
  sheet.SetFont(font);
  sheet.SetOwner(owner);
  sheet.DoModal();
}
