// Window hosts, document windows, placements and cascading.
#include "framework/windows.h"

#include <algorithm>
#include <cstdio>

#include "framework/application.h"
#include "framework/glued_windows.h"
#include "framework/message_source.h"
#include "framework/nib_windows.h"
#include "framework/settings/profile_store.h"
#include "framework/toolbar_services.h"
#include "framework/window_handlers.h"
#include "framework/window_messages.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

// Document windows in the order they were made, not owned. The constructor adds a window, and
// OnDestroy or the destructor takes it out, whichever comes first.
std::vector<AFXMDIWindow*> gDocuments;
AFXMDIWindow* gActive = nullptr;
// Nonzero only while OnDestroy of the active window runs; see AfxActiveDocumentWord.
intptr_t gActiveWord = 0;
// Set only during OnDestroy of the active window, and null the rest of the time.
AFXMDIWindow* gNext = nullptr;

constexpr const char* kPlacementSection = "AFXWindowPos";

// ID 128 and "Left" give the key "128_Left". Saving and loading must both build their keys here or
// they won't find each other's values.
std::string PlacementKey(int32_t id, const char* name) {
  char key[64];
  std::snprintf(key, sizeof key, "%d_%s", id, name);
  return key;
}

AFXMDIWindow* DocumentOfWindow(WindowRef w) {
  // Both casts can fail: the window may belong to another kind of handler, or its host may not be
  // a document window. Either way the answer is null and FindDocument goes on to the next window.
  auto* handler = dynamic_cast<AFXWindowHandler*>(LWindow::FetchWindowObject(w));
  if (!handler) return nullptr;
  return dynamic_cast<AFXMDIWindow*>(handler->GetHost());
}

// The frontmost document window at or behind `start` whose host is an
// AFXMDIWindow (and, when `id` is not -1, has that ID).
AFXMDIWindow* FindDocument(WindowRef start, int32_t id, const AFXMDIWindow* skip) {
  // The false argument lets hidden windows take part in the search too.
  for (WindowRef w = start; w; w = GetNextWindowOfClass(w, kDocumentWindowClass, false)) {
    AFXMDIWindow* doc = DocumentOfWindow(w);
    if (doc && doc != skip && (id == -1 || doc->GetPaneID() == id)) return doc;
  }
  return nullptr;
}

// Moves a new window whose content lies outside the free desktop back to
// its top or left edge, on that axis only.
void PlaceOnScreen(AFXWindowHandler* handler) {
  uint32_t kit = handler->KitAttributes();
  // Floating and modal windows keep the place they were given.
  if (kit & (windAttr_Floating | windAttr_Modal)) return;
  Rect free;
  AfxGetFreeDesktopRect(nullptr, &free, nullptr);
  int16_t l, t, r, b;
  handler->GetFrameInsets(&l, &t, &r, &b);
  // The free area is reduced by the frame and 2 more pixels, so that it can be compared with the
  // content's corner. With free top 22 and a title bar of 22 the limit is 46, and content at 30
  // moves down by 16.
  free.left = int16_t(free.left + l + 2);
  free.top = int16_t(free.top + t + 2);
  free.right = int16_t(free.right - r - 2);
  free.bottom = int16_t(free.bottom - b - 2);
  Rect content;
  GetWindowBounds(handler->GetMacWindow(), kWindowContentRgn, &content);
  int dv = 0, dh = 0;
  // Just the top left corner is tested; a window that reaches past the right or bottom edge is not
  // moved or shrunk for that.
  if (content.top < free.top || content.top >= free.bottom) dv = free.top - content.top;
  if (content.left < free.left || content.left >= free.right) dh = free.left - content.left;
  if (dv || dh) {
    OffsetRect(&content, int16_t(dh), int16_t(dv));
    handler->DoSetBounds(content);
  }
}

}  // namespace

// AFXWindow ------------------------------------------------------------------------

