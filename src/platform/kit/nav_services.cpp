/*
 * Runs the modal open, choose and save dialogs on windows built from layouts. Creating a dialog
 * only stores its options and procedures; running it builds the window, finds the panes by ID,
 * lists a folder, spins the modal loop and takes the window down again before returning. The list,
 * buttons, fields and pop-ups report by broadcast messages, and an accepted answer fills a reply
 * record that outlives the window. The caller's event procedure is called at set points and may
 * call back through the custom control entry, which works on the same location, name and action
 * state. The folder of the last accepted answer is kept for the process and is where a dialog
 * without a location starts.
 */
#include "platform/kit/nav_services.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/bundle.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/file_access.h"
#include "platform/kit/controls.h"
#include "platform/kit/dialog_keys.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/l_window.h"
#include "platform/kit/layout.h"
#include "platform/kit/registrar.h"
#include "platform/text_encoding.h"
#include "platform/user_folders.h"

namespace fs = std::filesystem;

namespace {

// Pane IDs of the dialog layouts.
enum : PaneIDT {
  // For the controls these numbers serve twice: FindPaneByID looks them up as pane IDs, and
  // ListenToMessage compares incoming messages with them. A layout must therefore give such a
  // control a message equal to its ID.
  kMessagePane = 1,
  kNameField = 3,
  kWherePopup = 5,
  kFileList = 6,
  kCustomArea = 7,
  kDesktopButton = 8,
  kSortPopup = 9,
  kNewFolderButton = 10,
  kPreviewArea = 11,
  kPathField = 12,
  kActionButton = 900,
  kCancelButton = 901,
};
// What the file list broadcasts besides its value message (selection
// changed): an item opened by a double click.
constexpr MessageT kListOpenMessage = FourCC("nOpn");
// The list's scroll bar.
constexpr MessageT kListScrollMessage = FourCC("nScr");
constexpr ResIDT kNavMessageLayout = 32005;
// Rows a notch of the wheel scrolls.
constexpr int kWheelRows = 3;
// Ticks between two typed characters that still extend the name being typed.
constexpr UInt32 kTypeAheadTicks = 60;
constexpr MenuID kWhereMenuID = 32000;
constexpr MenuID kSortMenuID = 32001;
// The orders of the sort pop-up, in its order.
enum SortOrder { kByName = 1, kByNameReversed, kNewestFirst, kOldestFirst };
// VisibleRows, RowAt and RowRect all divide or multiply by this height, which keeps clicks and
// drawing on the same rows.
constexpr int32_t kRowHeight = 18;

std::string Text(const char* key, const char* fallback) { return vx::BundleCopyLocalizedString(key, fallback, "AFX"); }

// The folder of the last accepted answer, shared by the dialogs of the process. Accept alone
// writes it, so a cancelled dialog leaves it as it was. After choosing a folder it is the folder
// that was being shown, not the one picked inside it.
std::string gLastLocation;

// The items of a folder as the list shows them.
struct Entry {
  // Paths of listed items are built from these bytes; sorting, drawing and type-ahead use the
  // display form.
  std::string name;     // the name on disk
  std::string display;  // as UTF-8 (a name that is not is read as Mac Roman)
  bool folder = false;
  // False for the files in a save dialog: they are drawn dimmed, and clicks, arrow keys and
  // type-ahead cannot select them.
  bool enabled = true;
  fs::file_time_type modified{};
};

// Sorts the items in one of the pop-up's orders; names compare without
// regard to case, and break ties of dates.
void SortEntries(std::vector<Entry>& entries, int order) {
  auto byName = [](const Entry& a, const Entry& b) {
    // The bytes go through uint8_t because tolower is undefined for negative values, which UTF-8
    // bytes become where char is signed.
    return std::lexicographical_compare(
        a.display.begin(), a.display.end(), b.display.begin(), b.display.end(),
        [](char x, char y) { return std::tolower(uint8_t(x)) < std::tolower(uint8_t(y)); });
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    // The arguments are swapped rather than the result negated: a negated comparison would call
    // two equal names each smaller than the other, which a sort must not be given.
    if (order == kByNameReversed) return byName(b, a);
    if ((order == kNewestFirst || order == kOldestFirst) && a.modified != b.modified)
      return order == kNewestFirst ? a.modified > b.modified : a.modified < b.modified;
    return byName(a, b);
  });
}

// The desktop folder: XDG_DESKTOP_DIR (from the environment or the user's
// user-dirs.dirs), else ~/Desktop, else the home folder.
std::string DesktopFolder() { return vx::UserDirsFolder("DESKTOP", "Desktop").string(); }

// A name a new folder may take: not empty, no path, not "." or "..".
bool IsPlainName(const std::string& name) {
  // A NUL is refused as well, since the system's C calls would take the name to end there.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// The rectangle is in port coordinates, the space in which the list also gets its mouse points and
// does its drawing.
Rect FrameOf(const LPane& pane) {
  Rect r;
  pane.CalcPortFrameRect(r);
  return r;
}

// Whether `text` starts with `prefix`, letter case aside (ASCII letters).
bool StartsWithAnyCase(const std::string& text, const std::string& prefix) {
  // The size test has to come first: std::equal walks as many characters of the text as the prefix
  // has.
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b));
         });
}

// The list of a folder's items: one row each, folders marked; a click
// selects (Shift extends, Ctrl toggles where several may be chosen), a
// double click opens, the arrow keys move the selection, and typing the
// start of a name selects the first item so named. A scroll bar at its
// side (when the dialog gives it one) and the wheel scroll it.
class NavFileList : public LControlPane, public LCommander, public LListener {
 public:
  explicit NavFileList(LStream* stream) : LControlPane(stream), LCommander(GetDefaultCommander()) {}

  // Typing that starts a path ("/" or "~") goes to whoever this names.
  std::function<void(const std::string&)> typePath;

  // The selection, anchor, scroll position and typed prefix refer to the old rows, so they are
  // dropped. selected_ must stay exactly as long as entries_, since both are indexed by row.
  // Nothing is broadcast here; Relist updates the action button itself.
  void SetEntries(std::vector<Entry> entries) {
    entries_ = std::move(entries);
    selected_.assign(entries_.size(), false);
    top_ = 0;
    anchor_ = -1;
    typed_.clear();
    SyncBar();
    Refresh();
  }
  // Until a bar is attached SyncBar does nothing, and the list scrolls by wheel and keys alone.
  void AttachBar(LScrollBar* bar) {
    bar_ = bar;
    bar_->AddListener(this);
    SyncBar();
  }
  int Top() const { return top_; }
  // Counts whole rows between the one-pixel frame lines: a list 200 high shows (200 - 2) / 18 =
  // 11. At least one is reported, so that the page arithmetic holds for a tiny list.
  int VisibleRows() const {
    Rect r = FrameOf(*this);
    return std::max(1, (r.bottom - r.top - 2) / kRowHeight);
  }
  // The limit keeps the last page full: 30 entries with 11 in sight stop at row 19. Where the
  // clamped value is the present one, nothing is redrawn.
  void ScrollTo(int top) {
    const int most = std::max(0, int(entries_.size()) - VisibleRows());
    top = std::clamp(top, 0, most);
    if (top == top_) return;
    top_ = top;
    SyncBar();
    Refresh();
  }
  const std::vector<Entry>& Entries() const { return entries_; }
  // Rows come out in ascending order; HandleKeyPress relies on this when it takes the first or
  // last of them.
  std::vector<int> Selection() const {
    std::vector<int> rows;
    for (size_t i = 0; i < selected_.size(); ++i)
      if (selected_[i]) rows.push_back(int(i));
    return rows;
  }
  void SetMultiple(bool multiple) { multiple_ = multiple; }
  int RowAt(Point portPt) const {
    Rect r = FrameOf(*this);
    // With top_ at 5, a point 40 below the top edge gives 5 + 39 / 18 = row 7. Division truncates
    // toward zero, so a point slightly above the list would also land on top_; the separate test
    // against r.top shuts it out.
    int row = top_ + (portPt.v - r.top - 1) / kRowHeight;
    return portPt.v > r.top && row >= 0 && row < int(entries_.size()) ? row : -1;
  }
  // The port rectangle of a row (empty when it is scrolled out of sight).
  Rect RowRect(int row) const {
    Rect r = FrameOf(*this);
    int top = r.top + 1 + (row - top_) * kRowHeight;
    // A row cut by the bottom edge counts as out of sight too. In a list 200 high the eleventh row
    // ends at 199 and fits, while the twelfth would end at 217.
    if (row < top_ || top + kRowHeight > r.bottom) return Rect{};
    return Rect{int16_t(top), int16_t(r.left + 1), int16_t(top + kRowHeight), int16_t(r.right - 1)};
  }
  // Clicks, arrow keys and type-ahead all change the selection through here. The value message
  // goes out on each call, even if the selection stays the same, and the dialog answers it by
  // updating the path field, button and preview.
  void Select(int row, bool extend, bool toggle) {
    // A click past the last row or on a disabled one clears the selection, unless a modifier is
    // held: then a miss does not cost the person the rows already picked.
    if (row < 0 || row >= int(entries_.size()) || !entries_[size_t(row)].enabled) {
      if (!extend && !toggle) selected_.assign(entries_.size(), false);
    } else if (multiple_ && toggle) {
      // The toggled row becomes the anchor, so a later Shift click extends from here.
      selected_[size_t(row)] = !selected_[size_t(row)];
      anchor_ = row;
    } else if (multiple_ && extend && anchor_ >= 0) {
      // The anchor stays put, so each Shift click replaces the range before it: with the anchor at
      // 3, a click on 6 selects 3 to 6, and one on 1 then selects 1 to 3. Disabled rows inside the
      // range are left out.
      selected_.assign(entries_.size(), false);
      for (int i = std::min(anchor_, row); i <= std::max(anchor_, row); ++i)
        selected_[size_t(i)] = entries_[size_t(i)].enabled;
    } else {
      // Also reached with Shift held before there is an anchor, and with either modifier when only
      // one item may be chosen.
      selected_.assign(entries_.size(), false);
      selected_[size_t(row)] = true;
      anchor_ = row;
    }
    // ShowRow checks no range: the -1 of a click on no row would make top_ negative.
    if (row >= 0) ShowRow(row);
    Refresh();
    BroadcastMessage(valueMessage_, this);
  }

