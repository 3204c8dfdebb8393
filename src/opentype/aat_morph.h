// Apple's morph tables ('morx' and the older 'mort') turned into GSUB
// lookups and features of the layout holder: noncontextual subtables
// become single substitutions, ligature subtables ligature substitutions
// (the ligatures their state machines can make, enumerated). Other kinds
// of subtable are not converted.
#pragma once

#include <cstdint>

class FONT;
class OT_DATA;

// Options word: low 16 bits the import level (1: the vertical 'mort' form
// alone; below 16 unmapped features are dropped, from 16 on they get
// generated tags); 0x10000 refuses components carrying U+200C or U+200D;
// 0x20000 leaves out ligatures that begin with glyphs they do not consume.
enum : uint32_t { kMorphRefuseJoiners = 0x10000, kMorphNoContextual = 0x20000 };

// Reads the table and adds its features; runs only while the holder has
// no feature blocks. Returns 0, or -1 for a malformed table (nothing is
// added). Throws OT_EXCEPTION when data ends inside a subtable; what was
// added before stays.
int ImportMorph(OT_DATA& data, FONT* font, const uint8_t* bytes, uint32_t length, bool isMorx, uint32_t options);
