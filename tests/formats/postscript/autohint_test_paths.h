// Path elements for the tests that run the hinter library's own walks of a
// path beside this program's: the points of a move, a line, a curve (its
// controls, then its end) and a closing element, with distinct numbers in
// the fields an element of its kind does not use.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "formats/postscript/autohint_library.h"

namespace autohint_test_paths {

inline AUTOHINTELEMENT Move(int32_t x, int32_t y) { return AUTOHINTELEMENT{0, x, y, 7, 9}; }
inline AUTOHINTELEMENT Line(int32_t x, int32_t y) { return AUTOHINTELEMENT{1, x, y, 11, 13}; }
inline AUTOHINTELEMENT Curve(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  return AUTOHINTELEMENT{2, 17, 19, x3, y3, x1, y1, x2, y2};
}
inline AUTOHINTELEMENT Close() { return AUTOHINTELEMENT{3, 23, 29, 31, 37}; }

// A contour with points 20 units (24.8 fixed point) off its sides, exactly
// at the close band and one fixed-point step past it, then a second one
// with a curve. Both are closed: a walk off an open contour's end reads
// through a null element in the module as it would in ours.
inline std::vector<AUTOHINTELEMENT> TwoClosedContours() {
  constexpr int32_t u = 256;
  return {Move(0, 0),
          Line(50 * u, 0),
          Line(50 * u, 20 * u),
          Line(50 * u, 40 * u),
          Line(0, 40 * u),
          Line(-20 * u, 20 * u),
          Close(),
          Move(200 * u, 0),
          Line(300 * u, 0),
          Curve(1, 2, 3, 4, 300 * u, 100 * u),
          Line(200 * u, 100 * u),
          Line(200 * u - 1, 50 * u),
          Close()};
}

// The hinter's settings for weighing segment pairs as stems: far pairs
// from 100 units (horizontal) and 120 (vertical), weighing nothing from
// twice that; stem widths, and a bottom and a top blue zone each.
inline AUTOHINTPAIRSETTINGS PairSettings() {
  constexpr int32_t u = 256;
  AUTOHINTPAIRSETTINGS s;
  s.minDist = 7 * u;
  s.pruneValue = 0x20000;
  s.pruneD = 0x40000;
  s.blueFuzz = u;
  s.ghostWidth = 20 * u;
  s.ghostLength = 4 * u;
  s.hBigDist = 100 * u;
  s.vBigDist = 120 * u;
  s.maxVal = 8000000.0f;
  s.minVal = 1.0f / 256;
  s.hBigDistR = 100.0f;
  s.vBigDistR = 120.0f;
  s.hStems = {70 * u, 90 * u};
  s.vStems = {80 * u, 100 * u};
  s.bottom = {-10 * u, 5 * u, 480 * u, 500 * u};
  s.top = {690 * u, 710 * u};
  return s;
}

// Whether Debian's build of psautohint 2.4.0, whose code is known, is the
// one installed.
inline bool KnownHinterBuild() {
  std::ifstream status("/var/lib/dpkg/status");
  bool known = false;
  for (std::string line, package; std::getline(status, line);) {
    if (line.rfind("Package: ", 0) == 0) package = line.substr(9);
    known = known || (package == "python3-psautohint" && line == "Version: 2.4.0-1+b1");
  }
  return known;
}

}  // namespace autohint_test_paths
