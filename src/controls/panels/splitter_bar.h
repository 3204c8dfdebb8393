// CSplitterBar: a thin host between two sibling hosts of a window. Dragging
// it shows a grey outline in the screen's overlay; on release the bar
// moves, keeping the offset at which it was grabbed (within its limits), the two neighbours are resized to meet it and
// the parent hears kMsgSplitterMoved. Subclasses act after a move in
// OnSplitterMoved.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/panels/global_port.h"
#include "framework/afx_host.h"

class CSplitterBar : public AFXHost {
 public:
  CSplitterBar();
  ~CSplitterBar() override;

  int CreateBar(const Rect& rect, AFXHost* parent, int32_t id);
  // Remembers the panes, places the bar after the first (plus the gap) and
  // works out the limits from the limit panes (the panes themselves when
  // none), kept `leadMargin` and `trailMargin` away.
  void SetPanes(AFXHost* first, AFXHost* second, AFXHost* firstLimit, AFXHost* secondLimit);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnSplitterMoved() {}

  Rect barRect{};
  Rect lastDragRect{};
  Rect dragRect{};
  int32_t dragging = 0;
  AFXHost* pane1 = nullptr;
  AFXHost* pane2 = nullptr;
  int32_t minPos = 0;
  int32_t maxPos = 0;
  // 1: a horizontal bar between an upper and a lower pane, moving up and
  // down; 0: a vertical bar moving left and right.
  int32_t movesVertically = 1;
  int32_t leadMargin = 0;
  int32_t trailMargin = 0;
  int32_t liveLayout = 1;
  int32_t gap = 0;
  std::unique_ptr<TGlobalPort<CSplitterBar>> overlay;

 protected:
  enum FeedbackMode { kStart, kMove, kEnd };
  void Feedback(Point local, FeedbackMode mode);
  void LayOutPanes();
  void DrawOutline(GrafPtr port, int32_t userData);
  int32_t Thickness() const { return 4 - gap; }

 private:
  // The mouse's distance from the bar's leading edge when it was grabbed.
  int32_t grab_ = 0;
};

// Frames the port's bounds with the grey pattern and a 2-by-2 pen: the
// outline of a dragged splitter.
void FrameDragOutline(GrafPtr port);
