// The Zones page of the hinting sheet.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "controls/panels/msg_dlg.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_services.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/mm_design.h"
#include "windows/hinting/tth_sheet.h"
#include "windows/hinting/tth_sheet_shared.h"

namespace {

constexpr int32_t kZnTopList = 2203, kZnBottomList = 1504;
constexpr int32_t kZnTopName = 2204, kZnTopBottomLine = 2198, kZnTopTopLine = 2200, kZnTopWidth = 2202;
constexpr int32_t kZnBottomName = 2205, kZnBottomTopLine = 2207, kZnBottomBottomLine = 2209, kZnBottomWidth = 2211;
constexpr uint32_t kZnAddTop = 33749, kZnAddBottom = 33750, kZnDelBottom = 33751, kZnDelTop = 33752, kZnCopy = 33799,
                   kZnImport = 33800, kZnExport = 33825;

std::string ZnName(const TTZONE& z) { return std::string(z.name, strnlen(z.name, sizeof z.name)); }

// Names do not count: two zones with the same position and height are the same zone.
bool ZnSameZone(const TTZONE& a, const TTZONE& b) { return a.position == b.position && a.height == b.height; }

}  // namespace

int32_t CTTHPage_Zones::zoneSortColumn = 0;

int CTTHPage_Zones::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (auto [list, id] : {std::pair{&topList, kZnTopList}, std::pair{&bottomList, kZnBottomList}}) {
    if (!list->GetPane()) list->SubclassDlgItem(id, this);
    static const char* const kHeads[] = {"IDSD_TTH_NAME", "IDSD_V0", "IDSD_V1", "IDSD_DV"};
    // A third of the room beside the scroll bar for the name, two ninths
    // for each number.
    int32_t left = 0, right = 0;
    TthPaneEdges(*this, id, &left, &right);
    // The minimum of 90 keeps the columns usable when the list's pane is not found and both edges
    // are 0.
    const int32_t w = std::max(right - left - GetSystemMetrics(2), 90);
    // A usable width of 180 gives 60 for the name and 40 for each number.
    for (int c = 0; c < 4; ++c) list->InsertColumn(c, TthSheetText(kHeads[c]).c_str(), 0, c == 0 ? w / 3 : 2 * w / 9);
    list->SetExtendedStyle(33);
  }
  if (font) {
    // TakeAsLoaded reads ttInfo, so the zones must be loaded before it runs.
    LoadInfo();
    TakeAsLoaded();
  }
  FillLists();
  return 1;
}

// Makes the present zones the starting point: each map entry points to its own index, and position
// and height are noted so that StoreToFont can find a removed zone that was entered again. It runs
// after loading and after each completed store.
void CTTHPage_Zones::TakeAsLoaded() {
  loadedTopCount = ttInfo.top_zones.count;
  loadedBottomCount = ttInfo.bottom_zones.count;
  topMap.resize(size_t(loadedTopCount));
  bottomMap.resize(size_t(loadedBottomCount));
  topOriginals.resize(size_t(loadedTopCount));
  bottomOriginals.resize(size_t(loadedBottomCount));
  // Packs the position into the low and the height into the high 16 bits. The casts to uint16_t
  // keep a negative position from spreading its sign into the height: position -10 with height 10
  // gives 0x000AFFF6.
  auto word = [](const TTZONE& z) { return uint32_t(uint16_t(z.position)) | (uint32_t(uint16_t(z.height)) << 16); };
  for (int32_t i = 0; i < loadedTopCount; ++i)
    topMap[size_t(i)] = i, topOriginals[size_t(i)] = word(ttInfo.top_zones.data[i]);
  for (int32_t i = 0; i < loadedBottomCount; ++i)
    bottomMap[size_t(i)] = i, bottomOriginals[size_t(i)] = word(ttInfo.bottom_zones.data[i]);
  zonesRemoved = 0;
}

