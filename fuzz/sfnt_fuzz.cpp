// Feeds arbitrary bytes to the sfnt reader, writes what was read and reads
// the result again. Any out-of-bounds access or undefined behaviour is a
// finding; failing reads are expected.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/sfnt/ttf.h"
#include "formats/sfnt/ttf_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  vx::TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
  // The last byte chooses between whole and on-demand glyph loading.
  uint32_t options = (size && (data[size - 1] & 1)) ? vx::TTF::kLoadGlyphsOnDemand : 0;
  vx::TTF font(options);
  font.inputFile = &in;
  font.Read();
  vx::TTF_FILE_RAM out(4096);
  try {
    if (!font.WriteTo(&out)) return 0;
  } catch (int) {  // name strings beyond 64 KB
    return 0;
  }
  vx::TTF again;
  vx::TTF_FILE_RAM back(out.GetBuffer(), out.GetLength());
  again.inputFile = &back;
  again.Read();
  return 0;
}
