// The font window's bottom and header panels.
#include "windows/fontwindow/chart_panels.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "controls/buttons/control_wrappers.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/controls.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

// Builds and runs the font window's two control panels. Each panel fills its lists when it is
// initialised, turns control messages into calls on the window or chart, and marks the resulting
// state in its lists. The chart and font hold the actual size, caption and mapping; the lists only
// mirror them, and each panel reaches into the other to keep both showing the same. List positions
// carry meaning: caption item 0 is "none" and item k is mode k - 1, while mapping mode m is the
// font's cell kind m + 1.
std::string PanelText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The caption list: item 0 none, item k caption mode k - 1.
constexpr const char* kCaptionKeys[12] = {
    "IDSD_CAPTION_NONE",  "IDSD_CAPTION_NAME",  "IDSD_CAPTION_UNICODE", "IDSD_CAPTION_INDEX",
    "IDSD_CAPTION_WIDTH", "IDSD_CAPTION_LSB",   "IDSD_CAPTION_RSB",     "IDSD_CAPTION_DECIMAL",
    "IDSD_CAPTION_HEX",   "IDSD_CAPTION_OCTAL", "IDSD_CAPTION_ANSI",    "IDSD_CAPTION_MACRO",
};
// Indexed by mapping mode, so the order must follow the font's cell kinds 1 to 4.
constexpr const char* kModeKeys[4] = {"IDSD_MODE_NAMES", "IDSD_MODE_UNICODERANGES", "IDSD_MODE_CODEPAGES",
                                      "IDSD_MODE_INDEX"};
// Indexed by size index; the number of texts must stay kLargestCellSize + 1.
constexpr const char* kSizeTexts[7] = {"16 x 16", "24 x 24", "32 x 32", "48 x 48", "64 x 64", "96 x 96", "128 x 128"};

// A pop-up's text without the ampersands of its menu item.
std::string WithoutAmpersands(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
  return text;
}

}  // namespace

// A list without a pop-up pane, or whose pop-up has a valid menu, is left alone. The reference
// from CreateNewMenu is given up at the end, after which the menu lives on only through what the
// pane holds.
void GiveMenu(CComboBox& list) {
  auto* popup = dynamic_cast<LPopupButton*>(list.GetPane());
  if (!popup || IsValidMenu(popup->GetMacMenuH())) return;
  MenuRef menu = nullptr;
  CreateNewMenu(0, 0, &menu);
  popup->SetMacMenuH(menu);
  ReleaseMenu(menu);
}

namespace {

// Item i gets text(i), so list positions equal the indices of the text tables. Old items are
// cleared first, which makes a second fill harmless to the numbering.
void Fill(CComboBox& list, int32_t count, std::string (*text)(int32_t)) {
  GiveMenu(list);
  list.ResetContent();
  for (int32_t i = 0; i < count; ++i) list.AddString(text(i).c_str());
}

// Has no range check, unlike the other two text functions: the index must be 0 to 6, which the one
// Fill call ensures.
std::string SizeText(int32_t index) { return kSizeTexts[index]; }

}  // namespace

std::string CaptionItemText(int32_t item) {
  return item >= 0 && item < 12 ? WithoutAmpersands(PanelText(kCaptionKeys[item])) : std::string();
}

std::string MappingModeText(int32_t mode) { return mode >= 0 && mode < 4 ? PanelText(kModeKeys[mode]) : std::string(); }

// ---- The bottom panel ------------------------------------------------------

CFontBottomDlg::CFontBottomDlg(FCHART* window) : AFXDialog(kBottomPanelLayout, window), owner(window) {}

void CFontBottomDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kCellSizePopupID, sizeList);
  DDX_Control(dx, kCaptionPopupID, captionList);
  DDX_Control(dx, kMappingListID, mappingList);
  DDX_Control(dx, kMappingModePopupID, modeList);
  DDX_Control(dx, kSubPageListID, subPageList);
  DDX_Text(dx, kPanelTextID, panelText);
}

