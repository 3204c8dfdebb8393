// The Stems page of the hinting sheet.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "controls/panels/font_select_dlg.h"
#include "controls/panels/msg_dlg.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/text_encoding.h"
#include "windows/hinting/tth_sheet.h"
#include "windows/hinting/tth_sheet_shared.h"

namespace {

constexpr int32_t kStList = 1503, kStName = 1790, kStWidth = 1556, kStPpm1 = 2217, kStResetButton = 1559,
                  kStOptimizeButton = 1561;
// PPM2 .. PPM6.
constexpr int32_t kStPpmFields[5] = {1553, 1554, 1567, 1571, 1573};
constexpr uint32_t kStVertical = 33250, kStHorizontal = 33251, kStAddV = 33256, kStDelete = 33257, kStCopy = 33258,
                   kStOptimize = 33259, kStReset = 33260, kStAddH = 33261, kStImport = 33262;
// Each row's item data holds the stem's array index in the low 15 bits, and this bit tells the
// array: 0x8002 is vstem_data[2], plain 2 is hstem_data[2]. Indexes must stay below 0x8000 or they
// would run into the bit.
constexpr intptr_t kStVerticalBit = 0x8000;

// Lets callers loop over the separate threshold members: k from 0 to 4 gives ppm2 to ppm6, in the
// order of kStPpmFields. ppm1 is not among them, so callers treat it by itself. k is not
// range-checked.
uint16_t* StThresholds(TTINFO_STEMRECORD& s, int k) {
  uint16_t* all[5] = {&s.ppm2, &s.ppm3, &s.ppm4, &s.ppm5, &s.ppm6};
  return all[k];
}

// The length is bounded by the field, so a name that fills it without a terminating zero is still
// read correctly.
std::string StName(const TTINFO_STEMRECORD& s) { return std::string(s.name, strnlen(s.name, sizeof s.name)); }

// Resets the record first, so nothing an array slot held before survives. The format takes the
// width as its one argument: "X: %d" with width 80 gives "X: 80". With a null format the caller
// writes the name.
void StNewStem(TTINFO_STEMRECORD* s, int width, int upm, const char* format) {
  *s = TTINFO_STEMRECORD();
  s->SetWidth(width, upm);
  if (format) std::snprintf(s->name, sizeof s->name, format, width);
}

}  // namespace

// Bit 1 shows the horizontal stems, bit 2 the vertical ones, 3 both. Being static, the choice is
// shared by all instances of the page and outlives each of them.
int16_t CTTHPage_Stems::stemListMode = 3;
int32_t CTTHPage_Stems::stemSortColumn = 0;

// Turns a row's item data into its stem, or null when the value is negative or the index is past
// the array's end. The pointer goes into the live array, so fetch it again after stems are added
// or removed.
TTINFO_STEMRECORD* CTTHPage_Stems::StemOf(intptr_t value) {
  if (value < 0) return nullptr;
  EXARRAY<TTINFO_STEMRECORD>& stems = (value & kStVerticalBit) ? ttInfo.vstem_data : ttInfo.hstem_data;
  const int32_t index = int32_t(value & 0x7FFF);
  return index < stems.count ? &stems.data[index] : nullptr;
}

int CTTHPage_Stems::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (!list.GetPane()) list.SubclassDlgItem(kStList, this);
  static const char* const kHeads[] = {"IDSD_TTH_NAME", "IDSD_TTH_WIDTH", "IDSD_PPM1", "IDSD_PPM2",
                                       "IDSD_PPM3",     "IDSD_PPM4",      "IDSD_PPM5", "IDSD_PPM6"};
  // The columns stand over the fields of the current stem.
  int32_t listLeft = 0, right = 0, width = 0, ppm1 = 0, ppm2 = 0, ppm3 = 0;
  TthPaneEdges(*this, kStList, &listLeft, &right);
  TthPaneEdges(*this, kStWidth, &width, &right);
  TthPaneEdges(*this, kStPpm1, &ppm1, &right);
  TthPaneEdges(*this, kStPpmFields[0], &ppm2, &right);
  TthPaneEdges(*this, kStPpmFields[1], &ppm3, &right);
  // The distance between two neighbouring threshold fields serves as the width of the threshold
  // columns. Fields at 200 and 240 give 40; panes that are not found both report 0, and the
  // minimum of 20 applies.
  const int32_t step = std::max(ppm3 - ppm2, 20);
  // Each boundary lies 5 left of the field below it. With the list at 10, the width field at 110
  // and the first threshold at 160, the name column gets 95 and the width column 50.
  const int32_t widths[8] = {
      std::max(width - 5 - listLeft, 40), std::max(ppm1 - 5 - (width - 5), 30), step, step, step, step, step, step - 2};
  for (int c = 0; c < 8; ++c) list.InsertColumn(c, TthSheetText(kHeads[c]).c_str(), 0, widths[c]);
  list.SetExtendedStyle(33);
  if (font) {
    // LoadInfo has to come first, because TakeAsLoaded takes its counts and widths from ttInfo.
    LoadInfo();
    TakeAsLoaded();
  }
  FillList();
  UpdateData(false);
  return 1;
}