// The fields of both sides pass through one exchange. An UpdateData call made for a top zone
// therefore also reads or rewrites the bottom zone's fields, and the members must be right for
// both.
void CTTHPage_Zones::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_EditInt(dx, kZnTopWidth, topWidth);
  DDX_EditInt(dx, kZnTopBottomLine, topBottomLine);
  DDX_EditInt(dx, kZnTopTopLine, topTopLine);
  DDX_EditInt(dx, kZnBottomWidth, bottomWidth);
  DDX_EditInt(dx, kZnBottomTopLine, bottomTopLine);
  DDX_EditInt(dx, kZnBottomBottomLine, bottomBottomLine);
  DDX_Text(dx, kZnTopName, topName);
  DDX_Text(dx, kZnBottomName, bottomName);
}

void CTTHPage_Zones::FillRow(bool top, int32_t row) {
  CStemListCtrl& list = top ? topList : bottomList;
  const EXARRAY<TTZONE>& zones = top ? ttInfo.top_zones : ttInfo.bottom_zones;
  // Item data is the zone's index in its array, which differs from the row number once the list is
  // sorted.
  const intptr_t at = list.GetItemData(row);
  if (at < 0 || at >= zones.count) return;
  const TTZONE& z = zones.data[at];
  char text[16];
  list.SetItemText(row, 0, ZnName(z).c_str());
  std::snprintf(text, sizeof text, "%d", int(z.position));
  list.SetItemText(row, 1, text);
  // A top zone reaches up from its position, a bottom zone down: position 700 with height 12 shows
  // 712 at the top, position 0 with height 12 shows -12 at the bottom.
  std::snprintf(text, sizeof text, "%d", int(top ? z.position + z.height : z.position - z.height));
  list.SetItemText(row, 2, text);
  std::snprintf(text, sizeof text, "%d", int(z.height));
  list.SetItemText(row, 3, text);
}

void CTTHPage_Zones::SetControlStates() {
  // The current row outlives a cleared selection, so both are tested.
  const bool top = topList.GetSelectedCount() > 0 && currentTopRow >= 0;
  const bool bottom = bottomList.GetSelectedCount() > 0 && currentBottomRow >= 0;
  for (int32_t id : {kZnTopName, kZnTopBottomLine, kZnTopTopLine, kZnTopWidth}) EnableDlgItem(id, top);
  for (int32_t id : {kZnBottomName, kZnBottomTopLine, kZnBottomBottomLine, kZnBottomWidth}) EnableDlgItem(id, bottom);
  for (uint32_t id : {kZnAddTop, kZnAddBottom, kZnDelBottom, kZnDelTop, kZnCopy, kZnImport, kZnExport})
    if (FindChildPane(int32_t(id))) EnableDlgItem(int32_t(id), CommandState(id));
}

// Row -1 leaves that side without a current zone, and its fields keep their last contents.
void CTTHPage_Zones::SelectRow(bool top, int32_t row) {
  CStemListCtrl& list = top ? topList : bottomList;
  list.SelectOnly(row);
  (top ? currentTopRow : currentBottomRow) = row;
  if (row >= 0) ShowZone(top, row);
}

// Rebuilds both lists in array order and selects the first row of each, which drops any earlier
// selection or sorting. While updating is set, notifications from the lists and fields are
// ignored.
void CTTHPage_Zones::FillLists() {
  updating = 1;
  for (bool top : {true, false}) {
    CStemListCtrl& list = top ? topList : bottomList;
    EXARRAY<TTZONE>& zones = top ? ttInfo.top_zones : ttInfo.bottom_zones;
    list.DeleteAllItems();
    for (int32_t i = 0; font && i < zones.count; ++i) {
      TTZONE& z = zones.data[i];
      // The default name uses the index and is kept in the page's record: the third unnamed top
      // zone becomes "t: 2". It does not change when zones before it are removed.
      if (!z.name[0]) std::snprintf(z.name, sizeof z.name, top ? "t: %d" : "b: %d", int(i));
      const int32_t row = list.InsertItem(list.GetItemCount(), "");
      list.SetItemData(row, i);
      FillRow(top, row);
    }
    SelectRow(top, list.GetItemCount() > 0 ? 0 : -1);
  }
  updating = 0;
  SetControlStates();
}