AFXWindow::AFXWindow(AFXHost* parent) : AFXHost(parent ? parent : AfxGetMainWnd()) {}

// Null for a host embedded in another window's pane, since its pane is not a window handler.
// Callers have to test for that.
AFXWindowHandler* AFXWindow::GetHandler() const { return dynamic_cast<AFXWindowHandler*>(pane_); }

int AFXWindow::CreateWindow(const char* title, uint32_t style, const Rect& rectIn, AFXHost* parent, int32_t id) {
  style_ = style;
  SetParent(parent ? parent : AfxGetMainWnd());
  // This host is the creating one while its handler is built, and it must be cleared again
  // afterwards, so that a later creation doesn't find it.
  AfxSetCreatingHost(this);
  LCommander* super = parent_ ? parent_->GetCommander() : nullptr;
  Rect rect = rectIn;
  // A side that is empty or inverted becomes 10 pixels, so that the window has a usable size.
  if (rect.bottom - rect.top < 1) rect.bottom = int16_t(rect.top + 10);
  if (rect.right - rect.left < 1) rect.right = int16_t(rect.left + 10);
  uint32_t kit = GetWindowAttributes() | (IsFloating() ? uint32_t(windAttr_Floating) : 0u);
  // The rectangle is the outer frame. The window is made at the content
  // that the frame of its kind leaves, so that its picture is allocated at
  // its size once; setting the structure then only corrects a frame that
  // the handler made otherwise.
  WindowClass windowClass;
  WindowAttributes windowAttributes;
  KitWindowKind(kit, &windowClass, &windowAttributes);
  Rect frame, content = rect;
  GetWindowClassStructureWidths(windowClass, windowAttributes, &frame);
  // Taking the frame off a rectangle no bigger than the frame would turn it inside out, so such a
  // one is used whole as the content. Otherwise, with a frame of 22 at the top and 0 elsewhere, a
  // rectangle from 0 to 100 gives content from 22 to 100.
  if (content.right - content.left > frame.left + frame.right &&
      content.bottom - content.top > frame.top + frame.bottom)
    content = Rect{int16_t(content.top + frame.top), int16_t(content.left + frame.left),
                   int16_t(content.bottom - frame.bottom), int16_t(content.right - frame.right)};
  AFXWindowHandler* handler = MakeHandler(kit, content, super);
  SetWindowBounds(handler->GetMacWindow(), kWindowStructureRgn, &rect);
  if (title) handler->SetText(title);
  AfxSetCreatingHost(nullptr);
  SetPaneID(id);
  handler->FinishCreate();
  PlaceOnScreen(handler);
  // Sent once the window has its title, ID and final place, and before it is shown, so OnCreate
  // can still arrange the contents unseen.
  SendMessage(WM_CREATE, 0, 0);
  HISize minimum{50, 50};
  SetWindowResizeLimits(handler->GetMacWindow(), &minimum, nullptr);
  // The two style bits tested here accept drops and show the window at once; CreateAtSavedPlace
  // sets the second one for a palette that was visible when saved.
  if (style & 0x10u) EnableDropTarget();
  if (style & 0x10000000u) ShowWindow(5);
  return 1;
}

bool AFXWindow::IsWindowZoomed() const {
  // A host without a window of its own counts as not zoomed.
  AFXWindowHandler* handler = HasOwnWindow() ? GetHandler() : nullptr;
  return handler && IsWindowInStandardState(handler->GetMacWindow(), nullptr, nullptr);
}

void AFXWindow::SetZoomed(bool zoomed) {
  AFXWindowHandler* handler = HasOwnWindow() ? GetHandler() : nullptr;
  if (!handler || zoomed == IsWindowZoomed()) return;
  // The size to zoom to has to be set before ZoomWindow, which moves the window to that standard
  // state. Zooming back needs no such step, as it returns to the user's own size.
  if (zoomed) handler->SetZoomedStateToFreeDesktop();
  ZoomWindow(handler->GetMacWindow(), zoomed ? inZoomOut : inZoomIn, false);
}

