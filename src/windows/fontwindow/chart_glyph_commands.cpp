// Marks and glyph orders of the font window.
#include "windows/fontwindow/chart_glyph_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>

#include "app/fmain.h"
#include "controls/panels/field_helpers.h"
#include "framework/file_dialog.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "graphics/picture_files.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_events.h"
#include "platform/text_encoding.h"
#include "windows/fontwindow/cell_glyph.h"
#include "windows/fontwindow/chart_clipboard.h"
#include "windows/fontwindow/chart_file_commands.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

// Applies the font window's commands to its font. Marking, undo, renaming, image export and glyph
// creation walk the chart's cells from 0 up, skip those not selected and map each cell to its
// glyph, so cell numbers and glyph indices are kept apart throughout. Sorting builds a permutation
// in GlyphSortOrder and hands it to the font, while deletion passes the chart's selection to the
// font and then brings cell map, chart and selection back in line. A missing window or font ends a
// command before anything changes. Commands that edit the font also set its modified flag, except
// undo.
bool IsNotdef(const GLYPH* g) { return g && g->name && std::strcmp(g->name, ".notdef") == 0; }

}  // namespace

// The result is wider than a mark so that -1 can stand for "not a mark command". Test for it
// before calling ChartSetMark, whose 16-bit parameter would turn -1 into 65535.
int32_t MarkOfCommand(uint32_t command) {
  switch (command) {
    case ID_MARK_NONE:
      return 0;
    case ID_MARK_RED:
      return 1;
    case ID_MARK_BLUE:
      return 170;
    case ID_MARK_GREEN:
      return 80;
    case ID_MARK_MAGENTA:
      return 210;
    case ID_MARK_CYAN:
      return 130;
    default:
      return -1;
  }
}

int32_t ChartSetMark(FCHART* window, uint16_t mark) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart) return 0;
  std::vector<int32_t> changed;
  for (int32_t cell = 0; cell < chart->count; ++cell) {
    if (!chart->IsSelected(cell)) continue;
    GLYPH* g = font->GetGlyphAtCell(cell);
    if (!g) continue;
    // Compared before the assignment: a glyph shown in two selected cells differs only at the
    // first, so it is counted once. Glyphs that have the mark already cause neither a notice nor a
    // modified font.
    if (g->mark != mark) changed.push_back(cell);
    g->mark = mark;
  }
  if (changed.empty()) return 0;
  // Marks are part of the font: a close must not lose them.
  font->SetModified(1);
  // A few changes are repainted and reported cell by cell; beyond the limit one repaint and one
  // message with -1 in place of the cell cover them all.
  if (int32_t(changed.size()) <= kChartMostSingleNotices) {
    for (int32_t cell : changed) {
      chart->InvalidateCell(cell);
      SendToMainWindow(kMsgGlyphMarkChanged, WPARAM(cell), reinterpret_cast<LPARAM>(font));
    }
  } else {
    chart->Invalidate();
    SendToMainWindow(kMsgGlyphMarkChanged, WPARAM(-1), reinterpret_cast<LPARAM>(font));
  }
  return int32_t(changed.size());
}

