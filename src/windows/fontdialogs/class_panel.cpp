// The classes panel: its lists, the edits of the font's class list, the
// flag boxes, the commands and its floating frame.
#include "windows/fontdialogs/class_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "app/frame_codes.h"
#include "base/text_utils.h"
#include "controls/lists/list_ctrl.h"
#include "controls/panels/msg_dlg.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/profile_store.h"
#include "framework/submenus.h"
#include "framework/window_services.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_pane.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "windows/fontdialogs/fontdialogs_state.h"

namespace {

// The kinds of change, settings and values the panel's messages carry.
constexpr int32_t kChangedNoPanels = 32;
// The lParam-less question of kMsgFrameQuery that this panel answers with a class index; its
// WindowProc gives 0 for every other query code.
constexpr int32_t kQueryCurrentClass = 17;
// Sent to the main window with kMsgFrameSetting when CCollectFrame is closed, which only hides it.
constexpr int32_t kCollectFrameClosed = 20;
constexpr int32_t kMarkColour = 245;
// Bounds the copy into font->selectedClass and the names AddClass makes up; in both places longer
// names are cut.
constexpr int32_t kClassNameMax = 63;
// What each side of a splitter bar keeps.
constexpr int32_t kPaneMin = 50;

// Where a control stands in its dialog's client coordinates.
Rect PlaceIn(AFXHost& dialog, AFXHost& control) {
  // GetWindowRect and ScreenToClientRect together give a rectangle that can be compared with the
  // ones passed to MoveWindow; LayOut and ClassBarMoved use it to read back what a splitter bar
  // did.
  Rect r{};
  control.GetWindowRect(&r);
  dialog.ScreenToClientRect(&r);
  return r;
}

// The sub-codes of kMsgPanelCommand the panel's lists send it.
enum : int32_t {
  // lParam is a path, or 0 to only refill the panel from its font.
  kSubLoadFile = 2001,
  // lParam is the row's new position; the list has already moved the row when this arrives, and
  // ApplyRowOrder carries the move over to the font.
  kSubRowMoved = 2015,
  kSubGlyphDropped = 10001,
  kSubRemoveGlyphs = 10002,
  // Ends a run of kSubGlyphDropped messages. Those only add rows; this one writes the rows into
  // the class text and stores it in the font.
  kSubGlyphsDone = 10003,
  kSubClassDropped = 10004,
};

// UpdateColumnWidths takes this off the list width, so the columns leave room for the scroll bar.
constexpr int32_t kScrollBarWidth = 15;
constexpr int32_t kKeyReturn = 36, kKeyEnter = 76, kKeyPageUp = 116, kKeyPageDown = 121;

std::string Text(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

AFXHost* MainFrame() { return AfxGetMainWnd(); }

// Does nothing when there is no main window, so callers need not check for one.
void TellMain(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (AFXHost* main = MainFrame()) main->SendMessage(message, wParam, lParam);
}

// Whether the control's pane is the kit's current target.
bool HasFocus(const AFXHost& control) {
  LCommander* target = LCommander::GetTarget();
  LPane* pane = control.GetPane();
  if (!target || !pane) return false;
  // The target is a commander and the control's pane a pane, so the cast goes across to the
  // object's pane side before the pointers are compared.
  if (dynamic_cast<LPane*>(target) == pane) return true;
  // For a list control the keyboard target can be the kit list inside it rather than the control's
  // own pane, so that one counts as focus too.
  if (const auto* list = dynamic_cast<const CListCtrl*>(&control))
    return list->GetList() && dynamic_cast<LPane*>(target) == static_cast<LPane*>(list->GetList());
  return false;
}

}  // namespace

// ---- Names -----------------------------------------------------------------------------

ClassKind KindOfClass(const char* text) {
  // Looks at the first character alone, so a full definition and a bare name give the same answer:
  // "_kern1: A B" and "_kern1" are kerning, ".mtrx2" is metrics. Null and empty text count as
  // OpenType.
  if (text && text[0] == '_') return ClassKind::kKerning;
  if (text && text[0] == '.') return ClassKind::kMetrics;
  return ClassKind::kOpenType;
}

// "_A: A Aacute" gives "_A". Text without a colon gives an empty name, not the text itself;
// RebuildClassText handles that case on its own.
std::string ClassNameOf(const char* definition) {
  if (!definition) return {};
  const char* colon = std::strchr(definition, ':');
  return colon ? std::string(definition, size_t(colon - definition)) : std::string();
}

// Changes only what stands before the first colon, so the glyph list is left as typed: "my class:
// A B" becomes "my_class: A B". Without a colon find gives npos, min picks the size, and the whole
// text is treated as a name: "A B" becomes "A_B".
std::string RepairClassName(const std::string& text) {
  static const char kForbidden[] = " ~!@#$%^&*())+-={}[]:\"|;'\\<>?,/";
  std::string out = text;
  const size_t end = std::min(out.find(':'), out.size());
  for (size_t i = 0; i < end; ++i) {
    const uint8_t c = uint8_t(out[i]);
    // '_' and '.' are not in the forbidden set, because as first characters they decide the kind
    // of class. The test works on bytes, so a character of two UTF-8 bytes turns into two
    // underscores.
    if (c < 32 || c > 127 || std::strchr(kForbidden, char(c))) out[i] = '_';
  }
  return out;
}

// Tries the bare stem first if bareFirst is set, then counts upward from `first`, but never from
// below 1. With stem "_A", first 1 and bareFirst, a font that has "_A" and "_A1" yields "_A2". The
// loop ends because a font holds a finite number of classes.
std::string FreeClassName(const FONT& font, const std::string& stem, int32_t first, bool bareFirst) {
  if (bareFirst && font.FindClass(stem.c_str()) < 0) return stem;
  for (int32_t n = std::max(first, 1);; ++n) {
    std::string name = stem + std::to_string(n);
    if (font.FindClass(name.c_str()) < 0) return name;
  }
}

// ---- The class list --------------------------------------------------------------------

CClassListCtrl::CClassListCtrl() {
  // In the order of the picture slots.
  static const int16_t kIconIds[kIconCount] = {3700, 3701, 3702, 3705, 3706, 3707};
  for (int i = 0; i < kIconCount; ++i) icons_[i] = LoadColorIcon(nullptr, kIconIds[i]);
}

CClassListCtrl::~CClassListCtrl() {
  for (CIcon* icon : icons_)
    if (icon) DisposeCIcon(icon);
}

// Table cells count from 1, so row 0 and the flags column (sub-item 1) become cell (1, 2). Rows
// out of range and a missing list are ignored.
void CClassListCtrl::RefreshFlags(int32_t row) {
  if (LCustomListCtrl* list = GetList(); list && row >= 0 && row < GetItemCount())
    list->RefreshCell(STableCell(TableIndexT(row) + 1, 2));
}

// Only the flags column is drawn here: w[3] is the column, w[2] the row and w[8] the address of
// the cell's rectangle. Everything else, and a record without a rectangle, goes to the base class.
void CClassListCtrl::PaintCell(const LCLC_ItemDraw& record) {
  if (record.w[3] != 1 || !record.w[8]) {
    CRearrangeListCtrl::PaintCell(record);
    return;
  }
  DrawFlags(int32_t(record.w[2]), *reinterpret_cast<const Rect*>(record.w[8]));
}

void CClassListCtrl::DrawFlags(int32_t row, const Rect& cell) {
  static const RGBColor kGround{0xF0F0, 0xF0F0, 0xF0F0}, kFrame{0xE0E0, 0xE0E0, 0xE0E0};
  RGBForeColor(&kGround);
  PaintRect(&cell);
  RGBForeColor(&kFrame);
  PenNormal();
  FrameRect(&cell);
  // The ground and frame are painted by now, so each early return below leaves a plain empty cell.
  // An OpenType class ends up the same way, as neither branch draws for it.
  const FONT* font = owner ? owner->font : nullptr;
  const int32_t c = owner ? owner->RowClass(row) : -1;
  if (!font || c < 0 || c >= font->classes.count) return;
  // Each picture or box is 11 by 11, centred in the row, its left edge
  // `fromRight` pixels left of the column's right edge.
  const int16_t top = int16_t(cell.top + (cell.bottom - cell.top - kFlagSide) / 2);
  // With the cell's right edge at 170 and fromRight 20, the picture runs from 150 to 161. Offsets
  // are counted from the right because ClickFlags measures clicks the same way; the two must use
  // the same constants.
  auto plot = [&](int icon, int32_t fromRight) {
    if (!icons_[icon]) return;
    const Rect r{top, int16_t(cell.right - fromRight), int16_t(top + kFlagSide),
                 int16_t(cell.right - fromRight + kFlagSide)};
    PlotCIcon(&r, icons_[icon]);
  };
  auto box = [&](int32_t on, int32_t fromRight) { plot(on ? kTickedBox : kEmptyBox, fromRight); };
  const ClassKind kind = KindOfClass(font->classes.data[c]);
  // The flag arrays can be shorter than the class list until WriteFlagsToFont fills them up, so
  // the index is checked against each array and a class without a record shows no boxes.
  if (kind == ClassKind::kKerning && c < owner->kerningFlags.count) {
    const CLASSFLAGS& k = owner->kerningFlags.data[c];
    box(k.left, kMiddleBox);
    plot(kKerningPicture, kPictureBeforeRight);
    box(k.right, kRightBox);
  } else if (kind == ClassKind::kMetrics && c < owner->metricsFlags.count) {
    const CLASSMETRICSFLAGS& m = owner->metricsFlags.data[c];
    plot(kLeftPicture, kPictureBeforeLeft);
    box(m.left, kLeftMetricsBox);
    plot(kWidthPicture, kPictureBeforeMiddle);
    box(m.width, kMiddleBox);
    plot(kRightPicture, kPictureBeforeRight);
    box(m.right, kRightBox);
  }
}

// RemoveClass may put up its question box, so the list takes the focus back afterwards and the
// next Delete key reaches it again.
void CClassListCtrl::OnDeleteKey() {
  if (!owner) return;
  owner->RemoveClass();
  SetFocus();
}

LRESULT CClassListCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A click (or double click) on a flag box toggles it.
  if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && owner) {
    const Point point = PointFromParam(lParam);
    LVHITTESTINFO hit{};
    hit.point = point;
    const int32_t row = SubItemHitTest(&hit);
    Rect cell{};
    // Passes the distance from the column's right edge, the measure the box constants use. The
    // click is swallowed only if ClickFlags found a box under it; beside the boxes it goes on to
    // the base class as a normal click on the row.
    if (row >= 0 && hit.subItem == 1 && GetSubItemRect(row, 1, 0, &cell) &&
        owner->ClickFlags(row, cell.right - point.h))
      return 1;
  }
  if ((message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) && owner) {
    owner->ShowListMenu(*this, PointFromParam(lParam));
    return 1;
  }
  // A window a class row is dropped on asks whose class it is.
  if (message == kMsgQueryFontIndex && wParam == 0 && owner) return owner->fontIndex;
  return CRearrangeListCtrl::WindowProc(message, wParam, lParam);
}

