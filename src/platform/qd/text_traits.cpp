/*
 * Reads the text-traits file into a map on first use, then serves copies of its records and
 * applies them to the current port. Records are stored with a font name only; LoadTextTraits turns
 * the name into a number, so it should run before SetPortTextTraits, which uses the number alone.
 */
#include "platform/qd/text_traits.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/data_dir.h"
#include "platform/qd/data_lines.h"
#include "platform/qd/qd_text.h"

namespace {

bool ToInt(const std::string& s, int base, long& out) {
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, base);
  // The whole string must be a number: "12x" fails, and so does an empty string, which strtol
  // alone would leave looking complete.
  return !s.empty() && end && *end == 0;
}

// data/text_traits.txt: "id | size | style | justification | mode | RRGGBB | font name".
const std::map<int16_t, TextTraitsRecord>& Traits() {
  static const std::map<int16_t, TextTraitsRecord> traits = [] {
    std::map<int16_t, TextTraitsRecord> out;
    std::ifstream in(vx::ApplicationDataDir() / "text_traits.txt");
    for (const std::vector<std::string>& f : qd_data::ReadFieldLines(in)) {
      // A malformed line is skipped and the others still load.
      if (f.size() != 7) continue;
      long id, size, style, just, mode, colour;
      if (!ToInt(f[0], 10, id) || !ToInt(f[1], 10, size) || !ToInt(f[2], 10, style) || !ToInt(f[3], 10, just) ||
          !ToInt(f[4], 10, mode) || !ToInt(f[5], 16, colour))
        continue;
      TextTraitsRecord r;
      r.size = int16_t(size);
      r.style = int16_t(style);
      r.justification = int16_t(just);
      r.mode = int16_t(mode);
      // Each byte widens to 16 bits: FF6402 gives 0xFFFF, 0x6464, 0x0202.
      r.color = RGBColor{uint16_t(((colour >> 16) & 255) * 257), uint16_t(((colour >> 8) & 255) * 257),
                         uint16_t((colour & 255) * 257)};
      CopyCStringToPascal(f[6].c_str(), r.fontName, 256);
      // A name of 255 characters puts this zero at index 256, the last byte of the array.
      r.fontName[r.fontName[0] + 1] = 0;
      // When an id occurs twice, the later line wins.
      out[int16_t(id)] = r;
    }
    return out;
  }();
  return traits;
}

}  // namespace

bool LoadTextTraits(int16_t id, TextTraitsRecord& record) {
  auto it = Traits().find(id);
  if (it == Traits().end()) return false;
  record = it->second;
  // Only the caller's copy gets the number; without a name it stays 0.
  if (record.fontName[0] > 0) GetFNum(record.fontName, &record.fontNumber);
  return true;
}

// Justification is not applied here; it remains for the caller to use.
void SetPortTextTraits(const TextTraitsRecord& record) {
  TextFont(record.fontNumber);
  TextSize(record.size);
  TextFace(record.style);
  TextMode(record.mode);
  RGBForeColor(&record.color);
}
