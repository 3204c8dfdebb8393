// The platform's look: text, frames, buttons and focus rings.
#include "platform/carbon/appearance.h"

#include <algorithm>

#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"
#include "platform/text_encoding.h"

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

bool FontsReady() {
  static int ready = -1;
  if (ready < 0) ready = InitQuickDrawFonts() ? 1 : 0;
  return ready == 1;
}

std::string Roman(const std::string& utf8) {
  std::string roman;
  vx::Utf8ToMacRoman(utf8, roman, true);
  if (roman.size() > 255) roman.resize(255);
  return roman;
}

}  // namespace

int32_t ThemeTextWidth(const std::string& utf8, int16_t font, int16_t size) {
  std::string roman = Roman(utf8);
  if (!FontsReady()) return int32_t(roman.size()) * 7;
  static GWorldPtr scratch = nullptr;
  if (!scratch) {
    Rect r{0, 0, 1, 1};
    NewGWorld(&scratch, 32, &r, nullptr, nullptr, 0);
  }
  GrafPtr saved;
  GetPort(&saved);
  SetPort(scratch);
  TextFont(font);
  TextSize(size ? size : 12);
  TextFace(normal);
  int32_t w = TextWidth(roman.data(), 0, int16_t(roman.size()));
  SetPort(saved);
  return w;
}

void DrawThemeText(const std::string& utf8, int32_t h, int32_t v, const RGBColor& color, int16_t font, int16_t size) {
  if (!FontsReady() || utf8.empty()) return;
  std::string roman = Roman(utf8);
  TextFont(font);
  TextSize(size ? size : 12);
  TextFace(normal);
  TextMode(srcOr);
  RGBForeColor(&color);
  MoveTo(h, v);
  DrawText(roman.data(), 0, int16_t(roman.size()));
}

void DrawThemeTextBox(const std::string& utf8, const Rect& box, const RGBColor& color, bool centred) {
  int32_t w = ThemeTextWidth(utf8);
  int32_t h = centred ? box.left + std::max(0, (box.right - box.left - w) / 2) : box.left;
  int32_t v = (box.top + box.bottom) / 2 + 4;
  RgnHandle saved = NewRgn();
  GetClip(saved);
  RgnHandle clip = NewRgn();
  RectRgn(clip, &box);
  SectRgn(clip, saved, clip);
  SetClip(clip);
  DrawThemeText(utf8, h, v, color);
  SetClip(saved);
  DisposeRgn(clip);
  DisposeRgn(saved);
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

void DrawThemeFocusRect(const Rect& r, bool hasFocus) {
  if (!hasFocus) return;
  Rect ring{int16_t(r.top - 2), int16_t(r.left - 2), int16_t(r.bottom + 2), int16_t(r.right + 2)};
  RGBForeColor(&kThemeFocus);
  PenNormal();
  PenSize(2, 2);
  FrameRect(&ring);
  PenNormal();
}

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