LRESULT CClassGlyphList::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) && owner) {
    owner->ShowListMenu(*this, PointFromParam(lParam));
    return 1;
  }
  return CCollectListCtrl::WindowProc(message, wParam, lParam);
}

// ---- The panel -------------------------------------------------------------------------

int32_t& CClassDlg::Filter() { return TheFontDialogsState().classFilter; }
// These settings live in the shared state of the font dialogs, not in the panel. They are returned
// by reference so that callers can assign to them, as RemoveClass does with the "do not ask" box.
int32_t& CClassDlg::DoNotAsk() { return TheFontDialogsState().classDoNotAsk; }
int32_t& CClassDlg::CreatedMissing() { return TheFontDialogsState().classCreatedMissing; }
int32_t* CClassDlg::ImportChoices() { return TheFontDialogsState().classImportChoices; }

CClassDlg::CClassDlg(AFXHost* parent) : CPanelDlg(kTemplate, parent) {
  // A new panel starts at filter index 0 whatever an earlier one left in the shared state; the
  // other shared settings are kept.
  Filter() = 0;
  // The lists reach the panel's flags, menus and commands through this pointer and fall back to
  // plain list behaviour while it is null.
  classList.owner = this;
  glyphList.owner = this;
}

CClassDlg::~CClassDlg() = default;

// Runs on every exchange between fields and controls. The controls are attached once, guarded by
// bound_; after that only the class text, the info text and the filter index are moved.
void CClassDlg::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kClassList, classList);
    DDX_Control(dx, kGlyphList, glyphList);
    DDX_Control(dx, kClassText, textField);
    DDX_Control(dx, kInfoLabel, infoLabel);
    DDX_Control(dx, kFilterBox, filterBox);
    DDX_Control(dx, kAddButton, addButton);
    DDX_Control(dx, kRemoveButton, removeButton);
    DDX_Control(dx, kAcceptButton, acceptButton);
    bound_ = true;
  }
  DDX_Text(dx, kClassText, classText);
  DDX_Text(dx, kInfoLabel, infoText);
  // The index of the chosen entry is stored as the filter itself, so the entries of the box must
  // stand in the order of the kFilter constants.
  DDX_CBIndex(dx, kFilterBox, Filter());
}

int CClassDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // Single selection matches currentRow, which names one row on which all the class commands work.
  classList.ModifyStyle(kLCLCViewMask, kLCLCReportView | kLCLCSingleSel | kLCLCReportDrags);
  // A class row dragged out of the list carries its class (kind 5, the
  // class index): the metrics window puts the key glyph, or with Option
  // the members, into its line.
  classList.ownKind = 5;
  classList.InsertColumn(0, Text("IDSD_CLASS_NAME").c_str(), 0, 100);
  classList.InsertColumn(1, Text("IDSD_CLASS_FLAGS").c_str(), 0, 70);
  glyphList.ModifyStyle(kLCLCViewMask, kLCLCReportView);
  glyphList.SetUpColumns();
  Rect list{};
  classList.GetClientRect(&list);
  // The width the template gives the list becomes the default that RestoreListWidth passes to the
  // profile store.
  listWidth = std::max<int32_t>(list.right - list.left, 60);
  // The bars keep 50 pixels on each side of them (LayOut sets the limits).
  listBar.owner = this;
  listBar.movesVertically = 0;
  // The rectangle is a placeholder; LayOut puts both bars between their neighbours and sets their
  // limits.
  listBar.CreateBar(Rect{0, 0, 4, 4}, this, 999);
  textBar.movesVertically = 1;
  textBar.CreateBar(Rect{0, 0, 4, 4}, this, 999);
  // Must come before the calls below: UpdateColumnWidths and LayOut return at once while the panel
  // is not initialised, so the columns and controls would stay unplaced.
  initialised = 1;
  RestoreListWidth();
  Rect client{};
  GetClientRect(&client);
  LayOut(client.right - client.left, client.bottom - client.top);
  RefreshControls();
  return 1;
}

// ---- Taking a font ---------------------------------------------------------------------

void CClassDlg::SetFont(FONT* newFont, int force, int now) {
  // Setting the font already shown is a no-op unless forced, and the panel forces it itself to
  // reread a font whose classes have changed.
  if (!force && newFont == font) return;
  font = newFont;
  fontIndex = font ? TheFontList().IndexOf(font) : -1;
  // A hidden panel only notes the new font. The lists and flag records keep what they held until a
  // later call does the full work, for instance kSettingShowClass, which forces the refresh when
  // deferredRefresh is set.
  if (!now && !IsWindowVisible()) {
    deferredRefresh = 1;
    return;
  }
  deferredRefresh = 0;
  classText = "";
  // The records are loaded before FillClassList, because selecting and drawing rows reads them by
  // class index.
  kerningFlags.count = 0;
  metricsFlags.count = 0;
  if (font) {
    font->GetClassFlags(kerningFlags);
    font->GetClassMetricsFlags(metricsFlags);
  }
  FillClassList(1);
  if (currentRow < 0) RefreshControls();
}

// Called while the closing font can still be looked up, and writes nothing to it. The pointer is
// dropped before the lists are emptied, so a selection notice raised on the way stops at
// SelectClassRow's test for a font.
void CClassDlg::DetachFont(FONT* closing) {
  if (closing != font) return;
  font = nullptr;
  fontIndex = -1;
  currentRow = -1;
  keyGlyph = -1;
  if (initialised) {
    classList.DeleteAllItems();
    glyphList.DeleteAllItems();
    classText = "";
    className = "";
    UpdateInfoText();
  }
}

void CClassDlg::RefreshGlyph(FONT* f, int32_t glyph) {
  if (!f || f != font || !initialised) return;
  glyphList.RefreshRows(font, glyph);
}

// A class the filter hides has no row; the selection then stays where it is.
void CClassDlg::ShowClass(FONT* f, int32_t classIndex) {
  if (!f || f != font) return;
  const int32_t row = FindRowOfClass(classIndex);
  if (row >= 0) SelectRow(row);
}

