// Font window commands that bring files into glyphs and write glyphs out:
// files dropped on cells (pictures become the glyphs' background images,
// EPS and Illustrator files are added as outlines, anything else goes to
// the main frame to open), the EPS export of the selected glyphs, the
// window's encoding saved as a file, the
// template font made from the window's font, and the
// font's change callback, which tells the main frame about glyphs removed
// or renumbered while the window deletes glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFontChart;
class FCHART;
class FONT;

// The font's glyph event callback while the font window changes its glyph
// list: a removed glyph (code 1) sends kMsgGlyphDeleted (glyph, font) and
// renumbered glyphs (code 3) kMsgGlyphsReordered (glyph, font) to the main
// frame, each followed by the selection notice; other codes do nothing.
void FontChangeCallback(int code, FONT* font, intptr_t glyph);

// Files dropped on `cell` (the k-th file goes to cell + k): a picture that
// a converter reads becomes the background image of the cell's glyph, an
// ".eps" or ".ai" file is imported into it as outlines; an empty cell gets
// a new glyph first, deleted again when the file could not be read. Only
// regular files are read, and only by those two checked readers; every
// other path is handed back in `others` (it takes no cell). Answers how
// many glyphs changed.
int32_t ChartDropFiles(CFontChart* chart, int32_t cell, const std::vector<std::string>& paths,
                       std::vector<std::string>* others);

// The EPS files of the selected glyphs: with at most one selected cell the
// current cell's glyph goes to `chosenPath` itself; otherwise each
// selected glyph goes next to it, numbered by its cell (the name + three
// digits + the extension; the chosen name is never read as a format).
// Answers how many files were written.
int32_t SaveGlyphsAsEPS(FCHART* window, const std::string& chosenPath);
// ID_ACTION_SAVE_EPS: the save dialog, then SaveGlyphsAsEPS.
void ChartSaveEPS(FCHART* window);

// The encoding of the window: in a font mapped by glyph index one entry a
// glyph in glyph order (its name, or "_%d" with its index), else the
// font's encoding, written to `path` under `title` and `identifier`; the
// file then joins the encoding list and the window's mapping list.
// Answers whether it was written.
bool SaveWindowEncoding(FCHART* window, const std::string& path, const std::string& title, int32_t identifier);
// ID_FONT_SAVEENCODING: the save dialog in the user's "Encoding" folder,
// proposing "user<n>.enc" and the title "<font> #<n>", n one above the
// highest identifier of the encodings, then SaveWindowEncoding.
void ChartSaveEncoding(FCHART* window);

// ID_FONTSPECIAL_GENERATETEMPLATEFONT: the window's font becomes the
// template font ("template5.dat" of the user's "Data" folder), which is
// read again at once so that the empty cells of every font window show
// the new pictures. Answers whether the file was written.
bool ChartWriteTemplateFont(FCHART* window);
