// What the imaging engines hand back and share: output bitmaps (a PixMap
// record with its own zero-filled pixel block), wrapped rasteriser rows for
// conversion into them, the process-wide current colour table and the two
// grey ramps of the kit engine, drawing through a callback into an
// offscreen world, trimming a bitmap to its inked pixels, and temporary
// font files for fonts held in memory.
#pragma once

#include <cstdint>

#include "platform/qd/port.h"
#include "render/engines/fie_types.h"

// A bitmap of `depth` for the pixel box: rows padded to 8 bytes, indexed
// depths 2 to 8 with the current colour table, depth 1 and direct depths
// with none. Null when memory runs out.
PixMap* NewEngineBitmap(int16_t depth, const Rect& box);
// A copy of a rasteriser's rows (depth 1 or 8) as a bitmap with bounds
// (0, 0, height, width); bottom-up rows are turned over. Null without
// pixels or memory.
PixMap* WrapPixelRows(int16_t depth, int32_t width, int32_t height, int32_t rowLength, const uint8_t* pixels,
                      bool bottomUp);
// A new output bitmap of `depth` for the box holding a rasteriser's rows
// (depth 1 or 8, of the box's size; `rowsTable` colours 8-bit rows, else
// the current table does), converted by CopyBits: 0, or -108 without memory.
int32_t RowsToEngineBitmap(int16_t depth, const Rect& box, int16_t rowsDepth, int32_t rowLength, const uint8_t* rows,
                           bool bottomUp, CTabHandle rowsTable, PixMap** out);
// Frees the pixels, then the record; null is accepted.
void DisposeEngineBitmap(PixMap* bitmap);

// A system colour table by resource ID: 1, 2, 4, 8 the standard tables,
// 32 + depth the grey ones (40: index 0 white, 255 black), 64 + depth the
// standard ones again. Null for other IDs.
CTabHandle GetCTable(int16_t id);
// The colour table given to every indexed bitmap the engines make.
CTabHandle CurrentColorTable();
void SetCurrentColorTable(const FIEColorTableSpec& tableSpec);
// The kit engine's ramps, built once: 17 entries (coverage 0 to 16) and 65
// entries (0 to 64), white first, black last.
void BuildGreyRamps();
CTabHandle GreyRamp17();
CTabHandle GreyRamp65();

// An offscreen world with the platform's depth for `depth` (1 below 2, 32
// otherwise); DisposeEngineWorld accepts null.
GWorldPtr NewEngineWorld(int16_t depth, const Rect& rect);
void DisposeEngineWorld(GWorldPtr world);
using EngineDrawProc = void (*)(void* arg);
// Erases the bitmap's box in a world (the given one, or a new one 32
// pixels larger on every side), lets the callback draw at the glyph origin
// and copies the box into the bitmap.
void DrawIntoBitmap(PixMap* bitmap, EngineDrawProc draw, void* arg, GWorldPtr world);

// Set pixels between two columns of a row, or two rows of a column (both
// ends included): 1 bits at depth 1, nonzero bytes at depth 8; other
// depths and places outside the bitmap count 0.
int32_t CountRowPixels(const PixMap& bitmap, int32_t xFrom, int32_t xTo, int32_t y);
int32_t CountColumnPixels(const PixMap& bitmap, int32_t yFrom, int32_t yTo, int32_t x);
// Shrinks the rectangle (in the bitmap's coordinates) to its set pixels;
// false with (0, 0, 0, 0) when none is set.
bool TrimBitmapBounds(const PixMap& bitmap, Rect* rect);
bool IsEmptyRect(const Rect& rect);

// Writes the bytes to a new file of the process's private temporary folder
// (made with mode 0700 and removed at exit), created exclusively; a file
// that cannot be completely written is removed. noErr, or a status.
OSErr WriteTemporaryFontFile(const void* data, uint32_t count, FSSpec* fileSpec);
