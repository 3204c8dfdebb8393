// Feeds arbitrary bytes to the Type 1 reader: PFB segments or PFA text, the
// eexec decryption, the font dictionary scanner, /Subrs and the charstring
// interpreter. Any out-of-bounds access, leak or undefined behaviour is a
// finding; failing reads are expected.
#include <cstddef>
#include <cstdint>

#include "formats/postscript/t1_font_import.h"
#include "fuzz_input.h"
#include "model/font/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > vxfuzz::kMaxInput) return 0;
  T1IMPORT reader(data, size);
  FONT* font = nullptr;
  ImportType1Font(reader, font, nullptr, kT1StandardEncodingId);
  delete font;
  return 0;
}
