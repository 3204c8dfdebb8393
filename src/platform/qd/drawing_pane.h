// What the drawing layer asks of a pane or window of the window platform:
// the port it draws into and its frame in that port's coordinates. The
// window platform's panes and windows answer it.
#pragma once

#include "platform/qd/port.h"

class DrawingPane {
 public:
  virtual ~DrawingPane() = default;
  // The port the pane draws into, or none when it has not got one (yet).
  virtual CGrafPtr GetMacPort() const = 0;
  // The pane's frame in its port's local coordinates; false when it has none.
  virtual bool CalcPortFrameRect(Rect& frame) const = 0;
};
