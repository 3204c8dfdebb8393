// The characters a glyph or font name may hold.
#pragma once

#include "base/ref_string.h"

// Removes every byte below 33 and from 128 on (so any non-ASCII
// character); with `strict` also DEL and the characters a glyph name may
// not hold: " ' [ ] ( ) { } _ < > / % and backslash.
void StripNameChars(CRefString& text, bool strict);
