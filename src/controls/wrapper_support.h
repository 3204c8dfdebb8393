// What the control wrappers share: the pane description of a control made
// at run time from a style, rectangle and parent, and the stopper that
// keeps a wrapper from hearing its pane while code changes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/afx_host.h"
#include "platform/kit/kit_types.h"

// The frame, ID, visibility (style bit 0x10000000) and bindings (bits 1,
// 2, 4 and 8) of a control in the parent's view; throws the integer 'nilP'
// when the parent has no view pane.
SPaneInfo WrapperPaneInfo(uint32_t style, const Rect& rect, int32_t id, AFXHost* parent);
// After the pane is made: enabled unless style bit 0x08000000 is set, and
// shown with bit 0x10000000.
void FinishWrapperPane(LPane* pane, uint32_t style);

// Stops the host hearing its pane while code changes it.
class StListeningStopper {
 public:
  explicit StListeningStopper(LListener* listener) : listener_(listener), was_(listener->IsListening()) {
    listener_->StopListening();
  }
  ~StListeningStopper() {
    if (was_) listener_->StartListening();
  }
  StListeningStopper(const StListeningStopper&) = delete;
  StListeningStopper& operator=(const StListeningStopper&) = delete;

 private:
  LListener* listener_;
  bool was_;
};
