// The metrics window's value lists.
#include "windows/metrics/value_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <initializer_list>

#include "controls/buttons/control_wrappers.h"
#include "formats/metrics/metrics_template.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "graphics/stock_objects.h"
#include "model/font/class_kerning.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/glyph_line_text.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/controls.h"
#include "platform/qd/qd_procs.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_layout.h"
#include "platform/qd/text_traits.h"
#include "windows/metrics/fpreview.h"
#include "windows/metrics/glyph_line_view.h"
#include "windows/metrics/metrics_edit.h"
#include "windows/metrics/metrics_runs.h"
#include "windows/metrics/mode_bar.h"
#include "windows/metrics/value_panel.h"

// Named, not anonymous: the folder's files share a unity build.
namespace value_lists {

// Virtual key codes as the key code byte of a key event carries them: they name places on the
// keyboard and not characters, so they hold for every keyboard layout.
enum : uint8_t {
  kKeyTab = 48,
  kKeyReturn = 36,
  kKeyEnter = 76,
  kKeyEscape = 53,
  kKeyDelete = 51,
  kKeyForwardDelete = 117,
  kKeyF2 = 120,
  kKeyLeft = 123,
  kKeyRight = 124,
  kKeyDown = 125,
  kKeyUp = 126,
};
// The bits that an event's modifiers hold for the two keys. OnRowKey tests the same bits in the
// upper half of the message's lParam, so the editor and the list share these constants.
constexpr uint32_t kCommandBit = 0x100, kShiftBit = 0x200;
// The longest text the cell editor keeps, in bytes.
constexpr int16_t kCellEditMax = 63;

std::string Text(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The font and a negative index are ruled out here, before GetGlyph is asked; an empty slot counts
// as no glyph too.
bool GlyphExists(const FONT* font, int32_t g) { return font && g >= 0 && font->GetGlyph(g) != nullptr; }

// Names compared for the value order: shorter first, then bytewise.
int CompareNames(const GLYPH* a, const GLYPH* b) {
  // A missing glyph and a glyph without a name both count as the empty name, which is the shortest
  // and so comes first. Since length decides before the letters do, "z" comes before "aa".
  const char* na = a && a->name ? a->name : "";
  const char* nb = b && b->name ? b->name : "";
  const size_t la = std::strlen(na), lb = std::strlen(nb);
  if (la != lb) return la < lb ? -1 : 1;
  return std::strcmp(na, nb);
}

int GlyphOrder(FONT* font, int32_t a, int32_t b) {
  return FONT::CompareGlyphsForSort(font, a, b, font->GetGlyph(a), font->GetGlyph(b), AfxGetOptionsOrDefaults());
}

// Brings a 64-bit difference down to an int that a comparison can return; a plain cast could drop
// the high bits and with them the sign.
int Sign(int64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// An undefined sidebearing becomes an empty cell. EditCell relies on this: it takes an empty text
// as a cell that cannot be edited.
std::string CellNumber(int32_t v) { return v == kNoSidebearing ? std::string() : std::to_string(v); }

// The sort of the list control hands over the item data (the row index)
// and this record.
struct SORTCONTEXT {
  // SortList keeps this record on its stack, so it is valid only while SortItems runs.
  FPREVIEW* window;
  int32_t column;
};

// The two numbers are indices into pairRows, not rows of the list, because the item data stays
// with an item while the sort moves it. An index outside the vector is ordered by its number
// alone, so the rows are never read out of range.
int ComparePairItems(intptr_t a, intptr_t b, intptr_t context) {
  const auto* c = reinterpret_cast<const SORTCONTEXT*>(context);
  const std::vector<PAIRROW>& rows = c->window->pairRows;
  if (a < 0 || b < 0 || size_t(a) >= rows.size() || size_t(b) >= rows.size()) return Sign(a - b);
  WPREVIEW* view = c->window->view;
  // Without class kerning in use, or without glyph classes, the comparison gets no rules, and the
  // value column is ordered by values alone.
  const CLASSKERNINGRULES* rules =
      view && view->useClassKerning && view->rules.HasGlyphClasses() ? &view->rules : nullptr;
  return ComparePairRows(c->window->GetFont(), rows[size_t(a)], rows[size_t(b)], c->column, rules);
}

int CompareGlyphItems(intptr_t a, intptr_t b, intptr_t context) {
  const auto* c = reinterpret_cast<const SORTCONTEXT*>(context);
  const std::vector<GLYPHROW>& rows = c->window->glyphRows;
  if (a < 0 || b < 0 || size_t(a) >= rows.size() || size_t(b) >= rows.size()) return Sign(a - b);
  return CompareGlyphRows(c->window->GetFont(), rows[size_t(a)], rows[size_t(b)], c->column);
}

// The colour word of the list's drawing (0xRRGGBB).
constexpr intptr_t ColourWord(int r, int g, int b) { return (intptr_t(r) << 16) | (intptr_t(g) << 8) | b; }

// Takes components of 8 bits and widens them to the 16 bits of an RGBColor: 255 becomes 65535 and
// 212 becomes 54484. The port's foreground colour stays set to the last colour filled.
void FillColour(const Rect& r, uint16_t red, uint16_t green, uint16_t blue) {
  const RGBColor c{uint16_t(red * 0x101), uint16_t(green * 0x101), uint16_t(blue * 0x101)};
  RGBForeColor(&c);
  PaintRect(&r);
}

// The metrics template's section of a glyph: the first class of the font
// named in the template that holds the glyph, else the glyph's kind, else
// "#default".
const METRICSTEMPLATE* TemplateOf(const FONT* font, int32_t glyph) {
  const METRICSTEMPLATELIST& list = TheMetricsTemplates();
  const GLYPH* g = font ? font->GetGlyph(glyph) : nullptr;
  if (!g || list.Count() == 0) return nullptr;
  // The order of the classes in the font decides: the first class that has a record in the
  // template list and holds the glyph wins, even when a later one would match as well. A class
  // without a record is passed over.
  for (int i = 0; i < font->classes.count; ++i) {
    const char* definition = font->classes.data[i];
    char name[256] = {};
    FONT::GetClassName(name, int(sizeof name), definition);
    const int record = name[0] ? FindTemplateRecord(list, name) : -1;
    if (record < 0 || !g->name) continue;
    char found[256] = {};
    if (FONT::FindGlyphNameInClass(g->name, definition, found, int(sizeof found))) return list.At(record);
  }
  // The order of these tests matters: a small capital is taken as such before its character code
  // is looked at. The code is tested for case only from 1 to 0xFFFF; a glyph without a code, or
  // with one beyond that, falls through to "#default".
  const int32_t code = font->GetGlyphCode(glyph);
  const char* kind = g->IsSmallCap()                                             ? "#smallcaps"
                     : g->IsDigit()                                              ? "#figures"
                     : code > 0 && code < 0x10000 && std::iswupper(wint_t(code)) ? "#uppercase"
                     : code > 0 && code < 0x10000 && std::iswlower(wint_t(code)) ? "#lowercase"
                                                                                 : "#default";
  int record = FindTemplateRecord(list, kind);
  // A list that lacks the section of the glyph's kind still serves the glyph with its default
  // section.
  if (record < 0) record = FindTemplateRecord(list, "#default");
  return list.At(record);
}

}  // namespace value_lists

using value_lists::CellNumber;
using value_lists::kCommandBit;
using value_lists::kShiftBit;

// ---- Rows, filters and orders -----------------------------------------------

std::vector<PAIRROW> MakePairRows(const FONT* font, int32_t layer) {
  std::vector<PAIRROW> rows;
  if (!font) return rows;
  rows.reserve(8192);
  for (int g = 0; g < font->GlyphCount(); ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (!glyph) continue;
    // Each glyph has its own number of layers, so the layer is limited for each one: layer 3 asked
    // of a glyph with two layers reads layer 1, and a glyph that reports no layers reads layer 0.
    const int l = std::clamp(layer, 0, std::max(glyph->layers - 1, 0));
    for (int p = 0; p < glyph->KerningPairCount(); ++p)
      rows.push_back(PAIRROW{g, glyph->kernRight.data[p], glyph->GetKerningValue(p, l, nullptr), -1});
  }
  return rows;
}

// Gives one byte for each glyph index, 1 when the glyph passes. An empty result means that no
// filter is set, and not that no glyph passes. Pair filters 1 and 2 and glyph filter 1 take the
// selected cells; the higher ones take all cells of the font.
std::vector<uint8_t> FilterGlyphSet(const FONT* font, int32_t filter, bool pairs,
                                    const std::vector<uint32_t>* selection) {
  std::vector<uint8_t> set;
  if (!font || filter <= 0) return set;
  set.assign(size_t(font->GlyphCount()), 0);
  const bool bySelection = pairs ? filter <= 2 : filter == 1;
  for (int cell = 0; cell < font->cellCount; ++cell) {
    if (bySelection) {
      // The selection holds one bit for each cell, 32 to a word: cell 70 is bit 6 of word 2. Cells
      // past the end of the words count as not selected, so a selection shorter than the font does
      // no harm.
      if (!selection || size_t(cell / 32) >= selection->size() ||
          !(((*selection)[size_t(cell / 32)] >> (cell % 32)) & 1))
        continue;
    }
    // Cells are turned into glyph indices here, since the rows know only glyphs. A cell without a
    // glyph gives nothing, and two cells with the same glyph set the same byte.
    const int g = font->CellToGlyphIndex(cell);
    if (g >= 0 && size_t(g) < set.size()) set[size_t(g)] = 1;
  }
  return set;
}

namespace value_lists {
bool InSet(const std::vector<uint8_t>& set, int32_t g) { return g >= 0 && size_t(g) < set.size() && set[size_t(g)]; }
}  // namespace value_lists

bool PairRowShown(const PAIRROW& row, int32_t filter, const std::vector<uint8_t>& set) {
  // A negative left glyph marks a pair that RefreshPairRowsOf has retired; it stays in the vector
  // but must not come back into the list.
  if (row.left < 0) return false;
  if (filter <= 0 || filter > 4) return true;
  const bool l = value_lists::InSet(set, row.left), r = value_lists::InSet(set, row.right);
  // Filters 1 and 3 show a pair when either of its glyphs is in the set, 2 and 4 only when both
  // are. With only A in the set, the pair A V is shown by 1 and 3 and hidden by 2 and 4.
  return filter == 1 || filter == 3 ? l || r : l && r;
}

bool GlyphRowShown(const GLYPHROW& row, int32_t filter, const std::vector<uint8_t>& set) {
  if (row.glyph < 0) return false;
  if (filter <= 0 || filter > 2) return true;
  return value_lists::InSet(set, row.glyph);
}

// A glyph whose key is another glyph takes its kerning from that one, and a single such side is
// enough. A pair made of two keys is therefore not counted as coming from a class, even though it
// carries the value for the others.
bool PairFromClass(const CLASSKERNINGRULES& rules, int32_t left, int32_t right) {
  if (!rules.HasGlyphClasses()) return false;
  return rules.LeftKey(left) != left || rules.RightKey(right) != right;
}

int ComparePairRows(FONT* font, const PAIRROW& a, const PAIRROW& b, int32_t column,
                    const CLASSKERNINGRULES* classRules) {
  using value_lists::GlyphOrder;
  // Rows with a glyph that no longer exists come first and are equal among themselves. Settling
  // them here keeps the cases below free to use the glyphs of both rows without testing them
  // again.
  const bool goneA = !value_lists::GlyphExists(font, a.left) || !value_lists::GlyphExists(font, a.right);
  const bool goneB = !value_lists::GlyphExists(font, b.left) || !value_lists::GlyphExists(font, b.right);
  if (goneA != goneB) return goneA ? -1 : 1;
  if (goneA) return 0;
  switch (column) {
    case 0:
      if (int c = GlyphOrder(font, a.left, b.left)) return c;
      return GlyphOrder(font, a.right, b.right);
    case 1:
      if (int c = GlyphOrder(font, a.right, b.right)) return c;
      return GlyphOrder(font, a.left, b.left);
    case 2: {
      if (classRules) {
        // With rules given, pairs that have their own value come before those that take it from a
        // class, whatever the values are. Within each group the smaller value comes first, then
        // the left glyph's name decides.
        const bool ca = PairFromClass(*classRules, a.left, a.right), cb = PairFromClass(*classRules, b.left, b.right);
        if (ca != cb) return ca ? 1 : -1;
      }
      if (a.value != b.value) return a.value < b.value ? -1 : 1;
      return value_lists::CompareNames(font->GetGlyph(a.left), font->GetGlyph(b.left));
    }
    default:
      return 0;
  }
}

int CompareGlyphRows(FONT* font, const GLYPHROW& a, const GLYPHROW& b, int32_t column) {
  auto value = [column](const GLYPHROW& r) { return column == 1 ? r.advance : column == 2 ? r.left : r.right; };
  // Columns 1 to 3 compare their numbers and fall back to the glyph order when these are equal;
  // column 0 goes straight to the glyph order. Equal widths thus keep their glyphs in the familiar
  // order.
  if (column >= 1 && column <= 3 && value(a) != value(b)) return value(a) < value(b) ? -1 : 1;
  return value_lists::GlyphOrder(font, a.glyph, b.glyph);
}

// ---- The cell editor --------------------------------------------------------

CSubEdit::CSubEdit(const SPaneInfo& pane, CSubEditListControl* list, LCommander* super)
    : CTE32KField(pane, std::string(), 0, value_lists::kCellEditMax, true, false, SelectTE32KKeyFilter(3), super),
      list_(list) {}

// The list and its field point at each other. The list's pointer is cleared only when it still
// names this field.
CSubEdit::~CSubEdit() {
  if (list_ && list_->m_cellEdit == this) list_->m_cellEdit = nullptr;
}

bool CSubEdit::HandleKeyPress(const EventRecord& event) {
  using namespace value_lists;
  // Releasing a key is never handled here. A field that has lost its list behaves as an ordinary
  // text field, since there is no cell left to move to or to end.
  if (event.what == keyUp || !list_) return event.what == keyUp ? false : CTE32KField::HandleKeyPress(event);
  const uint8_t key = uint8_t((event.message & keyCodeMask) >> 8);
  const bool command = (event.modifiers & kCommandBit) != 0, shift = (event.modifiers & kShiftBit) != 0;
  switch (key) {
    // The keys that end or move the edit are taken before the field sees them, so none of them
    // ends up in the text or moves the insertion point.
    case kKeyReturn:
    case kKeyEnter:
      list_->EndCellEdit(true);
      return true;
    case kKeyEscape:
      list_->EndCellEdit(false);
      return true;
    case kKeyUp:
    case kKeyDown:
      list_->MoveCellEdit(key == kKeyUp ? -1 : 1, 0);
      return true;
    case kKeyTab:
      list_->MoveCellEdit(0, shift ? -1 : 1);
      return true;
    case kKeyLeft:
    case kKeyRight:
      // Without Command the left and right arrows go on to the field and move in the text. With
      // Command they step the cell's value by 1, or with Shift by the step set in the options.
      if (!command) break;
      list_->StepCellValue((key == kKeyLeft ? -1 : 1) * (shift ? AfxGetOptionsOrDefaults().Shift10 : 1));
      return true;
    default:
      break;
  }
  const bool handled = CTE32KField::HandleKeyPress(event);
  Refresh();
  return handled;
}

bool CSubEdit::ObeyCommand(CommandT command, void* ioParam) {
  // The window's own key handling stays out of the field while it is typed
  // in.
  if (IsWindowKeyCommand(command)) return false;
  return CTE32KField::ObeyCommand(command, ioParam);
}

void CSubEdit::DontBeTarget() {
  // This also runs when EndCellEdit hides the field after Escape. The edit row is already -1 by
  // then, so the call below returns at once and the dropped text is not applied after all.
  CTE32KField::DontBeTarget();
  // A press elsewhere keeps what was typed, as Return does.
  if (list_) list_->EndCellEdit(true);
}

// ---- The list ---------------------------------------------------------------

CSubEditListControl::~CSubEditListControl() {
  // The other half of the link between list and field: the field is told that its list is going,
  // so that a later key or loss of focus does not reach for it.
  if (m_cellEdit) m_cellEdit->ListGone();
}

// The field is kept after an edit for the next one, so its pointer alone says nothing; an edit
// runs only while a row is set and the field is visible.
bool CSubEditListControl::EditingCell() const { return m_cellEdit && m_editRow >= 0 && m_cellEdit->IsVisible(); }

// Opens the field over a cell and returns true when it is open. The row must already be selected
// and the column must lie behind the fixed ones; callers that move to another row therefore select
// it first.
bool CSubEditListControl::EditCell(int32_t row, int32_t column) {
  LCustomListCtrl* list = GetList();
  if (!list || !m_owner || row < 0 || row >= GetItemCount() || column <= m_lastFixedColumn || column >= m_columnCount ||
      !(GetItemState(row, kLCLCSelected) & kLCLCSelected))
    return false;
  const std::string text = GetItemText(row, column).c_str() ? GetItemText(row, column).c_str() : "";
  // An undefined sidebearing has nothing to edit.
  if (text.empty()) return false;
  // An edit still open in another cell is kept, as Return would keep it, before the field is moved
  // away from there.
  if (EditingCell()) EndCellEdit(true);
  // The row is scrolled into view before its rectangle is asked for, because scrolling moves the
  // cell.
  EnsureVisible(row);
  Rect cell;
  if (!GetSubItemRect(row, column, 0, &cell)) return false;
  // The cell's rectangle is turned into the coordinates of the list's image, where panes are
  // placed. The field starts one pixel inside the cell, which leaves the grid lines visible.
  const SPoint32 origin = list->PortImageOrigin();
  const int32_t left = cell.left - origin.h + 1, top = cell.top - origin.v + 1;
  // The field is made hidden at the first edit and afterwards only moved from cell to cell.
  if (!m_cellEdit) {
    SPaneInfo info;
    info.paneID = 0;
    info.width = int16_t(std::max(16, cell.right - cell.left - 2));
    info.height = int16_t(std::max(12, cell.bottom - cell.top - 2));
    info.left = left;
    info.top = top;
    info.visible = false;
    info.enabled = true;
    info.superView = list;
    m_cellEdit = new CSubEdit(info, this, list);
    if (TextTraitsRecord* traits = StockFont(13)) m_cellEdit->SetTextTraits(*traits);
  } else {
    m_cellEdit->PlaceInSuperImageAt(left, top, false);
  }
  m_editRow = row;
  m_editColumn = column;
  // What the cell held at the start: EndCellEdit compares the typed text with it, and writes it
  // back when nothing is applied.
  editStart_ = text;
  m_cellEdit->SetText(text);
  m_cellEdit->SelectAll();
  if (!m_cellEdit->IsVisible()) m_cellEdit->Show();
  LCommander::SwitchTarget(m_cellEdit);
  m_cellEdit->Refresh();
  return true;
}

// Closes the field and either hands the typed number to the window or puts the old text back. An
// unchanged text, and one that does not read as a number, count as nothing to apply, so ending an
// edit untouched changes nothing in the font.
void CSubEditListControl::EndCellEdit(bool apply) {
  if (!EditingCell()) return;
  // Place and text are copied first, since the steps below clear the edit row and hide the field.
  const int32_t row = m_editRow, column = m_editColumn;
  const std::string typed = m_cellEdit->GetText();
  // No second end while the field hides and loses the focus.
  m_editRow = -1;
  m_cellEdit->Hide();
  if (LCustomListCtrl* list = GetList()) LCommander::SwitchTarget(list);
  int32_t value = 0;
  if (apply && typed != editStart_ && ReadTypedNumber(typed, &value) && m_owner) {
    // The window gets the item data, that is the index into its rows, and not the row of the list:
    // the two differ as soon as the list is sorted or filtered.
    m_owner->SetListCellValue(value, int32_t(GetItemData(row)), column);
    return;
  }
  if (row < GetItemCount()) SetItemText(row, column, editStart_.c_str());
}

// Keeps the current cell and opens the one a step away. Rows stop at the ends of the list, while
// columns wrap around within the row: in the glyph list Tab goes from column 3 to 1, and Shift-Tab
// from 1 to 3. The pair list has only column 2 to edit, so Tab opens it again.
void CSubEditListControl::MoveCellEdit(int32_t rowStep, int32_t columnStep) {
  if (!EditingCell() || !m_owner) return;
  const int32_t row = m_editRow, column = m_editColumn;
  const intptr_t data = GetItemData(row);
  EndCellEdit(true);
  // The row may have moved or gone with the change: it is found again by
  // its data.
  int32_t at = -1;
  for (int32_t r = 0; r < GetItemCount() && at < 0; ++r)
    if (GetItemData(r) == data) at = r;
  if (at < 0) return;
  const int32_t rows = GetItemCount();
  const int32_t first = m_lastFixedColumn + 1, last = m_columnCount - 1;
  // The row was found, so the list holds at least one and the range of the clamp is valid.
  int32_t nextRow = std::clamp(at + rowStep, 0, rows - 1);
  int32_t nextColumn = column + columnStep;
  if (nextColumn > last) nextColumn = first;
  if (nextColumn < first) nextColumn = last;
  // EditCell accepts only a selected row, so the selection must move before the field opens. The
  // window is notified, and the line follows the new row as it does after a click.
  if (nextRow != at) m_owner->SelectRow(nextRow, false, true);
  EditCell(nextRow, nextColumn);
}

// Counts from the number in the field and not from the font's: with 50 typed over 40, a step of 10
// gives 60. The field stays open, so the key can be pressed again; a text that does not begin with
// a number is left alone.
void CSubEditListControl::StepCellValue(int32_t step) {
  if (!EditingCell() || !m_owner) return;
  int number = 0;
  if (std::sscanf(m_cellEdit->GetText().c_str(), " %d", &number) != 1) return;
  const int32_t row = m_editRow, column = m_editColumn;
  m_owner->SetListCellValue(number + step, int32_t(GetItemData(row)), column);
  // The cell shows what the font has now: a refused value the old one.
  if (row < GetItemCount() && m_cellEdit) {
    CRefString text = GetItemText(row, column);
    editStart_ = text.c_str() ? text.c_str() : "";
    m_cellEdit->SetText(editStart_);
    m_cellEdit->SelectAll();
    m_cellEdit->Refresh();
  }
}

// The keys of the list itself. While a cell is edited they are all refused here, because the field
// handles them in its own way.
bool CSubEditListControl::OnRowKey(uint32_t key, uint32_t modifiers) {
  using namespace value_lists;
  if (!m_owner || EditingCell()) return false;
  const int32_t row = m_owner->selRow;
  switch (key) {
    case kKeyDelete:
    case kKeyForwardDelete:
      if (!pairs_) return false;
      m_owner->DeleteSelectedPairRow();
      return true;
    case kKeyF2:
      return row >= 0 && EditCell(row, m_lastFixedColumn + 1);
    case kKeyTab:
      if (m_owner->view) m_owner->view->SetFocus();
      return true;
    case kKeyLeft:
    case kKeyRight: {
      const int32_t mode = m_owner->Mode();
      // In modes 0 and 3 the arrows are taken but change nothing. The same holds without a
      // selected row.
      if (mode == 0 || mode == 3 || row < 0) return true;
      const int32_t step = (modifiers & kShiftBit) ? AfxGetOptionsOrDefaults().Shift10 : 1;
      const int32_t delta = key == kKeyLeft ? -step : step;
      if (pairs_)
        m_owner->ApplyPairRowValue(delta);
      else
        m_owner->ApplyGlyphRowValue(delta, (modifiers & kCommandBit) ? 2 : 1);
      return true;
    }
    default:
      return false;
  }
}

LRESULT CSubEditListControl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kLCLCCustomDraw: {
      auto* record = reinterpret_cast<LCLC_CustomDraw*>(lParam);
      if (!record) return 0;
      // The whole list: each cell is asked for.
      if (record->w[3] == 1) {
        SetListDrawAnswer(32);
        return 32;
      }
      SetListDrawAnswer(0);
      const intptr_t data = record->w[9];
      // Only the value column of the pair list is coloured. The item data is tested against the
      // rows as well, since a drawing request may carry an index that has no row.
      if (!pairs_ || record->w[12] != 2 || !m_owner || data < 0 || size_t(data) >= m_owner->pairRows.size()) return 0;
      const PAIRROW& pair = m_owner->pairRows[size_t(data)];
      // Positive values get a faintly yellow ground and negative ones a faintly blue one, so the
      // sign can be seen without reading the number; zero stays white.
      record->w[11] = pair.value > 0   ? value_lists::ColourWord(255, 255, 245)
                      : pair.value < 0 ? value_lists::ColourWord(245, 245, 255)
                                       : value_lists::ColourWord(255, 255, 255);
      WPREVIEW* view = m_owner->view;
      // Red marks a value that the pair takes through a class key instead of holding it for its
      // own two glyphs.
      if (view && view->useClassKerning && PairFromClass(view->rules, pair.left, pair.right))
        record->w[10] = value_lists::ColourWord(255, 0, 0);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A press on an editable cell of the selected row edits it (a second
      // press soon after the first as well).
      LVHITTESTINFO hit;
      hit.point = PointFromParam(lParam);
      // The hit test also fills in the column that was hit, so it must run before hit.subItem is
      // read below.
      const int32_t row = SubItemHitTest(&hit);
      // A click on a marker puts its glyphs into the line instead.
      if (row >= 0 && m_owner && m_owner->OnMarkerClick(this, row, hit.subItem, hit.point.h)) return 1;
      // The row must have been selected before this press: the first click on a row only selects
      // it, and the next one on an editable cell opens the field. A press on the cell already
      // being edited does not open it anew.
      if (row >= 0 && hit.subItem > m_lastFixedColumn && row == (m_owner ? m_owner->selRow : -1) &&
          !(row == m_editRow && hit.subItem == m_editColumn) && EditCell(row, hit.subItem))
        return 1;
      if (EditingCell()) EndCellEdit(true);
      return 0;
    }
    case WM_KEYDOWN:
      return OnRowKey(uint32_t(wParam), uint32_t(lParam >> 16) & 0xFFFF) ? 1 : 0;
    default:
      break;
  }
  if (message == kMsgReflected + ((kLVNColumnClick & 0xFFF) << 16)) {
    const auto* notice = reinterpret_cast<const LCLC_Notify*>(lParam);
    if (m_owner && notice) {
      // Sorting goes through the window, which remembers the column for each list and uses it
      // again whenever the list is filled anew.
      if (pairs_)
        m_owner->SortPairList(int32_t(notice->w[4]));
      else
        m_owner->SortGlyphList(int32_t(notice->w[4]));
    }
    return 1;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

void CSubEditListControl::PaintCell(const LCLC_ItemDraw& record) {
  // Each cell is drawn on its own ground: a row redrawn after its text
  // changed (a sort, a refreshed value) keeps nothing of the old text.
  if (const auto* rect = reinterpret_cast<const Rect*>(record.w[8])) value_lists::FillColour(*rect, 255, 255, 255);
  CListCtrl::PaintCell(record);
  // The markers at the right end of a cell: a class key (light blue), the
  // first component of composites (light green).
  WPREVIEW* view = m_owner ? m_owner->view : nullptr;
  if (!view || (!view->rules.HasGlyphClasses() && view->rules.componentBases.empty())) return;
  const int32_t row = int32_t(record.w[2]), column = int32_t(record.w[3]);
  const intptr_t data = GetItemData(row);
  const Rect& cell = *reinterpret_cast<const Rect*>(record.w[8]);
  const CLASSKERNINGRULES& rules = view->rules;
  // A glyph outside the flag table has no flags. Bit 1 marks a key of a left kerning class, bit 2
  // one of a right kerning class and bit 4 one of a metrics class.
  auto flags = [&rules](int32_t g) {
    return g >= 0 && size_t(g) < rules.glyphClassFlags.size() ? rules.glyphClassFlags[size_t(g)] : uint8_t(0);
  };
  bool classMark = false, compositeMark = false;
  if (pairs_) {
    if (!view->showClassFlags || !view->useClassKerning || data < 0 || size_t(data) >= m_owner->pairRows.size()) return;
    const PAIRROW& pair = m_owner->pairRows[size_t(data)];
    classMark = (column == 0 && (flags(pair.left) & 1)) || (column == 1 && (flags(pair.right) & 2));
  } else {
    if (column != 0 || data < 0 || size_t(data) >= m_owner->glyphRows.size()) return;
    const int32_t g = m_owner->glyphRows[size_t(data)].glyph;
    classMark = (flags(g) & 4) != 0;
    compositeMark = rules.IsComponentBase(g);
  }
  // The markers and the click zones in OnMarkerClick must agree. In a cell whose right edge is at
  // 100 the class marker covers 93 to 97 and answers clicks from 93 to 99; the composite marker
  // covers 86 to 90 and answers from 86 to 92. Whoever moves one must move the other.
  if (classMark)
    value_lists::FillColour(
        Rect{int16_t(cell.top + 2), int16_t(cell.right - 7), int16_t(cell.bottom - 3), int16_t(cell.right - 2)}, 212,
        212, 255);
  if (compositeMark)
    value_lists::FillColour(
        Rect{int16_t(cell.top + 2), int16_t(cell.right - 14), int16_t(cell.bottom - 3), int16_t(cell.right - 9)}, 212,
        255, 212);
}

// ---- The window's lists -----------------------------------------------------

namespace value_lists {
// A list shown or hidden with the scroller around it.
void ShowListPane(CSubEditListControl* list, bool on) {
  if (!list) return;
  // The scroller is a pane of its own only when it differs from the list's pane; otherwise showing
  // the list alone is enough.
  if (LPane* outer = list->GetOuterPane(); outer && outer != list->GetPane()) on ? outer->Show() : outer->Hide();
  list->ShowWindow(on ? 1 : 0);
}
}  // namespace value_lists

// The one place that decides which list counts: the pair list in mode 2, the glyph list in every
// other mode, and null while the lists are switched off. The callers take null as a sign to do
// nothing.
CSubEditListControl* FPREVIEW::ShownList() const {
  if (!showList || !view) return nullptr;
  return view->mode == 2 ? pairList : glyphList;
}

GLYPHROW FPREVIEW::MeasureGlyph(int32_t glyph) const {
  GLYPHROW row;
  row.glyph = glyph;
  // Both sidebearings start as undefined and stay so for a glyph without an outline to measure,
  // which leaves their cells empty.
  row.left = row.right = kNoSidebearing;
  FONT* font = GetFont();
  GLYPH* g = font ? font->GetGlyph(glyph) : nullptr;
  if (!g || !view) return row;
  const int32_t layer = std::clamp(view->layer, 0, std::max(g->layers - 1, 0));
  // Modes 0 and 3 show the font at the current weights, so a glyph with several layers is measured
  // there as a blend; the other modes measure the layer that is being edited.
  const bool blend = (view->mode == 0 || view->mode == 3) && g->layers > 1;
  row.advance = PackedX(g->GetAdvance(blend ? -1 : layer, blend ? &view->weights : nullptr));
  const double angle = font->info.italic_angle;
  // The slant is the tangent of the italic angle: -12 degrees give about -0.21. The boxes below
  // are taken along this slant.
  const double slant = angle != 0 ? std::sin(angle * M_PI / 180) / std::cos(angle * M_PI / 180) : 0;
  // A shown mask is set aside while measuring.
  const bool mask = g->maskShown && g->mask;
  // The swap must be undone by the second one at the end, so no return may be added in between: it
  // would leave the glyph with its mask and outline exchanged.
  if (mask) GLYPH::SwapMask(g, 0);
  if (view->useMeasurementLine && slant == 0) {
    // Measured across the line in the layer, or in a one-layer blend of a
    // decomposed copy.
    int lo = 1000000, hi = -999999;
    // These start values lie outside any real outline. If they are unchanged after measuring, the
    // outline does not cross the measurement line, and the sidebearing stays undefined.
    if (blend) {
      GLYPH whole(*g);
      whole.Decompose(font->glyphs, 0);
      const GLYPH blended(whole, -1, &view->weights);
      blended.MeasureExtremes(0, font->measurement, &lo, &hi, nullptr, AfxGetOptionsOrDefaults());
    } else {
      g->MeasureExtremes(layer, font->measurement, &lo, &hi, font->glyphs, AfxGetOptionsOrDefaults());
    }
    if (lo != 1000000) row.left = lo;
    // The right sidebearing is what the advance leaves beyond the outline: an advance of 600 with
    // an outline reaching 550 gives 50, and one reaching 620 gives -20.
    if (hi != -999999) row.right = row.advance - hi;
  } else {
    __RECT<short> box;
    box.SetEmpty();
    if (blend) {
      const DRAWPARAMS params(-1, &view->weights);
      g->GetBlendedBoundingBox(&params, &box, font->glyphs, slant);
    } else {
      g->GetBoundingBox(layer, &box, font->glyphs, slant);
    }
    if (!box.IsEmpty()) {
      row.left = box.left;
      row.right = row.advance - box.right;
    }
  }
  if (mask) GLYPH::SwapMask(g, 0);
  return row;
}

void FPREVIEW::BuildPairRows() { pairRows = view ? MakePairRows(GetFont(), view->layer) : std::vector<PAIRROW>(); }

void FPREVIEW::BuildGlyphRows() {
  glyphRows.clear();
  FONT* font = GetFont();
  if (!font) return;
  glyphRows.reserve(size_t(font->GlyphCount()));
  for (int32_t g = 0; g < font->GlyphCount(); ++g)
    if (font->GetGlyph(g)) glyphRows.push_back(MeasureGlyph(g));
}

std::vector<uint8_t> FPREVIEW::ListFilterSet(bool pairs) const {
  const int32_t filter = pairs ? pairFilter : glyphFilter;
  const bool bySelection = pairs ? filter == 1 || filter == 2 : filter == 1;
  // The main window is asked for its selection only when the filter needs it; for the other
  // filters the pointer stays null, and FilterGlyphSet does not look at it.
  const auto* selection =
      bySelection
          ? reinterpret_cast<const std::vector<uint32_t>*>(SendToMainWindow(kMsgFrameQuery, 18, LPARAM(fontIndex)))
          : nullptr;
  return FilterGlyphSet(GetFont(), filter, pairs, selection);
}

// Fills the list from the rows already built, in their order and without sorting; callers sort
// afterwards. Rows that the filter hides keep -1 as their list row, which is how the other methods
// know that they are not in the list.
void FPREVIEW::FillList(bool pairs) {
  CSubEditListControl* list = pairs ? pairList : glyphList;
  if (!list || !list->GetList()) return;
  FONT* font = GetFont();
  // Deleting and inserting items can report changes of the selection. While this counter is above
  // zero OnRowSelected ignores them, so filling the list does not change the line.
  ++inSelect;
  // An open edit is dropped and not applied, since its row is about to go.
  list->EndCellEdit(false);
  list->SetRedraw(false);
  list->DeleteAllItems();
  selRow = -1;
  const std::vector<uint8_t> set = ListFilterSet(pairs);
  const int32_t filter = pairs ? pairFilter : glyphFilter;
  const int32_t count = int32_t(pairs ? pairRows.size() : glyphRows.size());
  if (font) list->ReserveItems(count);
  for (int32_t i = 0; font && i < count; ++i) {
    if (pairs) {
      PAIRROW& r = pairRows[size_t(i)];
      r.listRow = -1;
      if (!PairRowShown(r, filter, set)) continue;
      AppendPairRow(i);
    } else {
      GLYPHROW& r = glyphRows[size_t(i)];
      r.listRow = -1;
      if (!GlyphRowShown(r, filter, set)) continue;
      AppendGlyphRow(i);
    }
  }
  list->SetRedraw(true);
  ShowRowCount();
  list->Invalidate();
  --inSelect;
}

void FPREVIEW::AppendPairRow(int32_t index) {
  FONT* font = GetFont();
  PAIRROW& r = pairRows[size_t(index)];
  const GLYPH* left = font ? font->GetGlyph(r.left) : nullptr;
  const GLYPH* right = font ? font->GetGlyph(r.right) : nullptr;
  const int32_t row = pairList->InsertItem(pairList->GetItemCount(), left && left->name ? left->name : "");
  if (row < 0) return;
  // The item data ties the list row to its entry in pairRows, and listRow below ties it back. Both
  // directions are needed: clicks arrive with a list row, changes of the font with a glyph.
  pairList->SetItemData(row, index);
  pairList->SetItemText(row, 1, right && right->name ? right->name : "");
  pairList->SetItemText(row, 2, std::to_string(r.value).c_str());
  r.listRow = row;
}

void FPREVIEW::AppendGlyphRow(int32_t index) {
  FONT* font = GetFont();
  GLYPHROW& r = glyphRows[size_t(index)];
  const GLYPH* glyph = font ? font->GetGlyph(r.glyph) : nullptr;
  const int32_t row = glyphList->InsertItem(glyphList->GetItemCount(), glyph && glyph->name ? glyph->name : "");
  if (row < 0) return;
  glyphList->SetItemData(row, index);
  WriteGlyphRowCells(r, row);
  r.listRow = row;
}

void FPREVIEW::WriteGlyphRowCells(const GLYPHROW& r, int32_t row) {
  glyphList->SetItemText(row, 1, std::to_string(r.advance).c_str());
  glyphList->SetItemText(row, 2, CellNumber(r.left).c_str());
  glyphList->SetItemText(row, 3, CellNumber(r.right).c_str());
}

// Rebuilds the way back from rows to list after items have moved. If list row 0 holds data 5 and
// list row 1 holds data 2, entry 5 gets list row 0 and entry 2 gets list row 1.
void FPREVIEW::RenumberList(bool pairs) {
  CSubEditListControl* list = pairs ? pairList : glyphList;
  if (!list) return;
  for (int32_t r = 0; r < list->GetItemCount(); ++r) {
    const intptr_t d = list->GetItemData(r);
    if (pairs && d >= 0 && size_t(d) < pairRows.size()) pairRows[size_t(d)].listRow = r;
    if (!pairs && d >= 0 && size_t(d) < glyphRows.size()) glyphRows[size_t(d)].listRow = r;
  }
}

void FPREVIEW::SortList(bool pairs, int32_t column) {
  CSubEditListControl* list = pairs ? pairList : glyphList;
  if (!list || !GetFont() || (pairs && list->GetItemCount() < 2)) return;
  // The selected item is remembered by its data, because its row number means another item after
  // the sort.
  const intptr_t selected = selRow >= 0 && selRow < list->GetItemCount() ? list->GetItemData(selRow) : -1;
  value_lists::SORTCONTEXT context{this, column};
  ++inSelect;
  list->EndCellEdit(false);
  list->SortItems(pairs ? value_lists::ComparePairItems : value_lists::CompareGlyphItems,
                  reinterpret_cast<intptr_t>(&context));
  selRow = -1;
  for (int32_t r = 0; selected >= 0 && r < list->GetItemCount() && selRow < 0; ++r)
    if (list->GetItemData(r) == selected) selRow = r;
  RenumberList(pairs);
  --inSelect;
  // Forced, since selRow already holds the new row and the call would otherwise return without
  // marking it. The window is not notified: the same item is still selected, so the line has no
  // reason to change.
  SelectRow(selRow, true, false);
  list->Invalidate();
}

void FPREVIEW::SortPairList(int32_t column) {
  pairSortColumn = column;
  SortList(true, column);
}

void FPREVIEW::SortGlyphList(int32_t column) {
  glyphSortColumn = column;
  SortList(false, column);
}

// Moves the mark from the old row to the new one. With `notify` false the change stays silent and
// OnRowSelected ignores it, which is what a selection that follows the line needs; otherwise the
// line would be changed in turn.
bool FPREVIEW::SelectRow(int32_t row, bool force, bool notify) {
  CSubEditListControl* list = ShownList();
  if (!list) return false;
  if (!force && row == selRow) return true;
  if (!notify) ++inSelect;
  if (selRow >= 0 && selRow < list->GetItemCount()) list->SetItemState(selRow, 0, kLCLCSelected | 1);
  // A row past the end clears the selection instead of marking anything.
  if (row >= list->GetItemCount()) row = -1;
  if (row >= 0) list->SetItemState(row, kLCLCSelected | 1, kLCLCSelected | 1);
  selRow = row;
  if (row >= 0) list->EnsureVisible(row);
  list->Invalidate();
  if (!notify) --inSelect;
  return true;
}

// A glyph that the filter hides has no list row, so the search ends at -1 and the list is left
// without a selection.
void FPREVIEW::SelectGlyphRow(int32_t glyph) {
  int32_t row = -1;
  for (const GLYPHROW& r : glyphRows)
    if (r.glyph == glyph && r.listRow >= 0) {
      row = r.listRow;
      break;
    }
  SelectRow(row, false, false);
}

// A negative glyph matches any glyph on its side. Several rows can match then and the topmost in
// the list is taken, so the search runs through all rows: their order in the vector is not that of
// the list.
void FPREVIEW::SelectPairRow(int32_t left, int32_t right) {
  int32_t row = -1;
  for (const PAIRROW& r : pairRows)
    if (r.listRow >= 0 && (left < 0 || r.left == left) && (right < 0 || r.right == right) &&
        (row < 0 || r.listRow < row))
      row = r.listRow;
  SelectRow(row, false, false);
}

void FPREVIEW::ShowRowCount() {
  CSubEditListControl* list = ShownList();
  if (!rowCounter) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d", list ? list->GetItemCount() : 0);
  rowCounter->SetWindowTextUTF8(text);
}

void FPREVIEW::UpdateFilterButton() {
  if (!filterButton || !view) return;
  const bool pairs = view->mode == 2;
  const int16_t id = pairs ? kPairFilterMenu : kGlyphFilterMenu;
  if (MenuRef menu = GetMenu(id)) filterButton->SetMenuID(menu, true);
  const int32_t filter = pairs ? pairFilter : glyphFilter;
  if (pairList) pairList->m_lastFixedColumn = 1, pairList->m_columnCount = 3;
  if (glyphList) glyphList->m_lastFixedColumn = 0, glyphList->m_columnCount = 4;
  if (auto* popup = dynamic_cast<LPopupButton*>(filterButton->GetPane())) {
    // Setting the value would otherwise be broadcast like a choice of the user. The menu's items
    // count from 1 and the filters from 0, so filter 0 is item 1.
    StBroadcastingStopper quiet(popup);
    popup->SetValue(filter + 1);
  }
}

void FPREVIEW::SetListFilter(int32_t filter) {
  if (!view) return;
  const bool pairs = view->mode == 2;
  filter = std::clamp(filter, 0, pairs ? 4 : 2);
  (pairs ? pairFilter : glyphFilter) = filter;
  // The choice is kept in the options, where CreateLists reads it for the next window.
  if (OPTIONS* o = AfxGetOptions()) (pairs ? o->PreviewFilterKerning : o->PreviewFilterMetrics) = filter;
  UpdateFilterButton();
  FillList(pairs);
  SortList(pairs, pairs ? pairSortColumn : glyphSortColumn);
  ShowRowCount();
}

void FPREVIEW::RebuildShownList() {
  CSubEditListControl* list = ShownList();
  if (!list) return;
  const bool pairs = list == pairList;
  // The selected row is found again by its glyph or pair.
  int32_t left = -1, right = -1;
  if (selRow >= 0 && selRow < list->GetItemCount()) {
    const intptr_t d = list->GetItemData(selRow);
    if (pairs && d >= 0 && size_t(d) < pairRows.size())
      left = pairRows[size_t(d)].left, right = pairRows[size_t(d)].right;
    if (!pairs && d >= 0 && size_t(d) < glyphRows.size()) left = glyphRows[size_t(d)].glyph;
  }
  // Building replaces the rows, and with them the meaning of every index held as item data. The
  // selected glyph or pair must therefore be read before this point, and the list filled right
  // after it.
  if (pairs)
    BuildPairRows();
  else
    BuildGlyphRows();
  FillList(pairs);
  SortList(pairs, pairs ? pairSortColumn : glyphSortColumn);
  if (left >= 0 && pairs)
    SelectPairRow(left, right);
  else if (left >= 0)
    SelectGlyphRow(left);
  else
    SelectCurrentRow();
}

void FPREVIEW::SelectCurrentRow() {
  if (!view || !ShownList() || (view->mode != 1 && view->mode != 2) || view->current < 0 ||
      view->current >= view->itemCount)
    return;
  if (view->mode == 1)
    SelectGlyphRow(view->items[size_t(view->current)].glyph);
  else if (view->current + 1 < view->itemCount)
    SelectPairRow(view->items[size_t(view->current)].glyph, view->items[size_t(view->current + 1)].glyph);
}

void FPREVIEW::RefreshGlyphRow(int32_t glyph) {
  for (GLYPHROW& r : glyphRows) {
    if (r.glyph != glyph) continue;
    // Measuring gives a new row that does not know its place in the list, so the place is carried
    // over. The row also stays where it is when its value would now sort elsewhere, so it does not
    // jump away while it is edited.
    const int32_t listRow = r.listRow;
    r = MeasureGlyph(glyph);
    r.listRow = listRow;
    if (r.listRow >= 0 && glyphList) WriteGlyphRowCells(r, r.listRow);
  }
}

void FPREVIEW::RefreshPairRowsOf(int32_t glyph) {
  FONT* font = GetFont();
  const GLYPH* g = font ? font->GetGlyph(glyph) : nullptr;
  if (!pairList || !view) return;
  const int32_t layer = g ? std::clamp(view->layer, 0, std::max(g->layers - 1, 0)) : 0;
  // One mark for each pair the glyph has now. A pair left unmarked after the loop has no row yet
  // and is added below; a second row for the same pair finds the mark set and is removed.
  std::vector<uint8_t> seen(g ? size_t(g->KerningPairCount()) : 0, 0);
  bool removed = false;
  for (PAIRROW& r : pairRows) {
    if (r.left != glyph) continue;
    const int p = g ? g->FindKerningPair(r.right) : -1;
    if (p >= 0 && !seen[size_t(p)]) {
      seen[size_t(p)] = 1;
      r.value = g->GetKerningValue(p, layer, nullptr);
      if (r.listRow >= 0) pairList->SetItemText(r.listRow, 2, std::to_string(r.value).c_str());
      continue;
    }
    // The pair is gone: its row goes too.
    if (r.listRow >= 0) {
      ++inSelect;
      pairList->DeleteItem(r.listRow);
      // The selection follows its item: with row 7 selected, deleting row 4 makes it row 6.
      // Deleting the selected row itself leaves none selected for now.
      if (selRow == r.listRow)
        selRow = -1;
      else if (selRow > r.listRow)
        --selRow;
      --inSelect;
      removed = true;
    }
    // The entry is only marked as gone and not erased. Erasing it would shift the entries behind
    // it, and the item data of their list rows would then name the wrong pairs.
    r.left = -1;
    r.listRow = -1;
  }
  if (removed) RenumberList(true);
  // New pairs of the glyph come at the end.
  const std::vector<uint8_t> set = ListFilterSet(true);
  for (int p = 0; g && p < g->KerningPairCount(); ++p) {
    if (seen[size_t(p)]) continue;
    pairRows.push_back(PAIRROW{glyph, g->kernRight.data[p], g->GetKerningValue(p, layer, nullptr), -1});
    if (PairRowShown(pairRows.back(), pairFilter, set)) AppendPairRow(int32_t(pairRows.size()) - 1);
  }
  // After the selected row was removed the last row takes over the selection, silently, so that
  // the keys still have a row to work on.
  if (removed && selRow < 0 && pairList->GetItemCount() > 0 && ShownList() == pairList)
    SelectRow(pairList->GetItemCount() - 1, true, false);
  ShowRowCount();
}

void FPREVIEW::GlyphsChanged(const std::vector<int32_t>& glyphs) {
  CSubEditListControl* list = ShownList();
  if (!list || glyphs.empty()) return;
  // Past this number of glyphs a rebuild replaces the refresh of single rows. Unlike that one, it
  // also sorts the list again.
  if (int32_t(glyphs.size()) >= kListRebuildChanges) {
    RebuildShownList();
    return;
  }
  for (int32_t g : glyphs) {
    // Kerning is stored with the left glyph, so only the rows that begin with a changed glyph are
    // read again.
    if (list == pairList)
      RefreshPairRowsOf(g);
    else
      RefreshGlyphRow(g);
  }
  list->Invalidate();
}

void FPREVIEW::ShowList(bool on) {
  showList = on ? 1 : 0;
  ShowListForMode();
  UpdateModeBarButtons();
  RecalcLayout();
}

void FPREVIEW::ShowListForMode() {
  if (!pairList || !glyphList || !view) return;
  CSubEditListControl* shown = ShownList();
  // Both edits are dropped before anything is hidden or rebuilt, so no field stays open over a
  // list that changes beneath it.
  pairList->EndCellEdit(false);
  glyphList->EndCellEdit(false);
  const bool pairs = shown == pairList;
  CSubEditListControl* other = pairs ? glyphList : pairList;
  value_lists::ShowListPane(other, false);
  if (filterButton) filterButton->ShowWindow(shown ? 1 : 0);
  if (rowCounter) rowCounter->ShowWindow(shown ? 1 : 0);
  if (!shown) {
    // Forgetting the list makes the next showing build it anew, since the font may change
    // unnoticed while no list is shown.
    listShown = nullptr;
    value_lists::ShowListPane(pairList, false);
    value_lists::ShowListPane(glyphList, false);
    return;
  }
  UpdateFilterButton();
  // A list shown anew, or in another layer, is built again.
  if (listShown != shown || listLayer != view->layer || listMode != view->mode) {
    listShown = shown;
    listLayer = view->layer;
    listMode = view->mode;
    RebuildShownList();
  }
  value_lists::ShowListPane(shown, true);
  ShowRowCount();
}

bool FPREVIEW::SetListCellValue(int32_t value, int32_t rowData, int32_t column) {
  if (ShownList() == pairList) {
    if (rowData < 0 || size_t(rowData) >= pairRows.size() || column != 2) return false;
    // The new value is passed on as a difference: 55 typed over 40 becomes 15. It is computed in
    // 64 bits, so a very large typed number reaches the range test instead of overflowing here.
    return ApplyPairRowValue(int64_t(value) - pairRows[size_t(rowData)].value);
  }
  if (rowData < 0 || size_t(rowData) >= glyphRows.size() || column < 1 || column > 3) return false;
  const GLYPHROW& r = glyphRows[size_t(rowData)];
  const int32_t old = column == 1 ? r.advance : column == 2 ? r.left : r.right;
  if (old == kNoSidebearing) return false;
  return ApplyGlyphRowValue(int64_t(value) - old, column);
}

namespace value_lists {
bool Fits16(int64_t v) { return v >= -32768 && v <= 32767; }
}  // namespace value_lists

// Changes the selected glyph's advance (kind 1), left sidebearing (2) or right sidebearing (3) by
// the difference. It returns false when nothing was changed: no selected row, an undefined value,
// a difference of 0 or a result out of range.
bool FPREVIEW::ApplyGlyphRowValue(int64_t delta, int32_t kind) {
  FONT* font = GetFont();
  CSubEditListControl* list = ShownList();
  if (!font || !view || list != glyphList || selRow < 0 || selRow >= list->GetItemCount()) return false;
  const intptr_t data = list->GetItemData(selRow);
  if (data < 0 || size_t(data) >= glyphRows.size()) return false;
  const GLYPHROW r = glyphRows[size_t(data)];
  const int32_t old = kind == 1 ? r.advance : kind == 2 ? r.left : r.right;
  if (old == kNoSidebearing || delta == 0) return false;
  const int64_t value = old + delta;
  // Values outside 16 bits are refused; the cell shows the old one.
  if (!value_lists::Fits16(value) || !value_lists::Fits16(r.advance + delta)) {
    RefreshGlyphRow(r.glyph);
    return false;
  }
  // The line's current item takes the value through the panel's path.
  const int32_t at = EditedItem();
  if (at >= 0 && view->items[size_t(at)].glyph == r.glyph) {
    // All fields are loaded before the one is set, so the others hold the glyph's current values
    // when the fields are applied together.
    LoadEditValues();
    (kind == 1 ? editWidth : kind == 2 ? editLeft : editRight) = int32_t(value);
    const bool applied = ApplyMetricsFields();
    RefreshGlyphRow(r.glyph);
    LoadEditValues();
    Refresh(3);
    return applied;
  }
  GLYPH* glyph = font->GetGlyph(r.glyph);
  if (!glyph) return false;
  const int32_t layer = std::clamp(view->layer, 0, std::max(glyph->layers - 1, 0));
  // The advance is read before the change, and its vertical part is written back as it was.
  const uint32_t packed = glyph->GetAdvance(layer, nullptr);
  GLYPHGROUP group(font);
  if (kind == 2) {
    FONTRUNCHANGES changes(font);
    NudgeGlyphMetrics(font, layer, r.glyph, int32_t(delta), 0, true, false, false, 0, changes);
  } else {
    GLYPHCHANGE change(font, r.glyph, 0);
    glyph->ClearTrueTypeData();
    // The right sidebearing is changed through the advance alone, and the outline stays in place:
    // with an advance of 600, raising it from 50 to 60 sets the advance to 610.
    glyph->SetAdvance(layer, kind == 1 ? int32_t(value) : int32_t(PackedX(packed) + delta), PackedY(packed));
  }
  RefreshGlyphRow(r.glyph);
  AfterRun(3);
  return true;
}

bool FPREVIEW::ApplyPairRowValue(int64_t delta) {
  FONT* font = GetFont();
  CSubEditListControl* list = ShownList();
  if (!font || !view || list != pairList || selRow < 0 || selRow >= list->GetItemCount() || delta == 0) return false;
  const intptr_t data = list->GetItemData(selRow);
  if (data < 0 || size_t(data) >= pairRows.size()) return false;
  // A copy and not a reference: RefreshPairRowsOf can append to pairRows, which may move the
  // vector's storage.
  const PAIRROW r = pairRows[size_t(data)];
  const int64_t value = r.value + delta;
  if (!value_lists::Fits16(value)) {
    RefreshPairRowsOf(r.left);
    return false;
  }
  // The line's current pair takes it through the class rules.
  if (view->current >= 0 && view->current + 1 < view->itemCount && view->items[size_t(view->current)].glyph == r.left &&
      view->items[size_t(view->current + 1)].glyph == r.right) {
    const bool applied = SetPairKerning(int32_t(value));
    RefreshPairRowsOf(r.left);
    LoadEditValues();
    Refresh(12);
    return applied;
  }
  // The pair is looked up again, so a row whose pair no longer exists changes nothing and does not
  // create the pair anew.
  GLYPH* glyph = font->GetGlyph(r.left);
  const int p = glyph ? glyph->FindKerningPair(r.right) : -1;
  if (p < 0) return false;
  {
    // The block closes both scopes before the rows and the line are refreshed.
    GLYPHGROUP group(font);
    GLYPHCHANGE change(font, r.left, kUndoMarked);
    const int32_t layer = std::clamp(view->layer, 0, std::max(glyph->layers - 1, 0));
    glyph->SetKerningPair(r.right, int32_t(value), layer, false, nullptr);
  }
  RefreshPairRowsOf(r.left);
  AfterRun(12);
  return true;
}

void FPREVIEW::DeleteSelectedPairRow() {
  FONT* font = GetFont();
  CSubEditListControl* list = ShownList();
  if (!font || !view || list != pairList || selRow < 0 || selRow >= list->GetItemCount()) return;
  if (view->current >= 0 && view->mode == 2) {
    RemoveCurrentPair();
    return;
  }
  const intptr_t data = list->GetItemData(selRow);
  if (data < 0 || size_t(data) >= pairRows.size()) return;
  // Copied because the refresh below marks this very entry as gone, setting its left glyph to -1.
  const PAIRROW r = pairRows[size_t(data)];
  GLYPH* glyph = font->GetGlyph(r.left);
  if (!glyph || glyph->FindKerningPair(r.right) < 0) return;
  {
    GLYPHGROUP group(font);
    GLYPHCHANGE change(font, r.left, kUndoMarked);
    glyph->RemoveKerningPair(r.right);
  }
  RefreshPairRowsOf(r.left);
  AfterRun(12);
}

void FPREVIEW::OnRowSelected() {
  CSubEditListControl* list = ShownList();
  FONT* font = GetFont();
  // Selections made by the window itself end here; only those of the user go on to change the
  // line.
  if (inSelect || !list || !font || !view) return;
  int32_t position = list->GetFirstSelectedItemPosition();
  const int32_t row = list->GetNextSelectedItem(position);
  selRow = row;
  if (row < 0) return;
  const intptr_t data = list->GetItemData(row);
  const int32_t mode = view->mode;
  const int32_t current = view->current;
  if (list == glyphList) {
    if (data < 0 || size_t(data) >= glyphRows.size()) return;
    const int32_t glyph = glyphRows[size_t(data)].glyph;
    if (mode != 3 && (mode == 1 || mode == 2) && current >= 0) {
      const int32_t at = mode == 2 ? current + 1 : current;
      // The same glyph again is left alone, which spares the line a new text and the window a
      // refresh.
      if (at < view->itemCount && view->items[size_t(at)].glyph >= 0 && view->items[size_t(at)].glyph != glyph) {
        view->SetText(ReplaceLineItems(font, view->Text(), at, at, glyph));
        view->SelectItem(current, 1);
        view->Invalidate();
        Refresh(23);
      }
      return;
    }
    if (AfxGetOptionsOrDefaults().PreviewApplyTemplate && !IsCommandKeyDown()) {
      std::string text;
      const GLYPH* g = font->GetGlyph(glyph);
      if (const METRICSTEMPLATE* t = value_lists::TemplateOf(font, glyph); t && g && g->name)
        ExpandGlyphTemplate(t, text, g->name);
      if (!text.empty()) SetText(LineTextFromUtf8(text));
    }
    return;
  }
  if (data < 0 || size_t(data) >= pairRows.size()) return;
  const PAIRROW pair = pairRows[size_t(data)];
  // The line's current pair can be replaced only when both of its items are glyphs and stand on
  // the same line; otherwise the template, if it is switched on, makes a new text.
  const bool havePair = current >= 0 && current + 1 < view->itemCount && view->items[size_t(current)].glyph >= 0 &&
                        view->items[size_t(current + 1)].glyph >= 0 &&
                        view->items[size_t(current)].line == view->items[size_t(current + 1)].line;
  if (havePair) {
    if (view->items[size_t(current)].glyph == pair.left && view->items[size_t(current + 1)].glyph == pair.right) return;
    // The right item is replaced first, so the index of the left one before it still holds for the
    // second replacement.
    std::u32string text = ReplaceLineItems(font, view->Text(), current + 1, current + 1, pair.right);
    text = ReplaceLineItems(font, text, current, current, pair.left);
    view->SetText(text);
    view->SelectItem(current, 1);
    view->UpdateClassLists();
    view->Invalidate();
    Refresh(23);
    return;
  }
  if (AfxGetOptionsOrDefaults().PreviewApplyTemplate && !IsCommandKeyDown()) {
    const GLYPH* l = font->GetGlyph(pair.left);
    const GLYPH* r = font->GetGlyph(pair.right);
    std::string text;
    if (l && r && l->name && r->name) {
      const METRICSTEMPLATE* tl = value_lists::TemplateOf(font, pair.left);
      const METRICSTEMPLATE* tr = value_lists::TemplateOf(font, pair.right);
      // The left glyph's template leads, and without one no text is made. The right glyph's
      // template is passed along only when it is a different one.
      if (tl) ExpandPairTemplate(tl, text, l->name, r->name, tr != tl ? tr : nullptr);
    }
    if (!text.empty()) SetText(LineTextFromUtf8(text));
  }
}

void FPREVIEW::CreateLists() {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  // Values from the options are brought into range, since a stored width or filter may lie outside
  // what the lists can use.
  listWidth = std::max<int32_t>(o.PreviewListWidth, 20);
  pairFilter = std::clamp<int32_t>(o.PreviewFilterKerning, 0, 4);
  glyphFilter = std::clamp<int32_t>(o.PreviewFilterMetrics, 0, 2);
  const Rect zero{0, 0, 40, 40};
  pairList = new CSubEditListControl(this, true);
  glyphList = new CSubEditListControl(this, false);
  for (CSubEditListControl* list : {pairList, glyphList}) {
    const bool pairs = list == pairList;
    // When a list cannot be created its object stays, without a control inside; this is why the
    // methods that fill and size a list ask for GetList first.
    if (!list->Create(kLCLCReportView | kLCLCSingleSel, zero, this, pairs ? kPairListID : kGlyphListID)) continue;
    list->SetExtendedStyle(kLCLCGridLines);
    if (LPane* pane = list->GetOuterPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
    // The widths follow from the list's width (SizeListColumns).
    if (pairs) {
      list->InsertColumn(0, value_lists::Text("IDSD_1ST").c_str(), 0, 30);
      list->InsertColumn(1, value_lists::Text("IDSD_2ND").c_str(), 0, 30);
      list->InsertColumn(2, value_lists::Text("IDSD_VALUE").c_str(), 0, 30);
      list->m_lastFixedColumn = 1;
      list->m_columnCount = 3;
    } else {
      list->InsertColumn(0, value_lists::Text("IDSD_NAME").c_str(), 0, 30);
      list->InsertColumn(1, value_lists::Text("IDSD_WIDTH").c_str(), 0, 30);
      list->InsertColumn(2, value_lists::Text("IDSD_LEFT").c_str(), 0, 30);
      list->InsertColumn(3, value_lists::Text("IDSD_RIGHT").c_str(), 0, 30);
      list->m_lastFixedColumn = 0;
      list->m_columnCount = 4;
    }
    value_lists::ShowListPane(list, false);
  }
  SizeListColumns();
  splitter = new CPreviewSplitterBar(this);
  splitter->CreateBar(zero, this, kListSplitterID);
  splitter->ShowWindow(0);
  filterButton = new CMenuButton;
  filterButton->Create("", 0, zero, this, kListFilterButtonID);
  rowCounter = new CStatic;
  rowCounter->Create("0", 0, zero, this, kListRowCounterID);
  for (AFXHost* host : std::initializer_list<AFXHost*>{filterButton, rowCounter})
    if (LPane* pane = host->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
}

void FPREVIEW::SizeListColumns() {
  const int32_t scroll = GetSystemMetrics(21);
  const int32_t name = listWidth < 151 ? 40 : 50;
  if (pairList && pairList->GetList()) {
    // In the pair list `name` is the width of the value column, and the two glyph columns share
    // the rest: a list of 200 with a scroll bar of 15 gives 50 for the value and 67 for each
    // glyph.
    const int32_t each = std::max(30, (listWidth - scroll - name) / 2);
    pairList->SetColumnWidth(0, int16_t(each));
    pairList->SetColumnWidth(1, int16_t(each));
    pairList->SetColumnWidth(2, int16_t(name));
  }
  if (glyphList && glyphList->GetList()) {
    // The numbers need only their digits and titles: the names, mostly
    // longer than the least name width holds in this font, take what they
    // leave. A cell indents its text by 3 pixels, a heading its title by 4
    // on either side.
    int32_t numberWidth = ListTextWidth(glyphList, "-8888") + 6;
    for (const char* title : {"IDSD_WIDTH", "IDSD_LEFT", "IDSD_RIGHT"})
      numberWidth = std::max(numberWidth, ListTextWidth(glyphList, value_lists::Text(title).c_str()) + 10);
    const ColumnWidths widths = GlyphListColumns(listWidth, scroll, numberWidth);
    glyphList->SetColumnWidth(0, int16_t(widths.name));
    for (int32_t c = 1; c <= 3; ++c) glyphList->SetColumnWidth(c, int16_t(widths.number));
  }
}

void FPREVIEW::PlaceList(const Rect& client, int32_t top) {
  CSubEditListControl* list = ShownList();
  if (splitter) splitter->ShowWindow(list ? 1 : 0);
  if (!list) return;
  const int32_t row = GetSystemMetrics(20) + 2;
  // At least 40 pixels stay free beside the list: in a client area of 500 a wanted width of 600 is
  // cut to 460. listWidth itself is not changed, so the wanted width returns when the window
  // grows.
  const int32_t width = std::min<int32_t>(listWidth, std::max(client.right - 40, 20));
  const int16_t left = int16_t(client.right - width), bottom = int16_t(std::max<int32_t>(top, client.bottom - row));
  list->MoveWindow(Rect{int16_t(top), left, bottom, client.right});
  // Under the list: the filter button and the row counter at the right.
  constexpr int32_t kCounterWidth = 60, kMaxButtonWidth = 190;
  // The button takes what the counter leaves, from 20 up to 190 pixels: a list of 200 with a row
  // of 17 gives it 121.
  const int32_t buttonWidth = std::max(20, std::min(width - kCounterWidth - row - 2, kMaxButtonWidth));
  if (filterButton)
    filterButton->MoveWindow(Rect{int16_t(bottom + 1), left, int16_t(client.bottom - 1), int16_t(left + buttonWidth)});
  if (rowCounter)
    rowCounter->MoveWindow(
        Rect{int16_t(bottom + 3), int16_t(client.right - kCounterWidth + 3), client.bottom, int16_t(client.right - 2)});
}

void CPreviewSplitterBar::OnSplitterMoved() {
  if (window) window->OnSplitterMoved();
}

void FPREVIEW::OnSplitterMoved() {
  // Moves of the bar that the layout itself makes are ignored; they would otherwise change the
  // width and start the layout again.
  if (layingOut || !splitter || !ShownList()) return;
  Rect client{}, bar{};
  GetClientRect(&client);
  splitter->GetWindowRect(&bar);
  ScreenToClientRect(&bar);
  // The list reaches from the bar to the right edge, its first pixel overlapping by one: with a
  // client area of 500 and a bar ending at 301 it is 200 wide.
  listWidth = std::max<int32_t>(client.right - bar.right + 1, 20);
  if (OPTIONS* o = AfxGetOptions()) o->PreviewListWidth = listWidth;
  // A wider list gives its names the room.
  SizeListColumns();
  RecalcLayout();
}

int32_t FPREVIEW::ListSpace() const { return ShownList() ? listWidth + 3 : 0; }

namespace value_lists {
// The classes of a glyph for a marker click, in the font's order: those
// whose name begins with the prefix and that hold the glyph, for kerning
// classes only those of a side (0 left, 1 right; -1 either); and their
// members, each once, in the classes' order.
struct GlyphClasses {
  // The index of the first class that matches, or -1 when none does.
  int32_t first = -1;
  std::vector<int> members;
};
GlyphClasses ClassesOfGlyph(const FONT* font, int32_t glyph, char prefix, int32_t side,
                            const EXARRAY<CLASSFLAGS>& flags) {
  GlyphClasses out;
  for (int c = 0; c < font->classes.count; ++c) {
    const char* entry = font->classes.data[c];
    if (!entry || entry[0] != prefix) continue;
    // A class for which no flags are recorded belongs to neither side, so it is skipped whenever a
    // side is asked for.
    if (side >= 0 && !(c < flags.count && (side == 0 ? flags.data[c].left : flags.data[c].right))) continue;
    EXARRAY<int> members;
    font->ParseKerningClass(members, entry);
    if (std::find(members.data, members.data + members.count, glyph) == members.data + members.count) continue;
    if (out.first < 0) out.first = c;
    // Members that the font does not have are dropped, and a glyph in several classes is kept
    // once: the classes A B and B C, both holding B, give A, B, C.
    for (int m = 0; m < members.count; ++m)
      if (font->GetGlyph(members.data[m]) &&
          std::find(out.members.begin(), out.members.end(), members.data[m]) == out.members.end())
        out.members.push_back(members.data[m]);
  }
  return out;
}
}  // namespace value_lists

int32_t ListTextWidth(CSubEditListControl* list, const char* text) {
  if (list) return list->GetStringWidth(text);
  return MeasureUTF8Text(text, std::strlen(text), 0, 12, Style(0)).width;
}

ColumnWidths GlyphListColumns(int32_t listWidth, int32_t scrollWidth, int32_t numberWidth) {
  // For a list of 220 with a scroll bar of 15 and numbers of 45, the names get 70 and each number
  // 45. A list of 140 leaves the names nothing, so they fall back to 40 and the numbers to their
  // least width of 30.
  const int32_t least = listWidth < 151 ? 40 : 50;
  const int32_t name = std::max(least, listWidth - scrollWidth - 3 * numberWidth);
  return ColumnWidths{name, std::max(30, (listWidth - scrollWidth - name) / 3)};
}

// Returns true only when the click has put a new text into the line. On false WindowProc goes on
// with the press, which may then open or end an edit.
bool FPREVIEW::OnMarkerClick(CSubEditListControl* list, int32_t row, int32_t column, int32_t x) {
  FONT* font = GetFont();
  // Outside Text mode only while the line's first item (or none) is
  // current; in the pair list only with class kerning in use.
  if (!font || !view || !list || (view->mode != 3 && view->current > 0)) return false;
  const bool pairs = list == pairList;
  if (pairs ? !view->useClassKerning || column > 1 : list != glyphList || column != 0) return false;
  const intptr_t data = list->GetItemData(row);
  if (data < 0 || size_t(data) >= (pairs ? pairRows.size() : glyphRows.size())) return false;
  const PAIRROW pair = pairs ? pairRows[size_t(data)] : PAIRROW{};
  const int32_t glyph = pairs ? (column == 0 ? pair.left : pair.right) : glyphRows[size_t(data)].glyph;
  const int32_t other = column == 0 ? pair.right : pair.left;
  Rect cell{};
  if (!font->GetGlyph(glyph) || (pairs && !font->GetGlyph(other)) || !list->GetSubItemRect(row, column, 0, &cell))
    return false;
  const CLASSKERNINGRULES& rules = view->rules;
  // The kind of class key the cell marks: a left kerning class in the left
  // column, a right one in the right column, a metrics class in the glyph
  // list.
  const uint8_t keyBit = pairs ? (column == 0 ? 1 : 2) : 4;
  const bool classKey = size_t(glyph) < rules.glyphClassFlags.size() && (rules.glyphClassFlags[size_t(glyph)] & keyBit);
  const bool base = !pairs && rules.IsComponentBase(glyph);
  bool classes = false, composites = false;
  // With Command the whole cell answers and not only the marker. The class comes first and Shift
  // switches to the composites; a glyph that is no class key goes to its composites without Shift
  // as well.
  if (IsCommandKeyDown()) {
    classes = classKey && !IsShiftKeyDown();
    composites = !classes && base;
  } else {
    classes = classKey && x >= cell.right - 7 && x < cell.right;
    composites = base && x >= cell.right - 14 && x < cell.right - 7;
  }
  std::string text;
  if (composites) {
    text = CompositeListText(font, glyph);
  } else if (classes) {
    // Kerning classes begin with "_" and are limited to the side of the clicked column; metrics
    // classes begin with "." and have no side, so -1 is passed.
    const value_lists::GlyphClasses found =
        value_lists::ClassesOfGlyph(font, glyph, pairs ? '_' : '.', pairs ? column : -1, rules.classFlags);
    if (found.first < 0) return false;
    // The classes panel shows the (first) class.
    SendToMainWindow(kMsgFrameSetting, 22, found.first);
    if (!pairs) {
      text = GlyphListText(font, found.members);
    } else {
      // The members on the clicked side against the row's other glyph, or
      // with Option against the members of its classes on the other side;
      // the clicked glyph's side kept.
      std::vector<int> others{other};
      if (IsOptionDown()) {
        const value_lists::GlyphClasses far =
            value_lists::ClassesOfGlyph(font, other, '_', 1 - column, rules.classFlags);
        // When the other glyph is in no class of its side it stays alone, so the text still pairs
        // it with the members of the clicked side.
        if (!far.members.empty()) others = far.members;
        text =
            column == 0 ? MemberPairsText(font, found.members, others) : MemberPairsText(font, others, found.members);
      } else {
        std::vector<std::pair<int, int>> memberPairs;
        for (int m : found.members) memberPairs.emplace_back(column == 0 ? m : other, column == 0 ? other : m);
        text = PairListText(font, memberPairs);
      }
    }
  }
  // Neither marker was hit, or there is nothing to list; the line keeps its text.
  if (text.empty()) return false;
  SetText(LineTextFromUtf8(text));
  return true;
}
