// A headless window for the controls' text panes, with an undoer at the
// top of the commander chain, and input as a person gives it: keys, typed
// text, clicks at a text offset and pauses longer than a double click.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "controls/text/te32k.h"
#include "framework/afx_host.h"
#include "platform/kit/l_pane.h"
#include "support/undo_window_fixture.h"

using vx::display::InputEvent;

constexpr uint16_t kReturnKey = 0x24, kTabKey = 0x30, kBackspaceKey = 0x33, kForwardDeleteKey = 0x75, kLeftKey = 0x7B,
                   kRightKey = 0x7C, kDownKey = 0x7D, kUpKey = 0x7E;
constexpr uint32_t kShift = 0x0200;

class TE32KWindowTest : public UndoWindowTest {
 public:
  void TearDown() override {
    UndoWindowTest::TearDown();
    TE32KResetScrap();
  }

  // The global point of an offset's caret place, a little below its top.
  template <class Pane>
  Point PointOf(Pane* view, int32_t offset, int dx = 0) {
    TE32KHandle te = view->GetTE32KHandle();
    TE32KPoint p;
    TE32KPointOfOffset(offset, &p, te);
    Point q{int16_t(p.v - 3), int16_t(p.h + dx)};
    view->PortToGlobalPoint(q);
    return q;
  }
  template <class Pane>
  void ClickOffset(Pane* view, int32_t offset, int dx = 2, uint32_t modifiers = 0) {
    Point p = PointOf(view, offset, dx);
    h_.Mouse(InputEvent::kMouseDown, p.h, p.v, 1, modifiers);
    h_.Mouse(InputEvent::kMouseUp, p.h, p.v, 1, modifiers);
    h_.Run();
  }
  void Key(uint16_t code, uint32_t modifiers = 0) {
    h_.Key(code, modifiers);
    h_.Run();
  }
  void Type(const std::string& text) {
    h_.Type(text);
    h_.Run();
  }
  // A pause longer than a double click.
  void Pause() { AdvanceTestEventClock(2.0); }
  void Command(LCommander* view, CommandT command) {
    view->ProcessCommand(command);
    h_.Run();
  }
};

// The window with a dialog host bound to it, for the wrappers: SetUp makes
// the test's panes, shows the window and binds the host; TearDown unbinds it.
template <class Dialog>
class DialogWindowTest : public TE32KWindowTest {
 public:
  void SetUp() override {
    TE32KWindowTest::SetUp();
    MakePanes();
    window_->Show();
    h_.Run();
    dialog_.AttachPane(window_, false);
  }
  void TearDown() override {
    dialog_.Detach();
    TE32KWindowTest::TearDown();
    AfxResetHostGlobals();
  }

 protected:
  virtual void MakePanes() {}
  Dialog dialog_;
};
