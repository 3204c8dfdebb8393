// Files dropped on the font window's cells, the EPS export of its glyphs,
// the template font and the font's change callback.
#include "windows/fontwindow/chart_file_commands.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/fmain.h"
#include "formats/eps/eps_file.h"
#include "formats/legacy/template_font.h"
#include "framework/file_dialog.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "graphics/picture_files.h"
#include "model/encoding/data_files.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "render/template_writer.h"
#include "windows/fontwindow/cell_chart.h"
#include "windows/fontwindow/cell_glyph.h"
#include "windows/fontwindow/chart_glyph_commands.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/fontwindow/save_encoding_dialog.h"

namespace fs = std::filesystem;

namespace {

// Answers 0 when there is no main window, so the callers need no check of their own.
LRESULT TellMainFrame(uint32_t message, WPARAM wParam, LPARAM lParam) {
  AFXHost* main = AfxGetMainWnd();
  return main ? main->SendMessage(message, wParam, lParam) : 0;
}

// What a dropped file is to the font window.
enum class DroppedKind { kOther, kPicture, kOutlines };

// The picture test comes before the extension test, so a file named .eps that the picture reader
// accepts counts as a picture. The error-code form of is_regular_file doesn't throw; a path that
// can't be examined comes out as kOther.
DroppedKind KindOfDroppedFile(const std::string& path) {
  // A dropped path names a file; folders, devices and pipes are the main
  // frame's to judge, never read here.
  std::error_code error;
  // This has to stay ahead of CanRead, which is handed the path itself.
  if (!fs::is_regular_file(fs::path(path), error)) return DroppedKind::kOther;
  CPixMapFile picture(path.c_str());
  if (picture.CanRead(path.c_str())) return DroppedKind::kPicture;
  const std::string extension = fs::path(path).extension().string();
  if (strcasecmp(extension.c_str(), ".eps") == 0 || strcasecmp(extension.c_str(), ".ai") == 0)
    return DroppedKind::kOutlines;
  return DroppedKind::kOther;
}

// A file name the save dialog may propose for a glyph: its name when that
// is a plain file name, else "glyph".
std::string ProposedEPSName(const GLYPH* g) {
  std::string name = g && g->name ? g->name : "";
  // A leading dot or a slash would change what the path means: ".notdef" is proposed as
  // "glyph.eps" and not as a hidden file, and "a/b" doesn't turn into a folder and a file.
  if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos) name = "glyph";
  return name + ".eps";
}

}  // namespace

// Passes on removal and renumbering; other codes return before anything is sent. The glyph number
// travels in wParam and the font pointer in lParam, and a selection change follows either message.
void FontChangeCallback(int code, FONT* font, intptr_t glyph) {
  uint32_t message = 0;
  if (code == FONT::geGlyphRemoved)
    message = kMsgGlyphDeleted;
  else if (code == FONT::geGlyphsRenumbered)
    message = kMsgGlyphsReordered;
  else
    return;
  TellMainFrame(message, WPARAM(glyph), reinterpret_cast<LPARAM>(font));
  TellMainFrame(kMsgSelectionChanged, 1, 0);
}

// Fills consecutive cells from `cell` with the dropped pictures and outlines and answers how many
// glyphs were read. Files of other kinds go to `others`, if given, and take no cell: dropping
// a.eps, notes.txt and b.eps on cell 10 aims at cells 10 and 11.
int32_t ChartDropFiles(CFontChart* chart, int32_t cell, const std::vector<std::string>& paths,
                       std::vector<std::string>* others) {
  FONT* font = chart ? chart->GetFont() : nullptr;
  if (!font || cell < 0) return 0;
  const OPTIONS& options = AfxGetOptionsOrDefaults();
  int32_t changed = 0;
  int32_t target = cell;
  for (const std::string& path : paths) {
    const DroppedKind kind = KindOfDroppedFile(path);
    if (kind == DroppedKind::kOther) {
      if (others) others->push_back(path);
      continue;
    }
    // The cell is used up even if reading the file fails, so one bad file leaves a gap and doesn't
    // shift the later ones.
    const int32_t at = target++;
    // Goes on instead of stopping, so that files of other kinds later in the list still reach
    // `others`.
    if (at >= CCellChart::kMaxCells) continue;
    int index = font->CellToGlyphIndex(at);
    bool made = false;
    if (index < 0) {
      index = CreateCellGlyph(font, at, 0, &chart->templateFont, options);
      if (index < 0) continue;
      made = true;
    }
    GLYPH* g = font->GetGlyph(index);
    const int read = kind == DroppedKind::kPicture ? LoadGlyphPicture(font, index, g, path.c_str(), 0)
                                                   : ImportEPSIntoGlyph(font, index, g, path.c_str(), options);
    if (read) {
      g->SetModified(true);
      ++changed;
    } else if (made) {
      // Only a glyph created for this very file is taken out again; one that was there before
      // stays and isn't marked modified.
      font->DeleteGlyphs(index, index);
    }
  }
  if (changed > 0) font->SetModified(1);
  // Done even when nothing was read, since glyphs may have been created and deleted on the way.
  // The chart's cell count is taken from lastCell after the rebuild.
  font->RebuildCellMap(options);
  chart->SetCellCount(font->lastCell + 1, false, false);
  chart->Refresh();
  return changed;
}

