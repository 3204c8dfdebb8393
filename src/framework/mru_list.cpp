// Recent files, the Window menu and the window arrangements.
#include "framework/mru_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/application.h"
#include "framework/code_panes.h"
#include "framework/message_box.h"
#include "framework/settings/file_paths.h"
#include "framework/settings/profile_store.h"
#include "framework/text_list.h"
#include "framework/toolbar_services.h"
#include "framework/window_handlers.h"
#include "framework/window_services.h"
#include "framework/windows.h"
#include "platform/bundle.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_menu.h"

// CMRUList -------------------------------------------------------------------------

namespace {

// Keeps two menu lists, recent files and open document windows, and works out and applies window
// arrangements. Each list turns a chosen command back into an entry by subtracting its first
// command, so an item can be absent from the menu without shifting the others. Recent files are
// saved after each change made here, while the window list is refilled from the chain that starts
// at the active window. The Window menu and the Windows dialog both pass their windows to
// ArrangeWindows, which takes rectangles from the layout functions and moves the visible windows
// into them.
CMRUList* gMRUList = nullptr;

}  // namespace

CMRUList* GetMRUList() { return gMRUList; }

// Inline after the last item of the menu that holds the Open command, no
// fixed items after the list.
CMRUList::CMRUList(CProfileStore* store)
    : AFXSubMenuList(kFirstRecentFileCommand, kLastRecentFileCommand + 1, kRecentFilesPlaceholder, "MRUFiles", true, 0,
                     true, 0),
      store_(store) {
  gMRUList = this;
  // Read now rather than at the first rebuild: files are added to the
  // list before any menu shows it.
  Load();
  needsLoad_ = false;
}

CMRUList::~CMRUList() {
  // Clears the shared pointer only if it still names this list, since a list constructed later
  // will have replaced it.
  if (gMRUList == this) gMRUList = nullptr;
}

// A null store_ falls back to the store the base class picks.
CProfileStore* CMRUList::GetStore() const { return store_ ? store_ : AFXSubMenuList::GetStore(); }

bool CMRUList::IsValidItem(const char* text) const { return text && *text && FileExists(text); }

void CMRUList::Add(const char* path, bool onlyIfExists) {
  if (!path || !*path) return;
  if (onlyIfExists && !FileExists(path)) return;
  // The qualified name is required: the two-argument Add hides the base one, which does the
  // insertion.
  AFXSubMenuList::Add(path, 0, false, false);
  Save();
}

std::string CMRUList::MakeItemTitle(const std::string& path) const {
  size_t slash = path.rfind('/');
  // "/home/plans/a.txt" gives "a.txt"; a path without a slash is its own title, and one ending in
  // a slash gives an empty title.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void CMRUList::Rebuild() {
  // Read before the base call, which may clear it: dirty before and not after is the sign that the
  // items were really rebuilt.
  const bool wasDirty = dirty_;
  AFXSubMenuList::Rebuild();
  if (!wasDirty || dirty_) return;  // nothing was rebuilt
  LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
  MenuRef menu = nullptr;
  MenuItemIndex anchor = 0;
  if (!bar || !AfxFindMenuItem(bar, CommandT(anchorCommand_), &menu, &anchor)) return;
  // Goes from the last item up, so a deletion moves only items that were already looked at.
  for (UInt16 item = CountMenuItems(menu); item >= 1; --item) {
    MenuCommand command = 0;
    GetMenuItemCommandID(menu, item, &command);
    if (!OwnsCommand(command)) continue;
    // The entry comes from the command, not the menu position, so the items left after a deletion
    // still open their own files.
    int32_t index = int32_t(command - firstCommand_);
    if (index < count_ && !FileExists(items_[size_t(index)].text.c_str())) DeleteMenuItem(menu, item);
  }
  // Runs after the deletions, because it counts the file items still in the menu.
  ShowSeparatorBeforeList(menu);
}

void CMRUList::RemoveFromMenu() {
  AFXSubMenuList::RemoveFromMenu();
  // The menu goes back to the workspace's own items, the separator shown.
  LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
  MenuRef menu = nullptr;
  MenuItemIndex anchor = 0;
  // No file items remain at this point, so the separator would be hidden without the always
  // argument.
  if (bar && AfxFindMenuItem(bar, CommandT(anchorCommand_), &menu, &anchor)) ShowSeparatorBeforeList(menu, true);
}

