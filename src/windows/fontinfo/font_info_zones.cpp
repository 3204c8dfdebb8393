// The Font Info pages of the alignment zones and the blue values, and the
// dialog of the fonts that take the family zones.
#include "windows/fontinfo/font_info_zones.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>

#include "app/dialogs/frame_messages.h"
#include "controls/text/edit_wrappers.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "geometry/hinting/font_stems.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"
#include "model/font/mm_design.h"
#include "windows/fontinfo/font_info_copy.h"

namespace {

// The dialog of target fonts.
constexpr int32_t kZoneTargetList = 1936, kZoneCheckAllButton = 1989, kZoneUncheckAllButton = 2140;
// The zones page.
constexpr int32_t kZonesAutoButton = 1357, kCopyToFontsButton = 1358, kMasterPopup = 1354, kOwnRadio = 1369,
                  kFamilyRadio = 1370;
// These pairs of ids, like the limits below, are indexed by the zone kind: first the blue zones,
// then the other zones.
constexpr int32_t kLists[2] = {1342, 1347}, kLowFields[2] = {1343, 1348}, kHighFields[2] = {1344, 1349},
                  kAddButtons[2] = {1345, 1350}, kDeleteButtons[2] = {1346, 1351};
// Limits in pairs. The font stores two numbers for each pair, so they stand for 14 and 10 numbers,
// the bounds used where whole arrays are copied.
constexpr int32_t kPairLimits[2] = {7, 5};
constexpr int16_t kZoneAddIcon = 3498, kZoneDeleteIcon = 3438;
// The blue values page.
constexpr int32_t kFuzzField = 1369, kShiftField = 1368, kScaleField = 1367, kUnitPopup = 1355, kThresholdField = 1366,
                  kOptionField = 2315;

// A missing font or one without a design counts as one master. The count is not limited to
// kMaxMasters here, so loops over the master records apply that limit themselves.
int32_t MasterCountOf(const FONT* font) { return font && font->design ? font->design->masterCount : 1; }

std::string PairText(int32_t low, int32_t high) {
  char text[40];
  std::snprintf(text, sizeof text, "%d, %d", low, high);
  return text;
}

void SetButtonFace(AFXHost& page, int32_t id, int16_t icon, const char* tip) {
  if (AFXHost* button = page.GetDlgItem(id)) {
    button->SetButtonIcon(icon);
    if (tip) button->SetToolTipText(FrameText(tip).c_str());
  }
}

}  // namespace

// Leaves the popup with at least one entry and the first one selected, so the row number can serve
// as the master index. With a single master it shows one fixed entry and is disabled.
void FillMasterPopup(CTTO_Core& page, CComboBox& popup, int32_t id) {
  popup.ResetContent();
  const int32_t masters = MasterCountOf(page.font);
  if (page.font && masters > 1) {
    for (int32_t m = 0; m < masters; ++m) {
      const char* name = page.font->design->masters[m].name;
      // A master without a name is shown by its number counted from 1, so index 0 appears as "1".
      popup.AddString(name[0] ? name : std::to_string(m + 1).c_str());
    }
    page.EnableDlgItem(id, true);
  } else {
    popup.AddString(FrameText("IDS_ONE_LAYER").c_str());
    page.EnableDlgItem(id, false);
  }
  popup.SetCurSel(0);
}

// The target dialog -------------------------------------------------------------

bool FamilyZonesFit(int32_t sourceMasters, int32_t targetMasters) {
  // One master can be spread over many and many can be blended into one, but two different counts
  // above 1 have no mapping: 1 to 4 and 4 to 1 fit, 2 to 4 does not.
  return sourceMasters == 1 || targetMasters == 1 || sourceMasters == targetMasters;
}

// Copies the family zones and their counts, by one of three ways depending on the master counts.
// The counts must satisfy FamilyZonesFit: the second branch reads just the source's first master,
// which is right when the source has a single one.
void CopyFamilyZones(const FONT& source, FONT& target) {
  target.info.family_blues_num = source.info.family_blues_num;
  target.info.family_other_blues_num = source.info.family_other_blues_num;
  const int32_t from = MasterCountOf(&source), to = MasterCountOf(&target);
  // Copies the arrays at full length, whatever the counts say, so entries past the count come
  // along too.
  auto copy = [&](const MASTERRECORD& s, MASTERRECORD& t) {
    std::copy(std::begin(s.family_blues), std::end(s.family_blues), t.family_blues);
    std::copy(std::begin(s.family_other_blues), std::end(s.family_other_blues), t.family_other_blues);
  };
  if (from == to) {
    for (int32_t m = 0; m < to && m < kMaxMasters; ++m) copy(source.masters.masters[m], target.masters.masters[m]);
  } else if (to > 1) {
    for (int32_t m = 0; m < to && m < kMaxMasters; ++m) copy(source.masters.masters[0], target.masters.masters[m]);
  } else {
    // Several masters into one: the source masters are blended by the font's weight vector and the
    // target gets the family zones of that blend.
    MASTERRECORD blend;
    blend.SetBlended(source.masters, source.info.weight_vector);
    copy(blend, target.masters.masters[0]);
  }
}

CCopyFamilyZonesDlg::CCopyFamilyZonesDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

void CCopyFamilyZonesDlg::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kZoneTargetList, targetList_);
    bound_ = true;
  }
}

