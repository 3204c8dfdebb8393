// Panes: rectangles of a window that draw themselves and take clicks. A
// pane lies in its superview's image at a frame location and size, with
// bindings that make its sides follow the superview's when that is
// resized. Visibility, enabling and activity are each on, off or latent
// (on for the pane itself, but off through a superview). Coordinates
// called "port" are the window port's; panes draw in port coordinates.
#pragma once

#include <string>

#include "platform/carbon/carbon_events.h"
#include "platform/kit/kit_types.h"
#include "platform/kit/l_attachment.h"
#include "platform/qd/drawing_pane.h"

class LStream;
class LWindow;

class LPane : public virtual LAttachable, public DrawingPane {
 public:
  LPane();
  explicit LPane(const SPaneInfo& info);
  // Reads the pane's fields in this order: ID (32), width, height (16),
  // visible, enabled (8), four bindings (8 each, left top right bottom),
  // left, top (32), user value (32), superview flag (8: 1 puts the pane in
  // the view being built).
  explicit LPane(LStream* stream);
  ~LPane() override;

  PaneIDT GetPaneID() const { return paneID_; }
  void SetPaneID(PaneIDT id) { paneID_ = id; }
  int32_t GetUserCon() const { return userCon_; }
  void SetUserCon(int32_t value) { userCon_ = value; }
  LView* GetSuperView() const { return superView_; }
  virtual void PutInside(LView* superView, bool orient = true);
  LWindow* GetWindow() const;
  // Calls FinishCreateSelf once the whole tree is built.
  void FinishCreate();

  // Geometry.
  void GetFrameSize(SDimension16& size) const { size = frameSize_; }
  void GetFrameLocation(SPoint32& location) const;  // in port coordinates
  const SPoint32& GetFrameLocationInSuper() const { return frameLocation_; }
  void SetFrameBinding(const SBooleanRect& bindings) { bindings_ = bindings; }
  void GetFrameBinding(SBooleanRect& bindings) const { bindings = bindings_; }
  virtual void ResizeFrameBy(int16_t dw, int16_t dh, bool refresh);
  void ResizeFrameTo(int16_t width, int16_t height, bool refresh);
  virtual void MoveBy(int32_t dh, int32_t dv, bool refresh);
  // Places the frame at a point of the superview's image.
  void PlaceInSuperImageAt(int32_t h, int32_t v, bool refresh);
  virtual void AdaptToSuperFrameSize(int32_t dw, int32_t dh, bool refresh);
  CGrafPtr GetMacPort() const override;
  bool CalcPortFrameRect(Rect& frame) const override;
  bool CalcLocalFrameRect(Rect& frame) const { return CalcPortFrameRect(frame); }
  // The part of the frame that the superviews leave visible.
  bool CalcRevealedRect(Rect& revealed) const;
  virtual bool PointIsInFrame(int32_t h, int32_t v) const;
  void PortToGlobalPoint(Point& p) const;
  void GlobalToPortPoint(Point& p) const;

  // States.
  bool IsVisible() const { return visible_ == triState_On; }
  ETriState GetVisibleState() const { return visible_; }
  virtual void Show();
  virtual void Hide();
  void SetVisible(bool visible) { visible ? Show() : Hide(); }
  bool IsEnabled() const { return enabled_ == triState_On; }
  ETriState GetEnabledState() const { return enabled_; }
  virtual void Enable();
  virtual void Disable();
  bool IsActive() const { return active_ == triState_On; }
  virtual void Activate();
  virtual void Deactivate();
  // A superview's change reached the pane.
  virtual void SuperShow();
  virtual void SuperHide();
  virtual void SuperEnable();
  virtual void SuperDisable();
  virtual void SuperActivate();
  virtual void SuperDeactivate();

  // Drawing.
  // Makes the pane's port current, clipped to what it shows; false when it
  // shows nothing.
  virtual bool FocusDraw(LPane* subPane = nullptr);
  virtual void Draw(RgnHandle inSuperDrawRgn);
  void Refresh();
  void RefreshRect(const Rect& portRect);
  void DontRefresh();
  void UpdatePort();

  // Mouse.
  virtual void Click(SMouseDownEvent& event);
  virtual LPane* FindSubPaneHitBy(int32_t h, int32_t v) const;
  LPane* FindDeepSubPaneContaining(int32_t h, int32_t v) const;
  virtual void AdjustMouse(Point portPt, const EventRecord& event, RgnHandle mouseRgn);
  // The window's mouse-moved step: the pane under the mouse hears that the
  // mouse came in, then that it moves within; the pane it left, that it left.
  virtual void MouseEnter(Point portPt, const EventRecord& event) { (void)portPt, (void)event; }
  virtual void MouseLeave() {}
  virtual void MouseWithin(Point portPt, const EventRecord& event) { (void)portPt, (void)event; }
  // The mouse wheel turned `notches` (positive: away from the person, to see
  // what is above) over the pane or one of its sub panes; false passes it
  // on to the superview. A list or scroller scrolls.
  virtual bool WheelSelf(int32_t notches, bool horizontal) {
    (void)notches, (void)horizontal;
    return false;
  }
  // The pane that the mouse was last over (cleared when it dies).
  static LPane* GetLastPaneMoused() { return sLastPaneMoused; }
  static void SetLastPaneMoused(LPane* pane) { sLastPaneMoused = pane; }

  virtual LPane* FindPaneByID(PaneIDT id);
  // Values and texts; a plain pane keeps its descriptor and has no value.
  virtual int32_t GetValue() const { return 0; }
  virtual void SetValue(int32_t value) { (void)value; }
  virtual unsigned char* GetDescriptor(unsigned char* outDescriptor) const;
  virtual void SetDescriptor(const unsigned char* descriptor);
  // The whole text in UTF-8 (no 255-byte cut).
  virtual std::string GetText() const { return text_; }
  virtual void SetText(const std::string& utf8);

  // The pane last clicked (cleared when it dies).
  static LPane* GetLastPaneClicked() { return sLastPaneClicked; }
  // The click count of the click being handled (2 for a double click).
  static UInt16 GetClickCount() { return sClickCount; }
  static void SetClickCount(UInt16 count) { sClickCount = count; }

 protected:
  virtual void FinishCreateSelf() {}
  virtual void DrawSelf() {}
  virtual void ClickSelf(const SMouseDownEvent& event) { (void)event; }
  virtual void AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn);
  virtual void ShowSelf() {}
  virtual void HideSelf() {}
  virtual void EnableSelf() {}
  virtual void DisableSelf() {}
  virtual void ActivateSelf() {}
  virtual void DeactivateSelf() {}
  // Where the superview's image origin is in port coordinates.
  virtual SPoint32 ImageOriginInPort() const;
  friend class LView;

  PaneIDT paneID_ = PaneIDT_Undefined;
  SDimension16 frameSize_;
  SPoint32 frameLocation_;  // in the superview's image
  SBooleanRect bindings_;
  int32_t userCon_ = 0;
  LView* superView_ = nullptr;
  ETriState visible_ = triState_Off;
  ETriState enabled_ = triState_On;
  ETriState active_ = triState_On;
  std::string text_;
  bool finished_ = false;

 private:
  void InitFrom(const SPaneInfo& info);
  static LPane* sLastPaneClicked;
  static LPane* sLastPaneMoused;
  static UInt16 sClickCount;
};

// The superview that panes read from a stream go into while a layout is
// built (the kit's "default view").
LView* GetDefaultView();
void SetDefaultView(LView* view);