// Copies the zone into the members behind the fields and then shows them. A row without a valid
// zone leaves the fields as they are.
void CTTHPage_Zones::ShowZone(bool top, int32_t row) {
  const EXARRAY<TTZONE>& zones = top ? ttInfo.top_zones : ttInfo.bottom_zones;
  const intptr_t at = row >= 0 ? (top ? topList : bottomList).GetItemData(row) : -1;
  if (!font || at < 0 || at >= zones.count) return;
  const TTZONE& z = zones.data[at];
  // FillLists calls this through SelectRow with updating already set, so the former value is
  // restored and not simply cleared.
  const int32_t was = updating;
  updating = 1;
  if (top) {
    topBottomLine = z.position;
    topTopLine = z.position + z.height;
    topWidth = z.height;
    topName = ZnName(z).c_str();
  } else {
    bottomTopLine = z.position;
    bottomBottomLine = z.position - z.height;
    bottomWidth = z.height;
    bottomName = ZnName(z).c_str();
  }
  UpdateData(false);
  updating = was;
}

// Writes the exchange members into the current zone, so they must be up to date; OnFieldChanged
// reads them from the dialog just before.
void CTTHPage_Zones::StoreFields(bool top) {
  const int32_t row = top ? currentTopRow : currentBottomRow;
  CStemListCtrl& list = top ? topList : bottomList;
  EXARRAY<TTZONE>& zones = top ? ttInfo.top_zones : ttInfo.bottom_zones;
  const intptr_t at = list.GetItemData(row);
  if (at < 0 || at >= zones.count) return;
  TTZONE& z = zones.data[at];
  z.Clear();
  // The position is the edge the zone grows from: the lower line of a top zone, the upper line of
  // a bottom zone. The other line is not stored, as it follows from the height.
  z.position = int16_t(top ? topBottomLine : bottomTopLine);
  z.height = int16_t(std::max(0, top ? topWidth : bottomWidth));
  TthCopyName(z.name, sizeof z.name, (top ? topName : bottomName).c_str());
  FillRow(top, row);
  SetModified(true);
}

void CTTHPage_Zones::OnFieldChanged(int32_t id) {
  const bool top = id == kZnTopName || id == kZnTopBottomLine || id == kZnTopTopLine || id == kZnTopWidth;
  if (updating || (top ? currentTopRow : currentBottomRow) < 0 || !font) return;
  // Each field's exchange fails on text that is no number: the zone then
  // keeps its value until the field holds one.
  if (!UpdateData(true)) return;
  // The code below may rewrite the fields, and the notifications this raises must not start
  // another round.
  updating = 1;
  switch (id) {
    case kZnTopWidth:
      topWidth = std::max(0, topWidth);
      topTopLine = topBottomLine + topWidth;
      break;
    // The top line cannot lie below the bottom line: 690 over a bottom line of 700 becomes 700,
    // with width 0.
    case kZnTopTopLine:
      topTopLine = std::max(topTopLine, topBottomLine);
      topWidth = topTopLine - topBottomLine;
      break;
    // The mirror image for bottom zones: a top line of 0 and a bottom line of -15 give width 15,
    // and a bottom line above the top line is pulled down to it.
    case kZnBottomBottomLine:
      bottomBottomLine = std::min(bottomBottomLine, bottomTopLine);
      bottomWidth = bottomTopLine - bottomBottomLine;
      break;
    case kZnBottomWidth:
      bottomWidth = std::max(0, bottomWidth);
      bottomBottomLine = bottomTopLine - bottomWidth;
      break;
    default:
      break;
  }
  // A name edit changes none of the other fields, so nothing is written back while the user types
  // it.
  if (id != kZnTopName && id != kZnBottomName) UpdateData(false);
  updating = 0;
  StoreFields(top);
}