void CClassDlg::RestoreListWidth() {
  CProfileStore* store = AfxGetProfileStore();
  // The present width is the default, so without a stored value the template's width holds. LayOut
  // uses listWidth, so this has to run before it.
  if (store) listWidth = std::max<int32_t>(60, store->GetInt("General", "ClassListWidth", listWidth));
  UpdateColumnWidths();
}

void CClassDlg::StoreListWidth() {
  if (CProfileStore* store = AfxGetProfileStore()) store->WriteInt("General", "ClassListWidth", listWidth);
}

// ---- The lists -------------------------------------------------------------------------

int32_t CClassDlg::RowCount() const { return initialised ? const_cast<CClassListCtrl&>(classList).GetItemCount() : 0; }

// Turns a row into an index into font->classes, kept as the row's item data. The two differ as
// soon as a filter is on: with classes "a", "_b", ".c" and the kerning filter, row 0 is class 1.
// Callers test for -1, which stands for no such row.
int32_t CClassDlg::RowClass(int32_t row) const {
  if (row < 0 || row >= RowCount()) return -1;
  return int32_t(const_cast<CClassListCtrl&>(classList).GetItemData(row));
}

int32_t CClassDlg::FindRowOfClass(int32_t classIndex) const {
  for (int32_t r = 0; r < RowCount(); ++r)
    if (RowClass(r) == classIndex) return r;
  return -1;
}

std::vector<int32_t> CClassDlg::GlyphListGlyphs() const {
  std::vector<int32_t> out;
  auto& list = const_cast<CClassGlyphList&>(glyphList);
  // The low 16 bits of the item data are the glyph index; the mask drops whatever is above them.
  for (int32_t r = 0; initialised && r < list.GetItemCount(); ++r) out.push_back(int32_t(list.GetItemData(r) & 0xFFFF));
  return out;
}

// Rebuilds the rows from the font under the current filter and returns to the class named in
// font->selectedClass. Without a font, or when hidden and not told `now`, it empties both lists
// instead.
void CClassDlg::FillClassList(int now) {
  if (!initialised) return;
  classList.SetRedraw(false);
  classList.DeleteAllItems();
  if (!font || (!now && !IsWindowVisible())) {
    currentRow = -1;
    glyphList.DeleteAllItems();
    UpdateInfoText();
    RefreshControls();
    classList.SetRedraw(true);
    return;
  }
  // The first row is the fallback when the remembered class is gone or filtered out.
  currentRow = font->classes.count > 0 ? 0 : -1;
  className = font->selectedClass;
  int32_t wanted = -1;
  for (int32_t c = 0; c < font->classes.count; ++c) {
    const char* def = font->classes.data[c];
    const std::string name = ClassNameOf(def);
    const ClassKind kind = KindOfClass(def);
    const int32_t filter = Filter();
    if ((filter == kFilterKerning && kind != ClassKind::kKerning) ||
        (filter == kFilterMetrics && kind != ClassKind::kMetrics) ||
        (filter == kFilterOpenType && kind != ClassKind::kOpenType))
      continue;
    const int32_t row = classList.InsertItem(classList.GetItemCount(), name.c_str(), int32_t(kind));
    classList.SetItemData(row, c);
    // The first match wins, so of two classes with one name the earlier is selected.
    if (wanted < 0 && name == className.c_str()) wanted = row;
  }
  // The filter can leave no rows although the font has classes, so the fallback row set above has
  // to be taken back.
  if (classList.GetItemCount() == 0)
    currentRow = -1;
  else if (wanted >= 0)
    currentRow = wanted;
  classList.SetRedraw(true);
  if (currentRow >= 0)
    SelectRow(currentRow);
  else
    SelectClassRow(-1);
}

// Calls SelectClassRow itself instead of waiting for the list's selection notice, because
// WindowProc ignores that notice for the row that is already current, as it is at the end of
// FillClassList.
void CClassDlg::SelectRow(int32_t row) {
  classList.SetItemState(row, kLCLCSelected, kLCLCSelected);
  classList.EnsureVisible(row);
  SelectClassRow(row);
}

void CClassDlg::ClearCurrentClass() {
  glyphList.DeleteAllItems();
  classText = "";
  className = "";
  // Also clears the name remembered on the font, so the next fill does not go back to the class
  // that was left.
  if (font) font->selectedClass[0] = 0;
  keyGlyph = -1;
  RefreshControls();
}

// Makes a row current and loads its class into the text field and glyph list. A row of -1, or one
// whose class index is out of range, clears both.
void CClassDlg::SelectClassRow(int32_t row) {
  if (!font) return;
  currentRow = row;
  const int32_t c = RowClass(row);
  if (row < 0 || c < 0 || c >= font->classes.count) {
    currentRow = row < 0 ? -1 : row;
    ClearCurrentClass();
  } else {
    classText = font->classes.data[c] ? font->classes.data[c] : "";
    // The new text has to reach the field before FillGlyphList runs, since that starts by reading
    // the controls; the other way round the previous class's text would come back.
    RefreshControls();
    FillGlyphList();
  }
  UpdateInfoText();
}

// Turns the class text into rows and finds the key glyph. It works from the text field, not from
// the font's stored definition, so the two can differ until the text is applied.
void CClassDlg::FillGlyphList() {
  ReadControls();
  glyphList.DeleteAllItems();
  keyGlyph = -1;
  const std::string text = classText.c_str();
  className = ClassNameOf(text.c_str()).c_str();
  if (text.empty() || !font) return;
  EXARRAY<int> glyphs;
  // The result is the position of the key glyph in the list, negative for none. For "_A: A'
  // Aacute" it is 0, and the loop below makes A the key glyph.
  int key = font->ParseKerningClass(glyphs, text.c_str());
  // OpenType classes keep an apostrophe too; the panel shows it.
  if (key < 0 && std::strchr(text.c_str(), '\'')) {
    // Parsed a second time only for the position of the apostrophe; the rows still come from the
    // first list.
    EXARRAY<int> again;
    const char* colon = std::strchr(text.c_str(), ':');
    const int marked = colon ? font->ParseClassGlyphList(again, colon + 1) : -1;
    if (marked > 0 || (marked == 0 && std::strstr(text.c_str(), "'"))) key = marked;
  }
  // Remembered on the font so that FillClassList can come back to this class after a refresh or a
  // change of font. The precision keeps the copy within kClassNameMax characters.
  std::snprintf(font->selectedClass, sizeof font->selectedClass, "%.*s", kClassNameMax, className.c_str());
  glyphList.fontIndex = fontIndex;
  glyphList.font = font;
  for (int32_t i = 0; i < glyphs.count; ++i) {
    // keyGlyph holds the glyph index, not the row, so it stays right when the rows are sorted or
    // removed.
    if (i == key) keyGlyph = glyphs.data[i];
    glyphList.AddGlyph(fontIndex, font, glyphs.data[i], false, i < 1000);
  }
}

void CClassDlg::UpdateInfoText() {
  if (!font) {
    infoText = "";
  } else {
    const std::string name = className.c_str();
    const std::string kind = name.empty()     ? std::string()
                             : name[0] == '.' ? Text("IDSD_METRICS_")
                             : name[0] == '_' ? Text("IDSD_KERNING_")
                                              : std::string();
    const int32_t count = initialised ? glyphList.GetItemCount() : 0;
    // The localized strings are used as formats: the one for an empty class takes the kind alone,
    // the other takes the count and then the kind. Translations must keep those specifiers in that
    // order.
    char buffer[256];
    if (count == 0)
      std::snprintf(buffer, sizeof buffer, Text("IDSD_NO_GLYPHS_IN_THIS_CLASS").c_str(), kind.c_str());
    else
      std::snprintf(buffer, sizeof buffer, Text("IDSD_N_GLYPHS_IN_THIS_CLASS").c_str(), int(count), kind.c_str());
    infoText = buffer;
  }
  if (initialised) SetDlgItemText(kInfoLabel, infoText.c_str());
}

// Brings both flag arrays to the length of the class list and stores them in the font. With five
// classes and three records, two default ones are added; with seven records the last two are cut.
// Methods that index the records by class call it first.
void CClassDlg::WriteFlagsToFont() {
  if (!font) return;
  // One record per class, whatever the lists did before.
  while (kerningFlags.count < font->classes.count) *kerningFlags.GetAt(kerningFlags.count) = CLASSFLAGS{0, 0, 0, -1, 0};
  // The loop relies on GetAt adding a record when asked for the index just past the end; count
  // grows by one each time round.
  while (metricsFlags.count < font->classes.count)
    *metricsFlags.GetAt(metricsFlags.count) = CLASSMETRICSFLAGS{0, 0, 0, 0, 0, 0, 0, -1};
  kerningFlags.count = font->classes.count;
  metricsFlags.count = font->classes.count;
  font->SetClassFlags(kerningFlags);
  font->SetClassMetricsFlags(metricsFlags);
}

