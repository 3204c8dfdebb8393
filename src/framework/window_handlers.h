// The kit objects that show framework windows and views on screen. A
// handler owns nothing of the program's logic: it turns the kit's calls
// (activation, closing, drawing, keys, commands and their states) into
// framework messages for its host and tells the host when it goes away.
#pragma once

#include <cstdint>

#include "framework/afx_host.h"
#include "framework/message_source.h"
#include "platform/kit/l_view.h"
#include "platform/kit/l_window.h"

// The kit's window attribute words (PowerPlant's bits).
enum : uint32_t {
  windAttr_Modal = 0x80000000u,
  windAttr_Floating = 0x40000000u,
  windAttr_Regular = 0x20000000u,
  windAttr_CloseBox = 0x10000000u,
  windAttr_TitleBar = 0x08000000u,
  windAttr_Resizable = 0x04000000u,
  windAttr_SizeBox = 0x02000000u,
  windAttr_Zoomable = 0x01000000u,
  windAttr_ShowNew = 0x00800000u,
  windAttr_Enabled = 0x00400000u,
  windAttr_Targetable = 0x00200000u,
};

// The window class and manager attributes of a kit attribute word.
void KitWindowKind(uint32_t kitAttributes, WindowClass* windowClass, WindowAttributes* attributes);

// Tells a live host that its pane is going away (the final detach).
class AFXHostLink {
 public:
  explicit AFXHostLink(AFXHost* host) : host_(host), serial_(host ? host->Serial() : 0) {}
  AFXHost* Host() const;
  void PaneGone(LPane* pane);

 private:
  AFXHost* host_;
  uint64_t serial_;
};

class AFXWindowHandler : public LWindow, public AFXMessageSource {
 public:
  AFXWindowHandler(AFXHost* host, uint32_t kitAttributes, const Rect& bounds, LCommander* super);
  ~AFXWindowHandler() override;

  AFXHost* GetHost() const { return link_.Host(); }
  void AttemptClose() override;
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;
  bool HandleKeyPress(const EventRecord& event) override;
  bool AllowBeTarget(LCommander* newTarget) override;
  uint32_t KitAttributes() const { return kitAttributes_; }
  // The window's frame insets: left, top, right, bottom.
  void GetFrameInsets(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) const;
  // A document window dragged by its title bar stays within the free
  // desktop and is then pushed out from under bars docked at the screen's
  // left and top edges; true when it was dragged this way (floating and
  // modal windows are left to the window manager).
  bool DragWithinFreeDesktop(Point start);
  // The zoomed state: the free desktop less the frame, within the
  // window's largest size.
  void SetZoomedStateToFreeDesktop();
  bool forwardCommands = false;

 protected:
  void ActivateSelf() override;
  void DeactivateSelf() override;
  void DrawSelf() override;
  void BeTarget() override;
  void DontBeTarget() override;
  // Kit attribute bits that the system window was made without (a glued
  // panel resizes itself, with no size box of the system).
  void AddKitAttributes(uint32_t bits) { kitAttributes_ |= bits; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef call, EventRef event, void* data);
  AFXHostLink link_;
  uint32_t kitAttributes_;
  EventHandlerRef handler_ = nullptr;
};

// The content view of a host inside a window built by others: a kit view
// that can hold the keyboard target.
class AFXView : public LView, public LCommander, public AFXMessageSource {
 public:
  AFXView(AFXHost* host, const SPaneInfo& pane, const SViewInfo& view, LCommander* super);
  ~AFXView() override;
  AFXHost* GetHost() const { return link_.Host(); }
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;
  bool HandleKeyPress(const EventRecord& event) override;

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;

 private:
  AFXHostLink link_;
};

// Where a window dragged to `s` (its structure) moves so that it does not
// stay under docked bars: `r` is the screen's available area and `d` the
// free desktop; an edge between the two goes to the free desktop's edge.
void PushOutFromDockedBars(const Rect& s, const Rect& r, const Rect& d, int* dh, int* dv);

// The window-list-changed flag (the Window menu rebuilds when it is set).
bool AfxWindowListChanged();
void AfxSetWindowListChanged(bool changed);