// CreateWindow gets its handler through this method, so a class that needs another kind of handler
// replaces just this step, as AFXMiniGluedWindow does.
AFXWindowHandler* AFXWindow::MakeHandler(uint32_t kitAttributes, const Rect& bounds, LCommander* super) {
  return new AFXWindowHandler(this, kitAttributes, bounds, super);
}

AFXWindowHandler* AFXMiniGluedWindow::MakeHandler(uint32_t kitAttributes, const Rect& bounds, LCommander* super) {
  return new AFXGluedWindowHandler(this, kitAttributes, bounds, super);
}

// Turns the exceptions of CreateFromResource into false. The window still belongs to the caller
// after a failure.
bool EmbedFromLayout(AFXWindow* window, int32_t resourceId, AFXHost* parent) {
  try {
    return window->CreateFromResource(resourceId, parent, true, -1) != 0;
  } catch (...) {
    return false;
  }
}

bool EmbedPanelPage(AFXWindow* page, int32_t resourceId, AFXHost* frame) {
  if (!EmbedFromLayout(page, resourceId, frame)) {
    // On failure the page is deleted here, so the caller must drop its pointer when the answer is
    // false.
    delete page;
    return false;
  }
  // With all four sides unbound, the page keeps its size when the frame around it changes.
  if (LPane* pane = page->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
  page->SendMessage(WM_INITDIALOG, 0, 0);
  return true;
}

int AFXWindow::CreateFromResource(int32_t resourceId, AFXHost* parent, bool embed, int32_t containerId) {
  SetParent(parent);
  AfxSetCreatingHost(this);
  LPane* pane = nullptr;
  try {
    if (embed && parent) {
      // There are three ways to get a pane: inside the parent (adopted if a child with this ID
      // exists, else built from the layout), through the hook for ID -1, or as a window of its
      // own.
      LPane* existing = parent->FindChildPane(resourceId);
      LView* container = containerId == -1 ? dynamic_cast<LView*>(parent->GetPane())
                                           : dynamic_cast<LView*>(parent->FindChildPane(containerId));
      if (existing) {
        pane = existing;
        AttachPane(existing, false);
      } else {
        // A new view needs a container: the parent's own pane for containerId -1, else the child
        // with that ID. One that is missing or isn't a view ends in an exception, not in a result
        // of 0.
        if (!container) throw kErrNilP;
        pane = BuildHostViewFromLayout(this, int16_t(resourceId), container, GetSuperCommander());
        if (!pane) throw kErrNilP;
        // The view built in another window's pane hears its controls as a
        // window of its own does: without it a page's clicks and edits
        // never reach the page.
        if (auto* source = dynamic_cast<AFXMessageSource*>(pane)) source->ListenToControls(dynamic_cast<LView*>(pane));
      }
    } else if (resourceId == -1) {
      // The hook has to make the pane under the parent; it is then looked up by this host's own
      // ID, not by the resource's.
      CreateFromResourceHook();
      if (parent) pane = parent->FindChildPane(paneID_);
      if (pane) AttachPane(pane, false);
    } else {
      LCommander* super = parent ? parent->GetCommander() : nullptr;
      AFXWindowHandler* handler = BuildHandlerFromLayout(this, GetWindowAttributes(), int16_t(resourceId), super);
      pane = handler;
      if (handler) {
        // Only this branch places the window and sends WM_CREATE; the embedded ways don't send it
        // from here.
        PlaceOnScreen(handler);
        SendMessage(WM_CREATE, 0, 0);
      }
    }
  } catch (...) {
    // Without this an exception would leave the host registered as the creating one, and the next
    // window made could be tied to it.
    AfxSetCreatingHost(nullptr);
    throw;
  }
  AfxSetCreatingHost(nullptr);
  // An embedded host has no handler and so gets no size limits.
  if (auto* handler = GetHandler()) {
    HISize minimum{50, 50};
    SetWindowResizeLimits(handler->GetMacWindow(), &minimum, nullptr);
  }
  return pane != nullptr;
}

void AFXWindow::DrawBackground() {
  AFXWindowHandler* handler = GetHandler();
  if (!handler) return;
  // The window's port stays the current one after this call.
  SetPortWindowPort(handler->GetMacWindow());
  Rect r;
  GetWindowPortBounds(handler->GetMacWindow(), &r);
  EraseRect(&r);
}

int AFXWindow::OnCreate(LPARAM) {
  if (window_) OnWindowCreated(window_);
  return 0;
}

LRESULT AFXWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      DrawBackground();
      // Answering 1 tells the sender that the background has been erased.
      return 1;
    case WM_CREATE:
      return OnCreate(lParam);
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}

