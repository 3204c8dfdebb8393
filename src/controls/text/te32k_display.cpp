// The 32K text engine's display: updates, the exclusive-or caret and
// selection highlight, activation, clicks with their tracking loops, and
// scrolling. Engine coordinates are 32-bit and are clamped to QuickDraw's
// 16 bits only where they are drawn.
#include <algorithm>

#include "controls/text/te32k.h"
#include "controls/text/te32k_internal.h"
#include "graphics/text_drawing.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"

namespace {

using namespace te32k;

// Makes the record's port current and gives the previous port and clip
// back at the end.
class StEnginePort {
 public:
  // The clip is read only after SetPort, so it is the clip of the record's port. The destructor
  // works backwards for the same reason: it gives the clip back while that port is still current,
  // then the old port.
  explicit StEnginePort(const TE32KRecord& te) {
    GetPort(&saved_);
    SetPort(te.inPort);
    clip_ = NewRgn();
    GetClip(clip_);
  }
  ~StEnginePort() {
    SetClip(clip_);
    DisposeRgn(clip_);
    SetPort(saved_);
  }
  // A copy would dispose of the same clip region twice.
  StEnginePort(const StEnginePort&) = delete;
  StEnginePort& operator=(const StEnginePort&) = delete;

 private:
  GrafPtr saved_ = nullptr;
  RgnHandle clip_ = nullptr;
};

Rect Narrow(const TE32KRect& r) {
  Rect out;
  TE32KLongToRect(r, &out);
  return out;
}

// Clips to the intersection of the current clip and the view rectangle.
void ClipToView(const TE32KRecord& te) {
  Rect view = Narrow(te.viewRect);
  RgnHandle clip = NewRgn(), viewRgn = NewRgn();
  GetClip(clip);
  RectRgn(viewRgn, &view);
  SectRgn(clip, viewRgn, clip);
  SetClip(clip);
  DisposeRgn(clip);
  DisposeRgn(viewRgn);
}

// Drawing the same line twice in exclusive-or mode restores the pixels, so one routine both shows
// and hides the caret. This holds only while selPoint stays put between the two calls; erase the
// caret before moving it.
void XorCaret(TE32KRecord& te) {
  StEnginePort port(te);
  Rect view = Narrow(te.viewRect);
  ClipRect(&view);
  PenState pen;
  GetPenState(&pen);
  PenNormal();
  PenMode(patXor);
  const int32_t h = std::clamp(te.selPoint.h - 1, -32768, 32767);
  const int32_t v = std::clamp(te.selPoint.v, -32768, 32767);
  MoveTo(h, v);
  LineTo(h, std::clamp(v - te.fontAscent, -32768, 32767));
  SetPenState(&pen);
  // Each toggle restarts the blink, so TE32KIdle leaves the caret as it is for the next 32 ticks.
  te.caretTime = TickCount() + kTE32KCaretTicks;
  te.caretShown = te.caretShown ? 0 : 1;
}

// Toggles the highlight of what differs between the selections (s0, e0)
// and (s1, e1); the two share an anchor, so their difference is the span
// between the two starts and the span between the two ends.
void ChangeHighlight(int32_t s0, int32_t e0, int32_t s1, int32_t e1, TE32KHandle te) {
  // From (5, 9) to (3, 5) around anchor 5, this toggles 3 to 5 on and 9 back to 5 off. The tests
  // matter: TE32KHilite with equal ends would collapse the selection to a caret.
  if (s0 != s1) TE32KHilite(std::min(s0, s1), std::max(s0, s1), te);
  if (e0 != e1) TE32KHilite(std::min(e0, e1), std::max(e0, e1), te);
}

bool IsWordChar(TE32KRecord& te, int32_t i) {
  const auto c = uint8_t(te.text[size_t(i)]);
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
  return te32k::IsWordCharacterAt(te, i);
}

// In "ab cd", offset 4 gives start 3 here and end 5 in WordEnd. Between two characters that are
// not word characters both answer the offset itself, so the word is empty.
int32_t WordStart(TE32KRecord& te, int32_t o) {
  while (o > 0 && IsWordChar(te, PrevChar(te, o))) o = PrevChar(te, o);
  return o;
}

int32_t WordEnd(TE32KRecord& te, int32_t o) {
  while (o < te.teLength && IsWordChar(te, o)) o = NextChar(te, o);
  return o;
}

// Squared distances are enough to compare two places. They are 64-bit because a difference above
// 46340 already overflows 32 bits when squared.
int64_t Distance2(const TE32KPoint& a, Point p) {
  const int64_t dh = int64_t(a.h) - p.h, dv = int64_t(a.v) - p.v;
  return dh * dh + dv * dv;
}

// The mouse as an engine point, in the record's port.
TE32KPoint MousePoint(const TE32KRecord& te) {
  StEnginePort port(te);
  Point p;
  GetMouse(&p);
  return {p.h, p.v};
}

}  // namespace