// Lists the open fonts that can take this font's zones, leaving out the font itself and those
// whose master count does not fit.
int CCopyFamilyZonesDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // The same 900 is the id UpdateButtons enables and the DoModal result CopyFamilyZonesToFonts
  // waits for.
  SetButtonRole(1, 900);
  UpdateData(false);
  targetList_.ResetContent();
  OPENFONTLIST& list = TheFontList();
  if (font)
    for (int32_t i = 0; i < list.Count(); ++i) {
      const FONT* open = list.GetFont(i);
      if (!open || open == font || !FamilyZonesFit(MasterCountOf(font), MasterCountOf(open))) continue;
      // Each row keeps the font's index in the open font list, since skipped fonts make the two
      // differ. With the source at index 1 of three fitting fonts, rows 0 and 1 carry 0 and 2.
      targetList_.SetItemData(targetList_.AddString(std::string(1, ' ').append(FontListName(*open)).c_str()), i);
    }
  chosenRow = targetList_.GetCount() > 0 ? 0 : -1;
  targetList_.SetCurSel(chosenRow);
  UpdateButtons();
  return 1;
}

int32_t CCopyFamilyZonesDlg::CountChecked() const {
  int32_t checked = 0;
  for (int32_t row = 0; row < targetList_.GetCount(); ++row) checked += targetList_.GetCheck(row) ? 1 : 0;
  return checked;
}

// Must run after each change of the checks. In an empty list all three buttons are disabled, as 0
// checked is not less than 0 rows.
void CCopyFamilyZonesDlg::UpdateButtons() {
  const int32_t checked = CountChecked();
  EnableDlgItem(900, checked >= 1);
  EnableDlgItem(kZoneUncheckAllButton, checked >= 1);
  EnableDlgItem(kZoneCheckAllButton, checked < targetList_.GetCount());
}

void CCopyFamilyZonesDlg::CheckAll(bool checked) {
  for (int32_t row = 0; row < targetList_.GetCount(); ++row) targetList_.SetCheck(row, checked ? 1 : 0);
  Invalidate();
  UpdateButtons();
}

// Turns the checked rows into open font list indexes before the dialog closes, as the caller reads
// `targets` after DoModal returns.
void CCopyFamilyZonesDlg::OnOK() {
  UpdateData(true);
  chosenRow = targetList_.GetCurSel();
  chosenIndex = chosenRow >= 0 ? int32_t(targetList_.GetItemData(chosenRow)) : -1;
  targets.clear();
  for (int32_t row = 0; row < targetList_.GetCount(); ++row)
    if (targetList_.GetCheck(row)) targets.push_back(int32_t(targetList_.GetItemData(row)));
  // With no row checked, the selected row is taken as the one target. Without a selection either,
  // the list stays empty and nothing is copied.
  if (targets.empty() && chosenIndex >= 0) targets.push_back(chosenIndex);
  AFXDialog::OnOK();
}

LRESULT CCopyFamilyZonesDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kZoneCheckAllButton):
      CheckAll(true);
      return 1;
    case kMsgControlNotify | uint32_t(kZoneUncheckAllButton):
      CheckAll(false);
      return 1;
    case kLCLCCheckNotify | uint32_t(kZoneTargetList):
      Invalidate();
      UpdateButtons();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// Zones ------------------------------------------------------------------------

CTTO_Zones::CTTO_Zones(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

// The master count limited to kMaxMasters, for loops that index the master records.
int32_t CTTO_Zones::Masters() const { return std::min(MasterCountOf(font), kMaxMasters); }

namespace {

// Picks one of the four zone arrays of a master. It takes the font as an argument so that
// CopyFromFont can use it on the source font as well as on the page's own.
int32_t* ZoneValues(FONT& font, int master, int kind, bool family) {
  MASTERRECORD& m = font.masters.masters[master];
  if (family) return kind == CTTO_Zones::kBlue ? m.family_blues : m.family_other_blues;
  return kind == CTTO_Zones::kBlue ? m.blue_values : m.other_blues;
}

// The counts lie in the font's info, not in the master records: all masters share one count.
// Adding or deleting a pair therefore has to change the arrays of every master.
int32_t& ZoneCount(FONT& font, int kind, bool family) {
  if (family) return kind == CTTO_Zones::kBlue ? font.info.family_blues_num : font.info.family_other_blues_num;
  return kind == CTTO_Zones::kBlue ? font.info.blue_values_num : font.info.other_blues_num;
}

}  // namespace

// Dereferences the page's font without a test, so callers check `font` first. The same holds for
// Count, whose result is a reference that callers write through.
int32_t* CTTO_Zones::Values(int master, Kind kind, bool family) const {
  return ZoneValues(*font, master, kind, family);
}

int32_t& CTTO_Zones::Count(Kind kind, bool family) const { return ZoneCount(*font, kind, family); }

void CTTO_Zones::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kLists[0], lists_[0]);
    DDX_Control(dx, kLists[1], lists_[1]);
    DDX_Control(dx, kMasterPopup, masterPopup_);
    bound_ = true;
  }
  // The list selection goes one way, from the page to the control. Reading it back is done by
  // OnPairEdited and by the selection notice in WindowProc.
  for (int k = 0; k < 2; ++k) {
    DDX_EditInt(dx, kLowFields[k], low[k]);
    DDX_EditInt(dx, kHighFields[k], high[k]);
    if (!dx->m_bSaveAndValidate) lists_[k].SetCurSel(selection[k]);
  }
  // chosenMaster follows the popup, while currentMaster is the master whose values are on show.
  // They differ until OnMasterChanged has stored the old one. A popup without a selection counts
  // as the first master.
  if (dx->m_bSaveAndValidate)
    chosenMaster = std::max(0, masterPopup_.GetCurSel());
  else
    masterPopup_.SetCurSel(chosenMaster);
  DDX_Radio(dx, kOwnRadio, familyMode);
}

