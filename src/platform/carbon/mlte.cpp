// The multi-line styled text object: storage, layout, editing, undo,
// drawing and input.
#include "platform/carbon/mlte.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "platform/carbon/appearance.h"
#include "platform/carbon/clipboard.h"
#include "platform/carbon/unicode_text.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/region.h"
#include "platform/qd/text_layout.h"
#include "platform/resources.h"
#include "platform/text_encoding.h"

namespace {

// The look of one unit of text. Neighbours with equal styles are drawn as one run, so a new field
// that changes the look has to be compared in operator== too.
struct TxStyle {
  int16_t font = 0;
  int16_t size = 12;
  uint8_t face = 0;
  RGBColor color{0, 0, 0};
  bool operator==(const TxStyle& o) const {
    return font == o.font && size == o.size && face == o.face && color.red == o.color.red &&
           color.green == o.color.green && color.blue == o.color.blue;
  }
};

// One laid out line, in unit offsets and pixels. For "ab\rcd" the first line has start 0, end 2
// and next 3. Where a line was wrapped, end and next are equal, and OffsetInLine tells the two
// kinds apart by that. The top counts from the top of the text, not of the view.
struct TxLine {
  uint32_t start = 0;
  uint32_t end = 0;   // the end of its characters (before a line break)
  uint32_t next = 0;  // where the next line starts
  int32_t top = 0;
  int32_t height = 0;
  int32_t ascent = 0;
  int32_t width = 0;
};

// One undoable change: the units at `at` that were removed and those put in.
struct Edit {
  // The offset serves undo and redo alike, because the change leaves the text before it alone.
  // Each list of styles has to stay as long as its text, since Splice puts both back together.
  uint32_t at = 0;
  std::u16string removed;
  std::vector<TxStyle> removedStyles;
  std::u16string inserted;
  std::vector<TxStyle> insertedStyles;
  uint32_t selStart = 0, selEnd = 0;  // before the change
  TXNActionKey kind = kTXNTypingAction;
};

bool IsHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }
bool IsBreak(char16_t u) { return u == u'\r' || u == u'\n'; }
// Decides how far a double click reaches. Setting bit 0x20 folds capitals onto small letters, and
// the unsigned subtraction turns anything below 'a' into a large number, so one comparison covers
// both cases. Units from 0xC0 up all count as part of a word, surrogate halves included, so a pair
// is not cut.
bool IsWordUnit(char16_t u) {
  return u == u'_' || (u >= u'0' && u <= u'9') || unsigned((u | 0x20) - u'a') < 26u || u >= 0xC0;
}

// Tries to start the fonts once and remembers the outcome, -1 meaning not tried yet. As the answer
// never changes later, the caches below do not mix measured widths with estimated ones.
bool FontsReady() {
  static int ready = -1;
  if (ready < 0) ready = InitQuickDrawFonts() ? 1 : 0;
  return ready == 1;
}

// The width of one character, on which layout, caret, hit testing and drawing all rest; they agree
// because each of them adds up these same numbers. Colour is not part of the key, as it does not
// change a width. Without fonts a width is estimated from the size: 12 points give 7 pixels.
int32_t CharWidth(const TxStyle& s, char32_t cp) {
  static std::map<std::tuple<int16_t, int16_t, uint8_t, char32_t>, int32_t> cache;
  auto key = std::make_tuple(s.font, s.size, s.face, cp);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  int32_t w = s.size * 7 / 12;
  if (cp == U'\t') {
    // A tab has a fixed width, 24 pixels at 12 points, and does not run to a tab stop.
    w = s.size * 2;
  } else if (FontsReady()) {
    std::u16string u;
    if (cp >= 0x10000) {
      // Characters above 0xFFFF are split into a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
      // which gives 0xD83D and 0xDE00.
      u += char16_t(0xD800 + ((cp - 0x10000) >> 10));
      u += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      u += char16_t(cp);
    }
    std::string utf8 = vx::carbon::Utf16ToUtf8(u);
    w = MeasureUTF8Text(utf8.data(), utf8.size(), s.font, s.size, s.face).width;
  }
  cache[key] = w;
  return w;
}

// The height above and below the baseline for a style, measured once for each font, size and face.
// Without fonts 12 points count as 10 above and 4 below.
void StyleMetrics(const TxStyle& s, int32_t& ascent, int32_t& descent) {
  static std::map<std::tuple<int16_t, int16_t, uint8_t>, std::pair<int32_t, int32_t>> cache;
  auto key = std::make_tuple(s.font, s.size, s.face);
  auto it = cache.find(key);
  if (it == cache.end()) {
    std::pair<int32_t, int32_t> m{s.size * 10 / 12, s.size * 4 / 12};
    if (FontsReady()) {
      UTF8TextMetrics t = MeasureUTF8Text("Ag", 2, s.font, s.size, s.face);
      // The leading is counted with the descent, so lines stacked by ascent plus descent already
      // have their spacing.
      m = {t.ascent, t.descent + t.leading};
    }
    it = cache.emplace(key, m).first;
  }
  ascent = it->second.first;
  descent = it->second.second;
}

}  // namespace

struct OpaqueTXNObject {
  // Offsets all over this object count UTF-16 units. The text and its styles are of equal length,
  // and Splice is the one place that changes either of them.
  std::u16string text;
  std::vector<TxStyle> styles;  // one per unit
  // The style the next typed text gets. It also gives an empty last line its height.
  TxStyle typing;
  // selStart is never above selEnd, and equal values mean a caret. The anchor is the end that
  // stays put while Shift or a drag extends the selection.
  uint32_t selStart = 0, selEnd = 0, anchor = 0;
  // The view is the part of the port the text shows through; the destination is where the text is
  // laid out before scrolling. A new object has both the same.
  HIRect view{}, dest{};
  TXNFrameOptions options = 0;
  WindowRef window = nullptr;
  EventTargetRef target = nullptr;
  EventHandlerRef handler = nullptr;
  // Good only while dirty is false, so call Layout before reading them. Layout leaves at least one
  // line here.
  std::vector<TxLine> lines;
  bool dirty = true;
  // Pixels the text is moved up and left, kept within the content by ClampScroll.
  int32_t scrollV = 0, scrollH = 0;
  int32_t contentW = 0, contentH = 0;
  bool focused = false, active = true, visible = true, caretOn = true, readOnly = false, wrap = true;
  SInt32 justification = kTXNFlushDefault;
  UInt32 scrollbarState = 0;
  std::vector<Edit> undo, redo;
  // True while the next typed or deleted character may still join the last undo entry. Moving the
  // selection, a change of focus or any other kind of edit ends it.
  bool typingOpen = false;
  uint32_t undoLevels = 32;
  // Only ever counts up, for undo, redo and composing as well, so an equal count means no change
  // in between, while a different one does not prove that the text differs.
  UInt32 changes = 0;
  int32_t goalX = -1;  // where Up and Down aim
  UInt32 lastClickTick = 0;
  // No real offset, so the first click is not taken for the second of a double click.
  uint32_t lastClickOffset = UINT32_MAX;
  // Text an input method is still composing: [inlineStart, + inlineLength).
  bool inlineActive = false;
  uint32_t inlineStart = 0, inlineLength = 0;
  // The character shown for every character of the text (0: the text).
  char32_t echo = 0;
};

