// The font window's mapping list: encodings, Unicode ranges and code pages
// chosen in its panels, with the selected glyphs kept across a change.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/fmain.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/encoding/code_page.h"
#include "model/encoding/data_folders.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "platform/bundle.h"
#include "windows/fontwindow/chart_panels.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/fontwindow/fontwindow_state.h"

namespace {

// The lists of ranges and code pages are read when a window first needs
// them, and let go with the last window when it was a window that read
// them (the font window's state record).
void LoadMappingLists() {
  FontWindowState& state = TheFontWindowState();
  // A failed read leaves the count at 0, so the next call tries again. rangesRead is written only
  // on this path, so ranges that were already loaded when a window asked for them do not get
  // marked as the windows' own.
  if (UnicodeRanges().count == 0) {
    const std::vector<std::string> files = DataDomainFiles("Data", "uranges.dat");
    if (!files.empty()) state.rangesRead = LoadUnicodeRanges(files.front().c_str()) != 0;
  }
  // The second test covers a load that returns 0 and still leaves pages in the list: they count as
  // read here, so CountWindow frees them.
  if (CodePageCount() == 0) state.codePagesRead = LoadCodePages() != 0 || CodePageCount() > 0;
}

// Tabs in a code page's name go to the next multiple of six columns.
std::string ExpandTabs(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p != '\t') {
      out += *p;
      continue;
    }
    // A tab gives at least one space, then spaces up to the next multiple of six. With "ab" in out
    // it adds four, up to length 6; with six characters already there it adds six more, up to 12.
    // The length is counted in bytes.
    do out += ' ';
    while (out.size() % 6);
  }
  return out;
}

// The nearest valid index of a list, or -1 for an empty one, which ApplyMappingItem takes as
// "leave the font's codes alone". With 10 entries, item 12 becomes 9 and item -1 becomes 0.
int32_t Clamp(int32_t item, int32_t count) { return count > 0 ? std::clamp(item, 0, count - 1) : -1; }

}  // namespace

// The position of a text in the result is the item number that ApplyMappingItem takes and
// CurrentMappingItem returns, so the three must keep the same order. For encodings entry 0 is the
// font's own, and library record i stands at i + 1. Kinds without a list, such as the glyph index,
// give an empty result.
std::vector<std::string> FCHART::MappingEntries(int32_t kind) const {
  std::vector<std::string> entries;
  switch (kind) {
    case FONT::ckEncoding: {
      entries.push_back(vx::BundleCopyLocalizedString("IDSD_IMPORTED", "IDSD_IMPORTED"));
      const EXARRAY<ENCODINGRECORD>& records = ENCODINGLIBRARY::Records();
      for (int i = 0; i < records.count; ++i) entries.emplace_back(records.data[i].name);
      break;
    }
    case FONT::ckUnicodeRange: {
      LoadMappingLists();
      const EXARRAY<UNICODERANGE>& ranges = UnicodeRanges();
      for (int i = 0; i < ranges.count; ++i) entries.emplace_back(ranges.data[i].name);
      break;
    }
    case FONT::ckCodePage:
      LoadMappingLists();
      for (int i = 0; i < CodePageCount(); ++i) {
        std::string name = ExpandTabs(CodePageAt(i)->name);
        // Custom code pages carry a seven-character tail in their names.
        const char* group = CodePageGroupName(i);
        // The tail is cut after the tabs have been expanded, so its seven characters are counted
        // in the text as shown. A name of 20 bytes keeps 13; one of seven or fewer becomes empty.
        if (group && strcasecmp(group, "custom") == 0) name.resize(name.size() > 7 ? name.size() - 7 : 0);
        entries.push_back(name);
      }
      break;
    default:
      break;
  }
  return entries;
}

