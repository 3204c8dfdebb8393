// CToolbarManager: the owner of the toolbars, their containers and their
// stored layout. Bars are records of their items; containers are records
// of a dock side, an owner window and, when floating, their window's
// bounds (no panes are drawn yet). The toolbars a workspace file describes
// and the panels the main frame opens are kept with their number, title,
// items, dock side and last place; the free desktop is the screen less the
// menu bar, and the notices about windows and the display change nothing
// but for the bounds that windows take again when a docked bar comes or
// goes. Toolbar records and the layout value live in the settings store
// (toolbar_records.h for their bytes).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/toolbar_services.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/l_periodical.h"
#include "toolbars/dock_geometry.h"
#include "toolbars/toolbar_records.h"

class LStream;
class CToolbarView;
class CToolbar;
class VXStatusBar;

// The main window's status bar.
inline constexpr uint32_t kStatusBarNumber = IDD_TOOLBAR_STATUS;

// What the bars tell the main window, as a message through the
// application object: a bar moved to another container or opened floating
// (wParam the bar number, lParam the new bar), a contextual click on a
// container (lParam points to the global click point), a bar rebuilt from
// its stored record (wParam the bar number, lParam the bar).
inline constexpr uint32_t kBarMovedNotice = 10963;
inline constexpr uint32_t kBarContextClickNotice = 10964;
inline constexpr uint32_t kBarRebuiltNotice = 10966;
// Sends one of them; nothing without an application object or main window.
void SendToolbarNotice(uint32_t message, intptr_t wParam, intptr_t lParam);

// Dock sides of containers and bars.
enum : int32_t { kDockFloating = 1, kDockTop = 2, kDockBottom = 3, kDockLeft = 4, kDockRight = 5, kDockNone = 6 };
// A side that docks bars at an edge of the main window.
inline constexpr bool DockedSide(int32_t side) { return side >= kDockTop && side <= kDockRight; }

// Type bits of a bar.
enum : uint32_t {
  kBarCloseBox = 0x1,
  kBarWraps = 0x2,
  kBarNotDraggable = 0x4,
  kBarRight = 8,
  kBarLeft = 16,
  kBarBottom = 32,
  kBarTop = 64,
  kBarFloating = 128,
  kBarKeepsGaps = 0x100,
  kBarNotInLayout = 0x200,
  kBarStretches = 0x400,
  kBarFloatsWhenRefused = 0x80000000u,
};

// The grips of docked bars: a row grip at the left of a bar at the top or
// bottom, a column grip at the top of a bar at the left or right.
inline constexpr int16_t kRowGripWidth = 10;
inline constexpr int16_t kColumnGripHeight = 10;

// What an item of a bar is.
enum class ToolbarItemPane : uint8_t { kView, kButton, kMenuButton, kOther };

// One item of a bar: a view made from a resource ID or a button with its
// command (and menu), its separator and its frame in the bar.
struct CToolbarItem {
  ToolbarItemPane pane = ToolbarItemPane::kButton;
  int16_t viewID = 0;
  int32_t command = 0;
  int32_t menu = kNoItemMenu;  // of a menu button; kNoItemMenu without one
  bool separatorBefore = false;
  int32_t h = 0, v = 0;
  int16_t width = 0, height = 0;
};

// The source identifier of a command dragged from the Customize window's
// command list; the drag's item data is the command.
inline constexpr uint32_t kCommandDragSource = 0x4373744Du;  // 'CstM'

// A bar of the manager.
class CToolbarObject {
 public:
  CToolbarObject(const AFXToolbarBlock& description, int32_t dockSide, bool shown);
  CToolbarObject(const CToolbarObject&) = default;
  CToolbarObject& operator=(const CToolbarObject&) = default;
  virtual ~CToolbarObject() = default;
  uint32_t GetNumber() const { return description_.number; }
  const AFXToolbarBlock& GetDescription() const { return description_; }
  int32_t GetDockSide() const;
  bool IsShown() const { return shown_; }
  CToolbarView* GetContainer() const { return container_; }