// Answers the number of files written. With fewer than two cells selected, the current cell's
// glyph goes to exactly the chosen path; otherwise the path serves as a pattern for one file per
// selected cell.
int32_t SaveGlyphsAsEPS(FCHART* window, const std::string& chosenPath) {
  FONT* font = window ? window->GetFont() : nullptr;
  CFontChart* chart = window ? window->chart : nullptr;
  if (!font || !chart || chosenPath.empty()) return 0;
  const OPTIONS& options = AfxGetOptionsOrDefaults();
  if (chart->CountSelected() < 2) {
    const GLYPH* g = font->GetGlyphAtCell(chart->currentCell);
    return g && WriteEPSFile(chosenPath.c_str(), font, g, 0, options) ? 1 : 0;
  }
  const fs::path chosen(chosenPath);
  // Only the last extension is split off: "/out/a.b.eps" gives the stem "/out/a.b" and ".eps",
  // while "/out/set" gets ".eps" by default. The cell number passed to GlyphImagePath tells the
  // files apart.
  const std::string stem = (chosen.parent_path() / chosen.stem()).string();
  const std::string extension = chosen.has_extension() ? chosen.extension().string() : ".eps";
  int32_t written = 0;
  for (int32_t cell = 0; cell < chart->count; ++cell) {
    if (!chart->IsSelected(cell)) continue;
    const GLYPH* g = font->GetGlyphAtCell(cell);
    if (g && WriteEPSFile(GlyphImagePath(stem, extension, uint32_t(cell), false).c_str(), font, g, 0, options))
      ++written;
  }
  return written;
}

void ChartSaveEPS(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  if (!font || !window->chart) return;
  const GLYPH* current = font->GetGlyphAtCell(window->chart->currentCell);
  CFileDialogEx dialog(false, "eps", ProposedEPSName(current).c_str(), 6, "", window);
  dialog.title = vx::BundleCopyLocalizedString("IDS_SAVE_EPS_TITLE", "Export Glyphs as EPS");
  if (dialog.DoModal() == 900) SaveGlyphsAsEPS(window, dialog.GetPathName());
  window->chart->SetFocus();
}

// Saves the font's encoding, or, when cells follow glyph indices, one built from the glyph order.
// The library and the window's mapping list are touched only after the save has succeeded.
bool SaveWindowEncoding(FCHART* window, const std::string& path, const std::string& title, int32_t identifier) {
  FONT* font = window ? window->GetFont() : nullptr;
  if (!font || path.empty()) return false;
  ENCODING byIndex;
  const ENCODING* encoding = font->encoding;
  if (font->cellKind == FONT::ckGlyphIndex) {
    char unnamed[32];
    for (int i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      std::snprintf(unnamed, sizeof unnamed, "_%d", i);
      // An unnamed glyph still needs an entry at its index, so glyph 12 without a name is written
      // as "_12".
      byIndex.SetName(i, g && g->name && g->name[0] ? g->name : unnamed);
    }
    encoding = &byIndex;
  }
  if (!encoding || !encoding->Save(path.c_str(), title.c_str(), identifier)) return false;
  ENCODINGLIBRARY::AddFile(path.c_str());
  window->FillMappingList();
  return true;
}

void ChartSaveEncoding(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  if (!font) return;
  // One above the highest identifier in the library, so gaps aren't reused: 3 and 7 give 8 and
  // "user8.enc", and an empty library gives 1.
  int32_t highest = 0;
  const EXARRAY<ENCODINGRECORD>& records = ENCODINGLIBRARY::Records();
  for (int i = 0; i < records.count; ++i) highest = std::max(highest, records.data[i].identifier);
  const int32_t identifier = highest + 1;
  CSaveEncodingDialog dialog("enc", 6, "", window);
  const std::string file = "user" + std::to_string(identifier) + ".enc";
  dialog.fileName = file;
  const std::string where = UserDataFilePath("Encoding", file.c_str());
  if (!where.empty()) dialog.initialFolder = fs::path(where).parent_path().string();
  const char* fontName = font->info.font_name ? font->info.font_name : "";
  dialog.encodingName = (std::string(fontName) + " #" + std::to_string(identifier)).c_str();
  if (dialog.DoModal() == 900)
    SaveWindowEncoding(window, dialog.GetPathName(), dialog.encodingName.c_str(), identifier);
  if (window->chart) window->chart->SetFocus();
}

// The template is written before the loaded one is reset and loaded again; if writing fails, the
// loaded one is left as it was. Then the charts of all open font windows are redrawn, not just
// this one's.
bool ChartWriteTemplateFont(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  if (!font || !WriteTemplateFont(font, nullptr, AfxGetOptionsOrDefaults())) return false;
  ResetTemplateFont();
  LoadTemplateFont(AfxGetOptions());
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* chart = dynamic_cast<FCHART*>(w); chart && chart->chart) chart->chart->Refresh();
  return true;
}
