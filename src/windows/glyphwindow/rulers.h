// The glyph window's rulers: a horizontal ruler above the canvas, a
// vertical one at its left and the corner box where they meet. They are
// scaled in font units through the canvas's view, mark the advance (and
// the vertical metrics), and a press on them makes a new guide or hint at
// the canvas's edge and hands the drag to the canvas's tool for it; the
// corner box starts the tool that places two guides at once. A context
// click opens the rulers' menu.
//
// A press marks the ruler as pressed (drawn inverted, menu closed) and the
// ruler keeps the mouse until the button comes up, passing the moves and
// the release to the canvas; the release clears the mark.
#pragma once

#include <cstdint>

#include "framework/afx_host.h"
#include "framework/commands/command_ids.h"

class AFXDC;
class FGEDIT;
class VIEWMAP;

// The rulers' context menu in the workspace.
inline constexpr int16_t kRulersMenuID = IDR_CONTEXT_RULERS;
// The thickness of the rulers in pixels: the vertical ruler holds a label
// of five characters across.
inline constexpr int16_t kRulerThickness = 20;
inline constexpr int16_t kVRulerWidth = 32;

// Label period and tick step of a ruler, in ticks of 10 font units.
struct RulerSpacing {
  int32_t label = 10;
  int32_t step = 1;
};
// The spacing of the horizontal (vertical: false) ruler for the view.
RulerSpacing ComputeRulerSpacing(const VIEWMAP& view, bool vertical);

namespace cframe {

class RULERBASE : public AFXHost {
 public:
  explicit RULERBASE(AFXHost* parent = nullptr) : AFXHost(parent) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  FGEDIT* frame = nullptr;
  int32_t pressed = 0;

 protected:
  virtual void OnPress(uint32_t flags, Point point) = 0;
  virtual void Draw(AFXDC& dc, const Rect& client) = 0;
  void OnContextClick(Point point);
  // Passes a move or the release of a ruler drag to the canvas.
  void ForwardToCanvas(uint32_t message, WPARAM flags, Point point);
  // The press bookkeeping shared by the three: false when nothing shows.
  bool BeginPress();
  void EndPress();
  void Paint();
};

class HRULER : public RULERBASE {
 public:
  explicit HRULER(AFXHost* parent = nullptr) : RULERBASE(parent) {}

 protected:
  void OnPress(uint32_t flags, Point point) override;
  void Draw(AFXDC& dc, const Rect& client) override;
};

class VRULER : public RULERBASE {
 public:
  explicit VRULER(AFXHost* parent = nullptr) : RULERBASE(parent) {}

 protected:
  void OnPress(uint32_t flags, Point point) override;
  void Draw(AFXDC& dc, const Rect& client) override;
};

class LEFTTOP : public RULERBASE {
 public:
  explicit LEFTTOP(AFXHost* parent = nullptr) : RULERBASE(parent) {}

 protected:
  void OnPress(uint32_t flags, Point point) override;
  void Draw(AFXDC& dc, const Rect& client) override;
};

}  // namespace cframe
