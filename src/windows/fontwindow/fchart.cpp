// The font window.
#include "windows/fontwindow/fchart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "controls/buttons/control_wrappers.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/commands/command_rows.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/text_encoding.h"
#include "windows/document_window.h"
#include "windows/fontwindow/cell_glyph.h"
#include "windows/fontwindow/chart_actions.h"
#include "windows/fontwindow/chart_clipboard.h"
#include "windows/fontwindow/chart_file_commands.h"
#include "windows/fontwindow/chart_glyph_commands.h"
#include "windows/fontwindow/chart_panels.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/fontwindow/note_dialog.h"

namespace {

// Runs the font window: a chart of glyph cells with its scroll bar, a header or bottom panel, and
// the commands that work on the cells. WindowProc offers each message to DocumentWindow first, and
// commands pass through OnCommandMessage, which tries number ranges, the command rows, the glyph
// actions and the dialog commands in that order. The window keeps only the font's index and looks
// the font up when needed, so the methods must cope with a null font. Cell numbers and glyph
// indices are separate numberings joined by the font's cell map, which has to be up to date before
// the chart is counted or refreshed.
constexpr int32_t kScrollBarWidth = 15;
constexpr int32_t kChartID = 1974;
constexpr int32_t kScrollBarID = 1975;

std::string Text(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

OPTIONS* WritableOptions() { return AfxGetOptions(); }

// The screen rectangle of a font's window, for a saved project.
bool FontWindowRect(int index, int16_t rect[4]) {
  // The first font window with this index wins; other kinds of document window fail the cast and
  // are skipped. When none matches, rect is left untouched.
  for (AFXMDIWindow* w : AfxDocumentWindows()) {
    auto* window = dynamic_cast<FCHART*>(w);
    if (!window || window->fontNumber != index) continue;
    Rect r;
    window->GetWindowRect(&r);
    // The result is ordered left, top, right, bottom, unlike Rect itself, which starts with top.
    rect[0] = r.left;
    rect[1] = r.top;
    rect[2] = r.right;
    rect[3] = r.bottom;
    return true;
  }
  return false;
}

}  // namespace

// Builds the title from the first name that is not empty: full name, family name, then the
// untitled text with its number if that is above 0. A font with a file also gets its path in
// brackets.
std::string FontWindowTitle(const FONT* font, int32_t untitledNumber) {
  std::string title = Text("IDSD_23");
  if (!font) return title;
  title += " - ";
  const char* full = font->info.full_name;
  const char* family = font->info.family_name;
  if (full && full[0]) {
    title += full;
  } else if (family && family[0]) {
    title += family;
  } else {
    title += Text("IDSD_UNTITLED");
    if (untitledNumber > 0) title += " " + std::to_string(untitledNumber);
  }
  if (font->filePath && font->filePath[0]) {
    const std::filesystem::path path(font->filePath);
    const std::string folder = path.parent_path().string();
    title += " [";
    // The limit counts the bytes of the folder part only. "/Volumes/Work/Projects/Typefaces/Serif"
    // has 38, so Bold.otf in it is shown as "/…/Serif/Bold.otf"; a folder of 32 bytes or fewer
    // leaves the path whole.
    if (folder.size() < 33) {
      title += font->filePath;
    } else {
      title += "/\xE2\x80\xA6/" + path.parent_path().filename().string() + "/" + path.filename().string();
    }
    title += "]";
  }
  return DocumentWindow::CutTitle(std::move(title));
}

// The count taken here is given back by CountWindow(false) in the destructor, so the two calls
// must stay paired.
FCHART::FCHART(AFXHost* parent) : AFXMDIWindow(parent) { CountWindow(true); }

// The children are the window's own hosts (their panes go with the
// window's panes).
FCHART::~FCHART() {
  CountWindow(false);
  delete bottomPanel;
  delete headerPanel;
  delete chart;
  delete scrollBar;
  delete expandButton;
}

// An index of -1 means no font, as OnFontClosed leaves it. The pointer is fetched from the list on
// each call and not kept in the window.
FONT* FCHART::GetFont() const { return fontNumber >= 0 ? TheFontList().GetFont(fontNumber) : nullptr; }

// Builds the children in the order they depend on each other: the chart, the scroll bar that is
// handed to it, the button, then the panels. A false result leaves the children made so far to the
// destructor.
bool FCHART::CreateChildren() {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  // Read before anything is built, because the button's icon depends on it and RecalcLayout uses
  // it to choose the panel to place.
  expanded = o.FontExpanded ? 1 : 0;
  chart = new CFontChart(this);
  Rect client;
  GetClientRect(&client);
  // Rect takes top, left, bottom, right. In a client area 600 wide the cells span 0 to 585 and the
  // scroll bar 585 to 600.
  const Rect chartRect{int16_t(StripHeight()), 0, client.bottom, int16_t(client.right - kScrollBarWidth)};
  if (!chart->Create(chartRect, this, kChartID)) return false;
  // Files dropped on the cells become glyph pictures and outlines.
  chart->EnableDropTarget();
  scrollBar = new CScrollBar;
  const Rect barRect{int16_t(StripHeight()), int16_t(client.right - kScrollBarWidth), client.bottom, client.right};
  scrollBar->Create(0x50000001u, barRect, this, kScrollBarID);
  chart->SetScrollBar(scrollBar);
  expandButton = new CButton;
  expandButton->Create("", 0x5800000Eu, Rect{4, int16_t(client.right - 26), 26, int16_t(client.right - 4)}, this,
                       kExpandButtonID);
  expandButton->SetIcon(int16_t(expanded ? 3411 : 3410));
  expandButton->SetToolTipText(Text("IDSD_MOVE_HEADER_PANEL_TO_TOP_OR_BOTTOM_AREA_OF_THE_WINDOW").c_str());
  // The window places its children itself on every size change.
  for (AFXHost* child :
       {static_cast<AFXHost*>(chart), static_cast<AFXHost*>(scrollBar), static_cast<AFXHost*>(expandButton)})
    if (LPane* pane = child->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
  chart->ApplyOptions();
  // The panels: the header panel above the chart, the bottom panel below
  // it while the window is expanded.
  headerPanel = new CFontChartLocalDlg(this);
  bottomPanel = new CFontBottomDlg(this);
  for (AFXDialog* panel : {static_cast<AFXDialog*>(headerPanel), static_cast<AFXDialog*>(bottomPanel)}) {
    if (!panel->CreateFromResource(panel->templateId, this, true, -1)) return false;
    if (LPane* pane = panel->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
  }
  // Both panels have been created by the time either gets its init message, so neither handler
  // runs while the other panel is still missing.
  bottomPanel->SendMessage(WM_INITDIALOG, 0, 0);
  headerPanel->SendMessage(WM_INITDIALOG, 0, 0);
  // The panels are shown or hidden first and then placed by RecalcLayout, the same order as in
  // ToggleExpanded.
  ShowPanels();
  RecalcLayout();
  return true;
}

// Divides the client area into a top strip, the chart with its scroll bar, and a band at the
// bottom. With a client area of 600 by 400, a strip of 30 and a band of 120, the chart gets 30 to
// 280 down and 0 to 585 across, and an expanded window's bottom panel gets 280 to 400.
void FCHART::RecalcLayout() {
  if (!chart) return;
  Rect client;
  GetClientRect(&client);
  const int16_t strip = int16_t(StripHeight());
  // In a window too low for both bands the chart's bottom stops at the strip, so its height
  // becomes 0 and not negative.
  const int16_t bottom = int16_t(std::max<int32_t>(client.bottom - BottomBandHeight(), strip));
  chart->MoveWindow(Rect{strip, 0, bottom, int16_t(std::max(client.right - kScrollBarWidth, 0))});
  if (scrollBar)
    scrollBar->MoveWindow(Rect{strip, int16_t(std::max(client.right - kScrollBarWidth, 0)), bottom, client.right});
  if (expandButton) expandButton->MoveWindow(Rect{4, int16_t(client.right - 26), 26, int16_t(client.right - 4)});
  // The header panel ends 30 short of the right edge, which leaves room for the expand button that
  // starts 26 from it.
  if (headerPanel && !expanded) headerPanel->MoveWindow(Rect{0, 0, strip, int16_t(std::max(client.right - 30, 0))});
  if (bottomPanel && expanded) {
    bottomPanel->MoveWindow(Rect{bottom, 0, client.bottom, client.right});
    bottomPanel->PlaceControls(client.right, client.bottom - bottom);
  }
  // Comes last, because the chart has to work from the frame it was just given.
  chart->RecalcLayout();
}

// Switches between the header and the bottom panel. The choice is also written to the options,
// where CreateChildren reads it, so the next font window opens in the same state.
void FCHART::ToggleExpanded() {
  expanded = expanded ? 0 : 1;
  if (OPTIONS* o = WritableOptions()) o->FontExpanded = expanded;
  if (expandButton) {
    expandButton->SetIcon(int16_t(expanded ? 3411 : 3410));
    expandButton->Invalidate();
  }
  ShowPanels();
  RecalcLayout();
  Invalidate();
}

void FCHART::UpdateTitle() { SetWindowTextUTF8(FontWindowTitle(GetFont(), untitledNumber).c_str()); }

// The caption mode a mapping kind starts with; kind 4 and any unknown kind give 2. SetMappingKind
// compares with this value to tell a changed caption from an untouched one.
int32_t FCHART::DefaultCaptionMode(int32_t kind) const {
  switch (kind) {
    case 1:
      return 0;
    case 2:
    case 3:
      return 1;
    default:
      return 2;
  }
}

// Sets the chart's mode and makes both panels show it. It does not store the mode for the mapping
// kind; SetMappingKind does that when the kind is left.
void FCHART::SetCaptionMode(int32_t mode) {
  if (!chart) return;
  chart->captionMode = mode;
  // Entry 0 of the list stands for hidden captions, so mode 2 is entry 3. The pane is tested
  // because the list cannot be set before its control exists.
  if (headerPanel && headerPanel->captionList.GetPane()) headerPanel->captionList.SetCurSel(mode + 1);
  if (bottomPanel) bottomPanel->MarkCaption(mode);
  chart->Invalidate();
}

void FCHART::OnFilePrint() {
  FONT* font = GetFont();
  if (!font) return;
  // The record is made on the first print and stays with the window, so its settings are still
  // there the next time.
  if (!printRecord) printRecord = std::make_unique<FontPrintParams>();
  FontPrintParams& record = *printRecord;
  record.font = font;
  // With Control held the flags and caption mode of the last print are kept; otherwise they are
  // taken anew from the window.
  const bool control = (GetCurrentKeyModifiers() & 0x1000) != 0;
  if (!control) {
    // The window's captions: the caption line in the window's mode, and
    // the index line.
    const int32_t mode = chart ? chart->captionMode : -1;
    // Mode 2 gives flags 6 and caption mode 2. Mode -1 gives flags 4, without the caption bit, and
    // the mode is raised to 0.
    record.flags = 4u | (mode >= 0 ? 2u : 0u);
    record.captionMode = std::max(0, mode);
  }
  // A copy, so the record keeps the selection as it was when the command ran, whatever happens to
  // the chart later.
  record.cellSelection = chart ? chart->selection : std::vector<uint32_t>();
  FrameDialogRecord dialog;
  dialog.font = font;
  dialog.printType = kPrintTypeFontTable;
  dialog.printParams = &record;
  dialog.controlHeld = control;
  RunFrameDialog(FrameDialogKind::kPrint, this, dialog);
}

// Changes how cells map to glyphs while keeping the selection, the current glyph and the caption
// chosen for each kind. Whatever depends on the old mapping must be read before cellKind changes,
// since the same cell number can mean another glyph afterwards.
void FCHART::SetMappingKind(int32_t kind) {
  FONT* font = GetFont();
  if (!font || !chart || kind < 1 || kind > 4) return;
  // The caption of the kind left is remembered (-1: its default).
  const int32_t old = font->cellKind;
  if (old >= 1 && old <= 4)
    rememberedCaption[old - 1] = chart->captionMode == DefaultCaptionMode(old) ? -1 : chart->captionMode;
  // The selected glyphs stay selected under the new mapping.
  std::vector<int32_t> glyphs;
  for (int32_t cell = 0; cell < chart->count; ++cell)
    if (chart->IsSelected(cell)) glyphs.push_back(font->CellToGlyphIndex(cell));
  // Taken as a glyph for the same reason as the selection: the current cell's number says nothing
  // under the new mapping.
  const int32_t currentGlyph = font->CellToGlyphIndex(chart->currentCell);
  font->cellKind = kind;
  // Names take the font's encoding again; ranges and code pages the entry
  // chosen last.
  ApplyMappingItem(font, kind, kind == 2 ? rememberedSelection[1] : kind == 3 ? rememberedSelection[2] : -1);
  chart->SetCellCount(0, true, false);
  // lastCell is an index, so a last cell of 255 makes 256 cells. It is read after the mapping item
  // was applied, because it belongs to the new map.
  chart->SetCellCount(font->lastCell + 1, true, false);
  for (int32_t g : glyphs) {
    // Selected cells without a glyph cannot be followed to the new mapping and drop out of the
    // selection, as do glyphs that have no cell there.
    if (g < 0) continue;
    const int32_t cell = font->CellToGlyphIndexReverse(g);
    if (cell >= 0) chart->SetSelected(cell, true);
  }
  if (currentGlyph >= 0) {
    const int32_t cell = font->CellToGlyphIndexReverse(currentGlyph);
    if (cell >= 0) chart->currentCell = cell;
  }
  // Leaving kind 2 in its default mode 1 stores -1, and coming back uses the default again;
  // leaving it in mode 0 stores 0, and coming back restores 0. With ChartAutoUnicode off, the
  // caption stays as it is.
  const int32_t remembered = rememberedCaption[kind - 1];
  if (AfxGetOptionsOrDefaults().ChartAutoUnicode)
    SetCaptionMode(remembered >= 0 ? remembered : DefaultCaptionMode(kind));
  ShowNewMapping();
}

// Attaches the window to a font of the list, or to none with a negative index. The index is stored
// first because GetFont reads it, and the chart gets its font before the panels, which show the
// chart's caption mode.
void FCHART::SetFontIndex(int32_t index) {
  fontNumber = index;
  FONT* font = GetFont();
  if (chart) {
    chart->SetFont(font);
    // A negative mode means that none was chosen yet. A mode already set survives the change of
    // font.
    if (font && chart->captionMode < 0) chart->captionMode = DefaultCaptionMode(font->cellKind);
    chart->RecalcLayout();
  }
  // The panels show the font's mapping and the chart's caption.
  FillMappingList();
  if (headerPanel) headerPanel->ShowEncoding(font ? CurrentMappingItem() : -1);
  if (chart && headerPanel && headerPanel->captionList.GetPane())
    headerPanel->captionList.SetCurSel(chart->captionsShown ? chart->captionMode + 1 : 0);
  // Hidden captions reach the bottom panel as -2 and the header's list as entry 0, while the
  // chart's own mode stays unchanged.
  if (chart && bottomPanel) bottomPanel->MarkCaption(chart->captionsShown ? chart->captionMode : -2);
  UpdateTitle();
}

// The map is rebuilt with the current options before the chart refreshes; the other way round the
// chart would draw from the old map.
void FCHART::RefreshCells() {
  FONT* font = GetFont();
  if (!chart || !font) return;
  font->RebuildCellMap(AfxGetOptionsOrDefaults());
  chart->Refresh();
}

int32_t FCHART::SelectedCellCount() { return chart ? chart->CountSelected() : 0; }

// Hands out the address of the chart's own std::vector<uint32_t>, not a copy. It is valid only as
// long as the chart, and null without one.
void* FCHART::SelectionSet() { return chart ? &chart->selection : nullptr; }

bool FCHART::IsGlyphCellSelected(int32_t glyph) {
  FONT* font = GetFont();
  // CellToGlyphIndexReverse goes from glyph to cell. A negative cell means that the glyph is not
  // shown under the present mapping, which counts as not selected.
  const int32_t cell = font && chart ? font->CellToGlyphIndexReverse(glyph) : -1;
  return cell >= 0 && chart->IsSelected(cell);
}

// Returns the glyphs a command should work on: those of the selected cells, or of the current cell
// when none is selected. Empty cells get a glyph on the way, so the call can change the font. A
// glyph shown in two selected cells is listed twice.
std::vector<int32_t> FCHART::GlyphsOfChosenCells() {
  FONT* font = GetFont();
  std::vector<int32_t> glyphs;
  if (!font || !chart) return glyphs;
  // The cells are gathered before any glyph is made, so the loop that creates glyphs does not
  // depend on the chart's selection staying as it was.
  std::vector<int32_t> cells;
  for (int32_t cell = 0; cell < chart->count; ++cell)
    if (chart->IsSelected(cell)) cells.push_back(cell);
  if (cells.empty() && chart->currentCell >= 0 && chart->currentCell < chart->count)
    cells.push_back(chart->currentCell);
  bool made = false;
  for (const int32_t cell : cells) {
    int32_t index = font->CellToGlyphIndex(cell);
    // An index past the glyph count is treated like an empty cell.
    if (index < 0 || index >= font->GlyphCount()) {
      index = CreateCellGlyph(font, cell, kCellGlyphComposite, &chart->templateFont, AfxGetOptionsOrDefaults());
      made = made || index >= 0;
    }
    // A cell whose glyph could not be made is left out, so the result can be shorter than the
    // selection, or empty.
    if (index >= 0) glyphs.push_back(index);
  }
  // One refresh after the loop covers all the new glyphs.
  if (made) chart->Refresh();
  return glyphs;
}

void FCHART::SelectGlyphCell(int32_t glyph, bool add) {
  FONT* font = GetFont();
  const int32_t cell = font && chart ? font->CellToGlyphIndexReverse(glyph) : -1;
  // Tested before the selection is cleared, so asking for a glyph without a cell leaves the old
  // selection in place.
  if (cell < 0) return;
  if (!add) chart->ClearSelection();
  chart->SetSelected(cell, true);
  chart->Invalidate();
}

void FCHART::DeselectGlyphCell(int32_t glyph) {
  FONT* font = GetFont();
  const int32_t cell = font && chart ? font->CellToGlyphIndexReverse(glyph) : -1;
  if (cell < 0) return;
  chart->SetSelected(cell, false);
  chart->Invalidate();
}

void FCHART::ClearCellSelection() {
  if (!chart) return;
  chart->ClearSelection();
  chart->Invalidate();
}

// Writes the status line for the current cell and the selection. It acts only on wParam 1, the
// value kMsgSelectGlyphList sends with its own selection notice.
void FCHART::UpdateSelectionStatus(WPARAM wParam, LPARAM) {
  FONT* font = GetFont();
  if (wParam != 1 || !font || !chart) return;
  const GLYPH* g = font->GetGlyphAtCell(chart->currentCell);
  const std::string name = g && g->name && g->name[0] ? g->name : "---";
  std::string codes;
  // "---" stands for a cell without a glyph and "...." for a glyph without a code. Otherwise at
  // most two codes are written: 0x41, 0x391 and 0x410 become "0041, 0391, ...".
  if (!g) {
    codes = "---";
  } else if (g->UnicodeCount() == 0) {
    codes = "....";
  } else {
    char buffer[16];
    for (int i = 0; i < std::min(g->UnicodeCount(), 2); ++i) {
      std::snprintf(buffer, sizeof buffer, "%.4X", g->GetUnicode(i));
      if (i) codes += ", ";
      codes += buffer;
    }
    if (g->UnicodeCount() > 2) codes += ", ...";
  }
  // Counts selected cells that hold a glyph, so selecting empty cells does not raise the number.
  int32_t withGlyph = 0;
  for (int32_t cell = 0; cell < chart->count; ++cell)
    if (chart->IsSelected(cell) && font->GetGlyphAtCell(cell)) ++withGlyph;
  // The shipped text takes two texts and two numbers, in that order.
  std::string format = Text("IDSD_GLYPH_S_SELECTED_D");
  // A text without "%s", such as the bare key, could not take the arguments, so the English format
  // replaces it. That gives, for example, "A (0041): 3 of 256 glyphs selected".
  if (format.find("%s") == std::string::npos) format = "%s (%s): %d of %d glyphs selected";
  char line[512];
  std::snprintf(line, sizeof line, format.c_str(), name.c_str(), codes.c_str(), withGlyph, font->GlyphCount());
  statusText = line;
}

// Named, not anonymous: the rules share a unity build with the other files
// of the window.
namespace chart_commands {

// What the font window's command rules read: the window, its font and its
// cells.
struct ChartContext {
  // Built afresh for each command or menu query, so the pointers are current. The window must not
  // be null, but the font and the chart may be, and the rules below have to allow for that.
  explicit ChartContext(FCHART* w) : window(w), font(w->GetFont()), chart(w->chart) {}
  FCHART* window;
  FONT* font;
  CFontChart* chart;
  bool AnySelected() const { return chart && chart->AnySelected(); }
  const GLYPH* Current() const { return font && chart ? font->GetGlyphAtCell(chart->currentCell) : nullptr; }
};
using ChartRow = CommandRow<ChartContext>;

// The cell mapping kind of a mapping command.
int32_t MappingKindOf(uint32_t id) {
  // Only meant for the four mapping commands, since any other id also comes out as 4.
  switch (id) {
    case ID_NAMES_MODE:
      return 1;
    case ID_UGL_MODE:
      return 2;
    case ID_RANGES_MODE:
      return 3;
    default:  // ID_INDEX_MODE
      return 4;
  }
}

void SelectAllCells(ChartContext& c, uint32_t) {
  // Without this test an empty chart would be asked for the range 0 to -1.
  if (c.chart && c.chart->count > 0) {
    c.chart->SelectRange(0, c.chart->count - 1);
    c.chart->NotifySelection();
  }
}

void InvertCells(ChartContext& c, uint32_t) {
  if (!c.chart) return;
  for (int32_t cell = 0; cell < c.chart->count; ++cell) {
    c.chart->SetSelected(cell, !c.chart->IsSelected(cell));
    c.chart->InvalidateCell(cell);
  }
  // The notice goes out once, after all cells have been flipped, so listeners see the finished
  // selection.
  c.chart->NotifySelection();
}

void DeselectCells(ChartContext& c, uint32_t) {
  if (!c.chart) return;
  c.chart->DeselectAll();
  c.chart->NotifySelection();
}

// A glyph window for the current cell, or the cell's glyph edited in
// place, through the main frame.
void OpenCurrentGlyph(ChartContext& c, uint32_t id) {
  if (c.font && c.chart)
    if (AFXHost* main = AfxGetMainWnd())
      main->SendMessage(id == ID_FONT_OPENEDITWINDOW ? kMsgOpenNewGlyphWindow : kMsgOpenGlyphWindow,
                        WPARAM(c.font->CellToGlyphIndex(c.chart->currentCell)), WPARAM(c.window->fontNumber));
}

void SortGlyphs(ChartContext& c, uint32_t id) {
  ChartSortGlyphs(c.window, id == ID_FONT_MORE_SORT_BYNAME      ? GlyphOrder::kByName
                            : id == ID_FONT_MORE_SORT_BYUNICODE ? GlyphOrder::kByUnicode
                                                                : GlyphOrder::kByCodePage);
}

void FontWidth(ChartContext& c, uint32_t id) { c.window->OnFontWidth(FCHART::FontWidthColumns(id)); }
void SetMark(ChartContext& c, uint32_t id) { ChartSetMark(c.window, uint16_t(MarkOfCommand(id))); }
void SetMapping(ChartContext& c, uint32_t id) { c.window->SetMappingKind(MappingKindOf(id)); }
void UndoOrRedo(ChartContext& c, uint32_t id) { ChartUndo(c.window, id == ID_EDIT_REDO); }
void CutOrDelete(ChartContext& c, uint32_t id) { ChartDelete(c.window, id == ID_EDIT_CUT); }

bool Never(ChartContext&, uint32_t) { return false; }
bool HasFont(ChartContext& c, uint32_t) { return c.font != nullptr; }
bool HasSelection(ChartContext& c, uint32_t) { return c.font && c.AnySelected(); }
bool CanPaste(ChartContext& c, uint32_t) { return c.font && ChartCanPaste(); }
bool HasGlyphs(ChartContext& c, uint32_t) { return c.font && c.font->GlyphCount() > 0; }
bool HasCurrentGlyph(ChartContext& c, uint32_t) { return c.Current() != nullptr; }
// Some selected cell is empty and a glyph for it would have a name.
bool HasEmptyNamedCell(ChartContext& c, uint32_t) {
  if (!c.font || !c.chart) return false;
  // Stops at the first cell that qualifies. Otherwise it walks the whole chart each time the
  // command's state is asked.
  for (int32_t cell = 0; cell < c.chart->count; ++cell)
    if (c.chart->IsSelected(cell) && c.font->CellToGlyphIndex(cell) < 0 && CellHasName(c.font, cell)) return true;
  return false;
}
bool MappingChecked(ChartContext& c, uint32_t id) { return c.font && c.font->cellKind == MappingKindOf(id); }
bool FontWidthEnabled(ChartContext& c, uint32_t id) { return c.window->FontWidthFits(FCHART::FontWidthColumns(id)); }

// A row without a run leaves the command to the glyph actions and dialog
// commands (or to the frame).
constexpr ChartRow kChartCommands[] = {
    {ID_FILE_CLOSE, [](ChartContext& c, uint32_t) { c.window->PostMessage(WM_CLOSE, 0, 0); }},
    {ID_EDIT_SELECT_ALL, SelectAllCells},
    {ID_EDIT_INVERTSELECTOIN, InvertCells},
    // The main frame runs the dialog: off while none is registered.
    {ID_FILE_FONTINFO, [](ChartContext&, uint32_t) { SendPanelCommand(2002, -1); },
     [](ChartContext&, uint32_t) { return HasFrameDialog(FrameDialogKind::kFontInfo); }},
    // The main frame runs the print dialog: off while none is registered.
    {ID_FILE_PRINT, [](ChartContext& c, uint32_t) { c.window->OnFilePrint(); },
     [](ChartContext& c, uint32_t) { return c.font && HasFrameDialog(FrameDialogKind::kPrint); }},
    // The glyph clipboard.
    {ID_EDIT_COPY, [](ChartContext& c, uint32_t) { ChartCopy(c.window); }, HasSelection},
    {ID_EDIT_PASTE, [](ChartContext& c, uint32_t) { ChartPaste(c.window); }, CanPaste},
    {ID_EDIT_APPEND, [](ChartContext& c, uint32_t) { ChartAppend(c.window); }, CanPaste},
    {ID_EDIT_PASTE_SPECIAL, [](ChartContext& c, uint32_t) { ChartPasteSpecial(c.window); }, CanPaste},
    // Marks and glyph orders.
    {ID_MARK_NONE, SetMark, HasSelection},
    {ID_MARK_RED, SetMark, HasSelection},
    {ID_MARK_BLUE, SetMark, HasSelection},
    {ID_MARK_GREEN, SetMark, HasSelection},
    {ID_MARK_MAGENTA, SetMark, HasSelection},
    {ID_MARK_CYAN, SetMark, HasSelection},
    {ID_FONT_MORE_SORT_BYNAME, SortGlyphs, HasGlyphs},
    {ID_FONT_MORE_SORT_BYUNICODE, SortGlyphs, HasGlyphs},
    {ID_FONT_MORE_SORT_BYCODEPAGE, SortGlyphs, HasGlyphs},
    {ID_FC_UNSELECT, DeselectCells, HasSelection},
    {ID_EDIT_DESELECT, DeselectCells, HasSelection},
    {ID_FONTSPECIAL_GENERATETEMPLATEFONT, [](ChartContext& c, uint32_t) { ChartWriteTemplateFont(c.window); }, HasFont},
    {ID_FONT_SAVEENCODING, [](ChartContext& c, uint32_t) { ChartSaveEncoding(c.window); }, HasFont},
    // Names from an encoding or a code page: the registered dialog command.
    {ID_SYMBOL_ASSIGNNAMES, nullptr,
     [](ChartContext& c, uint32_t id) {
       // This row has no run function, so it only decides the enabled state, and OnCommandMessage
       // goes on to the registered dialog command. Being registered is not enough: the font must
       // also be shown by encoding or mapped by Unicode.
       return c.font && FindChartDialogCommand(id) &&
              (c.font->cellKind == FONT::ckEncoding || c.font->IsUnicodeMapped());
     }},
    {ID_FONT_OPENEDITWINDOW, OpenCurrentGlyph, HasCurrentGlyph},
    {ID_FONT_EDIT, OpenCurrentGlyph, [](ChartContext& c, uint32_t) { return c.font && c.chart && c.chart->count > 0; }},
    {ID_FONT_ADDNOTE,
     [](ChartContext& c, uint32_t) {
       if (c.chart) ChartEditNote(c.chart, c.chart->currentCell, true);
     },
     HasCurrentGlyph},
    // The cell mappings, the current one checked.
    {ID_INDEX_MODE, SetMapping, HasFont, MappingChecked},
    {ID_NAMES_MODE, SetMapping, HasFont, MappingChecked},
    {ID_UGL_MODE, SetMapping, HasFont, MappingChecked},
    {ID_RANGES_MODE, SetMapping, HasFont, MappingChecked},
    {ID_ACTION_SAVEBITMAP, [](ChartContext& c, uint32_t) { ChartSaveImages(c.window); }, HasSelection},
    {ID_ACTION_CREATE, [](ChartContext& c, uint32_t) { ChartCreateGlyphs(c.window); }, HasEmptyNamedCell},
    {ID_ACTION_SAVE_EPS, [](ChartContext& c, uint32_t) { ChartSaveEPS(c.window); }, HasSelection},
    {ID_FONT_WIDTH_8, FontWidth, FontWidthEnabled},
    {ID_FONT_WIDTH_16, FontWidth, FontWidthEnabled},
    {ID_FONT_WIDTH_24, FontWidth, FontWidthEnabled},
    {ID_FONT_WIDTH_32, FontWidth, FontWidthEnabled},
    // Deleting and the undo history of the selected glyphs.
    {ID_EDIT_UNDO, UndoOrRedo, HasSelection},
    {ID_EDIT_REDO, UndoOrRedo, HasSelection},
    {ID_EDIT_CUT, CutOrDelete, HasSelection},
    {ID_EDIT_DELETE, CutOrDelete, HasSelection},
};
// Rows are looked up by command id, so an id entered twice stops the build here.
static_assert(CommandRowsUnique(kChartCommands));

}  // namespace chart_commands

using chart_commands::ChartContext;
using chart_commands::ChartRow;
using chart_commands::kChartCommands;

// Tells whether a command can run now and whether it carries a check mark. It asks the same
// sources in the same order as OnCommandMessage. An id that none of them claims sets *known to
// false, and *check stays -1 unless a row supplies a state.
bool FCHART::CommandEnabled(uint32_t id, bool* known, int* check) {
  *known = true;
  *check = -1;
  if (const ChartRow* row = FindCommandRow(kChartCommands, id)) {
    ChartContext context(this);
    *check = row->CheckState(context);
    return row->IsEnabled(context);
  }
  if (id >= kClassCommandFirst && id < kClassCommandEnd) return true;
  if (const ChartActionEntry* action = FindChartAction(id)) return ChartActionEnabled(this, *action);
  if (FindChartDialogCommand(id)) return ChartDialogCommandEnabled(this, id);
  *known = false;
  return false;
}

int32_t FCHART::FontWidthColumns(uint32_t id) {
  switch (id) {
    case ID_FONT_WIDTH_8:
      return 8;
    case ID_FONT_WIDTH_16:
      return 16;
    case ID_FONT_WIDTH_24:
      return 24;
    default:
      return 32;
  }
}

// Compares the cells alone with the screen width, without the window's frame or scroll bar. With
// cells 40 wide, 32 columns need 1280: they fit a screen 1440 wide but not one of exactly 1280.
bool FCHART::FontWidthFits(int32_t columns) {
  if (!chart) return false;
  Rect screen;
  GetAvailableWindowPositioningBounds(nullptr, &screen);
  return columns * chart->cellWidth < screen.right - screen.left;
}

void FCHART::OnFontWidth(int32_t columns) {
  if (!chart || columns <= 0) return;
  // The zoom is ended before measuring, so the sizes below are those of the normal window.
  SetZoomed(false);
  Rect window, cells;
  GetWindowRect(&window);
  chart->GetClientRect(&cells);
  // Everything beside the cells keeps its width. A window 700 wide with 640 of cells has 60
  // besides, so 16 columns of 48 make 768 + 60 = 828.
  const int32_t width = (window.right - window.left) - (cells.right - cells.left) + columns * chart->cellWidth;
  Rect screen;
  GetAvailableWindowPositioningBounds(nullptr, &screen);
  // Past the screen's right edge the window moves left, never past its
  // left edge.
  int32_t left = window.left;
  // A window at 700 and 828 wide would end at 1528; on a screen that ends at 1440 it moves to 612.
  // If it is wider than the screen, it starts at the screen's left edge.
  if (left + width > screen.right) left = std::max<int32_t>(screen.right - width, screen.left);
  SetWindowPos(left, window.top, width, window.bottom - window.top, 0);
  RecalcLayout();
}

// Runs a command and returns 1 if something here claimed it, 0 if not. The number ranges are
// tested first, since their ids are computed and have no rows.
LRESULT FCHART::OnCommandMessage(uint32_t id) {
  // The mapping list's entries.
  if (id >= 6000 && id < 7000) {
    // The id carries the entry's position: 6003 chooses entry 3.
    ChooseMappingItem(int32_t(id) - 6000);
    return 1;
  }
  // A class of the context menu's submenu: the classes panel shows it.
  if (id >= kClassCommandFirst && id < kClassCommandEnd) {
    if (AFXHost* main = AfxGetMainWnd())
      main->SendMessage(kMsgFrameSetting, kSettingShowClass, LPARAM(id - kClassCommandFirst));
    return 1;
  }
  // A row without a run function falls through to the glyph actions and dialog commands. The row's
  // enabled test is not repeated here, so a run function must itself cope with a missing font or
  // chart.
  if (const ChartRow* row = FindCommandRow(kChartCommands, id); row && row->run) {
    ChartContext context(this);
    row->run(context, id);
    return 1;
  }
  if (const ChartActionEntry* action = FindChartAction(id)) {
    RunChartAction(this, *action);
    return 1;
  }
  if (ChartDialogCommand run = FindChartDialogCommand(id)) {
    run(this);
    return 1;
  }
  return 0;
}

// The index is cleared first, so GetFont already returns null when the chart lets go of the font
// and the selection notice goes out.
void FCHART::OnFontClosed() {
  fontNumber = -1;
  if (chart) chart->SetFont(nullptr);
  if (chart) chart->NotifySelection();
}

LRESULT FCHART::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Messages common to the document windows are answered here; only those without a result reach
  // the switch below.
  if (const auto shared =
          DocumentWindow::Answer(this, {fontNumber, chart, kFontWindowKindAnswer}, message, wParam, lParam))
    return *shared;
  FONT* font = GetFont();
  switch (message) {
    // The button can report a click through either of two message ranges, and both add the low 16
    // bits of its id to their base.
    case kMsgControlNotify + (kExpandButtonID & 0xFFFF):
    case kMsgButtonNotify + (kExpandButtonID & 0xFFFF):
      ToggleExpanded();
      return 1;
    case kMsgGlyphEdited:
    case kMsgFontGlyphChanged:
    case kMsgBatchGlyphEdited:
      if (!chart || !font) return 0;
      // kMsgGlyphEdited is taken whatever lParam holds. The other two must name this window's
      // font, by its list index or by its FONT pointer.
      if (message == kMsgGlyphEdited || LPARAM(fontNumber) == lParam || reinterpret_cast<FONT*>(lParam) == font) {
        // A negative glyph index stands for all glyphs: the font's cell pictures are dropped
        // before the refresh so that they are made again. Otherwise only the one glyph is redrawn.
        if (int32_t(wParam) < 0) {
          DropCellPictures(font);
          chart->Refresh();
        } else {
          chart->InvalidateGlyph(int32_t(wParam));
        }
      }
      return 0;
    case kMsgQueryCurrentGlyph:
      return font && chart && chart->count > 0 ? font->CellToGlyphIndex(chart->currentCell) : -1;
    case kMsgQueryMaster:
      return currentLayer;
    case kMsgQueryWeights:
      return 0;
    case kMsgFontChanged:
      // A wParam of -1 addresses the windows of all fonts.
      if (int32_t(wParam) != -1 && int32_t(wParam) != fontNumber) return 0;
      UpdateTitle();
      if (!chart) return 0;
      // Bit 256 wins over bit 2: a value of 258 only repaints, while 2 alone rebuilds the cell
      // map.
      if (lParam & 256) {
        chart->Invalidate();
      } else if (lParam & 2) {
        RefreshCells();
      }
      return 0;
    case kMsgGlyphsReordered:
      if (font && chart && (reinterpret_cast<FONT*>(lParam) == font || lParam == 0)) {
        // The map is rebuilt first, because the cell count on the next line is read from it.
        font->RebuildCellMap(AfxGetOptionsOrDefaults());
        chart->SetCellCount(font->lastCell + 1, false, false);
        chart->Refresh();
      }
      return 0;
    case kMsgSelectGlyph:
      if (font && chart && int32_t(wParam) >= 0) {
        const int32_t cell = font->CellToGlyphIndexReverse(int32_t(wParam));
        if (cell >= 0) chart->SetCurrentCell(cell);
      }
      return 1;
    case kMsgSelectGlyphList:
      if (font && chart && lParam) {
        const auto& selection = *reinterpret_cast<const GLYPHSELECTION*>(lParam);
        if (!selection.extend) chart->DeselectAll();
        // Each glyph's first cell, built once for the whole list.
        std::vector<int32_t> cellOf(size_t(std::max(0, font->GlyphCount())), -1);
        // Walking down lets the lowest cell write last. For a glyph in cells 12 and 90, 90 is
        // stored first and then replaced by 12.
        for (int32_t cell = font->lastCell; cell >= 0; --cell) {
          const int32_t g = font->CellToGlyphIndex(cell);
          if (g >= 0 && g < int32_t(cellOf.size())) cellOf[size_t(g)] = cell;
        }
        const auto cellFor = [&](int32_t g) { return g >= 0 && g < int32_t(cellOf.size()) ? cellOf[size_t(g)] : -1; };
        bool any = false;
        if (selection.glyphs)
          for (int32_t g : *selection.glyphs) {
            const int32_t cell = cellFor(g);
            if (cell < 0) continue;
            chart->SetSelected(cell, true);
            chart->InvalidateCell(cell);
            any = true;
          }
        const int32_t current = cellFor(selection.current);
        if (current >= 0) chart->SetCurrentCell(current);
        // One notice for the whole list, and only if at least one of its glyphs had a cell.
        if (any) SendToMainWindow(kMsgSelectionChanged, 1, 0);
      }
      return 1;
    case kMsgFrameQuery:
      if (wParam == 1002) return chart ? chart->dropBetweenFonts : 0;
      // The encoding is given only for this window's own font index; any other index gets -1.
      if (wParam == 1003) return lParam == fontNumber && font ? font->encodingId : -1;
      return 0;
    case kMsgPanelCommand:
      if (wParam == kPanelRefresh) DocumentWindow::FocusView(chart);
      return 0;
    case kMsgDefaultGlyph:
      if (chart && chart->count > 0) chart->SetCurrentCell(int32_t(wParam));
      return 1;
    case kMsgToolEventDone:
      ShowStatusKey("IDS_HELP_FONTCHART");
      return 1;
    case kMsgOpenGlyphWindow:  // a cell opened (double click, Return)
      if (font && chart) {
        // Here wParam is a cell number. The message of the same name sent on to the main window
        // carries the glyph index instead.
        const int32_t cell = int32_t(wParam);
        int32_t index = font->CellToGlyphIndex(cell);
        // An empty cell gets its glyph first.
        if (index < 0 || index >= font->GlyphCount())
          index = CreateCellGlyph(font, cell, kCellGlyphComposite, &chart->templateFont, AfxGetOptionsOrDefaults());
        // If the glyph could not be made, no glyph window is asked for, but the selection notice
        // below still goes out.
        if (index >= 0) {
          chart->Refresh();
          SendToMainWindow(kMsgOpenGlyphWindow, WPARAM(index), fontNumber);
        }
        chart->NotifySelection();
      }
      return 1;
    case kMsgPanelsPlaced:
    case kMsgSaveUIState:
      return 0;
    case kMsgSelectionChanged:
      UpdateSelectionStatus(wParam, lParam);
      return 0;
    case kMsgRefreshAll:
      if (chart) chart->OnOptionsChanged();
      return 0;
    case WM_OPENDOCUMENTS:
      // Files dropped beside the cells: documents for the main frame.
      if (AFXHost* main = AfxGetMainWnd()) return main->SendMessage(message, wParam, lParam);
      return 0;
    case WM_CLOSE: {
      AFXHost* main = AfxGetMainWnd();
      // The main frame closes the font, and its answer of 0 keeps the window open. A window
      // without a font skips the question and closes directly.
      if (main && fontNumber >= 0 && main->SendMessage(kMsgCloseFont, WPARAM(fontNumber), 0) == 0) return 0;
      return AFXMDIWindow::WindowProc(message, wParam, lParam);
    }
    default:
      return AFXMDIWindow::WindowProc(message, wParam, lParam);
  }
}

AFXHost* MakeFontWindow(FMAIN* frame, const char* caption, uint32_t style) {
  return DocumentWindow::Make<FCHART>(frame, caption, style);
}

// Gives the frame the function that makes font windows and the font list the one that finds their
// rectangles. Until this has run, neither can reach this window class through those hooks.
void RegisterFontWindow() {
  RegisterFrameObject(FrameObjectKind::kFontWindow, MakeFontWindow);
  TheFontList().fontWindowRect = FontWindowRect;
}