  // The stored record of the bar, and the bar rebuilt from one. Loading
  // keeps the bar's type.
  TBRecord BuildRecord() const;
  void ReadRecord(const TBRecord& record);
  // Writes the bar's record to "Toolbars:Default" or "Toolbars:User"
  // (nothing while the manager's enable switch is off).
  void SaveToPrefs(bool toDefault) const;
  // Reads the bar's record from "Toolbars:User", else "Toolbars:Default";
  // false when neither holds a usable one (the bar keeps its contents).
  bool LoadFromPrefs();
  // Adds an item at (h, v) of the bar.
  void AddItem(const CToolbarItem& item, int32_t h, int32_t v);
  // Orders the items by position; an item 5 or more pixels right of the
  // previous one has a separator before it.
  void ArrangeItems();
  // Lays the items out in rows for a size (w, h) of the bar and gives the
  // bar's size for them; whether it differs from the bar's size. Floating
  // bars with the wrap bit and bars at the left or right wrap at w; bars
  // at the top or bottom never do.
  bool Reflow(int16_t* w, int16_t* h);
  int16_t GetRowHeight() const { return rowHeight_; }

  // Customisation drags of items. The insertion index for a point of the
  // bar, and where the caret stands for it.
  size_t FindInsertion(Point p, int32_t* caretH) const;
  // Puts an item in at a point and lays the bar out again; its index.
  size_t InsertItem(const CToolbarItem& item, Point p, bool separator);
  // Takes item `index` out (with the separator before it) and lays the bar
  // out again.
  void RemoveItem(size_t index);
  // A dropped item record of `kind` (6: an item of the customisation
  // window or of a bar) at `drop`, its drag having started at `start`, both
  // in the bar's coordinates: 0, or -1857 when the bar refuses it.
  OSErr ReceiveCustomItem(const CToolbarItem& item, int32_t kind, Point drop, Point start,
                          size_t* insertedAt = nullptr);
  // Lays the items out for the bar's container (Reflow) and takes the size.
  void Relayout();

  std::string title;
  int16_t homePlace = 0;
  uint32_t type = 0;
  bool customisable = true, freeResizeable = false, thirdFlag = false;
  uint32_t subNumber = 0;
  int16_t minLength = 0;  // along a row: its image size
  std::vector<CToolbarItem> items;
  int32_t h = 0, v = 0;  // frame location in the container
  int16_t width = 0, height = 0;

 private:
  friend class CToolbarManager;
  friend class CToolbarView;
  AFXToolbarBlock description_;
  int32_t dockSide_;
  bool shown_;
  CToolbarView* container_ = nullptr;
  int16_t rowHeight_ = 0;
};

// A container of bars on one dock side of the screen or of an owner window;
// a floating one stands for a toolbar window of its own.
class CToolbarView {
 public:
  CToolbarView(void* owner, int32_t side) : owner_(owner), side_(side) {}
  int32_t GetDockSide() const { return side_; }
  void* GetOwner() const { return owner_; }
  const std::vector<CToolbarObject*>& GetBars() const { return bars_; }
  CToolbarObject* FindBar(uint32_t number, uint32_t subNumber, void* owner) const;

  // A row is horizontal when its frame is wider than tall; positions and
  // lengths along it are then horizontal ones.
  bool IsHorizontal() const { return frame.right - frame.left > frame.bottom - frame.top; }
  int32_t Length() const { return IsHorizontal() ? frame.right - frame.left : frame.bottom - frame.top; }

  bool visible = true;
  bool hasWindow = false;
  Rect windowBounds = {};  // global, of the floating window
  Rect frame = {};         // of a docked row: global; of an edge container: its owner's port
  bool closing = false;
  bool laidOut = false;  // its window was placed along its edge once
  // A container at a document window's edge shows while its window is the
  // active document (SetOwnedBarsShown).
  bool ownerActive = true;