// Appends the zone to its array, so loaded zones keep their indexes and the maps stay valid
// without a new entry.
void CTTHPage_Zones::AddZone(bool top) {
  if (!font) return;
  EXARRAY<TTZONE>& zones = top ? ttInfo.top_zones : ttInfo.bottom_zones;
  CStemListCtrl& list = top ? topList : bottomList;
  const int32_t index = zones.count;
  TTZONE* z = zones.GetAt(index);
  z->Clear();
  z->height = 10;
  std::snprintf(z->name, sizeof z->name, "%s", "<unnamed>");
  const int32_t row = list.InsertItem(list.GetItemCount(), "<unnamed>");
  list.SetItemData(row, index);
  FillRow(top, row);
  SelectRow(top, row);
  SetControlStates();
  SetModified(true);
}

void CTTHPage_Zones::DeleteZone(bool top) {
  const int32_t row = top ? currentTopRow : currentBottomRow;
  if (!font || row < 0) return;
  CStemListCtrl& list = top ? topList : bottomList;
  EXARRAY<TTZONE>& zones = top ? ttInfo.top_zones : ttInfo.bottom_zones;
  const int32_t d = int32_t(list.GetItemData(row));
  if (d < 0 || d >= zones.count) return;
  // Set once the zone is known to exist, so a call that deletes nothing does not lead to a
  // question when the page stores.
  zonesRemoved = 1;
  zones.RemoveAt(d);
  // A zone added since loading has an index above those in the map, so removing it changes no
  // entry.
  TthRemoveFromMap(top ? topMap : bottomMap, d);
  list.DeleteItem(row);
  // The array has closed the gap, so rows that point behind it move down too: after zone 1 is
  // removed, item data 3 becomes 2. The whole list is searched because sorted rows may stand
  // anywhere.
  for (int32_t r = 0; r < list.GetItemCount(); ++r)
    if (list.GetItemData(r) > d) list.SetItemData(r, list.GetItemData(r) - 1);
  const int32_t count = list.GetItemCount();
  // Selects the row that moved up, the new last row if the last one was deleted, or none in an
  // empty list.
  SelectRow(top, count == 0 ? -1 : std::min(row, count - 1));
  SetControlStates();
  SetModified(true);
}

// Adds the source's zones that the page does not have yet, top and bottom separately; existing
// zones keep their names and indexes.
void CTTHPage_Zones::MergeZones(const TTINFO& source) {
  for (bool top : {true, false}) {
    EXARRAY<TTZONE>& zones = top ? ttInfo.top_zones : ttInfo.bottom_zones;
    const EXARRAY<TTZONE>& from = top ? source.top_zones : source.bottom_zones;
    // Comparison stops at the zones present before the merge, so the ones being added are not
    // checked against each other.
    const int32_t before = zones.count;
    for (int32_t i = 0; i < from.count; ++i) {
      bool known = false;
      for (int32_t j = 0; j < before && !known; ++j) known = ZnSameZone(zones.data[j], from.data[i]);
      if (!known) *zones.GetAt(zones.count) = from.data[i];
    }
  }
}

void CTTHPage_Zones::CopyFromBlueValues() {
  if (!font) return;
  // The font's own zones are rebuilt from its blue values and put back
  // afterwards: only the page's copy changes.
  EXARRAY<TTZONE> savedTop(font->ttInfo.top_zones), savedBottom(font->ttInfo.bottom_zones);
  // The rebuilt zones land in the font's own ttInfo. The merge must therefore run after this call
  // and before the two Assign calls restore the saved arrays.
  ZonesFromBlueValues(*font);
  MergeZones(font->ttInfo);
  font->ttInfo.top_zones.Assign(savedTop);
  font->ttInfo.bottom_zones.Assign(savedBottom);
}