// The lists are filled before anything is marked, because filling resets a list and a mark needs
// its item to be there.
int CFontBottomDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  Fill(sizeList, kLargestCellSize + 1, SizeText);
  Fill(captionList, 12, CaptionItemText);
  Fill(modeList, 4, MappingModeText);
  // The size buttons show icons (the buttons' panes themselves: a host
  // bound to them would report each press a second time).
  for (const auto& [id, icon, tip] : {std::tuple{kSmallerCellsID, 3417, "IDSD_DECREASE_CELL_SIZE"},
                                      std::tuple{kLargerCellsID, 3416, "IDSD_INCREASE_CELL_SIZE"}}) {
    if (auto* button = dynamic_cast<LBevelButton*>(FindChildPane(id))) button->SetContentIcon(int16_t(icon));
    if (AFXHost* item = GetDlgItem(id)) item->SetToolTipText(PanelText(tip).c_str());
  }
  for (const auto& [id, tip] : {std::pair{kCellSizePopupID, "IDSD_CHOOSE_CELL_SIZE"},
                                std::pair{kMappingListID, "IDSD_CHOOSE_ENCODING_OR_CODEPAGE"},
                                std::pair{kMappingModePopupID, "IDSD_SELECT_MAPPING_MODE"},
                                std::pair{kCaptionPopupID, "IDSD_CHOOSE_THE_CELL_CAPTION"}})
    if (AFXHost* item = GetDlgItem(id)) item->SetToolTipText(PanelText(tip).c_str());
  if (owner && owner->chart) {
    MarkCellSize(owner->chart->sizeIndex);
    // Captions that are switched off are passed as -2, which MarkCaption turns into the "none"
    // item whatever mode the chart still remembers.
    MarkCaption(owner->chart->captionsShown ? owner->chart->captionMode : -2);
  }
  if (FONT* font = owner ? owner->GetFont() : nullptr) MarkMappingMode(font->cellKind - 1);
  return 1;
}

LRESULT CFontBottomDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify + kSmallerCellsID:
      // Clamped at the smallest size, where SetCellSize sees an unchanged index and returns
      // without a new layout; the larger button works the same way at the other end.
      if (owner && owner->chart) SetCellSize(std::max(owner->chart->sizeIndex - 1, 0));
      return 1;
    case kMsgControlNotify + kLargerCellsID:
      if (owner && owner->chart) SetCellSize(std::min(owner->chart->sizeIndex + 1, kLargestCellSize));
      return 1;
    case kMsgControlNotify + kCellSizePopupID:
      OnSizeChosen();
      return 1;
    case kMsgControlNotify + kCaptionPopupID:
      OnCaptionChosen();
      return 1;
    case kMsgControlNotify + kMappingModePopupID:
      OnModeChosen();
      return 1;
    case kMsgControlNotify + kMappingListID:
      if (owner) owner->ChooseMappingItem(mappingList.GetCurSel());
      return 1;
    case kMsgControlNotify + kSubPageListID:
      if (owner) owner->ChooseCodePagePage();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void CFontBottomDlg::OnSizeChosen() {
  const int32_t index = sizeList.GetCurSel();
  // Without a selection the index is negative and the size stays.
  if (index >= 0) SetCellSize(index);
}

void CFontBottomDlg::OnCaptionChosen() {
  const int32_t item = captionList.GetCurSel();
  if (item == 0)
    CaptionOff();
  else if (item > 0)
    SetCaption(item - 1);
}

void CFontBottomDlg::OnModeChosen() {
  const int32_t mode = modeList.GetCurSel();
  if (mode >= 0) SetMappingMode(mode);
}

// An index equal to the current one returns early, sparing the chart a new layout.
void CFontBottomDlg::SetCellSize(int32_t index) {
  CFontChart* chart = owner ? owner->chart : nullptr;
  if (!chart || index < 0 || index > kLargestCellSize || index == chart->sizeIndex) return;
  // The size is a chart option: the next window opens with it too.
  if (OPTIONS* o = AfxGetOptions()) o->ChartSampleSize = index;
  chart->ApplyOptions();
  // Set directly as well, so that the size also changes when there are no options to store it in.
  // It has to come before the layout is recalculated.
  chart->sizeIndex = index;
  chart->RecalcLayout();
  // Other cell sizes move the cells about, so the current cell is scrolled back into view.
  chart->EnsureVisible(chart->currentCell, chart->currentCell);
  MarkCellSize(index);
}

void CFontBottomDlg::SetCaption(int32_t mode) {
  CFontChart* chart = owner ? owner->chart : nullptr;
  if (!chart) return;
  if (!chart->captionsShown) chart->ShowCaptions(true);
  owner->SetCaptionMode(mode);
  MarkCaption(mode);
}

