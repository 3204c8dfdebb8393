// The PostScript that builds a Type 1 font's explicit /Encoding array, run
// on a small operand stack: "256 array", the "0 1 255 {1 index exch
// /.notdef put} for" that fills it, "dup 65 /A put", and the copies that
// fonts made for TeX use ("dup dup 161 10 getinterval 0 exch putinterval",
// "dup dup 127 exch 196 get put"), up to the "def" that ends the entry.
// Only what those programs need is there: integers, names, arrays,
// procedures for `for`, and dup, exch, pop, index, copy, array, length,
// get, put, getinterval, putinterval, for and StandardEncoding; access
// words do nothing. A word the program does not know is passed over.
#pragma once

#include <string>
#include <vector>

class T1IMPORT;

struct T1ENCODINGPROGRAM {
  // The array the entry defines: a name for each code, "" where it holds
  // none (or .notdef).
  std::vector<std::string> names;
  // A put or a copy beyond the end of its array.
  bool rangeError = false;
};

// Reads tokens from `t` up to the "def" of the entry (or the end of the
// stream), after the tokens the caller read already (`first`).
T1ENCODINGPROGRAM RunEncodingProgram(T1IMPORT& t, const std::vector<std::string>& first);