// Writes directly into the font's PostScript values, without waiting for StoreToFont; the caller
// asks the user first. It reads the page's zones, so edits not yet stored are included.
void CTTHPage_Zones::ExportToBlueValues() {
  if (!font) return;
  MASTERRECORD& m = font->masters.masters[0];
  int32_t blues = 0, others = 0;
  for (int32_t i = 0; i < ttInfo.bottom_zones.count; ++i) {
    const TTZONE& z = ttInfo.bottom_zones.data[i];
    // The first bottom zone opens blue_values, where PostScript expects the baseline zone, and the
    // others go to other_blues. Each pair has its lower edge first: position 0 with height 12
    // becomes -12, 0.
    if (i == 0) {
      m.blue_values[blues++] = z.position - z.height;
      m.blue_values[blues++] = z.position;
    } else if (others + 2 <= 10) {
      m.other_blues[others++] = z.position - z.height;
      m.other_blues[others++] = z.position;
    }
  }
  // PostScript allows seven pairs here. With a bottom zone in front, six top zones fit, and later
  // ones are left out.
  for (int32_t i = 0; i < ttInfo.top_zones.count && blues + 2 <= 14; ++i) {
    const TTZONE& z = ttInfo.top_zones.data[i];
    m.blue_values[blues++] = z.position;
    m.blue_values[blues++] = z.position + z.height;
  }
  font->info.blue_values_num = blues;
  font->info.other_blues_num = others;
  // A font without a design has a single master; the clamp keeps the loop within the master array.
  const int32_t masters = font->design ? std::clamp(font->design->masterCount, 1, int32_t(kMaxMasters)) : 1;
  // The counts set above are shared by the whole font while each master has its own values, so the
  // other masters receive the same arrays.
  for (int32_t k = 1; k < masters; ++k) {
    std::copy(std::begin(m.blue_values), std::end(m.blue_values), font->masters.masters[k].blue_values);
    std::copy(std::begin(m.other_blues), std::end(m.other_blues), font->masters.masters[k].other_blues);
  }
  SetModified(true);
}

void CTTHPage_Zones::SortBy(bool top, int32_t column) {
  zoneSortColumn = column;
  CStemListCtrl& list = top ? topList : bottomList;
  struct Context {
    const EXARRAY<TTZONE>* zones;
    int32_t column;
  } context{top ? &ttInfo.top_zones : &ttInfo.bottom_zones, column};
  // Rows change places but the zone arrays do not, since glyph commands and zone deltas refer to
  // zones by array index. The context lives on the stack and is needed only during this call.
  list.SortItems(
      [](intptr_t a, intptr_t b, intptr_t data) {
        auto* c = reinterpret_cast<Context*>(data);
        if (a < 0 || b < 0 || a >= c->zones->count || b >= c->zones->count) return 0;
        const TTZONE& x = c->zones->data[a];
        const TTZONE& y = c->zones->data[b];
        auto value = [&](const TTZONE& z) {
          return c->column == 1 ? z.position : c->column == 2 ? z.position + z.height : z.height;
        };
        if (c->column == 0) return std::strncmp(x.name, y.name, sizeof x.name);
        if (c->column > 3) return 0;
        return value(x) < value(y) ? -1 : value(x) > value(y) ? 1 : 0;
      },
      reinterpret_cast<intptr_t>(&context));
  // The selected zone may have moved to another row; the current row must follow, or the fields
  // would edit a different zone.
  if (const int32_t row = list.FirstSelectedRow(); row >= 0) {
    (top ? currentTopRow : currentBottomRow) = row;
    list.EnsureVisible(row);
  }
}

