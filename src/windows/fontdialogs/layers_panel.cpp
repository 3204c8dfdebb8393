// The Layers panel: the editing mode and the show, snap and lock words of
// the glyph windows.
#include "windows/fontdialogs/layers_panel.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "framework/application.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "windows/fontdialogs/panel_frame.h"

namespace {

// One row ties a dialog item to its column (numbered as in EditLayers::Column) and its bit in that
// column's word. A row with bit -1 is still exchanged with its control, but BuildWord and
// ApplyWord pass over it.
struct LayerBox {
  int32_t id;
  int32_t column;
  int32_t bit;  // -1: the box sets no bit
};

// Every box of the three columns with the bit it sets; the display toggles
// and item 1815 belong to the show word.
constexpr LayerBox kLayerBoxes[] = {
    // show
    {1781, 0, 18},
    {1784, 0, 16},
    {1787, 0, 20},
    {1790, 0, 19},
    {1751, 0, 12},
    {1796, 0, 13},
    {1752, 0, 11},
    {1802, 0, -1},
    {1754, 0, -1},
    {1755, 0, 23},
    {1756, 0, 21},
    {1757, 0, 14},
    {1758, 0, 15},
    {1815, 0, 7},
    {2269, 0, 0},
    {2267, 0, 1},
    {2268, 0, 26},
    {2270, 0, 8},
    {2271, 0, 22},
    // snap
    {1782, 1, 1},
    {1785, 1, 0},
    {1788, 1, 2},
    {1791, 1, 3},
    {1797, 1, 6},
    {1792, 1, 8},
    {1798, 1, 5},
    {1803, 1, 4},
    {1805, 1, -1},
    {1807, 1, 9},
    {1809, 1, 7},
    {1811, 1, -1},
    {1813, 1, -1},
    // lock
    {1783, 2, 1},
    {1786, 2, 0},
    {1789, 2, 2},
    {1793, 2, -1},
    {1794, 2, 10},
    {1795, 2, 6},
    {1799, 2, 5},
    {1804, 2, 4},
    {1806, 2, 7},
    {1808, 2, 8},
    {1810, 2, 9},
    {1812, 2, -1},
    {1814, 2, -1},
};

// The bits of boxes 2269, 2267, 2268, 2270 and 2271. None of them is in kAllBits[kShow], so the
// header logic can split the show word into data boxes and toggles.
constexpr uint32_t kToggleBits = (1u << 0) | (1u << 1) | (1u << 26) | (1u << 8) | (1u << 22);

// The lock presets of the modes: the boxes 1783, 1786, 1794, 1795, 1799,
// 1804, 1806 and 1810 (-1 keeps the box).
constexpr int32_t kPresetBoxes[8] = {1783, 1786, 1794, 1795, 1799, 1804, 1806, 1810};
// Indexed by mode, then in the order of kPresetBoxes. The metrics row, for example, sets lock bits
// 1, 0, 4, 7 and 9, clears bits 10 and 5, and leaves box 1795 (bit 6) as it was.
constexpr int32_t kLockPresets[5][8] = {
    {1, 1, 1, -1, 1, 0, 0, 1},  // outline
    {1, 1, 0, -1, 0, 1, 1, 1},  // metrics
    {0, 1, 1, 0, 1, 1, 1, 1},   // guides
    {1, 0, 1, -1, 1, 1, 1, 0},  // hints
    {1, 1, 1, -1, 1, 0, 1, 1},  // mask
};

// The show boxes that the mode rows' marks mirror (rows 1 to 4).
constexpr int32_t kMarkedBoxes[4] = {1752, 1781, 1784, 1787};
// The layer a mode switches on (metrics, guides, hints).
constexpr int32_t kMetricsBox = 1752, kMetricsDetailBox = 1751, kGuidesBox = 1781, kHintsBox = 1784;

constexpr int32_t kAskActiveWindow = 12;
// Codes carried in the wParam of kMsgPanelCommand. The 2038 here shares its value with the item id
// kModeList, but the two are never compared.
constexpr int32_t kPanelRefreshLayers = 2013, kPanelGlyphWindowChanged = 2015, kPanelMaskMode = 2038;

// Gives the show box a mode switches on, or 0 for outline and mask, which have none; callers test
// for 0 before touching a box.
int32_t ModeBox(int32_t mode) {
  switch (mode) {
    case EditLayers::kMetrics:
      return kMetricsBox;
    case EditLayers::kGuides:
      return kGuidesBox;
    case EditLayers::kHints:
      return kHintsBox;
    default:
      return 0;
  }
}

std::string LayersText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

constexpr const char* kModeKeys[5] = {"IDSD_OUTLINE", "IDSD_METRICS", "IDSD_GUIDES", "IDSD_HINTS", "IDSD_MASK"};

}  // namespace

