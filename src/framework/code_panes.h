// The place of a pane that a dialog built in code puts into its window's
// view: its ID, its frame in the view and the view.
#pragma once

#include <cstdint>

#include "platform/kit/kit_types.h"

inline SPaneInfo PaneInfoIn(LView* view, int32_t id, int32_t left, int32_t top, int32_t width, int32_t height) {
  SPaneInfo info;
  info.paneID = id;
  info.left = left;
  info.top = top;
  info.width = int16_t(width);
  info.height = int16_t(height);
  info.superView = view;
  return info;
}