// The question comes before any write, so a No leaves the font untouched and the page's edits in
// place.
void CTTHPage_Zones::StoreToFont() {
  if (!font) return;
  UpdateData(true);
  // Top and bottom zones are numbered separately in the align commands, and new zones go to the
  // end. Without a removal those references still fit, and no question is needed.
  const bool ask = zonesRemoved && TthFontHasCommands(*font);
  if (ask && !TthAskRemoved(this, "IDSD_ONE_OR_MORE_ZONES_WERE_REMOVED")) return;
  TTINFO& tt = font->ttInfo;
  // Zone deltas count bottom zones first, then the top zones.
  const int32_t bottoms = tt.bottom_zones.count;
  // Runs even when nothing was removed: with two bottom zones, top zone 1 is number 3, and adding
  // a bottom zone makes it 4. It goes backwards because RemoveAt shifts later entries, which a
  // forward loop would skip.
  for (int32_t i = tt.zone_deltas.count - 1; i >= 0; --i) {
    const int32_t n = tt.zone_deltas.data[i].zone;
    int32_t to = -1;
    if (n < bottoms) {
      to = n < int32_t(bottomMap.size()) ? bottomMap[size_t(n)] : -1;
    } else {
      const int32_t t = n - loadedBottomCount;
      to = t >= 0 && t < int32_t(topMap.size()) && topMap[size_t(t)] >= 0
               ? ttInfo.bottom_zones.count + topMap[size_t(t)]
               : -1;
    }
    if (to < 0)
      tt.zone_deltas.RemoveAt(i);
    else
      tt.zone_deltas.data[i].zone = uint16_t(to);
  }
  tt.top_zones.Assign(ttInfo.top_zones);
  tt.bottom_zones.Assign(ttInfo.bottom_zones);
  if (ask) {
    // A removed zone that is there again (or turned round) keeps its aligns.
    auto recover = [](std::vector<int32_t>& map, const std::vector<uint32_t>& originals, const EXARRAY<TTZONE>& now) {
      for (size_t i = 0; i < map.size(); ++i) {
        if (map[i] != -1) continue;
        // Unpacks the word made in TakeAsLoaded; the int16_t casts bring back the signs, so
        // 0x000AFFF6 is position -10 and height 10 again.
        const int16_t position = int16_t(originals[i] & 0xFFFF), height = int16_t(originals[i] >> 16);
        for (int32_t j = 0; j < now.count; ++j) {
          const TTZONE& z = now.data[j];
          // The second test finds the same span described from its other edge: a loaded zone at
          // 700 with height -12 matches one now at 688 with height 12.
          if ((z.position == position && z.height == height) ||
              (position == z.position + z.height && height == -z.height)) {
            map[i] = j;
            break;
          }
        }
      }
    };
    recover(topMap, topOriginals, ttInfo.top_zones);
    recover(bottomMap, bottomOriginals, ttInfo.bottom_zones);
    // The null stem maps leave the links alone.
    TthRenumberGlyphCommands(*font, &topMap, &bottomMap, nullptr, nullptr);
  }
  // What was stored is the new start: a second store renumbers nothing.
  TakeAsLoaded();
  NotifyOwner(true);
}

// Serves the buttons, the state queries and the check before a command runs, so all three agree on
// what is possible.
bool CTTHPage_Zones::CommandState(uint32_t id) const {
  switch (id) {
    case kZnAddTop:
    case kZnAddBottom:
      return true;
    case kZnDelBottom:
      return font && bottomList.GetSelectedCount() > 0 && currentBottomRow >= 0;
    case kZnDelTop:
      return font && topList.GetSelectedCount() > 0 && currentTopRow >= 0;
    case kZnCopy:
      return font && (font->info.blue_values_num > 0 || font->info.other_blues_num > 0);
    case kZnImport:
      return font && TheFontList().Count() > 1;
    case kZnExport:
      // Counts the page's zones and not the font's, since the export takes them from the page.
      return font && (ttInfo.top_zones.count > 0 || ttInfo.bottom_zones.count > 0);
    default:
      return false;
  }
}