int CTTO_Zones::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // This first exchange binds the lists and the popup, which FillMasterPopup and LoadFromFont then
  // use.
  UpdateData(false);
  for (int k = 0; k < 2; ++k) {
    SetButtonFace(*this, kAddButtons[k], kZoneAddIcon, "IDSD_ADD_ZONE");
    SetButtonFace(*this, kDeleteButtons[k], kZoneDeleteIcon, "IDSD_DELETE_CURRENT_ZONE");
  }
  if (font) FillMasterPopup(*this, masterPopup_, kMasterPopup);
  currentMaster = chosenMaster = 0;
  LoadFromFont();
  UpdateData(false);
  return 1;
}

// Rebuilds the pairs, the list box and the fields of one kind from the current master and the
// chosen set, own or family. It selects the first pair and ends any pending edit of all masters.
void CTTO_Zones::FillList(Kind kind) {
  if (HasLists()) lists_[kind].ResetContent();
  pairs[kind].clear();
  if (!font) return;
  const int32_t* values = Values(currentMaster, kind, familyMode != 0);
  // The font counts numbers, not pairs. A count of 5 gives two pairs, and the odd last number is
  // not shown; a count beyond the limit is cut to it.
  const int32_t count = std::clamp(Count(kind, familyMode != 0) / 2, 0, kPairLimits[kind]);
  for (int32_t i = 0; i < count; ++i) {
    pairs[kind].emplace_back(values[2 * i], values[2 * i + 1]);
    if (HasLists()) lists_[kind].AddString(PairText(values[2 * i], values[2 * i + 1]).c_str());
  }
  selection[kind] = pairs[kind].empty() ? -1 : 0;
  if (pairs[kind].empty()) low[kind] = high[kind] = 0;
  toAllMasters[kind] = 0;
  ShowPair(kind);
}

// Brings the fields and buttons in line with the selection, showing 0 and 0 when no pair is
// selected. The UpdateData at the end also sets the row in the list box.
void CTTO_Zones::ShowPair(Kind kind) {
  const int32_t s = selection[kind];
  if (s >= 0 && s < int32_t(pairs[kind].size())) {
    low[kind] = pairs[kind][size_t(s)].first;
    high[kind] = pairs[kind][size_t(s)].second;
  } else {
    low[kind] = high[kind] = 0;
  }
  UpdateButtons(kind);
  UpdateData(false);
}

void CTTO_Zones::UpdateButtons(Kind kind) {
  if (!GetPane()) return;
  const int32_t count = int32_t(pairs[kind].size());
  EnableDlgItem(kAddButtons[kind], count < kPairLimits[kind]);
  EnableDlgItem(kDeleteButtons[kind], count >= 1 && selection[kind] >= 0);
}

void CTTO_Zones::LoadFromFont() {
  FillList(kBlue);
  FillList(kOther);
}

// Edits are already in the font, as SetPair, AddPair and DeletePair write them at once. What
// remains is to put the pairs in rising order, for the family zones and for the font's own.
void CTTO_Zones::StoreToFont() {
  if (!font) return;
  const int32_t masters = Masters();
  for (bool family : {true, false})
    for (Kind kind : {kBlue, kOther}) {
      const int32_t count = std::clamp(Count(kind, family) / 2, 0, kPairLimits[kind]);
      const int32_t* shown = Values(currentMaster, kind, family);
      std::vector<int32_t> order(static_cast<size_t>(count));
      std::iota(order.begin(), order.end(), 0);
      // The order is found once, from the current master, by low value and then by high value.
      // With 500, 510 and -10, 0 stored, the order becomes 1, 0.
      std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return shown[2 * a] != shown[2 * b] ? shown[2 * a] < shown[2 * b] : shown[2 * a + 1] < shown[2 * b + 1];
      });
      // That one order is applied to every master, so a pair number keeps meaning the same zone in
      // all of them. Sorting each master by its own values could break that match.
      for (int32_t m = 0; m < masters; ++m) {
        int32_t* values = Values(m, kind, family);
        // The sorted values are gathered apart because they are read from the same array they are
        // written to.
        std::vector<int32_t> sorted;
        for (int32_t i : order) {
          sorted.push_back(values[2 * i]);
          sorted.push_back(values[2 * i + 1]);
        }
        std::copy(sorted.begin(), sorted.end(), values);
      }
    }
}

