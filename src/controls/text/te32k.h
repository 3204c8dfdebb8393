// The 32K text engine: one single-style UTF-8 text laid out in word-wrapped
// lines, drawn into a port, with a caret, a selection, clicks, scrolling,
// key editing and a private scrap. It is a set of plain procedures over one
// record, as the classic text engines were, so that texts of any length
// (every offset, count and position is 32-bit) fit the program's own text
// panes. Offsets count bytes, but every offset the engine stores, steps to
// or deletes to lies on a character boundary.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/qd/port.h"

struct TE32KPoint {
  int32_t h = 0;
  int32_t v = 0;
};

struct TE32KRect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};

struct TE32KRecord;
using TE32KHandle = TE32KRecord*;
// Called on every pass of a mouse-tracking loop; answers whether tracking
// goes on.
using TE32KClickLoopProc = bool (*)(TE32KHandle te);

// The engine's timing, in ticks (1/60 second): the caret's blink and the
// longest gap between the clicks of a double click.
inline constexpr uint32_t kTE32KCaretTicks = 32;
inline constexpr uint32_t kTE32KDoubleClickTicks = 30;

struct TE32KRecord {
  TE32KRect destRect;  // where the text is laid out; scrolling moves it
  TE32KRect viewRect;  // the visible area; drawing is clipped to it
  int16_t lineHeight = 0;
  int16_t fontAscent = 0;
  TE32KPoint selPoint;  // the caret: h of the insertion point, v its baseline
  int32_t selStart = 0;
  int32_t selEnd = 0;
  uint16_t active = 0;
  TE32KClickLoopProc clikLoop = nullptr;
  uint32_t clickTime = 0;
  uint8_t wordSelect = 0;
  int32_t clickOffset = -1;
  uint16_t lineEndRequest = 0;  // one-shot: a line start goes at the end of the line above
  uint32_t caretTime = 0;
  uint16_t caretShown = 0;
  int32_t teLength = 0;
  std::string text;  // teLength bytes of UTF-8
  int16_t txFont = 0;
  uint8_t txFace = 0;
  int16_t txMode = srcOr;
  int16_t txSize = 0;
  int16_t tabWidth = 25;
  CGrafPtr inPort = nullptr;  // not owned
  uint16_t features = 0;      // bit 0: outline highlight of an inactive selection
  int32_t nLines = 1;
  uint16_t caretSuppression = 0;
  intptr_t refCon = 0;
  int16_t theCharWidths[256] = {};  // widths of the ASCII bytes
  // Widths of the characters beyond ASCII, measured once per font.
  std::unordered_map<char32_t, int16_t> wideWidths;
  // Entry i is the offset of line i's first byte; entry nLines is the text
  // length. The vector's size is the table's room.
  std::vector<int32_t> lineStarts;
};

enum : int16_t { kTE32KOutlineHilite = 0 };

// Record, text and layout.
TE32KHandle TE32KCreate(const TE32KRect& dest, const TE32KRect& view);
void TE32KDispose(TE32KHandle te);
void TE32KSetFontAndMetrics(int16_t font, int16_t face, int16_t mode, int16_t size, TE32KHandle te);
// Replaces the text; false (nothing changed) when it cannot be held.
bool TE32KSetText(const char* bytes, int32_t length, TE32KHandle te);
const std::string* TE32KTextHandle(TE32KHandle te);
void TE32KLayOutAll(TE32KHandle te);
void TE32KRewrapFrom(int32_t line, TE32KHandle te, int32_t* rewrapped, int32_t* lineChange);
int32_t TE32KLineEnd(int32_t line, TE32KHandle te);
int32_t TE32KLineOfOffset(int32_t offset, TE32KHandle te);
void TE32KPointOfOffset(int32_t offset, TE32KPoint* point, TE32KHandle te);
int32_t TE32KOffsetOfPoint(TE32KPoint point, TE32KHandle te);
int16_t TE32KFeature(int16_t bit, int16_t action, TE32KHandle te);
void TE32KRectToLong(const Rect& r, TE32KRect* out);
void TE32KLongToRect(const TE32KRect& r, Rect* out);

// Character steps: the boundary after (before) the character at (before)
// an offset.
int32_t TE32KNextChar(TE32KHandle te, int32_t offset);
int32_t TE32KPrevChar(TE32KHandle te, int32_t offset);
// The nearest boundary at or before an offset, within 0 .. text length.
int32_t TE32KSnapOffset(TE32KHandle te, int32_t offset);

// Drawing, caret, selection, clicks and scrolling.
void TE32KUpdate(const TE32KRect& rect, TE32KHandle te);
void TE32KToggleCaret(TE32KHandle te);
void TE32KIdle(TE32KHandle te);
void TE32KHilite(int32_t a, int32_t b, TE32KHandle te);
void TE32KSelectionRegion(RgnHandle rgn, int32_t a, int32_t b, TE32KHandle te);
void TE32KSetSelection(int32_t start, int32_t end, TE32KHandle te);
void TE32KActivate(TE32KHandle te);
void TE32KDeactivate(TE32KHandle te);
void TE32KClick(Point local, bool extend, TE32KHandle te);
void TE32KScroll(int32_t dh, int32_t dv, TE32KHandle te);
void TE32KShowSelection(TE32KHandle te);

// Editing and the private scrap.
void TE32KTypeKey(uint8_t c, TE32KHandle te);
// Types one whole UTF-8 character (a byte below 0x80 goes through
// TE32KTypeKey); invalid sequences go in as U+FFFD.
void TE32KTypeUTF8(const std::string& character, TE32KHandle te);
// Inserts at the selection start, before a selection (which stays); false
// when the text or the line table cannot grow (nothing changed then).
bool TE32KInsert(const char* bytes, int32_t count, TE32KHandle te);
void TE32KDelete(TE32KHandle te);
// One byte, or a carriage return, at the insertion point.
void TE32KTypeChar(uint8_t c, TE32KHandle te);
void TE32KTypeReturn(TE32KHandle te);
void TE32KRelayoutLine(int32_t line, TE32KHandle te, bool redraw, const TE32KRect* limit);
void TE32KCopy(TE32KHandle te);
// 0, or -100 when the scrap is missing or empty.
OSErr TE32KExportScrap();
void TE32KInitScrap();
// The private scrap's bytes; a reset for tests.
const std::string& TE32KScrap();
void TE32KResetScrap();

// The selected bytes.
std::string TE32KSelectedText(TE32KHandle te);

// UTF-8 text with every invalid sequence replaced by U+FFFD.
std::string TE32KValidUTF8(const char* bytes, int32_t length);