// Finds the entry by comparing the font's present state with the lists, not by what was last
// chosen. An encoding identifier that the library does not hold falls back to entry 0; for ranges
// and code pages no match gives -1.
int32_t FCHART::CurrentMappingItem() const {
  FONT* font = GetFont();
  if (!font) return -1;
  switch (font->cellKind) {
    case FONT::ckEncoding: {
      if (font->encodingId == 0) return 0;
      const EXARRAY<ENCODINGRECORD>& records = ENCODINGLIBRARY::Records();
      for (int i = 0; i < records.count; ++i)
        if (records.data[i].identifier == font->encodingId) return i + 1;
      return 0;
    }
    case FONT::ckUnicodeRange: {
      // The entry whose codes the font maps (a font may come with a range
      // of its own, which no entry names).
      LoadMappingLists();
      const EXARRAY<UNICODERANGE>& ranges = UnicodeRanges();
      for (int i = 0; i < ranges.count; ++i)
        if (ranges.data[i].first == font->firstCode && ranges.data[i].last == font->lastCode) return i;
      return -1;
    }
    case FONT::ckCodePage:
      LoadMappingLists();
      for (int i = 0; i < CodePageCount(); ++i) {
        const CODEPAGE* page = CodePageAt(i);
        // ApplyMappingItem stores table + 1 in the font, so the comparison needs the same offset.
        // A match on a sub-page still returns the index of its code page, because the sub-pages
        // have a list of their own.
        if (font->codeTable == page->table + 1) return i;
        for (int k = 0; k < page->pages.count; ++k)
          if (font->codeTable == page->pages.data[k] + 1) return i;
      }
      return -1;
    default:
      return -1;
  }
}

// Filling the lists may make them report a choice. ChooseMappingItem and ChooseCodePagePage return
// while the flag is set, and a nested call ends here, so the refill cannot change the font's
// mapping.
void FCHART::FillMappingList() {
  if (fillingLists) return;
  fillingLists = true;
  FillLists();
  fillingLists = false;
}

void FCHART::FillLists() {
  FONT* font = GetFont();
  const int32_t kind = font ? font->cellKind : 0;
  const std::vector<std::string> entries = MappingEntries(kind);
  // The glyph index mapping (kind 4) and a window without a font leave the list empty and
  // disabled.
  const bool enabled = font && kind >= 1 && kind <= 3;
  for (CComboBox* list :
       {bottomPanel ? &bottomPanel->mappingList : nullptr, headerPanel ? &headerPanel->mappingList : nullptr}) {
    if (!list || !list->GetPane()) continue;
    GiveMenu(*list);
    list->ResetContent();
    for (const std::string& entry : entries) list->AddString(entry.c_str());
    list->EnableWindow(enabled);
  }
  if (bottomPanel && font) bottomPanel->MarkMappingMode(kind - 1);
  // The sub-page list shows only for a multi-byte code page.
  bool pages = false;
  if (kind == FONT::ckCodePage) {
    // The page comes from the remembered index that ApplyMappingItem writes. It is checked against
    // the present count, since the list can be empty.
    const int32_t item = rememberedSelection[2];
    const CODEPAGE* page = item >= 0 && item < CodePageCount() ? CodePageAt(item) : nullptr;
    pages = page && page->pages.count > 0;
    for (CComboBox* list :
         {bottomPanel ? &bottomPanel->subPageList : nullptr, headerPanel ? &headerPanel->subPageList : nullptr}) {
      if (!list || !list->GetPane()) continue;
      GiveMenu(*list);
      list->ResetContent();
      // Both sub-page lists have been emptied by now, so a page without sub-pages leaves no old
      // entries behind. Past this line page is not null, because pages is true only then.
      if (!pages) continue;
      list->AddString("00");
      char text[8];
      for (int i = 0; i < page->pages.count; ++i) {
        // Slot 0 of a sub-page's table gives its label: a low byte of 0x81 shows as "81". The "00"
        // added before puts sub-page i at position i + 1, which is the numbering of
        // codePageSubPage.
        std::snprintf(text, sizeof text, "%.2X", unsigned(page->pages.data[i][0] & 0xFF));
        list->AddString(text);
      }
      list->SetCurSel(codePageSubPage);
    }
  }
  for (AFXDialog* panel : {static_cast<AFXDialog*>(bottomPanel), static_cast<AFXDialog*>(headerPanel)})
    if (panel) panel->ShowDlgItem(kSubPageListID, pages ? 5 : 0);
  // The controls are placed only after the sub-page list has been shown or hidden, using the
  // panel's present client size.
  if (bottomPanel && bottomPanel->GetPane()) {
    Rect r;
    bottomPanel->GetClientRect(&r);
    bottomPanel->PlaceControls(r.right - r.left, r.bottom - r.top);
  }
}

