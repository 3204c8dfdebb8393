// The glyph as a filled shape: filled into a drawing context for printing
// and previews, blended antialiased in a colour, and turned into rasters (a
// 1-bit pixmap, packed bits, the glyph's background image, an 8-bit
// coverage buffer, a small 32-bit icon). Every routine works on a private
// copy of the glyph prepared for filling.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <cstdint>
#include <vector>

#include "base/rect.h"
#include "framework/settings/options_fwd.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"

class CPixMap;
class DRAWPARAMS;
class FLATTENER;
class FONT;
class GLYPH;
class PixPatBrush;
class VIEWMAP;
class WEIGHTVECTOR;
struct GLYPHREF;

// A FreeType outline with its own storage; the device box of its points
// (26.6) is accumulated as it is built.
struct GLYPHFTOUTLINE {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
  __RECT<long> box = __RECT<long>::Empty();
  // Valid until the vectors change.
  FT_Outline Outline();
};

// Builds the outline of the prepared copy through params, whose view has
// been scaled by 64 (device coordinates in 26.6, y as the device has it).
// Open contours are left out while they are not filled; with a clip (26.6
// too), a cubic whose control box lies wholly outside becomes a line.
void BuildGlyphFTOutline(const GLYPH* copy, const DRAWPARAMS* params, double slant, const __RECT<long>* clip,
                         GLYPHFTOUTLINE* out);
// FreeType's antialiased coverage (256 levels) of the outline in a
// width x height buffer of the given pitch, rows top first: row r is device
// row r. The outline's points are turned over into FreeType's upward plane
// on the way (they stay so), so that curves are flattened as FreeType
// flattens the font itself.
bool RenderCoverage(GLYPHFTOUTLINE* outline, int width, int height, int pitch, uint8_t* buffer);

// A view mapping of identity.
void InitScaleOffset(VIEWMAP* view);
// The colour word of hue, lightness and saturation (0 to 1), alpha 255.
COLORWORD HSLColour(double hue, double lightness, double saturation);
// The flattener's visibility test: whether a piece's box meets the
// context's clip region (always, without one).
int ClipVisibleTest(const __RECT<long>& box, AFXDC* dc);
// Runs the flattener and fills (polygons) or strokes (polylines) what it
// gives; the points are freed.
void DrawFlattened(FLATTENER& flat, AFXDC* dc, bool fill);
// The same as the flattener's filter, its context the drawing context.
int FlattenerVisible(const __RECT<long>& box, void* context);
// The bounds of the port's clip region (left, top, right, bottom).
void GetPortClipBounds(CGrafPtr port, __RECT<long>* rect);

// Flags of DrawGlyphForPrint.
enum : uint32_t { kFillNoOutline = 0x1, kFillByRaster = 0x2, kFillRemoveOverlap = 0x4 };
// The pen value that means no pen at all.
inline PixPatBrush* const kNoPen = reinterpret_cast<PixPatBrush*>(0xFFFF);

// pen null: stock pen 7 (none while outlines are smoothed); kNoPen: none;
// brush null: black. Overlap removal failures are thrown as integers.
void DrawGlyphForPrint(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen, PixPatBrush* brush,
                       const FONT* font, double slant, uint32_t flags);
// A new 1-bit pixmap of the glyph (ink set), or null without an outline
// (the box then empty). Without boxGiven the box becomes the glyph's device
// box, one pixel wider and taller.
CPixMap* RenderGlyphToPixMap(GLYPHREF* ref, DRAWPARAMS* params, __RECT<short>* box, bool boxGiven, const FONT* font,
                             double slant);
// The pixmap's bits (rows top first, even row bytes) copied into *buffer
// (malloc'd when null; the caller frees it); answers their size, 0 without
// an outline.
int32_t RenderGlyphToBits(GLYPHREF* ref, DRAWPARAMS* params, uint8_t** buffer, __RECT<short>* box, bool boxGiven,
                          const FONT* font, double slant);
// Makes the glyph's background image from its outline at `size` pixels per
// em of unitsPerEm; the image rectangle is the glyph's box in font units.
void RasterizeGlyphToImage(GLYPHREF* ref, DRAWPARAMS* layerAndWeights, int size, const FONT* font, int unitsPerEm);
// Stores a width x height coverage buffer (pitch width, rows top first) of
// the glyph fitted into the size as its cached preview.
void RenderGlyphGrey(GLYPHREF* ref, uint32_t size, const FONT* font, int emSize, const WEIGHTVECTOR* weights,
                     const OPTIONS& preferences = DefaultOptions());
// Blends the glyph antialiased in the colour at opacity percent into the
// context's own pixmap (made when missing), or pixel by pixel when none can
// be had.
void DrawGlyphInPreview(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, COLORWORD colour, const FONT* font, double slant,
                        int opacity);
// A new side x side 32-bit icon of the glyph, or null.
CPixMap* MakeGlyphIcon(GLYPHREF* ref, const FONT* font, int emSize, bool selected, int side,
                       const WEIGHTVECTOR* weights, const OPTIONS& preferences = DefaultOptions());
// Adds the contour's path (flags 0x1 closed contours only, 0x2 open only)
// to the Quartz context, y flipped within the port bounds, and draws it:
// fill when (flags & 0x30000) is 0x10000, fill and stroke for 0x30000,
// stroke otherwise.
void AddGlyphPathToQuartz(CGContextRef context, const Rect& portBounds, const GLYPH* contour, const DRAWPARAMS* params,
                          uint32_t flags);