namespace te32k {

// Must run before selPoint, destRect or the selection changes, since XorCaret finds the drawn
// caret through selPoint.
void EraseCaret(TE32KRecord& te) {
  if (te.caretShown && te.inPort) XorCaret(te);
}

TE32KRect LineRect(const TE32KRecord& te, int32_t line) {
  TE32KRect r;
  r.top = te.destRect.top + line * te.lineHeight;
  r.bottom = r.top + te.lineHeight;
  r.left = te.viewRect.left;
  r.right = te.viewRect.right;
  return r;
}

void RedrawFromLine(TE32KRecord& te, int32_t first) {
  TE32KRect r = LineRect(te, std::max(0, first));
  // Reaching down to the view's bottom also wipes lines left over below a text that became
  // shorter.
  r.bottom = std::max(r.bottom, te.viewRect.bottom);
  TE32KUpdate(r, &te);
}

}  // namespace te32k

void TE32KUpdate(const TE32KRect& u, TE32KHandle te) {
  if (!te || !te->inPort) return;
  const int32_t lh = std::max<int32_t>(1, te->lineHeight), top = te->destRect.top;
  TE32KRect wide{top + lh * ((u.top - top) / lh), u.left, top + lh * ((u.bottom - top - 1 + lh) / lh), u.right};
  Rect draw = Narrow(wide), view = Narrow(te->viewRect);
  if (!SectRect(draw, view, &draw)) return;
  StEnginePort port(*te);
  ClipRect(&draw);
  bool caretErased = false;
  // The caret comes off before the erase; otherwise caretShown would still say it is drawn, and
  // the next toggle would draw it instead of hiding it.
  if (te->caretShown && te->selStart == te->selEnd) {
    XorCaret(*te);
    caretErased = true;
  }
  const int32_t first = std::max<int32_t>(0, (draw.top - top) / lh);
  const int32_t last = std::max(first, std::min<int32_t>(te->nLines - 1, (draw.bottom - top - 1) / lh));
  EraseRect(&draw);
  if (first < te->nLines && te->teLength > 0) {
    GrafPtr current = nullptr;
    GetPort(&current);
    const int16_t font = GetPortTextFont(current), size = GetPortTextSize(current), mode = GetPortTextMode(current);
    const Style face = GetPortTextFace(current);
    TextFont(te->txFont);
    TextFace(te->txFace);
    TextSize(te->txSize);
    TextMode(te->txMode);
    const int32_t left1 = te->destRect.left + 1;
    for (int32_t line = first; line <= last; ++line) {
      int32_t i = te->lineStarts[size_t(line)], end = te->lineStarts[size_t(line + 1)];
      // The line end byte counts as part of its line but is not drawn.
      if (end > i && IsLineEnd(te->text[size_t(end - 1)])) --end;
      const int32_t baseline = top + line * lh + te->fontAscent;
      MoveTo(left1, baseline);
      while (i < end) {
        // When no tab is left, npos becomes -1 in the cast. A tab beyond `end` belongs to a later
        // line, so the segment then runs to the end of this one.
        const auto tab = int32_t(te->text.find('\t', size_t(i)));
        const int32_t segmentEnd = tab < 0 || tab > end ? end : tab;
        // Drawn in pieces a 16-bit count holds, each ending on a boundary.
        bool past = false;
        for (int32_t s = i; s < segmentEnd && !past;) {
          int32_t e = std::min(segmentEnd, s + 4096);
          if (e < segmentEnd) e = Snap(*te, e);
          // If snapping back reached the start of the piece, one whole character is taken so that
          // the loop moves on.
          if (e <= s) e = NextChar(*te, s);
          DrawUTF8Text(te->text.data() + s, 0, e - s);
          past = GetPenLong().h > draw.right;
          s = e;
        }
        if (past || segmentEnd >= end) break;
        MoveTo(TabStop(*te, GetPenLong().h), baseline);
        i = segmentEnd + 1;
      }
    }
    TextFont(font);
    TextFace(face);
    TextSize(size);
    TextMode(mode);
  }
  if (te->selStart != te->selEnd) {
    // The clip is still the rectangle just erased, and TE32KHilite only narrows it. So the
    // highlight is inverted on fresh pixels alone, and the part of the selection outside keeps its
    // state.
    TE32KHilite(te->selStart, te->selEnd, te);
  } else {
    // The caret keeps its place at the end of a wrapped line.
    TE32KPoint plain, upper;
    TE32KPointOfOffset(te->selStart, &plain, te);
    te->lineEndRequest = 1;
    TE32KPointOfOffset(te->selStart, &upper, te);
    // A wrap point has two places: the start of its line and the end of the line above. If
    // selPoint is at the upper one it stays; otherwise it is refreshed from the current layout.
    if (te->selPoint.h != upper.h || te->selPoint.v != upper.v) te->selPoint = plain;
    if (caretErased) XorCaret(*te);
  }
}