// Appends a 0, 0 pair to the shown set, up to the limit for the kind, and selects it for editing.
void CTTO_Zones::AddPair(Kind kind) {
  if (int32_t(pairs[kind].size()) >= kPairLimits[kind]) return;
  pairs[kind].emplace_back(0, 0);
  if (font) {
    int32_t& count = Count(kind, familyMode != 0);
    // The limit leaves room for two more numbers: with 7 pairs allowed the last start is 12. With
    // 4 numbers stored, the pair goes to places 4 and 5 and the count becomes 6.
    const int32_t at = std::clamp(count, 0, 2 * kPairLimits[kind] - 2);
    for (int32_t m = 0; m < Masters(); ++m) {
      int32_t* values = Values(m, kind, familyMode != 0);
      values[at] = values[at + 1] = 0;
    }
    count = at + 2;
  }
  if (HasLists()) lists_[kind].AddString(PairText(0, 0).c_str());
  low[kind] = high[kind] = 0;
  selection[kind] = int32_t(pairs[kind].size()) - 1;
  // Until another pair is selected or the list is refilled, edits of the new pair go to every
  // master, so none is left with the zeros.
  toAllMasters[kind] = 1;
  UpdateButtons(kind);
  UpdateData(false);
}

// Puts new values into the selected pair in the page, the list box and the font. Without a valid
// selection just the field values are kept.
void CTTO_Zones::SetPair(Kind kind, int32_t lowValue, int32_t highValue) {
  const int32_t s = selection[kind];
  low[kind] = lowValue;
  high[kind] = highValue;
  if (s < 0 || s >= int32_t(pairs[kind].size())) return;
  pairs[kind][size_t(s)] = {lowValue, highValue};
  if (HasLists()) {
    // The row text is changed by deleting the row and inserting a new one in its place, after
    // which the row is selected again.
    lists_[kind].DeleteString(s);
    lists_[kind].InsertString(s, PairText(lowValue, highValue).c_str());
    lists_[kind].SetCurSel(s);
  }
  if (!font) return;
  // A freshly added pair is written to all masters, any other pair to the current one alone.
  const int32_t first = toAllMasters[kind] ? 0 : currentMaster;
  const int32_t last = toAllMasters[kind] ? Masters() - 1 : currentMaster;
  for (int32_t m = first; m <= last; ++m) {
    int32_t* values = Values(m, kind, familyMode != 0);
    values[2 * s] = lowValue;
    values[2 * s + 1] = highValue;
  }
}

// Takes the row from the list box and the numbers straight from the fields, without a full
// exchange of the page's data.
void CTTO_Zones::OnPairEdited(Kind kind) {
  if (HasLists()) selection[kind] = lists_[kind].GetCurSel();
  SetPair(kind, GetFieldNumber(kLowFields[kind]), GetFieldNumber(kHighFields[kind]));
}

// Choosing a row ends the state set by AddPair: from now on edits change the current master alone.
void CTTO_Zones::SelectPair(Kind kind, int32_t row) {
  selection[kind] = row;
  toAllMasters[kind] = 0;
  ShowPair(kind);
}

void CTTO_Zones::DeletePair(Kind kind) {
  UpdateData(true);
  const int32_t s = selection[kind];
  if (s < 0 || s >= int32_t(pairs[kind].size())) return;
  pairs[kind].erase(pairs[kind].begin() + s);
  if (HasLists()) lists_[kind].DeleteString(s);
  if (font) {
    int32_t& count = Count(kind, familyMode != 0);
    for (int32_t m = 0; m < Masters(); ++m) {
      int32_t* values = Values(m, kind, familyMode != 0);
      // Closes the gap by moving later numbers down two places. With 6 numbers and pair 1 deleted,
      // places 4 and 5 move to 2 and 3, and the count becomes 4. The count is lowered after the
      // loop, since each master needs the old one.
      for (int32_t v = 2 * s; v + 2 < count; ++v) values[v] = values[v + 2];
    }
    count = std::max(0, count - 2);
  }
  toAllMasters[kind] = 0;
  // The pair that moved into the gap is selected, or the new last pair when the end was deleted;
  // with no pairs left this gives -1.
  selection[kind] = std::min(s, int32_t(pairs[kind].size()) - 1);
  if (HasLists()) lists_[kind].SetCurSel(selection[kind]);
  ShowPair(kind);
}

void CTTO_Zones::OnMasterChanged() {
  UpdateData(true);
  // Must run before currentMaster changes, because the sort order is taken from the master on
  // show.
  StoreToFont();
  currentMaster = std::clamp(chosenMaster, 0, Masters() - 1);
  LoadFromFont();
  UpdateData(false);
}

// Switches between the font's own zones and the family zones. Edits need no storing first, as they
// are already in the font. The text of the automatic button follows, since AutoOrCopyZones does a
// different job in each mode.
void CTTO_Zones::OnModeChanged() {
  UpdateData(true);
  FillList(kBlue);
  FillList(kOther);
  SetDlgItemText(kZonesAutoButton, FrameText(familyMode ? "IDSD_COPY_ZONES" : "IDSD_AUTO_ZONES").c_str());
  if (AFXHost* button = GetDlgItem(kZonesAutoButton)) button->Invalidate();
  UpdateData(false);
}

