// The 32K text engine's editing: keys, insertion and deletion with the
// incremental re-layout and redraw of what changed, and the private scrap
// with its export to the clipboard.
#include <algorithm>
#include <new>

#include "controls/text/clipboard_text.h"
#include "controls/text/te32k.h"
#include "controls/text/te32k_internal.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/cursors.h"
#include "platform/text_encoding.h"

namespace {

using namespace te32k;

std::string* gScrap = nullptr;
constexpr UInt32 kShiftModifier = 0x0200;

bool StartsWrappedLine(const TE32KRecord& te, int32_t offset, int32_t line) {
  return line > 0 && offset == te.lineStarts[size_t(line)] && !IsLineEnd(te.text[size_t(offset - 1)]);
}

// Removes line `line` when it became empty inside the text (only the last
// line may be empty).
void DropEmptyLine(TE32KRecord& te, int32_t line) {
  auto& ls = te.lineStarts;
  if (line < 0 || line + 1 >= te.nLines || ls[size_t(line)] != ls[size_t(line + 1)]) return;
  for (int32_t j = line + 1; j < te.nLines; ++j) ls[size_t(j)] = ls[size_t(j + 1)];
  --te.nLines;
}

struct Relayout {
  int32_t first = 0;      // first line whose break changed
  int32_t rewrapped = 0;  // lines re-wrapped from there
  bool changed = false;
  bool countChanged = false;
};

// Re-wraps the paragraph of `line` and, when an edit there moved a word to
// or from the lines above, those lines too.
Relayout RewrapAround(TE32KRecord& te, int32_t line) {
  Relayout r;
  line = std::clamp(line, 0, te.nLines - 1);
  int32_t c = line;
  while (c > 0 && !LineConsistent(te, c - 1)) --c;
  constexpr int32_t kKept = 34;
  int32_t old[kKept];
  const int32_t kept = std::min(kKept, te.nLines - c + 1);
  for (int32_t j = 0; j < kept; ++j) old[j] = te.lineStarts[size_t(c + j)];
  int32_t m = 0, d = 0;
  TE32KRewrapFrom(c, &te, &m, &d);
  r.first = c;
  r.rewrapped = m;
  r.countChanged = d != 0;
  r.changed = c < line || d != 0 || m + 1 > kept;
  for (int32_t j = 1; !r.changed && j <= m; ++j) r.changed = te.lineStarts[size_t(c + j)] != old[j];
  return r;
}

// Redraws after an edit: from the first changed line to the bottom of the
// view when lines came or went, else the re-wrapped lines, plus `area`.
void RedrawAfter(TE32KRecord& te, const Relayout& r, const TE32KRect* area, bool structural) {
  if (!te.inPort) return;
  if (structural || r.countChanged) {
    int32_t from = r.first;
    if (area) from = std::min(from, (area->top - te.destRect.top) / std::max<int32_t>(1, te.lineHeight));
    RedrawFromLine(te, from);
    return;
  }
  if (r.changed) {
    TE32KRect rect = LineRect(te, r.first);
    rect.bottom = rect.top + std::max(1, r.rewrapped) * te.lineHeight;
    if (area) {
      rect.top = std::min(rect.top, area->top);
      rect.bottom = std::max(rect.bottom, area->bottom);
    }
    TE32KUpdate(rect, &te);
  } else if (area) {
    TE32KUpdate(*area, &te);
  }
}

// Inserts bytes at `at` and keeps the table right; false (nothing changed)
// when the text or the table cannot grow.
bool InsertBytes(TE32KRecord& te, int32_t at, const char* bytes, int32_t n, int32_t* lineEnds) {
  int32_t e = 0;
  for (int32_t i = 0; i < n; ++i) e += IsLineEnd(bytes[i]) ? 1 : 0;
  if (!EnsureTextRoom(te, n) || (e > 0 && !EnsureLineRoom(te, te.nLines + e))) return false;
  const int32_t line = TE32KLineOfOffset(at, &te);
  te.text.insert(size_t(at), bytes, size_t(n));
  auto& ls = te.lineStarts;
  for (int32_t j = te.nLines; j > line; --j) ls[size_t(j + e)] = ls[size_t(j)] + n;
  int32_t next = line + 1;
  for (int32_t i = 0; i < n; ++i)
    if (IsLineEnd(bytes[i])) ls[size_t(next++)] = at + i + 1;
  te.nLines += e;
  te.teLength += n;
  *lineEnds = e;
  return true;
}

// Deletes [start, end) and keeps the table right; answers the line that
// held `start`.
int32_t DeleteBytes(TE32KRecord& te, int32_t start, int32_t end) {
  const int32_t ls0 = TE32KLineOfOffset(start, &te), le = TE32KLineOfOffset(end, &te);
  const int32_t n = end - start, gone = le - ls0;
  te.text.erase(size_t(start), size_t(n));
  auto& ls = te.lineStarts;
  for (int32_t j = ls0 + 1; j + gone <= te.nLines; ++j) ls[size_t(j)] = ls[size_t(j + gone)] - n;
  te.nLines -= gone;
  te.teLength -= n;
  DropEmptyLine(te, ls0);
  return ls0;
}

// The line that the caret point shows, and the point one line above or
// below it.
int32_t CaretLine(const TE32KRecord& te) {
  return (te.selPoint.v - te.fontAscent - te.destRect.top) / std::max<int32_t>(1, te.lineHeight);
}

// Places the caret at `o` after a vertical move looked up at `q`: a wrap
// point goes to whichever of its two places is nearer (the line start only
// when strictly nearer).
void PlaceAfterVerticalMove(TE32KRecord& te, int32_t o, const TE32KPoint& q) {
  te.selStart = te.selEnd = o;
  TE32KPoint plain, upper;
  TE32KPointOfOffset(o, &plain, &te);
  te.selPoint = plain;
  if (StartsWrappedLine(te, o, TE32KLineOfOffset(o, &te))) {
    te.lineEndRequest = 1;
    TE32KPointOfOffset(o, &upper, &te);
    auto d2 = [&q](const TE32KPoint& p) {
      const int64_t dh = int64_t(p.h) - q.h, dv = int64_t(p.v) - q.v;
      return dh * dh + dv * dv;
    };
    if (!(d2(plain) < d2(upper))) te.selPoint = upper;
  }
  TE32KToggleCaret(&te);
}

void ShiftArrow(TE32KRecord& te, uint8_t c) {
  int32_t s = te.selStart, e = te.selEnd;
  const int32_t lh = te.lineHeight;
  TE32KPoint p;
  switch (c) {
    case 28:
      s = PrevChar(te, s);
      break;
    case 29:
      e = NextChar(te, e);
      break;
    case 30:
      if (TE32KLineOfOffset(s, &te) == 0) return;
      TE32KPointOfOffset(s, &p, &te);
      s = TE32KOffsetOfPoint({p.h, p.v - lh}, &te);
      break;
    default:
      if (TE32KLineOfOffset(e, &te) >= te.nLines - 1) return;
      TE32KPointOfOffset(e, &p, &te);
      e = TE32KOffsetOfPoint({p.h, p.v + lh}, &te);
      break;
  }
  if (s == te.selStart && e == te.selEnd) return;
  const int32_t s0 = te.selStart, e0 = te.selEnd;
  te.selStart = s;
  te.selEnd = e;
  if (s0 != s) TE32KHilite(std::min(s0, s), std::max(s0, s), &te);
  if (e0 != e) TE32KHilite(std::min(e0, e), std::max(e0, e), &te);
}

void PlainArrow(TE32KRecord& te, uint8_t c) {
  const bool empty = te.selStart == te.selEnd;
  if (!empty) TE32KHilite(te.selStart, te.selEnd, &te);
  auto moveTo = [&te](int32_t o) {
    te.selStart = te.selEnd = o;
    TE32KHilite(o, o, &te);
  };
  switch (c) {
    case 28: {
      const int32_t line = TE32KLineOfOffset(te.selStart, &te);
      TE32KPoint plain;
      TE32KPointOfOffset(te.selStart, &plain, &te);
      if (empty && StartsWrappedLine(te, te.selStart, line) && te.selPoint.h == plain.h && te.selPoint.v == plain.v) {
        te.lineEndRequest = 1;
        TE32KPointOfOffset(te.selStart, &te.selPoint, &te);
        TE32KToggleCaret(&te);
      } else {
        moveTo(empty ? PrevChar(te, te.selStart) : te.selStart);
      }
      return;
    }
    case 29: {
      const int32_t line = TE32KLineOfOffset(te.selEnd, &te);
      TE32KPoint upper;
      te.lineEndRequest = 1;
      TE32KPointOfOffset(te.selEnd, &upper, &te);
      if (empty && StartsWrappedLine(te, te.selEnd, line) && te.selPoint.h == upper.h && te.selPoint.v == upper.v) {
        TE32KPointOfOffset(te.selEnd, &te.selPoint, &te);
        TE32KToggleCaret(&te);
        return;
      }
      const int32_t next = NextChar(te, te.selStart);
      if (empty && line < te.nLines - 1 && te.selEnd < te.teLength && !IsLineEnd(te.text[size_t(te.selEnd)]) &&
          next == te.lineStarts[size_t(line + 1)]) {
        te.selStart = te.selEnd = next;
        te.lineEndRequest = 1;
        TE32KPointOfOffset(next, &te.selPoint, &te);
        TE32KToggleCaret(&te);
        return;
      }
      moveTo(empty ? NextChar(te, te.selEnd) : te.selEnd);
      return;
    }
    case 30: {
      if (!empty) {
        te.selEnd = te.selStart;
        TE32KPointOfOffset(te.selStart, &te.selPoint, &te);
      }
      if (CaretLine(te) <= 0) {
        TE32KHilite(te.selStart, te.selStart, &te);
        return;
      }
      const TE32KPoint q{te.selPoint.h, te.selPoint.v - te.lineHeight};
      PlaceAfterVerticalMove(te, TE32KOffsetOfPoint(q, &te), q);
      return;
    }
    default: {
      if (!empty) {
        te.selStart = te.selEnd;
        TE32KPointOfOffset(te.selEnd, &te.selPoint, &te);
      }
      const TE32KPoint q{te.selPoint.h, te.selPoint.v + te.lineHeight};
      PlaceAfterVerticalMove(te, TE32KOffsetOfPoint(q, &te), q);
      return;
    }
  }
}

// Inserts one whole character (or a line end) at the insertion point,
// replacing a selection.
void TypeBytes(TE32KRecord& te, const char* bytes, int32_t n) {
  if (te.selStart != te.selEnd) TE32KDelete(&te);
  if (n == 1 && IsLineEnd(bytes[0]))
    TE32KTypeReturn(&te);
  else
    TE32KInsert(bytes, n, &te);
}

}  // namespace