// The common end of every edit to the class list. Call it after the list and its flags are
// complete, because the main window is told at once and others may read the font.
void CClassDlg::ClassesChanged(bool keyGlyphs) {
  if (!font) return;
  font->SetModified(1);
  // The kerning-changed flag: class edits change what the kern feature
  // and the class kerning expand to.
  font->auxFlag = 1;
  if (keyGlyphs) font->UpdateKeyGlyphClasses();
  TellMain(kMsgFontChanged, WPARAM(fontIndex), kChangedNoPanels);
}

// The reverse of FillGlyphList: writes the rows back as text. Name "_A" with rows A and Aacute and
// key glyph A gives "_A: A' Aacute". Except when the font has no class yet, only the panel's text
// changes; ApplyClassText stores it.
void CClassDlg::RebuildClassText() {
  if (!font) return;
  ReadControls();
  std::string name = ClassNameOf(classText.c_str());
  // Text with no colon is taken as a name typed alone, so "caps" becomes "caps: " followed by the
  // glyphs.
  if (name.empty() && !std::strchr(classText.c_str(), ':')) name = classText.c_str();
  std::string glyphs;
  bool keyDone = false;
  for (int32_t g : GlyphListGlyphs()) {
    const GLYPH* glyph = font->GetGlyph(g);
    // The text refers to glyphs by name, so a glyph without one cannot be written and is left out.
    if (!glyph || !glyph->name) continue;
    if (!glyphs.empty()) glyphs += " ";
    glyphs += glyph->name;
    // Only the first row with the key glyph gets the apostrophe, even if the glyph is listed
    // twice.
    if (!keyDone && g == keyGlyph) {
      glyphs += "'";
      keyDone = true;
    }
  }
  // A class still without a name is called after its row: row 2 gives "class3", and in a font with
  // no classes it is "class1".
  if (name.empty()) name = "class" + std::to_string(font->classes.count > 0 ? currentRow + 1 : 1);
  classText = (name + ": " + glyphs).c_str();
  className = name.c_str();
  // Glyphs put in the list while the font has no class create its first one here, with row 0 for
  // class 0. ApplyClassText would find no class to store them in.
  if (font->classes.count == 0) {
    const ClassKind kind = KindOfClass(name.c_str());
    const int32_t row = classList.InsertItem(classList.GetItemCount(), name.c_str(), int32_t(kind));
    classList.SetItemData(row, 0);
    font->AddClass(classText.c_str());
    WriteFlagsToFont();
    ClassesChanged();
    currentRow = 0;
    classList.SetItemState(0, kLCLCSelected, kLCLCSelected);
    classList.EnsureVisible(0);
  }
  RefreshControls();
  UpdateInfoText();
}

// Stores the text field in the current row's class. Pass refresh as false when the rows already
// show the result; the list's name, its icon and the glyph rows are then left alone.
void CClassDlg::ApplyClassText(bool refresh) {
  if (!font) return;
  ReadControls();
  // Text that is empty or only spaces and tabs means the class is to go, and RemoveClass still
  // asks. A name with a colon and no glyphs is kept as an empty class.
  if (classText.IsEmpty() || std::string(classText.c_str()).find_first_not_of(" \t") == std::string::npos) {
    RemoveClass();
    return;
  }
  const int32_t c = RowClass(currentRow);
  if (c < 0 || c >= font->classes.count) return;
  const std::string repaired = RepairClassName(classText.c_str());
  StrAssign(&font->classes.data[c], repaired.c_str());
  classText = repaired.c_str();
  WriteFlagsToFont();
  ClassesChanged();
  if (refresh) {
    const std::string name = ClassNameOf(repaired.c_str());
    const ClassKind kind = KindOfClass(name.c_str());
    LVITEM item{};
    item.item = currentRow;
    // Only text and image are named in the mask, so the class index in the row's item data is
    // untouched. The image has to follow because a new first character changes the kind.
    item.mask = kLCLCMaskText | kLCLCMaskImage;
    item.text = const_cast<char*>(name.c_str());
    item.image = int32_t(kind);
    classList.SetItem(item);
    classList.RefreshFlags(currentRow);
    // Shows the repaired text before FillGlyphList reads the field again; otherwise the unrepaired
    // name would return.
    RefreshControls();
    FillGlyphList();
    UpdateInfoText();
  }
}

// The control with the focus decides which side wins: the typed text is stored as it stands, while
// the glyph list is first turned into text. With the focus elsewhere nothing is stored.
void CClassDlg::CommitEdit() {
  if (!initialised) return;
  if (HasFocus(textField)) {
    ApplyClassText(true);
  } else if (HasFocus(glyphList)) {
    RebuildClassText();
    ApplyClassText(true);
  }
}

void CClassDlg::AddClass(int32_t glyph, ClassKind kind) {
  if (!font) return;
  std::string name;
  const GLYPH* named = glyph >= 0 ? font->GetGlyph(glyph) : nullptr;
  // With Shift held and a named glyph given, the class is named after the glyph and is always
  // kerning, whatever kind was asked for: glyph A gives "_A", or "_A1" if that is taken.
  if (IsShiftKeyDown() && named && named->name && *named->name) {
    name = FreeClassName(*font, std::string("_") + named->name, 1, true);
    kind = ClassKind::kKerning;
  } else {
    // Counted on from the class count until the name is free: two classes
    // of one name would make the second unreachable by name.
    const char* stem = kind == ClassKind::kMetrics ? ".mtrx" : kind == ClassKind::kKerning ? "_kern" : "class";
    // In a font with four classes a kerning class is tried as "_kern5" first, then "_kern6" and so
    // on.
    name = FreeClassName(*font, stem, font->classes.count + 1, false);
  }
  if (name.size() > size_t(kClassNameMax)) name.resize(size_t(kClassNameMax));
  // The colon belongs to even an empty class, because ClassNameOf finds no name without it.
  classText = (name + ": ").c_str();
  font->AddClass(classText.c_str());
  // AddClass puts the new class last, so its flag records go to the same last index.
  const int32_t index = font->classes.count - 1;
  *kerningFlags.GetAt(index) = CLASSFLAGS{0, 0, 0, -1, 0};
  *metricsFlags.GetAt(index) = CLASSMETRICSFLAGS{0, 0, 0, 0, 0, 0, 0, -1};
  WriteFlagsToFont();
  ClassesChanged();
  if (!initialised) return;
  const int32_t row = classList.InsertItem(classList.GetItemCount(), name.c_str(), int32_t(kind));
  classList.SetItemData(row, index);
  RefreshControls();
  // Set before the row is selected, so the notice this raises finds the row already current and
  // does not load the class a second time.
  currentRow = row;
  classList.SetItemState(row, kLCLCSelected, kLCLCSelected);
  classList.EnsureVisible(row);
  FillGlyphList();
  UpdateInfoText();
}

void CClassDlg::AddClassForGlyph(int32_t glyph) {
  if (!font) return;
  // Without Option, a font that has classes gets no new one: the glyphs that follow go into the
  // current class, and Command first empties the list so that they replace its members. With
  // Option, or in a font without classes, a new class is made for them.
  if (!IsOptionDown() && font->classes.count > 0) {
    if (IsCommandKeyDown()) {
      glyphList.DeleteAllItems();
      RefreshControls();
    }
    return;
  }
  AddClass(glyph, ClassKind::kOpenType);
}

// Adds a row only; the text and the font follow with kSubGlyphsDone, once for the whole drop.
void CClassDlg::AddDroppedGlyph(int32_t glyph) {
  if (!font || !font->GetGlyph(glyph)) return;
  const bool wasEmpty = glyphList.GetItemCount() == 0;
  glyphList.AddGlyph(fontIndex, font, glyph, false);
  // The first glyph dropped on an empty kerning or metrics class becomes its key glyph; for an
  // OpenType class that needs Shift. Emptiness is read before the glyph is added.
  if (wasEmpty && (IsShiftKeyDown() || KindOfClass(className.c_str()) != ClassKind::kOpenType)) keyGlyph = glyph;
}

