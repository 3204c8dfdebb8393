// The faces behind the QuickDraw fonts (internal): the font list of
// data/fonts.txt, FreeType faces found through fontconfig, HarfBuzz fonts
// over them, a cache of rendered glyphs, and blending glyph coverage into
// a port in its text mode.
#pragma once

#include <hb.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/qd/qd_procs.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;

namespace qd_fonts {

struct GlyphImage {
  int32_t left = 0;  // from the pen to the bitmap's left edge
  int32_t top = 0;   // from the baseline up to the bitmap's top edge
  int32_t width = 0;
  int32_t rows = 0;
  std::vector<uint8_t> coverage;
  int32_t advance26 = 0;  // hinted advance, 26.6 pixels
  int32_t linear16 = 0;   // exact advance, 16.16 pixels
};

class FaceEntry {
 public:
  FaceEntry(FT_Face face, std::string path);
  ~FaceEntry();
  FaceEntry(const FaceEntry&) = delete;
  FaceEntry& operator=(const FaceEntry&) = delete;

  // Makes ppem the face's size (for FreeType and HarfBuzz alike).
  void SetPixelSize(int32_t ppem);
  const GlyphImage& Glyph(uint32_t glyphIndex);
  uint32_t GlyphIndex(char32_t c) const;
  FontInfo Metrics();
  hb_font_t* HarfBuzz() { return hb_; }
  FT_Face Face() const { return face_; }
  const std::string& Path() const { return path_; }

 private:
  FT_Face face_;
  std::string path_;
  hb_font_t* hb_ = nullptr;
  int32_t ppem_ = 0;
  // Rendered glyphs by (pixel size << 32 | glyph index).
  std::unordered_map<uint64_t, GlyphImage> cache_;
};

// Reads the font list and finds the interface font (once).
bool Initialise(std::string* error);
// The FreeType library the faces are opened with (null when FreeType
// cannot start).
FT_Library Library();
// The number of a listed name, of a generic family of fontconfig's
// ("sans-serif", "monospace"...) or of an installed family (0, and found
// false, for other names); without `beyondList`, of a listed name only.
int16_t NumberFromName(std::string_view name, bool* found = nullptr, bool beyondList = true);
// The family that draws text asked for by a name: a listed name's family,
// the desktop's family for a generic one, an installed family itself, the
// interface font for any other name.
std::string FamilyOfName(std::string_view name);
// The name of a listed number or of a family the finder knows.
std::string NameFromNumber(int16_t number);
// The numbers of the list, in its order.
std::vector<int16_t> ListedNumbers();

// The families beyond the list: the fonts activated for this process, which
// the font catalogue numbers. Its finder answers a number's family name
// and, when `face` is given, the family's face in a style (the catalogue
// keeps it); false for a number it does not know.
using FamilyFinder = bool (*)(int16_t number, Style style, std::string* name, FaceEntry** face);
void SetFamilyFinder(FamilyFinder finder);

// The face of a font number and style (bold and italic choose the face):
// a listed font, else a family the finder knows, else the interface font;
// throws 'nilP' when the interface font cannot be found.
FaceEntry& FaceFor(int16_t font, Style style);
// The pixel size of a port's text (its size, 12 for 0, times its scale).
int32_t PixelSizeOf(const GrafPort& port);
// Width each character gains from the styles a face does not draw.
int32_t StyleExtra(Style style);

// Blends a glyph into the port with its baseline origin at device pixel
// (x, y), in the port's text mode and colours, inside `clip`.
void DrawGlyph(GrafPort& port, const MacRegion& clip, const GlyphImage& glyph, int32_t x, int32_t y);
// A glyph placed on a line: its index and its pen position in device pixels.
struct PlacedGlyph {
  uint32_t index;
  int32_t x;
};
// Draws a line of glyphs of `face` (set to its size) with its baseline on
// device row y: in copy mode the line box from x0 to x1 is painted with the
// background colour first; outlined, shadowed and underlined styles are
// drawn here.
void DrawGlyphRun(GrafPort& port, FaceEntry& face, const std::vector<PlacedGlyph>& glyphs, int32_t x0, int32_t x1,
                  int32_t y, Style style);

// The glyph grown by one pixel on every side (outlined and shadowed text).
GlyphImage Dilate(const GlyphImage& glyph);
// Draws the underline of a run from device x0 to x1 on baseline y.
void DrawUnderline(GrafPort& port, const MacRegion& clip, int32_t x0, int32_t x1, int32_t y, int32_t thickness);

}  // namespace qd_fonts