void TE32KRelayoutLine(int32_t line, TE32KHandle te, bool redraw, const TE32KRect* limit) {
  if (!te) return;
  line = std::clamp(line, 0, te->nLines - 1);
  TE32KRect area = LineRect(*te, line);
  if (limit) {
    area.top = std::max(area.top, limit->top);
    area.left = std::max(area.left, limit->left);
    area.bottom = std::min(area.bottom, limit->bottom);
    area.right = std::min(area.right, limit->right);
  }
  Relayout r = RewrapAround(*te, line);
  RedrawAfter(*te, r, redraw ? &area : nullptr, false);
  TE32KPointOfOffset(te->selStart, &te->selPoint, te);
}

bool TE32KInsert(const char* bytes, int32_t count, TE32KHandle te) {
  if (!te || !bytes || count <= 0) return false;
  // The checks come before anything moves: a count that would take the
  // length past 32 bits fails here without reading the bytes.
  if (int64_t(te->teLength) + count > INT32_MAX) return false;
  if (te->selStart != te->selEnd) TE32KHilite(te->selStart, te->selEnd, te);
  EraseCaret(*te);
  const int32_t at = Snap(*te, te->selStart);
  const int32_t line = TE32KLineOfOffset(at, te);
  TE32KPoint caret;
  TE32KPointOfOffset(at, &caret, te);
  int32_t lineEnds = 0;
  if (!InsertBytes(*te, at, bytes, count, &lineEnds)) {
    if (te->selStart != te->selEnd) TE32KHilite(te->selStart, te->selEnd, te);
    return false;
  }
  te->selStart = te->selEnd = at + count;
  // The rest of the line from the old caret, and every paragraph that the
  // inserted line ends started.
  TE32KRect area = LineRect(*te, line);
  area.left = std::max(area.left, caret.h - 1);
  Relayout all;
  all.first = line;
  // Each paragraph the insertion touched: the one that held the insertion
  // point, and one after each inserted line end.
  for (int32_t i = -1; i < count; ++i) {
    if (i >= 0 && !IsLineEnd(bytes[i])) continue;
    const int32_t j = TE32KLineOfOffset(i < 0 ? at : at + i + 1, te);
    Relayout r = RewrapAround(*te, j);
    all.first = std::min(all.first, r.first);
    all.changed = all.changed || r.changed;
    all.countChanged = all.countChanged || r.countChanged;
    if (i < 0) all.rewrapped = r.rewrapped;
  }
  RedrawAfter(*te, all, &area, lineEnds > 0);
  TE32KPointOfOffset(te->selStart, &te->selPoint, te);
  return true;
}

