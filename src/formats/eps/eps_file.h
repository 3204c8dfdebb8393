// EPS export and import of glyph outlines: one layer of a glyph written as a
// small EPS file with one-letter path operators defined in its own prolog,
// and the outline paths of such files (ours and drawing programs') read back
// into a contour or added to a glyph. Numbers are written and read in the C
// locale's notation whatever the user's locale.
#pragma once

#include <streambuf>

#include "framework/settings/options_fwd.h"

class CONTOUR;
class FONT;
class GLYPH;

// Multiplies every coordinate ReadEPS reads; ReadEPS may lower it (a wide
// bounding box) and it keeps its value from one read to the next. Callers
// that read without a target height divide by it to get PostScript units.
extern double EPSImportScale;
// Back to 10.0, its value at start (tests).
void ResetEPSImportScale();

// Writes `layer` of the glyph's own nodes (components are not written) to
// the buffer, scaled as the preference EditScaleEPS says. Without a font
// the em is 1000 units and the ascender 700. 1 when the stream is good
// after writing; 0, with nothing written, for a null glyph, a glyph without
// nodes or a stream that is not good.
int WriteEPS(std::streambuf* out, const FONT* font, const GLYPH* glyph, int layer,
             const OPTIONS& preferences = DefaultOptions());
// WriteEPS into a file, replaced only once the new text is complete.
int WriteEPSFile(const char* path, const FONT* font, const GLYPH* glyph, int layer,
                 const OPTIONS& preferences = DefaultOptions());

// Reads the outline paths of EPS data into a new contour of `layers`
// layers (its first layer holds the outline), or null when the data is not
// accepted (no "%!PS-Adobe-" header in the first 64 bytes, no bounding box
// or "%%EndProlog", a drawing operator short of operands, or a point that
// falls outside the 16-bit coordinate range). A target height above 0 fits
// the bounding box's height to that many units. The caller owns the result.
CONTOUR* ReadEPS(std::streambuf* in, int layers, int targetHeight);
CONTOUR* ReadEPSFile(const char* path, int layers, int targetHeight);

// Adds the outline of the EPS file to the glyph (or, for a null glyph, to
// glyph `index` of the font), fitted to the font's metrics as the
// preference EditScaleEPS says; the imported contours follow the existing
// ones and become the selection. A file read is one change of the glyph
// (model/font/glyph_change_scope.h). 1 when the file was read (even
// without a path), 0 when it was not or the glyph does not exist.
int ImportEPSIntoGlyph(FONT* font, int index, GLYPH* glyph, const char* path,
                       const OPTIONS& preferences = DefaultOptions());
