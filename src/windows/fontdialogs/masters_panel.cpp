// The Masters panel: rows of show boxes and master buttons over the design
// of the active glyph window.
#include "windows/fontdialogs/masters_panel.h"

#include <algorithm>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "base/weight_vector.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "platform/kit/l_pane.h"
#include "windows/fontdialogs/panel_frame.h"

namespace {

constexpr int32_t kAskAnnounceWeights = 6;
constexpr int32_t kSettingShowBoxes = 1, kSettingMasterButtons = 2;
constexpr int32_t kAskMaster = 5;
constexpr uint32_t kMastersKeyReturn = 36, kMastersKeyEnter = 76;

}  // namespace

// A HideAllLayers option starts the panel with mask 0; otherwise the mask keeps its initial
// 0xFFFF, all sixteen bits set. Without an options object both members keep their defaults.
CLayersList::CLayersList(AFXHost* parent) : CPanelDlg(kTemplate, parent) {
  if (const OPTIONS* o = AfxGetOptions()) {
    synchronise = o->SyncronizeMasters;
    if (o->HideAllLayers) shownMask = 0;
  }
}

CLayersList::~CLayersList() = default;

void CLayersList::DoDataExchange(CDataExchange* dx) {
  for (int32_t r = 0; r < kRows; ++r) DDX_Value(dx, ShowBoxId(r), show[r]);
  DDX_Value(dx, kSynchronise, synchronise);
}

// The panel starts without a design, so every row is hidden until Refresh or SetDesign supplies
// one.
int CLayersList::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  SetDesign(nullptr, true);
  RefreshControls();
  return 1;
}

// The message is sent, not posted, so the main window has handled it when this returns. The
// handlers that set reentrant around the call, and AnnounceWeights with its local vector, depend
// on such synchronous delivery.
void CLayersList::TellMain(uint32_t message, intptr_t wParam, intptr_t lParam) {
  if (AFXHost* main = AfxGetMainWnd()) main->SendMessage(message, WPARAM(wParam), LPARAM(lParam));
}

void CLayersList::PostChanged() { PostToMainWindow(kMsgPanelCommand, kPanelRefresh, 0); }

// Rows past the last master are skipped and keep their old text; SetDesign hides them.
void CLayersList::NameButtons() {
  for (int32_t r = 0; r < kRows; ++r)
    if (design && firstShown + r < masterCount)
      SetDlgItemText(kFirstMasterButton + r, design->masters[firstShown + r].name);
}

// A null source empties the panel; otherwise the panel fills its own MMDESIGN from the source and
// scrolls back to the first master. The show boxes are not recomputed here, so a caller that
// changes the design follows with SetShownMask, as Refresh does.
void CLayersList::SetDesign(const MMDESIGN* source, bool reset) {
  if (!source) {
    design.reset();
    masterCount = 0;
    currentRow = -1;
    for (int32_t r = 0; r < kRows; ++r) {
      ShowDlgItem(ShowBoxId(r), 0);
      ShowDlgItem(kFirstMasterButton + r, 0);
    }
    ShowDlgItem(kScrollBar, 0);
    for (int32_t id : {int32_t(kHideAll), int32_t(kShowAll), int32_t(kLabel)}) ShowDlgItem(id, 0);
    EnableShowBoxes(false);
    EnableMasterButtons(false);
    FitHeight();
    return;
  }
  const int32_t count = std::clamp(source->masterCount, 0, int32_t(kMaxDesignMasters));
  firstShown = 0;
  for (int32_t id : {int32_t(kHideAll), int32_t(kShowAll), int32_t(kLabel)}) ShowDlgItem(id, 5);
  ShowDlgItem(kScrollBar, count > kRows ? 5 : 0);
  if (count > kRows) {
    if (auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(kScrollBar))) {
      // The scroll position is the master in row 0. With 11 masters the range is 0 to 3, and
      // position 3 shows masters 3 to 10, so the last page is always full.
      bar->SetScrollRange(0, count - kRows);
      bar->SetScrollPos(0);
    }
  }
  // Every row the design fills is shown, the others hidden.
  for (int32_t r = 0; r < kRows; ++r) {
    ShowDlgItem(ShowBoxId(r), r < count ? 5 : 0);
    ShowDlgItem(kFirstMasterButton + r, r < count ? 5 : 0);
  }
  if (!design) design = std::make_unique<MMDESIGN>();
  design->Assign(*source);
  masterCount = count;
  NameButtons();
  if (reset) {
    EnableShowBoxes(false);
    EnableMasterButtons(false);
  }
  FitHeight();
}

