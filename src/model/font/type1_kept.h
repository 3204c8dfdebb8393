// What a Type 1 font's dictionaries held that the font model has no field
// for: which optional entries were there at all, and entries of other names
// as they were written. The Type 1 reader fills it and the writer consults
// it, so that a font read and written again gains and loses no entry.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TYPE1KEPT {
  bool known = false;  // filled by the Type 1 reader
  bool fsType = false, blueShift = false, blueFuzz = false, stdHW = false, stdVW = false;
  bool forceBold = false;
  bool forceBoldThreshold = false;
  // Values of StemSnapH and StemSnapV as read; -1 when the entry was absent.
  int8_t stemSnapH = -1, stemSnapV = -1;
  // Number arrays of the private dictionary (zones and stems) that held
  // fractions, as read: the model keeps their whole parts, and the writer
  // gives the fractions back while those parts are unchanged.
  std::vector<std::pair<std::string, std::vector<double>>> fractions;
  // Other entries of FontInfo and of the font dictionary: the key with its
  // slash and the value's tokens up to "def" ("/ascent", "750").
  std::vector<std::pair<std::string, std::string>> fontInfo, fontDict;
};
