// Kit panes that share a window's space between two panes: CSplitterView
// ('cspL'), a bar with a small grip that keeps a split ratio (stored per
// window title in the settings' "Appearance" section) and lays the panes
// out around itself; and the divider placards CDividerPane ('CDvd', an
// upper and a lower pane) and CHDividerPane ('CDvH', a left and a right
// pane), which move the border when dragged and broadcast the new size.
#pragma once

#include <cstdint>
#include <string>

#include "controls/panels/global_port.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_broadcaster.h"
#include "platform/kit/l_view.h"
#include "platform/qd/pattern.h"

class CSplitterView : public LView {
 public:
  // The view's fields, then movable, keepFirst, keepSecond (8 bits each),
  // thickness (16), container, first pane (32), a skipped 16-bit value,
  // second pane (32) and another skipped 16-bit value.
  explicit CSplitterView(LStream* stream);
  ~CSplitterView() override;

  // Finds the container and the panes, works out the ratio (a stored one
  // of 4 bytes replaces it for a movable view); once, with a window.
  void Resolve();
  // Lays the panes out for the ratio; `forced` ignores keepFirst and
  // keepSecond.
  void LayOut(float newRatio, bool forced);
  void AdaptToSuperFrameSize(int32_t dw, int32_t dh, bool refresh) override;
  // The settings key: the printable characters of the window's title, "H"
  // or "V", "SplitRatio".
  std::string RatioKey() const;
  // The grip: 8 pixels long, centred on the bar, inset 1 across it (port
  // coordinates).
  Rect GripRect() const;

  uint8_t vertical = 0;
  uint8_t movable = 1;
  uint8_t keepFirst = 0;
  uint8_t keepSecond = 0;
  int16_t thickness = -1;
  int32_t containerId = 0;
  int32_t pane1Id = 0;
  int32_t pane2Id = 0;
  LView* container = nullptr;
  LPane* pane1 = nullptr;
  LPane* pane2 = nullptr;
  float ratio = 0;
  uint8_t centred = 0;
  int16_t collapsed = 0;

 protected:
  void FinishCreateSelf() override;
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;
  void AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) override;

 private:
  void DrawOutline(GrafPtr port, int32_t userData);
  void DragOutline(Point point, int32_t userData);
  int32_t Along(const Rect& r) const { return vertical ? r.right - r.left : r.bottom - r.top; }
  Rect outline_{};
  Rect limits_{};
  Point lastMouse_{};
  TGlobalPort<CSplitterView>* port_ = nullptr;
  bool resolved_ = false;
};

// The two dividers share their drag and their resolving.
class CDividerBase : public LPlacard, public LListener {  // LControl broadcasts
 public:
  // The placard's fields, then the two pane IDs (32 bits each).
  explicit CDividerBase(LStream* stream);
  ~CDividerBase() override;
  void ListenToMessage(MessageT, void*) override {}
  // Sets the two panes' sizes along the split axis (a percentage of the
  // container when `absolute` is 0) and broadcasts the pane ID with the
  // first size.
  virtual void SetDividerPosition(int32_t first, int32_t second, bool absolute) = 0;

  int32_t pane1Id = 0;
  int32_t pane2Id = 0;
  LView* pane1 = nullptr;
  LView* pane2 = nullptr;
  LView* container = nullptr;
  PixPatHandle pattern = nullptr;

 protected:
  // The container (the superview of the divider's superview) and the two
  // panes in it; throws 'asrt' when a pane is missing or no view.
  void Resolve();
  void ClickSelf(const SMouseDownEvent& event) override;
  // The band dragged (container coordinates) and the area where it draws.
  virtual Rect StartBand(const Rect& container, const Rect& divider) const = 0;
  virtual Rect LimitArea(const Rect& container) const = 0;
  virtual void MoveBand(Point delta) = 0;
  virtual void ApplyBand(const Rect& container) = 0;
  void DrawBand(GrafPtr port, int32_t userData);
  void DragBand(Point point, int32_t userData);
  Rect ContainerRect() const;

  Rect band_{};
  Rect limit_{};
  Point lastMouse_{};
  Point origin_{};  // the container's top left in global coordinates
  TGlobalPort<CDividerBase>* port_ = nullptr;
};

class CDividerPane : public CDividerBase {
 public:
  using CDividerBase::CDividerBase;
  void SetDividerPosition(int32_t first, int32_t second, bool absolute) override;

 protected:
  Rect StartBand(const Rect& container, const Rect& divider) const override;
  Rect LimitArea(const Rect& container) const override;
  void MoveBand(Point delta) override;
  void ApplyBand(const Rect& container) override;
};

class CHDividerPane : public CDividerBase {
 public:
  using CDividerBase::CDividerBase;
  void SetDividerPosition(int32_t first, int32_t second, bool absolute) override;

 protected:
  Rect StartBand(const Rect& container, const Rect& divider) const override;
  Rect LimitArea(const Rect& container) const override;
  void MoveBand(Point delta) override;
  void ApplyBand(const Rect& container) override;
};