void CClassDlg::RemoveSelectedGlyphs() {
  if (!font) return;
  int32_t last = -1;
  // Runs from the bottom up, so deleting a row does not shift those still to be checked.
  for (int32_t r = glyphList.GetItemCount() - 1; r >= 0; --r)
    if (glyphList.GetItemState(r, kLCLCSelected)) {
      // Afterwards `last + 1` is the row that followed the lowest deleted one. With rows 2 and 4
      // of six selected, last goes 4, 3, 2, and row 3 of the remaining four is the old row 5.
      if (last < 0) last = r;
      glyphList.DeleteItem(r);
      --last;
    }
  RebuildClassText();
  // This refills the glyph list from the text and loses any selection, so the next row is selected
  // only after it.
  ApplyClassText(true);
  const int32_t count = glyphList.GetItemCount();
  if (count > 0) {
    const int32_t next = std::clamp(last + 1, 0, count - 1);
    glyphList.SetItemState(next, kLCLCSelected, kLCLCSelected);
    glyphList.EnsureVisible(next);
  }
}

void CClassDlg::RemoveClass() {
  if (!font || currentRow < 0) return;
  const int32_t c = RowClass(currentRow);
  if (c < 0 || c >= font->classes.count) return;
  // Holding Command brings the question back once it has been switched off, which also gives the
  // chance to untick the box.
  if (!DoNotAsk() || IsCommandKeyDown()) {
    CMsgDlg box(MainFrame());
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, Text("IDSD_YOU_ARE_ABOUT_TO_REMOVE_CLASS").c_str(), className.c_str());
    box.headline = buffer;
    box.message = Text("IDSD_DO_YOU_REALLY_WANT_TO_REMOVE_THE_CLASS").c_str();
    box.okCaption = Text("IDS_YES").c_str();
    box.cancelCaption = Text("IDS_NO").c_str();
    box.firstCheckCaption = Text("IDSD_DO_NOT_ASK_THIS_QUESTION_ANYMORE").c_str();
    box.firstCheck = 0;
    // On this result the class stays, and the tick in the "do not ask" box is not taken over
    // either.
    if (box.DoModal() == 901) return;
    DoNotAsk() = box.firstCheck;
  }
  classList.DeleteItem(currentRow);
  // The font owns the definition string and RemoveAt only closes the gap, so the string is freed
  // first.
  StrFree(&font->classes.data[c]);
  font->classes.RemoveAt(c);
  // The flag records go with the class at the same index; leaving them would give every later
  // class its predecessor's flags.
  if (c < kerningFlags.count) kerningFlags.RemoveAt(c);
  if (c < metricsFlags.count) metricsFlags.RemoveAt(c);
  WriteFlagsToFont();
  ClassesChanged();
  const int32_t rows = classList.GetItemCount();
  if (rows == 0) {
    currentRow = -1;
    ClearCurrentClass();
  } else {
    // The row number stays, which now shows the class after the removed one; if the last row went,
    // the new last row is taken.
    currentRow = std::min(currentRow, rows - 1);
    // Classes after the removed one moved down by one, so their rows are renumbered: with class 2
    // gone, 3 and 4 become 2 and 3. This has to happen before SelectRow, which looks the class up
    // through the item data.
    for (int32_t r = 0; r < rows; ++r)
      if (RowClass(r) > c) classList.SetItemData(r, RowClass(r) - 1);
    SelectRow(currentRow);
  }
  UpdateInfoText();
}

// Takes over into the font a move the list has already made. On entry the rows have their new
// order while the item data still holds the old class indices; the difference tells where the
// class goes.
void CClassDlg::ApplyRowOrder(int32_t movedRow) {
  if (!font) return;
  const int32_t rows = RowCount();
  if (rows < 2) return;
  if (movedRow >= rows) movedRow = -1;
  // The list names the row it moved; without it, the current class's row
  // (the row that was dragged).
  for (int32_t r = 0; movedRow < 0 && r < rows; ++r)
    if (ClassNameOf(font->classes.data[RowClass(r)]) == className.c_str()) {
      movedRow = r;
      break;
    }
  if (movedRow < 0) return;
  // The others must still rise: the moved row alone is out of place.
  int32_t previous = -1;
  for (int32_t r = 0; r < rows; ++r) {
    if (r == movedRow) continue;
    // If more than one row is out of order the move cannot be read from the rows, and the font is
    // left alone.
    if (RowClass(r) <= previous) return;
    previous = RowClass(r);
  }
  const int32_t from = RowClass(movedRow);
  // The class goes right behind the one in the row above, or before the next row's class if it is
  // now on top. For classes a b c d, dragging d to row 1 gives from 3, to 1. Dragging a to row 2
  // gives from 0, to 3, which becomes 2 once a's old place has closed.
  int32_t to = movedRow == 0 ? RowClass(1) : RowClass(movedRow - 1) + 1;
  if (from < to) --to;  // the gap the move leaves
  if (to == from || to < 0 || to >= font->classes.count) return;
  // The pointer itself moves and the string is neither copied nor freed, so it must be put back in
  // before anything else can return.
  char* definition = font->classes.data[from];
  // Copied by value, since removing a record shifts the array under any reference.
  const CLASSFLAGS k = from < kerningFlags.count ? kerningFlags.data[from] : CLASSFLAGS{0, 0, 0, -1, 0};
  const CLASSMETRICSFLAGS m =
      from < metricsFlags.count ? metricsFlags.data[from] : CLASSMETRICSFLAGS{0, 0, 0, 0, 0, 0, 0, -1};
  WriteFlagsToFont();  // one record per class before they move
  font->classes.RemoveAt(from);
  kerningFlags.RemoveAt(from);
  metricsFlags.RemoveAt(from);
  font->classes.InsertAt(&definition, to, 1);
  kerningFlags.InsertAt(&k, to, 1);
  metricsFlags.InsertAt(&m, to, 1);
  // The rows show the classes in the font's order again.
  const int32_t low = std::min(from, to);
  int32_t next = -1;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t c = RowClass(r);
    if (c < low && r != movedRow) continue;
    if (next < 0) next = low;
    if (r == movedRow) {
      classList.SetItemData(r, to);
      continue;
    }
    // Classes between the old and new place shift by one toward the gap. Moving 3 to 1 turns 1 and
    // 2 into 2 and 3; moving 0 to 2 turns 1 and 2 into 0 and 1. Classes outside that range,
    // filtered ones included, keep their index.
    int32_t shifted = c;
    if (from < to && c > from && c <= to) shifted = c - 1;
    if (to < from && c >= to && c < from) shifted = c + 1;
    classList.SetItemData(r, shifted);
  }
  WriteFlagsToFont();
  ClassesChanged();
  currentRow = movedRow;
}

bool CClassDlg::ClickFlags(int32_t row, int32_t fromRight) {
  if (!font) return false;
  const int32_t c = RowClass(row);
  if (c < 0 || c >= font->classes.count) return false;
  // Fills up missing records, so the direct access to data[c] below stays inside the arrays.
  WriteFlagsToFont();
  const ClassKind kind = KindOfClass(font->classes.data[c]);
  // Inside a box (its edges excluded) that starts `start` pixels left of
  // the column's right edge.
  auto within = [&](int32_t start) { return fromRight > start - CClassListCtrl::kFlagSide && fromRight < start; };
  constexpr int32_t kLeft = CClassListCtrl::kLeftMetricsBox, kMiddle = CClassListCtrl::kMiddleBox,
                    kRight = CClassListCtrl::kRightBox;
  if (kind == ClassKind::kKerning) {
    CLASSFLAGS& k = kerningFlags.data[c];
    if (within(kMiddle))
      k.left = !k.left;
    else if (within(kRight))
      k.right = !k.right;
    else
      return false;
    font->SetClassFlags(kerningFlags);
    // Raised for kerning flags only; a change to the metrics flags leaves it as it was.
    font->auxFlag = 1;
  } else if (kind == ClassKind::kMetrics) {
    CLASSMETRICSFLAGS& m = metricsFlags.data[c];
    // Left, width and right together would fix the glyph three ways.
    if (within(kLeft)) {
      // The box just clicked keeps its new state and another gives way. With left and right on,
      // ticking width clears right; with left and width on, ticking right clears left.
      m.left = !m.left;
      if (m.left && m.width) m.right = 0;
    } else if (within(kMiddle)) {
      m.width = !m.width;
      if (m.width && m.left) m.right = 0;
    } else if (within(kRight)) {
      m.right = !m.right;
      if (m.right && m.left && m.width) m.left = 0;
    } else {
      return false;
    }
    font->SetClassMetricsFlags(metricsFlags);
  } else {
    return false;
  }
  font->SetModified(1);
  if (initialised) classList.RefreshFlags(row);
  TellMain(kMsgFontChanged, WPARAM(fontIndex), kChangedNoPanels);
  return true;
}

