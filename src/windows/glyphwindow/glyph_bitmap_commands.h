// The glyph window's background bitmap: loaded from and saved to picture
// files (the checked readers and writers of graphics/picture_files.h),
// created by rendering the glyph, copied to the clipboard as a picture, and
// traced into contours by the outline tracer and the pixel tracer (the
// traced contours are appended to every layer, selected). Also the EPS
// import command, which asks for a file and adds its outline.
#pragma once

#include <cstdint>

#include "framework/commands/command_ids.h"

class AFXHost;
class FGEDIT;
class FONT;
class GLYPH;

bool GlyphBitmapCommand(FGEDIT* window, uint32_t id);
bool GlyphBitmapState(FGEDIT* window, uint32_t id, bool* enabled);

// The commands one by one; each answers 1 when it changed something (or,
// for the save and copy, wrote the picture).
int32_t GlyphOpenBitmap(FGEDIT* window);
int32_t GlyphSaveBitmap(FGEDIT* window);
int32_t GlyphCopyBitmap(FGEDIT* window);
int32_t GlyphCreateBitmap(FGEDIT* window);
int32_t GlyphTraceBitmap(FGEDIT* window);
int32_t GlyphPixelTrace(FGEDIT* window);

// Asks for an EPS file and adds its outline to the glyph (or, for a null
// glyph, to glyph `index` of the font); messages when it cannot be read or
// holds no path. 1 when a file was read.
int32_t ImportEPSFromDialog(FONT* font, int index, GLYPH* glyph, AFXHost* parent);
