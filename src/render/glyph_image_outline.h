// The glyph's background image and its outline, both ways: the outline
// rendered into the image, and the image traced back into contours (smooth
// curves, or the exact pixel edges). The glyph and font windows share them.
#pragma once

#include <memory>

#include "model/outline/contour.h"

class FONT;
class GLYPH;
struct OPTIONS;

// Renders the glyph's layer (with its components) into its background image
// at `size` pixels per em; false, and nothing changed, for a size below 1.
bool RenderGlyphIntoImage(GLYPH* glyph, int layer, const FONT* font, int size, const OPTIONS* preferences);

// The background image traced into curves with the tracer settings, placed
// in font units over the image's rectangle and given to every layer of the
// glyph; null when the glyph has no image or nothing could be traced.
std::unique_ptr<CONTOUR> TraceGlyphImageCurves(GLYPH* glyph, const OPTIONS& options);

// The background image's pixel edges as contours, given to every layer of
// the glyph; null when the glyph has no image or no pixel is set.
std::unique_ptr<CONTOUR> TraceGlyphImagePixels(GLYPH* glyph);
