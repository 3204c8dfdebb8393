// Free helpers that many dialogs and long operations share: lists of small
// whole numbers typed as ranges ("3, 5-7, 9"), the folder each kind of file
// dialog used last (settings section "Directories"), a pump that keeps the
// interface alive during a long computation, and a clamp of an integer.
#pragma once

#include <cstdint>

#include "base/ref_string.h"

// The distinct numbers 0 to 255 a text names, ascending, in a new array the
// caller frees with delete[]; none (and a count of 0) when it names none.
// Blanks between two numbers part them ("1 2"), blanks beside '-' or ','
// vanish ("8 - 12"); other characters are dropped; a range whose end is
// below its start or past 255 marks nothing.
uint8_t* ParseNumberRanges(int32_t* count, const char* text);
// The list with runs folded into ranges, parted by ", ": 3, 5-7, 9. Every
// list ParseNumberRanges gives reads back to itself, 0 and 255 included.
CRefString FormatNumberRanges(const uint8_t* numbers, int32_t count);

// The folder of a kind of file dialog ("FontOpen", "Projects"...).
void SetStoredDirectory(const char* path, const char* key);
// The stored folder, or null when none is stored; the text lives in one
// buffer that the next call overwrites (the pointer stays valid).
const char* GetStoredDirectory(const char* key);

// Takes at most one pending event off the queue and dispatches it; a press
// or release of the secondary mouse button is dropped.
void PumpPendingEvent();

// Pulls the value into [minimum, maximum] (the maximum wins when they
// cross); 1 when it changed.
int ClampToRange(int32_t minimum, int32_t maximum, int32_t* value);
