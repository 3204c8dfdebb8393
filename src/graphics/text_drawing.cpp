/*
 * Draws and measures strings in a QuickDraw port. Text is brought to UTF-8 first, and the port's
 * font then decides the path: a font with an ID goes to the UTF-8 layout calls, while one without
 * falls back to Mac Roman bytes and plain QuickDraw, or to DrawTextBox for a rectangle. Functions
 * that take a port make it current only while they run, because the drawing calls act on the
 * current port. DrawTextBox and DrawUTF8Text take none and use the current port as it stands.
 */
#include "graphics/text_drawing.h"

#include <algorithm>
#include <cstring>

#include "platform/qd/clip_to_rect.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/text_layout.h"
#include "platform/text_encoding.h"

namespace {

// Makes a port current for one call.
class PortScope {
 public:
  explicit PortScope(CGrafPtr port) {
    // The old port is saved even when none is given, so the destructor can restore it without a
    // test; a null port leaves the current one in place.
    GetPort(&saved_);
    if (port) SetPort(port);
  }
  ~PortScope() { SetPort(saved_); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  GrafPtr saved_ = nullptr;
};

// The port's font, or the theme's application font for a 0 font or size.
struct PortFont {
  int16_t font;
  int16_t size;
  Style face;
};

PortFont FontOf(CGrafPtr port) {
  PortFont f{GetPortTextFont(port), GetPortTextSize(port), GetPortTextFace(port)};
  // Size 0 stands for the system size, and the measuring calls need the real number.
  if (f.size == 0) f.size = kSystemFontSize;
  return f;
}

bool HasFontID(const PortFont& f) { return FontIDFromNumber(f.font, f.face) != 0; }

std::string ToMacRoman(const std::string& utf8) {
  std::string roman;
  vx::Utf8ToMacRoman(utf8, roman, true);
  return roman;
}

}  // namespace

bool CFStringForText(const char* text, int32_t length, TextEncoding encoding, std::string& utf8) {
  if (!text) return false;
  // With a length below 1 the text must end in a zero byte, even when it is meant to be empty.
  size_t n = length < 1 ? std::strlen(text) : size_t(length);
  std::string_view bytes(text, n);
  if (encoding == kTextEncodingUTF8 || encoding != kTextEncodingMacRoman) {
    // Any encoding but Mac Roman is tried as UTF-8; bytes that are not valid UTF-8 fall through to
    // the Mac Roman reading, which cannot fail.
    if (vx::IsValidUtf8(bytes)) {
      utf8.assign(bytes);
      return true;
    }
  }
  // The application's encoding reads any bytes.
  utf8 = vx::MacRomanToUtf8(bytes);
  return true;
}

uint32_t MeasureTextATSUI(const char* text, int32_t length, int32_t lineCount, CGrafPtr port, TextEncoding encoding) {
  std::string utf8;
  if (!CFStringForText(text, length, encoding, utf8)) return 0;
  PortScope scope(port);
  GrafPtr current;
  GetPort(&current);
  PortFont f = FontOf(current);
  int32_t width, height;
  if (!HasFontID(f)) {
    std::string roman = ToMacRoman(utf8);
    // QuickDraw takes the byte count as 16 bits, so longer text is measured only up to 32767
    // bytes.
    width = TextWidth(roman.data(), 0, int16_t(std::min<size_t>(roman.size(), 32767)));
    FontInfo info;
    GetFontInfo(&info);
    height = info.ascent + info.descent + info.leading;
  } else {
    UTF8TextMetrics m = MeasureUTF8Text(utf8.data(), utf8.size(), f.font, f.size, f.face);
    width = m.width;
    // Leading counts only when lines are asked for; the QuickDraw branch above includes it once
    // whatever lineCount is.
    height = m.ascent + m.descent + (lineCount ? m.leading * lineCount : 0);
  }
  // Clamping keeps a large height from spilling into the width. A width of 300 and a height of 14
  // give 300 * 65536 + 14 = 19660814, from which TextWidthATSUI shifts 300 back out.
  return (uint32_t(uint16_t(std::clamp(width, 0, 0xFFFF))) << 16) | uint16_t(std::clamp(height, 0, 0xFFFF));
}

int32_t TextWidthATSUI(const char* text, int32_t length, CGrafPtr port, TextEncoding encoding) {
  return int32_t(MeasureTextATSUI(text, length, 0, port, encoding) >> 16);
}

void DrawTextATSUI(const char* text, int32_t length, Point point, CGrafPtr port, TextEncoding encoding) {
  std::string utf8;
  if (!CFStringForText(text, length, encoding, utf8)) return;
  PortScope scope(port);
  GrafPtr current;
  GetPort(&current);
  if (!HasFontID(FontOf(current))) {
    std::string roman = ToMacRoman(utf8);
    MoveTo(point.h, point.v);
    DrawText(roman.data(), 0, int16_t(std::min<size_t>(roman.size(), 32767)));
    return;
  }
  DrawUTF8TextAt(utf8.data(), utf8.size(), point.h, point.v);
}

void DrawTextInRectATSUI(const char* text, int32_t length, const Rect& rect, int16_t justification, CGrafPtr port,
                         TextEncoding encoding) {
  PortScope scope(port);
  GrafPtr current;
  GetPort(&current);
  PortFont f = FontOf(current);
  if (!HasFontID(f)) {
    // The original bytes are passed on, since DrawTextBox converts them itself; it draws in the
    // port that scope has made current.
    DrawTextBox(text, length, rect, justification, kThemeStateActive, encoding);
    return;
  }
  std::string utf8;
  if (!CFStringForText(text, length, encoding, utf8)) return;
  UTF8TextMetrics m = MeasureUTF8Text(utf8.data(), utf8.size(), f.font, f.size, f.face);
  DrawUTF8TextAt(utf8.data(), utf8.size(), rect.left, rect.top + m.ascent);
}

void DrawTextBox(const char* text, int32_t length, const Rect& rect, int16_t justification, int32_t state,
                 TextEncoding encoding) {
  std::string utf8;
  if (!CFStringForText(text, length, encoding, utf8)) return;
  // The clip lasts until the function returns and cuts off a last line that only partly fits.
  ClipToRect clip(rect);
  RGBColor fore;
  GetForeColor(&fore);
  if (state == kThemeStateInactive) {
    RGBColor grey{0x8080, 0x8080, 0x8080};
    RGBForeColor(&grey);
  }
  UTF8TextMetrics m = MeasureUTF8TextInPort(utf8.data(), utf8.size());
  int32_t width = rect.right - rect.left, line = m.ascent + m.descent + m.leading;
  int32_t baseline = rect.top + m.ascent;
  size_t pos = 0;
  // The loop tests the top of the line, not its baseline: with a top of 0, a line height of 12 and
  // a bottom of 30, lines start at 0, 12 and 24, and the one at 36 is not drawn.
  while (pos < utf8.size() && baseline - m.ascent < rect.bottom) {
    size_t n = UTF8LineBreak(utf8.data() + pos, utf8.size() - pos, width, true);
    // Without progress the loop would never end.
    if (n == 0) break;
    // A line ends at a line break too.
    size_t newline = utf8.find('\n', pos);
    // The line break is consumed with its line but not drawn: in "ab\ncd" the first line takes n =
    // 3 bytes and shows 2, and the next starts at byte 3.
    if (newline != std::string::npos && newline < pos + n) n = newline - pos + 1;
    size_t visible = n;
    while (visible > 0 && (utf8[pos + visible - 1] == ' ' || utf8[pos + visible - 1] == '\n')) --visible;
    // Measured without trailing spaces, so they do not push centred or right-aligned text to the
    // left. In a box 100 wide, a line of 40 starts 30 from the left when centred and 60 when flush
    // right.
    int32_t w = MeasureUTF8TextInPort(utf8.data() + pos, visible).width;
    int32_t x = justification == teCenter       ? rect.left + (width - w) / 2
                : justification == teFlushRight ? rect.right - w
                                                : rect.left;
    DrawUTF8TextAt(utf8.data() + pos, visible, x, baseline);
    pos += n;
    baseline += line;
  }
  // Restores the caller's colour, which the inactive state replaced with grey.
  RGBForeColor(&fore);
}

void DrawUTF8Text(const char* bytes, int32_t, int32_t count) {
  if (!bytes || count <= 0) return;
  QDLongPoint pen = GetPenLong();
  DrawUTF8TextAt(bytes, size_t(count), pen.h, pen.v);
}