// Makes the present ttInfo the starting point for later edits: each map entry points to its own
// index again, and the widths are noted so that StoreToFont can recognise a removed stem that was
// added anew. It runs after loading and after each completed store.
void CTTHPage_Stems::TakeAsLoaded() {
  loadedHCount = ttInfo.hstem_data.count;
  loadedVCount = ttInfo.vstem_data.count;
  hMap.assign(size_t(loadedHCount), 0);
  vMap.assign(size_t(loadedVCount), 0);
  hLoadedWidths.assign(size_t(loadedHCount), 0);
  vLoadedWidths.assign(size_t(loadedVCount), 0);
  for (int32_t i = 0; i < loadedHCount; ++i)
    hMap[size_t(i)] = i, hLoadedWidths[size_t(i)] = ttInfo.hstem_data.data[i].width;
  for (int32_t i = 0; i < loadedVCount; ++i)
    vMap[size_t(i)] = i, vLoadedWidths[size_t(i)] = ttInfo.vstem_data.data[i].width;
  stemsRemoved = 0;
}

void CTTHPage_Stems::DoDataExchange(CDataExchange* dx) { CPropertyPage::DoDataExchange(dx); }

// Finds the stem through the row's item data and not the row number, since sorting makes the two
// differ.
void CTTHPage_Stems::FillRow(int32_t row) {
  TTINFO_STEMRECORD* s = StemOf(list.GetItemData(row));
  if (!s) return;
  char text[16];
  list.SetItemText(row, 0, StName(*s).c_str());
  std::snprintf(text, sizeof text, "%d", int(s->width));
  list.SetItemText(row, 1, text);
  std::snprintf(text, sizeof text, "%d", int(s->ppm1));
  list.SetItemText(row, 2, text);
  for (int k = 0; k < 5; ++k) {
    std::snprintf(text, sizeof text, "%d", int(*StThresholds(*s, k)));
    list.SetItemText(row, 3 + k, text);
  }
}

void CTTHPage_Stems::SetControlStates() {
  // currentRow keeps its value when the list's selection is cleared, so the selection has to be
  // tested as well.
  const bool on = list.GetSelectedCount() > 0 && currentRow >= 0;
  for (int32_t id : {kStName, kStWidth, kStPpm1}) EnableDlgItem(id, on);
  for (int32_t id : kStPpmFields) EnableDlgItem(id, on);
  for (uint32_t id = kStVertical; id <= kStImport; ++id) {
    if (!FindChildPane(int32_t(id))) continue;
    bool checked = false;
    EnableDlgItem(int32_t(id), CommandState(id, &checked));
    if (id == kStVertical || id == kStHorizontal) {
      // Setting a button's value can come back as a control notification. While this counter is
      // above zero WindowProc swallows it; otherwise refreshing the buttons would switch the list
      // mode.
      ++settingStates_;
      SetDlgItemValue(int32_t(id), checked ? 1 : 0);
      --settingStates_;
    }
  }
  // These two buttons have IDs of their own outside the command range, so the loop above does not
  // reach them.
  EnableDlgItem(kStResetButton, CommandState(kStReset, nullptr));
  EnableDlgItem(kStOptimizeButton, CommandState(kStOptimize, nullptr));
}

// Row -1 means no current stem; the fields then keep their last contents.
void CTTHPage_Stems::SelectRow(int32_t row) {
  list.SelectOnly(row);
  currentRow = row;
  if (row >= 0) ShowStem(row);
}