// Document windows -------------------------------------------------------------------

AFXMDIWindow::AFXMDIWindow(AFXHost* parent) : AFXFrameWindow(parent) { gDocuments.push_back(this); }

AFXMDIWindow::~AFXMDIWindow() {
  // Erasing a window that OnDestroy has already removed changes nothing. The repeat and the two
  // resets below keep the globals from pointing at a deleted window when OnDestroy did not run.
  gDocuments.erase(std::remove(gDocuments.begin(), gDocuments.end(), this), gDocuments.end());
  if (gActive == this) gActive = nullptr;
  if (gNext == this) gNext = nullptr;
}

const std::vector<AFXMDIWindow*>& AfxDocumentWindows() { return gDocuments; }
AFXMDIWindow* AfxActiveDocumentWindow() { return gActive; }
// The result is a window's address only while one is active. During the close of the active window
// it can be 1, so test it against 0 and take the pointer from AfxActiveDocumentWindow.
intptr_t AfxActiveDocumentWord() { return gActive ? reinterpret_cast<intptr_t>(gActive) : gActiveWord; }
AFXMDIWindow* AfxNextDocumentWindow() { return gNext; }
AFXHost* AfxGetActiveDocumentHost() { return gActive; }

AFXMDIWindow* GetActiveMDIWindow() {
  // This goes by the order of windows on the screen, not by gActive, so the two can differ for a
  // while.
  return FindDocument(GetFrontWindowOfClass(kDocumentWindowClass, false), -1, nullptr);
}

AFXMDIWindow* GetNextMDIWindow(AFXHost* host) {
  // Looks behind the host's window, so the host itself is not found; null when it has no window.
  if (!host || !host->GetWindow()) return nullptr;
  return FindDocument(GetNextWindowOfClass(host->GetWindow()->GetMacWindow(), kDocumentWindowClass, false), -1,
                      nullptr);
}

void AFXMDIWindow::OnMDIActivate(bool flag) {
  // Losing the front place alone doesn't deactivate a document window. It stays active, for
  // instance while a palette is used, until another document window takes over or it closes.
  if (!flag) return;
  if (!active_) {
    // Sent before gActive changes, so code that runs during this message still sees the previous
    // active window there.
    SendMessage(WM_MDIACTIVATE, 1, reinterpret_cast<LPARAM>(this));
    gActive = this;
    active_ = true;
  }
  // The loop runs over a copy, because the messages it sends may lead to windows being added to or
  // taken from the list.
  for (AFXMDIWindow* other : std::vector<AFXMDIWindow*>(gDocuments))
    if (other != this && other->active_) {
      // The flag is cleared before the message, so a nested activation doesn't deactivate the same
      // window twice.
      other->active_ = false;
      other->SendMessage(WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(other));
    }
}