LRESULT CLayersListCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kLCLCCustomDraw) {
    // At the start of a paint: a notice per item; for each item: the
    // list's own drawing.
    const auto* record = reinterpret_cast<const LCLC_CustomDraw*>(lParam);
    const LRESULT answer = record && record->w[3] == 1 ? 32 : 0;
    SetListDrawAnswer(int32_t(answer));
    return answer;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

EditLayers::EditLayers(AFXHost* parent) : CPanelDlg(kTemplate, parent) {
  // Every table id gets an entry here: BuildWord reads with at(), which throws on a missing key,
  // and DoDataExchange walks this map to bind the boxes.
  for (const LayerBox& b : kLayerBoxes) boxes[b.id] = 0;
  boxes[kNodesToggle] = 1;
  if (const OPTIONS* o = AfxGetOptions()) {
    autoSelect = o->EditAutoSelectLayers;
    expanded = o->EditLayersExpanded;
  }
}

// Items without a pane are skipped, so their members keep their values. Reading overwrites boxes
// and header from the controls, so a change made in the members has to be written out with
// RefreshControls before the next ReadControls.
void EditLayers::DoDataExchange(CDataExchange* dx) {
  for (auto& [id, value] : boxes)
    if (FindChildPane(id)) DDX_Value(dx, id, value);
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t id = c == 0 ? kShowHeader : c == 1 ? kSnapHeader : kLockHeader;
    if (FindChildPane(id)) DDX_Value(dx, id, header[c]);
  }
  if (FindChildPane(kModeList)) DDX_Control(dx, kModeList, modeList);
  if (FindChildPane(kAutoSelect)) DDX_Value(dx, kAutoSelect, autoSelect);
  if (FindChildPane(kMaskIndicatorA)) DDX_Value(dx, kMaskIndicatorA, maskA);
  if (FindChildPane(kMaskIndicatorB)) DDX_Value(dx, kMaskIndicatorB, maskB);
}

void EditLayers::RefreshControls() {
  UpdateData(false);
  SetMarksFromShow();
  // The positions toggle can be used only while nodes are shown. Disabling it leaves its value
  // alone, so its bit stays in the show word.
  EnableDlgItem(kPositionsToggle, boxes[kNodesToggle] != 0);
}

int EditLayers::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  static const char* const kTips[][2] = {
      {"1753", "IDSD_SHOW_ALL"},
      {"1800", "IDSD_SNAP_ALL"},
      {"1801", "IDSD_LOCK_ALL"},
      {"2269", "IDSD_SHOW_NODES"},
      {"2267", "IDSD_SHOW_CONTROL_VECTORS"},
      {"2268", "IDSD_SHOW_NODE_POSITIONS"},
      {"2270", "IDSD_FILL_OUTLINE"},
      {"2271", "IDSD_SHOW_SHAPEPROBE"},
      {"1768", "IDSD_TOGGLE_THE_EXPAND_MODE"},
      {"2245", "IDSD_TOGGLE_THE_AUTO_LAYER_SELECT_MODE"},
  };
  // The ids are stored as text beside the string keys and converted back here; an item the dialog
  // does not have gets no tip.
  for (const auto& tip : kTips)
    if (AFXHost* item = FindChildPane(std::atoi(tip[0])) ? GetDlgItem(std::atoi(tip[0])) : nullptr)
      item->SetToolTipText(LayersText(tip[1]).c_str());
  boxes[kNodesToggle] = 1;
  // The mode list: one column as wide as the list, a row per mode.
  if (LCustomListCtrl* list = modeList.GetList()) {
    modeList.SetExtendedStyle(kLCLCCheckBoxes);
    SDimension16 size;
    list->GetFrameSize(size);
    modeList.InsertColumn(0, "", 0, size.width);
    // Rows go in by mode number, because a row index is later used directly as the mode.
    for (int32_t row = 0; row < 5; ++row) modeList.InsertItem(row, LayersText(kModeKeys[row]).c_str());
  }
  // This has to follow the insertion of the rows: SetMarksFromShow and ShowModeRow return without
  // effect while the list has fewer than five.
  RefreshFromOptions();
  LayOut();
  return 1;
}

