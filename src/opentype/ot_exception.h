// The exception of the layout-table readers. It never leaves the reading
// entry points: each of them catches it and returns its code, so a damaged
// GSUB or GPOS ends the reading of that list instead of the program.
#pragma once

#include <cstdint>

#include "base/error_texts.h"

// Codes carried by OT_EXCEPTION (all negative).
enum : int32_t { VX_LAYOUT_ERRORS(VX_ERROR_ENUMERATOR) };

struct OT_EXCEPTION {
  int32_t code;
  explicit OT_EXCEPTION(int32_t c) : code(c) {}
};

// A short text for a reader code, for messages shown to the user.
const char* OT_ErrorText(int32_t code);