void TE32KToggleCaret(TE32KHandle te) {
  if (!te || !te->inPort || !te->active || te->selStart != te->selEnd || te->caretSuppression) return;
  // Only showing the caret needs a valid offset; one already drawn can still be toggled off.
  if (!te->caretShown && (te->selStart < 0 || te->selStart > te->teLength)) return;
  XorCaret(*te);
}

void TE32KIdle(TE32KHandle te) {
  if (te && te->active && TickCount() >= te->caretTime && te->selStart == te->selEnd) TE32KToggleCaret(te);
}

void TE32KSelectionRegion(RgnHandle rgn, int32_t a, int32_t b, TE32KHandle te) {
  if (!rgn) return;
  SetEmptyRgn(rgn);
  if (!te) return;
  const int32_t s = std::min(a, b), e = std::max(a, b);
  const int32_t ls = TE32KLineOfOffset(s, te), le = TE32KLineOfOffset(e, te);
  TE32KPoint ps, pe;
  TE32KPointOfOffset(s, &ps, te);
  TE32KPointOfOffset(e, &pe, te);
  const int32_t lh = te->lineHeight;
  Rect view = Narrow(te->viewRect);
  auto add = [&](TE32KRect r) {
    Rect q = Narrow(r);
    if (!SectRect(q, view, &q)) return;
    RgnHandle part = NewRgn();
    RectRgn(part, &q);
    UnionRgn(rgn, part, rgn);
    DisposeRgn(part);
  };
  TE32KRect first{ps.v - te->fontAscent, ps.h, 0, 0};
  if (s <= te->lineStarts[size_t(ls)]) first.left -= 1;
  if (ls == le) {
    first.right = pe.h;
    first.bottom = first.top + lh;
  } else {
    first.right = te->viewRect.right;
    first.bottom = first.top + lh;
  }
  add(first);
  if (le > ls + 1) add({first.bottom, te->viewRect.left, te->destRect.top + le * lh, te->viewRect.right});
  // A selection that ends right at a line's start adds nothing on that line.
  if (le > ls && e > te->lineStarts[size_t(le)])
    add({te->destRect.top + le * lh, te->viewRect.left, te->destRect.top + (le + 1) * lh, pe.h});
}

// Has two roles. Equal ends collapse the selection there and show the caret; different ends toggle
// that span's highlight and leave selStart and selEnd alone. Calling it again with the same span,
// the same `active` and the same layout takes the highlight off.
void TE32KHilite(int32_t a, int32_t b, TE32KHandle te) {
  if (!te || !te->inPort) return;
  EraseCaret(*te);
  if (a == b) {
    TE32KPointOfOffset(b, &te->selPoint, te);
    te->selStart = te->selEnd = b;
    TE32KToggleCaret(te);
    return;
  }
  RgnHandle rgn = NewRgn();
  TE32KSelectionRegion(rgn, a, b, te);
  if (!EmptyRgn(rgn)) {
    StEnginePort port(*te);
    ClipToView(*te);
    if (te->active) {
      InvertRgn(rgn);
    } else if (te->features & 1) {
      PenState pen;
      GetPenState(&pen);
      PenNormal();
      PenMode(patXor);
      FrameRgn(rgn);
      SetPenState(&pen);
    }
  }
  DisposeRgn(rgn);
}