// Writes the choice into the font and the window's remembered selection, then rebuilds the cell
// map, also when the list was empty and nothing changed. The chart is not touched: callers must
// afterwards give it font->lastCell + 1 cells.
void FCHART::ApplyMappingItem(FONT* font, int32_t kind, int32_t item) {
  switch (kind) {
    case FONT::ckEncoding: {
      // No entry: the font's own encoding identifier again.
      if (item < 0) {
        if (font->encoding) FONT::FillEncoding(font->encodingId, font->encoding, font->customEncoding);
        break;
      }
      const EXARRAY<ENCODINGRECORD>& records = ENCODINGLIBRARY::Records();
      // Item 1 is record 0. Item 0, and a number past the list, give identifier 0, the font's own
      // encoding.
      const int32_t id = item >= 1 && item <= records.count ? records.data[item - 1].identifier : 0;
      // The font's own names are kept before a library encoding replaces
      // them, so that the first entry can bring them back.
      if (!font->customEncoding && font->encoding && font->encodingId != 0) {
        font->customEncoding = new ENCODING();
        font->customEncoding->Assign(font->encoding);
      }
      // An encoding chosen again is filled into the existing object; a different one goes through
      // SetEncodingKind.
      if (id != 0 && id == font->encodingId && font->encoding)
        FONT::FillEncoding(id, font->encoding, font->customEncoding);
      else
        font->SetEncodingKind(id);
      break;
    }
    case FONT::ckUnicodeRange: {
      LoadMappingLists();
      const EXARRAY<UNICODERANGE>& ranges = UnicodeRanges();
      const int32_t n = Clamp(item, ranges.count);
      if (n < 0) break;
      rememberedSelection[1] = n;
      font->firstCode = ranges.data[n].first;
      font->lastCode = ranges.data[n].last;
      break;
    }
    case FONT::ckCodePage: {
      LoadMappingLists();
      const int32_t n = Clamp(item, CodePageCount());
      if (n < 0) break;
      // The comparison must come before the new index is stored. Without the reset, sub-page 3 of
      // the old code page would pick sub-page 3 of the new one.
      if (rememberedSelection[2] != n) codePageSubPage = 0;
      rememberedSelection[2] = n;
      const CODEPAGE* page = CodePageAt(n);
      const int32_t* table = page->table;
      // Sub-page 0 is the page's own table and sub-page k is pages.data[k - 1]. A number past the
      // list falls back to the page's own table.
      if (codePageSubPage > 0 && codePageSubPage <= page->pages.count) table = page->pages.data[codePageSubPage - 1];
      // Skipping slot 0 puts the value of code 0 at codeTable[0], so that codes 0 to 255 index it
      // directly. The font holds a pointer into the code-page list, not a copy.
      font->codeTable = table + 1;
      font->firstCode = 0;
      font->lastCode = 255;
      break;
    }
    default:
      break;
  }
  // The flag marks the old map as out of date, as SetFont tests it; the rebuild follows at once
  // because the callers read lastCell next.
  font->cellMapBuilt = 0;
  font->RebuildCellMap(AfxGetOptionsOrDefaults());
}

// Selection is carried over by glyph, since a cell number means another glyph once the map is
// rebuilt: note the glyphs, apply the mapping, then select the cells that now show them. A
// negative item changes no mapping and just clears the bottom panel's label.
void FCHART::ChooseMappingItem(int32_t item) {
  FONT* font = GetFont();
  if (!font || !chart || fillingLists) return;
  if (item < 0) {
    if (bottomPanel) bottomPanel->SetMappingLabel("");
    return;
  }
  // The glyphs of the selected cells stay selected wherever they move.
  std::vector<char> noted(size_t(std::max(font->GlyphCount(), 0)), 0);
  bool any = false;
  for (int32_t cell = 0; cell < chart->count; ++cell) {
    if (!chart->IsSelected(cell)) continue;
    const int32_t g = font->CellToGlyphIndex(cell);
    if (g >= 0 && g < int32_t(noted.size())) noted[size_t(g)] = any = 1;
  }
  ApplyMappingItem(font, font->cellKind, item);
  chart->SetCellCount(0, true, false);
  chart->SetCellCount(font->lastCell + 1, true, false);
  int32_t last = -1;
  // A glyph shown in several cells gets all of them selected, even if one was selected before.
  // last ends as the highest such cell.
  if (any)
    for (int32_t cell = 0; cell < chart->count; ++cell) {
      const int32_t g = font->CellToGlyphIndex(cell);
      if (g >= 0 && g < int32_t(noted.size()) && noted[size_t(g)]) {
        chart->SetSelected(cell, true);
        last = cell;
      }
    }
  // The current cell keeps its number if that cell is selected under the new mapping; otherwise it
  // moves to the last cell selected above.
  if (last >= 0 && !chart->IsSelected(chart->currentCell)) chart->currentCell = last;
  ShowNewMapping();
}

