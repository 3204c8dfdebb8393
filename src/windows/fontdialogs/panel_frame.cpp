// The floating frame of the main frame's Masters, Layers and map panels.
#include "windows/fontdialogs/panel_frame.h"

#include <algorithm>
#include <climits>
#include <string>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "framework/window_messages.h"
#include "platform/bundle.h"
#include "platform/kit/l_pane.h"
#include "platform/kit/l_view.h"

CPanelFrame::CPanelFrame(AFXHost* parent, AFXDialog* p, int32_t layout, int32_t state)
    : AFXMiniWindow(parent), page(p), pageLayout(layout), stateNumber(state) {}

CPanelFrame::~CPanelFrame() {
  delete page;
  page = nullptr;
}

int CPanelFrame::OnCreate(LPARAM lParam) {
  if (AFXMiniWindow::OnCreate(lParam) < 0) return -1;
  if (!page || !EmbedFromLayout(page, pageLayout, this)) {
    delete page;
    page = nullptr;
    return -1;
  }
  // The page keeps its own size: the frame is fitted to it, not it to the
  // frame.
  if (auto* view = dynamic_cast<LView*>(page->GetPane())) {
    view->SetFrameBinding(SBooleanRect{false, false, false, false});
    // The layout was built in the frame's first size: the page takes the
    // size its controls need, with the layout's margin on every side.
    int32_t left = INT32_MAX, top = INT32_MAX, right = 0, bottom = 0;
    for (const LPane* sub : view->GetSubPanes()) {
      const SPoint32& at = sub->GetFrameLocationInSuper();
      SDimension16 size;
      sub->GetFrameSize(size);
      left = std::min(left, at.h);
      top = std::min(top, at.v);
      right = std::max(right, at.h + size.width);
      bottom = std::max(bottom, at.v + size.height);
    }
    if (right > 0 && bottom > 0) view->ResizeFrameTo(int16_t(right + left), int16_t(bottom + top), false);
  }
  made = true;
  return 0;
}

void CPanelFrame::FitToPage() {
  if (!page || !page->GetPane()) return;
  // The page's own size, not the part of it the frame shows now.
  SDimension16 size;
  page->GetPane()->GetFrameSize(size);
  const Rect inner{0, 0, size.height, size.width};
  Rect outer, client;
  GetWindowRect(&outer);
  GetClientRect(&client);
  // The frame's title bar and edges stay as they are around the page.
  const int32_t chromeWidth = (outer.right - outer.left) - (client.right - client.left);
  const int32_t chromeHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
  page->MoveWindow(Rect{0, 0, int16_t(inner.bottom - inner.top), int16_t(inner.right - inner.left)});
  SetWindowPos(0, 0, inner.right - inner.left + chromeWidth, inner.bottom - inner.top + chromeHeight, 1);
}

void CPanelFrame::OnClose() {
  ShowWindow(0);
  SendFrameSetting(stateNumber, 0);
}

LRESULT CPanelFrame::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The program's notifications and command offers are the page's.
  if (page && ((message & 0xF0000000u) == kWindowMessageClass || message == WM_COMMAND))
    return page->SendMessage(message, wParam, lParam);
  return AFXMiniWindow::WindowProc(message, wParam, lParam);
}

CPanelFrame* MakePanelFrame(FMAIN* frame, AFXDialog* page, int32_t layout, int32_t stateNumber, const char* captionKey,
                            int16_t x, int16_t y) {
  if (!frame) {
    delete page;
    return nullptr;
  }
  auto* panel = new CPanelFrame(frame, page, layout, stateNumber);
  const std::string title = vx::BundleCopyLocalizedString(captionKey, captionKey);
  if (!panel->CreateWindow(title.c_str(), 0x80C80100u, Rect{y, x, int16_t(y + 100), int16_t(x + 100)}, frame, 0) ||
      !panel->made) {
    if (AfxIsLiveHost(panel))
      panel->DestroyWindow();
    else
      delete panel;
    return nullptr;
  }
  panel->page->SendMessage(WM_INITDIALOG, 0, 0);
  panel->FitToPage();
  panel->ShowWindow(0);
  return panel;
}

void FitPanelFrameHeight(AFXHost* page, int32_t height) {
  if (!page || !page->GetPane()) return;
  SDimension16 size;
  page->GetPane()->GetFrameSize(size);
  page->SetWindowPos(0, 0, size.width, height, 1);
  if (auto* frame = dynamic_cast<CPanelFrame*>(page->GetParent())) frame->FitToPage();
}