 private:
  friend class CToolbarManager;
  void* owner_;
  int32_t side_;
  std::vector<CToolbarObject*> bars_;
  bool arranging_ = false;
};

class CToolbarManager : public AFXToolbarServices {
 public:
  explicit CToolbarManager(int flag);
  ~CToolbarManager() override;
  void GetFreeDesktopRect(LWindow* owner, Rect* out, const Rect* reference) override;
  int32_t CountDockViews(int32_t side) const override;
  // A document window moved or changed its size: the containers at its
  // edges fit it again and follow it.
  void RepositionOwnedBars(LWindow* window) override;
  // A document window was activated (or another one was): the containers at
  // its edges show (or hide), keeping their strips; the toolbar layer lies
  // above every document.
  void SetOwnedBarsShown(LWindow* window, bool shown);

  CToolbarObject* MakeWorkspaceToolbar(const AFXToolbarBlock& block) override;
  // A view item is its layout's pane of the same number: as wide as that.
  int16_t ItemViewWidth(int32_t kind) const override;
  uint32_t ToolbarNumber(const CToolbarObject* bar) const override;
  void CloseToolbar(CToolbarObject* bar, bool recordPlace) override;
  bool StoreLastPlaceOfShown(uint32_t number) override;
  bool GetLastPlace(uint32_t number, AFXToolbarPlace* place) const override;
  void SaveLayout() override;
  // A document window closes: its containers close their bars, each
  // remembering its place, and go.
  void CloseToolbarsOfWindow(LWindow* window) override;

  // The open bar with that number (sub-number 0: any; owner null: the
  // main window's own bars).
  CToolbarObject* FindToolbarObject(uint32_t number, uint32_t subNumber, void* owner) const;
  // Opens the bar with that number; flag 128 places it where it was last.
  CToolbarObject* ShowToolbar(void* owner, uint32_t number, int32_t flags, bool visible, int32_t reserved);
  int32_t GetToolbarCount() const { return int32_t(bars_.size()); }
  // Bars docked at a window's or the screen's edge came or went: every
  // window takes its bounds again, so that windows and their owned bars
  // follow the new free desktop.
  void DockedBarsChanged();

  // Containers: the first one of (owner, side) without `create` (never a
  // floating one), else always a new one; sides outside 1..5 throw 'nilP'.
  CToolbarView* FindOrCreateDockView(void* owner, int32_t side, bool create, const Rect* bounds = nullptr);
  const std::vector<std::unique_ptr<CToolbarView>>& GetDockViews() const { return views_; }
  // A bar of that number made in a container at (h, v), with its stored
  // contents when there are any.
  CToolbarObject* CreateToolbarObjectAt(CToolbarView* view, int32_t h, int32_t v, uint32_t number);

  // Rows. Packs the bars of a row (a bar of type 0x100 keeps its gap),
  // moving those past the row's length less 16 into one new row, then
  // stretches the bars of type 0x400; `left` is where a bar that left the
  // row stood (position and length along it).
  void ArrangeBars(CToolbarView* view, const std::pair<int32_t, int32_t>* left = nullptr);
  void StretchBars(CToolbarView* view);
  void StretchBar(CToolbarView* view, CToolbarObject* bar);
  // Moves a bar into another container at a point of it (or at its origin
  // with keep-point); a side the bar may not take leaves it, or floats it
  // in `drop` when its type has 0x80000000. Answers the bar as it now is.
  CToolbarObject* MoveToContainer(CToolbarObject* bar, CToolbarView* target, const Rect& drop, bool keepPoint);
  // The row a bar dropped in `drop` (global) on `target` goes to: bars of
  // the target that the drop leaves no room for go to rows of their own;
  // when the bar itself does not fit, a new row beside the occupied ones.
  // `changed` says whether the answer differs from the target.
  CToolbarView* FindDropRow(CToolbarObject* bar, CToolbarView* target, const Rect& drop, bool* changed);
  // From a point, the first row on the point's side that holds no bar,
  // stepping `step` pixels away from each occupied one (made when none).
  CToolbarView* StepPastOccupiedRows(CToolbarObject* bar, Point* point, int32_t step);
  // A bar of type 0x100 to a point of its own row.
  void MoveWithinContainer(CToolbarObject* bar, int32_t h, int32_t v);
  // The end of a bar drag: the target container under the mouse (none
  // with the float-only key), whether the drag made it, and the outline.
  CToolbarObject* DropDraggedBar(CToolbarObject* bar, CToolbarView* target, bool created, bool floatOnly,
                                 const Rect& outline);

