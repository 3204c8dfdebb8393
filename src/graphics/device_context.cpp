/*
 * Offers text, bitmap and icon drawing through a handle that remembers a port, a text colour and a
 * selected font. Attaching records the port and samples the current foreground colour, but does
 * not make the port current. The drawing methods act on whichever port is current, so the caller
 * sets that beforehand. Text and bitmap drawing put back the colours they change.
 */
#include "graphics/device_context.h"

#include <cstring>

#include "graphics/pixmap.h"
#include "graphics/port_colors.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"

CDC* CDC::FromPort(CGrafPtr port) {
  auto* dc = new CDC();
  dc->AttachPort(port);
  return dc;
}

int CDC::AttachPort(CGrafPtr port) {
  if (!port) return 0;
  m_port = port;
  GetForeColorWord(m_textColour);
  return 1;
}

int CDC::Attach(const CDC* other) {
  if (!other || !other->m_port) return 0;
  m_port = other->m_port;
  GetForeColorWord(m_textColour);
  return 1;
}

CGrafPtr CDC::Detach() {
  CGrafPtr port = m_port;
  m_port = nullptr;
  return port;
}

CFont* CDC::SelectFont(CFont* font) {
  CFont* previous = m_selectedFont;
  m_selectedFont = font;
  if (font) font->Apply();
  return previous;
}

SIZE CDC::GetTextExtent(const char* text, int32_t length) {
  SIZE size;
  if (!text) return size;
  if (length < 0) length = int32_t(std::strlen(text));
  size.cx = TextWidth(text, 0, int16_t(std::min<int32_t>(length, 32767)));
  FontInfo info;
  GetFontInfo(&info);
  size.cy = info.ascent + info.descent;
  return size;
}

int CDC::ExtTextOut(int32_t x, int32_t y, uint32_t flags, const Rect* rect, const char* text, int32_t length) {
  if (text && length == -1) length = int32_t(std::strlen(text));
  // Stays null unless the clip is changed, so it also tells the end of the method whether there is
  // a clip to restore and a region to free.
  RgnHandle savedClip = nullptr;
  if ((flags & 4) && rect) {
    savedClip = NewRgn();
    GetClip(savedClip);
    ClipRect(rect);
  }
  if ((flags & 2) && rect) EraseRect(rect);
  if (text && length > 0) {
    // y is the top of the line, while QuickDraw draws text from the baseline: y = 10 with ascent
    // 12 puts the pen at 22.
    FontInfo info;
    GetFontInfo(&info);
    ::MoveTo(x, y + info.ascent);
    GrafPtr port;
    ::GetPort(&port);
    int16_t mode = GetPortTextMode(port);
    TextMode((flags & 2) ? srcCopy : srcOr);
    COLORWORD fore, back;
    GetForeColorWord(fore);
    GetBackColorWord(back);
    SetForeColorWord(m_textColour);
    DrawText(text, 0, int16_t(std::min<int32_t>(length, 32767)));
    TextMode(mode);
    SetForeColorWord(fore);
    SetBackColorWord(back);
  }
  if (savedClip) {
    SetClip(savedClip);
    DisposeRgn(savedClip);
  }
  return 1;
}

int CDC::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const CPixMap* pixmap, int32_t srcX, int32_t srcY,
                int16_t mode) {
  if (!pixmap) return 1;
  PenState pen;
  GetPenState(&pen);
  COLORWORD fore, back;
  GetForeColorWord(fore);
  GetBackColorWord(back);
  // QuickDraw tints a copy with the port's fore and back colours, so fixed ones are set for the
  // transfer.
  ForeColor(33);
  BackColor(30);
  PenNormal();
  Rect src = ToQDRect(IRect{srcX, srcY, srcX + width, srcY + height});
  Rect dst = ToQDRect(IRect{x, y, x + width, y + height});
  StdBits(&pixmap->GetPixMapRecord(), &src, &dst, mode, nullptr);
  SetPenState(&pen);
  SetForeColorWord(fore);
  SetBackColorWord(back);
  return 1;
}

void CDC::DrawIcon(int32_t x, int32_t y, CIconHandle icon) {
  if (!icon) return;
  // x and y are added to the icon's own bounds, so they are its top left corner only when those
  // bounds start at (0, 0).
  Rect r = icon->iconPMap.bounds;
  OffsetRect(&r, int16_t(x), int16_t(y));
  PlotCIcon(&r, icon);
}

CWindowDC::CWindowDC(const DrawingPane* pane) : m_pane(pane) {
  if (pane) AttachPort(pane->GetMacPort());
}

int DrawItemStub() { return 0; }