namespace {

// The objects alive now. TXNCreateObject adds to the set and TXNDeleteObject takes out.
std::set<TXNObject>& Objects() {
  static std::set<TXNObject> objects;
  return objects;
}

// Looks the pointer up without following it, so a call with an object already deleted is turned
// away instead of reading freed memory. The public calls start with this check.
bool Valid(TXNObject o) { return o && Objects().count(o); }

// Brings an offset from a caller into the text. Offsets past the end, kTXNEndOffset among them,
// become the text's length.
uint32_t Clip(TXNObject o, TXNOffset offset) {
  uint32_t n = uint32_t(o->text.size());
  uint32_t at = std::min<uint32_t>(offset, n);
  // Never between the halves of a surrogate pair.
  if (at > 0 && at < n && IsLow(o->text[at]) && IsHigh(o->text[at - 1])) --at;
  return at;
}

// Joins a surrogate pair into one character. A half without its partner is returned as it stands,
// so damaged text still gets a width and can be drawn.
char32_t CodePointAt(const std::u16string& t, uint32_t i) {
  char16_t u = t[i];
  if (IsHigh(u) && i + 1 < t.size() && IsLow(t[i + 1]))
    return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (t[i + 1] - 0xDC00);
  return u;
}

// The character drawn and measured at unit i: the echo character of a
// password field, else the text's own.
char32_t ShownAt(TXNObject o, uint32_t i) { return o->echo ? o->echo : CodePointAt(o->text, i); }

bool SingleLine(TXNObject o) { return (o->options & kTXNSingleLineOnlyMask) != 0; }

// The width at which lines wrap, or 0 for no wrapping, which other methods test for. The result is
// at least 1 when wrapping is on, so a frame without width does not read as "no wrapping".
int32_t WrapWidth(TXNObject o) {
  if (SingleLine(o) || !o->wrap) return 0;
  double w = (o->options & kTXNAlwaysWrapAtViewEdgeMask) ? o->view.size.width : o->dest.size.width;
  return std::max(1, int32_t(w));
}

// Marks the whole view for redrawing. Nothing happens without a window or while hidden; an object
// without a window is drawn only when TXNDrawObject is called.
void Invalidate(TXNObject o) {
  if (!o->window || !o->visible) return;
  Rect r{int16_t(o->view.origin.y), int16_t(o->view.origin.x), int16_t(o->view.origin.y + o->view.size.height),
         int16_t(o->view.origin.x + o->view.size.width)};
  InvalWindowRect(o->window, &r);
}

// Breaks the text into lines if it was marked dirty and returns at once if not, so callers ask for
// it freely before they read the lines or the content size. Each turn of the outer loop makes one
// line: it walks to a break or the wrap width, then measures what the line kept. Empty text still
// gives one empty line.
void Layout(TXNObject o) {
  if (!o->dirty) return;
  o->dirty = false;
  o->lines.clear();
  const std::u16string& t = o->text;
  uint32_t n = uint32_t(t.size());
  int32_t wrap = WrapWidth(o);
  int32_t top = 0, widest = 0;
  uint32_t i = 0;
  for (;;) {
    TxLine line;
    line.start = i;
    int32_t x = 0;
    // The offset just after the last blank of this line, where a wrap may go back to; the maximum
    // means there was no blank yet.
    uint32_t lastBlank = UINT32_MAX;
    int32_t ascent = 0, descent = 0;
    auto grow = [&](const TxStyle& s) {
      int32_t a, d;
      StyleMetrics(s, a, d);
      ascent = std::max(ascent, a);
      descent = std::max(descent, d);
    };
    // In a single-line object a break does not end the line but is measured like any other
    // character.
    while (i < n && !(IsBreak(t[i]) && !SingleLine(o))) {
      uint32_t units = IsHigh(t[i]) && i + 1 < n && IsLow(t[i + 1]) ? 2 : 1;
      int32_t w = CharWidth(o->styles[i], ShownAt(o, i));
      // With characters 10 wide and a wrap width of 45, "ab cd" stops at the "d" (40 + 10 > 45)
      // and goes back to offset 3, so the lines are "ab " and "cd". A word without a blank is cut
      // where it stops fitting. The first character is taken whatever its width, or the loop would
      // not advance. A space never wraps; it may hang over the edge.
      if (wrap && x + w > wrap && i > line.start && t[i] != u' ') {
        if (lastBlank != UINT32_MAX) i = lastBlank;
        break;
      }
      if (t[i] == u' ' || t[i] == u'\t') lastBlank = i + 1;
      grow(o->styles[i]);
      x += w;
      i += units;
    }
    line.end = i;
    // A wrapped line keeps its trailing blanks; a broken line loses the break.
    line.next = i < n && IsBreak(t[i]) && !SingleLine(o) ? i + 1 : i;
    // An empty line has no characters to give it a height, so it takes that of its break's style
    // or, at the end of the text, of the typing style.
    if (line.start == line.end) grow(line.start < n ? o->styles[line.start] : o->typing);
    int32_t w = 0;
    // Measured again from the start, because a wrap may have gone back before characters already
    // added to x. The low half of a pair is skipped, as its width was counted with the high half.
    for (uint32_t k = line.start; k < line.end; ++k)
      if (!IsLow(t[k]) || k == line.start) w += CharWidth(o->styles[k], ShownAt(o, k));
    line.width = w;
    line.top = top;
    line.ascent = ascent;
    line.height = ascent + descent;
    top += line.height;
    widest = std::max(widest, w);
    o->lines.push_back(line);
    if (line.next >= n && !(line.next == n && n > 0 && IsBreak(t[n - 1]) && line.next != line.end && !SingleLine(o)))
      break;
    i = line.next;
  }
  o->contentH = top;
  o->contentW = widest;
}

// The line that holds an offset. The offset where a line wraps belongs to the later line, as it is
// that line's start. Relies on there being at least one line, or the subtraction at the end would
// wrap round.
uint32_t LineOf(TXNObject o, uint32_t offset) {
  Layout(o);
  for (uint32_t l = 0; l + 1 < o->lines.size(); ++l)
    if (offset < o->lines[l + 1].start) return l;
  return uint32_t(o->lines.size() - 1);
}

// The indent that justification gives a line: in 200 pixels a line of 50 gets 150 flush right and
// 75 centred. A line wider than the space gets 0, so its beginning stays reachable.
int32_t LineLeft(TXNObject o, const TxLine& line) {
  int32_t avail = int32_t(o->dest.size.width);
  // Without wrapping the destination may be narrower than the view, and the text is then placed
  // across the wider of the two.
  if (WrapWidth(o) == 0) avail = std::max<int32_t>(avail, int32_t(o->view.size.width));
  int32_t slack = std::max(0, avail - line.width);
  switch (o->justification) {
    case kTXNFlushRight:
      return slack;
    case kTXNCenter:
      return slack / 2;
    default:
      return 0;
  }
}

// Pixels from the line's left edge to an offset of it.
int32_t XInLine(TXNObject o, const TxLine& line, uint32_t offset) {
  // The justification's indent is part of the result, so callers add only the destination's left
  // and the scroll.
  int32_t x = LineLeft(o, line);
  for (uint32_t k = line.start; k < std::min(offset, line.end); ++k)
    if (!IsLow(o->text[k]) || k == line.start) x += CharWidth(o->styles[k], ShownAt(o, k));
  return x;
}

// The reverse of XInLine: finds the place between two characters nearest to x, which counts from
// the destination's left with the indent included.
uint32_t OffsetInLine(TXNObject o, const TxLine& line, int32_t x) {
  int32_t at = LineLeft(o, line);
  for (uint32_t k = line.start; k < line.end;) {
    uint32_t units = IsHigh(o->text[k]) && k + 1 < line.end && IsLow(o->text[k + 1]) ? 2 : 1;
    int32_t w = CharWidth(o->styles[k], ShownAt(o, k));
    // The middle of a character decides. One that covers 20 to 28 gives its own offset up to 23
    // and the next one from 24 on.
    if (x < at + w / 2) return k;
    at += w;
    k += units;
  }
  // A wrapped line's end is the next line's start: stay on this line.
  uint32_t end = line.end;
  // For the wrapped lines "ab " and "cd" a click far to the right of the first gives 2, since 3
  // would put the caret at the start of the second. A line that ends in a break keeps its true
  // end, as does the last line.
  if (line.next == line.end && end > line.start && end < o->text.size()) {
    end = line.end - 1;
    if (end > line.start && IsLow(o->text[end]) && IsHigh(o->text[end - 1])) --end;
  }
  return end;
}

// The top left of an offset in port coordinates.
HIPoint PointOf(TXNObject o, uint32_t offset) {
  Layout(o);
  const TxLine& line = o->lines[LineOf(o, offset)];
  return {o->dest.origin.x - o->scrollH + XInLine(o, line, offset), o->dest.origin.y - o->scrollV + line.top};
}

// Finds the line by height and then the place in it. Points above the text give 0; points below it
// fall on the last line at their horizontal position.
uint32_t OffsetAt(TXNObject o, double px, double py) {
  Layout(o);
  // Floor, not a plain cast, which would round -0.5 to 0 and take a point just above the text for
  // one on the first line.
  int32_t y = int32_t(std::floor(py - o->dest.origin.y + o->scrollV));
  int32_t x = int32_t(std::floor(px - o->dest.origin.x + o->scrollH));
  size_t l = 0;
  while (l + 1 < o->lines.size() && y >= o->lines[l].top + o->lines[l].height) ++l;
  if (y < 0) return 0;
  return OffsetInLine(o, o->lines[l], x);
}

// Pulls the scroll position back into range. Needed after anything that changes the text, the
// layout or the frame, since shorter content would otherwise leave the view past its end.
void ClampScroll(TXNObject o) {
  Layout(o);
  int32_t maxV = std::max(0, o->contentH - int32_t(o->view.size.height));
  // Wrapped text does not scroll sideways. Otherwise two spare pixels leave room for the caret
  // after the widest line.
  int32_t maxH = WrapWidth(o) ? 0 : std::max(0, o->contentW + 2 - int32_t(o->view.size.width));
  o->scrollV = std::clamp(o->scrollV, 0, maxV);
  o->scrollH = std::clamp(o->scrollH, 0, maxH);
}

// Scrolls just as far as needed to bring an offset into view, and not at all if it is visible. It
// does not ask for a redraw, so callers do that themselves.
void ShowOffset(TXNObject o, uint32_t offset) {
  Layout(o);
  const TxLine& line = o->lines[LineOf(o, offset)];
  int32_t x = XInLine(o, line, offset);
  int32_t vh = int32_t(o->view.size.height), vw = int32_t(o->view.size.width);
  int32_t topInView = int32_t(o->dest.origin.y - o->view.origin.y);  // destination's top below the view's
  int32_t leftInView = int32_t(o->dest.origin.x - o->view.origin.x);
  int32_t lineTop = line.top + topInView, lineBottom = lineTop + line.height;
  if (lineTop - o->scrollV < 0) o->scrollV = lineTop;
  // In a view 100 high, a line from 120 to 135 sets the scroll to 35. As this test comes second, a
  // line taller than the view shows its bottom.
  if (lineBottom - o->scrollV > vh) o->scrollV = lineBottom - vh;
  int32_t cx = x + leftInView;
  if (cx - o->scrollH < 0) o->scrollH = cx;
  // The extra pixel is the caret's own width.
  if (cx + 1 - o->scrollH > vw) o->scrollH = cx + 1 - vw;
  ClampScroll(o);
}

// To be called after each Splice: it makes the layout stale, counts the change and forgets the
// column Up and Down aimed at. The caret is switched on so that it is seen while typing.
// ClampScroll lays the text out again before the redraw is asked for.
void Changed(TXNObject o) {
  o->dirty = true;
  ++o->changes;
  o->goalX = -1;
  o->caretOn = true;
  ClampScroll(o);
  Invalidate(o);
}

// Replaces [at, at + count) without recording it.
void Splice(TXNObject o, uint32_t at, uint32_t count, const std::u16string& with, const std::vector<TxStyle>& styles) {
  // Callers pass a range inside the text and one style for each unit of the new text; neither is
  // checked here. Lines and selection are stale until the caller has dealt with them.
  o->text.replace(at, count, with);
  o->styles.erase(o->styles.begin() + at, o->styles.begin() + at + count);
  o->styles.insert(o->styles.begin() + at, styles.begin(), styles.end());
}

std::vector<TxStyle> StylesOf(TXNObject o, uint32_t at, uint32_t count) {
  return {o->styles.begin() + at, o->styles.begin() + at + count};
}

// Replaces the range with text in one style and records the change.
void Replace(TXNObject o, uint32_t start, uint32_t end, const std::u16string& with, TXNActionKey kind,
             const std::vector<TxStyle>* withStyles = nullptr) {
  // A reversed range becomes an empty one at its start.
  start = Clip(o, start);
  end = std::max(start, Clip(o, end));
  std::u16string inserted = with;
  if (SingleLine(o))
    for (char16_t& u : inserted)
      if (IsBreak(u)) u = u' ';
  // Breaks were swapped for spaces one for one, so styles passed in still match the text unit by
  // unit.
  std::vector<TxStyle> styles = withStyles ? *withStyles : std::vector<TxStyle>(inserted.size(), o->typing);
  // Nothing to remove and nothing to add: no undo entry, and redo is kept.
  if (start == end && inserted.empty()) return;
  bool merged = false;
  // Runs of typing are gathered into one undo entry as long as each change touches the end of the
  // last. Four cases join; anything else starts a new entry.
  if (kind == kTXNTypingAction && o->typingOpen && !o->undo.empty() && o->undo.back().kind == kTXNTypingAction) {
    Edit& last = o->undo.back();
    uint32_t lastEnd = last.at + uint32_t(last.inserted.size());
    if (start == end && start == lastEnd) {  // more typing
      last.inserted += inserted;
      last.insertedStyles.insert(last.insertedStyles.end(), styles.begin(), styles.end());
      merged = true;
    } else if (inserted.empty() && end == lastEnd && start >= last.at) {  // backing over what was typed
      // With "ab" typed at 5, deleting back from 7 to 6 leaves "a" in the entry. What goes was
      // never in the text before, so it is not added to the removed text.
      last.inserted.erase(start - last.at);
      last.insertedStyles.resize(last.inserted.size());
      merged = true;
    } else if (inserted.empty() && end == lastEnd && last.inserted.empty() && start < last.at) {  // backing further
      // Everything typed in this entry is gone already, so this deletes older text. It lies before
      // what was removed earlier, hence the insertion at the front and the new, lower offset.
      last.removed.insert(0, o->text.substr(start, last.at - start));
      auto before = StylesOf(o, start, last.at - start);
      last.removedStyles.insert(last.removedStyles.begin(), before.begin(), before.end());
      last.at = start;
      merged = true;
    } else if (inserted.empty() && start == lastEnd) {  // forward deleting
      // The deleted text followed the entry's end, so it goes after what was removed before.
      last.removed += o->text.substr(start, end - start);
      auto after = StylesOf(o, start, end - start);
      last.removedStyles.insert(last.removedStyles.end(), after.begin(), after.end());
      merged = true;
    }
  }
  if (!merged) {
    // Filled in before Splice runs, since the removed text, its styles and the old selection can
    // no longer be read afterwards.
    Edit e;
    e.at = start;
    e.removed = o->text.substr(start, end - start);
    e.removedStyles = StylesOf(o, start, end - start);
    e.inserted = inserted;
    e.insertedStyles = styles;
    e.selStart = o->selStart;
    e.selEnd = o->selEnd;
    e.kind = kind;
    o->undo.push_back(std::move(e));
    // Over the limit the oldest entry is dropped.
    if (o->undo.size() > o->undoLevels) o->undo.erase(o->undo.begin());
  }
  // Entries to redo hold offsets into the text as it was, which no longer fit after a new edit.
  o->redo.clear();
  o->typingOpen = kind == kTXNTypingAction;
  Splice(o, start, end - start, inserted, styles);
  // The caret goes behind the new text. A caller that wants the old selection back, as
  // TXNSetTypeAttributes does, sets it again itself.
  o->selStart = o->selEnd = o->anchor = start + uint32_t(inserted.size());
  Changed(o);
  ShowOffset(o, o->selEnd);
}

// Takes away text an input method was still composing (none of it was
// ever part of the text's history); the caret goes where it began.
void DropInline(TXNObject o) {
  // Most edits call this first, so that the offsets they take from the selection and from the undo
  // entries count text without the composing part.
  if (!o->inlineActive) return;
  o->inlineActive = false;
  Splice(o, o->inlineStart, std::min<uint32_t>(o->inlineLength, uint32_t(o->text.size()) - o->inlineStart), u"", {});
  o->selStart = o->selEnd = o->anchor = o->inlineStart;
  o->inlineLength = 0;
  Changed(o);
}

// Text typed at the very start takes the style of the first character, as there is none before it.
// Empty text keeps the typing style.
TxStyle StyleBeforeCaret(TXNObject o) {
  if (o->selStart > 0) return o->styles[o->selStart - 1];
  if (!o->text.empty()) return o->styles[0];
  return o->typing;
}

// Sets the selection from the end that stays and the end that moves, in either order. Both are
// clipped here, so callers may pass any offsets.
void SetSel(TXNObject o, uint32_t anchor, uint32_t active) {
  anchor = Clip(o, anchor);
  active = Clip(o, active);
  bool moved = std::min(anchor, active) != o->selStart || std::max(anchor, active) != o->selEnd;
  o->anchor = anchor;
  o->selStart = std::min(anchor, active);
  o->selEnd = std::max(anchor, active);
  // A caret placed in the text types in the style before it; one left
  // where it is keeps the style set for typing.
  if (moved && anchor == active && !o->text.empty()) o->typing = StyleBeforeCaret(o);
  // Typing after the caret was placed is a new undo entry, even if it lands back on the same spot.
  o->typingOpen = false;
  o->caretOn = true;
  Invalidate(o);
}

// Turns a caller's bytes into UTF-16 units. Null or empty data gives an empty string, which makes
// TXNSetData a plain deletion of its range.
std::u16string Decode(TXNDataType type, const void* data, ByteCount size) {
  std::u16string u;
  const char* bytes = static_cast<const char*>(data);
  if (!data || !size) return u;
  if (type == kTXNUnicodeTextData) {
    // Units are taken in the machine's own byte order, and an odd last byte is dropped. Copying
    // avoids reading through a pointer that may not be aligned.
    u.resize(size / 2);
    std::memcpy(u.data(), data, u.size() * 2);
  } else if (type == kTXNUTF8TextData) {
    // Bytes that are not valid UTF-8 give no text at all rather than a part of it.
    if (!vx::carbon::Utf8ToUtf16(std::string_view(bytes, size), u)) u.clear();
  } else {
    vx::carbon::Utf8ToUtf16(vx::MacRomanToUtf8(std::string(bytes, size)), u);
  }
  return u;
}

// Receives both text input events of the object's event target: text still being composed goes to
// TXNSetInlineInput, finished text to TXNTypeText. When either refuses, as in a read-only object,
// the event is reported as not handled.
OSStatus HandleTextInput(EventHandlerCallRef, EventRef event, void* data) {
  auto* o = static_cast<TXNObject>(data);
  std::string text;
  if (GetEventKind(event) == kEventTextInputUpdateActiveInputArea) {
    if (!Valid(o)) return eventNotHandledErr;
    GetEventTextParameter(event, kEventParamTextInputSendText, text);  // none: composing ended
    TextRange caret;
    // Stands if the event carries no highlight range; TXNSetInlineInput then puts the caret at the
    // end of the composed text.
    caret.fStart = kTXNEndOffset;
    GetEventParameter(event, kEventParamTextInputSendHiliteRng, typeTextRange, nullptr, sizeof caret, nullptr, &caret);
    return TXNSetInlineInput(o, text, UInt32(caret.fStart)) == noErr ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
  }
  if (!Valid(o) || !GetEventTextParameter(event, kEventParamTextInputSendText, text)) return eventNotHandledErr;
  return TXNTypeText(o, text) == noErr ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
}

}  // namespace