LRESULT AFXMDIWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MAC_WINDOWSELECTED) {
    OnMDIActivate(wParam != 0);
    return 1;
  }
  if (message == WM_MDIACTIVATE) {
    // The main frame follows the active document window: its font becomes the
    // current one and the panels and status panes follow its kind. A window
    // that closes as the last one tells it that none is left.
    AFXHost* main = AfxGetMainWnd();
    if (main && main != this) {
      // A window that becomes active reports itself. One that loses its place to another passes
      // its own address as lParam and reports nothing, since the new window has done so. Only the
      // close in OnDestroy sends 0 and 0, and with gActiveWord 0 the main frame hears that no
      // document is left.
      if (wParam)
        main->SendMessage(kMsgActiveWindowChanged, 0, reinterpret_cast<LPARAM>(this));
      else if (lParam == 0 && gActiveWord == 0)
        main->SendMessage(kMsgActiveWindowChanged, 1, 0);
    }
    return AFXWindow::WindowProc(message, wParam, lParam);
  }
  return AFXWindow::WindowProc(message, wParam, lParam);
}

int AFXMDIWindow::PreTranslateMessage(MSG_RECORD* record) {
  // The context's shortcuts apply while the keyboard target is one of the framework's message
  // sources; with another target the key takes the ordinary path.
  if (record && record->message == WM_KEYDOWN && context_ && dynamic_cast<AFXMessageSource*>(LCommander::GetTarget()))
    if (TranslateShortcutInContext(context_, contextRows_, record)) return 1;
  return AFXHost::PreTranslateMessage(record);
}

void AFXMDIWindow::SetCommandContext(const SShortcutDef* table, int32_t rowCount) {
  // The table is kept by address, not copied, so it must outlive its use here. A null table also
  // sets the row count to 0.
  context_ = table;
  contextRows_ = table ? rowCount : 0;
}

void AFXMDIWindow::OnDestroy() {
  if (gActive == this) {
    // While the closing window hears of its end, the global says whether
    // another document window remains (1) or not (0); the window that
    // comes next is named by its own global, never by this word.
    gNext = nullptr;
    // The first other window of the list is the fallback; the frontmost other document replaces it
    // below if there is one.
    for (AFXMDIWindow* d : gDocuments)
      if (d != this) {
        gNext = d;
        break;
      }
    if (AFXMDIWindow* front = FindDocument(GetFrontWindowOfClass(kDocumentWindowClass, false), -1, this)) gNext = front;
    gActive = nullptr;
    // This window is still in the list, so more than one entry means that another remains: two
    // entries give 1, one gives 0.
    gActiveWord = gDocuments.size() > 1 ? 1 : 0;
    // gActive, gNext and gActiveWord have to be set before this message, because its receivers
    // read them; the last two are cleared right after it.
    if (active_) SendMessage(WM_MDIACTIVATE, 0, 0);
    gActiveWord = 0;
    gNext = nullptr;
  }
  active_ = false;
  gDocuments.erase(std::remove(gDocuments.begin(), gDocuments.end(), this), gDocuments.end());
}

void AFXMDIWindow::OnFinalDetach() {
  // Comes before the base class's work, because a window without a pane has no placement to save.
  SaveWindowPlacement(this);
  AFXHost::OnFinalDetach();
}

int AFXMDIWindow::CreateMDI(const char* title, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  Rect r = rect;
  int32_t state = 0;
  // The saved place counts only when the caller passed rectDefault; an explicit rectangle is put
  // back after the load. Without a settings store r is still the caller's rectangle.
  if (LoadWindowPlacement(id, &r, &state) && !SameRect(rect, rectDefault)) r = rect;
  int result = CreateWindow(title, style, r, parent, id);
  return result;
}

int AFXMDIWindow::CreateFromResource(int32_t resourceId, AFXHost* parent, bool embed, int32_t containerId) {
  int r = AFXWindow::CreateFromResource(resourceId, parent, embed, containerId);
  if (auto* handler = GetHandler()) {
    HISize minimum{50, 50};
    SetWindowResizeLimits(handler->GetMacWindow(), &minimum, nullptr);
  }
  return r;
}

