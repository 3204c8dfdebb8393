// Floating mini frames: small frame windows that float above the document
// windows, hold one dialog as their content, snap to the main window's
// edges and to the panels above them while moved, and reopen where the
// user left them. CMiniFrameBase is the common base; CTTFrame the general
// container of a tool's panel (the glyph window's tool frame).
// ClampPanelPosition keeps a remembered panel position on the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/windows.h"

class AFXDialog;

// Distance in pixels within which a moved panel snaps to an edge.
inline constexpr int32_t kPanelSnapDistance = 3;

// The top-left corner of a panel (global coordinates) kept on the screen
// that holds it: at least 50 pixels inside the right and bottom edges,
// never above the top (below the menu bar) or left of the left edge.
void ClampPanelPosition(int32_t* x, int32_t* y);

// Snaps the rectangle a panel is moved to (the main window's local
// coordinates): its right, top and bottom edges to the free area's and
// then to the client area's when within kPanelSnapDistance; then under
// another panel whose horizontal extent holds its middle, with its left and
// right edges to that panel's. `panels` lists the other visible panels.
void SnapPanelRect(Rect* rect, const Rect& freeArea, const Rect& client, const std::vector<Rect>& panels);

class CMiniFrameBase : public AFXMiniWindow {
 public:
  using AFXMiniWindow::AFXMiniWindow;
  // A panel floats above the document windows: a click on a document goes
  // to the document, not to bringing it in front of the panel.
  int IsFloating() override { return 1; }
  // The frame is being moved to `global` (global coordinates): snaps it to
  // the main window and the other floating panels the main frame knows.
  virtual void AdjustMovingRect(Rect* global);

  int32_t contentResource = 0;  // the content dialog's layout
};

class CTTFrame : public CMiniFrameBase {
 public:
  using CMiniFrameBase::CMiniFrameBase;
  ~CTTFrame() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // Creates the frame around its content (made from contentResource, and
  // then started with WM_INITDIALOG); 0 when the content cannot be made,
  // and then no frame is left. The main frame's panel commands
  // (kMsgPanelCommand) sent to the frame go to the content.
  int Create(const char* title, uint32_t style, const Rect& rect, AFXHost* parent);
  int OnCreate(LPARAM lParam) override;
  // Closing only hides the frame; the owner destroys it.
  void OnClose() override;
  void OnSizeChanged(int32_t width, int32_t height);

  uint32_t closeNotification = 0;  // with kMsgFrameSetting to the main frame
  uint32_t closeMessage = 0;       // to the content
  int32_t fitContent = 0;
  int16_t insets[4] = {0, 0, 0, 0};  // top, left, bottom, right
  int16_t fixedHeight = 0, fixedWidth = 0;
  int16_t frameHeight = 0, frameWidth = 0;
  AFXDialog* content = nullptr;  // owned
  intptr_t value = 0;            // the opener's datum

 private:
  int32_t createFailed_ = 0;
};