// Collects a column's checked boxes into its word: with only snap boxes 1782 (bit 1) and 1785 (bit
// 0) checked, the result is 3.
uint32_t EditLayers::BuildWord(Column column) const {
  uint32_t word = 0;
  for (const LayerBox& b : kLayerBoxes)
    if (b.column == column && b.bit >= 0 && boxes.at(b.id)) word |= 1u << b.bit;
  return word;
}

// The reverse of BuildWord. It changes the members only, so the callers refresh the header and the
// controls themselves. A bit with no box in the table is dropped and will be 0 in the next word
// built.
void EditLayers::ApplyWord(Column column, uint32_t word) {
  for (const LayerBox& b : kLayerBoxes)
    if (b.column == column && b.bit >= 0) boxes[b.id] = (word >> b.bit) & 1;
}

// Sets the header to 0 for none, 1 for all and 2 for a mixture. With togglesCount the show word
// must equal kAllBits exactly, so 0xBDF881 (all data boxes plus the nodes toggle) counts as a
// mixture; without it the toggles are masked out and the same boxes give 1. For snap and lock the
// flag makes no difference.
void EditLayers::UpdateHeader(Column column, bool togglesCount) {
  uint32_t word = BuildWord(column);
  if (!togglesCount && column == kShow) word &= ~kToggleBits;
  const uint32_t all = kAllBits[column];
  if (word == 0)
    header[column] = 0;
  else if (togglesCount ? word == all : (word & all) == all)
    header[column] = 1;
  else
    header[column] = 2;
  // Only a mixture is remembered, so it outlasts the all and none states and OnHeader can bring it
  // back. The mask keeps display toggles out of it.
  if (header[column] == 2) remembered[column] = word & all;
}

void EditLayers::Announce(Column column) { SendFrameSetting(kSubCodes[column], BuildWord(column)); }

void EditLayers::PostChanged() { PostToMainWindow(kMsgPanelCommand, kPanelRefresh, 0); }

// Takes words from outside without announcing them back. A null pointer leaves its column
// unchanged. SyncMode comes last because it may derive the mode from the lock boxes just applied.
void EditLayers::SetWords(const uint32_t* show, const uint32_t* snap, const uint32_t* lock) {
  UpdateMaskIndicators();
  const uint32_t* words[3] = {show, snap, lock};
  for (int32_t c = 0; c < 3; ++c) {
    if (!words[c]) continue;
    ApplyWord(Column(c), *words[c]);
    UpdateHeader(Column(c), false);
  }
  RefreshControls();
  SyncMode();
}

void EditLayers::RefreshFromOptions() {
  const OPTIONS* o = AfxGetOptions();
  if (!o) return;
  const uint32_t show = uint32_t(o->PaintStyleEx), snap = uint32_t(o->SnapStyleEx), lock = uint32_t(o->LockStyleEx);
  SetWords(&show, &snap, &lock);
}

// The controls are read first, since the word announced is built from the members. The header is
// recomputed afterwards, replacing the value that was read with it.
void EditLayers::OnColumnBox(Column column) {
  ReadControls();
  Announce(column);
  UpdateHeader(column, true);
  RefreshControls();
}

// Works from the header state last computed, as the controls are not read first. Repeated clicks
// go from a mixture to none, to all, and back to the mixture: snap word 0x003 becomes 0, then
// 0x3FF, then 0x003 again. With no usable mixture remembered, all goes to none.
void EditLayers::OnHeader(Column column) {
  const uint32_t all = kAllBits[column];
  const uint32_t own = BuildWord(column) & all;
  uint32_t word = 0;
  switch (header[column]) {
    case 0:
      word = all;
      break;
    case 1:
      if (remembered[column] != 0 && remembered[column] != all)
        word = remembered[column];
      else
        word = own == 0 ? all : 0;
      break;
    default:
      word = 0;
      break;
  }
  // The header governs the column's data boxes; the display toggles stay.
  const uint32_t kept = column == kShow ? BuildWord(kShow) & kToggleBits : 0;
  ApplyWord(column, word | kept);
  // Toggles are left out here; otherwise a lit one would show a mixture right after the data boxes
  // were all cleared.
  UpdateHeader(column, false);
  Announce(column);
  RefreshControls();
}