  bool HandleTextInput(const std::string& utf8) override {
    // Characters below 0x20, such as Return and Tab, are not part of a name and go on to the base
    // class.
    if (utf8.empty() || uint8_t(utf8[0]) < 0x20) return LCommander::HandleTextInput(utf8);
    const UInt32 now = TickCount();
    // Unsigned subtraction stays right when the tick counter wraps. The wait, about a second, is
    // counted from the last character and not from the first.
    if (now - typedAt_ > kTypeAheadTicks) typed_.clear();
    typedAt_ = now;
    // No name holds a slash: one starts a path whatever was typed before;
    // so does "~" at the start.
    if ((utf8[0] == '/' || (utf8[0] == '~' && typed_.empty())) && typePath) {
      typed_.clear();
      typePath(utf8);
      return true;
    }
    // The search starts at the first row each time, so "b" followed by "o" goes to the first name
    // in the present order that starts with "bo".
    typed_ += utf8;
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].enabled && StartsWithAnyCase(entries_[i].display, typed_)) {
        Select(int(i), false, false);
        return true;
      }
    // The unmatched text is kept, so further characters within the wait beep as well; a longer
    // prefix cannot match where a shorter one did not.
    SysBeep(1);
    return true;
  }

  bool WheelSelf(int32_t notches, bool horizontal) override {
    if (horizontal) return false;
    const int before = top_;
    // Positive notches move toward the top: one notch at row 7 goes to row 4. The result is false
    // at either end, where nothing moved.
    ScrollTo(top_ - notches * kWheelRows);
    return top_ != before;
  }

  void ListenToMessage(MessageT message, void* ioParam) override {
    // syncing_ keeps a value that SyncBar itself puts into the bar from coming back as a request
    // to scroll.
    if (message == kListScrollMessage && ioParam && !syncing_) ScrollTo(*static_cast<int32_t*>(ioParam));
  }

  bool HandleKeyPress(const EventRecord& event) override {
    if (event.what == keyUp) return false;
    const char c = char(event.message & charCodeMask);
    if (c != 0x1E && c != 0x1F) return LCommander::HandleKeyPress(event);
    const std::vector<int> rows = Selection();
    // With nothing selected the walk starts just outside the list, so Down finds the first enabled
    // row and Up the last. With several rows selected, Down leaves from the lowest and Up from the
    // topmost.
    int row = rows.empty() ? (c == 0x1F ? -1 : int(entries_.size())) : (c == 0x1F ? rows.back() : rows.front());
    const int step = c == 0x1F ? 1 : -1;
    // Disabled rows are stepped over. When none is left in that direction the selection stays, and
    // the key still counts as handled.
    for (row += step; row >= 0 && row < int(entries_.size()); row += step)
      if (entries_[size_t(row)].enabled) {
        Select(row, false, false);
        break;
      }
    return true;
  }

 protected:
  void ClickSelf(const SMouseDownEvent& event) override {
    // Taking the target first sends the typing and arrow keys that follow to the list.
    SwitchTarget(this);
    const int row = RowAt(event.wherePort);
    const UInt32 when = event.macEvent ? event.macEvent->when : TickCount();
    const UInt16 mods = event.macEvent ? event.macEvent->modifiers : 0;
    // A second click on the same row soon after the first opens it.
    const bool twice = row >= 0 && row == lastRow_ && when - lastWhen_ <= 30;
    // Forgetting the row after a double click makes a third quick click the start of a new pair,
    // not a second opening. The limit of 30 ticks is about half a second.
    lastRow_ = twice ? -1 : row;
    lastWhen_ = when;
    // In the event record's modifiers 0x0200 is the Shift bit and 0x0100 the command bit, which
    // toggles here.
    Select(row, (mods & 0x0200) != 0, (mods & 0x0100) != 0);
    // The open message follows Select because its handler reads the selection. That handler may go
    // to another folder and replace the entries, so the row number must not be used after it.
    if (twice && entries_[size_t(row)].enabled) BroadcastMessage(kListOpenMessage, &lastWhen_);
  }

  void DrawSelf() override {
    Rect r = FrameOf(*this);
    FillThemeRect(r, kThemeWhite);
    FrameThemeRect(r, IsTarget() ? kThemeFocus : kThemeEdge);
    for (int row = top_; row < int(entries_.size()); ++row) {
      Rect rr = RowRect(row);
      // An empty rectangle means that the row lies below the bottom edge, and so do those after
      // it.
      if (rr.bottom <= rr.top) break;
      const Entry& e = entries_[size_t(row)];
      const bool on = selected_[size_t(row)];
      if (on) FillThemeRect(rr, kThemeSelection);
      const RGBColor ink = on ? kThemeWhite : e.enabled ? kThemeText : kThemeTextDisabled;
      if (e.folder) {
        Rect icon{int16_t(rr.top + 4), int16_t(rr.left + 4), int16_t(rr.bottom - 4), int16_t(rr.left + 16)};
        FillThemeRect(icon, on ? kThemeWhite : RGBColor{0x6666, 0x9999, 0xCCCC});
      }
      // Files leave the icon's room blank, so their names line up with those of folders.
      DrawThemeText(e.display, rr.left + 22, rr.bottom - 5, ink);
    }
  }
  // The frame's colour depends on being the target, so gaining or losing it needs a redraw.
  void BeTarget() override { Refresh(); }
  void DontBeTarget() override { Refresh(); }

 private:
  // Scrolls by the least that brings the row into sight: with 11 rows showing from 0, row 15 moves
  // the top to 5. It does not redraw; Select does that afterwards.
  void ShowRow(int row) {
    const int visible = VisibleRows();
    if (row < top_) top_ = row;
    if (row >= top_ + visible) top_ = row - visible + 1;
    SyncBar();
  }

  // The bar shows where the rows in sight are, and is dimmed when all are.
  void SyncBar() {
    if (!bar_) return;
    syncing_ = true;
    const int most = std::max(0, int(entries_.size()) - VisibleRows());
    // The larger of the two keeps top_ within the bar's range even if it lies past the last full
    // page, as it can when the list has grown taller.
    bar_->SetMaxValue(std::max(most, top_));
    // A page is one row less than what is in sight, so one row carries over: 11 visible rows page
    // by 10.
    bar_->SetPageSize(std::max(1, VisibleRows() - 1));
    bar_->SetValue(top_);
    most > 0 ? bar_->Enable() : bar_->Disable();
    bar_->Refresh();
    syncing_ = false;
  }

  std::vector<Entry> entries_;
  std::vector<bool> selected_;
  LScrollBar* bar_ = nullptr;
  bool syncing_ = false;
  std::string typed_;
  UInt32 typedAt_ = 0;
  int top_ = 0;
  // The fixed end of a Shift range; -1 while no row has been picked since the entries were set.
  int anchor_ = -1;
  bool multiple_ = false;
  int lastRow_ = -1;
  // The time of the last click in ticks. Its address doubles as the parameter of the open message,
  // which the dialog does not read.
  UInt32 lastWhen_ = 0;
};