// Sorts indices, not glyphs, so the font stays untouched until ReorderGlyphs. The sorts are
// stable, which keeps glyphs that compare equal in their old order. By Unicode, for example, the
// old glyphs U+0042, ".notdef", U+0041 and one without a value give {1, 2, 0, 3}.
std::vector<int> GlyphSortOrder(const FONT* font, GlyphOrder kind) {
  const int n = font ? font->GlyphCount() : 0;
  std::vector<int> order(size_t(std::max(n, 0)));
  std::iota(order.begin(), order.end(), 0);
  if (n == 0) return order;
  switch (kind) {
    case GlyphOrder::kByName:
      // Missing and unnamed glyphs last, ".notdef" first, else byte order.
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const GLYPH* ga = font->GetGlyph(a);
        const GLYPH* gb = font->GetGlyph(b);
        const bool na = !ga || !ga->name || !ga->name[0], nb = !gb || !gb->name || !gb->name[0];
        // When both are unnamed this answers false either way round, making them equal; a
        // comparison that put each before the other would break the sort.
        if (na || nb) return !na && nb;
        if (IsNotdef(ga) || IsNotdef(gb)) return IsNotdef(ga) && !IsNotdef(gb);
        return std::strcmp(ga->name, gb->name) < 0;
      });
      return order;
    case GlyphOrder::kByUnicode:
      // Missing glyphs last, ".notdef" first, glyphs without a value after
      // those with one, else by the first value.
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const GLYPH* ga = font->GetGlyph(a);
        const GLYPH* gb = font->GetGlyph(b);
        if (!ga || !gb) return ga && !gb;
        if (IsNotdef(ga) || IsNotdef(gb)) return IsNotdef(ga) && !IsNotdef(gb);
        const bool ua = ga->UnicodeCount() > 0, ub = gb->UnicodeCount() > 0;
        if (!ua || !ub) return ua && !ub;
        return ga->GetUnicode(0) < gb->GetUnicode(0);
      });
      return order;
    case GlyphOrder::kByCodePage: {
      // ".notdef", then the glyphs in the order of the cells that show
      // them, then every other glyph in its old order: each glyph once.
      std::vector<int> placed;
      placed.reserve(size_t(n));
      std::vector<bool> taken(size_t(n), false);
      // Ignores indices out of range and glyphs already placed, so the passes below may offer the
      // same glyph repeatedly and the result still holds each once. With four glyphs, ".notdef" at
      // 2 and cells showing 3, 1, 3, the order becomes {2, 3, 1, 0}.
      auto take = [&](int g) {
        if (g < 0 || g >= n || taken[size_t(g)]) return;
        taken[size_t(g)] = true;
        placed.push_back(g);
      };
      int notdef = -1;
      if (font->FindGlyphByName(".notdef", &notdef, 0)) take(notdef);
      for (int cell = 0; cell <= font->lastCell && int(placed.size()) < n; ++cell)
        if (const int g = font->CellToGlyphIndex(cell); g > 0) take(g);
      for (int g = 0; g < n; ++g) take(g);
      return placed;
    }
  }
  // Reached only with a value outside the three orders; the glyphs then keep their places.
  return order;
}

bool ChartSortGlyphs(FCHART* window, GlyphOrder kind) {
  FONT* font = window ? window->GetFont() : nullptr;
  if (!font || !ConfirmOriginalOpenTypeTables(font)) return false;
  const std::vector<int> order = GlyphSortOrder(font, kind);
  if (order.empty()) return false;
  // Only a bare pointer is passed, so the order must hold one entry for each glyph of the font.
  font->ReorderGlyphs(order.data());
  font->SetModified(1);
  // With a main window the change goes out as a font notice; without one this window refreshes its
  // own cells.
  if (AfxGetMainWnd())
    NotifyFontChanged(window->fontNumber, 6);
  else
    window->RefreshCells();
  return true;
}

int32_t CountGlyphsToDelete(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart) return 0;
  // Outside Unicode mapping the selected cells themselves are the count.
  if (!font->IsUnicodeMapped()) return chart->CountSelected();
  // Per glyph, the number of its values not yet met in the selection; -1 means the glyph has not
  // been seen.
  std::vector<int> left(size_t(std::max(font->GlyphCount(), 1)), -1);
  int32_t count = 0;
  for (int32_t cell = 0; cell < chart->count; ++cell) {
    if (!chart->IsSelected(cell)) continue;
    const int g = font->CellToGlyphIndex(cell);
    const GLYPH* glyph = g >= 0 ? font->GetGlyph(g) : nullptr;
    if (!glyph) continue;
    int& n = left[size_t(g)];
    // A glyph with two values starts at 2: one selected cell leaves 1 and it is not counted, the
    // second brings 0 and it is. A glyph without values starts at 1, so its single cell is enough.
    if (n < 0) n = std::max(glyph->UnicodeCount(), 1);
    if (--n == 0) ++count;
  }
  return count;
}