// Only the size of the rectangle passed in is used; its place is chosen here, and the size may
// shrink.
void AFXMDIWindow::CalcCascadePosition(Rect* rect) {
  Rect free;
  AfxGetFreeDesktopRect(nullptr, &free, rect);
  // The insets for a host that has no handler yet: a title bar of 22 and no other frame.
  int16_t l = 0, t = 22, r = 0, b = 0;
  if (AFXWindowHandler* h = GetHandler()) h->GetFrameInsets(&l, &t, &r, &b);
  int16_t width = int16_t(rect->right - rect->left), height = int16_t(rect->bottom - rect->top);
  int cx = (free.left + free.right) / 2, cy = (free.top + free.bottom) / 2;
  int16_t left = int16_t(free.left + l), top = int16_t(free.top + t);
  if (AFXMDIWindow* other = FindDocument(GetFrontWindowOfClass(kDocumentWindowClass, false), paneID_, this)) {
    Rect o;
    other->GetWindowRect(&o);
    // The step is about half a title bar to the right and two down. With l 0 and t 22, a window at
    // left 10, top 40 gives left 22, top 85.
    int nl = o.left + t / 2 + 1 + l, nt = o.top + t + 1 + t;
    // Past the middle of the free desktop on either axis, the cascade starts again at the top left
    // corner.
    if (nl <= cx && nt <= cy) left = int16_t(nl), top = int16_t(nt);
  }
  // At least 100 pixels stay free at the right and bottom, so that further windows have room to
  // step.
  width = int16_t(std::min<int>(width, free.right - 100 - left));
  height = int16_t(std::min<int>(height, free.bottom - 100 - top));
  *rect = Rect{top, left, int16_t(top + height), int16_t(left + width)};
}

// Glued palettes -------------------------------------------------------------------------

int AFXMiniGluedWindow::CreateAtSavedPlace(const char* title, uint32_t style, int32_t width, int32_t height,
                                           AFXHost* parent, int32_t id) {
  Rect client{0, 0, 0, 0};
  if (AFXHost* main = AfxGetMainWnd()) main->GetClientRect(&client);
  // The default place is the top left of the main window's client area, in the size asked for.
  // Saved values replace it key by key.
  Rect r{client.top, client.left, int16_t(client.top + height), int16_t(client.left + width)};
  int32_t state = 0;
  LoadWindowPlacement(id, &r, &state);
  // A palette saved as visible is shown on creation; with nothing saved, state stays 0 and the
  // caller's style decides.
  return CreateWindow(title, style | (state ? 0x10000000u : 0), r, parent, id);
}

void AFXMiniGluedWindow::OnFinalDetach() {
  SaveWindowPlacement(this);
  AFXHost::OnFinalDetach();
}

// Placements ---------------------------------------------------------------------------------

void ClampPlacement(Rect* r, const Rect& d) {
  // The size is settled first, because the limits of the place depend on it. In a desktop from 0
  // to 1000, a rectangle from 900 to 1300 keeps its width of 400 and moves to 600. The inner max
  // calls keep each upper limit from falling below the lower one, which std::clamp does not allow.
  int w = std::clamp<int>(r->right - r->left, 50, std::max(50, d.right - d.left));
  int h = std::clamp<int>(r->bottom - r->top, 50, std::max(50, d.bottom - d.top));
  int left = std::clamp<int>(r->left, d.left, std::max<int>(d.left, d.right - w));
  int top = std::clamp<int>(r->top, d.top, std::max<int>(d.top, d.bottom - h));
  *r = Rect{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)};
}