// Rebuilds the rows from ttInfo in array order and selects the first one, so an earlier selection
// or sort order is lost. The updating flag keeps the list's own change notifications from being
// taken for user input meanwhile.
void CTTHPage_Stems::FillList() {
  updating = 1;
  list.DeleteAllItems();
  auto add = [&](EXARRAY<TTINFO_STEMRECORD>& stems, intptr_t bit, const char* format) {
    for (int32_t i = 0; i < stems.count; ++i) {
      TTINFO_STEMRECORD& s = stems.data[i];
      // The name is written into the page's record, not just into the row, so a later store
      // carries it to the font.
      if (!s.name[0]) std::snprintf(s.name, sizeof s.name, format, int(s.width));
      const int32_t row = list.InsertItem(list.GetItemCount(), StName(s).c_str());
      list.SetItemData(row, i + bit);
      FillRow(row);
    }
  };
  if (font) {
    if (stemListMode & 1) add(ttInfo.hstem_data, 0, "Y: %d");
    if (stemListMode & 2) add(ttInfo.vstem_data, kStVerticalBit, "X: %d");
  }
  SelectRow(list.GetItemCount() > 0 ? 0 : -1);
  updating = 0;
  SetControlStates();
}

void CTTHPage_Stems::ShowStem(int32_t row) {
  TTINFO_STEMRECORD* s = font && row >= 0 ? StemOf(list.GetItemData(row)) : nullptr;
  if (!s) return;
  // Writing to the fields raises change notifications, which OnFieldChanged ignores while updating
  // is set. The old value is put back instead of 0, because FillList gets here through SelectRow
  // with the flag already set and still needs it.
  const int32_t was = updating;
  updating = 1;
  WriteNumber(kStWidth, s->width);
  WriteNumber(kStPpm1, s->ppm1);
  for (int k = 0; k < 5; ++k) WriteNumber(kStPpmFields[k], *StThresholds(*s, k));
  SetDlgItemText(kStName, StName(*s).c_str());
  updating = was;
}

// A change in any field stores the name. Beyond that, either a new width is taken and the
// thresholds start afresh, or the typed thresholds are taken; one call never does both.
void CTTHPage_Stems::OnFieldChanged() {
  if (updating || currentRow < 0 || !font) return;
  TTINFO_STEMRECORD* s = StemOf(list.GetItemData(currentRow));
  if (!s) return;
  TthCopyName(s->name, sizeof s->name, GetDlgItemText(kStName).c_str());
  int32_t width = 0;
  // An unreadable or negative width counts as unchanged, so the stem keeps its width while the
  // user is still typing.
  const bool widthChanged = ReadNumber(kStWidth, &width) && width >= 0 && width != s->width;
  updating = 1;
  if (widthChanged) {
    // The old thresholds belong to the old width. They are zeroed before SetWidth, since zeroing
    // afterwards would wipe any it writes; the fields then show what the record holds.
    s->ppm1 = 0;
    for (int k = 0; k < 5; ++k) *StThresholds(*s, k) = 0;
    s->SetWidth(width, font->UnitsPerEm());
    WriteNumber(kStPpm1, 0);
    for (int k = 0; k < 5; ++k) WriteNumber(kStPpmFields[k], *StThresholds(*s, k));
  } else {
    int32_t v = 0;
    // A field without a usable number leaves its threshold as it was.
    if (ReadNumber(kStPpm1, &v) && v >= 0) s->ppm1 = uint16_t(v);
    for (int k = 0; k < 5; ++k)
      if (ReadNumber(kStPpmFields[k], &v) && v >= 0) *StThresholds(*s, k) = uint16_t(v);
  }
  updating = 0;
  FillRow(currentRow);
  SetModified(true);
}

// The new stem goes to the end of its array, so no loaded stem changes its index and the maps need
// no entry for it.
void CTTHPage_Stems::AddStem(bool vertical) {
  if (!font) return;
  EXARRAY<TTINFO_STEMRECORD>& stems = vertical ? ttInfo.vstem_data : ttInfo.hstem_data;
  const int32_t index = stems.count;
  // Asking for the element at index count makes the array one longer. The next line goes through
  // stems.data again and keeps no pointer from before.
  StNewStem(stems.GetAt(index), 100, font->UnitsPerEm(), nullptr);
  std::snprintf(stems.data[index].name, sizeof stems.data[index].name, "%s", "<unnamed>");
  const int32_t row = list.InsertItem(list.GetItemCount(), "<unnamed>");
  list.SetItemData(row, index + (vertical ? kStVerticalBit : 0));
  FillRow(row);
  SelectRow(row);
  SetControlStates();
  SetModified(true);
}