// The chart, the mapping list and the header show the font's new mapping;
// the main frame hears which font changed, and the selection is announced.
void FCHART::ShowNewMapping() {
  // The layout comes first, because the cell count may have changed and scrolling to the current
  // cell depends on it. The chart must exist: both callers in this file check it.
  chart->RecalcLayout();
  chart->EnsureVisible(chart->currentCell, chart->currentCell);
  FillMappingList();
  if (headerPanel) headerPanel->ShowEncoding(CurrentMappingItem());
  NotifyFontChanged(intptr_t(fontNumber), 4);
  chart->NotifySelection();
}

void FCHART::ShowReencodedCells(int32_t codePage) {
  FONT* font = GetFont();
  if (!font || !chart) return;
  // A code page index counts only while the font is mapped by code pages. In any other case the
  // map is rebuilt with the mapping the font already has.
  if (codePage >= 0 && font->cellKind == FONT::ckCodePage) {
    ApplyMappingItem(font, FONT::ckCodePage, codePage);
  } else {
    font->cellMapBuilt = 0;
    font->RebuildCellMap(AfxGetOptionsOrDefaults());
  }
  chart->SetCellCount(0, true, false);
  chart->SetCellCount(font->lastCell + 1, true, false);
  // Unlike ChooseMappingItem this keeps the position, not the glyphs. Current cell 300 in a chart
  // that now has 256 cells becomes 255, and an empty chart selects nothing.
  const int32_t current = chart->count > 0 ? std::clamp(chart->currentCell, 0, chart->count - 1) : 0;
  chart->DeselectAll();
  if (chart->count > 0) {
    chart->SetCurrentCell(current);
    chart->SetSelected(current, true);
  }
  ShowNewMapping();
  chart->SetFocus();
}

void FCHART::ChooseCodePagePage() {
  FONT* font = GetFont();
  if (!font || !chart || fillingLists || font->cellKind != FONT::ckCodePage) return;
  // The bottom panel's list is read while that panel is visible, otherwise the header's: both are
  // filled, but the user can have changed just the one on show.
  CComboBox* list = nullptr;
  if (bottomPanel && bottomPanel->IsWindowVisible()) list = &bottomPanel->subPageList;
  if (!list && headerPanel) list = &headerPanel->subPageList;
  if (!list || !list->GetPane()) return;
  // No selection gives a negative index and counts as 0, the page's own table. Passing the
  // remembered page on unchanged keeps ApplyMappingItem from resetting this value.
  codePageSubPage = std::max(list->GetCurSel(), 0);
  ApplyMappingItem(font, FONT::ckCodePage, rememberedSelection[2]);
  chart->SetCellCount(font->lastCell + 1, false, false);
  chart->Invalidate();
  chart->NotifySelection();
}

int32_t FCHART::BottomBandHeight() const { return expanded ? GetSystemMetrics(20) + 6 : 0; }

void FCHART::ShowPanels() {
  if (headerPanel) headerPanel->ShowWindow(expanded ? 0 : 5);
  if (bottomPanel) bottomPanel->ShowWindow(expanded ? 5 : 0);
}

void FCHART::CountWindow(bool opened) {
  FontWindowState& state = TheFontWindowState();
  state.openWindows += opened ? 1 : -1;
  // Lists are freed only when their flag says that a window read them. Clearing the flags
  // afterwards lets LoadMappingLists start afresh with the next window.
  if (state.openWindows > 0) return;
  if (state.codePagesRead) FreeCodePages();
  if (state.rangesRead) FreeUnicodeRanges();
  state.codePagesRead = state.rangesRead = false;
}