void CMRUList::ShowSeparatorBeforeList(MenuRef menu, bool always) {
  // The menu's last fixed item separates the recent files from the rest;
  // without any file it would close the menu with a line of its own.
  UInt16 item = CountMenuItems(menu), files = 0;
  // Steps up over the list's own items to the first foreign one. With Open, Close, a separator and
  // two files, it stops at item 3 with files at 2.
  for (; item >= 1; --item) {
    MenuCommand command = 0;
    GetMenuItemCommandID(menu, item, &command);
    if (!OwnsCommand(command)) break;
    ++files;
  }
  // Item 0 means the menu holds nothing but list items, or nothing at all. A last fixed item that
  // is not a separator is left as it is.
  if (item < 1 || !IsMenuItemSeparator(menu, item)) return;
  if (files > 0 || always)
    ChangeMenuItemAttributes(menu, item, 0, kMenuItemAttrHidden);
  else
    ChangeMenuItemAttributes(menu, item, kMenuItemAttrHidden, 0);
}

bool CMRUList::HandleCommand(uint32_t command) {
  if (!OwnsCommand(command)) return false;
  int32_t index = int32_t(command - firstCommand_);
  AFXApplication* app = AfxGetApp();
  // A command in the list's range counts as handled even when no entry stands behind it.
  if (index >= count_ || !app) return true;
  // A copy, because Add reorders items_ and RemoveAt drops the entry while the path is in use.
  std::string path = items_[size_t(index)].text;
  if (FileExists(path.c_str())) {
    app->AddMainFrameString(path.c_str());
    // The file was just found, so the check is skipped; the call moves the path to the top and
    // saves.
    Add(path.c_str(), false);
  } else {
    std::string text = vx::BundleCopyLocalizedString("IDSD_DOCUMENT_NOT_FOUND", "This document cannot be found.");
    AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
    RemoveAt(index);
    Save();
  }
  return true;
}

// AFXWinMenu -----------------------------------------------------------------------

std::string WindowMenuTitle(const std::string& title) { return title.substr(0, title.find('[')); }

// Inline just before the "Windows…" item, which stays after the list.
AFXWinMenu::AFXWinMenu()
    : AFXSubMenuList(kFirstWindowCommand, kLastWindowCommand + 1, ID_WINDOW_WNDDIALOG, nullptr, true, 1, false, 0) {}
AFXWinMenu::~AFXWinMenu() = default;

// Rebuilds windows_ and the entries together, since each entry's data is an index into windows_;
// changing one alone would make items lead to the wrong window.
void AFXWinMenu::Refill() {
  windows_.clear();
  count_ = 0;
  visible_ = 0;
  dirty_ = true;
  for (AFXMDIWindow* w = GetActiveMDIWindow(); w; w = GetNextMDIWindow(w)) {
    // Stops when the chain comes back to a window already taken, which would otherwise loop
    // without end.
    if (std::find(windows_.begin(), windows_.end(), w) != windows_.end()) break;
    windows_.push_back(w);
    if (w->IsWindowVisible() && !w->IsIconic()) ++visible_;
  }
  // Windows beyond the capacity get no menu item but stay in windows_, so they still take part in
  // arrangements.
  for (size_t i = 0; i < windows_.size() && int32_t(i) < GetCapacity(); ++i) {
    AFXMDIWindow* w = windows_[i];
    std::string title = w->GetWindow() ? GetWindowTitle(w->GetWindow()->GetMacWindow()) : std::string();
    // The data is the window's place in the list: titles may repeat.
    AFXSubMenuList::Add(WindowMenuTitle(title).c_str(), uint32_t(i), true, true);
  }
}

void AFXWinMenu::Update() {
  // A window that shows another document keeps its place in the list but
  // takes another title.
  bool retitled = false;
  // The stored pointers are followed only while the window list is unchanged; after a change they
  // may name closed windows, and Refill replaces them anyway.
  if (!AfxWindowListChanged())
    for (int32_t i = 0; i < count_ && !retitled; ++i) {
      const uint32_t at = items_[size_t(i)].data;
      if (at >= windows_.size()) continue;
      const AFXMDIWindow* w = windows_[at];
      const std::string title = w->GetWindow() ? GetWindowTitle(w->GetWindow()->GetMacWindow()) : std::string();
      // Both sides are cut at the "[", so a change from "Plan [1]" to "Plan [2]" causes no refill.
      retitled = items_[size_t(i)].text != WindowMenuTitle(title);
    }
  if (!AfxWindowListChanged() && !retitled) return;
  // Reset before Refill, so a change flagged while it runs is seen by the next Update.
  AfxSetWindowListChanged(false);
  Refill();
  InvalMenuBar();
}

