// Drawing pixmaps into ports: a plain scaled blit, the general draw of the
// drawing context (an image through Quartz, anything else through
// CopyBits), and the colour resets that make a blit copy colours unchanged.
// CPixMap::DrawComposited and CPixMap::MakePicture are defined beside them.
#pragma once

#include <cstdint>

#include "graphics/pixmap.h"

// Copies the pixmap's (sx, sy, sx + sw, sy + sh) onto the port's (x, y,
// x + w, y + h), scaling when the sizes differ; the current port when port
// is none. A mode of 0 or more resets the port colours first; a negative
// one (-1 - mode) keeps them, so the copy is coloured by the port.
void BlitPixMapToPort(CGrafPtr port, int32_t x, int32_t y, int32_t w, int32_t h, const CPixMap& pixmap, int32_t sx,
                      int32_t sy, int32_t sw, int32_t sh, int16_t mode);
// An image pixmap is drawn whole into (x, y, w, h) through Quartz, sharp;
// any other pixmap's (sx, sy) w x h is copied in the mode.
void DrawPixMapToPort(CGrafPtr port, int32_t x, int32_t y, int32_t w, int32_t h, const CPixMap& pixmap, int32_t sx,
                      int32_t sy, int16_t mode);
