// The 32K text engine's record, text, widths and line layout, and the
// mapping between offsets, lines and points.
#include <hb.h>

#include <algorithm>
#include <limits>
#include <new>

#include "controls/text/te32k.h"
#include "controls/text/te32k_internal.h"
#include "platform/carbon/carbon_events.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/text_layout.h"
#include "platform/text_encoding.h"

namespace te32k {

// Lead byte ranges give a length of 1 to 4, and each following byte must be a continuation byte. A
// stray byte, a sequence cut off by the end of the text and an index out of range all count as 1,
// so a loop that adds the result keeps moving. E2 82 AC gives 3, but E2 82 at the end of the text
// gives 1.
int32_t CharLength(const std::string& text, int32_t i) {
  const int32_t size = int32_t(text.size());
  if (i < 0 || i >= size) return 1;
  const auto c = uint8_t(text[size_t(i)]);
  int32_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 1;
  if (i + n > size) return 1;
  for (int32_t k = 1; k < n; ++k)
    if ((uint8_t(text[size_t(i + k)]) & 0xC0) != 0x80) return 1;
  return n;
}

// The result stays within 0 and teLength. A negative offset gives 0 and is not stepped over.
int32_t NextChar(const TE32KRecord& te, int32_t offset) {
  if (offset >= te.teLength) return te.teLength;
  if (offset < 0) return 0;
  return std::min(te.teLength, offset + CharLength(te.text, offset));
}

// Walks back over at most three continuation bytes, then accepts the place found only if the
// character there ends exactly at the offset. With 'a' followed by a stray 0x80, offset 2 first
// reaches 'a', whose length of 1 does not end at 2, so the answer is 1.
int32_t PrevChar(const TE32KRecord& te, int32_t offset) {
  if (offset <= 0) return 0;
  offset = std::min(offset, te.teLength);
  int32_t p = offset - 1;
  while (p > 0 && offset - p < 4 && (uint8_t(te.text[size_t(p)]) & 0xC0) == 0x80) --p;
  return p + CharLength(te.text, p) == offset ? p : offset - 1;
}

// For a three-byte character at 0, offsets 1 and 2 both give 0, while 3 stays 3. The end of the
// text stays as it is, and the test against teLength keeps the loop from reading there.
int32_t Snap(const TE32KRecord& te, int32_t offset) {
  offset = std::clamp(offset, 0, te.teLength);
  int32_t start = offset;
  while (start > 0 && offset - start < 3 && start < te.teLength && (uint8_t(te.text[size_t(start)]) & 0xC0) == 0x80)
    --start;
  // Inside a character: its start; a stray continuation byte is its own.
  return start + CharLength(te.text, start) > offset ? start : offset;
}

// ASCII comes from the table that TE32KSetFontAndMetrics fills; other characters are measured on
// first use and kept in wideWidths by code point. Bytes that do not decode to one character are
// measured as U+FFFD and share its entry. The index must lie inside the text.
int16_t CharWidthAt(TE32KRecord& te, int32_t i) {
  const auto c = uint8_t(te.text[size_t(i)]);
  if (c < 0x80) return te.theCharWidths[c];
  const int32_t n = CharLength(te.text, i);
  std::u32string decoded;
  char32_t cp = 0xFFFD;
  if (n > 1 && vx::DecodeUtf8(std::string_view(te.text).substr(size_t(i), size_t(n)), decoded) && decoded.size() == 1)
    cp = decoded[0];
  auto found = te.wideWidths.find(cp);
  if (found != te.wideWidths.end()) return found->second;
  std::string utf8;
  vx::AppendUtf8(utf8, cp);
  UTF8TextMetrics m = MeasureUTF8Text(utf8.data(), utf8.size(), te.txFont, te.txSize, Style(te.txFace));
  // Clamped before it is narrowed, as a wider value would wrap in 16 bits and could turn negative.
  const auto width = int16_t(std::clamp<int32_t>(m.width, 0, 32767));
  te.wideWidths.emplace(cp, width);
  return width;
}

// Letters, marks and numbers belong to a word; spaces, punctuation, symbols and bytes that do not
// decode do not. Marks are included so that a combining accent does not split the word it stands
// in.
bool IsWordCharacterAt(TE32KRecord& te, int32_t i) {
  std::u32string decoded;
  const int32_t n = CharLength(te.text, i);
  if (!vx::DecodeUtf8(std::string_view(te.text).substr(size_t(i), size_t(n)), decoded) || decoded.size() != 1)
    return false;
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), hb_codepoint_t(decoded[0]))) {
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER:
    case HB_UNICODE_GENERAL_CATEGORY_LETTER_NUMBER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

// Stops lie at multiples of the tab width from left + 1, and a pen already on a stop goes to the
// next. With left 0 and a tab width of 25, x = 1 and x = 25 both give 26, and x = 26 gives 51. The
// minimum of 1 keeps the division from a zero width.
int32_t TabStop(const TE32KRecord& te, int32_t x) {
  const int32_t left1 = te.destRect.left + 1;
  const int32_t tab = std::max<int32_t>(1, te.tabWidth);
  return left1 + ((x - left1 + tab) / tab) * tab;
}

// Moves the pen over one character and returns the next offset. Wrapping, caret placement and hit
// testing all step through here, so a change of widths must be made here for the three to agree. A
// line end has no width.
int32_t Advance(TE32KRecord& te, int32_t i, int32_t& x) {
  const char c = te.text[size_t(i)];
  if (c == '\t')
    x = TabStop(te, x);
  else if (!IsLineEnd(c))
    x += CharWidthAt(te, i);
  return NextChar(te, i);
}

// Finds where the line that begins at start ends; end is also the start of the next line. With
// left 0, right 41 and characters 10 wide, "ab cdef" reaches x = 41 at 'c', backs up to the space
// at 2 and returns 3.
LineScan ScanLine(TE32KRecord& te, int32_t start) {
  int32_t x = te.destRect.left + 1;
  int32_t i = start;
  while (i < te.teLength) {
    const char c = te.text[size_t(i)];
    const int32_t next = Advance(te, i, x);
    // Spaces skip the edge test, so those at the end of a line hang past the right edge and do not
    // begin the next line.
    if (c == ' ') {
      i = next;
      continue;
    }
    if (x >= te.destRect.right) {
      // Back up to the last space after the line's first byte; spaces are
      // single bytes, so the scan may go byte by byte.
      for (int32_t j = i; j > start; --j)
        if (te.text[size_t(j)] == ' ') return {j + 1, true, false};
      // No space: a character that crosses the edge starts the next line
      // (unless it is the line's first), so that none is drawn cut; one
      // that ends at the edge stays.
      if (x > te.destRect.right && i > start && !IsLineEnd(c)) return {i, true, false};
      return {next, true, IsLineEnd(c)};
    }
    if (IsLineEnd(c)) return {next, true, true};
    i = next;
  }
  // Only here is broke false, which tells callers that the text ran out. Text that ends in a line
  // end normally leaves through the return above, with broke true and end equal to teLength.
  return {te.teLength, false, false};
}

// Grows the table to at least 33 entries above nLines, so that adding lines one by one does not
// resize it each time. It does not shrink, and on false the entries are as they were.
bool EnsureLineRoom(TE32KRecord& te, int32_t lines) {
  // Entries 0 .. lines, and two spare.
  const int64_t needed = int64_t(lines) + 3;
  if (needed > std::numeric_limits<int32_t>::max()) return false;
  if (int64_t(te.lineStarts.size()) >= needed) return true;
  try {
    te.lineStarts.resize(size_t(std::max<int64_t>(needed, int64_t(te.nLines) + 33)));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Reserves capacity only; text and teLength stay unchanged. Sums beyond the 32-bit range are
// refused because offsets are int32_t.
bool EnsureTextRoom(TE32KRecord& te, int32_t added) {
  if (added < 0 || int64_t(te.teLength) + added > std::numeric_limits<int32_t>::max()) return false;
  const size_t needed = size_t(te.teLength) + size_t(added);
  if (te.text.capacity() >= needed) return true;
  try {
    te.text.reserve(needed + 256);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Scans one line again and checks that the table still agrees with it. The line must be within 0
// and nLines - 1, since the entry after it is read too.
bool LineConsistent(TE32KRecord& te, int32_t line) {
  LineScan r = ScanLine(te, te.lineStarts[size_t(line)]);
  if (r.end != te.lineStarts[size_t(line + 1)]) return false;
  // A scan that ran out of text belongs to the last line only.
  return r.broke || line + 1 == te.nLines;
}

}  // namespace te32k

using namespace te32k;

// The record takes its font, face, mode and size from the current port. The caller owns the result
// and gives it back to TE32KDispose; a null result means memory ran out.
TE32KHandle TE32KCreate(const TE32KRect& dest, const TE32KRect& view) {
  TE32KHandle te = nullptr;
  try {
    te = new TE32KRecord;
    // With all entries zero, entries 0 and 1 already describe one empty line.
    te->lineStarts.assign(33, 0);
    te->text.reserve(256);
  } catch (const std::bad_alloc&) {
    delete te;
    return nullptr;
  }
  te->destRect = dest;
  te->viewRect = view;
  GrafPtr port = nullptr;
  GetPort(&port);
  FontInfo info;
  GetFontInfo(&info);
  te->lineHeight = int16_t(info.ascent + info.descent + info.leading);
  te->fontAscent = info.ascent;
  te->txFont = GetPortTextFont(port);
  te->txFace = GetPortTextFace(port);
  te->txMode = GetPortTextMode(port);
  te->txSize = GetPortTextSize(port);
  te->inPort = port;
  te->tabWidth = 25;
  te->nLines = 1;
  te->active = 1;
  te->caretTime = te->clickTime = TickCount();
  te->clickOffset = -1;
  te->selPoint = {dest.left + 1, dest.top + te->fontAscent};
  TE32KSetFontAndMetrics(te->txFont, te->txFace, te->txMode, te->txSize, te);
  return te;
}

void TE32KDispose(TE32KHandle te) { delete te; }

// Measures in the record's own port, then restores that port's text settings and the port that was
// current. Line breaks are not redone, so a caller with text in the record must follow with
// TE32KLayOutAll.
void TE32KSetFontAndMetrics(int16_t font, int16_t face, int16_t mode, int16_t size, TE32KHandle te) {
  if (!te) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  if (te->inPort) SetPort(te->inPort);
  GrafPtr port = nullptr;
  GetPort(&port);
  const int16_t oldFont = GetPortTextFont(port), oldSize = GetPortTextSize(port), oldMode = GetPortTextMode(port);
  const Style oldFace = GetPortTextFace(port);
  te->txFont = font;
  te->txFace = uint8_t(face);
  te->txMode = mode;
  te->txSize = size;
  TextFont(font);
  TextFace(face);
  TextSize(size);
  TextMode(mode);
  // Bytes from 0x80 up are parts of longer characters, and CharWidthAt does not look them up here.
  for (int c = 0; c < 256; ++c) te->theCharWidths[c] = c < 0x80 ? CharWidth(int16_t(c)) : 0;
  // The cached widths belong to the font being replaced.
  te->wideWidths.clear();
  FontInfo info;
  GetFontInfo(&info);
  te->lineHeight = int16_t(std::max(1, info.ascent + info.descent + info.leading));
  te->fontAscent = info.ascent;
  TextFont(oldFont);
  TextFace(oldFace);
  TextSize(oldSize);
  TextMode(oldMode);
  SetPort(saved);
}

// The copy is complete before the record is touched, so a failed allocation leaves the old text in
// place. The bytes are stored as given, and with length 0 the pointer is not read.
bool TE32KSetText(const char* bytes, int32_t length, TE32KHandle te) {
  if (!te || length < 0) return false;
  std::string text;
  try {
    text.reserve(size_t(length) + 256);
    if (length > 0) text.assign(bytes, size_t(length));
  } catch (const std::exception&) {
    return false;
  }
  te->text = std::move(text);
  te->teLength = length;
  te->selStart = te->selEnd = length;
  // The layout comes first because TE32KPointOfOffset looks up the line in lineStarts.
  TE32KLayOutAll(te);
  TE32KPointOfOffset(length, &te->selPoint, te);
  return true;
}

const std::string* TE32KTextHandle(TE32KHandle te) { return te ? &te->text : nullptr; }

// Leaves nLines starts in lineStarts and one closing entry equal to teLength. Five bytes with a
// line end as the third give 0, 3, 5 and two lines.
void TE32KLayOutAll(TE32KHandle te) {
  if (!te) return;
  if (te->lineStarts.size() < 3) te->lineStarts.resize(33, 0);
  te->nLines = 1;
  te->lineStarts[0] = te->lineStarts[1] = 0;
  if (te->teLength == 0) return;
  int32_t n = 0, start = 0;
  for (;;) {
    LineScan r = ScanLine(*te, start);
    if (!r.broke) break;
    if (!EnsureLineRoom(*te, n + 2)) {
      te->nLines = 1;
      te->lineStarts[1] = n == 0 ? r.end : te->lineStarts[1];
      return;
    }
    te->lineStarts[size_t(++n)] = r.end;
    start = r.end;
    // Text that ends in a line end gets an empty last line, whose start and closing entry are both
    // teLength.
    if (start >= te->teLength) break;
  }
  te->lineStarts[size_t(n + 1)] = te->teLength;
  te->nLines = n + 1;
}

// Lays out again from one line until its paragraph ends or a new break meets an old one, then
// splices the result into the table. Starts after that line must already match the edited text,
// because they are compared with the new breaks and kept. The outputs are the number of lines
// redone and the change in nLines.
void TE32KRewrapFrom(int32_t line, TE32KHandle te, int32_t* rewrapped, int32_t* lineChange) {
  int32_t m = 0, d = 0;
  if (te && line >= 0 && line < te->nLines) {
    auto& ls = te->lineStarts;
    const int32_t count = te->nLines;
    // Looks for the next line that follows a line end; k is then the number of lines the paragraph
    // had before.
    int32_t i = line + 1;
    while (i < count &&
           !(ls[size_t(i)] > 0 && ls[size_t(i)] <= te->teLength && IsLineEnd(te->text[size_t(ls[size_t(i)] - 1)])))
      ++i;
    const int32_t k = i - line;
    constexpr int32_t kWindow = 32;
    int32_t old[kWindow];
    const int32_t oldCount = std::min(kWindow, count - line + 1);
    for (int32_t j = 0; j < oldCount; ++j) old[j] = ls[size_t(line + j)];
    int32_t window[kWindow + 1];
    window[0] = ls[size_t(line)];
    int32_t pos = 0;
    bool caught = false, overflow = false;
    int32_t start = window[0];
    for (;;) {
      LineScan r = ScanLine(*te, start);
      if (pos + 1 >= kWindow) {
        overflow = true;
        break;
      }
      window[++pos] = r.end;
      if (!r.broke || r.lineEnd) break;
      // The final entry is no line start: meeting it is no catch-up.
      if (pos < oldCount && line + pos < count && r.end == old[pos]) {
        caught = true;
        break;
      }
      start = r.end;
    }
    if (overflow) {
      TE32KLayOutAll(te);
      m = te->nLines - line;
      d = te->nLines - count;
    } else {
      m = pos;
      d = caught ? 0 : m - k;
      if (d > 0 && !EnsureLineRoom(*te, count + d)) {
        m = d = count;
      } else {
        // Closing a gap copies from the low end and opening one from the high end, so no entry is
        // overwritten before it has been moved.
        if (d < 0) {
          for (int32_t j = line + k + 1; j <= count; ++j) ls[size_t(j + d)] = ls[size_t(j)];
        } else if (d > 0) {
          for (int32_t j = count; j >= line + k + 1; --j) ls[size_t(j + d)] = ls[size_t(j)];
        }
        for (int32_t j = 1; j <= m; ++j) ls[size_t(line + j)] = window[j];
        te->nLines = count + d;
      }
    }
  }
  if (rewrapped) *rewrapped = m;
  if (lineChange) *lineChange = d;
}

int32_t TE32KLineEnd(int32_t line, TE32KHandle te) {
  if (!te || line < 0 || line >= te->nLines) return 0;
  return ScanLine(*te, te->lineStarts[size_t(line)]).end;
}

int32_t TE32KLineOfOffset(int32_t offset, TE32KHandle te) {
  if (!te || offset < 1 || te->nLines < 2 || te->teLength == 0) return 0;
  if (offset >= te->teLength) return te->nLines - 1;
  auto begin = te->lineStarts.begin(), end = begin + te->nLines;
  const auto line = int32_t(std::upper_bound(begin, end, offset) - begin) - 1;
  return std::clamp(line, 0, te->nLines - 1);
}

// Gives the pen position on the baseline, in the coordinates of destRect. lineEndRequest serves
// for one call and is cleared even when the call returns early.
void TE32KPointOfOffset(int32_t offset, TE32KPoint* point, TE32KHandle te) {
  if (!te || !point) return;
  const bool request = te->lineEndRequest != 0;
  te->lineEndRequest = 0;
  point->h = te->destRect.left + 1;
  point->v = te->destRect.top + te->fontAscent;
  if (offset < 1 || te->teLength == 0) return;
  offset = std::min(offset, te->teLength);
  int32_t line = TE32KLineOfOffset(offset, te);
  // At a soft wrap one offset is both the end of a line and the start of the next; the request
  // chooses the earlier line.
  if (request && line > 0 && offset == te->lineStarts[size_t(line)]) --line;
  point->v = te->destRect.top + line * te->lineHeight + te->fontAscent;
  if (IsLineEnd(te->text[size_t(offset - 1)])) return;
  int32_t x = te->destRect.left + 1;
  for (int32_t i = te->lineStarts[size_t(line)]; i < offset;) i = Advance(*te, i, x);
  point->h = x;
}

int32_t TE32KOffsetOfPoint(TE32KPoint point, TE32KHandle te) {
  if (!te || te->teLength == 0) return 0;
  const int32_t lh = std::max<int32_t>(1, te->lineHeight);
  const int32_t line = (point.v - te->destRect.top) / lh;
  if (line < 0) return 0;
  if (line >= te->nLines) return te->teLength;
  const int32_t start = te->lineStarts[size_t(line)], end = te->lineStarts[size_t(line + 1)];
  if (start == end || point.h <= te->destRect.left + 1) return start;
  int32_t x = te->destRect.left + 1;
  for (int32_t i = start; i < end;) {
    const int32_t before = x;
    const int32_t next = Advance(*te, i, x);
    // A point beyond the line end lands in front of that byte, as the offset after it already
    // belongs to the next line.
    if (next >= end) return IsLineEnd(te->text[size_t(i)]) ? i : end;
    const int32_t w = x - before;
    // The middle of a character decides the side: for one drawn from 20 to 30, h = 24 gives the
    // offset before it and h = 25 the one after.
    if (x >= point.h) return point.h < before + (w >> 1) ? i : next;
    i = next;
  }
  return end;
}

// Action 1 sets the bit, 0 clears it and -1 reads it. Setting and clearing return 0, so the result
// has meaning only for -1.
int16_t TE32KFeature(int16_t bit, int16_t action, TE32KHandle te) {
  if (!te || bit < 0 || bit > 15) return 0;
  const auto mask = uint16_t(1u << bit);
  switch (action) {
    case 0:
      te->features &= uint16_t(~mask);
      return 0;
    case 1:
      te->features |= mask;
      return 0;
    case -1:
      return (te->features & mask) ? 1 : 0;
    default:
      return 0;
  }
}

void TE32KRectToLong(const Rect& r, TE32KRect* out) {
  if (out) *out = {r.top, r.left, r.bottom, r.right};
}

void TE32KLongToRect(const TE32KRect& r, Rect* out) {
  if (!out) return;
  // Clamps where a plain cast would wrap: 100000 becomes 32767 and not a negative edge.
  auto narrow = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); };
  *out = {narrow(r.top), narrow(r.left), narrow(r.bottom), narrow(r.right)};
}

int32_t TE32KNextChar(TE32KHandle te, int32_t offset) { return te ? NextChar(*te, offset) : 0; }
int32_t TE32KPrevChar(TE32KHandle te, int32_t offset) { return te ? PrevChar(*te, offset) : 0; }
int32_t TE32KSnapOffset(TE32KHandle te, int32_t offset) { return te ? Snap(*te, offset) : 0; }

std::string TE32KSelectedText(TE32KHandle te) {
  if (!te || te->selEnd <= te->selStart) return {};
  return te->text.substr(size_t(te->selStart), size_t(te->selEnd - te->selStart));
}

// Each unit that fails becomes one U+FFFD of three bytes, so the result can be longer than the
// input: 41 FF 42 turns into five bytes. CharLength checks only the shape of a sequence; the
// decoder has the last word.
std::string TE32KValidUTF8(const char* bytes, int32_t length) {
  std::string out;
  if (!bytes || length <= 0) return out;
  const std::string in(bytes, size_t(length));
  out.reserve(in.size());
  for (int32_t i = 0; i < length;) {
    const int32_t n = CharLength(in, i);
    const auto c = uint8_t(in[size_t(i)]);
    std::u32string one;
    if (c < 0x80 || (n > 1 && vx::DecodeUtf8(std::string_view(in).substr(size_t(i), size_t(n)), one)))
      out.append(in, size_t(i), size_t(n));
    else
      out += "\xEF\xBF\xBD";
    i += n;
  }
  return out;
}
