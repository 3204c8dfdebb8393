// The font's glyphs, classes and GSUB layout as a project text for
// Microsoft's Visual OpenType Layout Tool (VOLT); lines end with CR alone.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "opentype/ot_data.h"

struct VOLT_GLYPH {
  std::string name;
  std::vector<uint32_t> unicodes;
  bool hasData = false;     // the glyph has OpenType data
  uint16_t glyphClass = 0;  // 0 none, 1 base, 2 ligature, 3 mark, 4 component
  int32_t caretCount = 0;
};

struct VOLT_CLASS {
  std::string name;                  // the class name (before the colon)
  std::vector<std::string> members;  // member glyph names ("" for a glyph without one)
};

void WriteVoltProject(OT_DATA& data, std::ostream& out, const std::vector<VOLT_GLYPH>& glyphs,
                      const std::vector<VOLT_CLASS>& classes);