// In family mode the font's own zones are copied over the family zones in every master. Otherwise
// the counts are set to zero and AutoZones is run on the font. Both lists are then refilled from
// the result.
void CTTO_Zones::AutoOrCopyZones() {
  if (!font) return;
  FONTINFOBLOCK& info = font->info;
  if (familyMode) {
    for (int32_t m = 0; m < Masters(); ++m) {
      MASTERRECORD& r = font->masters.masters[m];
      std::copy(r.blue_values, r.blue_values + std::clamp(info.blue_values_num, 0, 14), r.family_blues);
      std::copy(r.other_blues, r.other_blues + std::clamp(info.other_blues_num, 0, 10), r.family_other_blues);
    }
    info.family_other_blues_num = info.other_blues_num;
    info.family_blues_num = info.blue_values_num;
  } else {
    info.blue_values_num = info.other_blues_num = 0;
    font->AutoZones();
  }
  FillList(kBlue);
  FillList(kOther);
}

// Offers the fonts that fit and writes the family zones into each chosen one, announcing every
// changed font by its list index. Any dialog result but 900 copies nothing.
void CTTO_Zones::CopyFamilyZonesToFonts() {
  CCopyFamilyZonesDlg dialog(this);
  dialog.font = font;
  if (dialog.DoModal() != 900 || !font) return;
  for (int32_t index : dialog.targets) {
    FONT* target = TheFontList().GetFont(index);
    if (!target || target == font) continue;
    CopyFamilyZones(*font, *target);
    NotifyFontChanged(index, 0);
  }
}

// Copies both zone sets for all masters, which requires equal master counts. A mismatch is
// reported in mode 1 and passed over silently in other modes; the result is 1 either way.
int CTTO_Zones::CopyFromFont(FONT* source, int mode) {
  if (!source || !font) return 1;
  if (MasterCountOf(source) != MasterCountOf(font)) {
    if (mode == 1) FrameMessage(this, FrameText("IDSD_IT_IS_NOT_POSSIBLE_TO_COPY_ZONES"), "", "IDSD_OK", nullptr);
    return 1;
  }
  for (bool family : {false, true})
    for (Kind kind : {kBlue, kOther}) {
      // The count is limited to the array size first, and the limited value is both stored and
      // used as the copy length.
      const int32_t count = std::clamp(ZoneCount(*source, kind, family), 0, kind == kBlue ? 14 : 10);
      Count(kind, family) = count;
      for (int32_t m = 0; m < Masters(); ++m) {
        const int32_t* from = ZoneValues(*source, m, kind, family);
        std::copy(from, from + count, Values(m, kind, family));
      }
    }
  if (mode == 1) {
    LoadFromFont();
    UpdateData(false);
  }
  return 1;
}

LRESULT CTTO_Zones::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  for (Kind kind : {kBlue, kOther}) {
    if (message == (kMsgControlNotify | uint32_t(kAddButtons[kind]))) {
      AddPair(kind);
      return 1;
    }
    if (message == (kMsgControlNotify | uint32_t(kDeleteButtons[kind]))) {
      DeletePair(kind);
      return 1;
    }
    if (message == (kMsgControlNotify | uint32_t(kLowFields[kind])) ||
        message == (kMsgControlNotify | uint32_t(kHighFields[kind]))) {
      OnPairEdited(kind);
      return 1;
    }
    if (message == (kLCLCSelectionNotify | uint32_t(kLists[kind]))) {
      if (HasLists()) SelectPair(kind, lists_[kind].GetCurSel());
      return 1;
    }
  }
  switch (message) {
    case kMsgControlNotify | uint32_t(kMasterPopup):
      OnMasterChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kZonesAutoButton):
      AutoOrCopyZones();
      return 1;
    // Both radio buttons lead to the same handler, which learns the chosen mode through
    // UpdateData.
    case kMsgControlNotify | uint32_t(kOwnRadio):
    case kMsgControlNotify | uint32_t(kFamilyRadio):
      OnModeChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kCopyToFontsButton):
      CopyFamilyZonesToFonts();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}

// Blue values ------------------------------------------------------------------------

CTTO_Blues::CTTO_Blues(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

// Unit 0 shows the stored number itself; units 1 and 2 scale and shift it. A stored 0.039625 shows
// as 10 in unit 1 (9.51 + 0.49) and as about 33.33 in unit 2 (31.7 + 1.63333).
double CTTO_Blues::ShownBlueScale(double stored, int32_t unit) {
  if (unit == 1) return stored * 240 + 0.49;
  if (unit == 2) return stored * 800 + 1.63333;
  return stored;
}

// The inverse of ShownBlueScale; the constants of the two must be changed together. In unit 1 a
// shown 10 gives 9.51 / 240 = 0.039625.
double CTTO_Blues::StoredBlueScale(double shown, int32_t unit) {
  if (unit == 1) return (shown - 0.49) / 240;
  if (unit == 2) return (shown - 1.63333) / 800;
  return shown;
}

void CTTO_Blues::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kMasterPopup, masterPopup_);
    bound_ = true;
  }
  DDX_EditInt(dx, kFuzzField, blueFuzz);
  DDX_EditInt(dx, kShiftField, blueShift);
  DDX_TextDouble(dx, kScaleField, blueScale);
  DDX_CBIndex(dx, kUnitPopup, unit);
  DDX_TextDouble(dx, kThresholdField, forceBoldThreshold);
  DDX_EditInt(dx, kOptionField, optionValue);
  if (dx->m_bSaveAndValidate)
    chosenMaster = std::max(0, masterPopup_.GetCurSel());
  else
    masterPopup_.SetCurSel(chosenMaster);
}

