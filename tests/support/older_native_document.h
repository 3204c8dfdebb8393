// Small documents of the older native variant (.kza), built record by
// record: two glyphs "A" (an outline that may call subroutines) and "B" (a
// component of "A"), a kerning pair A-B of -30, and the end records.
#pragma once

#include <cstdint>
#include <string>

#include "platform/byte_order.h"

namespace kzatest {

inline std::string Record(int id, const std::string& data = "") {
  std::string r(4, '\0');
  vx::PutU16LE(reinterpret_cast<uint8_t*>(r.data()), uint16_t(id));
  vx::PutU16LE(reinterpret_cast<uint8_t*>(r.data()) + 2, uint16_t(data.size()));
  return r + data;
}

inline std::string U16(int v) {
  std::string s(2, '\0');
  vx::PutU16LE(reinterpret_cast<uint8_t*>(s.data()), uint16_t(v));
  return s;
}

// One 5-byte node record.
inline std::string Node(int x, int y, int flags) { return U16(x) + U16(y) + std::string(1, char(flags)); }

inline std::string Subroutine(int index, const std::string& nodes) {
  return Record(1300, U16(index)) + Record(1201, nodes);
}

// `extra` records follow the outline of "A".
inline std::string Document(const std::string& subroutines, const std::string& outline, const std::string& extra = "") {
  std::string header(44, '\0');
  vx::PutU32LE(reinterpret_cast<uint8_t*>(header.data()), 0x53564EFF);
  vx::PutU16LE(reinterpret_cast<uint8_t*>(header.data()) + 4, 0x0D0A);
  header[6] = 1;
  vx::PutU32LE(reinterpret_cast<uint8_t*>(header.data()) + 8, 44);
  std::string glyphs = Record(1230) + Record(1200, U16(65)) + Record(1201, outline) + extra + Record(1216, U16(300)) +
                       Record(1217, U16(200)) + Record(1231) + Record(1230) + Record(1200, U16(66)) +
                       Record(1224, std::string(24, '\0') + std::string("\x41\0\0\0", 4)) + Record(1231);
  return header + Record(1) + Record(4) + Record(261) + Record(1305) + subroutines + Record(1306) + Record(517) +
         Record(262) + Record(1500, U16(65) + "A") + Record(1500, U16(66) + "B") + Record(518) + Record(259) + glyphs +
         Record(515) + Record(1400, U16(65) + U16(66) + U16(30)) + Record(5) + Record(2);
}

}  // namespace kzatest