void TE32KSetSelection(int32_t start, int32_t end, TE32KHandle te) {
  if (!te) return;
  // Both ends clamped into the text (a negative start would reach the
  // deletion below the text) and onto character boundaries.
  start = Snap(*te, start);
  end = Snap(*te, end);
  if (start > end) std::swap(start, end);
  // An unchanged selection returns early, so a caret at the end of a wrapped line also keeps its
  // place.
  if (start == te->selStart && end == te->selEnd) return;
  const bool shows = te->active || (te->features & 1);
  if (shows && te->inPort) {
    // The old highlight or caret has to go while the fields and selPoint still describe it.
    if (te->selStart != te->selEnd)
      TE32KHilite(te->selStart, te->selEnd, te);
    else
      EraseCaret(*te);
  }
  te->selStart = start;
  te->selEnd = end;
  if (shows && te->inPort)
    TE32KHilite(start, end, te);
  else
    TE32KPointOfOffset(start, &te->selPoint, te);
}

void TE32KDeactivate(TE32KHandle te) {
  if (!te || !te->active) return;
  if (te->selStart == te->selEnd) {
    EraseCaret(*te);
    te->active = 0;
    return;
  }
  // `active` picks the style, inverted or outlined, so the old highlight is removed before the
  // flag changes and the new one is drawn after. TE32KActivate keeps the same order.
  TE32KHilite(te->selStart, te->selEnd, te);
  te->active = 0;
  TE32KHilite(te->selStart, te->selEnd, te);
}

void TE32KActivate(TE32KHandle te) {
  if (!te || te->active) return;
  if (te->selStart != te->selEnd) TE32KHilite(te->selStart, te->selEnd, te);
  te->active = 1;
  TE32KHilite(te->selStart, te->selEnd, te);
}

// Handles the whole press: it sets the selection, then follows the mouse until release. The fields
// are updated on each change and only the changed spans are toggled.
void TE32KClick(Point local, bool extend, TE32KHandle te) {
  if (!te || !te->active) return;
  const int32_t o = TE32KOffsetOfPoint({local.h, local.v}, te);
  const int32_t previous = te->clickOffset;
  te->clickOffset = o;
  EraseCaret(*te);
  const uint32_t now = TickCount();
  // A repeat click must hit the same offset within 30 ticks of the previous release. An extending
  // click never counts as one.
  const bool quick = !extend && te->teLength > 0 && now < te->clickTime + kTE32KDoubleClickTicks && o == previous;
  auto clamp = [te](int32_t x) { return std::clamp(x, 0, te->teLength); };
  if (quick) {
    // A double click selects a word, a further click the whole line; the
    // drag then grows the selection by words or lines around that anchor.
    const bool lines = te->wordSelect != 0;
    te->wordSelect = 1;
    int32_t anchorStart, anchorEnd;
    if (lines) {
      const int32_t line = TE32KLineOfOffset(o, te);
      anchorStart = te->lineStarts[size_t(line)];
      anchorEnd = te->lineStarts[size_t(line + 1)];
    } else {
      anchorStart = WordStart(*te, o);
      anchorEnd = WordEnd(*te, o);
    }
    if (te->selStart != te->selEnd) TE32KHilite(te->selStart, te->selEnd, te);
    te->selStart = anchorStart;
    te->selEnd = anchorEnd;
    if (anchorStart != anchorEnd) TE32KHilite(anchorStart, anchorEnd, te);
    while (StillDown()) {
      // Runs before the mouse is looked up, so a scroll made here already counts in this pass.
      if (te->clikLoop) te->clikLoop(te);
      const int32_t m = clamp(TE32KOffsetOfPoint(MousePoint(*te), te));
      int32_t s = anchorStart, e = anchorEnd;
      // The anchor word or line always stays selected. With anchor 10 to 15, dragging into a word
      // at 2 to 6 gives 2 to 15.
      if (m < anchorStart) {
        s = lines ? te->lineStarts[size_t(TE32KLineOfOffset(m, te))] : WordStart(*te, m);
      } else if (m > anchorEnd) {
        const int32_t line = TE32KLineOfOffset(m, te);
        // By lines, a mouse offset exactly at a line's start ends the selection there without
        // taking in that line.
        e = lines ? (m > te->lineStarts[size_t(line)] ? te->lineStarts[size_t(line + 1)] : m) : WordEnd(*te, m);
      }
      if (s == te->selStart && e == te->selEnd) continue;
      const int32_t s0 = te->selStart, e0 = te->selEnd;
      te->selStart = s;
      te->selEnd = e;
      ChangeHighlight(s0, e0, s, e, te);
    }
    // An empty word was never highlighted, so the caret is shown in its place.
    if (te->selStart == te->selEnd) TE32KHilite(te->selStart, te->selStart, te);
  } else {
    te->wordSelect = 0;
    int32_t anchor, moving;
    if (!extend) {
      if (te->selStart != te->selEnd) TE32KHilite(te->selStart, te->selEnd, te);
      te->selStart = te->selEnd = o;
      TE32KPoint plain, upper;
      TE32KPointOfOffset(o, &plain, te);
      te->lineEndRequest = 1;
      TE32KPointOfOffset(o, &upper, te);
      // At a wrap point the caret goes to the place nearer the click; a tie goes to the end of the
      // upper line.
      te->selPoint = Distance2(plain, local) < Distance2(upper, local) ? plain : upper;
      TE32KToggleCaret(te);
      anchor = moving = o;
    } else if (o < te->selEnd) {
      anchor = te->selEnd;
      moving = o;
    } else {
      anchor = te->selStart;
      moving = o;
    }
    if (extend) {
      const int32_t s0 = te->selStart, e0 = te->selEnd;
      te->selStart = std::min(anchor, moving);
      te->selEnd = std::max(anchor, moving);
      if (s0 == e0) {
        if (te->selStart != te->selEnd) TE32KHilite(te->selStart, te->selEnd, te);
      } else if (te->selStart == te->selEnd) {
        TE32KHilite(s0, e0, te);
      } else {
        ChangeHighlight(s0, e0, te->selStart, te->selEnd, te);
      }
    }
    while (StillDown()) {
      if (te->clikLoop) te->clikLoop(te);
      const int32_t m = clamp(TE32KOffsetOfPoint(MousePoint(*te), te));
      if (m == moving) continue;
      const int32_t s0 = te->selStart, e0 = te->selEnd;
      if (s0 == e0) EraseCaret(*te);
      moving = m;
      te->selStart = std::min(anchor, moving);
      te->selEnd = std::max(anchor, moving);
      if (s0 == e0)
        TE32KHilite(te->selStart, te->selEnd, te);
      else if (te->selStart == te->selEnd)
        TE32KHilite(s0, e0, te);
      else
        ChangeHighlight(s0, e0, te->selStart, te->selEnd, te);
    }
    if (te->selStart == te->selEnd && !te->caretShown) {
      // After a plain click that ends on its own offset, selPoint still holds the place chosen
      // near the click, and recomputing it would lose a line-end position.
      if (moving != o || extend) TE32KPointOfOffset(te->selStart, &te->selPoint, te);
      TE32KToggleCaret(te);
    }
  }
  // Taken at release, so time spent dragging does not use up the double-click gap.
  te->clickTime = TickCount();
}

