// The framework's window hosts: AFXWindow owns a kit window; AFXMDIWindow is
// a document window (in the list of document windows, activated one at a
// time with 0xF0000069, placed at its saved or cascaded place);
// AFXMiniWindow a small floating frame; AFXMiniGluedWindow a palette that
// glues to its neighbours and only hides when closed. Placements persist in
// the settings section "AFXWindowPos" as ID_Left, ID_Top, ID_Width,
// ID_Height and ID_State.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/afx_host.h"
#include "framework/event_loop.h"

class AFXWindowHandler;

class AFXWindow : public AFXHost {
 public:
  explicit AFXWindow(AFXHost* parent = nullptr);
  virtual int IsFloating() { return 0; }
  virtual uint32_t GetWindowAttributes() { return 0x3F620000u; }
  // Builds the window from the layout of the resource ID; -1 takes the
  // pane that the host's ID finds under its parent. Embedded: a view in
  // the parent's pane (or its child `containerId`).
  virtual int CreateFromResource(int32_t resourceId, AFXHost* parent, bool embed, int32_t containerId);
  virtual void OnWindowCreated(LWindow*) {}
  virtual void DrawBackground();
  virtual void CreateFromResourceHook() {}
  // Creates the window: `rect` is its outer frame in global coordinates.
  int CreateWindow(const char* title, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id);
  int OnCreate(LPARAM lParam) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  AFXWindowHandler* GetHandler() const;
  // Whether the window fills the work area (its zoomed state); zooms it
  // to the free desktop or back to the user's size.
  bool IsWindowZoomed() const;
  void SetZoomed(bool zoomed);

 protected:
  // The kit object that shows the window.
  virtual AFXWindowHandler* MakeHandler(uint32_t kitAttributes, const Rect& bounds, LCommander* super);
};

// Builds `window` as a view in `parent`'s pane from its layout: false when
// the layout cannot be read (its builder throws) or the build fails.
bool EmbedFromLayout(AFXWindow* window, int32_t resourceId, AFXHost* parent);

// Builds a floating panel's page in its frame from the page's layout, keeps
// the page's own size when the frame is resized, and initialises it. When
// the page cannot be built it is deleted and false is answered.
bool EmbedPanelPage(AFXWindow* page, int32_t resourceId, AFXHost* frame);

class AFXFrameWindow : public AFXWindow {
 public:
  using AFXWindow::AFXWindow;
  void AfterFinalDetach() override { delete this; }
};

class AFXMDIWindow : public AFXFrameWindow {
 public:
  explicit AFXMDIWindow(AFXHost* parent = nullptr);
  ~AFXMDIWindow() override;
  virtual void OnMDIActivate(bool flag);
  // rectDefault asks for the saved or cascaded place.
  int CreateMDI(const char* title, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id);
  int CreateFromResource(int32_t resourceId, AFXHost* parent, bool embed, int32_t containerId) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int PreTranslateMessage(MSG_RECORD* record) override;
  void OnDestroy() override;
  void OnFinalDetach() override;
  void SetCommandContext(const SShortcutDef* table, int32_t rowCount);
  void CalcCascadePosition(Rect* rect);
  bool IsActive() const { return active_; }

 private:
  bool active_ = false;
  const SShortcutDef* context_ = nullptr;
  int32_t contextRows_ = 0;
};

class AFXMiniWindow : public AFXFrameWindow {
 public:
  using AFXFrameWindow::AFXFrameWindow;
  uint32_t GetWindowAttributes() override { return 0x58620000u; }
};

class AFXMiniGluedWindow : public AFXWindow {
 public:
  using AFXWindow::AFXWindow;
  int IsFloating() override { return 1; }
  uint32_t GetWindowAttributes() override { return 0x5E620000u; }
  int CreateAtSavedPlace(const char* title, uint32_t style, int32_t width, int32_t height, AFXHost* parent, int32_t id);
  void OnClose() override { ShowWindow(0); }
  void OnFinalDetach() override;

 protected:
  AFXWindowHandler* MakeHandler(uint32_t kitAttributes, const Rect& bounds, LCommander* super) override;
};

// Document windows in creation order, and the active one.
const std::vector<AFXMDIWindow*>& AfxDocumentWindows();
// The active document window; while a closing one is told of its end the
// global "holds 1" (another document window remains) or 0, and
// AfxNextDocumentWindow names the window that will be active next.
AFXMDIWindow* AfxActiveDocumentWindow();
intptr_t AfxActiveDocumentWord();
AFXMDIWindow* AfxNextDocumentWindow();
AFXHost* AfxGetActiveDocumentHost();
// The frontmost document window, and the next one behind a window.
AFXMDIWindow* GetActiveMDIWindow();
AFXMDIWindow* GetNextMDIWindow(AFXHost* host);

int LoadWindowPlacement(int32_t id, Rect* rect, int32_t* state);
// Whether the settings hold a placement saved for the window of that id.
bool HasSavedWindowPlacement(int32_t id);
void SaveWindowPlacement(AFXHost* window);
// Whether the person put the window of that id where it stands (dragged it
// by its title bar, in this run or an earlier one): its place is theirs,
// which the program keeps instead of placing the window itself.
bool WindowPlacedByUser(int32_t id);
// Notes that, and saves the window's placement at once.
void NoteWindowPlacedByUser(AFXHost* window);
// Brings a rectangle read from the settings back onto the free desktop:
// at least 50 by 50, at most the desktop, inside it.
void ClampPlacement(Rect* rect, const Rect& desktop);