  // The end of a customisation drag of item `index` of `source`: dropped
  // on `target` (none: outside every bar) at `drop`, the drag having
  // started at `start` (both in the target's coordinates). An item that a
  // bar takes moves there; one dropped outside every bar is removed; one
  // that a bar refuses stays. The target's answer, -1857 without one.
  OSErr DropDraggedItem(CToolbarObject* source, size_t index, CToolbarObject* target, Point drop, Point start);
  // A command dragged from the Customize window, dropped on the bar at a
  // point of its frame: a 24 by 24 button for it goes in at the caret while
  // the manager customises; -1857 otherwise.
  OSErr DropCommandItem(CToolbarObject* target, int32_t command, Point drop);

  // Remembered places and floating positions, one record per bar number.
  void StoreLastPlace(CToolbarObject* bar, bool store);
  bool GetLastPlaceRecord(uint32_t number, sToolbarsLastPlaceRec* out) const;
  // Gives bar `to` the remembered places of bar `from` (a place without
  // its size; a saved state with `to`'s own offset).
  void CopyLastPlace(uint32_t from, uint32_t to);
  void StoreSavedState(const TBObjectSavedState& state);
  bool GetSavedState(uint32_t number, TBObjectSavedState* out) const;
  const std::vector<TBObjectSavedState>& GetSavedStates() const { return savedStates_; }
  const std::vector<sToolbarsLastPlaceRec>& GetLastPlaceRecords() const { return lastPlaceRecs_; }

  // The stored records and the layout value.
  bool GetStoredToolbarTitle(uint32_t number, std::string* title, bool fromDefault) const;
  void DeleteStoredToolbar(uint32_t number, bool fromDefault);
  void ResetUserToolbars();
  void WriteLayout(LStream& out);
  // Rebuilds containers and bars from "Toolbars"/"Status"; false (with
  // nothing rebuilt) when there is no usable value.
  bool LoadLayout() override;
  // The same from bytes.
  bool ReadLayout(const std::vector<uint8_t>& bytes);

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool IsShuttingDown() const { return state_ == 2; }
  // The program is quitting: bars closed from now on leave the windows of
  // the others as they are (each close rebuilt all of them, reading every
  // icon again).
  void BeginShutdown() { state_ = 2; }