AFXHost* EditLayers::ActiveGlyphWindow() const {
  AFXHost* main = AfxGetMainWnd();
  auto* active = main ? reinterpret_cast<AFXHost*>(main->SendMessage(kMsgFrameQuery, kAskActiveWindow, 0)) : nullptr;
  // The pointer arrives as a message result, so it is checked against the live hosts before it is
  // used to ask for the window kind.
  if (!active || !AfxIsLiveHost(active)) return nullptr;
  return active->SendMessage(kMsgQueryWindowKind) == kGlyphWindowKind ? active : nullptr;
}

// The output parameters are written only when the font exists and the index lies within it. On a
// null return for either reason the caller's initial values stand.
GLYPH* EditLayers::CurrentGlyph(FONT** font, int32_t* index) const {
  AFXHost* main = AfxGetMainWnd();
  if (!main) return nullptr;
  auto* f = reinterpret_cast<FONT*>(main->SendMessage(kMsgQueryCurrentFont));
  const int32_t g = int32_t(main->SendMessage(kMsgQueryActiveGlyph));
  if (!f || g < 0 || g >= f->GlyphCount()) return nullptr;
  if (font) *font = f;
  if (index) *index = g;
  return f->GetGlyph(g);
}

// The main frame's way into a mode change; it has an effect only while auto-select is on.
void EditLayers::SelectMode(int32_t newMode) {
  if (!autoSelect || reentrant) return;
  reentrant = 1;
  frameSwitching = 1;
  ShowModeRow(newMode);
  reentrant = 0;
  // The guard must be down again by now, because ChangeMode returns at once while reentrant is
  // set.
  ChangeMode(newMode, true);
  frameSwitching = 0;
}

// Carries out a real change of mode: it adjusts the show and lock boxes, announces both words and
// swaps outline and mask where needed. The current mode, a number outside 0 to 4 and a call made
// under the guard are ignored.
void EditLayers::ChangeMode(int32_t newMode, bool chosenByFrame) {
  if (reentrant || newMode == mode || newMode < 0 || newMode > kMask) return;
  const int32_t old = mode;
  mode = newMode;
  ShowModeRow(newMode);
  // Leaving a mode that switched its layer on switches it off again.
  if (layerShownByMode && ModeBox(old)) boxes[ModeBox(old)] = 0;
  layerShownByMode = 0;
  FONT* font = nullptr;
  int32_t glyphIndex = -1;
  GLYPH* glyph = CurrentGlyph(&font, &glyphIndex);
  // Presets apply only with auto-select off; with it on, the lock boxes stay as they are.
  if (!autoSelect)
    for (int32_t i = 0; i < 8; ++i)
      if (kLockPresets[mode][i] >= 0) boxes[kPresetBoxes[i]] = kLockPresets[mode][i];
  // The flag records whether the layer was hidden before. Entering guides with box 1781 off turns
  // it on and sets the flag, so leaving turns it off again; had the box been on already, the flag
  // would be 0 and the layer would stay visible.
  if (const int32_t box = ModeBox(mode)) {
    layerShownByMode = boxes[box] == 0;
    boxes[box] = 1;
    if (mode == kMetrics) boxes[kMetricsDetailBox] = chosenByFrame ? 0 : 1;
  }
  // BuildWord reads the boxes, so the words go out only after the old layer, the presets and the
  // new layer are settled.
  Announce(kLock);
  Announce(kShow);
  UpdateHeader(kLock, true);
  UpdateHeader(kShow, true);
  // Outline and mask are exchanged only when the change crosses into or out of mask mode. Leaving
  // the initial mode -1 swaps nothing, as no mode was in force before.
  if ((old == kMask) != (mode == kMask) && glyph && old >= 0) {
    if (AFXHost* main = AfxGetMainWnd()) {
      GLYPHCHANGE::Begin(font, glyphIndex);
      main->SendMessage(kMsgUpdateProperties);
      GLYPH::SwapMask(glyph, 0);
      // While the change is closed, notices that come back to the panel must not start another
      // mode change; ChangeMode, SelectMode and OnModeListSelection all return while this is set.
      reentrant = 1;
      GLYPHCHANGE::End(font, glyphIndex);
      reentrant = 0;
    }
  }
  RefreshControls();
  PostChanged();
}

// Row 0, the outline, is always checked; rows 1 to 4 copy their show boxes. The count test covers
// the time before the rows are inserted.
void EditLayers::SetMarksFromShow() {
  if (modeList.GetItemCount() < 5) return;
  LCustomListCtrl* list = modeList.GetList();
  list->SetCheck(0, 1);
  for (int32_t r = 1; r <= 4; ++r) list->SetCheck(r, boxes[kMarkedBoxes[r - 1]] ? 1 : 0);
}