bool ChartDelete(FCHART* window, bool cut) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart || !chart->AnySelected()) return false;
  // The copy comes before any change, so a failed copy leaves the glyphs in place.
  if (cut && !ChartCopy(window)) return false;
  if (!ConfirmOriginalOpenTypeTables(font)) return false;
  if (!cut) {
    const int32_t count = CountGlyphsToDelete(window);
    ChartQuestionTable& q = ChartQuestions();
    // A count of 0 means that no glyph goes away entirely, and no question is asked. With a count
    // above 0, a missing question handler is treated as a refusal.
    if (count > 0 && (!q.deleteGlyphs || !q.deleteGlyphs(count))) return false;
    SendPanelCommand(2049, reinterpret_cast<LPARAM>(window));
  }
  // Read now, because the selection is rebuilt after the deletion and the current cell may need
  // this position.
  const int32_t first = chart->GetFirstSelected();
  // The main frame hears of every glyph removed and renumbered on the way.
  const FONT::GlyphEventFunc previous = font->glyphEvent;
  font->glyphEvent = FontChangeCallback;
  font->DeleteCells(0, chart->count - 1, chart->selection.data());
  NotifyFontChanged(window->fontNumber, 6);
  // The callback is swapped in only for the deletion and its notice; a return added between these
  // lines would have to restore it too.
  font->glyphEvent = previous;
  if (cut) chart->DeselectAll();
  font->SetModified(1);
  // The cell map must be rebuilt before lastCell is read for the new cell count.
  font->RebuildCellMap(AfxGetOptionsOrDefaults());
  chart->SetCellCount(font->lastCell + 1, false, false);
  chart->Refresh();
  // Keeps the current cell inside the shortened chart: with a first selected cell of 40 and 30
  // cells left it becomes 29, and with no cells left it becomes 0.
  if (chart->currentCell >= chart->count) chart->currentCell = std::max(std::min(first, chart->count - 1), 0);
  chart->DeselectAll();
  if (chart->count > 0) chart->SetSelected(chart->currentCell, true);
  chart->NotifySelection();
  SendPanelCommand(2014, reinterpret_cast<LPARAM>(window));
  return true;
}

// The font's history hands back a stored glyph state, which is copied into the live glyph; the
// glyph object itself stays, so pointers to it remain good. Glyphs for which no state comes back
// are skipped and not counted.
int32_t ChartUndo(FCHART* window, bool redo) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart || !font->undo) return 0;
  int32_t changed = 0;
  for (int32_t cell = 0; cell < chart->count; ++cell) {
    if (!chart->IsSelected(cell)) continue;
    int index = font->CellToGlyphIndex(cell);
    GLYPH* g = index >= 0 ? font->GetGlyph(index) : nullptr;
    if (!g) continue;
    UNDOFONTDATA data = font->UndoData();
    uint32_t flags = 0;
    // The returned state belongs to this loop and is freed after the copy. The index is passed by
    // address, so the notices below use the value as the call left it.
    std::unique_ptr<GLYPH> state(redo ? font->undo->Redo(&data, &index, &flags)
                                      : font->undo->Undo(&data, g, &index, &flags));
    if (!state) continue;
    g->Assign(state.get());
    ++changed;
    NotifyFontGlyphChanged(index, font);
    chart->InvalidateGlyph(index);
  }
  return changed;
}

// The precision is a minimum, so larger numbers are not cut: 7 gives "007", 1234 gives "1234",
// hexadecimal 0x41 gives "0041" and 0x1F600 gives "1F600".
std::string GlyphImagePath(const std::string& stem, const std::string& extension, uint32_t number, bool hex) {
  char digits[16];
  if (hex)
    std::snprintf(digits, sizeof digits, "%.4X", unsigned(number));
  else
    std::snprintf(digits, sizeof digits, "%.3d", int(number));
  return stem + digits + extension;
}

int32_t SaveGlyphImages(FCHART* window, const std::string& chosenPath, bool hex) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart || chosenPath.empty()) return 0;
  const std::filesystem::path chosen(chosenPath);
  const std::string extension = chosen.extension().string();
  // A chosen "/a/Glyph.pict" splits into "/a/Glyph" and ".pict", and cell 65 is written to
  // "/a/Glyph065.pict".
  const std::string stem = (chosen.parent_path() / chosen.stem()).string();
  uint32_t privateUse = 0xE000;
  int32_t written = 0;
  for (int32_t cell = 0; cell < chart->count; ++cell) {
    if (!chart->IsSelected(cell)) continue;
    GLYPH* g = font->GetGlyphAtCell(cell);
    if (!g) continue;
    uint32_t number = uint32_t(cell);
    // The substitute number is used up before the picture is tested, so a glyph with neither value
    // nor picture leaves a gap in the numbering.
    if (hex) number = g->UnicodeCount() > 0 ? g->GetUnicode(0) : privateUse++;
    if (g->Present(64) && SaveGlyphPicture(GlyphImagePath(stem, extension, number, hex).c_str(), &g->image)) ++written;
  }
  return written;
}