OSStatus TXNCreateObject(const HIRect* frame, TXNFrameOptions options, TXNObject* outObject) {
  if (!outObject) return paramErr;
  auto* o = new OpaqueTXNObject;
  if (frame) o->view = o->dest = *frame;
  o->options = options;
  o->readOnly = (options & kTXNReadOnlyMask) != 0;
  // Events the object does not handle go on to the application until a window is attached.
  o->target = NewEventTarget(GetApplicationEventTarget());
  static const EventTypeSpec kTextEvents[] = {{kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
                                              {kEventClassTextInput, kEventTextInputUpdateActiveInputArea}};
  // The handler gets the raw object pointer, so it must be removed before the object is freed, as
  // TXNDeleteObject does.
  InstallEventHandler(o->target, HandleTextInput, 2, kTextEvents, o, &o->handler);
  Objects().insert(o);
  *outObject = o;
  return noErr;
}

void TXNDeleteObject(TXNObject object) {
  if (!Valid(object)) return;
  // Asked for while the object still knows its window and frame. The object then leaves the set
  // before it is freed, and the handler goes before the target it is installed on.
  Invalidate(object);
  Objects().erase(object);
  RemoveEventHandler(object->handler);
  DisposeEventTarget(object->target);
  delete object;
}

bool TXNIsValidObject(TXNObject object) { return Valid(object); }

OSStatus TXNAttachObjectToWindowRef(TXNObject object, WindowRef window) {
  if (!Valid(object)) return paramErr;
  object->window = window;
  // From now on events the object leaves alone go to its window.
  if (window) SetEventTargetParent(object->target, GetWindowEventTarget(window));
  Invalidate(object);
  return noErr;
}

WindowRef TXNGetWindowRef(TXNObject object) { return Valid(object) ? object->window : nullptr; }
EventTargetRef TXNGetEventTarget(TXNObject object) { return Valid(object) ? object->target : nullptr; }
TXNFrameOptions TXNGetFrameOptions(TXNObject object) { return Valid(object) ? object->options : 0; }

ByteCount TXNDataSize(TXNObject object) { return Valid(object) ? ByteCount(object->text.size() * 2) : 0; }

// Puts text in place of a range as one undoable paste. Read-only objects accept it: that setting
// stops the user, not the program, and TXNDrawUTF8TextBox relies on it.
OSStatus TXNSetData(TXNObject object, TXNDataType type, const void* data, ByteCount size, TXNOffset start,
                    TXNOffset end) {
  if (!Valid(object)) return paramErr;
  DropInline(object);
  if (type != kTXNUnicodeTextData && type != kTXNTextData && type != kTXNUTF8TextData) return kTXNDataTypeNotAllowedErr;
  // Read after DropInline, which may just have moved the selection.
  if (start == kTXNUseCurrentSelection) {
    start = object->selStart;
    end = object->selEnd;
  }
  Replace(object, start, end, Decode(type, data, size), kTXNPasteAction);
  object->typingOpen = false;
  return noErr;
}

// Copies a range into a new handle that the caller disposes. Unicode text comes out as units in
// the machine's byte order, without a mark in front.
OSStatus TXNGetDataEncoded(TXNObject object, TXNOffset start, TXNOffset end, Handle* data, TXNDataType type) {
  if (!Valid(object) || !data) return paramErr;
  uint32_t s = Clip(object, start), e = std::max(s, Clip(object, end));
  std::u16string range = object->text.substr(s, e - s);
  std::string bytes;
  if (type == kTXNUnicodeTextData) {
    bytes.assign(reinterpret_cast<const char*>(range.data()), range.size() * 2);
  } else if (type == kTXNUTF8TextData) {
    bytes = vx::carbon::Utf16ToUtf8(range);
  } else if (type == kTXNTextData) {
    vx::Utf8ToMacRoman(vx::carbon::Utf16ToUtf8(range), bytes, true);
  } else {
    return kTXNDataTypeNotAllowedErr;
  }
  *data = NewHandle(Size(bytes.size()));
  if (!*data) return memFullErr;
  if (!bytes.empty()) std::memcpy(**data, bytes.data(), bytes.size());
  return noErr;
}

std::string TXNGetUTF8Text(TXNObject object, TXNOffset start, TXNOffset end) {
  if (!Valid(object)) return {};
  uint32_t s = Clip(object, start), e = std::max(s, Clip(object, end));
  return vx::carbon::Utf16ToUtf8(std::u16string_view(object->text).substr(s, e - s));
}

OSStatus TXNSetUTF8Text(TXNObject object, const std::string& utf8, TXNOffset start, TXNOffset end) {
  return TXNSetData(object, kTXNUTF8TextData, utf8.data(), ByteCount(utf8.size()), start, end);
}

// Deletes the selection without touching the scrap. With only a caret Replace finds nothing to do,
// so no undo entry is made.
OSStatus TXNClear(TXNObject object) {
  if (!Valid(object)) return paramErr;
  DropInline(object);
  if (object->readOnly) return permErr;
  Replace(object, object->selStart, object->selEnd, u"", kTXNClearAction);
  object->typingOpen = false;
  return noErr;
}

OSStatus TXNEchoMode(TXNObject object, UniChar echoCharacter, TextEncoding, Boolean on) {
  if (!Valid(object)) return paramErr;
  object->echo = on ? char32_t(echoCharacter) : 0;
  // The echo character is measured in place of the real ones, so the widths and all line positions
  // change with it.
  object->dirty = true;
  Invalidate(object);
  return noErr;
}

OSStatus TXNCopy(TXNObject object) {
  if (!Valid(object)) return paramErr;
  // Hidden text must not reach the scrap. TXNCut goes through here before it deletes, so it is
  // refused as well and loses nothing.
  if (object->echo) return kTXNCopyNotAllowedInEchoModeErr;
  // An empty selection leaves the scrap as it is.
  if (object->selStart == object->selEnd) return noErr;
  std::string utf8 = TXNGetUTF8Text(object, object->selStart, object->selEnd);
  ClearCurrentScrap();
  ScrapRef scrap;
  GetCurrentScrap(&scrap);
  return PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, int32_t(utf8.size()), utf8.data());
}

