// The exception of the layout-table readers. It never leaves the reading
// entry points: each of them catches it and returns its code, so a damaged
// GSUB or GPOS ends the reading of that list instead of the program.
#pragma once

#include <cstdint>

// Codes carried by OT_EXCEPTION (all negative).
enum : int32_t {
  OT_ERR_BAD_FEATURE_INDEX = -5,  // a LangSys names a feature past the table's list
  OT_ERR_READ_PAST_END = -100,    // a seek or read past the end of the table
  OT_ERR_UNSUPPORTED = -101,      // a format this reader does not know
  OT_ERR_COUNTS = -200,           // counts that contradict each other or the table
};

struct OT_EXCEPTION {
  int32_t code;
  explicit OT_EXCEPTION(int32_t c) : code(c) {}
};

// A short text for a reader code, for messages shown to the user.
const char* OT_ErrorText(int32_t code);