void CClassDlg::SelectClassGlyphs(const std::vector<int32_t>& classIndices) {
  if (!font) return;
  // Without Shift the kAllCells setting goes first; with Shift only the cells of the given classes
  // are sent.
  if (!IsShiftKeyDown()) TellMain(kMsgFrameSetting, kSettingSelectCell, kAllCells);
  for (int32_t c : classIndices) {
    if (c < 0 || c >= font->classes.count) continue;
    EXARRAY<int> glyphs;
    // Reads the definition stored in the font, not the text field, which is why ID_CLASS_SELECT
    // applies the text before it calls this.
    font->ParseKerningClass(glyphs, font->classes.data[c]);
    for (int32_t i = 0; i < glyphs.count; ++i)
      TellMain(kMsgFrameSetting, kSettingSelectCell, SelectCellValue(glyphs.data[i], false));
  }
}

void CClassDlg::MarkGlyphs() {
  if (!font) return;
  // With Command every mark in the font is cleared first, so that only this class stays marked.
  if (IsCommandKeyDown())
    for (int32_t g = 0; g < font->GlyphCount(); ++g)
      if (GLYPH* glyph = font->GetGlyph(g)) glyph->mark = 0;
  for (int32_t g : GlyphListGlyphs())
    if (GLYPH* glyph = font->GetGlyph(g)) glyph->mark = kMarkColour;
  // Marks are changes a close must not lose (no undo step).
  font->SetModified(1);
  TellMain(kMsgFontGlyphChanged, WPARAM(-1), reinterpret_cast<LPARAM>(font));
}

// ---- Layout ----------------------------------------------------------------------------

void CClassDlg::UpdateColumnWidths() {
  if (!initialised) return;
  // The flags column is narrower for kerning, which has two boxes and one picture, and closed for
  // OpenType, which has none. Other filters can show metrics classes and need the full width.
  const int32_t flags = Filter() == kFilterKerning ? 39 : Filter() == kFilterOpenType ? 0 : 70;
  classList.SetColumnWidth(1, int16_t(flags));
  // With a list 180 wide and 70 for the flags, the name gets 180 - 15 - 4 - 70 = 91 pixels, and
  // never less than 60.
  classList.SetColumnWidth(0, int16_t(std::max(60, listWidth - kScrollBarWidth - 4 - flags)));
}

// Places every control from the panel's size, listWidth and the present split on the right.
// Rectangles are given as top, left, bottom, right. For 460 by 320 the buttons start at 292, the
// accept button spans 388 to 452, the remove button 320 to 384 and the add button 212 to 316.
void CClassDlg::LayOut(int32_t width, int32_t height) {
  if (!initialised || width <= 0 || height <= 0) return;
  constexpr int32_t kMargin = 4, kButtonHeight = 20, kButtonWidth = 64, kFilterHeight = 20;
  const int16_t buttonTop = int16_t(height - 8 - kButtonHeight);
  const int16_t accept = int16_t(width - 8 - kButtonWidth);
  acceptButton.MoveWindow(Rect{buttonTop, accept, int16_t(buttonTop + kButtonHeight), int16_t(width - 8)});
  removeButton.MoveWindow(
      Rect{buttonTop, int16_t(accept - 4 - kButtonWidth), int16_t(buttonTop + kButtonHeight), int16_t(accept - 4)});
  addButton.MoveWindow(Rect{buttonTop, int16_t(accept - 8 - 2 * kButtonWidth - 40), int16_t(buttonTop + kButtonHeight),
                            int16_t(accept - 8 - kButtonWidth)});
  infoLabel.MoveWindow(Rect{int16_t(buttonTop + 3), int16_t(kMargin), int16_t(buttonTop + kButtonHeight),
                            int16_t(accept - 12 - 2 * kButtonWidth - 40)});
  const int16_t listLeft = kMargin, listRight = int16_t(kMargin + listWidth);
  filterBox.MoveWindow(Rect{int16_t(kMargin), listLeft, int16_t(kMargin + kFilterHeight), listRight});
  const int16_t listBottom = int16_t(buttonTop - 4);
  classList.MoveWindow(Rect{int16_t(kMargin + kFilterHeight + 4), listLeft, listBottom, listRight});
  // The glyph list and the class text share the height right of the class
  // list: two thirds for the glyph list at first, after that the share it
  // had (a move of the bar between them changes it).
  const int16_t right = int16_t(listRight + 3);
  const int32_t shared = listBottom - kMargin;
  double share = 2.0 / 3.0;
  // Only after the first layout do the controls' places mean anything; before it they are still
  // the template's. Later the share is measured from them, so a move of the text bar survives a
  // resize without being stored.
  if (laidOut_) {
    const Rect glyphs = PlaceIn(*this, glyphList), text = PlaceIn(*this, textField);
    const int32_t before = text.bottom - glyphs.top;
    if (before > 0 && glyphs.bottom > glyphs.top) share = double(glyphs.bottom - glyphs.top) / double(before);
  }
  // Rounds to the nearest pixel. At a height of 320, listBottom is 288 and 284 pixels are shared;
  // two thirds is 189.33, so 189, and the glyph list ends at 193. Measuring 189 of 284 next time
  // gives 189 again, so repeated layouts do not creep.
  const int16_t glyphBottom = int16_t(kMargin + std::ceil(shared * share - 0.5));
  glyphList.MoveWindow(Rect{int16_t(kMargin), right, glyphBottom, int16_t(width - 8)});
  textField.MoveWindow(Rect{int16_t(glyphBottom + 5), right, listBottom, int16_t(width - 8)});
  laidOut_ = true;
  // The bars fitted to their neighbours, each side keeping 50 pixels.
  if (listBar.GetPane()) {
    listBar.pane1 = &classList;
    listBar.pane2 = &glyphList;
    listBar.MoveWindow(Rect{int16_t(kMargin), listRight, listBottom, int16_t(listRight + 4)});
    listBar.minPos = listLeft + kPaneMin;
    // In a very narrow panel the upper limit would fall below the lower one, so it is held at
    // minPos.
    listBar.maxPos = std::max<int32_t>(listBar.minPos, width - 8 - kPaneMin - 3);
  }
  if (textBar.GetPane()) {
    textBar.pane1 = &glyphList;
    textBar.pane2 = &textField;
    textBar.MoveWindow(Rect{glyphBottom, right, int16_t(glyphBottom + 4), int16_t(width - 8)});
    textBar.minPos = kMargin + kPaneMin;
    textBar.maxPos = std::max<int32_t>(textBar.minPos, listBottom - kPaneMin - 4);
  }
  UpdateColumnWidths();
}

void CClassDlg::ClassBarMoved() {
  if (!initialised) return;
  // The bar has already resized the list; its new width is taken over first, because LayOut would
  // otherwise put the list back to the old listWidth.
  listWidth = std::max<int32_t>(kPaneMin, PlaceIn(*this, classList).right - PlaceIn(*this, classList).left);
  Rect client{};
  GetClientRect(&client);
  LayOut(client.right - client.left, client.bottom - client.top);
  classList.Invalidate();
}

void CClassDlg::ShowListMenu(CListCtrl& list, Point local) {
  LVHITTESTINFO hit{};
  hit.point = local;
  const int32_t row = list.SubItemHitTest(&hit);
  const bool classes = &list == &classList;
  // The menu's commands work on the current class, so the row under the pointer is made current
  // first.
  if (row >= 0 && classes && row != currentRow) SelectRow(row);
  // A right click inside the selection keeps it, so the menu can act on several glyphs; outside
  // it, the row clicked becomes the only one selected.
  if (row >= 0 && !classes && !list.GetItemState(row, kLCLCSelected)) {
    // The selected rows are collected before any is cleared, since the walk follows the very state
    // that is being changed.
    std::vector<int32_t> selected;
    int32_t position = list.GetFirstSelectedItemPosition();
    for (int32_t r = list.GetNextSelectedItem(position); r >= 0; r = list.GetNextSelectedItem(position))
      selected.push_back(r);
    for (const int32_t r : selected) list.SetItemState(r, 0, kLCLCSelected);
    list.SetItemState(row, kLCLCSelected, kLCLCSelected);
  }
  Point global = local;
  list.ClientToScreen(&global);
  ShowWorkspaceContextMenu(classes ? IDR_CONTEXT_CLASS_LIST : IDR_CONTEXT_CLASSES, global, this);
}

void CClassSplitterBar::OnSplitterMoved() {
  // The list's width lives in listWidth and has to be updated when this bar moves, whereas LayOut
  // reads the split between glyph list and text from the controls.
  if (owner) owner->ClassBarMoved();
}

// ---- Commands --------------------------------------------------------------------------