// Field edits come first, then the lists' notifications, then the commands. Button presses are
// turned into command messages, so both run the same code.
LRESULT CTTHPage_Zones::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const uint32_t id = message & 0xFFFFu;
  const uint32_t kind = message & 0xFFFF0000u;
  if (kind == kMsgControlNotify || kind == kMsgTextChanged) {
    for (int32_t field : {kZnTopName, kZnTopBottomLine, kZnTopTopLine, kZnTopWidth, kZnBottomName, kZnBottomTopLine,
                          kZnBottomBottomLine, kZnBottomWidth})
      if (id == uint32_t(field)) {
        OnFieldChanged(field);
        return 1;
      }
  }
  if (id == uint32_t(kZnTopList) || id == uint32_t(kZnBottomList)) {
    const bool top = id == uint32_t(kZnTopList);
    CStemListCtrl& list = top ? topList : bottomList;
    if (kind == (0xD0000000u | (kLVNItemChanged << 16))) {
      if (!updating) {
        const int32_t row = list.FirstSelectedRow();
        // With the selection cleared the row is -1: the current row stays, and SetControlStates
        // disables the fields.
        if (row >= 0 && row != (top ? currentTopRow : currentBottomRow)) {
          (top ? currentTopRow : currentBottomRow) = row;
          ShowZone(top, row);
        }
        SetControlStates();
      }
      return 0;
    }
    if (kind == (0xD0000000u | (kLVNEndLabelEdit << 16))) {
      auto* record = reinterpret_cast<LCLC_Notify*>(lParam);
      const int32_t row = record ? int32_t(record->w[3]) : -1;
      EXARRAY<TTZONE>& zones = top ? ttInfo.top_zones : ttInfo.bottom_zones;
      const intptr_t at = row >= 0 ? list.GetItemData(row) : -1;
      if (font && at >= 0 && at < zones.count) {
        TTZONE& z = zones.data[at];
        TthCopyName(z.name, sizeof z.name, list.GetItemText(row, 0).c_str());
        // The stored name may have been cut to fit its field, so the row is set again from the
        // record.
        list.SetItemText(row, 0, ZnName(z).c_str());
        (top ? topName : bottomName) = ZnName(z).c_str();
        UpdateData(false);
        SetModified(true);
      }
      return 0;
    }
    if (kind == (0xD0000000u | (kLVNColumnClick << 16))) {
      auto* record = reinterpret_cast<LCLC_Notify*>(lParam);
      if (record) SortBy(top, int32_t(record->w[4]));
      return 0;
    }
  }
  // These IDs do not form one unbroken range, so each is compared by itself. A new command has to
  // be added here, in CommandState and in the switch below.
  const bool pageCommand = id == kZnAddTop || id == kZnAddBottom || id == kZnDelBottom || id == kZnDelTop ||
                           id == kZnCopy || id == kZnImport || id == kZnExport;
  // The page's buttons carry the commands' IDs.
  if (kind == kMsgControlNotify && pageCommand) message = kMsgCommand | id;
  if ((message & 0xF0000000u) == kMsgCommandState && pageCommand)
    return TthAnswerState(lParam, CommandState(id), false);
  if ((message & 0xF0000000u) == kMsgCommand && pageCommand) {
    // Tested again here, as a command may arrive while its button is disabled.
    if (!CommandState(id)) return 1;
    switch (id) {
      case kZnAddTop:
      case kZnAddBottom:
        AddZone(id == kZnAddTop);
        break;
      case kZnDelTop:
      case kZnDelBottom:
        DeleteZone(id == kZnDelTop);
        break;
      case kZnCopy:
        CopyFromBlueValues();
        FillLists();
        SetModified(true);
        break;
      case kZnImport:
        // Choosing no font gives null, and the page is then neither refilled nor marked as
        // modified.
        if (FONT* other = TthChooseOtherFont(this, font)) {
          MergeZones(other->ttInfo);
          FillLists();
          SetModified(true);
        }
        break;
      case kZnExport: {
        CMsgDlg box(this, 555);
        box.headline.LoadString("IDSD_THIS_OPERATION_WILL_REPLACE_CURRENT_PS_ALIGNMENT_ZONES_WITH_TT_ZONES");
        box.message.LoadString("IDSD_DO_YOU_WANT_TO_DO_THAT");
        box.okCaption.LoadString("IDS_YES");
        box.cancelCaption.LoadString("IDS_NO");
        if (box.DoModal() == 900) ExportToBlueValues();
        break;
      }
      default:
        break;
    }
    // Any of these commands may change the selection or the number of zones, on which the other
    // commands' states depend.
    SetControlStates();
    return 1;
  }
  return CTTHPage_Core::WindowProc(message, wParam, lParam);
}