OSStatus TXNCut(TXNObject object) {
  if (!Valid(object)) return paramErr;
  DropInline(object);
  if (object->readOnly) return permErr;
  if (object->selStart == object->selEnd) return noErr;
  // The text is deleted only after it has arrived on the scrap.
  if (OSStatus err = TXNCopy(object); err != noErr) return err;
  Replace(object, object->selStart, object->selEnd, u"", kTXNCutAction);
  object->typingOpen = false;
  return noErr;
}

Boolean TXNIsScrapPastable() {
  ScrapRef scrap;
  int32_t size = 0;
  GetCurrentScrap(&scrap);
  return GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) == noErr;
}

// Puts the scrap's text in place of the selection, in the typing style. Without text on the scrap
// the error is passed on, and the selection stays.
OSStatus TXNPaste(TXNObject object) {
  if (!Valid(object)) return paramErr;
  DropInline(object);
  if (object->readOnly) return permErr;
  ScrapRef scrap;
  int32_t size = 0;
  GetCurrentScrap(&scrap);
  if (OSStatus err = GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size); err != noErr) return err;
  std::string utf8(size_t(size), '\0');
  GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, utf8.data());
  // The size may have been changed by the reading call, so the string is cut to what was really
  // delivered.
  utf8.resize(size_t(size));
  std::u16string u;
  if (!vx::carbon::Utf8ToUtf16(utf8, u)) return noTypeErr;
  Replace(object, object->selStart, object->selEnd, u, kTXNPasteAction);
  object->typingOpen = false;
  return noErr;
}

