// The platform's look: text, frames, buttons and focus rings.
#include "platform/carbon/appearance.h"

#include <algorithm>

#include "platform/qd/clip_to_rect.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_layout.h"

// A null value or a metric without a case gets paramErr and *value stays as it was, so check the
// result before using the number.
OSStatus GetThemeMetric(ThemeMetric metric, SInt32* value) {
  if (!value) return paramErr;
  switch (metric) {
    case kThemeMetricScrollBarWidth:
      *value = 15;
      return noErr;
    case kThemeMetricSmallScrollBarWidth:
      *value = 11;
      return noErr;
    case kThemeMetricCheckBoxHeight:
      *value = 14;
      return noErr;
    case kThemeMetricRadioButtonHeight:
      *value = 14;
      return noErr;
    case kThemeMetricEditTextWhitespace:
      *value = 3;
      return noErr;
    case kThemeMetricEditTextFrameOutset:
      *value = 1;
      return noErr;
    case kThemeMetricFocusRectOutset:
      *value = 3;
      return noErr;
    case kThemeMetricPushButtonHeight:
      *value = 20;
      return noErr;
    case kThemeMetricLittleArrowsWidth:
      *value = 13;
      return noErr;
    case kThemeMetricLittleArrowsHeight:
      *value = 22;
      return noErr;
    case kThemeMetricPopupButtonHeight:
      *value = 20;
      return noErr;
    default:
      return paramErr;
  }
}

namespace {

// -1 means not tried yet. The first call settles the answer for the rest of the run: a failed
// start of the fonts is remembered as 0 and not tried again.
bool FontsReady() {
  static int ready = -1;
  if (ready < 0) ready = InitQuickDrawFonts() ? 1 : 0;
  return ready == 1;
}

}  // namespace

int32_t ThemeTextWidth(const std::string& utf8, int16_t font, int16_t size) {
  // Without fonts the width is a guess of 7 points a byte, so layout still has a number to work
  // with: "abc" gives 21, and a character of two UTF-8 bytes counts 14.
  if (!FontsReady()) return int32_t(utf8.size()) * 7;
  // Shaped as UTF-8, so no character is lost to the 8-bit encoding and no
  // text is cut at 255 bytes.
  return MeasureUTF8Text(utf8.data(), utf8.size(), font, int16_t(size ? size : 12), normal).width;
}

// Leaves its font, size, face, text mode and colour set in the current port. With no fonts or no
// text it returns before touching the port.
void DrawThemeText(const std::string& utf8, int32_t h, int32_t v, const RGBColor& color, int16_t font, int16_t size,
                   int16_t face) {
  if (!FontsReady() || utf8.empty()) return;
  TextFont(font);
  TextSize(size ? size : 12);
  TextFace(Style(face));
  TextMode(srcOr);
  RGBForeColor(&color);
  DrawUTF8TextAt(utf8.data(), utf8.size(), h, v);
}

namespace {

// A plain face, or missing fonts, goes to ThemeTextWidth, so the guess per byte stands for styled
// text too.
int32_t ThemeTextWidthIn(const std::string& utf8, int16_t face, int16_t size) {
  return face && FontsReady()
             ? MeasureUTF8Text(utf8.data(), utf8.size(), 0, int16_t(size ? size : 12), Style(face)).width
             : ThemeTextWidth(utf8, 0, size);
}

}  // namespace

void DrawThemeTextBox(const std::string& utf8, const Rect& box, const RGBColor& color, bool centred, int16_t face,
                      int16_t size) {
  const int32_t w = ThemeTextWidthIn(utf8, face, size);
  // Text wider than the box starts at its left edge, so the clip cuts the end and not the
  // beginning. In a box from 0 to 100, a width of 40 starts at 30 and a width of 120 at 0.
  int32_t h = centred ? box.left + std::max(0, (box.right - box.left - w) / 2) : box.left;
  // The baseline a third of the size below the middle: 4 for 12 points.
  int32_t v = (box.top + box.bottom) / 2 + (size ? size : 12) / 3;
  ClipToRect clip(box);
  DrawThemeText(utf8, h, v, color, 0, size, face);
}

