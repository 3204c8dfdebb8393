// Copying pixels between pixmaps of any depth with QuickDraw's CopyBits:
// nearest-pixel scaling from the source to the destination rectangle, the
// transfer modes, an optional mask region, and colour conversion between
// depths. A copy into the current port's pixels goes through the port's
// bits procedure and is clipped to its visible and clip regions. Colour
// icons are PNG files in data/icons/.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/qd/qd_procs.h"

// Rectangles are in each pixmap's bounds coordinates (a port's local
// coordinates for its own pixels); the mask region in the destination's.
void CopyBits(const PixMap* srcBits, const PixMap* dstBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              RgnHandle maskRgn);
// Copies where the mask pixmap (1-bit or any depth: black counts) is set.
void CopyMask(const PixMap* srcBits, const PixMap* maskBits, const PixMap* dstBits, const Rect* srcRect,
              const Rect* maskRect, const Rect* dstRect);

// Moves the current port's pixels inside `r` by (dh, dv), clipped to `r`
// and to the port's visible and clip regions, and erases what the move
// uncovers; `updateRgn` (when given) receives that uncovered area, in
// local coordinates. Ports at a scale other than 1 move nothing: all of
// `r` is erased and reported.
void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn);

// A colour icon: 32-bit colour-word pixels and a 1-bit mask of the same size.
struct CIcon {
  PixMap iconPMap;
  PixMap iconMask;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> maskBits;
};
using CIconHandle = CIcon*;

// The 'cicn' resource of the resource chain, else the icon
// data/icons/<id>.png (pixels with alpha of 128 or more are in the mask),
// or none. The caller disposes of it.
CIconHandle GetCIcon(int16_t id);
// An icon from 0xAARRGGBB pixels.
CIconHandle NewCIconFromARGB(const uint32_t* argb, int32_t width, int32_t height);
void DisposeCIcon(CIconHandle icon);
// Draws the icon scaled into the rectangle of the current port.
void PlotCIcon(const Rect* r, CIconHandle icon);