void TE32KScroll(int32_t dh, int32_t dv, TE32KHandle te) {
  if (!te || !te->inPort || (dh == 0 && dv == 0)) return;
  // Read before EraseCaret clears it. TE32KUpdate then finds no caret to restore, so it is put
  // back at the end.
  const bool shown = te->caretShown;
  EraseCaret(*te);
  te->destRect.top += dv;
  te->destRect.bottom += dv;
  te->destRect.left += dh;
  te->destRect.right += dh;
  // The caret moves with the text, so TE32KUpdate can still recognise a line-end position.
  te->selPoint.h += dh;
  te->selPoint.v += dv;
  TE32KUpdate(te->viewRect, te);
  if (shown) TE32KToggleCaret(te);
}

void TE32KShowSelection(TE32KHandle te) {
  if (!te) return;
  TE32KPoint p;
  TE32KPointOfOffset(te->selStart, &p, te);
  const int32_t lh = std::max<int32_t>(1, te->lineHeight);
  const TE32KRect& view = te->viewRect;
  // How far the view's top lies past a line's top. With the view at 0, the text at -17 and a line
  // height of 12, this is 5, and scrolling by 5 puts a line exactly at the top.
  const int32_t r = (view.top - te->destRect.top) % lh;
  const int32_t lineTop = p.v - te->fontAscent;
  int32_t dv = r;
  if (lineTop < view.top)
    dv = r + (view.top - lineTop);
  else if (p.v > view.bottom)
    dv = r - ((lh + lineTop) - (view.top + lh * ((view.bottom - view.top) / lh)));
  int32_t dh = 0;
  if (p.h > view.left) {
    // Sideways steps are multiples of the line height, with two extra for room. A caret 30 pixels
    // past the right edge moves by 12 * -4 = -48 and lands 18 pixels inside.
    if (p.h > view.right) dh = lh * (-2 - (p.h - view.right) / lh);
  } else {
    dh = lh * ((view.left - p.h) / lh + 2);
    // Stops the text's left edge from moving inside the view's left edge.
    if (te->destRect.left + dh > view.left) dh = view.left - te->destRect.left;
  }
  if (dh || dv) TE32KScroll(dh, dv, te);
}
