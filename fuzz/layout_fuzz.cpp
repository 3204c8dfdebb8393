// Feeds arbitrary bytes to the sfnt import as a font whose layout is read:
// GDEF classes, attachment points and carets, the GPOS and GSUB lookups,
// Apple's morph and kern tables, all turned into feature code. Any
// out-of-bounds access, leak or undefined behaviour is a finding; failing
// reads are expected.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/sfnt/sfnt_import.h"
#include "formats/sfnt/ttf_file.h"
#include "fuzz_input.h"
#include "model/font/font.h"
#include "opentype/ot_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > vxfuzz::kMaxInput) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  vx::TTF_FILE_RAM file(bytes.data(), int32_t(bytes.size()));
  FONT font(1);
  OT_DATA layout;
  vx::OTF_READER reader;
  reader.layout = &layout;
  vx::SFNTIMPORTNOTES notes;
  vx::ImportSfntFont(reader, &file, &font, nullptr, 0, vx::kTTIReadBinaryOT, &notes);
  return 0;
}