// Bits belong to masters, not rows: with firstShown 3, row 2 shows bit 5. Bits above the sixteenth
// are dropped. Without a design the boxes keep their values, but the mask is still stored for the
// next one.
void CLayersList::SetShownMask(uint32_t mask) {
  shownMask = mask & 0xFFFF;
  if (design)
    for (int32_t r = 0; r < kRows; ++r) show[r] = (shownMask >> (firstShown + r)) & 1;
  NameButtons();
  RefreshControls();
}

void CLayersList::PressRow(int32_t row, bool pressed) {
  if (row >= 0 && row < kRows) SetDlgItemValue(kFirstMasterButton + row, pressed ? 1 : 0);
}

// Calls that come back while the panel itself is sending kMsgSetMaster are ignored through
// reentrant. The master is remembered even without a design. Its row may lie outside the eight
// visible ones, for example -2 for master 1 with firstShown 3; PressRow ignores such rows, so no
// button is pressed.
void CLayersList::SetCurrentMaster(int32_t master) {
  if (reentrant) return;
  currentMaster = master;
  if (!design) return;
  const int32_t row = master - firstShown;
  AnnounceWeights();
  if (row != currentRow) {
    PressRow(currentRow, false);
    PressRow(row, true);
    currentRow = row;
  }
}

// The state starts at -1, which equals neither 0 nor 1, so the first call always reaches the
// controls; later calls with the same state do nothing.
void CLayersList::EnableShowBoxes(bool on) {
  if (showBoxesEnabled == int32_t(on)) return;
  showBoxesEnabled = on;
  for (int32_t r = 0; r < kRows; ++r) EnableDlgItem(ShowBoxId(r), on);
}

void CLayersList::EnableMasterButtons(bool on) {
  if (masterButtonsEnabled == int32_t(on)) return;
  masterButtonsEnabled = on;
  for (int32_t r = 0; r < kRows; ++r) EnableDlgItem(kFirstMasterButton + r, on);
}

// The main window is asked first, and an answer of 0 stops the announcement. The vector lives on
// this stack frame and travels as a pointer, so both messages must be sent rather than posted.
void CLayersList::AnnounceWeights() {
  if (!design || currentMaster < 0) return;
  AFXHost* main = AfxGetMainWnd();
  if (!main || main->SendMessage(kMsgFrameQuery, kAskAnnounceWeights, 0) == 0) return;
  WEIGHTVECTOR weights(masterCount);
  if (currentMaster < masterCount) weights.SetSingleMaster(currentMaster);
  main->SendMessage(kMsgWeightsChanged, 2, reinterpret_cast<LPARAM>(&weights));
  main->SendMessage(kMsgWeightsChanged, 1, reinterpret_cast<LPARAM>(&weights));
}

// Clicks that arrive while FitHeight resizes the panel, or on the row already current, are
// ignored. The row becomes a master by adding firstShown: row 2 with firstShown 3 is master 5.
// reentrant is set so that a kMsgSetMaster sent back during the call changes nothing.
void CLayersList::OnMasterButton(int32_t row) {
  if (layingOut || row == currentRow) return;
  PressRow(currentRow, false);
  PressRow(row, true);
  currentRow = row;
  currentMaster = firstShown + row;
  AnnounceWeights();
  reentrant = 1;
  TellMain(kMsgSetMaster, 0, currentMaster);
  reentrant = 0;
  PostChanged();
}