void CFontBottomDlg::CaptionOff() {
  CFontChart* chart = owner ? owner->chart : nullptr;
  if (!chart) return;
  chart->ShowCaptions(false);
  // The header panel's list is set from here; when captions are switched off there,
  // OnCaptionChanged marks this panel's list in turn.
  if (owner->headerPanel) owner->headerPanel->captionList.SetCurSel(0);
  MarkCaption(-2);
}

void CFontBottomDlg::SetMappingMode(int32_t mode) {
  FONT* font = owner ? owner->GetFont() : nullptr;
  if (!font || mode < 0 || mode > 3) return;
  // The window is asked to remap only when the kind really differs, but the pop-up is marked
  // either way.
  if (font->cellKind != mode + 1) owner->SetMappingKind(mode + 1);
  MarkMappingMode(mode);
}

void CFontBottomDlg::MarkMappingMode(int32_t mode) {
  // Callers may mark before the list has a pane, in which case nothing happens.
  if (!modeList.GetPane()) return;
  modeList.SetCurSel(mode >= 0 && mode < 4 ? mode : -1);
}

void CFontBottomDlg::MarkCaption(int32_t mode) {
  if (!captionList.GetPane()) return;
  // Mode 4 selects item 5, -2 and -1 select item 0, and a mode past the last item falls back to 0
  // as well.
  const int32_t item = mode < 0 ? 0 : mode + 1;
  captionList.SetCurSel(item < 12 ? item : 0);
}

void CFontBottomDlg::MarkCellSize(int32_t index) {
  // An index out of range shows item 2, "32 x 32".
  if (sizeList.GetPane()) sizeList.SetCurSel(index >= 0 && index <= kLargestCellSize ? index : 2);
}

void CFontBottomDlg::SetMappingLabel(const std::string& text) {
  if (!mappingList.GetPane()) return;
  if (text.empty()) {
    mappingList.SetCurSel(-1);
    return;
  }
  // The whole text must match an entry. ShowEncoding takes it from the header panel's list, so
  // both mapping lists need the same wording.
  const int32_t index = mappingList.FindStringExact(-1, text.c_str());
  mappingList.SetCurSel(index);
}

// Works in three passes: collect the controls present with their full widths, shrink the pop-ups
// if the row is too long, then move everything from left to right.
void CFontBottomDlg::PlaceControls(int32_t width, int32_t height) {
  // The row's order, each control keeping its width while the row fits.
  const int32_t order[] = {kCellSizePopupID, kSmallerCellsID,     kLargerCellsID, kCaptionPopupID,
                           kMappingListID,   kMappingModePopupID, kSubPageListID};
  // The pop-ups that give up width when it does not, and their floors.
  const std::pair<int32_t, int32_t> narrowing[] = {
      {kMappingListID, 90}, {kCaptionPopupID, 80}, {kMappingModePopupID, 70}};
  constexpr int32_t kMargin = 2, kGap = 4;
  struct Placed {
    int32_t id;
    AFXHost* item;
    int32_t width;
  };
  std::vector<Placed> row;
  // Starts one gap short, so that the first control adds no gap: widths 100 and 60 end at 102 and
  // 166.
  int32_t right = kMargin - kGap;
  for (int32_t id : order) {
    AFXHost* item = GetDlgItem(id);
    if (!item || !item->GetPane()) continue;
    // A hidden sub-page list takes no room, and the controls after it close up.
    if (id == kSubPageListID && !item->IsWindowVisible()) continue;
    // Measured once and kept. Measuring again after a narrowing would take the reduced width for
    // the full one, and the pop-ups would never grow back in a wider panel.
    if (!fullWidths.count(id)) {
      Rect r;
      item->GetClientRect(&r);
      fullWidths[id] = r.right - r.left;
    }
    row.push_back({id, item, fullWidths[id]});
    right += kGap + fullWidths[id];
  }
  const int32_t excess = right - (width - kMargin);
  // Answers -1 for controls that keep their width, which the loops below use to pass over them.
  auto floorOf = [&narrowing](int32_t id) {
    for (const auto& [narrowed, floor] : narrowing)
      if (narrowed == id) return floor;
    return -1;
  };
  int32_t slack = 0;
  for (const Placed& p : row)
    if (floorOf(p.id) >= 0) slack += std::max(p.width - floorOf(p.id), 0);
  if (excess > 0 && slack > 0) {
    // Each pop-up gives its share of the excess, by what it can give.
    const int32_t give = std::min(excess, slack);
    int32_t given = 0, seen = 0;
    for (Placed& p : row) {
      if (floorOf(p.id) < 0) continue;
      seen += std::max(p.width - floorOf(p.id), 0);
      // Shares are differences of a running total, so rounding never loses a pixel. With 40, 60
      // and 20 to give and an excess of 10, the totals 3, 8 and 10 yield shares of 3, 5 and 2. As
      // no more than the slack is handed out, no pop-up drops below its floor; the 64-bit product
      // avoids overflow.
      const int32_t share = int32_t(int64_t(give) * seen / slack) - given;
      p.width -= share;
      given += share;
    }
  }
  const int32_t h = std::max(height - 1, 1);
  int32_t x = kMargin;
  for (const Placed& p : row) {
    // Rect takes top, left, bottom, right, so the horizontal position comes second.
    p.item->MoveWindow(Rect{0, int16_t(x), int16_t(h), int16_t(x + p.width)});
    x += p.width + kGap;
  }
  if (AFXHost* text = GetDlgItem(kPanelTextID))
    text->MoveWindow(Rect{2, int16_t(x), int16_t(h), int16_t(std::max(width - kMargin, x))});
}

