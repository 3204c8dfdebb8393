// The DICT and INDEX structures of CFF tables as the compiled font's
// post-processing reads and writes them (the glyph names, ForceBold, the
// subroutines): DICT entries with their operand bytes, and INDEX data made
// with the smallest offset size that holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/sfnt/cff_reader.h"

namespace vx::cff {

struct DictEntry {
  std::vector<uint8_t> operands;  // raw bytes
  std::vector<int32_t> values;    // integer operands (reals read as 0)
  int op = -1;                    // 0..21, or 1200 + n for "12 n"
};

// The entries of DICT data; false for bytes that are no DICT.
bool ReadDict(const uint8_t* d, size_t size, std::vector<DictEntry>& out);

// The start of a CFF table: its name, Top DICT, string and global
// subroutine INDEXes, where each of the last three starts and where what
// follows them starts, and the Top DICT's entries.
struct HEAD {
  vx::CFF_INDEX names, top, strings, gsubrs;
  uint32_t topStart = 0, stringStart = 0, gsubrStart = 0, restStart = 0;
  std::vector<DictEntry> topDict;
};
// False for a table that is no CFF of version 1, whose INDEXes leave it, or
// whose Top INDEX does not hold exactly one DICT.
bool ReadHead(const std::vector<uint8_t>& cff, HEAD& out);

// Appends a 32-bit big-endian value.
void Put32(std::vector<uint8_t>& out, uint32_t v);
// Appends a DICT operand in five bytes (29 and the value): an offset written
// so leaves the DICT's length the same whatever its value.
void PutOffset(std::vector<uint8_t>& out, uint32_t v);
// Appends a DICT operator (0..21, or 1200 + n for "12 n").
void PutOperator(std::vector<uint8_t>& out, int op);

// An INDEX of the items, with the smallest offset size that holds them.
std::vector<uint8_t> MakeIndex(const std::vector<std::string>& items);
// The same of `count` items that stay where they are.
std::vector<uint8_t> MakeIndex(const std::string_view* items, size_t count);

}  // namespace vx::cff
