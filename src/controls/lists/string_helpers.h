// Small services many dialogs share: the localised text of a string
// identifier without a string object of the caller's, the test used when
// glyph names are appended to a preview text, and the data word of a row
// of a multi-column list pane.
#pragma once

#include <cstdint>

#include "base/ref_string.h"

class LPane;

// The text of a string identifier (empty for -1) in one of ten buffers
// used in turn: it stays valid for ten further calls.
const char* GetResString(STRINGID id);

// Whether text appended right after this one would continue a glyph-name
// escape: the text ends after an odd run of slashes or backslashes with
// no blank after it ("AV/A" yes, "AV//" and "/A B" no).
bool EndsInNameEscape(const char* text);

// The data word of a row when the pane is a multi-column list (0 else);
// setting does nothing on another pane.
intptr_t ListCtrlGetItemData(LPane* pane, int32_t row);
void ListCtrlSetItemData(LPane* pane, int32_t row, intptr_t value);