int LoadWindowPlacement(int32_t id, Rect* rect, int32_t* state) {
  // The rectangle is both the default and the result: each key missing from the store takes its
  // value from it. The answer is 1 whenever there is a store, even if nothing was saved for this
  // ID; HasSavedWindowPlacement tells the two apart.
  CProfileStore* store = AfxGetProfileStore();
  if (!store) return 0;
  int32_t left = store->GetInt(kPlacementSection, PlacementKey(id, "Left").c_str(), rect->left);
  int32_t top = store->GetInt(kPlacementSection, PlacementKey(id, "Top").c_str(), rect->top);
  int32_t width = store->GetInt(kPlacementSection, PlacementKey(id, "Width").c_str(), rect->right - rect->left);
  int32_t height = store->GetInt(kPlacementSection, PlacementKey(id, "Height").c_str(), rect->bottom - rect->top);
  if (state) *state = store->GetInt(kPlacementSection, PlacementKey(id, "State").c_str(), 0);
  // Values from the settings file may be anything: keep them in 16 bits
  // before they become a rectangle.
  auto clip = [](int64_t v) { return int16_t(std::clamp<int64_t>(v, -32000, 32000)); };
  // The sums are made in 64 bits: a left and a width of 2000000000 each would overflow 32 bits,
  // but here the right edge simply becomes 32000.
  Rect r{clip(top), clip(left), clip(int64_t(top) + height), clip(int64_t(left) + width)};
  Rect free;
  AfxGetFreeDesktopRect(nullptr, &free, &r);
  int cx = (free.left + free.right) / 2, cy = (free.top + free.bottom) / 2;
  // If a document window with this ID is already open, the new one steps away from it instead of
  // covering it: one at left 100, top 50 gives 111 and 71. Past the middle of the desktop it goes
  // to the top left corner.
  if (AFXMDIWindow* existing = FindDocument(GetFrontWindowOfClass(kDocumentWindowClass, false), id, nullptr)) {
    Rect o;
    existing->GetWindowRect(&o);
    int nl = o.left + 11, nt = o.top + 21;
    if (nl > cx || nt > cy) nl = free.left, nt = free.top;
    OffsetRect(&r, int16_t(nl - r.left), int16_t(nt - r.top));
  }
  // A place beyond the right edge is pulled back until its right side is 5 pixels inside: with
  // free.right 1024, 1100..1400 becomes 719..1019. ClampPlacement then settles the other sides and
  // the size.
  if (r.left > free.right - 5) OffsetRect(&r, int16_t(free.right - 5 - r.right), 0);
  if (r.top > free.bottom - 5) OffsetRect(&r, 0, int16_t(free.bottom - 5 - r.bottom));
  ClampPlacement(&r, free);
  *rect = r;
  return 1;
}

bool HasSavedWindowPlacement(int32_t id) {
  CProfileStore* store = AfxGetProfileStore();
  // A default that no saved edge can equal, since SaveWindowPlacement writes 16-bit edges; 0 would
  // not do, being a common left edge.
  constexpr int32_t kNone = INT32_MIN;
  return store && store->GetInt(kPlacementSection, PlacementKey(id, "Left").c_str(), kNone) != kNone;
}

void SaveWindowPlacement(AFXHost* window) {
  CProfileStore* store = AfxGetProfileStore();
  // Without a store or a pane nothing is written, and values saved earlier stay as they were.
  if (!window || !store || !window->GetPane()) return;
  Rect r;
  window->GetWindowRect(&r);
  int32_t id = window->GetPaneID();
  store->WriteInt(kPlacementSection, PlacementKey(id, "Left").c_str(), r.left);
  store->WriteInt(kPlacementSection, PlacementKey(id, "Top").c_str(), r.top);
  // Width and height are stored, not the right and bottom edges, to match what LoadWindowPlacement
  // reads.
  store->WriteInt(kPlacementSection, PlacementKey(id, "Width").c_str(), r.right - r.left);
  store->WriteInt(kPlacementSection, PlacementKey(id, "Height").c_str(), r.bottom - r.top);
  store->WriteInt(kPlacementSection, PlacementKey(id, "State").c_str(), window->IsWindowVisible() ? 1 : 0);
}
