// Feeds arbitrary bytes to the readers of the older formats: BDF bitmap
// fonts, Inkvale databases and IKV record files, IK and PNT outline fonts
// (each refuses the others' forms quickly). Any out-of-bounds access, leak
// or undefined behaviour is a finding; failing reads are expected.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/legacy/bdf_font.h"
#include "formats/legacy/digitized.h"
#include "formats/legacy/ikv_reader.h"
#include "formats/sfnt/ttf_file.h"
#include "fuzz_input.h"
#include "model/font/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > vxfuzz::kMaxInput) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream in(text);
    int result = 0;
    std::unique_ptr<BDFFONT> bdf(ReadBDFFont(in, &result));
  }
  {
    std::vector<uint8_t> bytes(data, data + size);
    vx::TTF_FILE_RAM file(bytes.data(), int32_t(bytes.size()));
    IKVREADER reader(&file);
    std::unique_ptr<FONT> font(reader.ImportFont());
  }
  {
    const std::vector<uint8_t> bytes(data, data + size);
    DIGITIZEDREADER reader;
    FONT* font = nullptr;
    reader.ReadIk(bytes, &font, nullptr);
    delete font;
    font = nullptr;
    DIGITIZEDREADER pnt;
    pnt.ReadPnt(bytes, &font, nullptr);
    delete font;
  }
  {
    // The character tables that come beside IK and PNT files.
    std::istringstream ik(text);
    std::vector<CHARDEF> table;
    ReadIkCharTable(ik, &table);
    std::istringstream pnt(text);
    std::vector<CHARLISTENTRY> list;
    ReadPntCharList(pnt, &list);
  }
  return 0;
}