  // The windows (toolbar_window.cpp). Brings the toolbar windows in step
  // with the main window's containers: docked rows laid out along the
  // screen edges, a window for each container, emptied ones gone.
  void SyncWindows();
  // The deferred pass of SyncWindows (and of the windows' bounds).
  void WindowsCatchUp();
  CToolbar* WindowOf(const CToolbarView* view) const;
  // Asks every button of every window for its command's state.
  void UpdateButtonStates();
  // What the status bar shows is the main frame's: on every idle pass,
  // before its indicators ask their commands, the open status bar is
  // handed to this source, which gives it its indicators and message.
  using StatusSource = std::function<void(VXStatusBar* bar)>;
  void SetStatusSource(StatusSource source) { statusSource_ = std::move(source); }
  // Sorts the toolbar windows (docked before floating, by side and place)
  // and stacks them in that order, the floating ones in front.
  void RestackToolbarWindows();
  // While the customisation window is open the toolbar windows are utility
  // windows (above modal panels), else toolbar windows.
  void EnterCustomisationMode();
  void LeaveCustomisationMode();
  bool IsCustomising() const { return customising_; }
  // The docked, visible container of `owner` under a global point.
  CToolbarView* FindDockViewAtPoint(Point p, void* owner) const;
  // The container under a point, else a new one on the side the point
  // offers the bar (`created` says so), else none.
  CToolbarView* FindOrCreateDockViewAtPoint(CToolbarObject* bar, Point p, const Rect& barRect, bool* created);
  // The outline of a dragged bar whose frame the mouse has taken to
  // `barRect` (global).
  Rect DragOutlineOf(CToolbarObject* bar, const Rect& barRect, Point p, bool floatOnly) const;
  // Drags a bar from a global point while the button is down, showing its
  // outline on the screen, and drops it: on the row or edge under the
  // mouse, or floating (Command held keeps it floating).
  void TrackBarDrag(CToolbarObject* bar, Point start, uint32_t modifiers);
  // Places the docked rows along their edges again and the windows with
  // them; counted.
  void RelayoutToolbarWindows();
  int32_t RelayoutCount() const { return relayouts_; }
  // One re-layout a second from now; a start while one waits moves it on.
  void StartDeferredRelayout();
  // The full-screen content size: the main display less every docked
  // row's thickness on both opposite edges.
  Rect GetFullScreenContentRect() const;
  // A window handles a click or a command: its panes stay until it is done.
  void EnterWindowCall() { ++windowCalls_; }
  void LeaveWindowCall() { --windowCalls_; }

 private:
  DockDesktop DesktopModel(std::vector<CToolbarView*>* rows) const;
  void SizeBar(CToolbarObject* bar);
  void LayOutDockedRows();
  Rect FreeDesktop(const Rect* reference) const;
  Rect FloatingBoundsOf(CToolbarView* view);
  void RetireWindowOf(const CToolbarView* view);
  // Leaves no pane of a window pointing at a bar being deleted.
  void ForgetBarInWindows(const CToolbarObject* bar);
  void InstallFullScreenHooks();
  void DeleteView(CToolbarView* view);
  // The live window that an owner pointer names, or null.
  LWindow* OwnerWindow(void* owner) const;
  // The visible edge containers of an owner (but `except`), and their
  // sides and frames.
  std::vector<CToolbarView*> EdgeViewsOf(const void* owner, const CToolbarView* except = nullptr) const;
  std::vector<EdgeContainer> EdgeContainersOf(const void* owner, const CToolbarView* except = nullptr) const;
  // An edge container arrives in or leaves its owner: the others move.
  void ShareOwnerEdges(CToolbarView* view, bool arriving);
  void DeleteBar(CToolbarObject* bar);
  void ReadLayoutFrom(LStream& in, std::vector<CToolbarView*>* built);

  int flag_;
  bool enabled_ = true;
  uint16_t state_ = 1;
  std::vector<std::unique_ptr<CToolbarObject>> bars_;
  std::vector<std::unique_ptr<CToolbarView>> views_;
  std::map<uint32_t, AFXToolbarPlace> lastPlaces_;
  std::vector<TBObjectSavedState> savedStates_;
  std::vector<sToolbarsLastPlaceRec> lastPlaceRecs_;
  std::vector<std::pair<CToolbarView*, std::unique_ptr<CToolbar>>> windows_;
  std::vector<std::unique_ptr<CToolbar>> retired_;
  bool customising_ = false;
  int32_t windowCalls_ = 0;
  // Moves between containers under way, and a pass of SyncWindows: the
  // windows catch up once they are over.
  int32_t moves_ = 0;
  bool syncing_ = false;
  EventLoopTimerRef syncTimer_ = nullptr;
  std::unique_ptr<LPeriodical> idler_;  // the buttons' states on idle passes
  EventLoopTimerRef relayoutTimer_ = nullptr;
  EventHandlerRef fullScreenHooks_ = nullptr;
  int32_t relayouts_ = 0;
  StatusSource statusSource_;
};

// The manager while it exists.
CToolbarManager* AfxGetToolbarManager();