void CTTHPage_Stems::DeleteStem() {
  if (!font || currentRow < 0) return;
  stemsRemoved = 1;
  const intptr_t value = list.GetItemData(currentRow);
  const bool vertical = (value & kStVerticalBit) != 0;
  const int32_t d = int32_t(value & 0x7FFF);
  EXARRAY<TTINFO_STEMRECORD>& stems = vertical ? ttInfo.vstem_data : ttInfo.hstem_data;
  if (d >= stems.count) return;
  stems.RemoveAt(d);
  // A stem added since loading has an index above those in the map, so removing it changes no
  // entry.
  TthRemoveFromMap(vertical ? vMap : hMap, d);
  list.DeleteItem(currentRow);
  // Later stems of the same direction have moved down by one in the array, and their rows must
  // follow. After vertical stem 2 is removed, 0x8005 becomes 0x8004; the index is above 0 here, so
  // the subtraction cannot disturb the direction bit.
  for (int32_t r = 0; r < list.GetItemCount(); ++r) {
    const intptr_t v = list.GetItemData(r);
    if (((v & kStVerticalBit) != 0) == vertical && (v & 0x7FFF) > d) list.SetItemData(r, v - 1);
  }
  const int32_t count = list.GetItemCount();
  // The row that moves up into the gap becomes current. After the last of five rows, row 4, is
  // deleted, row 3 is taken; an empty list gives -1.
  SelectRow(count == 0 ? -1 : std::min(currentRow, count - 1));
  SetControlStates();
  SetModified(true);
}

// Works on both arrays, whatever the list shows and whichever stem is selected. As in
// OnFieldChanged, zeroing comes before SetWidth.
void CTTHPage_Stems::ResetThresholds() {
  if (!font) return;
  for (EXARRAY<TTINFO_STEMRECORD>* stems : {&ttInfo.hstem_data, &ttInfo.vstem_data})
    for (int32_t i = 0; i < stems->count; ++i) {
      TTINFO_STEMRECORD& s = stems->data[i];
      s.ppm1 = 0;
      for (int k = 0; k < 5; ++k) *StThresholds(s, k) = 0;
      s.SetWidth(s.width, font->UnitsPerEm());
    }
}

// The reset comes first, so thresholds typed by hand are discarded and do not carry over into the
// result.
void CTTHPage_Stems::OptimizeThresholds() {
  if (!font) return;
  ResetThresholds();
  ttInfo.OptimizeStemThresholds();
}

// Takes the stem values of the first master; stems already on the page stay.
void CTTHPage_Stems::CopyPostScriptStems() {
  if (!font) return;
  const MASTERRECORD& m = font->masters.masters[0];
  auto copy = [&](EXARRAY<TTINFO_STEMRECORD>& stems, const int32_t* values, int n, const char* format) {
    for (int k = 0; k < n; ++k) {
      bool known = false;
      // Stems are compared by width alone, and those just added count too: with 80 present, the
      // values 80, 92, 92 add a single 92.
      for (int32_t i = 0; i < stems.count; ++i) known = known || stems.data[i].width == values[k];
      if (!known) StNewStem(stems.GetAt(stems.count), values[k], font->UnitsPerEm(), format);
    }
  };
  // A PostScript StemSnap array holds at most 12 values, and the clamp keeps the loop within that.
  copy(ttInfo.vstem_data, m.stem_snap_v, std::clamp(font->info.stem_snap_v_num, 0, 12), "Y: %d");
  copy(ttInfo.hstem_data, m.stem_snap_h, std::clamp(font->info.stem_snap_h_num, 0, 12), "X: %d");
}

// Appends each stem of the source, even when its width is already there. A null source, as when no
// font was chosen, adds nothing.
void CTTHPage_Stems::ImportStems(FONT* source) {
  if (!font || !source) return;
  const MASTERRECORD& m = source->masters.masters[0];
  auto copy = [&](EXARRAY<TTINFO_STEMRECORD>& to, const EXARRAY<TTINFO_STEMRECORD>& from, const int32_t* snap,
                  const char* format) {
    for (int32_t i = 0; i < from.count; ++i) {
      TTINFO_STEMRECORD s;
      s.Assign(from.data[i]);
      // A stem without a width takes the source's PostScript value at the same index, which exists
      // for the first 12. This comes before the naming, because the default name shows the width.
      if (s.width == 0 && i < 12) s.width = uint16_t(snap[i]);
      if (!s.name[0]) std::snprintf(s.name, sizeof s.name, format, int(s.width));
      *to.GetAt(to.count) = s;
    }
  };
  copy(ttInfo.vstem_data, source->ttInfo.vstem_data, m.stem_snap_v, "Y: %d");
  copy(ttInfo.hstem_data, source->ttInfo.hstem_data, m.stem_snap_h, "X: %d");
}

