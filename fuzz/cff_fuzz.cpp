// Feeds arbitrary bytes to the CFF reader as a "CFF " table: its INDEXes,
// DICTs, charset, encoding, FDSelect and the Type 2 interpreter. Any
// out-of-bounds access or undefined behaviour is a finding; failing reads
// are expected.
#include <cstddef>
#include <cstdint>

#include "formats/sfnt/cff_reader.h"
#include "model/font/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  FONT font(1);
  vx::CFF_READER reader;
  reader.ImportCFFBytes(data, uint32_t(size), &font, nullptr);
  return 0;
}