void EditLayers::ShowModeRow(int32_t row) {
  if (modeList.GetItemCount() < 5) return;
  // The earlier value is restored rather than 0, so a caller that already holds the guard, such as
  // SyncMode, keeps it. The guard stops the selection made here from being taken for a user's
  // choice.
  const int32_t saved = reentrant;
  reentrant = 1;
  if (row >= 0 && row < 5) {
    modeList.SetItemState(row, 3, 3);
    modeList.EnsureVisible(row);
  } else {
    for (int32_t r = 0; r < 5; ++r) modeList.SetItemState(r, 0, 3);
  }
  reentrant = saved;
}

void EditLayers::OnModeListSelection() {
  if (reentrant) return;
  int32_t position = modeList.GetFirstSelectedItemPosition();
  // Between two rows of a click no row is selected: the second notice
  // brings the new one.
  if (!position) return;
  const int32_t row = modeList.GetNextSelectedItem(position);
  // Brings the members up to date first, because ChangeMode ends by writing them all back to the
  // controls.
  ReadControls();
  ChangeMode(row);
}

// The notice is handled without a row number, so the row is found by comparing marks with boxes.
// When they agree, as after a refresh, nothing happens. The outline's mark cannot be removed and
// is set again.
void EditLayers::OnModeListCheck() {
  if (modeList.GetItemCount() < 5) return;
  // The row whose mark no longer mirrors its layer is the one clicked.
  if (!modeList.GetCheck(0)) {
    modeList.GetList()->SetCheck(0, 1);
    return;
  }
  for (int32_t r = 1; r <= 4; ++r)
    if ((modeList.GetCheck(r) != 0) != (boxes[kMarkedBoxes[r - 1]] != 0)) {
      OnModeMark(r);
      return;
    }
}

void EditLayers::OnModeMark(int32_t row) {
  ReadControls();
  if (row < 1 || row > 4) return;
  // The current mode's own layer stays shown.
  const bool keep = row == mode && row <= 3;
  // The list's mark is read before RefreshControls rewrites the marks from the boxes. Unchecking
  // guides while in guides mode therefore leaves box 1781 at 1, and the refresh puts the mark
  // back. The mask row is exempt from this and can be cleared in mask mode.
  boxes[kMarkedBoxes[row - 1]] = keep || modeList.GetCheck(row) ? 1 : 0;
  RefreshControls();
  Announce(kLock);
  Announce(kShow);
  UpdateHeader(kShow, true);
  RefreshControls();
  PostChanged();
}

// Brings the mode into line with the current glyph and the lock word. It assigns mode directly
// instead of calling ChangeMode, so no outline is swapped and no word is announced.
void EditLayers::SyncMode() {
  reentrant = 1;
  SetMarksFromShow();
  const GLYPH* glyph = CurrentGlyph(nullptr, nullptr);
  int32_t derived = mode;
  if (glyph && glyph->maskShown) {
    derived = kMask;
  } else if (mode == kMask || mode < 0) {
    // Reached when the mode is unset or the mask is no longer shown. Each test builds on the one
    // before: lock word 0x10 gives metrics, 0x30 guides, 0x32 hints and 0x33 metrics again;
    // without bit 4 it stays outline. The lock presets of the first four modes lead back to their
    // own modes this way.
    const uint32_t lock = BuildWord(kLock);
    derived = kOutline;
    if (lock & (1u << 4)) derived = kMetrics;
    if ((lock & (1u << 5)) && derived == kMetrics) derived = kGuides;
    if ((lock & (1u << 1)) && derived == kGuides) derived = kHints;
    if ((lock & 1u) && derived == kHints) derived = kMetrics;
  }
  mode = derived;
  ShowModeRow(derived);
  RefreshControls();
  reentrant = 0;
}

// State 2 lights indicator A and state 1 indicator B, so at most one is on. Without an active
// glyph window the state itself is reset to 0.
void EditLayers::UpdateMaskIndicators() {
  AFXHost* glyphWindow = ActiveGlyphWindow();
  maskState = glyphWindow ? maskState : 0;
  maskA = glyphWindow && maskState == 2 ? 1 : 0;
  maskB = glyphWindow && maskState == 1 ? 1 : 0;
}