Boolean TXNCanUndo(TXNObject object, TXNActionKey* action) {
  if (!Valid(object) || object->undo.empty()) return false;
  if (action) *action = object->undo.back().kind;
  return true;
}

Boolean TXNCanRedo(TXNObject object, TXNActionKey* action) {
  if (!Valid(object) || object->redo.empty()) return false;
  if (action) *action = object->redo.back().kind;
  return true;
}

// Takes back the last entry by putting the removed text where the inserted text stands, then
// brings back the selection from before the change. The entry moves to the redo list, still
// complete, so TXNRedo can run it the other way.
void TXNUndo(TXNObject object) {
  if (!Valid(object)) return;
  // Must come before the entry is used, whose offsets know nothing of text being composed.
  DropInline(object);
  if (object->undo.empty()) return;
  Edit e = std::move(object->undo.back());
  object->undo.pop_back();
  Splice(object, e.at, uint32_t(e.inserted.size()), e.removed, e.removedStyles);
  object->selStart = e.selStart;
  object->selEnd = e.selEnd;
  object->anchor = e.selStart;
  object->typingOpen = false;
  object->redo.push_back(std::move(e));
  Changed(object);
  ShowOffset(object, object->selEnd);
}

// The mirror of TXNUndo: the inserted text replaces the removed one again. The caret goes behind
// it, as it did after the first edit.
void TXNRedo(TXNObject object) {
  if (!Valid(object)) return;
  DropInline(object);
  if (object->redo.empty()) return;
  Edit e = std::move(object->redo.back());
  object->redo.pop_back();
  Splice(object, e.at, uint32_t(e.removed.size()), e.inserted, e.insertedStyles);
  object->selStart = object->selEnd = object->anchor = e.at + uint32_t(e.inserted.size());
  object->typingOpen = false;
  object->undo.push_back(std::move(e));
  Changed(object);
  ShowOffset(object, object->selEnd);
}

void TXNClearUndo(TXNObject object) {
  if (!Valid(object)) return;
  object->undo.clear();
  object->redo.clear();
  object->typingOpen = false;
}

UInt32 TXNGetChangeCount(TXNObject object) { return Valid(object) ? object->changes : 0; }

void TXNGetSelection(TXNObject object, TXNOffset* start, TXNOffset* end) {
  if (!Valid(object)) return;
  if (start) *start = object->selStart;
  if (end) *end = object->selEnd;
}

// Selects a range, or places the caret when both offsets are equal. Setting the selection that is
// already there does not disturb text being composed.
OSStatus TXNSetSelection(TXNObject object, TXNOffset start, TXNOffset end) {
  if (!Valid(object)) return paramErr;
  if (Clip(object, start) != object->selStart || Clip(object, end) != object->selEnd) DropInline(object);
  SetSel(object, start, end);
  // The start becomes the fixed end, so a following Shift and arrow key moves the end of the
  // selection.
  object->anchor = object->selStart;
  return noErr;
}

void TXNSelectAll(TXNObject object) { TXNSetSelection(object, 0, kTXNEndOffset); }

Boolean TXNIsSelectionEmpty(TXNObject object) { return !Valid(object) || object->selStart == object->selEnd; }

void TXNShowSelection(TXNObject object, Boolean showEnd) {
  if (!Valid(object)) return;
  ShowOffset(object, showEnd ? object->selEnd : object->selStart);
  Invalidate(object);
}

OSStatus TXNShowOffset(TXNObject object, TXNOffset offset) {
  if (!Valid(object)) return paramErr;
  ShowOffset(object, Clip(object, offset));
  Invalidate(object);
  return noErr;
}

// Gives the top left of the character's place in port coordinates, with the scroll taken into
// account, so the point may lie outside the view.
OSStatus TXNOffsetToHIPoint(TXNObject object, TXNOffset offset, HIPoint* point) {
  if (!Valid(object) || !point) return paramErr;
  *point = PointOf(object, Clip(object, offset));
  return noErr;
}

OSStatus TXNHIPointToOffset(TXNObject object, const HIPoint* point, TXNOffset* offset) {
  if (!Valid(object) || !point || !offset) return paramErr;
  *offset = OffsetAt(object, point->x, point->y);
  return noErr;
}

OSStatus TXNGetLineCount(TXNObject object, ItemCount* lines) {
  if (!Valid(object) || !lines) return paramErr;
  Layout(object);
  *lines = ItemCount(object->lines.size());
  return noErr;
}

OSStatus TXNGetLineMetrics(TXNObject object, UInt32 line, Fixed* width, Fixed* height) {
  if (!Valid(object)) return paramErr;
  Layout(object);
  if (line >= object->lines.size()) return kTXNOutsideOfLineErr;
  if (width) *width = object->lines[line].width << 16;
  if (height) *height = object->lines[line].height << 16;
  return noErr;
}

UInt32 TXNLineOfOffset(TXNObject object, TXNOffset offset) {
  return Valid(object) ? LineOf(object, Clip(object, offset)) : 0;
}

TXNOffset TXNLineStart(TXNObject object, UInt32 line) {
  if (!Valid(object)) return 0;
  Layout(object);
  // A line past the last gives the end of the text, so the start of line + 1 can be taken as the
  // end of a line without a check.
  if (line >= object->lines.size()) return TXNOffset(object->text.size());
  return object->lines[line].start;
}

// Scrolls by the deltas and writes back how far it really went, in pixels whatever the units were.
// At 90 of at most 100, a request for 30 pixels comes back as 10.
OSStatus TXNScroll(TXNObject object, TXNScrollUnit vUnits, TXNScrollUnit hUnits, SInt32* vDelta, SInt32* hDelta) {
  if (!Valid(object)) return paramErr;
  Layout(object);
  auto pixels = [&](TXNScrollUnit unit, SInt32 delta, bool vertical) -> int32_t {
    switch (unit) {
      case kTXNScrollUnitsInLines: {
        // The first line's height stands for all of them, even when the styles differ.
        int32_t lineHeight = object->lines.empty() ? 12 : object->lines[0].height;
        return delta * lineHeight;
      }
      case kTXNScrollUnitsInViewRects:
        return delta * int32_t(vertical ? object->view.size.height : object->view.size.width);
      default:
        return delta;
    }
  };
  int32_t oldV = object->scrollV, oldH = object->scrollH;
  if (vDelta) object->scrollV += pixels(vUnits, *vDelta, true);
  if (hDelta) object->scrollH += pixels(hUnits, *hDelta, false);
  ClampScroll(object);
  if (vDelta) *vDelta = object->scrollV - oldV;
  if (hDelta) *hDelta = object->scrollH - oldH;
  Invalidate(object);
  return noErr;
}

void TXNGetScrollPosition(TXNObject object, SInt32* v, SInt32* h) {
  if (!Valid(object)) return;
  if (v) *v = object->scrollV;
  if (h) *h = object->scrollH;
}

void TXNGetContentSize(TXNObject object, SInt32* width, SInt32* height) {
  if (!Valid(object)) return;
  Layout(object);
  if (width) *width = object->contentW;
  if (height) *height = object->contentH;
}

