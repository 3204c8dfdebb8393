// Feeds arbitrary bytes to the signature readers: as a DSIG table, whose
// signatures are then decoded as PKCS #7 SignedData, and as BER-encoded
// SignedData directly (certificates, signer infos, time stamps). Any
// out-of-bounds access, leak or undefined behaviour is a finding; failing
// reads are expected.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/sfnt/ttf_file.h"
#include "fuzz_input.h"
#include "signing/dsig_table.h"
#include "signing/pkcs7.h"

namespace {

void DecodeSignedData(const uint8_t* data, size_t size) {
  vx::PKCS7_SignedData signedData;
  vx::DecodeFromMemory(signedData, data, int32_t(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > vxfuzz::kMaxInput) return 0;
  DecodeSignedData(data, size);
  std::vector<uint8_t> bytes(data, data + size);
  vx::TTF_FILE_RAM in(bytes.data(), int32_t(bytes.size()));
  vx::MY_TT_FONT font;
  vx::DSIG_TABLE table(&font, uint32_t(bytes.size()), 0, 0);
  table.inputFile = &in;
  if (!table.Read()) return 0;
  for (const vx::SignatureRecord& s : table.signatures) DecodeSignedData(s.bytes.data(), s.bytes.size());
  return 0;
}
