// Feeds arbitrary bytes to the resource-fork readers: as a resource map
// (its bitmap strikes parsed), as a suitcase file (a .dfont, MacBinary or
// AppleSingle file, told by its content) whose faces, family metrics and
// LWFN font program are read, and as the AppleDouble companion of a file.
// Any out-of-bounds access, leak or undefined behaviour is a finding;
// failing reads are expected.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/mac/fond_metrics.h"
#include "formats/mac/lwfn.h"
#include "formats/mac/mac_nfnt.h"
#include "formats/mac/suitcase_export.h"
#include "fuzz_input.h"
#include "model/font/font.h"
#include "platform/resource_map.h"

namespace {

// Every face of the suitcase at the path, its family metrics and the font
// program the file holds when it is an LWFN file.
void ReadSuitcase(const std::string& path) {
  for (int face = 0; face < 4; ++face) {
    std::vector<uint8_t> bytes;
    bool postScript = false;
    std::string detail;
    if (ReadSuitcaseFace(path, face, &bytes, &postScript, &detail) != 0) break;
    FONT font(1);
    ImportSuitcaseFaceMetrics(path, face, &font);
  }
  std::vector<uint8_t> pfb;
  ReadLWFN(path, &pfb);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > vxfuzz::kMaxInput) return 0;
  vx::ResourceMap map;
  if (vx::ResourceMap::Parse(data, size, &map) == noErr) {
    for (const vx::ResourceEntry& e : map.entries) {
      if (e.type == FourCC("NFNT") || e.type == FourCC("FONT")) CMacNFNT strike(e.data.data(), e.data.size());
    }
  }
  ReadSuitcase(vxfuzz::WriteInput("input.dfont", data, size));
  // The same bytes as the AppleDouble companion of an empty file.
  const std::string plain = vxfuzz::WriteInput("plain.suit", nullptr, 0);
  vxfuzz::WriteInput("._plain.suit", data, size);
  vx::ResourceMap companion;
  vx::ReadResourceFork(plain, vx::ForkContainer::kAppleDouble, &companion);
  ReadSuitcase(plain);
  return 0;
}