std::vector<std::string> WrapThemeText(const std::string& utf8, int32_t width, int16_t face, int16_t size) {
  auto measure = [&](const std::string& text) { return ThemeTextWidthIn(text, face, size); };
  std::vector<std::string> lines;
  size_t start = 0;
  // The test is <= so that empty text gives one empty line, and "a\n" gives "a" and then an empty
  // line.
  while (start <= utf8.size()) {
    size_t end = utf8.find_first_of("\r\n", start);
    if (end == std::string::npos) end = utf8.size();
    const std::string paragraph = utf8.substr(start, end - start);
    std::string line;
    size_t at = 0;
    while (at < paragraph.size()) {
      size_t next = paragraph.find(' ', at);
      // Two spaces in a row give an empty word, which puts the second space back inside a line;
      // spaces that open a paragraph are dropped.
      if (next == std::string::npos) next = paragraph.size();
      const std::string word = paragraph.substr(at, next - at);
      const std::string longer = line.empty() ? word : line + " " + word;
      // The whole candidate line is measured, not the sum of its words. At 7 points a byte and a
      // width of 50, "one two six" keeps "one two" (49) and moves "six" down, since all three need
      // 77.
      if (!line.empty() && measure(longer) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = longer;
      }
      at = next + 1;
    }
    lines.push_back(line);
    // A CR LF pair is one break.
    if (end + 1 < utf8.size() && utf8[end] == '\r' && utf8[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

void FillThemeRect(const Rect& r, const RGBColor& color) {
  RGBForeColor(&color);
  PaintRect(&r);
}

void FrameThemeRect(const Rect& r, const RGBColor& color) {
  RGBForeColor(&color);
  PenNormal();
  FrameRect(&r);
}

void DrawThemeArrow(const Rect& box, ThemeArrowOrientation orientation, const RGBColor& color) {
  RGBForeColor(&color);
  const bool vertical = orientation == kThemeArrowUp || orientation == kThemeArrowDown;
  // Rows (or columns) one point deep, each two shorter than the last: a
  // triangle four deep and seven wide, whatever the box's size.
  constexpr int kDepth = 4;
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  for (int i = 0; i < kDepth; ++i) {
    // Row i counts from the base (wide) to the tip.
    const bool tipFirst = orientation == kThemeArrowUp || orientation == kThemeArrowLeft;
    // Offsets run from -2 to 1 around the middle. For a down arrow the base (i = 0) lies at -2 and
    // the tip at 1; for an up arrow the base lies at 1 and the tip at -2.
    const int along = (tipFirst ? kDepth - 1 - i : i) - kDepth / 2;
    // Row widths are 2 * half + 1, so 7, 5, 3 and 1.
    const int half = kDepth - 1 - i;
    const Rect row =
        vertical ? Rect{int16_t(cy + along), int16_t(cx - half), int16_t(cy + along + 1), int16_t(cx + half + 1)}
                 : Rect{int16_t(cy - half), int16_t(cx + along), int16_t(cy + half + 1), int16_t(cx + along + 1)};
    PaintRect(&row);
  }
}

void DrawThemeFocusRect(const Rect& r, bool hasFocus) {
  if (!hasFocus) return;
  // The pen draws inside the rectangle it frames, so growing by its width of 2 keeps the ring just
  // outside r. With r from 10 to 30, the ring covers 8 to 10 and 30 to 32.
  Rect ring{int16_t(r.top - 2), int16_t(r.left - 2), int16_t(r.bottom + 2), int16_t(r.right + 2)};
  RGBForeColor(&kThemeFocus);
  PenNormal();
  PenSize(2, 2);
  FrameRect(&ring);
  // Puts the pen back to one point, or later frames in this port would come out two points thick.
  PenNormal();
}

// The edge is drawn after the face because both use the same rectangle, and the fill would cover
// it. Disabling changes the edge colour only.
void DrawThemeButtonFace(const Rect& r, bool pressed, bool enabled, bool rounded) {
  RGBColor face = pressed ? kThemeFacePressed : kThemeFace;
  RGBForeColor(&face);
  if (rounded)
    PaintRoundRect(&r, 8, 8);
  else
    PaintRect(&r);
  RGBColor edge = enabled ? kThemeEdge : kThemeTextDisabled;
  RGBForeColor(&edge);
  PenNormal();
  if (rounded)
    FrameRoundRect(&r, 8, 8);
  else
    FrameRect(&r);
}

namespace {
// The one log behind the three calls below; it grows until ResetThemeSounds empties it.
std::vector<ThemeSoundKind>& SoundLog() {
  static std::vector<ThemeSoundKind> log;
  return log;
}
}  // namespace

OSStatus PlayThemeSound(ThemeSoundKind kind) {
  SoundLog().push_back(kind);
  return noErr;
}

// Refers to the live log, so a later sound or reset changes what the caller sees; copy it to keep
// a snapshot.
const std::vector<ThemeSoundKind>& ThemeSoundsPlayed() { return SoundLog(); }

void ResetThemeSounds() { SoundLog().clear(); }