void TE32KTypeChar(uint8_t c, TE32KHandle te) {
  const char byte = char(c);
  TE32KInsert(&byte, 1, te);
}

void TE32KTypeReturn(TE32KHandle te) {
  const char cr = 13;
  TE32KInsert(&cr, 1, te);
}

namespace {

// Deletes the selection, whose highlight is already off.
void DeleteSelection(TE32KRecord& te) {
  const int32_t start = Snap(te, te.selStart), end = Snap(te, te.selEnd);
  const int32_t before = te.nLines;
  const int32_t line = DeleteBytes(te, start, end);
  te.selStart = te.selEnd = start;
  EraseCaret(te);
  Relayout r = RewrapAround(te, line);
  TE32KRect area = LineRect(te, line);
  RedrawAfter(te, r, &area, te.nLines != before);
  TE32KPointOfOffset(te.selStart, &te.selPoint, &te);
}

}  // namespace

void TE32KDelete(TE32KHandle te) {
  if (!te || te->selStart == te->selEnd) return;
  TE32KHilite(te->selStart, te->selEnd, te);
  DeleteSelection(*te);
}

void TE32KTypeKey(uint8_t c, TE32KHandle te) {
  if (!te || !te->active) return;
  ObscureCursor();
  if (c == 3) c = 13;
  if (c == 8) {
    if (te->selStart != te->selEnd) {
      TE32KDelete(te);
    } else if (te->selStart > 0) {
      // A whole character goes, never part of one.
      EraseCaret(*te);
      te->selStart = PrevChar(*te, te->selStart);
      DeleteSelection(*te);
    }
  } else if (c >= 28 && c <= 31) {
    EraseCaret(*te);
    if (GetCurrentKeyModifiers() & kShiftModifier)
      ShiftArrow(*te, c);
    else
      PlainArrow(*te, c);
  } else if (c >= 32 || c == 9 || c == 13) {
    if (c >= 0x80) {
      // A key of the 8-bit encoding: its character in UTF-8.
      const std::string utf8 = vx::MacRomanToUtf8(std::string(1, char(c)));
      TypeBytes(*te, utf8.data(), int32_t(utf8.size()));
    } else {
      const char byte = char(c);
      TypeBytes(*te, &byte, 1);
    }
  }
  if (te->selStart == te->selEnd && !te->caretShown) TE32KToggleCaret(te);
  TE32KShowSelection(te);
}

