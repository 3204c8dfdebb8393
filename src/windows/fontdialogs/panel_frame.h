// CPanelFrame: the floating frame of one of the main frame's panels (the
// Masters, Layers and code-point map panels). It holds its page, made from
// the page's layout, sizes itself to it, only hides when closed (telling
// the main frame, kMsgFrameSetting with the panel's state number and 0), and
// passes the program's notifications and the command offers it is sent on
// to its page, so that the main frame can address the panel by its frame.
#pragma once

#include <cstdint>

#include "framework/dialogs.h"
#include "framework/windows.h"

class FMAIN;

class CPanelFrame : public AFXMiniWindow {
 public:
  CPanelFrame(AFXHost* parent, AFXDialog* page, int32_t pageLayout, int32_t stateNumber);
  ~CPanelFrame() override;
  int IsFloating() override { return 1; }
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPARAM lParam) override;
  void OnClose() override;
  void AfterFinalDetach() override { delete this; }
  // Sizes the frame to hold its page.
  void FitToPage();

  AFXDialog* page = nullptr;  // owned
  int32_t pageLayout = 0;
  int32_t stateNumber = 0;
  bool made = false;
};

// Makes the frame with its page over the main frame, hidden, at (x, y) in
// the main window; null (and nothing left) when the page cannot be made.
CPanelFrame* MakePanelFrame(FMAIN* frame, AFXDialog* page, int32_t layout, int32_t stateNumber, const char* captionKey,
                            int16_t x, int16_t y);

// A page sets its own height; its frame follows when it is a CPanelFrame.
void FitPanelFrameHeight(AFXHost* page, int32_t height);