// Reorders rows and leaves the arrays alone, so the stem numbers that the glyph commands use do
// not change. The comparison captures nothing and gets the page and column through the data
// argument.
void CTTHPage_Stems::SortBy(int32_t column) {
  stemSortColumn = column;
  struct Context {
    CTTHPage_Stems* page;
    int32_t column;
  } context{this, column};
  list.SortItems(
      [](intptr_t a, intptr_t b, intptr_t data) {
        auto* c = reinterpret_cast<Context*>(data);
        const TTINFO_STEMRECORD* x = c->page->StemOf(a);
        const TTINFO_STEMRECORD* y = c->page->StemOf(b);
        if (!x || !y) return 0;
        auto value = [&](const TTINFO_STEMRECORD* s) -> int {
          if (c->column == 1) return s->width;
          if (c->column == 2) return s->ppm1;
          // Columns 3 to 7 show ppm2 to ppm6, hence the offset of 3.
          if (c->column >= 3 && c->column <= 7) return *StThresholds(const_cast<TTINFO_STEMRECORD&>(*s), c->column - 3);
          return 0;
        };
        if (c->column == 0) return std::strncmp(x->name, y->name, sizeof x->name);
        return value(x) < value(y) ? -1 : value(x) > value(y) ? 1 : 0;
      },
      reinterpret_cast<intptr_t>(&context));
  // The selected stem may now stand in another row. Without this, currentRow would name whichever
  // stem moved into the old place, and the fields would edit that one.
  if (const int32_t row = list.FirstSelectedRow(); row >= 0) {
    currentRow = row;
    list.EnsureVisible(row);
  }
}

// Nothing reaches the font before the question is answered: a No leaves the font as it was and the
// page's edits in place.
void CTTHPage_Stems::StoreToFont() {
  if (!font) return;
  UpdateData(true);
  // Added stems go to the end and shift no index, so without a removal every reference still fits.
  // Without glyph commands there is nothing to renumber.
  const bool ask = stemsRemoved && TthFontHasCommands(*font);
  if (ask && !TthAskRemoved(this, "IDSD_ONE_OR_MORE_STANDARD_STEMS_WERE_REMOVED")) return;
  font->ttInfo.hstem_data.Assign(ttInfo.hstem_data);
  font->ttInfo.vstem_data.Assign(ttInfo.vstem_data);
  if (ask) {
    // A removed stem whose width is there again keeps its links.
    auto recover = [](std::vector<int32_t>& map, const std::vector<int32_t>& widths,
                      const EXARRAY<TTINFO_STEMRECORD>& now) {
      for (size_t i = 0; i < map.size(); ++i) {
        // Say widths 80 and 100 were loaded, 80 was deleted and a new 80 added. The map is {-1, 0}
        // and the widths are now 100, 80, so entry 0 becomes 1 and its links survive.
        if (map[i] != -1) continue;
        for (int32_t j = 0; j < now.count; ++j)
          if (now.data[j].width == widths[i]) {
            map[i] = j;
            break;
          }
      }
    };
    recover(hMap, hLoadedWidths, ttInfo.hstem_data);
    recover(vMap, vLoadedWidths, ttInfo.vstem_data);
    // The null zone maps leave the align commands untouched.
    TthRenumberGlyphCommands(*font, nullptr, nullptr, &hMap, &vMap);
  }
  // What was stored is the new start: a second store renumbers nothing.
  TakeAsLoaded();
  NotifyOwner(true);
}

// Used for enabling controls, for answering state queries and as the check before a command runs.
// checked may be null and is written for the two view switches alone, so callers set it to false
// beforehand.
bool CTTHPage_Stems::CommandState(uint32_t id, bool* checked) const {
  const bool selected = list.GetSelectedCount() > 0;
  switch (id) {
    case kStVertical:
      if (checked) *checked = (stemListMode & 2) != 0;
      return font != nullptr;
    case kStHorizontal:
      if (checked) *checked = (stemListMode & 1) != 0;
      return font != nullptr;
    case kStAddV:
    case kStAddH:
      return true;
    case kStDelete:
      return font && selected && currentRow >= 0;
    case kStCopy:
      return font && (font->info.stem_snap_h_num > 0 || font->info.stem_snap_v_num > 0);
    case kStOptimize:
    case kStReset:
      return font && selected;
    case kStImport:
      return font && TheFontList().Count() > 1;
    default:
      return false;
  }
}