int CClassDlg::CommandState(uint32_t command, int* check) {
  *check = -1;
  // The result is 1 for enabled, 0 for disabled and -1 for a command that is not the panel's;
  // callers pass the last kind on. check stays -1 for commands that carry no tick.
  const bool hasFont = font != nullptr;
  const bool hasClasses = hasFont && font->classes.count > 0;
  const bool hasGlyphs = hasFont && initialised && glyphList.GetItemCount() > 0;
  switch (command) {
    case ID_CLASS_ADD:
    case ID_CLASSES_OPEN:
    case ID_PREVIEW_GENERATECLASSES:
      return hasFont;
    case ID_CLASS_ACCEPT:
    case ID_CLASS_REMOVE:
      return hasFont && currentRow >= 0;
    case ID_CLASS_DELETE:
    case ID_CLASS_SELECT:
    case ID_CLASS_SELECTLISTED:
    case ID_CLASS_SELECTALL:
    case ID_CLASS_MARK:
      return hasGlyphs;
    case ID_COLLECT_ADD:
      return hasFont && initialised && glyphList.GetSelectedCount() == 1;
    case ID_CLASSES_RESET:
    case ID_CLASSES_SAVE:
    case ID_CLASSES_CLEAN:
      return hasClasses;
    case ID_OT_IMPORT_CLASSES: {
      if (!hasFont) return 0;
      OPENFONTLIST& list = TheFontList();
      // Importing needs a source: some other open font with at least one class.
      for (int32_t i = 0; i < list.Count(); ++i)
        if (FONT* other = list.GetFont(i); other && other != font && other->classes.count > 0) return 1;
      return 0;
    }
    case ID_COLLECT_VIEW_BIG:
    case ID_COLLECT_VIEW_ICON:
    case ID_COLLECT_VIEW_LIST: {
      const uint32_t style = initialised ? glyphList.GetStyle() & kLCLCViewMask : 0;
      // The same view values that OnPanelCommand sets through ModifyStyle; the two places must
      // agree or the tick goes to the wrong entry.
      const uint32_t wanted = command == ID_COLLECT_VIEW_BIG ? 0 : command == ID_COLLECT_VIEW_ICON ? 3 : 1;
      *check = style == wanted;
      return 1;
    }
    case ID_MACROEDITOR_CLOSE:
    case ID_COLLECT_VIEW:
    case ID_CLASSES_MENU:
    case ID_CLASS_SELECT_MENU:
      return 1;
    default:
      return -1;
  }
}

bool CClassDlg::OnPanelCommand(uint32_t command) {
  int check = -1;
  // Asks only whether the command belongs to the panel. A disabled one still gets through, so each
  // handler checks its own font, row and class.
  if (CommandState(command, &check) < 0) return false;
  switch (command) {
    case ID_CLASS_ADD:
      if (addChoice == ID_ADD_METRICSCLASS)
        AddClass(-1, ClassKind::kMetrics);
      else if (addChoice == ID_ADD_OPENTYPECLASS)
        AddClass(-1, ClassKind::kOpenType);
      else if (addChoice == ID_ADD_KERNINGCLASS)
        AddClass(-1, ClassKind::kKerning);
      return true;
    case ID_CLASS_ACCEPT:
      ApplyClassText(true);
      return true;
    case ID_CLASS_REMOVE:
      RemoveClass();
      return true;
    case ID_CLASS_DELETE:
      RemoveSelectedGlyphs();
      return true;
    case ID_CLASS_SELECT:
      // Stores the typed text first, because the glyphs are then read from the font's definition.
      ApplyClassText(false);
      SelectClassGlyphs({RowClass(currentRow)});
      return true;
    case ID_CLASS_SELECTLISTED: {
      std::vector<int32_t> listed;
      // Takes the classes the filter leaves in the list, while ID_CLASS_SELECTALL goes through all
      // the font's classes.
      for (int32_t r = 0; r < RowCount(); ++r) listed.push_back(RowClass(r));
      SelectClassGlyphs(listed);
      return true;
    }
    case ID_CLASS_SELECTALL: {
      std::vector<int32_t> all;
      for (int32_t c = 0; font && c < font->classes.count; ++c) all.push_back(c);
      SelectClassGlyphs(all);
      return true;
    }
    case ID_CLASS_MARK:
      MarkGlyphs();
      return true;
    case ID_COLLECT_ADD: {
      int32_t position = glyphList.GetFirstSelectedItemPosition();
      const int32_t row = glyphList.GetNextSelectedItem(position);
      const int32_t glyph = row >= 0 ? int32_t(glyphList.GetItemData(row) & 0xFFFF) : -1;
      if (font && font->GetGlyph(glyph)) TellMain(kMsgPanelCommand, 2025, glyph);
      return true;
    }
    case ID_CLASSES_RESET:
      ResetClasses();
      return true;
    case ID_CLASSES_OPEN:
      OpenClassFile();
      return true;
    case ID_CLASSES_SAVE:
      SaveClassFile();
      return true;
    case ID_CLASSES_CLEAN:
      CheckClasses();
      return true;
    case ID_OT_IMPORT_CLASSES:
      ImportClasses();
      return true;
    case ID_COLLECT_VIEW_BIG:
      glyphList.ModifyStyle(kLCLCViewMask, 0);
      return true;
    case ID_COLLECT_VIEW_ICON:
      glyphList.ModifyStyle(kLCLCViewMask, 3);
      return true;
    case ID_COLLECT_VIEW_LIST:
      glyphList.ModifyStyle(kLCLCViewMask, 1);
      return true;
    case ID_MACROEDITOR_CLOSE:
      // Hides the surrounding frame and destroys nothing, so the panel keeps its state for the
      // next time.
      if (AFXHost* host = GetParent()) host->ShowWindow(0);
      return true;
    case ID_PREVIEW_GENERATECLASSES:
      // Handed on to the main window as a command message; the panel only decides whether it is
      // enabled.
      TellMain(kMsgCommand | command, 0, 0);
      return true;
    default:
      return true;
  }
}