int CTTO_Blues::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  UpdateData(false);
  if (font) FillMasterPopup(*this, masterPopup_, kMasterPopup);
  currentMaster = chosenMaster = 0;
  LoadFromFont();
  UpdateData(false);
  return 1;
}

// Reads the current master's values, with the scale converted to the unit on show. The caller has
// to follow with UpdateData(false) to bring them into the fields.
void CTTO_Blues::LoadFromFont() {
  if (!font) return;
  // Keeps the index valid for a font with fewer masters than the one shown before.
  currentMaster = std::clamp(currentMaster, 0, std::min(MasterCountOf(font), kMaxMasters) - 1);
  const MASTERRECORD& m = font->masters.masters[currentMaster];
  blueFuzz = m.blue_fuzz;
  blueShift = m.blue_shift;
  blueScale = ShownBlueScale(m.blue_scale, unit);
  // The threshold and the option value belong to the whole font, so they stay the same whichever
  // master is chosen.
  forceBoldThreshold = font->masters.forceBoldThreshold;
  optionValue = font->bluesOptionValue;
}

void CTTO_Blues::StoreToFont() {
  if (!font) return;
  MASTERRECORD& m = font->masters.masters[currentMaster];
  m.blue_fuzz = blueFuzz;
  m.blue_shift = blueShift;
  // A scale shown as it was loaded keeps its stored value exactly.
  if (blueScale != ShownBlueScale(m.blue_scale, unit)) m.blue_scale = StoredBlueScale(blueScale, unit);
  font->masters.forceBoldThreshold = forceBoldThreshold;
  font->bluesOptionValue = optionValue;
}

void CTTO_Blues::OnMasterChosen() {
  UpdateData(true);
  // The fields still hold the old master's values, so they are stored before currentMaster takes
  // the popup's choice.
  StoreToFont();
  currentMaster = chosenMaster;
  LoadFromFont();
  UpdateData(false);
}

void CTTO_Blues::OnUnitChosen() {
  // The exchange below overwrites `unit`, and the number in the field was typed in the old one, so
  // the old unit is kept for the conversion.
  const int32_t before = unit;
  UpdateData(true);
  // Goes through the stored form to reach the new unit: 10 in unit 1 becomes about 33.33 in unit
  // 2. The font itself is not changed here.
  blueScale = ShownBlueScale(StoredBlueScale(blueScale, before), unit);
  UpdateData(false);
}

LRESULT CTTO_Blues::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kMasterPopup):
      OnMasterChosen();
      return 1;
    case kMsgControlNotify | uint32_t(kUnitPopup):
      OnUnitChosen();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}

// Standard stems ------------------------------------------------------------------------

namespace {

constexpr int32_t kStemsTexts[2] = {1362, 1358}, kStemValueFields[2] = {1363, 1359}, kAddStemButtons[2] = {1364, 1360},
                  kDeleteStemButtons[2] = {1365, 1361};
constexpr int32_t kAutoStemsButton = 1371, kForceBoldBox = 1199;

}  // namespace

CTTO_Stems::CTTO_Stems(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

int32_t* CTTO_Stems::SnapValues(int m, Direction d) const {
  MASTERRECORD& r = font->masters.masters[m];
  return d == kH ? r.stem_snap_h : r.stem_snap_v;
}

// One count per direction serves all masters, so AddStem and DeleteStem change the values of every
// master along with it. Like SnapValues, this needs a font.
int32_t& CTTO_Stems::SnapCount(Direction d) const {
  return d == kH ? font->info.stem_snap_h_num : font->info.stem_snap_v_num;
}

void CTTO_Stems::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kMasterPopup, masterPopup_);
    bound_ = true;
  }
  for (Direction d : {kH, kV}) {
    DDX_EditInt(dx, kStemValueFields[d], stemValue[d]);
    DDX_Text(dx, kStemsTexts[d], stemsText[d]);
  }
  // masterIndex is the popup's choice and `master` the one on show; OnMasterChosen brings them
  // together after storing.
  if (dx->m_bSaveAndValidate)
    masterIndex = std::max(0, masterPopup_.GetCurSel());
  else
    masterPopup_.SetCurSel(masterIndex);
  DDX_Value(dx, kForceBoldBox, forceBold);
}

int CTTO_Stems::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  UpdateData(false);
  for (Direction d : {kH, kV}) {
    SetButtonFace(*this, kAddStemButtons[d], kZoneAddIcon, "IDSD_ADD_STEM");
    SetButtonFace(*this, kDeleteStemButtons[d], kZoneDeleteIcon, "IDSD_DELETE_CURRENT_STEM");
  }
  if (AFXHost* button = GetDlgItem(kAutoStemsButton)) button->SetButtonIcon(3406);
  if (font) FillMasterPopup(*this, masterPopup_, kMasterPopup);
  master = masterIndex = 0;
  LoadFromFont();
  UpdateData(false);
  return 1;
}

