// A kit window: the top view of a window of the window manager and a
// commander. It draws its panes on update, passes content clicks to the
// pane under the mouse, follows size changes through the panes' bindings,
// and when it becomes active gives the keyboard target back to the
// commander inside it that had it last.
#pragma once

#include <string>

#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_view.h"

class LWindow : public LView, public LCommander {
 public:
  // `bounds` is the content rectangle in global coordinates.
  LWindow(WindowClass windowClass, WindowAttributes attributes, const Rect& bounds, const std::string& title,
          LCommander* super);
  ~LWindow() override;

  WindowRef GetMacWindow() const { return window_; }
  static LWindow* FetchWindowObject(WindowRef window);
  CGrafPtr GetMacPort() const override;
  bool CalcPortFrameRect(Rect& frame) const override;

  void Show() override;
  void Hide() override;
  void Select();
  void DoSetBounds(const Rect& bounds);
  void SetDescriptor(const unsigned char* descriptor) override;
  void SetText(const std::string& utf8) override;
  std::string GetText() const override;

  // The close box and cmd_Close: AttemptClose asks, DoClose deletes.
  virtual void AttemptClose();
  virtual void DoClose();
  bool ObeyCommand(CommandT command, void* ioParam) override;
  // Tab and Shift-Tab move the target through the window's commander
  // panes in the panes' order.
  bool HandleKeyPress(const EventRecord& event) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;
  // A click in the content: the pane under the mouse takes it. The record's
  // point is global.
  void ClickContent(const EventRecord& record, UInt16 clickCount);
  // A click in the size box: the window manager resizes the window within
  // its size limits while the button is down. The record's point is global.
  virtual void ClickInGrow(const EventRecord& record);
  // The mouse moved to a global point (button up or down): the pane under
  // it, or the window itself, hears of it (MouseEnter, MouseWithin), and the
  // pane it left gets MouseLeave.
  virtual void MouseMoved(Point global, const EventRecord& record);
  // The wheel turned over a global point: the pane under it and then each
  // view around it, up to (not including) `stopAt`, are offered it until
  // one takes it (WheelSelf); false when none did.
  bool WheelAt(Point global, int32_t notches, bool horizontal, const LPane* stopAt = nullptr);

 protected:
  void ActivateSelf() override;

 private:
  static OSStatus HandleWindowEvent(EventHandlerCallRef call, EventRef event, void* data);
  WindowRef window_ = nullptr;
  EventHandlerRef handler_ = nullptr;
};
