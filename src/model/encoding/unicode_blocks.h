// The Unicode block table: 95 records, each with its bit of the OS/2
// Unicode ranges (what the sfnt writer counts coverage by) and the script
// group the automatic kerning classes sort glyphs by (0 for symbols and
// marks that join any script, -1 for blocks that take no part).
#pragma once

#include <cstdint>

struct UNICODEBLOCK {
  int32_t bit;    // OS/2 ulUnicodeRange bit; -1 only on the closing "Reserved" record
  int32_t group;  // script group of the kerning classes
  uint32_t first;
  uint32_t last;
  const char* name;
};

// The record at index i (0 to 94); null from 95 on.
const UNICODEBLOCK* GetUnicodeBlock(int i);
// The script group of a Unicode value: that of the first block holding it,
// -1 when none does (and for 0xFFFF and 0xFFFFFFFF).
int32_t UnicodeScriptGroup(uint32_t u);
