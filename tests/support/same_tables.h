// A comparison of two font files table by table, for tests that write one
// font two ways and expect the same bytes.
#pragma once

#include <string>

#include "support/test_files.h"

namespace vx::test {

// The tags of the tables that differ between two font files, as Python
// prints a list ("[]\n" when every table is the same), or both tag lists
// when the files hold different tables. The dates in 'head' (its checksum
// adjustment and the created and modified times) are left out.
inline std::string DifferingTables(const std::string& a, const std::string& b) {
  static const char* const kScript =
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])\n"
      "def raw(f, t):\n"
      "  d = bytearray(f.reader[t])\n"
      "  if t == 'head': d[8:12], d[20:36] = bytes(4), bytes(16)\n"
      "  return d\n"
      "ta, tb = sorted(a.reader.keys()), sorted(b.reader.keys())\n"
      "print([t for t in ta if t not in tb or raw(a, t) != raw(b, t)] if ta == tb else [ta, tb])";
  return RunCapture({"/usr/bin/python3", "-c", kScript, a, b});
}

}  // namespace vx::test
