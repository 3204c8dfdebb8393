// ClipToRect: narrows the current port's clip to a rectangle (within the
// clip there was) while it lives, and puts the old clip back after.
#pragma once

#include "platform/qd/port.h"
#include "platform/qd/region.h"

class ClipToRect {
 public:
  explicit ClipToRect(const Rect& r) : saved_(NewRgn()) {
    GetClip(saved_);
    RgnHandle clip = NewRgn();
    RectRgn(clip, &r);
    SectRgn(clip, saved_, clip);
    SetClip(clip);
    DisposeRgn(clip);
  }
  ~ClipToRect() {
    SetClip(saved_);
    DisposeRgn(saved_);
  }
  ClipToRect(const ClipToRect&) = delete;
  ClipToRect& operator=(const ClipToRect&) = delete;

 private:
  RgnHandle saved_;
};