void ChartSaveImages(FCHART* window) {
  if (!window || !window->GetFont()) return;
  // Read before the dialog opens, so the keys held at the start of the command decide the
  // numbering, not those held when the dialog closes.
  const bool hex = (GetCurrentKeyModifiers() & 0x100) != 0;
  const std::string name = vx::BundleCopyLocalizedString("IDS_SAVE_GLYPH_IMAGES_NAME", "Glyph");
  CFileDialogEx dialog(false, "pict", name.c_str(), 6, "", window);
  dialog.title = vx::BundleCopyLocalizedString("IDS_SAVE_GLYPH_IMAGES_TITLE", "Save Glyph Images");
  if (const char* folder = GetStoredDirectory("BitmapSave")) dialog.initialFolder = folder;
  if (dialog.DoModal() == 900) {
    const std::string path = dialog.GetPathName();
    SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "BitmapSave");
    SaveGlyphImages(window, path, hex);
  }
  if (window->chart) window->chart->SetFocus();
}

// For example "a.sc" with ".alt" becomes "a.alt" when replacing and "a.sc_alt" otherwise, while
// "a" becomes "a.alt" both ways. A null name counts as empty.
std::string SuffixedName(const char* name, const std::string& suffix, bool replace) {
  std::string base = name ? name : "";
  std::string tail = suffix;
  const size_t dot = base.rfind('.');
  if (replace) {
    if (dot != std::string::npos) base.resize(dot);
  } else if (dot != std::string::npos && !tail.empty() && tail[0] == '.') {
    tail[0] = '_';
  }
  // Glyph names live in 256-byte buffers; the cut keeps whole characters.
  return std::string(vx::Utf8Prefix(base + tail, 255));
}

int32_t ChartAddSuffix(FCHART* window, const std::string& suffix, bool replace) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart) return 0;
  std::vector<int> glyphs;
  for (int32_t cell = 0; cell < chart->count; ++cell) {
    if (!chart->IsSelected(cell)) continue;
    const int g = font->CellToGlyphIndex(cell);
    const GLYPH* glyph = g >= 0 ? font->GetGlyph(g) : nullptr;
    // A glyph can sit in several selected cells; without this search it would be renamed once for
    // each, turning "a" into "a.x_x" instead of "a.x".
    if (glyph && glyph->name && glyph->name[0] && std::find(glyphs.begin(), glyphs.end(), g) == glyphs.end())
      glyphs.push_back(g);
  }
  for (int g : glyphs) {
    GLYPH* glyph = font->GetGlyph(g);
    const std::string renamed = SuffixedName(glyph->name, suffix, replace);
    font->RenameGlyph(g, renamed.c_str(), 0, nullptr, 0);
    glyph->SetModified(1);
  }
  if (!glyphs.empty()) {
    font->SetModified(1);
    NotifyFontChanged(window->fontNumber, 2);
    chart->Invalidate();
  }
  return int32_t(glyphs.size());
}

int32_t ChartCreateGlyphs(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart) return 0;
  int32_t made = 0;
  const OPTIONS& options = AfxGetOptionsOrDefaults();
  for (int32_t cell = 0; cell < chart->count; ++cell) {
    // Cells that already show a glyph are passed over, so existing outlines are never replaced
    // here.
    if (!chart->IsSelected(cell) || font->CellToGlyphIndex(cell) >= 0) continue;
    if (CreateCellGlyph(font, cell, kCellGlyphComposite | kCellGlyphNeedsName, &chart->templateFont, options) >= 0) {
      ++made;
      chart->InvalidateCell(cell);
    }
  }
  if (made > 0) {
    font->SetModified(1);
    // New glyphs can move the font's last cell, so the chart takes its count again before the
    // notice goes out.
    chart->SetCellCount(font->lastCell + 1, false, true);
    NotifyFontChanged(window->fontNumber, 2);
  }
  return made;
}
