// What the 32K text engine's procedures share inside the engine: UTF-8
// character steps, widths, the scan of one line by the word-wrap rule and
// the growth of the text and the line table.
#pragma once

#include <cstdint>
#include <string>

#include "controls/text/te32k.h"

namespace te32k {

inline bool IsLineEnd(char c) { return c == 13 || c == 10; }

// The byte length of the character at i (1 for a byte that starts no valid
// sequence).
int32_t CharLength(const std::string& text, int32_t i);
int32_t NextChar(const TE32KRecord& te, int32_t offset);
int32_t PrevChar(const TE32KRecord& te, int32_t offset);
int32_t Snap(const TE32KRecord& te, int32_t offset);
int16_t CharWidthAt(TE32KRecord& te, int32_t i);
// Whether the character beyond ASCII at i is a letter or a digit.
bool IsWordCharacterAt(TE32KRecord& te, int32_t i);
int32_t TabStop(const TE32KRecord& te, int32_t x);
// Moves x over the character at i; answers the offset after it.
int32_t Advance(TE32KRecord& te, int32_t i, int32_t& x);

// Where the line that starts at `start` ends: `broke` when a break ended it
// (else the text ran out), `lineEnd` when that break consumed a line end.
struct LineScan {
  int32_t end = 0;
  bool broke = false;
  bool lineEnd = false;
};
LineScan ScanLine(TE32KRecord& te, int32_t start);
// Whether line `line`'s end in the table is where the rule puts it.
bool LineConsistent(TE32KRecord& te, int32_t line);

// Room for a table of `lines` lines; room for `added` more bytes of text
// (false when the length would pass 32 bits or memory runs out).
bool EnsureLineRoom(TE32KRecord& te, int32_t lines);
bool EnsureTextRoom(TE32KRecord& te, int32_t added);

// Drawing helpers of the display procedures that editing uses.
void EraseCaret(TE32KRecord& te);
// Redraws lines `first` down to the bottom of the view.
void RedrawFromLine(TE32KRecord& te, int32_t first);
TE32KRect LineRect(const TE32KRecord& te, int32_t line);

}  // namespace te32k