// Changes the style of a range as one undoable edit, or just the style for the next typed text if
// the range is empty.
OSStatus TXNSetTypeAttributes(TXNObject object, ItemCount count, const TXNTypeAttributes* attributes, TXNOffset start,
                              TXNOffset end) {
  if (!Valid(object) || (count && !attributes)) return paramErr;
  if (start == kTXNUseCurrentSelection) {
    start = object->selStart;
    end = object->selEnd;
  }
  uint32_t s = Clip(object, start), e = std::max(s, Clip(object, end));
  // An object with one style for all its text takes the change everywhere, whatever range was
  // given.
  if (object->options & kTXNMonostyledTextMask) {
    s = 0;
    e = uint32_t(object->text.size());
  }
  // Applies the attributes to one style and stops with false at a tag it does not know, or a
  // colour without a pointer. Sizes are 16.16 fixed point: 786432 shifted down by 16 is 12 points,
  // and the result is held between 1 and 512.
  auto apply = [&](TxStyle& style) {
    for (ItemCount i = 0; i < count; ++i) {
      const TXNTypeAttributes& a = attributes[i];
      if (a.tag == kTXNQDFontFamilyIDAttribute)
        style.font = int16_t(a.data.dataValue);
      else if (a.tag == kTXNQDFontSizeAttribute)
        style.size = int16_t(std::clamp<int32_t>(int32_t(a.data.dataValue) >> 16, 1, 512));
      else if (a.tag == kTXNQDFontStyleAttribute)
        style.face = uint8_t(a.data.dataValue);
      else if (a.tag == kTXNQDFontColorAttribute && a.data.dataPtr)
        style.color = *static_cast<const RGBColor*>(a.data.dataPtr);
      else
        return false;
    }
    return true;
  };
  // Tried on a spare style first, so a bad tag is reported before any of the text has changed.
  TxStyle probe;
  if (!apply(probe)) return kTXNSomeOrAllTagsInvalidForRunErr;
  // An empty range (or one that ends at the text's end) sets the typing style.
  if (s == e || e == object->text.size()) apply(object->typing);
  if (s == e) return noErr;
  std::vector<TxStyle> styles = StylesOf(object, s, e - s);
  for (TxStyle& style : styles) apply(style);
  std::u16string same = object->text.substr(s, e - s);
  uint32_t selStart = object->selStart, selEnd = object->selEnd;
  // The same characters are put back with new styles, which lets undo treat this like any other
  // edit. Replace leaves a caret at the end, so the selection is saved before and set again after.
  Replace(object, s, e, same, kTXNChangeStyleAction, &styles);
  object->typingOpen = false;
  SetSel(object, selStart, selEnd);
  return noErr;
}

// Tells which parts of the style are the same over the whole selection and returns the values of
// its first character. For sizes 12 and 14 the size flag is cleared, and the size given is 12.
OSStatus TXNGetContinuousTypeAttributes(TXNObject object, TXNContinuousFlags* flags, ItemCount count,
                                        TXNTypeAttributes* attributes) {
  if (!Valid(object) || (count && !attributes)) return paramErr;
  std::vector<TxStyle> range;
  // With just a caret the typing style is the answer, so the list is never empty and front() is
  // allowed.
  if (object->selStart == object->selEnd)
    range.push_back(object->typing);
  else
    range = StylesOf(object, object->selStart, object->selEnd - object->selStart);
  TXNContinuousFlags f =
      kTXNFontContinuousMask | kTXNSizeContinuousMask | kTXNStyleContinuousMask | kTXNColorContinuousMask;
  const TxStyle& first = range.front();
  for (const TxStyle& s : range) {
    if (s.font != first.font) f &= ~kTXNFontContinuousMask;
    if (s.size != first.size) f &= ~kTXNSizeContinuousMask;
    if (s.face != first.face) f &= ~kTXNStyleContinuousMask;
    if (!(s.color.red == first.color.red && s.color.green == first.color.green && s.color.blue == first.color.blue))
      f &= ~kTXNColorContinuousMask;
  }
  if (flags) *flags = f;
  for (ItemCount i = 0; i < count; ++i) {
    TXNTypeAttributes& a = attributes[i];
    if (a.tag == kTXNQDFontFamilyIDAttribute)
      a.data.dataValue = UInt32(uint16_t(first.font));
    else if (a.tag == kTXNQDFontSizeAttribute)
      a.data.dataValue = UInt32(first.size) << 16;
    else if (a.tag == kTXNQDFontStyleAttribute)
      a.data.dataValue = first.face;
    else if (a.tag == kTXNQDFontColorAttribute && a.data.dataPtr)
      *static_cast<RGBColor*>(a.data.dataPtr) = first.color;
    else
      return kTXNSomeOrAllTagsInvalidForRunErr;
  }
  return noErr;
}

OSStatus TXNSetTXNObjectControls(TXNObject object, Boolean clearAll, ItemCount count, const TXNControlTag* tags,
                                 const TXNControlData* data) {
  if (!Valid(object) || (count && (!tags || !data))) return paramErr;
  if (clearAll) {
    object->justification = kTXNFlushDefault;
    object->visible = true;
    object->wrap = true;
    // Goes back to what the object was created with, not simply to editable.
    object->readOnly = (object->options & kTXNReadOnlyMask) != 0;
  }
  for (ItemCount i = 0; i < count; ++i) {
    if (tags[i] == kTXNJustificationTag)
      object->justification = data[i].sValue;
    else if (tags[i] == kTXNVisibilityTag)
      object->visible = data[i].uValue != 0;
    else if (tags[i] == kTXNWordWrapStateTag)
      object->wrap = data[i].uValue == kTXNAutoWrap;
    else if (tags[i] == kTXNIOPrivilegesTag)
      object->readOnly = data[i].uValue != 0;
    else if (tags[i] == kTXNUndoLevelsTag)
      object->undoLevels = std::max<UInt32>(1, data[i].uValue);
    else
      return paramErr;
  }
  // Wrapping may have been switched, so the lines are made again and the scroll is brought back
  // into range.
  object->dirty = true;
  ClampScroll(object);
  bool visible = object->visible;
  object->visible = true;  // a view that hides is cleared too
  Invalidate(object);
  object->visible = visible;
  return noErr;
}

OSStatus TXNGetTXNObjectControls(TXNObject object, ItemCount count, const TXNControlTag* tags, TXNControlData* data) {
  if (!Valid(object) || (count && (!tags || !data))) return paramErr;
  for (ItemCount i = 0; i < count; ++i) {
    if (tags[i] == kTXNJustificationTag)
      data[i].sValue = object->justification;
    else if (tags[i] == kTXNVisibilityTag)
      data[i].uValue = object->visible;
    else if (tags[i] == kTXNWordWrapStateTag)
      data[i].uValue = object->wrap ? kTXNAutoWrap : kTXNNoAutoWrap;
    else if (tags[i] == kTXNIOPrivilegesTag)
      data[i].uValue = object->readOnly;
    else if (tags[i] == kTXNUndoLevelsTag)
      data[i].uValue = object->undoLevels;
    else
      return paramErr;
  }
  return noErr;
}

// Moves or resizes the view, the destination or both; a null rectangle stays as it was.
void TXNSetHIRectBounds(TXNObject object, const HIRect* view, const HIRect* destination, Boolean update) {
  if (!Valid(object)) return;
  // The old place is marked before the frame changes, as it could not be found afterwards. It is
  // marked whatever the update flag says.
  Invalidate(object);
  double oldWidth = object->dest.size.width;
  if (view) object->view = *view;
  if (destination) object->dest = *destination;
  // A new view counts too, because lines may wrap at the view's edge instead of the destination's.
  if (object->dest.size.width != oldWidth || view) object->dirty = true;
  ClampScroll(object);
  if (update) Invalidate(object);
}

OSStatus TXNGetHIRect(TXNObject object, TXNRectKey key, HIRect* rect) {
  if (!Valid(object) || !rect) return paramErr;
  if (key == kTXNViewRectKey) {
    *rect = object->view;
  } else if (key == kTXNDestinationRectKey) {
    *rect = object->dest;
  } else if (key == kTXNTextRectKey) {
    Layout(object);
    *rect = {{object->dest.origin.x - object->scrollH, object->dest.origin.y - object->scrollV},
             {double(object->contentW), double(object->contentH)}};
  } else {
    return paramErr;
  }
  return noErr;
}

// Forces a new layout even though nothing in the object has changed.
void TXNRecalcTextLayout(TXNObject object) {
  if (!Valid(object)) return;
  object->dirty = true;
  ClampScroll(object);
  Invalidate(object);
}