LRESULT CClassDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The top four bits of a message give its family and the low 16 bits the command.
  if ((message & 0xF0000000u) == kMsgCommand) {
    if (OnPanelCommand(message & 0xFFFFu)) return 1;
    return CPanelDlg::WindowProc(message, wParam, lParam);
  }
  if ((message & 0xF0000000u) == kMsgCommandState || (message & 0xF0000000u) == kMsgStateHandler) {
    int check = -1;
    const int enabled = CommandState(message & 0xFFFFu, &check);
    if (enabled >= 0) {
      if (auto* ui = reinterpret_cast<CCmdUI*>(lParam)) {
        ui->Enable(enabled != 0);
        if (check >= 0) ui->SetCheck(check);
      }
      return 1;
    }
    return CPanelDlg::WindowProc(message, wParam, lParam);
  }
  switch (message) {
    case WM_COMMAND:
      // The main frame offers the commands of the classes panel.
      {
        int unused = -1;
        if (CommandState(uint32_t(wParam), &unused) < 0) return 0;
      }
      return OnPanelCommand(uint32_t(wParam)) ? 1 : 0;
    case kMsgPanelCommand:
      switch (int32_t(wParam)) {
        case kSubLoadFile:
          if (lParam) LoadClassFile(reinterpret_cast<const char*>(lParam));
          // Forced, since the font is the same one but its classes may have been replaced by the
          // file.
          SetFont(font, 1, 0);
          return 1;
        case kSubRowMoved:
          ApplyRowOrder(int32_t(lParam));
          currentRow = int32_t(lParam);
          return 1;
        case kSubGlyphDropped:
          AddDroppedGlyph(int32_t(lParam));
          return 1;
        case kSubRemoveGlyphs:
          RemoveSelectedGlyphs();
          return 1;
        case kSubGlyphsDone:
          RebuildClassText();
          ApplyClassText(false);
          return 1;
        case kSubClassDropped:
          AddClassForGlyph(int32_t(lParam));
          return 1;
        default:
          return CPanelDlg::WindowProc(message, wParam, lParam);
      }
    case kMsgSetFontIndex:
      // lParam: 1 force, 2 now (the frame was just shown).
      SetFont(TheFontList().GetFont(int32_t(wParam)), int(lParam & 1), int(lParam & 2));
      return 1;
    case kMsgFontChanged:
      // A negative index stands for the current font. Messages about fonts other than the one
      // shown are ignored.
      if (font && TheFontList().GetFont(int32_t(wParam) < 0 ? TheFontList().current : int32_t(wParam)) == font)
        SetFont(font, 1, 0);
      return 0;
    case kMsgCloseFont:
      DetachFont(TheFontList().GetFont(int32_t(wParam)));
      return 0;
    case kMsgGlyphEdited:
    case kMsgFontGlyphChanged:
      RefreshGlyph(reinterpret_cast<FONT*>(lParam), int32_t(wParam));
      return 0;
    case kMsgFrameQuery:
      // The frame's question for the class the kerning and metrics class
      // panels open on: the current row's class, -1 for none.
      return int32_t(wParam) == kQueryCurrentClass ? LRESULT(RowClass(currentRow)) : 0;
    case kMsgFrameSetting:
      if (int32_t(wParam) == kSettingShowClass) {
        // A panel that put off its refresh has no rows for this font yet, so it catches up before
        // looking for the class.
        if (deferredRefresh) SetFont(font, 1, 1);
        ShowClass(font, int32_t(lParam));
      }
      return 0;
    case WM_SIZE:
      CPanelDlg::WindowProc(message, wParam, lParam);
      // The width is in the low word and the height in the high word, as CCollectFrame packs them.
      LayOut(int32_t(lParam & 0xFFFF), int32_t((lParam >> 16) & 0xFFFF));
      return 0;
    case WM_DESTROY:
      // A child's notice of its end leaves the panel as it is.
      if (lParam != 0 && lParam != reinterpret_cast<LPARAM>(this)) return 1;
      // The width is saved while the panel still exists, before the base class handles the
      // destruction.
      StoreListWidth();
      return CPanelDlg::WindowProc(message, wParam, lParam);
    default:
      break;
  }
  if (message == (kMsgControlNotify | uint32_t(kRemoveButton))) {
    RemoveClass();
    return 1;
  }
  if (message == (kMsgControlNotify | uint32_t(kAcceptButton))) {
    ApplyClassText(true);
    return 1;
  }
  if (message == (kMsgControlNotify | uint32_t(kAddButton))) {
    // The add button's menu: metrics, OpenType, kerning.
    // The add button's menu: its title, then metrics, OpenType, kerning;
    // the button reads "Add class" again after each choice.
    const int32_t item = addButton.GetCheck();
    // Entries 2 to 4 become ID_ADD_METRICSCLASS plus 0, 1 or 2, so the three command numbers must
    // follow one another in the order of the menu. Entry 1 is the title and adds nothing.
    if (item >= 2 && item <= 4) {
      addChoice = ID_ADD_METRICSCLASS + item - 2;
      OnPanelCommand(ID_CLASS_ADD);
    }
    addButton.SetCheck(1);
    return 1;
  }
  if (message == (kMsgControlNotify | uint32_t(kFilterBox))) {
    // Brings the chosen entry into Filter(), which both calls below depend on.
    ReadControls();
    FillClassList(1);
    UpdateColumnWidths();
    return 1;
  }
  if (message == (kLCLCSelectionNotify | uint32_t(kClassList))) {
    int32_t position = classList.GetFirstSelectedItemPosition();
    const int32_t row = classList.GetNextSelectedItem(position);
    // Rows the panel selected itself are already current and are skipped here, so a class is not
    // loaded twice and text being edited is not overwritten.
    if (row >= 0 && row != currentRow) SelectClassRow(row);
    return 1;
  }
  // The glyph list: a double click opens the glyph; a column click sorts
  // the list and the class takes the new order.
  auto reflected = [](uint32_t code) { return kMsgReflected + ((code & 0xFFFu) << 16) + uint32_t(kGlyphList); };
  if (message == reflected(kLVNDoubleClick)) {
    const auto* notice = reinterpret_cast<const LCLC_Notify*>(lParam);
    const int32_t row = notice ? int32_t(notice->w[3]) : -1;
    if (font && row >= 0 && row < glyphList.GetItemCount())
      TellMain(kMsgOpenGlyphWindow, WPARAM(glyphList.GetItemData(row) & 0xFFFF), fontIndex);
    return 1;
  }
  if (message == reflected(kLVNColumnClick)) {
    const auto* notice = reinterpret_cast<const LCLC_Notify*>(lParam);
    if (font && notice) {
      glyphList.Sort(int32_t(notice->w[4]));
      RebuildClassText();
    }
    return 1;
  }
  if (message == (kLCLCSelectionNotify | uint32_t(kGlyphList))) {
    int32_t position = glyphList.GetFirstSelectedItemPosition();
    const int32_t row = glyphList.GetNextSelectedItem(position);
    // Only a selection made with Command held is passed on to the main window; a plain one stays
    // within the list.
    if (row >= 0 && IsCommandKeyDown()) TellMain(kMsgSelectGlyph, WPARAM(glyphList.GetItemData(row) & 0xFFFF), 0);
    return 1;
  }
  return CPanelDlg::WindowProc(message, wParam, lParam);
}

int CClassDlg::PreTranslateMessage(MSG_RECORD* record) {
  // Return and Enter apply the text being edited, and Command with Page Up
  // or Page Down steps through the classes, before a control sees the key.
  if (record && record->message == WM_KEYDOWN && initialised) {
    const uint32_t key = uint32_t(record->wParam);
    // The modifier keys travel in the upper 16 bits of lParam.
    const uint32_t modifiers = uint32_t(record->lParam) >> 16;
    if (key == kKeyReturn || key == kKeyEnter) {
      CommitEdit();
      return 1;
    }
    if ((modifiers & kLCLCCmdKey) && (key == kKeyPageUp || key == kKeyPageDown)) {
      const int32_t row = currentRow + (key == kKeyPageUp ? -1 : 1);
      // Stepping stops at the first and last row and does not wrap round.
      if (currentRow >= 0 && row >= 0 && row < RowCount()) {
        // Stores the edit before SelectRow replaces the text in the field with the next class's.
        CommitEdit();
        SelectRow(row);
        textField.SetFocus();
      }
      return 1;
    }
  }
  return CPanelDlg::PreTranslateMessage(record);
}

// ---- The frame -------------------------------------------------------------------------

CCollectFrame::~CCollectFrame() {
  // The frame owns the panel that OnCreate made.
  delete panel;
  panel = nullptr;
}

int CCollectFrame::OnCreate(LPARAM lParam) {
  if (AFXMiniGluedWindow::OnCreate(lParam) < 0) return -1;
  panel = new CClassDlg(this);
  if (!EmbedPanelPage(panel, CClassDlg::kTemplate, this)) {
    panel = nullptr;
    return -1;
  }
  // The parameters do not matter, as the handler measures the client area itself; this gives the
  // new panel its first layout.
  SendMessage(WM_SIZE, 0, 0);
  return 0;
}

// Closing only hides the frame, so the panel and its font stay in place, and the main window is
// told with kCollectFrameClosed.
void CCollectFrame::OnClose() {
  ShowWindow(0);
  TellMain(kMsgFrameSetting, kCollectFrameClosed, 0);
}

LRESULT CCollectFrame::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      const LRESULT r = AFXMiniGluedWindow::WindowProc(message, wParam, lParam);
      // Size messages can arrive during creation, before there is a panel.
      if (panel) {
        Rect client{};
        GetClientRect(&client);
        panel->MoveWindow(
            Rect{int16_t(client.top + 4), int16_t(client.left - 1), client.bottom, int16_t(client.right + 3)});
        // The size sent must match the rectangle above, which is 4 wider and 4 lower than the
        // client area: 460 by 320 gives 464 by 316.
        panel->SendMessage(WM_SIZE, 0,
                           LPARAM((client.right - client.left + 4) & 0xFFFF) |
                               (LPARAM((client.bottom - client.top - 4) & 0xFFFF) << 16));
      }
      Invalidate();
      return r;
    }
    default:
      return AFXMiniGluedWindow::WindowProc(message, wParam, lParam);
  }
}

// Builds the frame with its panel, hidden, and registers both with the main frame, which addresses
// them separately. Returns null if either could not be made.
AFXHost* MakeClassesPanel(FMAIN* frame, const char*, uint32_t) {
  if (!frame) return nullptr;
  auto* collect = new CCollectFrame(frame);
  const std::string title = Text("IDS_COLLECT_CAPTION");
  if (!collect->CreateAtSavedPlace(title.c_str(), 0, 460, 320, frame, 33305) || !collect->panel) {
    // A window that still exists has to be taken down through DestroyWindow; only an object
    // without one is deleted directly.
    if (AfxIsLiveHost(collect))
      collect->DestroyWindow();
    else
      delete collect;
    return nullptr;
  }
  collect->ShowWindow(0);
  frame->AttachPanel(FMAIN::FramePanel::kCollection, collect);
  frame->AttachPanel(FMAIN::FramePanel::kClasses, collect->panel);
  return collect;
}