// ---- The header panel --------------------------------------------------------

CFontChartLocalDlg::CFontChartLocalDlg(FCHART* window) : AFXDialog(kHeaderPanelLayout, window), owner(window) {}

void CFontChartLocalDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kCaptionListID, captionList);
  DDX_Control(dx, kMappingListID, mappingList);
  DDX_Control(dx, kSubPageListID, subPageList);
}

int CFontChartLocalDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  Fill(captionList, 12, CaptionItemText);
  // The mapping list must be filled before its count is tested and an entry is shown.
  if (owner) owner->FillMappingList();
  if (mappingList.GetCount() > 0) ShowEncoding(owner ? owner->CurrentMappingItem() : 0);
  return 1;
}

LRESULT CFontChartLocalDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify + kMappingListID:
      OnMappingChanged();
      return 1;
    case kMsgControlNotify + kCaptionListID:
      OnCaptionChanged();
      return 1;
    case kMsgControlNotify + kSubPageListID:
      OnSubPageChanged();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void CFontChartLocalDlg::OnMappingChanged() {
  if (!owner || !owner->chart || !owner->GetFont()) return;
  const int32_t item = mappingList.GetCurSel();
  // With nothing selected the mapping stays as it is.
  if (item == -1) return;
  owner->ChooseMappingItem(item);
  owner->chart->SetFocus();
}

void CFontChartLocalDlg::OnSubPageChanged() {
  if (owner) owner->ChooseCodePagePage();
}

void CFontChartLocalDlg::OnCaptionChanged() {
  CFontChart* chart = owner ? owner->chart : nullptr;
  const int32_t item = captionList.GetCurSel();
  if (!chart || item < 0) return;
  if (item > 0) {
    if (!chart->captionsShown) chart->ShowCaptions(true);
    owner->SetCaptionMode(item - 1);
    chart->SetFocus();
    return;
  }
  chart->ShowCaptions(false);
  if (owner->bottomPanel) owner->bottomPanel->MarkCaption(-2);
}

// Keeps three things in step: this list, the window's pending code page and the full panel's
// label. A negative index clears all three.
void CFontChartLocalDlg::ShowEncoding(int32_t index) {
  if (!owner) return;
  // An entry the list does not accept ends the call here, before the pending code page or the
  // label has changed.
  if (index >= 0 && mappingList.SetCurSel(index) < 0) return;
  if (index < 0) mappingList.SetCurSel(-1);
  FONT* font = owner->GetFont();
  // Only under the code page kind does the index name a code page; any other kind, or no font,
  // resets it to -1.
  owner->pendingCodePage = font && font->cellKind == FONT::ckCodePage ? index : -1;
  CRefString text;
  if (index >= 0) mappingList.GetLBText(index, text);
  if (owner->bottomPanel) owner->bottomPanel->SetMappingLabel(index >= 0 ? text.c_str() : "");
}