void CLayersList::OnShowBox() {
  ReadControls();
  int32_t processed = 0;
  for (int32_t r = 0; r < std::min(masterCount, int32_t(kRows)); ++r, ++processed) {
    // Only the bits of visible rows are rewritten; masters scrolled out of view keep theirs. With
    // firstShown 3, row 2 changes bit 5, value 32.
    const uint32_t bit = 1u << (firstShown + r);
    shownMask = show[r] ? (shownMask | bit) : (shownMask & ~bit);
  }
  if (OPTIONS* o = AfxGetOptions()) o->HideAllLayers = processed == 0 ? 1 : 0;
  TellMain(kMsgVisibleMasters, intptr_t(shownMask), 1);
  PostChanged();
}

// This clears the bits of all masters, including those scrolled out of view, and sets the option
// that makes a newly built panel start with mask 0.
void CLayersList::OnHideAll() {
  std::fill(std::begin(show), std::end(show), 0);
  shownMask = 0;
  RefreshControls();
  TellMain(kMsgVisibleMasters, 0, 1);
  if (OPTIONS* o = AfxGetOptions()) o->HideAllLayers = 1;
  PostChanged();
}

void CLayersList::OnShowAll() {
  std::fill(std::begin(show), std::end(show), 1);
  shownMask = 0xFFFF;
  RefreshControls();
  TellMain(kMsgVisibleMasters, 0xFFFF, 1);
  if (OPTIONS* o = AfxGetOptions()) o->HideAllLayers = 0;
  PostChanged();
}

void CLayersList::OnSynchronise() {
  ReadControls();
  // The option is stored before the unchanged current master is sent again, so the main window
  // already finds the new setting when it handles the message.
  if (OPTIONS* o = AfxGetOptions()) o->SyncronizeMasters = synchronise;
  reentrant = 1;
  TellMain(kMsgSetMaster, 0, currentMaster);
  reentrant = 0;
}

// A page step is four masters, half the visible rows, so consecutive pages overlap. The result is
// clamped to 0 through ScrollMax, and a scroll that changes nothing returns before any control is
// touched.
void CLayersList::OnScroll(int32_t code, int32_t position) {
  const int32_t limit = ScrollMax();
  int32_t value = firstShown;
  switch (code) {
    case 0:
      value -= 1;
      break;
    case 1:
      value += 1;
      break;
    case 2:
      value -= 4;
      break;
    case 3:
      value += 4;
      break;
    case 4:
    case 5:
      value = position;
      break;
    case 6:
      value = 0;
      break;
    case 7:
      value = limit;
      break;
    default:
      return;
  }
  value = std::clamp(value, 0, limit);
  if (value == firstShown) return;
  firstShown = value;
  if (auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(kScrollBar))) bar->SetScrollPos(value);
  // The pressed button follows its master, the rows show the new masters.
  const int32_t master = currentMaster;
  // -2 stands for no pressed row, so SetCurrentMaster sees a change and presses the master's new
  // row. Master 5 moves from row 5 to row 2 when firstShown goes from 0 to 3.
  currentRow = -2;
  for (int32_t r = 0; r < kRows; ++r) PressRow(r, false);
  SetCurrentMaster(master);
  // The mask itself is unchanged; the call reloads the boxes and button names for the masters now
  // in view.
  SetShownMask(shownMask);
}

// SetDesign must come first, because SetCurrentMaster needs the design and firstShown to find the
// row. The stored mask is applied last, so the user's shown masters survive the refresh.
void CLayersList::Refresh() {
  FONT* font = TheFontList().GetCurrentFont();
  const MMDESIGN* source = font && font->LayerCount() > 1 ? font->design : nullptr;
  SetDesign(source, false);
  if (source) {
    EnableShowBoxes(true);
    EnableMasterButtons(true);
  }
  AFXHost* main = AfxGetMainWnd();
  // The answer to this query is a window pointer carried in the message result; when it is null,
  // the current master stays as it was.
  auto* active = main ? reinterpret_cast<AFXHost*>(main->SendMessage(kMsgFrameQuery, 12, 0)) : nullptr;
  if (active) SetCurrentMaster(int32_t(active->SendMessage(kMsgQueryMaster)));
  SetShownMask(shownMask);
}

