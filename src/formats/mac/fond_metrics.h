// Family metrics read back from a suitcase into a font: the kerning table
// of the style that serves a face, named through the font's own glyph
// names of the character codes (the same absolute codes the export writes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CMacFOND;
class FONT;

// Sets the style's kerning pairs on one master of the font (values in
// font units); pairs whose glyphs the font lacks are skipped. The number
// of pairs set.
int ImportFONDKerning(const CMacFOND& family, uint16_t style, const std::vector<std::string>& codeNames, FONT* font,
                      int master = 0);

// The same for face `face` of the suitcase at `path`, whose font program
// (sfnt or PFB bytes) names the codes. -1 when the face or its family is
// not there.
int ImportSuitcaseFaceKerning(const std::string& path, int face, const std::vector<uint8_t>& fontBytes, FONT* font);
