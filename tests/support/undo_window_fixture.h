// A headless screen with one document window whose commander chain starts
// at an application commander holding an undoer, and an event dispatcher:
// the setting in which the text panes are typed into, clicked and undone.
// The window's bounds are the fixture's argument.
#pragma once

#include <gtest/gtest.h>

#include "platform/carbon/clipboard.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_event_dispatcher.h"
#include "platform/kit/l_window.h"
#include "support/window_harness.h"

class UndoWindowTest : public ::testing::Test {
 public:
  explicit UndoWindowTest(const Rect& bounds = Rect{60, 60, 420, 560}) : bounds_(bounds) {}

  void SetUp() override {
    ASSERT_TRUE(h_.Open(640, 480));
    ResetClipboard();
    app_ = new LCommander(nullptr);
    undoer_ = new LUndoer;
    app_->AddAttachment(undoer_);
    dispatcher_ = new LEventDispatcher;
    window_ = new LWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, bounds_, "Text", app_);
  }
  void TearDown() override {
    delete window_;
    delete dispatcher_;
    delete app_;
    ResetClipboard();
    h_.Close();
  }

  WindowHarness h_;
  LCommander* app_ = nullptr;
  LUndoer* undoer_ = nullptr;
  LEventDispatcher* dispatcher_ = nullptr;
  LWindow* window_ = nullptr;

 private:
  Rect bounds_;
};