// Draws into the window's port, or into the current port for an object without a window. It goes
// line by line: selection behind, text run by run, the line under composed text, and last the
// caret. The port, its clip, the colour and the face are set back at the end.
void TXNDrawObject(TXNObject object, const HIRect* clip, TXNDrawItems items) {
  if (!Valid(object) || !object->visible) return;
  Layout(object);
  GrafPtr saved;
  GetPort(&saved);
  if (object->window) SetPort(GetWindowPort(object->window));
  RgnHandle savedClip = NewRgn();
  GetClip(savedClip);
  auto toRect = [](const HIRect& r) {
    return Rect{int16_t(std::floor(r.origin.y)), int16_t(std::floor(r.origin.x)),
                int16_t(std::ceil(r.origin.y + r.size.height)), int16_t(std::ceil(r.origin.x + r.size.width))};
  };
  Rect view = toRect(object->view);
  RgnHandle area = NewRgn();
  RectRgn(area, &view);
  if (clip) {
    RgnHandle c = NewRgn();
    Rect cr = toRect(*clip);
    RectRgn(c, &cr);
    SectRgn(area, c, area);
    DisposeRgn(c);
  }
  // Also kept inside the clip the port already had, so a caller's own limits still hold.
  SectRgn(area, savedClip, area);
  SetClip(area);
  // Only a request for all items clears the background. With the text item alone, the text goes
  // over what is already there.
  if (items == kTXNDrawItemAllMask) FillThemeRect(view, kThemeWhite);
  bool showSelection = object->focused || !(object->options & kTXNDontDrawSelectionWhenInactiveMask);
  if (object->options & kTXNNoSelectionMask) showSelection = false;
  int32_t left = int32_t(object->dest.origin.x) - object->scrollH;
  int32_t top = int32_t(object->dest.origin.y) - object->scrollV;
  for (const TxLine& line : object->lines) {
    int32_t y = top + line.top;
    // Lines wholly outside the view are skipped to save work; the clip would hide them anyway.
    if (y + line.height < view.top || y > view.bottom) continue;
    if (showSelection && object->selStart < object->selEnd && object->selStart <= line.next &&
        object->selEnd > line.start) {
      int32_t x0 = XInLine(object, line, std::max(object->selStart, line.start));
      // When the selection goes on past this line, the highlight reaches 4 pixels beyond the text.
      // A selected empty line thus shows as a bar 4 wide instead of not at all.
      int32_t x1 = object->selEnd > line.end ? std::max(x0 + 4, line.width + LineLeft(object, line) + 4)
                                             : XInLine(object, line, object->selEnd);
      Rect sel{int16_t(y), int16_t(left + x0), int16_t(y + line.height), int16_t(left + x1)};
      FillThemeRect(sel, object->focused ? kThemeFacePressed : kThemeFace);
    }
    int32_t x = left + LineLeft(object, line);
    for (uint32_t k = line.start; k < line.end;) {
      uint32_t runEnd = k;
      // A run is a stretch of equal style without tabs. A tab has no picture and just moves x on.
      while (runEnd < line.end && object->styles[runEnd] == object->styles[k] && object->text[runEnd] != u'\t')
        ++runEnd;
      if (runEnd == k) {  // a tab
        x += CharWidth(object->styles[k], U'\t');
        ++k;
        continue;
      }
      const TxStyle& s = object->styles[k];
      std::string utf8 = vx::carbon::Utf16ToUtf8(std::u16string_view(object->text).substr(k, runEnd - k));
      if (object->echo) {
        // One echo character per character of the run.
        const std::string one = vx::carbon::Utf16ToUtf8(std::u16string(1, char16_t(object->echo)));
        utf8.clear();
        for (uint32_t i = k; i < runEnd; ++i)
          if (!IsLow(object->text[i]) || i == k) utf8 += one;
      }
      TextFont(s.font);
      TextSize(s.size);
      TextFace(s.face);
      RGBForeColor(&s.color);
      if (FontsReady()) DrawUTF8TextAt(utf8.data(), utf8.size(), x, y + line.ascent);
      // The pen moves on by the same character widths the layout used, not by the width of the
      // drawn string, so each run starts exactly where XInLine puts the caret.
      for (uint32_t i = k; i < runEnd; ++i)
        if (!IsLow(object->text[i]) || i == k) x += CharWidth(object->styles[i], ShownAt(object, i));
      k = runEnd;
    }
    // Text still being composed is underlined.
    const uint32_t inlineEnd = object->inlineStart + object->inlineLength;
    if (object->inlineActive && object->inlineStart < line.end && inlineEnd > line.start) {
      int32_t x0 = XInLine(object, line, std::max(object->inlineStart, line.start));
      int32_t x1 = XInLine(object, line, std::min(inlineEnd, line.end));
      Rect under{int16_t(y + line.ascent + 1), int16_t(left + x0), int16_t(y + line.ascent + 2), int16_t(left + x1)};
      FillThemeRect(under, kThemeText);
    }
  }
  // Shown only for an editable, focused and active object with nothing selected; caretOn is the
  // blinking.
  bool caret = object->focused && object->active && object->caretOn && object->selStart == object->selEnd &&
               !(object->options & kTXNNoSelectionMask) && !object->readOnly;
  if (caret) {
    HIPoint p = PointOf(object, object->selStart);
    const TxLine& line = object->lines[LineOf(object, object->selStart)];
    Rect bar{int16_t(p.y), int16_t(p.x), int16_t(p.y + line.height), int16_t(p.x + 1)};
    FillThemeRect(bar, kThemeText);
  }
  RGBColor black{0, 0, 0};
  RGBForeColor(&black);
  TextFace(0);
  // The clip belongs to the port drawn in, so it goes back before the port itself is switched.
  SetClip(savedClip);
  DisposeRgn(savedClip);
  DisposeRgn(area);
  SetPort(saved);
}

void TXNForceUpdate(TXNObject object) {
  if (Valid(object)) Invalidate(object);
}

void TXNFocus(TXNObject object, Boolean focused) {
  // Without a real change nothing is done, so a repeated call does not cut the current typing into
  // two undo entries.
  if (!Valid(object) || object->focused == focused) return;
  object->focused = focused;
  object->caretOn = true;
  object->typingOpen = false;
  Invalidate(object);
}

Boolean TXNIsFocused(TXNObject object) { return Valid(object) && object->focused; }

void TXNActivate(TXNObject object, Boolean active) {
  if (!Valid(object)) return;
  object->active = active;
  Invalidate(object);
}

OSStatus TXNSetScrollbarState(TXNObject object, UInt32 state) {
  if (!Valid(object)) return paramErr;
  object->scrollbarState = state;
  return noErr;
}

// Each call turns the caret on or off, so the blinking is as fast as the caller's idle calls. A
// selection has no caret and needs no redraw.
void TXNIdle(TXNObject object) {
  if (!Valid(object) || !object->focused || object->selStart != object->selEnd) return;
  object->caretOn = !object->caretOn;
  Invalidate(object);
}

// Handles a mouse press to its end: it sets the caret, extends with Shift or selects a word on a
// double click, then follows the drag and returns when the button is up.
void TXNClick(TXNObject object, const EventRecord* event) {
  if (!Valid(object) || !event || (object->options & kTXNNoSelectionMask)) return;
  DropInline(object);
  // Event positions are global, while the text works in the window's content coordinates. Without
  // a window they are used as they are.
  auto local = [&](Point global) {
    Rect content{};
    if (object->window) GetWindowBounds(object->window, kWindowContentRgn, &content);
    return HIPoint{double(global.h - content.left), double(global.v - content.top)};
  };
  HIPoint p = local(event->where);
  uint32_t at = OffsetAt(object, p.x, p.y);
  bool extend = (event->modifiers & 0x0200) != 0;
  // Two presses count as a double click if they hit the same offset within 30 ticks, half a
  // second.
  bool twice = at == object->lastClickOffset && event->when - object->lastClickTick <= 30;
  object->lastClickOffset = at;
  object->lastClickTick = event->when;
  uint32_t anchor = extend ? object->anchor : at;
  if (twice) {
    uint32_t s = at, e = at;
    while (s > 0 && IsWordUnit(object->text[s - 1])) --s;
    while (e < object->text.size() && IsWordUnit(object->text[e])) ++e;
    // The word grows both ways from the click. Between two units that are not part of a word both
    // ends stay put, and the result is a caret.
    SetSel(object, s, e);
    object->anchor = s;
    return;
  }
  SetSel(object, anchor, at);
  object->anchor = anchor;
  while (StillDown()) {
    Point g;
    GetGlobalMouse(&g);
    HIPoint q = local(g);
    uint32_t now = OffsetAt(object, q.x, q.y);
    SetSel(object, anchor, now);
    object->anchor = anchor;
    // Scrolls while dragging, so a selection can run past the edge of the view.
    ShowOffset(object, now);
  }
}

namespace {

// The offset one character back, stepping over a surrogate pair as a whole. StepForward does the
// same the other way, so arrow keys and deletion do not leave half a pair.
uint32_t StepBack(TXNObject o, uint32_t at) {
  if (at == 0) return 0;
  --at;
  if (at > 0 && IsLow(o->text[at]) && IsHigh(o->text[at - 1])) --at;
  return at;
}

uint32_t StepForward(TXNObject o, uint32_t at) {
  uint32_t n = uint32_t(o->text.size());
  if (at >= n) return n;
  ++at;
  if (at < n && IsLow(o->text[at]) && IsHigh(o->text[at - 1])) ++at;
  return at;
}

}  // namespace

