// Feeds arbitrary bytes to the metrics file readers, as an AFM file and as
// a PFM file (each refuses the other's form quickly). Any out-of-bounds
// access, leak or undefined behaviour is a finding; failing reads are
// expected.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/metrics/metrics_files.h"
#include "fuzz_input.h"
#include "model/font/font_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > vxfuzz::kMaxInput) return 0;
  {
    const std::string path = vxfuzz::WriteInput("input.afm", data, size);
    FONTINFO record;
    ReadAFM(&record, path.c_str());
  }
  {
    const std::string path = vxfuzz::WriteInput("input.pfm", data, size);
    FONTINFO record;
    ReadPFM(&record, path.c_str());
  }
  return 0;
}