void EditLayers::OnMaskIndicator() {
  // Both indicators go dark at once, even when no glyph window is there to take the command.
  // maskState is kept, and the next SetWords computes them from it again.
  maskA = maskB = 0;
  RefreshControls();
  if (AFXHost* glyphWindow = ActiveGlyphWindow()) {
    glyphWindow->SendMessage(kMsgCommand | ID_ACTION_EXCHANGEMASK, 0, 0);
    PostChanged();
  }
}

void EditLayers::OnAutoSelect() {
  ReadControls();
  // Turning auto-select on clears the lock boxes that carry a bit and announces the empty word.
  // Turning it off leaves them until the next mode change applies a preset. The option is stored
  // in both cases.
  if (autoSelect) {
    ApplyWord(kLock, 0);
    UpdateHeader(kLock, true);
    Announce(kLock);
    RefreshControls();
  }
  if (OPTIONS* o = AfxGetOptions()) o->EditAutoSelectLayers = autoSelect;
}

void EditLayers::OnExpand() {
  expanded = !expanded;
  LayOut();
  if (OPTIONS* o = AfxGetOptions()) o->EditLayersExpanded = expanded;
}

void EditLayers::LayOut() {
  if (!GetPane()) return;
  SetDlgItemText(kExpand, LayersText(expanded ? "IDSD_LAYERS_COMPACT" : "IDSD_LAYERS_EXPAND").c_str());
  // Compact, only the mode rows, the auto-select box and the expand button
  // stay: the group of the columns and toggles goes.
  ShowDlgItem(kDetails, expanded ? 5 : 0);
  // Gives an item's lower edge in the panel's own coordinates, or 0 for an absent item, which then
  // cannot win the maximum below.
  auto bottomOf = [this](int32_t id) {
    if (!FindChildPane(id)) return 0;
    Rect r;
    GetDlgItem(id)->GetWindowRect(&r);
    ScreenToClientRect(&r);
    return int32_t(r.bottom);
  };
  const int32_t bottom =
      expanded ? bottomOf(kDetails) : std::max({bottomOf(kAutoSelect), bottomOf(kExpand), bottomOf(kModeList)});
  // Leaves 6 units below the lowest item: compact, with bottoms at 140, 138 and 120, the height
  // asked for is 146.
  FitPanelFrameHeight(this, bottom + 6);
}

void EditLayers::OnUnhandledNotify(uint32_t id, uint32_t message, LPARAM) {
  // The mode list's broadcasts (selection, clicks, keys) carry their own
  // codes; its selection and marks arrive as notices of their own.
  if (message > 0xFFFF) return;
  const int32_t item = int32_t(id);
  switch (item) {
    case kShowHeader:
      OnHeader(kShow);
      return;
    case kSnapHeader:
      OnHeader(kSnap);
      return;
    case kLockHeader:
      OnHeader(kLock);
      return;
    case kMaskIndicatorA:
    case kMaskIndicatorB:
      OnMaskIndicator();
      return;
    case kAutoSelect:
      OnAutoSelect();
      return;
    case kExpand:
      OnExpand();
      return;
    default:
      break;
  }
  // Ids are unique in the table, so the first match settles it. The display toggles are listed
  // under the show column, and a click on one announces the show word.
  for (const LayerBox& b : kLayerBoxes) {
    if (b.id != item) continue;
    OnColumnBox(Column(b.column));
    return;
  }
  ReadControls();
}

// The list's notices carry its item id within the message number, so only those of the mode list
// match here. Panel commands not handled below go on to the base class.
LRESULT EditLayers::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kLCLCSelectionNotify | uint32_t(kModeList))) {
    OnModeListSelection();
    return 1;
  }
  if (message == (kLCLCCheckNotify | uint32_t(kModeList))) {
    OnModeListCheck();
    return 1;
  }
  if (message == kMsgPanelCommand) {
    switch (int32_t(wParam)) {
      case kPanelRefreshLayers:
      case kPanelGlyphWindowChanged:
        RefreshFromOptions();
        return 1;
      case kPanelMaskMode: {
        const GLYPH* glyph = CurrentGlyph(nullptr, nullptr);
        // A zero lParam does not mean outline here: the mode then follows the current glyph, mask
        // if its mask is shown and outline otherwise. A nonzero value is taken as the mode itself.
        SelectMode(lParam ? int32_t(lParam) : (glyph && glyph->maskShown ? kMask : kOutline));
        return 1;
      }
      default:
        break;
    }
  }
  return CPanelDlg::WindowProc(message, wParam, lParam);
}
