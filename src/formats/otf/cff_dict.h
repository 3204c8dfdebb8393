// The DICT and INDEX structures of CFF tables as the compiled font's
// post-processing reads and writes them (the glyph names, ForceBold, the
// subroutines): DICT entries with their operand bytes, and INDEX data made
// with the smallest offset size that holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::cff {

struct DictEntry {
  std::vector<uint8_t> operands;  // raw bytes
  std::vector<int32_t> values;    // integer operands (reals read as 0)
  int op = -1;                    // 0..21, or 1200 + n for "12 n"
};

// The entries of DICT data; false for bytes that are no DICT.
bool ReadDict(const uint8_t* d, size_t size, std::vector<DictEntry>& out);

// Appends a 32-bit big-endian value.
void Put32(std::vector<uint8_t>& out, uint32_t v);
// Appends a DICT operand in five bytes (29 and the value): an offset written
// so leaves the DICT's length the same whatever its value.
void PutOffset(std::vector<uint8_t>& out, uint32_t v);
// Appends a DICT operator (0..21, or 1200 + n for "12 n").
void PutOperator(std::vector<uint8_t>& out, int op);

// An INDEX of the items, with the smallest offset size that holds them.
std::vector<uint8_t> MakeIndex(const std::vector<std::string>& items);

}  // namespace vx::cff
