// Copies or combines a rectangle of one 1-bit image into another (scripts'
// Image.ImageBlt copies with it). The rectangle is clipped to both images,
// so nothing outside them is read or written; bad input does nothing.
#pragma once

#include <cstdint>

class IMAGE;

// Modes of BlockTransfer.
enum : int { kBltCopy = 0, kBltXor = 2, kBltAnd = 7, kBltOr = 36 };

// The width x height block at (sx, sy) of the source combined into the
// destination at (dx, dy). Negative positions shorten the block and move
// the other side's position on. Source and destination may be one image.
void BlockTransfer(IMAGE* destination, int dx, int dy, int64_t width, int64_t height, const IMAGE* source, int sx,
                   int sy, int mode);