// Handles one key and returns whether it was used. False leaves the key to the caller: Command
// keys, and also Return, Tab, Up and Down in a single-line object.
Boolean TXNKeyDown(TXNObject object, const EventRecord* event) {
  if (!Valid(object) || !event || event->what == keyUp) return false;
  DropInline(object);
  if (event->modifiers & 0x0100) return false;  // Command keys are commands
  UInt8 c = UInt8(event->message & charCodeMask);
  bool shift = (event->modifiers & 0x0200) != 0;
  uint32_t n = uint32_t(object->text.size());
  // The end that moves: the active end when extending, else the side the
  // arrow points to.
  uint32_t active = object->anchor == object->selStart ? object->selEnd : object->selStart;
  // Moves the caret, or with Shift the free end of the selection, and scrolls it into view.
  auto move = [&](uint32_t to) {
    to = Clip(object, to);
    if (shift)
      SetSel(object, object->anchor, to);
    else
      SetSel(object, to, to);
    ShowOffset(object, to);
  };
  // Moves up or down by lines while aiming at the same horizontal position. Going past the first
  // line leads to the start of the text, past the last to its end.
  auto vertical = [&](int32_t lines) {
    Layout(object);
    uint32_t from = shift ? active : (lines < 0 ? object->selStart : object->selEnd);
    int32_t l = int32_t(LineOf(object, from));
    const TxLine& line = object->lines[size_t(l)];
    // The position is remembered from the first step, so a caret that crosses a short line comes
    // back to its old column on the next long one.
    int32_t goal = object->goalX >= 0 ? object->goalX : XInLine(object, line, from);
    int32_t target = l + lines;
    uint32_t to;
    if (target < 0)
      to = 0;
    else if (target >= int32_t(object->lines.size()))
      to = n;
    else
      to = OffsetInLine(object, object->lines[size_t(target)], goal);
    move(to);
    // Kept after the move, as the caret may stand short of the goal on this line.
    object->goalX = goal;
  };
  switch (c) {
    case 0x1C:  // left
      // Without Shift an arrow first drops a selection and goes to its left end; only a lone caret
      // moves by a character.
      move(shift                                ? StepBack(object, active)
           : object->selStart != object->selEnd ? object->selStart
                                                : StepBack(object, object->selStart));
      return true;
    case 0x1D:  // right
      move(shift                                ? StepForward(object, active)
           : object->selStart != object->selEnd ? object->selEnd
                                                : StepForward(object, object->selEnd));
      return true;
    case 0x1E:  // up
      if (SingleLine(object)) return false;
      vertical(-1);
      return true;
    case 0x1F:  // down
      if (SingleLine(object)) return false;
      vertical(1);
      return true;
    case 0x01:  // home
      move(0);
      return true;
    case 0x04:  // end
      move(n);
      return true;
    case 0x0B:    // page up
    case 0x0C: {  // page down
      if (SingleLine(object)) return false;
      Layout(object);
      int32_t lineHeight = std::max(1, object->lines[0].height);
      // As many whole lines as fit, by the first line's height: 6 for a view of 100 and lines of
      // 15. At least one, so the key does something in a very low view.
      int32_t page = std::max(1, int32_t(object->view.size.height) / lineHeight);
      vertical(c == 0x0B ? -page : page);
      return true;
    }
    default:
      break;
  }
  // The keys above only move the caret or the selection, so they work in read-only text too.
  if (object->readOnly) return false;
  switch (c) {
    case 0x08:  // delete backwards
      if (object->selStart == object->selEnd) {
        // Nothing stands before the caret, but the key still counts as used.
        if (object->selStart == 0) return true;
        Replace(object, StepBack(object, object->selStart), object->selStart, u"", kTXNTypingAction);
      } else {
        Replace(object, object->selStart, object->selEnd, u"", kTXNTypingAction);
      }
      return true;
    case 0x7F:  // delete forwards
      if (object->selStart == object->selEnd) {
        if (object->selEnd >= n) return true;
        Replace(object, object->selStart, StepForward(object, object->selEnd), u"", kTXNTypingAction);
      } else {
        Replace(object, object->selStart, object->selEnd, u"", kTXNTypingAction);
      }
      return true;
    case 0x0D:  // return
    case 0x03:  // enter
      if (SingleLine(object)) return false;
      Replace(object, object->selStart, object->selEnd, u"\r", kTXNTypingAction);
      return true;
    case 0x09:  // tab
      if (SingleLine(object)) return false;
      Replace(object, object->selStart, object->selEnd, u"\t", kTXNTypingAction);
      return true;
    default:
      break;
  }
  // Control codes not handled above are left to the caller and never enter the text.
  if (c < 0x20) return false;
  std::u16string u;
  // The character code is Mac Roman, so it goes through UTF-8 to become a UTF-16 unit.
  vx::carbon::Utf8ToUtf16(vx::MacRomanToUtf8(std::string(1, char(c))), u);
  Replace(object, object->selStart, object->selEnd, u, kTXNTypingAction);
  return true;
}

// Shows text an input method is composing, in place of what it sent before. The text stands in the
// object like any other but is not in the undo list; DropInline takes it out, and TXNTypeText then
// enters the final text. The caret counts UTF-16 units from the start of the composed text.
OSStatus TXNSetInlineInput(TXNObject object, const std::string& utf8, UInt32 caret) {
  if (!Valid(object)) return paramErr;
  if (object->readOnly) return permErr;
  std::u16string u;
  if (!vx::carbon::Utf8ToUtf16(utf8, u)) return paramErr;
  std::erase_if(u, [](char16_t c) { return c < 0x20; });
  // Empty text means that composing was given up.
  if (u.empty()) {
    DropInline(object);
    return noErr;
  }
  if (!object->inlineActive) {
    // Composing replaces the selection, as typing would.
    if (object->selStart != object->selEnd) Replace(object, object->selStart, object->selEnd, u"", kTXNTypingAction);
    object->inlineActive = true;
    object->inlineStart = object->selStart;
    object->inlineLength = 0;
  }
  // On the first call the length is 0 and this only inserts; later it replaces the previous state.
  Splice(object, object->inlineStart, object->inlineLength, u, std::vector<TxStyle>(u.size(), object->typing));
  object->inlineLength = uint32_t(u.size());
  uint32_t at = std::min<uint32_t>(caret, object->inlineLength);
  if (at < object->inlineLength && IsLow(u[at])) ++at;  // never inside a pair
  object->selStart = object->selEnd = object->anchor = object->inlineStart + at;
  Changed(object);
  ShowOffset(object, object->selEnd);
  return noErr;
}

Boolean TXNGetInlineInputRange(TXNObject object, TXNOffset* start, TXNOffset* end) {
  if (!Valid(object) || !object->inlineActive) return false;
  if (start) *start = object->inlineStart;
  if (end) *end = object->inlineStart + object->inlineLength;
  return true;
}

// Enters finished text as typing, so text that arrives piece by piece shares an undo entry.
OSStatus TXNTypeText(TXNObject object, const std::string& utf8) {
  if (!Valid(object)) return paramErr;
  if (object->readOnly) return permErr;
  DropInline(object);  // the committed text takes its place
  std::u16string u;
  if (!vx::carbon::Utf8ToUtf16(utf8, u)) return paramErr;
  // Other control characters are dropped; tabs and breaks stay, and Replace turns breaks into
  // spaces for a single-line object.
  std::erase_if(u, [](char16_t c) { return c < 0x20 && c != u'\t' && !IsBreak(c); });
  if (u.empty()) return noErr;
  Replace(object, object->selStart, object->selEnd, u, kTXNTypingAction);
  return noErr;
}

// Draws wrapped text once through a temporary object, created without a window so that it goes to
// the current port, and deleted before returning.
OSStatus TXNDrawUTF8TextBox(const std::string& utf8, const Rect* box, int16_t font, int16_t size,
                            const RGBColor& color) {
  if (!box) return paramErr;
  TXNObject o = nullptr;
  HIRect frame{{double(box->left), double(box->top)}, {double(box->right - box->left), double(box->bottom - box->top)}};
  TXNCreateObject(&frame, kTXNReadOnlyMask | kTXNNoSelectionMask, &o);
  TXNTypeAttributes attributes[3];
  attributes[0].tag = kTXNQDFontFamilyIDAttribute;
  attributes[0].data.dataValue = UInt32(uint16_t(font));
  attributes[1].tag = kTXNQDFontSizeAttribute;
  attributes[1].data.dataValue = UInt32(size ? size : 12) << 16;
  // A copy, because the attribute takes a pointer that is not const.
  RGBColor ink = color;
  attributes[2].tag = kTXNQDFontColorAttribute;
  attributes[2].data.dataPtr = &ink;
  // Comes before the text: on an empty object the attributes set the typing style, which the text
  // then takes on.
  TXNSetTypeAttributes(o, 3, attributes, 0, 0);
  TXNSetUTF8Text(o, utf8, 0, 0);
  TXNDrawObject(o, nullptr, kTXNDrawItemTextMask);
  TXNDeleteObject(o);
  return noErr;
}