bool AFXWinMenu::HandleCommand(uint32_t command) {
  switch (command) {
    case ID_WINDOW_NEW:
    case ID_WINDOW_ARRANGE:
    case ID_WINDOW_SPLIT:
      return true;
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_TILE_VERT:
      // Refreshes windows_ first, because ArrangeWindows follows each pointer and a window may
      // have closed since the last Update.
      Refill();
      ArrangeWindows(command, windows_);
      return true;
    case ID_WINDOW_WNDDIALOG: {
      AFXWindowsDialog dialog(AfxGetMainWnd());
      dialog.DoModal();
      return true;
    }
    default:
      break;
  }
  if (!OwnsCommand(command)) return false;
  int32_t index = int32_t(command - firstCommand_);
  if (index < count_ && items_[size_t(index)].data < windows_.size()) {
    AFXMDIWindow* w = windows_[items_[size_t(index)].data];
    // The window may have closed since the list was filled, so its pointer is looked up among the
    // live ones before it is followed.
    const auto& live = AfxDocumentWindows();
    // A collapsed window comes back whole.
    if (std::find(live.begin(), live.end(), w) != live.end()) w->ActivateFrame();
  }
  return true;
}

// Arrangements ---------------------------------------------------------------------

namespace {

// Takes left before top, while Rect stores top, left, bottom, right. Values are narrowed to 16
// bits.
Rect Place(int32_t left, int32_t top, int32_t width, int32_t height) {
  return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

// Windows left to right in rows of perRow, each of the given size, the
// cells (cellWidth, cellHeight) apart.
std::vector<Rect> Grid(const Rect& area, int32_t n, int32_t perRow, int32_t cellWidth, int32_t cellHeight,
                       int32_t width, int32_t height) {
  std::vector<Rect> out;
  for (int32_t i = 0; i < n; ++i)
    out.push_back(Place(area.left + (i % perRow) * cellWidth, area.top + (i / perRow) * cellHeight, width, height));
  return out;
}

}  // namespace

// Each window is 9/10 of the area wide and 7/10 high, one title height below the last and half of
// one plus 1 to its right. For a 1000 by 700 area at 0,0 and a title of 22, windows are 900 by 490
// and step by 12 and 22.
std::vector<Rect> CascadeRects(const Rect& area, int32_t n, int32_t titleHeight) {
  std::vector<Rect> out;
  int32_t aw = area.right - area.left, ah = area.bottom - area.top;
  int32_t w = aw * 9 / 10, h = ah * 7 / 10;
  int32_t step = titleHeight, hstep = step / 2 + 1;
  int32_t x = area.left, y = area.top, offset = 0;
  for (int32_t i = 0; i < n; ++i) {
    // When a window would pass the bottom, a new run starts at the top, 20 further right than the
    // run before. In the example above, the eleventh would start at 220 and end at 710, so it goes
    // to 20,0.
    if (y + h > area.bottom) {
      offset += 20;
      x = area.left + offset;
      y = area.top;
    }
    out.push_back(Place(x, y, w, h));
    x += hstep;
    y += step;
  }
  return out;
}

std::vector<Rect> TileRowsRects(const Rect& area, int32_t n) {
  int32_t aw = area.right - area.left, ah = area.bottom - area.top;
  if (n < 1) return {};
  // Two windows go one above the other; the general rule below would give k = 1 and set them side
  // by side.
  if (n == 2) return Grid(area, 2, 1, aw, ah / 2, aw - 1, ah / 2 - 1);
  // k is the number of full rows, and a remainder adds one more. For n = 7, k = 2 and perRow = 3,
  // so there are three rows of 3, 3 and 1. The 1 taken off each size leaves a gap between
  // neighbours.
  int32_t k = int32_t(std::floor(std::sqrt(double(n + 1))));
  int32_t perRow = n / k;
  int32_t w = aw / perRow, h = ah / (n % k ? k + 1 : k);
  return Grid(area, n, perRow, w, h, w - 1, h - 1);
}

std::vector<Rect> TileColumnsRects(const Rect& area, int32_t n) {
  int32_t aw = area.right - area.left, ah = area.bottom - area.top;
  // A single window yields no rectangle, so ArrangeWindows leaves it where it is.
  if (n < 2) return {};
  // From 13 windows on, a row grid replaces the columns: n = 13 gives k = 3, perRow = 4 and four
  // rows, the last with one window.
  if (n >= 13) {
    int32_t k = int32_t(std::floor(std::sqrt(double(n))));
    int32_t perRow = n / k;
    int32_t w = aw / perRow - 1, h = ah / (n % k ? k + 1 : k) - 1;
    return Grid(area, n, perRow, w + 1, h + 1, w, h);
  }
  std::vector<int32_t> columns;
  switch (n) {
    case 2:
      columns = {1, 1};
      break;
    case 3:
      columns = {1, 1, 1};
      break;
    case 6:
      columns = {2, 2, 2};
      break;
    case 8:
      columns = {3, 3, 2};
      break;
    default: {
      // Two columns, the first with the rounded square root of n: 5 splits into 2 and 3, 7 into 3
      // and 4, and 12 into 3 and 9.
      int32_t first = int32_t(std::lround(std::sqrt(double(n))));
      columns = {first, n - first};
    }
  }
  std::vector<Rect> out;
  int32_t c = int32_t(columns.size());
  for (int32_t col = 0; col < c; ++col) {
    // Heights are worked out per column, so a column with fewer windows has taller ones and still
    // fills the area.
    int32_t m = columns[size_t(col)];
    for (int32_t j = 0; j < m; ++j)
      out.push_back(Place(area.left + col * (aw / c), area.top + j * (ah / m), aw / c - 1, ah / m - 1));
  }
  return out;
}

Rect ArrangementArea() {
  Rect area{};
  AfxGetFreeDesktopRect(nullptr, &area, nullptr);
  InsetRectBy(&area, 1, 1);
  return area;
}

void ArrangeWindows(MenuCommand command, const std::vector<AFXMDIWindow*>& windows) {
  // Collapsed windows keep their place and take no slot.
  std::vector<AFXMDIWindow*> shown;
  for (AFXMDIWindow* w : windows)
    if (w && w->IsWindowVisible() && !w->IsIconic()) shown.push_back(w);
  Rect area = ArrangementArea();
  std::vector<Rect> places;
  int32_t n = int32_t(shown.size());
  if (command == ID_WINDOW_CASCADE) {
    // Stays 0 without a front window; the cascade then moves only sideways, 1 per window.
    int32_t title = 0;
    if (AFXMDIWindow* front = GetActiveMDIWindow(); front && front->GetWindow())
      title = GetWindowFrameInsets(front->GetWindow()->GetMacWindow()).top;
    places = CascadeRects(area, n, title);
  } else if (command == ID_WINDOW_TILE_HORZ) {
    places = TileRowsRects(area, n);
  } else if (command == ID_WINDOW_TILE_VERT) {
    places = TileColumnsRects(area, n);
  }
  // Bounded by both lists: an unknown command, or one window tiled in columns, leaves places empty
  // and moves nothing.
  for (size_t i = 0; i < places.size() && i < shown.size(); ++i) {
    const Rect& r = places[i];
    shown[i]->SetWindowPos(r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
    // Only the cascade overlaps its windows, so only here is each selected in turn, in the order
    // of the rectangles.
    if (command == ID_WINDOW_CASCADE) shown[i]->SelectWindow();
  }
}

// AFXWindowsDialog -----------------------------------------------------------------

namespace {

std::string Text(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

}  // namespace

AFXWindowsDialog::AFXWindowsDialog(AFXHost* parent) : AFXDialog(-1, parent) {}

AFXWindowsDialog::~AFXWindowsDialog() {
  if (GetPane()) DestroyWindow();
}

int AFXWindowsDialog::DoModal() {
  // Built only when there is no pane yet. The Rect is top, left, bottom, right, so the dialog is
  // 420 wide and 280 high.
  if (!GetPane()) CreateWindow(Text("IDSD_WINDOWS_TITLE").c_str(), 0x400000, Rect{120, 200, 400, 620}, parent_, -1);
  return AFXDialog::DoModal();
}

int AFXWindowsDialog::OnCreate(LPARAM lParam) {
  auto* view = dynamic_cast<LView*>(GetPane());
  if (!view) throw kErrNilP;
  auto info = [&](int32_t id, int32_t left, int32_t top, int32_t width, int32_t height) {
    return PaneInfoIn(view, id, left, top, width, height);
  };
  // The panes are not stored; later code finds them by ID through FindChildPane.
  new CTextList(info(kList, 12, 12, 260, 250), this, true);
  const struct {
    int32_t id;
    const char* key;
  } buttons[] = {{kActivate, "IDSD_WINDOWS_ACTIVATE"},
                 {kCloseWindows, "IDSD_WINDOWS_CLOSE"},
                 {kCascade, "IDSD_WINDOWS_CASCADE"},
                 {kTileRows, "IDSD_WINDOWS_TILE_ROWS"},
                 {kTileColumns, "IDSD_WINDOWS_TILE_COLUMNS"},
                 {kMinimize, "IDSD_WINDOWS_MINIMIZE"},
                 {901, "IDSD_WINDOWS_DONE"}};
  int32_t top = 12;
  for (const auto& b : buttons) {
    new LPushButton(info(b.id, 284, top, 120, 20), MessageT(b.id), 0, 0, 0, Text(b.key));
    // Steps of 30 put the first six buttons at 12 to 162; the 50 after kMinimize sets the last one
    // apart, at 212.
    top += b.id == kMinimize ? 50 : 30;
  }
  return AFXDialog::OnCreate(lParam);
}

int AFXWindowsDialog::OnInitDialog() {
  int r = AFXDialog::OnInitDialog();
  SetButtonRole(1, kActivate);
  SetButtonRole(2, 901);
  // Must follow OnCreate, which makes the list and buttons that Fill looks up.
  Fill();
  return r;
}

void AFXWindowsDialog::Fill() {
  auto* list = dynamic_cast<CTextList*>(FindChildPane(kList));
  if (!list) return;
  list->Clear();
  listed_.clear();
  for (AFXMDIWindow* w = GetActiveMDIWindow(); w; w = GetNextMDIWindow(w)) {
    if (std::find(listed_.begin(), listed_.end(), w) != listed_.end()) break;
    listed_.push_back(w);
    // Each row carries its window pointer, so Act needs no match between row numbers and listed_.
    list->AddRow(w->GetWindow() ? GetWindowTitle(w->GetWindow()->GetMacWindow()) : std::string(),
                 reinterpret_cast<intptr_t>(w));
  }
  list->SetSel(listed_.empty() ? -1 : 0);
  UpdateButtons();
}

void AFXWindowsDialog::UpdateButtons() {
  auto* list = dynamic_cast<CTextList*>(FindChildPane(kList));
  bool any = list && list->GetSel() >= 0;
  // Button 901 is left out, so the dialog can be closed even when nothing is selected.
  for (int32_t id : {kActivate, kCloseWindows, kCascade, kTileRows, kTileColumns, kMinimize}) EnableDlgItem(id, any);
}

void AFXWindowsDialog::Act(int32_t button) {
  auto* list = dynamic_cast<CTextList*>(FindChildPane(kList));
  if (!list) return;
  std::vector<AFXMDIWindow*> chosen;
  const auto& live = AfxDocumentWindows();
  for (int32_t row : list->GetSelection()) {
    auto* w = reinterpret_cast<AFXMDIWindow*>(list->RowData(row));
    // Rows can outlive their windows, so a pointer no longer among the live ones is dropped
    // without being followed.
    if (std::find(live.begin(), live.end(), w) != live.end()) chosen.push_back(w);
  }
  switch (button) {
    case kActivate:
      for (AFXMDIWindow* w : chosen) w->ActivateFrame();
      break;
    case kCloseWindows:
      for (AFXMDIWindow* w : chosen) w->SendMessage(WM_CLOSE);
      // Posted, not sent, so the list is read again when the message is delivered and not in the
      // middle of this call.
      PostMessage(kRefill);
      break;
    case kCascade:
    case kTileRows:
    case kTileColumns:
      // The chosen windows are arranged whole, collapsed ones expanded.
      for (AFXMDIWindow* w : chosen) w->ActivateFrame();
      ArrangeWindows(button == kCascade    ? ID_WINDOW_CASCADE
                     : button == kTileRows ? ID_WINDOW_TILE_HORZ
                                           : ID_WINDOW_TILE_VERT,
                     chosen);
      break;
    case kMinimize:
      for (AFXMDIWindow* w : chosen) w->ShowWindow(6);
      break;
    default:
      break;
  }
}

LRESULT AFXWindowsDialog::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kRefill) {
    Fill();
    return 1;
  }
  if (message == kMsgListSelection + kList) {
    UpdateButtons();
    return 1;
  }
  // The action buttons have IDs 9710 to 9760 in steps of 10, so one range test and a remainder
  // cover them. Button 901 falls outside and goes on to AFXDialog.
  if (message >= kMsgControlNotify + kActivate && message <= kMsgControlNotify + kMinimize &&
      (message - kMsgControlNotify) % 10 == 0) {
    Act(int32_t(message - kMsgControlNotify));
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