void TE32KTypeUTF8(const std::string& character, TE32KHandle te) {
  if (!te || !te->active || character.empty()) return;
  if (uint8_t(character[0]) < 0x80 && character.size() == 1) {
    TE32KTypeKey(uint8_t(character[0]), te);
    return;
  }
  const std::string valid = TE32KValidUTF8(character.data(), int32_t(character.size()));
  ObscureCursor();
  TypeBytes(*te, valid.data(), int32_t(valid.size()));
  if (te->selStart == te->selEnd && !te->caretShown) TE32KToggleCaret(te);
  TE32KShowSelection(te);
}

void TE32KInitScrap() {
  if (!gScrap) gScrap = new std::string;
}

void TE32KCopy(TE32KHandle te) {
  if (!te || !gScrap || te->selStart >= te->selEnd) return;
  try {
    gScrap->assign(te->text, size_t(te->selStart), size_t(te->selEnd - te->selStart));
  } catch (const std::exception&) {
  }
}

OSErr TE32KExportScrap() {
  if (!gScrap || gScrap->empty()) return -100;
  WriteClipboardText(*gScrap);
  return 0;
}

const std::string& TE32KScrap() {
  static const std::string empty;
  return gScrap ? *gScrap : empty;
}

void TE32KResetScrap() {
  delete gScrap;
  gScrap = nullptr;
}