// Writes the stems as one line of numbers and notes where each number ends. Stems 80 and 95 give
// "80 95 " with ends 2 and 5. SelectStemText and StemAtCaret rely on these ends, so this has to
// run after every change to the stems.
void CTTO_Stems::BuildText(Direction d) {
  std::string text;
  stemEnds[d].clear();
  for (int32_t v : stems[d]) {
    text += std::to_string(v);
    stemEnds[d].push_back(int32_t(text.size()));
    text += ' ';
  }
  stemsText[d] = text.c_str();
  if (GetPane()) SetDlgItemText(kStemsTexts[d], text.c_str());
}

// Highlights the selected number in the text. A stem starts one past the previous end, to step
// over the space: with ends 2 and 5, stem 1 covers 3 to 5.
void CTTO_Stems::SelectStemText(Direction d) {
  const int32_t s = selected[d];
  if (!GetPane() || s < 0 || s >= int32_t(stems[d].size())) return;
  if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(kStemsTexts[d])))
    edit->SetSel(s == 0 ? 0 : stemEnds[d][size_t(s - 1)] + 1, stemEnds[d][size_t(s)]);
}

// Deleting and typing a value need a selected stem; adding needs a font and room below kMaxStems.
void CTTO_Stems::UpdateButtons(Direction d) {
  if (!GetPane()) return;
  const int32_t count = int32_t(stems[d].size());
  EnableDlgItem(kAddStemButtons[d], font && count < kMaxStems);
  const bool editable = font && count >= 1 && selected[d] >= 0;
  EnableDlgItem(kDeleteStemButtons[d], editable);
  EnableDlgItem(kStemValueFields[d], editable);
}

// Loads one direction for the current master and selects its first stem. The text is set in the
// window directly, but the value field waits for the caller's UpdateData(false).
void CTTO_Stems::LoadStems(Direction d) {
  stems[d].clear();
  if (font) {
    const int32_t count = std::clamp(SnapCount(d), 0, int32_t(kMaxStems));
    const int32_t* values = SnapValues(master, d);
    stems[d].assign(values, values + count);
  }
  stemValue[d] = stems[d].empty() ? 0 : stems[d][0];
  BuildText(d);
  selected[d] = stems[d].empty() ? -1 : 0;
  SelectStemText(d);
  UpdateButtons(d);
}

void CTTO_Stems::LoadFromFont() {
  if (font) master = std::clamp(master, 0, std::min(MasterCountOf(font), kMaxMasters) - 1);
  LoadStems(kH);
  LoadStems(kV);
  if (font) forceBold = font->masters.masters[master].force_bold ? 1 : 0;
}

// Finds the stem for a caret position, the first match winning. With ends 2 and 5, positions 0 to
// 3 give stem 0 and 4 to 6 give stem 1. A position beyond the last stem gives 0, so callers must
// make sure there are stems.
int32_t CTTO_Stems::StemAtCaret(Direction d, int32_t caret) const {
  const std::vector<int32_t>& ends = stemEnds[d];
  for (size_t i = 0; i < ends.size(); ++i)
    if ((i == 0 || caret >= ends[i - 1]) && caret <= ends[i] + 1) return int32_t(i);
  return 0;
}

void CTTO_Stems::OnStemsClicked(Direction d) {
  auto* edit = dynamic_cast<CEdit*>(GetDlgItem(kStemsTexts[d]));
  if (!edit || stems[d].empty()) return;
  int32_t start = 0, end = 0;
  edit->GetSel(start, end);
  // The end of the selection is used, so a stem highlighted by SelectStemText is found again as
  // itself.
  const int32_t i = StemAtCaret(d, end);
  if (i != selected[d]) {
    selected[d] = i;
    stemValue[d] = stems[d][size_t(i)];
    UpdateData(false);
    UpdateButtons(d);
  }
  // Done even when the stem is unchanged, so that a click leaves the whole number highlighted.
  SelectStemText(d);
}

// Changes the selected stem in the page and in the current master; the other masters keep their
// values. The number comes from the value field, so that field is not written back.
void CTTO_Stems::SetStemValue(Direction d, int32_t value) {
  const int32_t s = selected[d];
  if (s < 0 || s >= int32_t(stems[d].size())) return;
  stemValue[d] = value;
  stems[d][size_t(s)] = value;
  if (font) SnapValues(master, d)[s] = value;
  BuildText(d);
  SelectStemText(d);
}

void CTTO_Stems::AddStem(Direction d) {
  if (int32_t(stems[d].size()) >= kMaxStems) return;
  // A new stem starts as a copy of the last one, or as 0 in an empty list.
  const int32_t v = stems[d].empty() ? 0 : stems[d].back();
  stems[d].push_back(v);
  stemValue[d] = v;
  if (font) {
    int32_t& count = SnapCount(d);
    count = std::clamp(count, 0, kMaxStems - 1);
    // Every master gets the value in the new place, since the raised count makes that place valid
    // in all of them. The clamp above keeps the place inside kMaxStems.
    for (int32_t m = 0; m < std::min(MasterCountOf(font), kMaxMasters); ++m) SnapValues(m, d)[count] = v;
    ++count;
  }
  selected[d] = int32_t(stems[d].size()) - 1;
  BuildText(d);
  SelectStemText(d);
  UpdateData(false);
  UpdateButtons(d);
}