// The low 16 bits of a message carry the control or command ID, the high bits its kind. Button
// presses are rewritten as command messages further down, so both take the same path.
LRESULT CTTHPage_Stems::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const uint32_t id = message & 0xFFFFu;
  const uint32_t kind = message & 0xFFFF0000u;
  if ((kind == kMsgControlNotify || kind == kMsgTextChanged) &&
      (id == uint32_t(kStName) || id == uint32_t(kStWidth) || id == uint32_t(kStPpm1) ||
       std::find(std::begin(kStPpmFields), std::end(kStPpmFields), int32_t(id)) != std::end(kStPpmFields))) {
    OnFieldChanged();
    return 1;
  }
  if (id == uint32_t(kStList)) {
    if (kind == (0xD0000000u | (kLVNItemChanged << 16))) {
      if (!updating) {
        const int32_t row = list.FirstSelectedRow();
        // Clearing the selection gives row -1; currentRow then stays, and SetControlStates
        // disables the fields.
        if (row >= 0 && row != currentRow) {
          currentRow = row;
          ShowStem(row);
        }
        SetControlStates();
      }
      return 0;
    }
    if (kind == (0xD0000000u | (kLVNEndLabelEdit << 16))) {
      auto* record = reinterpret_cast<LCLC_Notify*>(lParam);
      const int32_t row = record ? int32_t(record->w[3]) : -1;
      TTINFO_STEMRECORD* s = font && row >= 0 ? StemOf(list.GetItemData(row)) : nullptr;
      if (s) {
        // The stored name may be shorter than the typed one, so the row and the field are set
        // again from the record.
        TthCopyName(s->name, sizeof s->name, list.GetItemText(row, 0).c_str());
        list.SetItemText(row, 0, StName(*s).c_str());
        SetDlgItemText(kStName, StName(*s).c_str());
        SetModified(true);
      }
      return 0;
    }
    if (kind == (0xD0000000u | (kLVNColumnClick << 16))) {
      auto* record = reinterpret_cast<LCLC_Notify*>(lParam);
      if (record) SortBy(int32_t(record->w[4]));
      return 0;
    }
  }
  if (kind == kMsgControlNotify && (id == uint32_t(kStResetButton) || id == uint32_t(kStOptimizeButton))) {
    message = kMsgCommand | (id == uint32_t(kStResetButton) ? kStReset : kStOptimize);
  } else if (kind == kMsgControlNotify && id >= kStVertical && id <= kStImport) {
    // The page's buttons carry the commands' IDs.
    if (settingStates_) return 1;
    message = kMsgCommand | id;
  }
  if ((message & 0xF0000000u) == kMsgCommandState && id >= kStVertical && id <= kStImport) {
    bool checked = false;
    const bool on = CommandState(id, &checked);
    return TthAnswerState(lParam, on, checked);
  }
  if ((message & 0xF0000000u) == kMsgCommand && id >= kStVertical && id <= kStImport) {
    // A command can arrive while it is disabled, so its state is tested again before anything
    // changes.
    if (!CommandState(id, nullptr)) return 1;
    switch (id) {
      case kStVertical:
        // Switching off one direction turns the other on, so the list never ends up showing
        // neither: 3 becomes 1, 1 becomes 3, and 2 becomes 1.
        stemListMode = (stemListMode & 2) ? 1 : 3;
        FillList();
        break;
      case kStHorizontal:
        stemListMode = (stemListMode & 1) ? 2 : 3;
        FillList();
        break;
      case kStAddV:
      case kStAddH:
        AddStem(id == kStAddV);
        break;
      case kStDelete:
        DeleteStem();
        break;
      case kStCopy:
        CopyPostScriptStems();
        FillList();
        SetModified(true);
        break;
      case kStOptimize:
      case kStReset:
        id == kStOptimize ? OptimizeThresholds() : ResetThresholds();
        FillList();
        SetModified(true);
        break;
      case kStImport:
        ImportStems(TthChooseOtherFont(this, font));
        FillList();
        SetModified(true);
        break;
      default:
        break;
    }
    SetControlStates();
    return 1;
  }
  return CTTHPage_Core::WindowProc(message, wParam, lParam);
}
