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
  bool blueScale = false;
  // Values of StemSnapH and StemSnapV as read; -1 when the entry was absent.
  int8_t stemSnapH = -1, stemSnapV = -1;
  // Zone lists read as empty arrays (1 BlueValues, 2 OtherBlues, 4
  // FamilyBlues, 8 FamilyOtherBlues): written so again while they stay
  // empty, as an absent one stays absent.
  uint8_t emptyZones = 0;
  // FontInfo's strings are bytes, read as Latin-1 unless they are UTF-8
  // (its bit set here: 1 version, 2 Notice, 4 Copyright, 8 FullName, 16
  // FamilyName, 32 Weight) and written back in the same reading, so that
  // the bytes come back as they were.
  uint8_t utf8Strings = 0;
  // Number arrays of the private dictionary (zones and stems) that held
  // fractions, as read: the model keeps their whole parts, and the writer
  // gives the fractions back while those parts are unchanged.
  std::vector<std::pair<std::string, std::vector<double>>> fractions;
  // Code that followed a stem snap array before its "def", as read: URW's
  // fonts follow StemSnapH with a test that gives interpreters a shorter
  // array. The key, the array's whole values and the code's tokens; the
  // code is written again while the array is unchanged.
  struct ArrayCode {
    std::string key;
    std::vector<int32_t> values;
    std::string code;
  };
  std::vector<ArrayCode> arrayCode;
  // Values of the metrics file read beside the font (Version, IsFixedPitch,
  // ItalicAngle), each with the font's own value at the time: a metrics
  // file written gives the file's value back while the font's is unchanged.
  struct MetricsValue {
    std::string key, file, font;
  };
  std::vector<MetricsValue> metrics;
  // Kerning values of that file which the font's whole units do not give
  // back (decimals, or a pair rounded twice in a font not of 1,000 units):
  // the pair's glyph names, the file's value as written and the whole
  // value the font's units give. A metrics file written gives the file's
  // value back while the pair still gives that one. Only such pairs are
  // held: a font may have hundreds of thousands.
  struct KernValue {
    std::string left, right, file;
    int32_t font = 0;
  };
  std::vector<KernValue> kerning;
  // Other entries of FontInfo and of the font dictionary: the key with its
  // slash and the value's tokens up to "def" ("/ascent", "750").
  std::vector<std::pair<std::string, std::string>> fontInfo, fontDict;
  // Entries of the Private dictionary the model has no field for
  // (LanguageGroup, RndStemUp, ExpansionFactor, the Erode procedure): the
  // key and the value's tokens up to "def", written again as read.
  std::vector<std::pair<std::string, std::string>> privateDict;
  // The font named its lenIV (the writer's charstrings have the default 4
  // leading bytes, which it then names too).
  bool lenIV = false;
};