LPane* MakeFileList(LStream* stream) { return new NavFileList(stream); }

// A small modal question with two buttons; true for the action button.
struct Question : LListener {
  // Must be set before a button can act, as the handler stops this window's loop. The function
  // that asks deletes the window.
  LWindow* window = nullptr;
  bool yes = false;
  void ListenToMessage(MessageT message, void*) override {
    if (message != kActionButton && message != kCancelButton) return;
    // Stays false when the loop ends without a button, which callers treat as a no.
    yes = message == kActionButton;
    QuitAppModalLoopForWindow(window->GetMacWindow());
  }
};

// The name of a new folder, asked in a small modal dialog (data/layouts
// 32004); empty when the person cancels.
std::string AskFolderName() {
  std::string error;
  Question q;
  q.window =
      dynamic_cast<LWindow*>(CreateFromLayout(kNavNewFolderLayout, LCommander::GetTopCommander(), nullptr, &error));
  // A dialog that cannot be built gives the same empty name as a cancel.
  if (!q.window) return {};
  auto* field = dynamic_cast<LEditText*>(q.window->FindPaneByID(kNameField));
  auto* action = dynamic_cast<LControl*>(q.window->FindPaneByID(kActionButton));
  auto* cancel = dynamic_cast<LControl*>(q.window->FindPaneByID(kCancelButton));
  // Without the buttons the loop could not be answered, and without the field there would be no
  // name to read.
  if (!field || !action || !cancel) {
    delete q.window;
    return {};
  }
  for (LControl* b : {action, cancel}) b->AddListener(&q);
  q.window->AddAttachment(new LDialogKeys(action, cancel));
  field->SetText(Text("AFX_NAV_UNTITLED_FOLDER", "untitled folder"));
  q.window->Show();
  q.window->Select();
  LCommander::SwitchTarget(field);
  field->SelectAll();
  const OSStatus status = RunAppModalLoopForWindow(q.window->GetMacWindow());
  // The text is taken before the window is deleted, because the field goes with it.
  const std::string name = status == noErr && q.yes ? field->GetText() : std::string();
  delete q.window;
  return name;
}

// The preview area: the caller's preview procedure draws the one chosen
// file in it.
class NavPreview : public LPane {
 public:
  explicit NavPreview(LStream* stream) : LPane(stream) {}
  // Empty unless the caller supplies a preview procedure and previews are allowed;
  // SetUpBrowsingControls sets it.
  std::function<void(const Rect&)> draw;

 protected:
  void DrawSelf() override {
    const Rect r = FrameOf(*this);
    FillThemeRect(r, kThemeWhite);
    FrameThemeRect(r, kThemeEdge);
    // The caller gets the area inside the one-pixel frame, so that drawing within it leaves the
    // frame alone.
    if (draw) draw(Rect{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1)});
  }
};

LPane* MakePreview(LStream* stream) { return new NavPreview(stream); }

// Asks in a modal alert whether an existing file may be written over. Cancelling and a loop that
// ends in an error both count as no.
bool AskToReplace(const std::string& name) {
  std::string error;
  Question q;
  q.window =
      dynamic_cast<LWindow*>(CreateFromLayout(kNavReplaceAlertLayout, LCommander::GetTopCommander(), nullptr, &error));
  if (!q.window) return false;  // without the question nothing is replaced
  std::string text = Text("AFX_NAV_REPLACE", "\xe2\x80\x9c%s\xe2\x80\x9d already exists. Do you want to replace it?");
  // The name is spliced in, not formatted, so a percent sign in it is kept as it is. A translation
  // without %s just leaves the name out.
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  if (LPane* message = q.window->FindPaneByID(kMessagePane)) message->SetText(text);
  for (PaneIDT id : {kActionButton, kCancelButton})
    if (auto* b = dynamic_cast<LControl*>(q.window->FindPaneByID(id))) b->AddListener(&q);
  auto* cancel = dynamic_cast<LControl*>(q.window->FindPaneByID(kCancelButton));
  q.window->AddAttachment(new LDialogKeys(cancel, cancel));  // Return does not replace by accident
  q.window->Show();
  q.window->Select();
  const OSStatus status = RunAppModalLoopForWindow(q.window->GetMacWindow());
  delete q.window;
  return status == noErr && q.yes;
}

