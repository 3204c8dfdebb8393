// The Appearance stand-in: the platform's one look for frames, buttons and
// text. Interface text is UTF-8, shaped, drawn and measured in the system
// font (12 points unless given) whatever its script or length; theme
// metrics give the sizes controls are drawn with.
#pragma once

#include <string>
#include <vector>

#include "platform/qd/port.h"

using ThemeMetric = UInt32;
enum : ThemeMetric {
  kThemeMetricScrollBarWidth = 0,
  kThemeMetricSmallScrollBarWidth = 1,
  kThemeMetricCheckBoxHeight = 2,
  kThemeMetricRadioButtonHeight = 3,
  kThemeMetricEditTextWhitespace = 4,
  kThemeMetricEditTextFrameOutset = 5,
  kThemeMetricFocusRectOutset = 7,
  kThemeMetricPushButtonHeight = 19,
  kThemeMetricLittleArrowsWidth = 26,
  kThemeMetricLittleArrowsHeight = 27,
  kThemeMetricPopupButtonHeight = 30,
};
OSStatus GetThemeMetric(ThemeMetric metric, SInt32* value);

// Colours of the look.
inline constexpr RGBColor kThemeFace{0xECEC, 0xECEC, 0xECEC};
inline constexpr RGBColor kThemeFacePressed{0xB4B4, 0xC8C8, 0xE6E6};
inline constexpr RGBColor kThemeEdge{0x8080, 0x8080, 0x8080};
inline constexpr RGBColor kThemeText{0, 0, 0};
inline constexpr RGBColor kThemeTextDisabled{0x9999, 0x9999, 0x9999};
// Text of an inactive window's lists: dimmed, and still readable on the face.
inline constexpr RGBColor kThemeTextInactive{0x6666, 0x6666, 0x6666};
inline constexpr RGBColor kThemeSelection{0x3333, 0x6666, 0xCCCC};
// The selected rows of a list in an inactive window: grey, and darker than
// the face so that it shows on white and on the face alike.
inline constexpr RGBColor kThemeSelectionInactive{0xD0D0, 0xD0D0, 0xD0D0};
inline constexpr RGBColor kThemeFocus{0x5555, 0x8888, 0xDDDD};
inline constexpr RGBColor kThemeWhite{0xFFFF, 0xFFFF, 0xFFFF};
// A scroll bar's track, and its thumb at rest and while it is dragged.
inline constexpr RGBColor kThemeScrollTrack{0xDCDC, 0xDCDC, 0xDCDC};
inline constexpr RGBColor kThemeScrollThumb{0x9999, 0x9999, 0x9999};
inline constexpr RGBColor kThemeScrollThumbPressed{0x6666, 0x6666, 0x6666};

// Width of UTF-8 text in a font (0: the system font) and size (0: 12).
int32_t ThemeTextWidth(const std::string& utf8, int16_t font = 0, int16_t size = 0);
// Draws text with its baseline at v in the current port.
void DrawThemeText(const std::string& utf8, int32_t h, int32_t v, const RGBColor& color, int16_t font = 0,
                   int16_t size = 0, int16_t face = 0);
// Draws text centred in a rectangle (clipped to it), in a face of the
// system font (0 plain, 1 bold...) and a size (0: 12).
void DrawThemeTextBox(const std::string& utf8, const Rect& box, const RGBColor& color, bool centred = true,
                      int16_t face = 0, int16_t size = 0);
// The height of a line of interface text.
inline constexpr int32_t kThemeLineHeight = 16;
// The size of the small system font, which notes beside controls take.
inline constexpr int16_t kThemeSmallTextSize = 10;
// Text cut into lines no wider than `width` (in the face and size of the
// system font): at line breaks, and between words where a line would grow
// too wide. A word wider than the width stands alone on its line.
std::vector<std::string> WrapThemeText(const std::string& utf8, int32_t width, int16_t face = 0, int16_t size = 0);
void FillThemeRect(const Rect& r, const RGBColor& color);
void FrameThemeRect(const Rect& r, const RGBColor& color);
// A small solid triangle centred in a box, pointing one way (the arrows
// at the ends of a scroll bar).
using ThemeArrowOrientation = UInt16;
enum : ThemeArrowOrientation { kThemeArrowLeft = 0, kThemeArrowDown = 1, kThemeArrowRight = 2, kThemeArrowUp = 3 };
void DrawThemeArrow(const Rect& box, ThemeArrowOrientation orientation, const RGBColor& color);
// The keyboard-focus ring around a rectangle.
void DrawThemeFocusRect(const Rect& r, bool hasFocus);
// A button face: raised, or pressed while the mouse holds it.
void DrawThemeButtonFace(const Rect& r, bool pressed, bool enabled, bool rounded);

// Theme sounds: the feedback of a control's tracking, named by four-letter
// codes ('chkp' a check box pressed, 'chke' re-entered, 'chkx' left, 'chkr'
// released inside). The platform plays nothing; it keeps the codes asked
// for, so that what a control would have sounded can be read back.
using ThemeSoundKind = OSType;
OSStatus PlayThemeSound(ThemeSoundKind kind);
const std::vector<ThemeSoundKind>& ThemeSoundsPlayed();
void ResetThemeSounds();
