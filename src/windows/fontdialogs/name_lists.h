// Adding a font's glyph names to the program's standard name list (the
// font window's command ID_FONT_ADDNAMESTOLIST). The list maps names to Unicode values, so
// a glyph adds its name with its first Unicode value; a glyph without one,
// or whose name the list's line format cannot hold, is left out and shown
// in the names dialog afterwards. The list is written as "STANDARD.NAM"
// into the user's "Mapping" folder (read before the shipped one) and read
// back, so the program uses it at once.
#pragma once

#include <string>
#include <vector>

class FCHART;
class FONT;
class NAMETABLE;

struct NAMESADDED {
  int added = 0;
  int replaced = 0;
  std::vector<std::string> leftOut;  // names that have no value or cannot be written
};

// Adds every named glyph of the font, in glyph order, to the table: a name
// the table lacks with the glyph's first Unicode value; with `replace`, a
// name it has takes that value. The table's indexes are not rebuilt (the
// caller writes and reads it back).
NAMESADDED AddFontNamesToTable(NAMETABLE& table, const FONT& font, bool replace);

// The command: asks whether names in the list take the font's values
// (Yes, No, Cancel), adds the names to the program's list, writes it and
// shows the names left out. False when cancelled or when nothing could
// be written.
bool RunAddNamesToList(FCHART* window);