std::string Join(const std::string& folder, const std::string& name) {
  // Avoids a doubled slash: "/" and "a" give "/a", while "/x" and "a" give "/x/a". An empty folder
  // leaves the name as it is.
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A message the person acknowledges with OK (data/layouts 32005): `text`
// with its %s replaced by `detail`.
void TellUser(const char* key, const char* text, const std::string& detail) {
  std::string message = Text(key, text);
  if (size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, detail);
  std::string error;
  Question q;
  q.window =
      dynamic_cast<LWindow*>(CreateFromLayout(kNavMessageLayout, LCommander::GetTopCommander(), nullptr, &error));
  if (!q.window) {
    // With no window to show the message, a beep is the only sign left.
    SysBeep(1);
    return;
  }
  if (LPane* pane = q.window->FindPaneByID(kMessagePane)) pane->SetText(message);
  auto* ok = dynamic_cast<LControl*>(q.window->FindPaneByID(kActionButton));
  if (ok) ok->AddListener(&q);
  q.window->AddAttachment(new LDialogKeys(ok, ok));
  q.window->Show();
  q.window->Select();
  RunAppModalLoopForWindow(q.window->GetMacWindow());
  delete q.window;
}

// A path as typed: "~" at its start is the home folder, a relative path
// starts in `folder`; "." and ".." steps are taken without asking the disk.
std::string ResolveTypedPath(const std::string& typed, const std::string& folder) {
  std::string path = typed;
  // Only a lone "~" or "~/" means the home folder; substr(1) keeps the slash, so "~/x" becomes the
  // home path followed by "/x". Something like "~draft" is an ordinary name in the folder shown.
  if (path == "~" || path.rfind("~/", 0) == 0) path = vx::HomeDir().string() + path.substr(1);
  if (path.empty() || path[0] != '/') path = Join(folder, path);
  // Typing "../b" while in /x/a joins to "/x/a/../b" and becomes "/x/b".
  std::string normal = fs::path(path).lexically_normal().string();
  // The end slash goes, except for the root itself, because Accept splits the result with
  // filename() and parent_path(), and a slash at the end would make the file name empty.
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace

// CustomForward points at the dialog while the dialog holds CustomForwards, so the name comes
// first; the handler's body waits until the struct below is complete, since it calls Callback.
struct OpaqueNavDialogRef;

namespace {

// Tells the dialog which of the caller's controls acted, whatever message
// the control sends.
struct CustomForward : LListener {
  OpaqueNavDialogRef* dialog;
  PaneIDT id;
  CustomForward(OpaqueNavDialogRef* d, PaneIDT pane) : dialog(d), id(pane) {}
  void ListenToMessage(MessageT message, void*) override;
};

}  // namespace

// One dialog from creation to disposal. Options, procedures, location, save name and reply last as
// long as it does. The window and pane pointers are set in Run and cleared in Dispose, so a window
// that is not null means the dialog is running; methods that a caller can reach between runs test
// these pointers first.
struct OpaqueNavDialogRef : LListener {
  enum Kind { kGetFile, kChooseFile, kChooseFolder, kPutFile };
  Kind kind = kGetFile;
  NavDialogCreationOptions options;
  NavEventUPP eventProc = nullptr;
  NavPreviewUPP previewProc = nullptr;
  NavObjectFilterUPP filterProc = nullptr;
  void* userData = nullptr;
  OSType fileType = 0, creator = 0;

  // The folder shown. It is empty until a caller sets one or Run picks the default; GoTo stores it
  // normalized, without an end slash except for the root.
  std::string location;
  // Stands in for the name field while there is no window: Dispose copies the field's text here
  // and the next Run puts it back.
  std::string saveName;
  // Bits with which the caller holds back Save, Choose or Open. Run resets them, so they are to be
  // set from the event procedure while the dialog is up.
  NavActionState actionState = kNavNormalState;
  NavUserAction userAction = kNavUserActionNone;
  // validRecord is true only after Accept has gone through to its end. The record stays readable
  // after the window is gone, until the next Run clears it.
  NavReplyRecord reply;
  // Zero means that no custom pane with a positive ID has been added yet.
  PaneIDT firstCustomID = 0;
  Rect customRect;

  LWindow* window = nullptr;
  NavFileList* list = nullptr;
  LEditText* nameField = nullptr;
  LEditText* pathField = nullptr;
  LPopupButton* where = nullptr;
  LView* custom = nullptr;
  LControl* action = nullptr;
  LControl* cancel = nullptr;
  LPopupButton* sort = nullptr;
  NavPreview* preview = nullptr;
  int sortOrder = kByName;
  // True while the dialog itself sets a pop-up or the path field. ListenToMessage ignores what
  // arrives meanwhile; otherwise rebuilding the Where menu could be taken for the person choosing
  // a folder.
  bool adjusting = false;
  // The controls hold plain pointers to these listeners. Allocating each one apart keeps its
  // address when the vector grows.
  std::vector<std::unique_ptr<CustomForward>> forwards;

  // Reports one event in a record made fresh for the call. The context is the dialog, so the
  // procedure may call NavCustomControl from inside; the location, list and action state can
  // differ once this returns.
  void Callback(NavEventCallbackMessage message, int16_t itemHit = 0) {
    if (!eventProc) return;
    NavCBRec rec;
    rec.context = this;
    rec.window = window ? window->GetMacWindow() : nullptr;
    rec.customRect = customRect;
    rec.eventData.itemHit = itemHit;
    rec.userAction = userAction;
    // A null event is supplied so that a procedure that looks at the event finds a record there
    // and not a null pointer.
    EventRecord event;
    MakeNullEventRecord(&event);
    rec.eventData.eventDataParms.event = &event;
    eventProc(message, &rec, userData);
    if (message == kNavCBCustomize) customRect = rec.customRect;  // the size the caller asks for
  }

  bool Shows(const std::string& path, bool folder) {
    // Without a filter everything is shown. Folders are put to the filter as well, marked by
    // isFolder, so it can hide them too.
    if (!filterProc) return true;
    AEDesc item;
    FSRef ref{path};
    AECreateDesc(typeFSRef, &ref, Size(sizeof ref), &item);
    NavFileOrFolderInfo info;
    info.isFolder = folder;
    return filterProc(&item, &info, userData, kNavFilteringBrowserList);
  }

  // Reads the folder again and brings the list, the Where pop-up and the action button into line.
  // New entries clear the selection, so the button has to be updated after them.
  void Relist() {
    std::vector<Entry> entries;
    std::error_code ec;
    // The error-code forms do not throw for a folder that cannot be read: the loop ends, and the
    // list is empty or holds what was read so far.
    for (fs::directory_iterator it(location, ec), end; !ec && it != end; it.increment(ec)) {
      Entry e;
      e.name = it->path().filename().string();
      if (e.name.empty() || (e.name[0] == '.' && !(options.optionFlags & kNavAllowInvisibleFiles))) continue;
      // A separate code for each item, so that a broken link or an unreadable entry does not end
      // the whole listing through ec. Links are followed: one that leads to a folder is listed as
      // a folder.
      std::error_code sec;
      e.folder = it->is_directory(sec);
      if (kind == kChooseFolder && !e.folder) continue;
      const std::string path = Join(location, e.name);
      if (!Shows(path, e.folder)) continue;
      e.display = vx::IsValidUtf8(e.name) ? e.name : vx::MacRomanToUtf8(e.name);
      e.enabled = e.folder || kind != kPutFile;
      // On failure this yields the earliest possible time, which puts the item among the oldest.
      e.modified = it->last_write_time(sec);
      entries.push_back(std::move(e));
    }
    SortEntries(entries, sortOrder);
    if (list) list->SetEntries(std::move(entries));
    RebuildWhere();
    UpdateAction();
  }

  // The Where pop-up: this folder, then each folder above it to the root.
  std::vector<std::string> Ancestors() const {
    // For "/home/me" the answer is "/home/me", "/home", "/". RebuildWhere makes its menu in this
    // order and ListenToMessage turns an item number back into a folder by it, so item n must stay
    // entry n - 1.
    std::vector<std::string> up;
    fs::path p = fs::path(location).lexically_normal();
    while (true) {
      std::string s = p.string();
      if (s.size() > 1 && s.back() == '/') s.pop_back();
      up.push_back(s.empty() ? "/" : s);
      // The root has no relative part, which ends the walk once it has been added.
      if (!p.has_relative_path() || p == p.parent_path()) break;
      p = p.parent_path();
    }
    return up;
  }

  void RebuildWhere() {
    if (!where) return;
    MenuRef menu = nullptr;
    CreateNewMenu(kWhereMenuID, 0, &menu);
    for (const std::string& folder : Ancestors()) {
      std::string name = fs::path(folder).filename().string();
      // The root has no file name, so its whole path "/" is shown.
      if (name.empty()) name = folder;
      AppendMenuItemText(menu, vx::IsValidUtf8(name) ? name : vx::MacRomanToUtf8(name), 0, 0, nullptr);
    }
    // Setting the menu and value must not be heard as a choice.
    adjusting = true;
    where->SetMacMenuH(menu);
    where->SetValue(1);
    adjusting = false;
    ReleaseMenu(menu);
  }

  // Shows another folder; false, with nothing changed, if the path is no folder. The caller's
  // procedure is told last, so it finds the new location and the list already in place.
  bool GoTo(const std::string& folder) {
    if (vx::KindOfPath(folder) != vx::PathKind::kFolder) return false;
    location = fs::path(folder).lexically_normal().string();
    // lexically_normal keeps an end slash, so "/a/b/" is cut here, while the root keeps its only
    // character.
    if (location.size() > 1 && location.back() == '/') location.pop_back();
    // Cleared before Relist, whose button update would otherwise take the old text for a typed
    // path and leave Open enabled.
    if (pathField) pathField->SetText("");
    Relist();
    Callback(kNavCBNewLocation);
    return true;
  }

  // Gives either the folders or the files of the selection, in list order; a mixed selection takes
  // two calls.
  std::vector<std::string> SelectedPaths(bool folders) const {
    std::vector<std::string> paths;
    if (!list) return paths;
    for (int row : list->Selection()) {
      const Entry& e = list->Entries()[size_t(row)];
      if (e.folder == folders) paths.push_back(Join(location, e.name));
    }
    return paths;
  }

  // Save needs a name. Choosing a folder is possible at once, because no selection means the
  // folder shown. The others need a typed path or a selection, and a folder will do, since
  // accepting it browses into it.
  void UpdateAction() {
    if (!action) return;
    bool can = true;
    if (kind == kPutFile) {
      can = nameField && !nameField->GetText().empty() && !(actionState & kNavDontSaveState);
    } else if (kind == kChooseFolder) {
      can = !(actionState & kNavDontChooseState);
    } else {
      const bool typed = pathField && !pathField->GetText().empty();
      can = list && (typed || !list->Selection().empty()) && !(actionState & kNavDontOpenState);
    }
    can ? action->Enable() : action->Disable();
    action->Refresh();
  }

  // Only records the outcome and asks the loop to stop. The window lives on until Run is back from
  // the loop, so controls may call this from their own messages.
  void End(NavUserAction what) {
    userAction = what;
    if (window) QuitAppModalLoopForWindow(window->GetMacWindow());
  }

  // Tries to turn what is shown into an answer. A refusal, a message or a move to another folder
  // returns early, with the reply untouched and the loop still running; only the way to the end
  // fills the reply and stops the dialog.
  void Accept() {
    NavReplyRecord r;
    AECreateList(nullptr, 0, false, &r.selection);
    auto add = [&](const std::string& path) {
      FSRef ref{path};
      AEPutPtr(&r.selection, 0, typeFSRef, &ref, Size(sizeof ref));
    };
    if (kind == kPutFile) {
      // The stored name serves when the caller accepts while no window is up.
      std::string name = nameField ? nameField->GetText() : saveName;
      if (name.empty() || (actionState & kNavDontSaveState)) {
        SysBeep(1);
        return;
      }
      // A name with a path in it ("fonts/Book.kzd", "~/x.kzd", "/tmp/")
      // saves into the folder it names, which must be there.
      std::string folder = location;
      // The first character can be read because an empty name was refused above. A name such as
      // "~draft" comes in here too and resolves to itself in the folder shown.
      if (name.find('/') != std::string::npos || name[0] == '~') {
        const std::string path = ResolveTypedPath(name, location);
        // "/tmp/" or the name of an existing folder means going there, not saving under that name.
        if (name.back() == '/' || vx::KindOfPath(path) == vx::PathKind::kFolder) {
          if (!GoTo(path)) TellUser("AFX_NAV_NO_FOLDER", "The folder \xe2\x80\x9c%s\xe2\x80\x9d does not exist.", path);
          return;
        }
        // With /home/me shown, "fonts/Book.kzd" splits into the folder "/home/me/fonts" and the
        // name "Book.kzd".
        folder = fs::path(path).parent_path().string();
        name = fs::path(path).filename().string();
        if (vx::KindOfPath(folder) != vx::PathKind::kFolder) {
          TellUser("AFX_NAV_NO_FOLDER", "The folder \xe2\x80\x9c%s\xe2\x80\x9d does not exist.", folder);
          return;
        }
        // "fonts/" typed over the selected stem leaves "fonts/.kzd": the
        // folder is meant, and the proposed name comes back there.
        if (nameField && name.size() > 1 && name[0] == '.' && name.find('.', 1) == std::string::npos) {
          // Only a name whose single dot comes first gets here: ".kzd" does, while ".a.kzd" is
          // saved as typed. The folder was tested just above, so GoTo's answer is not looked at.
          GoTo(folder);
          nameField->SetText(options.saveFileName.empty() ? name : options.saveFileName);
          SelectBaseName();
          UpdateAction();
          return;
        }
      }
      // "." and ".." typed without a slash skip the path handling and are stopped here.
      if (!IsPlainName(name)) {
        TellUser("AFX_NAV_BAD_NAME", "\xe2\x80\x9c%s\xe2\x80\x9d cannot be the name of a file.", name);
        return;
      }
      const std::string target = Join(folder, name);
      if (const vx::PathKind there = vx::KindOfPath(target); there != vx::PathKind::kNone) {
        if (there == vx::PathKind::kFolder) {  // a folder's name: go into it rather than over it
          GoTo(target);
          return;
        }
        if (!(options.optionFlags & kNavDontConfirmReplacement) && !AskToReplace(name)) return;
        // Also set when the caller has switched the question off, so it tells that a file is there
        // and not that the person was asked.
        r.replacing = true;
      }
      saveName = name;
      r.saveFileName = name;
      location = folder;
      // For a save the selection holds the folder; the file name travels apart in saveFileName.
      add(location);
    } else if (kind == kChooseFolder) {
      std::vector<std::string> folders = SelectedPaths(true);
      add(folders.empty() ? location : folders.front());
    } else if (pathField && !pathField->GetText().empty()) {
      // A typed path: a folder is shown, a file is the answer.
      const std::string path = ResolveTypedPath(pathField->GetText(), location);
      // In a dialog with a path field, a single item picked in the list comes this way too, as its
      // name was copied into the field: "a.kzd" in /home/me resolves to "/home/me/a.kzd".
      const vx::PathKind there = vx::KindOfPath(path);
      if (there == vx::PathKind::kFolder) {
        GoTo(path);
        return;
      }
      if (there == vx::PathKind::kNone) {
        TellUser("AFX_NAV_NOT_FOUND", "\xe2\x80\x9c%s\xe2\x80\x9d cannot be found.", pathField->GetText());
        return;
      }
      if (kind == kChooseFolder || (actionState & kNavDontOpenState)) {
        SysBeep(1);
        return;
      }
      // Moves to the typed file's folder, so that this one is remembered for the next dialog.
      location = fs::path(path).parent_path().string();
      add(path);
    } else {
      std::vector<std::string> files = SelectedPaths(false);
      if (files.empty()) {
        // A folder alone is opened to browse it.
        std::vector<std::string> folders = SelectedPaths(true);
        // Several folders without a file do nothing. Folders picked together with files are left
        // out of the answer.
        if (folders.size() == 1) GoTo(folders.front());
        return;
      }
      if (actionState & kNavDontOpenState) {
        SysBeep(1);
        return;
      }
      // files is not empty here, so resizing can only cut it to the first.
      if (!(options.optionFlags & kNavAllowMultipleFiles)) files.resize(1);
      for (const std::string& f : files) add(f);
    }
    r.validRecord = true;
    reply = std::move(r);
    gLastLocation = location;
    End(kind == kPutFile                               ? kNavUserActionSaveAs
        : kind == kChooseFolder || kind == kChooseFile ? kNavUserActionChoose
                                                       : kNavUserActionOpen);
  }

  void ListenToMessage(MessageT message, void* ioParam) override {
    if (adjusting) return;
    if (message == kActionButton) {
      Accept();
    } else if (message == kCancelButton) {
      End(kNavUserActionCancel);
    } else if (message == kWherePopup && ioParam) {
      const int32_t item = *static_cast<int32_t*>(ioParam);
      std::vector<std::string> up = Ancestors();
      // Item 1 is the folder already shown. From /home/me, item 3 is entry 2, the root.
      if (item > 1 && item <= int32_t(up.size())) GoTo(up[size_t(item - 1)]);
    } else if (message == kFileList) {
      // The field goes first because UpdateAction reads its text, and the caller is told last,
      // when both are up to date.
      ShowSelectionInPathField();
      UpdateAction();
      if (preview) preview->Refresh();
      Callback(kNavCBSelectEntry);
    } else if (message == kListOpenMessage) {
      // A double click enters a folder, except in the folder chooser, where it accepts the folder.
      // In a save dialog anything but one folder is ignored.
      std::vector<int> rows = list->Selection();
      if (rows.size() == 1 && list->Entries()[size_t(rows[0])].folder && kind != kChooseFolder)
        GoTo(Join(location, list->Entries()[size_t(rows[0])].name));
      else if (kind != kPutFile)
        Accept();
    } else if (message == kDesktopButton) {
      GoTo(DesktopFolder());
    } else if (message == kSortPopup && ioParam) {
      // The menu's item numbers are the SortOrder values, which start at 1.
      sortOrder = *static_cast<int32_t*>(ioParam);
      Relist();
    } else if (message == kNewFolderButton) {
      MakeNewFolder();
    } else if (message == kNameField || message == kPathField) {
      UpdateAction();
    }
  }

  // One item chosen in the list: its name is the path field's text, so
  // that Return opens what the field shows; several or none: nothing.
  void ShowSelectionInPathField() {
    if (!pathField || !list) return;
    const std::vector<int> rows = list->Selection();
    adjusting = true;
    pathField->SetText(rows.size() == 1 ? list->Entries()[size_t(rows[0])].display : std::string());
    adjusting = false;
  }

  // The path field (of the open and choose dialogs) takes the person's
  // typing once it starts a path in the list.
  void StartTypedPath(const std::string& start) {
    if (!pathField) return;
    LCommander::SwitchTarget(pathField);
    pathField->SetText(start);
    // The caret goes behind the text already typed, so the next character carries the path on.
    pathField->SetSelection(int32_t(start.size()), int32_t(start.size()));
    UpdateAction();
  }

  // A scroll bar along the list's right side, in the list's own room.
  void AddListBar() {
    LView* super = list->GetSuperView();
    if (!super) return;
    SDimension16 size;
    list->GetFrameSize(size);
    const SPoint32 at = list->GetFrameLocationInSuper();
    constexpr int16_t kBar = LScrollerView::kBarWidth;
    // The old size was read before this, so size.width still takes in the bar's room: for a list
    // at 10, 400 wide, a bar of 15 would start at 10 + 400 - 15 = 395.
    list->ResizeFrameBy(-kBar, 0, false);
    SPaneInfo info;
    info.superView = super;
    info.paneID = PaneIDT_Unspecified;
    info.left = at.h + size.width - kBar;
    info.top = at.v;
    info.width = kBar;
    info.height = size.height;
    // The bar keeps to the list's right side: it follows the list's right,
    // top and bottom bindings (a window grown for a custom area leaves both
    // where they are).
    SBooleanRect listBindings;
    list->GetFrameBinding(listBindings);
    // The left side stays unbound even if the list's is bound; bound on both sides, the bar would
    // stretch with the window and not keep its width.
    info.bindings = {false, listBindings.top, listBindings.right, listBindings.bottom};
    // The zeros last only a moment: AttachBar calls SyncBar, which sets the maximum, page and
    // value.
    list->AttachBar(new LScrollBar(info, kListScrollMessage, 0, 0, 0));
  }

  // A folder made in the one shown, under a name the person gives, and
  // opened; a name that is no plain name or is taken already beeps.
  void MakeNewFolder() {
    const std::string name = AskFolderName();
    if (name.empty()) return;
    const std::string path = Join(location, name);
    std::error_code ec;
    // The name is judged before the disk is touched. create_directory answers false if something
    // took the name in the meantime, and with ec a failure beeps and does not throw.
    if (!IsPlainName(name) || vx::FileExists(path) || !fs::create_directory(path, ec)) {
      SysBeep(1);
      return;
    }
    GoTo(path);
  }

  // The caller's preview procedure draws the one file chosen.
  void DrawPreview(const Rect& area) {
    std::vector<std::string> files = SelectedPaths(false);
    // Both counts matter: one file selected along with a folder passes the first test but is no
    // single choice.
    if (files.size() != 1 || (list && list->Selection().size() != 1)) return;
    NavCBRec rec;
    rec.context = this;
    rec.window = window ? window->GetMacWindow() : nullptr;
    rec.customRect = customRect;
    rec.previewRect = area;
    // Not null here, because the preview's draw function is set only when there is a procedure.
    previewProc(&rec, userData);
  }

  // The caller's panes go into the custom area; a control that acts is
  // reported by its pane ID.
  OSStatus AddCustomLayout(ResIDT id) {
    if (!custom) return paramErr;
    std::string error;
    LView* built = nullptr;
    // Building can throw, for a pane of an unknown class for one; the caller gets an error code
    // instead.
    try {
      built = CreateFromLayout(id, window, custom, &error);
    } catch (...) {
      built = nullptr;
    }
    if (!built) return paramErr;
    // The vector grows while it is walked: the panes of each view are added at its end, so nested
    // controls are reached as well. The loop goes by index because inserting can invalidate
    // iterators.
    std::vector<LPane*> panes(custom->GetSubPanes().begin(), custom->GetSubPanes().end());
    for (size_t i = 0; i < panes.size(); ++i) {
      LPane* p = panes[i];
      if (auto* v = dynamic_cast<LView*>(p))
        panes.insert(panes.end(), v->GetSubPanes().begin(), v->GetSubPanes().end());
      // Outer panes are visited before the ones inside them, so the first ID is that of the
      // outermost level that has a positive one.
      if (!firstCustomID && p->GetPaneID() > 0) firstCustomID = p->GetPaneID();
      if (auto* c = dynamic_cast<LControl*>(p)) {
        // A control without a message of its own sends its pane ID.
        if (c->GetValueMessage() == msg_Nothing) c->SetValueMessage(MessageT(c->GetPaneID()));
        forwards.push_back(std::make_unique<CustomForward>(this, c->GetPaneID()));
        c->AddListener(forwards.back().get());
      }
    }
    custom->FinishCreate();
    custom->Refresh();
    return noErr;
  }

  // Makes room for a custom area of the size the caller asked for.
  void GrowCustomArea(int16_t width, int16_t height) {
    if (!custom || (width <= 0 && height <= 0)) return;
    SDimension16 size;
    custom->GetFrameSize(size);
    // The area only grows: if it is 20 high, asking for 60 adds 40 and asking for 10 adds nothing.
    const int16_t dh = int16_t(std::max<int>(0, height - size.height));
    const int16_t dw = int16_t(std::max<int>(0, width - size.width));
    custom->ResizeFrameBy(dw, dh, false);
    Rect area = FrameOf(*custom);
    // The buttons' row stays below the area, New Folder at its left.
    for (PaneIDT id : {kActionButton, kCancelButton, kNewFolderButton})
      if (LPane* b = window->FindPaneByID(id)) b->MoveBy(id == kNewFolderButton ? 0 : dw, dh, false);
    Rect content;
    // The window grows by the same amounts as the area, so the buttons moved above keep their
    // distance from its edges.
    GetWindowBounds(window->GetMacWindow(), kWindowContentRgn, &content);
    content.bottom = int16_t(content.bottom + dh);
    content.right = int16_t(content.right + dw);
    window->DoSetBounds(content);
    // Holds the size asked for, not the pane's: an area that was already larger is still reported
    // as requested.
    customRect = Rect{area.top, area.left, int16_t(area.top + height), int16_t(area.left + width)};
  }

  // The desktop button, the sort pop-up, New Folder (where folders are
  // chosen or saved into) and the preview (for a caller that draws one;
  // else the list takes its room).
  void SetUpBrowsingControls() {
    if (auto* desktop = dynamic_cast<LControl*>(window->FindPaneByID(kDesktopButton))) desktop->AddListener(this);
    if (auto* make = dynamic_cast<LControl*>(window->FindPaneByID(kNewFolderButton))) {
      if (kind == kPutFile || kind == kChooseFolder)
        make->AddListener(this);
      else
        make->Hide();
    }
    sort = dynamic_cast<LPopupButton*>(window->FindPaneByID(kSortPopup));
    if (sort) {
      MenuRef menu = nullptr;
      CreateNewMenu(kSortMenuID, 0, &menu);
      // The items must follow the order of SortOrder, as the number of the chosen item is used
      // directly as the sort order.
      for (const auto& [key, text] : {std::pair{"AFX_NAV_SORT_NAME", "Name"},
                                      {"AFX_NAV_SORT_NAME_REVERSED", "Name, Z to A"},
                                      {"AFX_NAV_SORT_NEWEST", "Newest First"},
                                      {"AFX_NAV_SORT_OLDEST", "Oldest First"}})
        AppendMenuItemText(menu, Text(key, text), 0, 0, nullptr);
      // Without this, setting the value could cause a listing now, before Run has settled on a
      // location.
      adjusting = true;
      sort->SetMacMenuH(menu);
      sort->SetValue(sortOrder);
      adjusting = false;
      ReleaseMenu(menu);
      sort->AddListener(this);
    }
    preview = dynamic_cast<NavPreview*>(window->FindPaneByID(kPreviewArea));
    if (!preview) return;
    if (previewProc && (options.optionFlags & kNavAllowPreviews)) {
      preview->draw = [this](const Rect& area) { DrawPreview(area); };
      return;
    }
    // The list is stretched to the preview's right edge: with right edges at 300 and 460 it widens
    // by 160.
    const Rect shown = FrameOf(*preview), listed = FrameOf(*list);
    preview->Hide();
    // Cleared so that a change of selection no longer refreshes the hidden pane.
    preview = nullptr;
    list->ResizeFrameBy(int16_t(shown.right - listed.right), 0, false);
  }

  OSStatus Run() {
    // A window means that a run is under way, so a call from the event procedure is refused.
    if (window) return paramErr;
    // Each run answers afresh.
    NavDisposeReply(&reply);
    userAction = kNavUserActionNone;
    actionState = kNavNormalState;
    firstCustomID = 0;
    std::string error;
    LView* built = nullptr;
    try {
      built = CreateFromLayout(kind == kPutFile ? kNavSaveDialogLayout : kNavOpenDialogLayout,
                               LCommander::GetTopCommander(), nullptr, &error);
    } catch (...) {
      built = nullptr;
    }
    window = dynamic_cast<LWindow*>(built);
    if (!window) {
      // A layout that builds something other than a window is thrown away here; deleting null does
      // no harm.
      delete built;
      return kNavMissingKindStringErr;
    }
    list = dynamic_cast<NavFileList*>(window->FindPaneByID(kFileList));
    nameField = dynamic_cast<LEditText*>(window->FindPaneByID(kNameField));
    pathField = dynamic_cast<LEditText*>(window->FindPaneByID(kPathField));
    where = dynamic_cast<LPopupButton*>(window->FindPaneByID(kWherePopup));
    custom = dynamic_cast<LView*>(window->FindPaneByID(kCustomArea));
    action = dynamic_cast<LControl*>(window->FindPaneByID(kActionButton));
    cancel = dynamic_cast<LControl*>(window->FindPaneByID(kCancelButton));
    if (!list || !action || !cancel || (kind == kPutFile && !nameField)) {
      // Dispose, and not a bare delete, because the pane pointers found above have to be cleared
      // along with the window.
      Dispose();
      return kNavMissingKindStringErr;
    }
    // Several items can be chosen in the open dialog only, whatever the flag says for the other
    // kinds.
    list->SetMultiple(kind == kGetFile && (options.optionFlags & kNavAllowMultipleFiles));
    SetUpBrowsingControls();
    // Comes after the browsing controls, which may widen the list into the preview's room; the bar
    // is placed by the list's final right edge.
    AddListBar();
    list->typePath = [this](const std::string& start) { StartTypedPath(start); };
    if (pathField) pathField->AddListener(this);
    for (LBroadcaster* b : std::initializer_list<LBroadcaster*>{list, action, cancel}) b->AddListener(this);
    if (where) where->AddListener(this);
    if (nameField) nameField->AddListener(this);
    window->AddAttachment(new LDialogKeys(action, cancel));

    const char* titleKey = kind == kPutFile        ? "AFX_NAV_SAVE_TITLE"
                           : kind == kChooseFolder ? "AFX_NAV_CHOOSE_FOLDER_TITLE"
                           : kind == kChooseFile   ? "AFX_NAV_CHOOSE_FILE_TITLE"
                                                   : "AFX_NAV_OPEN_TITLE";
    const char* titleText = kind == kPutFile        ? "Save"
                            : kind == kChooseFolder ? "Choose a Folder"
                            : kind == kChooseFile   ? "Choose a File"
                                                    : "Open";
    window->SetText(options.windowTitle.empty() ? Text(titleKey, titleText) : options.windowTitle);
    action->SetText(!options.actionButtonLabel.empty() ? options.actionButtonLabel
                    : kind == kPutFile                 ? Text("AFX_NAV_SAVE", "Save")
                    : kind == kGetFile                 ? Text("AFX_NAV_OPEN", "Open")
                                                       : Text("AFX_NAV_CHOOSE", "Choose"));
    if (!options.cancelButtonLabel.empty()) cancel->SetText(options.cancelButtonLabel);
    if (LPane* message = window->FindPaneByID(kMessagePane)) {
      message->SetText(options.message);
      if (options.message.empty()) message->Hide();
    }
    // A name set by the caller or left from an earlier run comes before the one in the options.
    if (nameField) nameField->SetText(saveName.empty() ? options.saveFileName : saveName);

    // The caller sizes its area, then adds its panes when the dialog starts.
    if (custom) {
      Rect area = FrameOf(*custom);
      // The caller is handed an empty rectangle at the area's corner and stretches it to the size
      // it needs. Left alone, it stays empty and nothing grows.
      customRect = Rect{area.top, area.left, area.top, area.left};
      Callback(kNavCBCustomize);
      GrowCustomArea(int16_t(customRect.right - customRect.left), int16_t(customRect.bottom - customRect.top));
    }
    if (location.empty()) location = NavDefaultLocation();
    // The folder may have been removed since it was set, in which case the default one is shown.
    if (!GoTo(location)) GoTo(NavDefaultLocation());
    if (options.location.h >= 0 && options.location.v >= 0)
      MoveWindow(window->GetMacWindow(), options.location.h, options.location.v, false);
    window->Show();
    window->Select();
    if (nameField) {
      LCommander::SwitchTarget(nameField);
      SelectBaseName();
    } else {
      LCommander::SwitchTarget(list);
    }
    Callback(kNavCBStart);
    UpdateAction();

    OSStatus status = RunAppModalLoopForWindow(window->GetMacWindow());
    if (status != noErr) {
      Dispose();
      return status;
    }
    // A loop that ended with no answer (nothing more could come) cancels.
    if (userAction == kNavUserActionNone) userAction = kNavUserActionCancel;
    // The closing calls come while the window still stands, so the caller can read its own
    // controls: first the action, then accept or cancel, then the end. The procedure must not
    // dispose of the dialog in them, as Dispose below still uses it.
    Callback(kNavCBUserAction);
    Callback(userAction == kNavUserActionCancel ? kNavCBCancel : kNavCBAccept);
    Callback(kNavCBTerminate);
    Dispose();
    // A cancel is no error here; it shows in the user action, and NavDialogGetReply then answers
    // userCanceledErr.
    return noErr;
  }

  // The name without its extension is selected, ready to be typed over.
  void SelectBaseName() {
    if (!nameField) return;
    const std::string name = nameField->GetText();
    size_t dot = name.rfind('.');
    // "Book.old.kzd" selects "Book.old". A name whose only dot comes first, such as ".kzd", is
    // selected whole.
    const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    std::u32string chars;
    vx::DecodeUtf8(base, chars);
    int32_t count = 0;
    // The selection is counted in UTF-16 units, so a character above 0xFFFF counts as two.
    for (char32_t c : chars) count += c > 0xFFFF ? 2 : 1;
    nameField->SetSelection(0, count);
  }

  // Ends a run but not the dialog: options, location and reply stay. It can also be called with no
  // window up, as NavDialogDispose does.
  void Dispose() {
    if (nameField) saveName = nameField->GetText();
    // The window goes before the forwards, because its controls still point at them and may send a
    // last message as they die, which CustomForward ignores.
    delete window;
    forwards.clear();
    window = nullptr;
    list = nullptr;
    nameField = nullptr;
    pathField = nullptr;
    where = nullptr;
    custom = nullptr;
    sort = nullptr;
    preview = nullptr;
    action = cancel = nullptr;
  }
};

namespace {

void CustomForward::ListenToMessage(MessageT message, void*) {
  // A custom item was used; a pop-up merely opening is no use of it.
  if (message != msg_BroadcasterDied && message != msg_PopupMenuOpening) dialog->Callback(kNavCBEvent, int16_t(id));
}

}  // namespace

// ---------------------------------------------------------------------------

OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* options) {
  if (!options) return paramErr;
  *options = NavDialogCreationOptions();
  // Multiple files are on by default here, unlike in NavGetDefaultDialogOptions below.
  options->optionFlags = kNavDontAddTranslateItems | kNavAllowStationery | kNavAllowPreviews | kNavAllowMultipleFiles;
  options->clientName = Text("AFX_IDS_APPL_MENU", "Veltrax");
  return noErr;
}

namespace {

// Makes a dialog that holds only its settings; the window comes with Run. The caller gets the
// pointer and gives it back through NavDialogDispose. The pane classes are registered here because
// the layouts name them.
OSStatus Create(OpaqueNavDialogRef::Kind kind, const NavDialogCreationOptions* options, NavEventUPP eventProc,
                NavPreviewUPP previewProc, NavObjectFilterUPP filterProc, void* userData, NavDialogRef* outDialog) {
  if (!outDialog) return paramErr;
  RegisterNavClasses();
  auto* d = new OpaqueNavDialogRef;
  d->kind = kind;
  if (options)
    d->options = *options;
  else
    NavGetDefaultDialogCreationOptions(&d->options);
  d->eventProc = eventProc;
  d->previewProc = previewProc;
  d->filterProc = filterProc;
  d->userData = userData;
  // Lets the name be read and changed before the first run.
  d->saveName = d->options.saveFileName;
  *outDialog = d;
  return noErr;
}

}  // namespace

OSStatus NavCreateGetFileDialog(const NavDialogCreationOptions* options, NavTypeListHandle, NavEventUPP eventProc,
                                NavPreviewUPP previewProc, NavObjectFilterUPP filterProc, void* userData,
                                NavDialogRef* outDialog) {
  return Create(OpaqueNavDialogRef::kGetFile, options, eventProc, previewProc, filterProc, userData, outDialog);
}

OSStatus NavCreateChooseFileDialog(const NavDialogCreationOptions* options, NavTypeListHandle, NavEventUPP eventProc,
                                   NavPreviewUPP previewProc, NavObjectFilterUPP filterProc, void* userData,
                                   NavDialogRef* outDialog) {
  return Create(OpaqueNavDialogRef::kChooseFile, options, eventProc, previewProc, filterProc, userData, outDialog);
}

OSStatus NavCreateChooseFolderDialog(const NavDialogCreationOptions* options, NavEventUPP eventProc,
                                     NavObjectFilterUPP filterProc, void* userData, NavDialogRef* outDialog) {
  return Create(OpaqueNavDialogRef::kChooseFolder, options, eventProc, nullptr, filterProc, userData, outDialog);
}

OSStatus NavCreatePutFileDialog(const NavDialogCreationOptions* options, OSType fileType, OSType fileCreator,
                                NavEventUPP eventProc, void* userData, NavDialogRef* outDialog) {
  // With no preview procedure the list takes the preview's room, and with no filter the files are
  // listed whatever their type, though dimmed.
  OSStatus err = Create(OpaqueNavDialogRef::kPutFile, options, eventProc, nullptr, nullptr, userData, outDialog);
  if (err == noErr) {
    (*outDialog)->fileType = fileType;
    (*outDialog)->creator = fileCreator;
  }
  return err;
}

OSStatus NavDialogRun(NavDialogRef dialog) { return dialog ? dialog->Run() : paramErr; }

NavUserAction NavDialogGetUserAction(NavDialogRef dialog) { return dialog ? dialog->userAction : kNavUserActionNone; }

OSStatus NavDialogGetReply(NavDialogRef dialog, NavReplyRecord* reply) {
  if (!dialog || !reply) return paramErr;
  // True before any run, after a cancel and after a run that failed.
  if (!dialog->reply.validRecord) return userCanceledErr;
  *reply = dialog->reply;
  return noErr;
}

OSStatus NavDisposeReply(NavReplyRecord* reply) {
  if (!reply) return paramErr;
  *reply = NavReplyRecord();
  return noErr;
}

void NavDialogDispose(NavDialogRef dialog) {
  if (!dialog) return;
  // The struct has no destructor that deletes the window, so this has to come before the delete.
  dialog->Dispose();
  delete dialog;
}

WindowRef NavDialogGetWindow(NavDialogRef dialog) {
  return dialog && dialog->window ? dialog->window->GetMacWindow() : nullptr;
}

std::string NavDialogGetSaveFileName(NavDialogRef dialog) {
  if (!dialog) return {};
  // While the dialog is up the field is ahead of saveName, which catches up in Dispose.
  return dialog->nameField ? dialog->nameField->GetText() : dialog->saveName;
}

OSStatus NavDialogSetSaveFileName(NavDialogRef dialog, const std::string& name) {
  if (!dialog || dialog->kind != OpaqueNavDialogRef::kPutFile) return paramErr;
  dialog->saveName = name;
  if (dialog->nameField) {
    dialog->nameField->SetText(name);
    // The button follows at once, so an empty name dims Save and a new one enables it again.
    dialog->UpdateAction();
  }
  return noErr;
}

// What parms points at depends on the selector: a descriptor or list, a layout ID, a string, a
// selection record or a state. The casts cannot check this, so the caller must pass the matching
// type.
OSStatus NavCustomControl(NavDialogRef dialog, NavCustomControlMessage selector, void* parms) {
  if (!dialog) return paramErr;
  OpaqueNavDialogRef& d = *dialog;
  switch (selector) {
    case kNavCtlGetLocation: {
      if (!parms) return paramErr;
      FSRef ref{d.location.empty() ? NavDefaultLocation() : d.location};
      return AECreateDesc(typeFSRef, &ref, Size(sizeof ref), static_cast<AEDesc*>(parms));
    }
    case kNavCtlSetLocation: {
      FSRef ref;
      auto* desc = static_cast<AEDesc*>(parms);
      if (!desc || desc->descriptorType != typeFSRef) return paramErr;
      // The descriptor's data are the bytes of the path itself.
      ref.path.assign(desc->data.begin(), desc->data.end());
      if (vx::KindOfPath(ref.path) != vx::PathKind::kFolder) return fnfErr;
      // Before a run the folder is only noted, and Run goes there. During one, GoTo relists and
      // sends kNavCBNewLocation, so a procedure that sets a location in answer to that message
      // needs a condition to stop it from going round for ever.
      if (!d.window) {
        d.location = ref.path;
        return noErr;
      }
      return d.GoTo(ref.path) ? noErr : fnfErr;
    }
    case kNavCtlGetSelection: {
      auto* out = static_cast<AEDescList*>(parms);
      if (!out) return paramErr;
      AECreateList(nullptr, 0, false, out);
      // Chosen folders come first and files after them, which need not be the order in the list.
      for (bool folders : {true, false})
        for (const std::string& path : d.SelectedPaths(folders)) {
          FSRef ref{path};
          AEPutPtr(out, 0, typeFSRef, &ref, Size(sizeof ref));
        }
      return noErr;
    }
    case kNavCtlCancel:
    case kNavCtlTerminate:
      d.End(kNavUserActionCancel);
      return noErr;
    case kNavCtlAccept:
      // Accept can refuse and leave the dialog open; noErr tells only that the request was passed
      // on.
      d.Accept();
      return noErr;
    case kNavCtlAddControlList:
      // Works only during a run of a layout with a custom area, because the panes need a view to
      // go into.
      return parms ? d.AddCustomLayout(*static_cast<const ResIDT*>(parms)) : paramErr;
    case kNavCtlGetFirstControlID:
      if (!parms || !d.firstCustomID) return paramErr;
      *static_cast<UInt16*>(parms) = UInt16(d.firstCustomID);
      return noErr;
    case kNavCtlGetEditFileName:
      if (!parms) return paramErr;
      *static_cast<std::string*>(parms) = NavDialogGetSaveFileName(dialog);
      return noErr;
    case kNavCtlSetEditFileName:
      return parms ? NavDialogSetSaveFileName(dialog, *static_cast<const std::string*>(parms)) : paramErr;
    case kNavCtlSelectEditFileName: {
      auto* sel = static_cast<const ControlEditTextSelectionRec*>(parms);
      if (!sel || !d.nameField) return paramErr;
      d.nameField->SetSelection(sel->selStart, sel->selEnd);
      return noErr;
    }
    case kNavCtlGotoParent:
      // The root's parent is the root, so there this lists the same folder again.
      return d.GoTo(fs::path(d.location).parent_path().string()) ? noErr : fnfErr;
    case kNavCtlSetActionState:
      if (!parms) return paramErr;
      // Replaces the whole state; a caller that wants to keep earlier bits must pass them again.
      d.actionState = *static_cast<const NavActionState*>(parms);
      d.UpdateAction();
      return noErr;
    case kNavCtlBrowserRedraw:
      if (d.window) d.Relist();
      return noErr;
  }
  return kNavInvalidCustomControlMessageErr;
}

OSErr NavGetDefaultDialogOptions(NavDialogOptions* options) {
  if (!options) return paramErr;
  *options = NavDialogOptions();
  options->dialogOptionFlags = kNavDontAddTranslateItems | kNavAllowStationery | kNavAllowPreviews;
  return noErr;
}

// Creates, runs, reads and disposes of a choose dialog in one call. A cancel comes back as
// userCanceledErr, with the reply left empty.
OSErr NavChooseFile(const AEDesc* defaultLocation, NavReplyRecord* reply, const NavDialogOptions* options,
                    NavEventUPP eventProc, NavPreviewUPP previewProc, NavObjectFilterUPP filterProc,
                    NavTypeListHandle typeList, void* userData) {
  if (!reply) return paramErr;
  *reply = NavReplyRecord();
  NavDialogCreationOptions o;
  NavGetDefaultDialogCreationOptions(&o);
  if (options) {
    auto text = [](const unsigned char* pascal) {
      // A Pascal string starts with its length and has no end mark: the bytes 5, F, o, n, t, s
      // give "Fonts".
      return vx::MacRomanToUtf8(std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]));
    };
    o.optionFlags = options->dialogOptionFlags;
    o.location = options->location;
    o.clientName = text(options->clientName);
    o.windowTitle = text(options->windowTitle);
    o.actionButtonLabel = text(options->actionButtonLabel);
    o.cancelButtonLabel = text(options->cancelButtonLabel);
    o.message = text(options->message);
    o.preferenceKey = options->preferenceKey;
  }
  NavDialogRef dialog = nullptr;
  OSStatus err = NavCreateChooseFileDialog(&o, typeList, eventProc, previewProc, filterProc, userData, &dialog);
  // The result is not looked at: a starting folder that cannot be used leaves the dialog to open
  // at the default one.
  if (err == noErr && defaultLocation && defaultLocation->descriptorType == typeFSRef)
    NavCustomControl(dialog, kNavCtlSetLocation, const_cast<AEDesc*>(defaultLocation));
  if (err == noErr) err = NavDialogRun(dialog);
  if (err == noErr) err = NavDialogGetReply(dialog, reply);
  // Also reached when creation failed; the pointer is then still null, which NavDialogDispose
  // accepts.
  NavDialogDispose(dialog);
  return OSErr(err);
}

std::string NavDefaultLocation() {
  // Tested at each use, since the remembered folder may have been removed or renamed. After it
  // come the home folder and then the root.
  if (vx::KindOfPath(gLastLocation) == vx::PathKind::kFolder) return gLastLocation;
  const char* home = std::getenv("HOME");
  if (home && vx::KindOfPath(home) == vx::PathKind::kFolder) return home;
  return "/";
}

void RegisterNavClasses() {
  // Runs for each dialog created, so classes registered by an earlier one must not be registered
  // again.
  if (URegistrar::Find(FourCC("NvLs"))) return;
  std::vector<StreamField> fields = ControlStreamFields();
  fields.push_back({"title", FieldType::kStringText, ""});
  URegistrar::RegisterClass({FourCC("NvLs"), MakeFileList, fields, 400, 200});
  URegistrar::RegisterClass({FourCC("NvPv"), MakePreview, PaneStreamFields(), 150, 200});
}
