// Text buttons and link buttons.
#include "controls/buttons/text_buttons.h"

#include "framework/window_services.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/cursors.h"
#include "platform/kit/l_stream.h"
#include "platform/qd/shapes.h"

CTextButton::CTextButton(LStream* stream) : LControlPane(stream) { *stream >> textTraits >> selectedStyle; }

void CTextButton::DrawSelf() {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  int16_t face = 0;
  // The style starts at 0, so a button with a value gets selectedStyle and one without stays
  // plain.
  if (GetValue()) face = int16_t(face ^ selectedStyle);
  RGBColor ink = textColor;
  if (!IsActive() || !IsEnabled()) {
    // Blended half way towards grey.
    ink.red = uint16_t((ink.red + 0x8000) / 2);
    ink.green = uint16_t((ink.green + 0x8000) / 2);
    ink.blue = uint16_t((ink.blue + 0x8000) / 2);
  }
  DrawThemeTextBox(text_, frame, ink, false, face);
  if (hilited_) InvertRect(&frame);
}

void CTextButton::HotSpotAction(int16_t, bool currInside, bool) {
  // Redraws when the mouse crosses the edge, not on every call while it is held.
  if (hilited_ == currInside) return;
  hilited_ = currInside;
  Refresh();
}

CURLButton::CURLButton(LStream* stream) : CTextButton(stream) {
  textColor = RGBColor{0, 0, 0xFFFF};
  const size_t at = text_.find("http://");
  url_ = (at == std::string::npos ? text_ : text_.substr(at)).substr(0, 255);
}

void CURLButton::SetText(const std::string& utf8) {
  Rect frame;
  if (FocusDraw() && CalcPortFrameRect(frame)) EraseRect(&frame);
  LControlPane::SetText(utf8);
}

void CURLButton::HotSpotResult(int16_t) {
  SetThemeCursor(kThemeWatchCursor);
  // A refused or failed opening reports nothing.
  OpenURL(url_.c_str());
  SetThemeCursor(kThemeArrowCursor);
}

void CURLButton::AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) {
  // Without cursor 206 the choice of cursor falls to the base class.
  if (CursHandle cursor = GetCursor(206)) {
    SetCursor(*cursor);
    return;
  }
  CTextButton::AdjustMouseSelf(portPt, event, mouseRgn);
}