void CTTO_Stems::DeleteStem(Direction d) {
  const int32_t s = selected[d];
  if (!font || s < 0 || s >= int32_t(stems[d].size())) return;
  stems[d].erase(stems[d].begin() + s);
  int32_t& count = SnapCount(d);
  for (int32_t m = 0; m < std::min(MasterCountOf(font), kMaxMasters); ++m) {
    int32_t* values = SnapValues(m, d);
    // Moves later stems down one place in each master: with three stems and the first deleted,
    // places 1 and 2 move to 0 and 1. The shared count is lowered after all masters are done.
    for (int32_t i = s; i + 1 < std::min(count, kMaxStems); ++i) values[i] = values[i + 1];
  }
  count = std::max(0, count - 1);
  BuildText(d);
  // The next stem takes the selection, or the new last one when the end was deleted. An empty list
  // gives -1, which makes the value field show 0.
  selected[d] = std::min(s, int32_t(stems[d].size()) - 1);
  SelectStemText(d);
  UpdateButtons(d);
  stemValue[d] = selected[d] >= 0 ? stems[d][size_t(selected[d])] : 0;
  UpdateData(false);
}

void CTTO_Stems::OnMasterChosen() {
  UpdateData(true);
  // Must come before `master` changes, as StoreToFont writes the force bold box into the master on
  // show.
  StoreToFont();
  master = masterIndex;
  LoadFromFont();
  UpdateData(false);
}

// Lets AutoStems work on the current master, then reloads both directions from the font.
void CTTO_Stems::OnAutoStems() {
  if (!font) return;
  AutoStems(font, master, 6, 6, false, AfxGetOptionsOrDefaults());
  LoadStems(kH);
  LoadStems(kV);
  // With a single master the force bold box follows the weight name: a class above 500 checks it.
  // The font gets the box's state later, in StoreToFont.
  if (MasterCountOf(font) == 1) forceBold = WeightClassFromName(font->info.weight) > 500 ? 1 : 0;
  UpdateData(false);
}

// The stem values are in the font already, since each edit writes them. This stores the force bold
// flag and fills the TrueType stem records from the current master's stems.
void CTTO_Stems::StoreToFont() {
  if (!font) return;
  TTINFO& tt = font->ttInfo;
  const int upm = font->info.upm;
  for (Direction d : {kH, kV}) {
    EXARRAY<TTINFO_STEMRECORD>& records = d == kH ? tt.hstem_data : tt.vstem_data;
    // A direction that already has TrueType records is left alone, so later stem edits do not
    // alter records once they exist.
    if (records.count != 0) continue;
    const int32_t* values = SnapValues(master, d);
    for (int32_t i = 0; i < std::clamp(SnapCount(d), 0, kMaxStems); ++i)
      *records.GetAt(records.count) = TTINFO_STEMRECORD(values[i], upm);
  }
  font->masters.masters[master].force_bold = forceBold ? 1 : 0;
}

// Copies stems and force bold flags master by master, so the master counts must match; a mismatch
// is announced in mode 1 alone. The TrueType stem records are not part of the copy.
int CTTO_Stems::CopyFromFont(FONT* source, int mode) {
  if (!source || !font) return 1;
  if (MasterCountOf(source) != MasterCountOf(font)) {
    if (mode == 1) FrameMessage(this, FrameText("IDSD_IT_IS_NOT_POSSIBLE_TO_COPY_STEMS"), "", "IDSD_OK", nullptr);
    return 1;
  }
  // The limited counts are stored first and then serve as the copy lengths, which keeps the copies
  // below within kMaxStems.
  font->info.stem_snap_h_num = std::clamp(source->info.stem_snap_h_num, 0, kMaxStems);
  font->info.stem_snap_v_num = std::clamp(source->info.stem_snap_v_num, 0, kMaxStems);
  for (int32_t m = 0; m < std::min(MasterCountOf(font), kMaxMasters); ++m) {
    const MASTERRECORD& from = source->masters.masters[m];
    MASTERRECORD& to = font->masters.masters[m];
    to.force_bold = from.force_bold;
    std::copy(from.stem_snap_h, from.stem_snap_h + font->info.stem_snap_h_num, to.stem_snap_h);
    std::copy(from.stem_snap_v, from.stem_snap_v + font->info.stem_snap_v_num, to.stem_snap_v);
  }
  if (mode == 1) {
    LoadFromFont();
    UpdateData(false);
  }
  return 1;
}

LRESULT CTTO_Stems::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  for (Direction d : {kH, kV}) {
    if (message == (kMsgControlNotify | uint32_t(kStemsTexts[d]))) {
      OnStemsClicked(d);
      return 1;
    }
    if (message == (kMsgControlNotify | uint32_t(kStemValueFields[d]))) {
      SetStemValue(d, GetFieldNumber(kStemValueFields[d]));
      return 1;
    }
    if (message == (kMsgControlNotify | uint32_t(kAddStemButtons[d]))) {
      AddStem(d);
      return 1;
    }
    // The delete button is answered under two kinds of notice, both leading to the same deletion.
    if (message == (kMsgControlNotify | uint32_t(kDeleteStemButtons[d])) ||
        message == (kMsgButtonNotify | uint32_t(kDeleteStemButtons[d]))) {
      DeleteStem(d);
      return 1;
    }
  }
  switch (message) {
    case kMsgControlNotify | uint32_t(kMasterPopup):
      OnMasterChosen();
      return 1;
    case kMsgControlNotify | uint32_t(kAutoStemsButton):
      OnAutoStems();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}