void CLayersList::FitHeight() {
  if (!GetPane()) return;
  auto rectOf = [this](int32_t id) { return DlgItemClientRect(id); };
  // The buttons and the label follow the last shown row, and the panel
  // ends below them (below the label only without rows).
  const int32_t last = std::min(masterCount, int32_t(kRows)) - 1;
  const int32_t rowsEnd = last >= 0 ? rectOf(kFirstMasterButton + last).bottom + 6 : 6;
  // The shift is measured from where the Hide All button stands now, so a repeated call with the
  // same rows gives 0 and the controls do not drift.
  const int32_t shift = rowsEnd - rectOf(kHideAll).top;
  for (int32_t id : {int32_t(kHideAll), int32_t(kShowAll), int32_t(kSynchronise), int32_t(kLabel)}) {
    Rect r = rectOf(id);
    if (shift && FindChildPane(id))
      GetDlgItem(id)->MoveWindow(Rect{int16_t(r.top + shift), r.left, int16_t(r.bottom + shift), r.right});
  }
  const int32_t height = last >= 0 ? rectOf(kLabel).bottom + 6 : 30;
  SDimension16 size;
  GetPane()->GetFrameSize(size);
  // layingOut makes OnMasterButton ignore notifications that arrive while the frame is being
  // resized.
  layingOut = 1;
  if (height != size.height) FitPanelFrameHeight(this, height);
  layingOut = 0;
}

void CLayersList::OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) {
  const int32_t item = int32_t(id);
  if (item >= kFirstMasterButton && item < kFirstMasterButton + kRows) {
    OnMasterButton(item - kFirstMasterButton);
    return;
  }
  // The box ids are not contiguous: row 0 has 1248 and rows 1 to 7 have 1261 to 1267, while the
  // master buttons fill 1249 to 1256 in between.
  if (item == kFirstShowBox || (item >= ShowBoxId(1) && item <= ShowBoxId(kRows - 1))) {
    OnShowBox();
    return;
  }
  switch (item) {
    case kHideAll:
      OnHideAll();
      return;
    case kShowAll:
      OnShowAll();
      return;
    case kSynchronise:
      OnSynchronise();
      return;
    default:
      ReadControls();
      return;
  }
}

// While keyFlag is set, Return and Enter only read the controls and do not reach the base panel.
void CLayersList::OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers) {
  if (keyFlag && (keyCode == kMastersKeyReturn || keyCode == kMastersKeyEnter)) {
    ReadControls();
    return;
  }
  CPanelDlg::OnKeyDown(keyCode, repeat, modifiers);
}

LRESULT CLayersList::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_VSCROLL:
      // The low word of wParam is the scroll code and the high word the thumb position.
      OnScroll(int32_t(wParam & 0xFFFF), int32_t(uint32_t(wParam) >> 16));
      return 1;
    case kMsgSetMaster:
      SetCurrentMaster(int32_t(lParam));
      return 0;
    case kMsgQueryMaster:
      return currentMaster;
    case kMsgFrameQuery:
      if (int32_t(wParam) == kAskMaster) return currentMaster;
      return CPanelDlg::WindowProc(message, wParam, lParam);
    case kMsgFrameSetting:
      if (int32_t(wParam) == kSettingShowBoxes) EnableShowBoxes(lParam != 0);
      if (int32_t(wParam) == kSettingMasterButtons) EnableMasterButtons(lParam != 0);
      return 0;
    case kMsgPanelCommand:
      if (int32_t(wParam) == kPanelRefresh) {
        Refresh();
        return 1;
      }
      return CPanelDlg::WindowProc(message, wParam, lParam);
    case kMsgFontChanged:
      Refresh();
      return 0;
    default:
      return CPanelDlg::WindowProc(message, wParam, lParam);
  }
}
