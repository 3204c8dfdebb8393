// Text of the drawing context: measuring, text at a point, and text laid
// out in a rectangle, straight or through the shared text world.
#include <algorithm>
#include <cstring>

#include "graphics/afxdc.h"
#include "graphics/text_drawing.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_layout.h"

namespace {

// The one offscreen world of buffered text, made on first use and resized.
GWorldPtr g_textWorld = nullptr;

// A negative length means that the text ends at its zero byte, and a null text counts as empty. A
// length that is given is taken as it is, in bytes.
int32_t LengthOf(const char* text, int32_t length) {
  if (!text) return 0;
  return length < 0 ? int32_t(std::strlen(text)) : length;
}

Rect QDRect(const LONGRECT& r) { return ToQDRect(IRect{r.left, r.top, r.right, r.bottom}); }

}  // namespace

int32_t AFXDC::TextWidthOf(const char* text, int32_t length) {
  // The length has to be a real byte count by now; a negative one would become a huge size_t
  // below.
  if (m_unicodeText) return TextWidthATSUI(text, length, m_drawingWorld, kTextEncodingUTF8);
  // The text is drawn from its UTF-8 (DrawUTF8Text), so it is measured so.
  return MeasureUTF8TextInPort(text, size_t(length)).width;
}

void AFXDC::DrawTextLine(int32_t x, int32_t y, const char* text, int32_t length) {
  if (m_unicodeText) {
    // Here y is the baseline. Point holds 16-bit values, so far-off positions are clamped: 40000
    // becomes 32767, where a plain cast would wrap it to -25536 and could bring the text back into
    // view.
    DrawTextATSUI(text, length, Point{int16_t(std::clamp(y, -32768, 32767)), int16_t(std::clamp(x, -32768, 32767))},
                  m_drawingWorld, kTextEncodingUTF8);
  } else {
    ::MoveTo(x, y);
    DrawUTF8Text(text, 0, length);
  }
}

void AFXDC::MeasureText(const char* text, int32_t length, TEXTSIZE16* size, bool withLeading) {
  if (!size) return;
  if (m_unicodeText) {
    uint32_t packed = MeasureTextATSUI(text, length, withLeading ? 1 : 0, m_drawingWorld, kTextEncodingUTF8);
    // The width is in the high 16 bits and the height in the low 16: 0x00500010 is 80 wide and 16
    // high.
    size->width = uint16_t(packed >> 16);
    size->height = uint16_t(packed);
    return;
  }
  FontInfo info;
  GetFontInfo(&info);
  // The height comes from the font alone, so it is the same for each text, even an empty one.
  size->height = uint16_t(info.ascent + info.descent + (withLeading ? info.leading : 0));
  size->width = uint16_t(TextWidthOf(text, LengthOf(text, length)));
}

void AFXDC::GetTextExtentPoint(const char* text, int32_t length, SIZE* size) {
  if (!size) return;
  TEXTSIZE16 s;
  MeasureText(text, length, &s, false);
  size->cx = s.width;
  size->cy = s.height;
}

uint64_t AFXDC::GetTextExtentPacked(const char* text, int32_t length, SIZE* size) {
  SIZE local;
  // The caller may pass null when only the packed result is wanted; the local record then takes
  // the values.
  SIZE* record = size ? size : &local;
  GetTextExtentPoint(text, length, record);
  // Width in the low 32 bits, height in the high 32. The casts to uint32_t keep a negative width
  // from spreading its sign into the height.
  return uint64_t(uint32_t(record->cx)) | (uint64_t(uint32_t(record->cy)) << 32);
}

int AFXDC::TextOut(int32_t x, int32_t y, const char* text, int32_t length) {
  length = LengthOf(text, length);
  if (length <= 0) return 1;
  // Only right-aligned text needs its width first (measuring shapes it).
  const int32_t px = (m_textAlign & TA_RIGHT) ? x - int16_t(TextWidthOf(text, length)) : x;
  FontInfo info;
  GetFontInfo(&info);
  // Turns the given edge into a baseline. With ascent 12 and descent 3, y = 100 gives 97 when it
  // is the bottom and 112 when it is the top.
  int32_t py = (m_textAlign & TA_BOTTOM) ? y - info.descent : y + info.ascent;
  DrawTextLine(px, py, text, length);
  return 1;
}

int AFXDC::ExtTextOut(int32_t x, int32_t y, uint32_t flags, const LONGRECT* rect, const char* text, int32_t length) {
  _StroredState saved;
  SaveDC(false, &saved);
  length = LengthOf(text, length);
  if (length > 0) {
    // Stays null unless the clip is changed, and so also tells the end of the block whether there
    // is a clip to put back.
    RgnHandle oldClip = nullptr;
    if ((flags & ETO_CLIPPED) && rect) {
      oldClip = NewRgn();
      GetClip(oldClip);
      RgnHandle box = NewRgn();
      Rect r = QDRect(*rect);
      RectRgn(box, &r);
      // The rectangle is cut with the clip already in force, so the text cannot spill outside what
      // the port allowed before.
      SectRgn(oldClip, box, box);
      SetClip(box);
      // SetClip copies the region into the port, so the temporary one can be disposed of at once.
      DisposeRgn(box);
    }
    if ((flags & ETO_OPAQUE) && rect) {
      Rect r = QDRect(*rect);
      // Comes after the clip is set and before the text, so the erasing is clipped as well and
      // does not wipe out the glyphs.
      EraseRect(&r);
    }
    TextOut(x, y, text, length);
    if (oldClip) {
      SetClip(oldClip);
      DisposeRgn(oldClip);
    }
  }
  RestoreDC(&saved);
  return 1;
}

void AFXDC::DrawTextInRect(const LONGRECT& rect, const char* text, uint32_t flags, int16_t transferMode) {
  if (!text) return;
  GrafPtr port;
  ::GetPort(&port);
  int16_t oldMode = GetPortTextMode(port);
  TextMode(transferMode);
  FontInfo info;
  GetFontInfo(&info);
  Rect r = QDRect(rect);
  int32_t top = r.top, bottom = r.bottom;
  // Leading counts only where lines can follow one another.
  int32_t lineHeight = info.ascent + info.descent + ((flags & DT_SINGLELINE) ? 0 : info.leading);
  if (flags & DT_VCENTER) {
    // Top and bottom shrink to a band of one line. In a rectangle from 0 to 40 with line height 16
    // the band is 12 to 28. The multi-line loop compares with this bottom too, so centred text
    // stops after the lines that fit the band.
    top = top + ((bottom - top) / 2 - lineHeight / 2);
    bottom = top + lineHeight;
  } else if (flags & DT_BOTTOM) {
    top = bottom - lineHeight;
  }
  int32_t baseline = top + info.ascent;
  int32_t width = r.right - r.left;
  // DT_CENTER wins over DT_RIGHT. With neither flag the system's writing direction decides, and 0
  // means left to right.
  enum {
    kLeft,
    kCentre,
    kRight
  } just = (flags & DT_CENTER)      ? kCentre
           : (flags & DT_RIGHT)     ? kRight
           : GetSysDirection() == 0 ? kLeft
                                    : kRight;
  RgnHandle oldClip = NewRgn();
  GetClip(oldClip);
  if (!(flags & DT_NOCLIP)) {
    RgnHandle box = NewRgn();
    // Uses the adjusted top and bottom, so vertically aligned text is clipped to its band and not
    // to the full rectangle.
    Rect cut = ToQDRect(IRect{r.left, top, r.right, bottom});
    RectRgn(box, &cut);
    SectRgn(oldClip, box, box);
    SetClip(box);
    DisposeRgn(box);
  }
  auto xFor = [&](const char* line, int32_t n) {
    // Left-aligned lines need no width, so the measuring is skipped for them.
    if (just == kLeft) return int32_t(r.left);
    int32_t w = TextWidthOf(line, VisibleLength(line, n));
    return just == kRight ? int32_t(r.right - w) : int32_t(r.left + (width - w) / 2);
  };
  int32_t length = int32_t(std::strlen(text));
  if (!(flags & DT_SINGLELINE)) {
    int32_t pos = 0;
    bool drawn = false;
    // The first line is drawn even if its baseline lies below the rectangle; later ones only while
    // their baseline is not past the bottom.
    while (pos < length && (baseline <= bottom || !drawn)) {
      // Caps the piece looked at for one line at 32767 bytes, the largest signed 16-bit value.
      int32_t chunk = std::min(length - pos, 32767);
      int32_t n;
      if (m_unicodeText) {
        n = int32_t(UTF8LineBreak(text + pos, size_t(chunk), width, true));
      } else {
        // StyledLineBreak takes the width as 16.16 fixed point: 200 pixels become 200 * 65536.
        Fixed w = Fixed(width) << 16;
        // A nonzero offset on entry tells StyledLineBreak that this is the first run of the line.
        int32_t offset = 1;
        StyledLineBreak(text + pos, chunk, 0, chunk, 0, &w, &offset);
        n = offset;
      }
      // At least one byte is used up on each pass, otherwise a width too small for any character
      // would loop forever.
      if (n <= 0) n = 1;
      DrawTextLine(xFor(text + pos, n), baseline, text + pos, VisibleLength(text + pos, n));
      drawn = true;
      baseline += lineHeight;
      pos += n;
    }
  } else {
    DrawTextLine(xFor(text, length), baseline, text, length);
  }
  TextMode(oldMode);
  // Put back whether or not it was narrowed, and before the saved region is disposed of.
  SetClip(oldClip);
  DisposeRgn(oldClip);
}

void AFXDC::DrawText(const LONGRECT& rect, const char* text, uint32_t flags, bool buffered, int16_t transferMode) {
  _StroredState saved;
  SaveDC(false, &saved);
  if (!buffered) {
    DrawTextInRect(rect, text, flags, transferMode);
    RestoreDC(&saved);
    return;
  }
  Rect r = QDRect(rect);
  Rect r0 = r;
  // The offscreen world starts at 0, 0, so a rectangle 30, 40, 130, 60 becomes 0, 0, 100, 20
  // there.
  OffsetRect(&r0, int16_t(-r.left), int16_t(-r.top));
  if (UpdateGWorld(&g_textWorld, 0, &r0, nullptr, nullptr, 0) & gwFlagErr || !g_textWorld) {
    // Without the text world the text is not drawn.
    RestoreDC(&saved);
    return;
  }
  CGrafPtr oldWorld;
  GDHandle oldDevice;
  GetGWorld(&oldWorld, &oldDevice);
  // Font, size and face belong to the port and do not follow a change of world. They are read from
  // the old world and set again in the text world, so that the text looks the same there.
  int16_t font = GetPortTextFont(oldWorld), size = GetPortTextSize(oldWorld);
  Style face = GetPortTextFace(oldWorld);
  SetGWorld(g_textWorld, nullptr);
  TextFont(font);
  TextFace(face & 0xFF);
  TextSize(size);
  CGrafPtr drawingWorld = m_drawingWorld;
  // Measuring and drawing of Unicode text go through m_drawingWorld, so it has to point to the
  // text world as well while the text is laid out.
  m_drawingWorld = g_textWorld;
  // The world is shared between calls and may still hold the previous text.
  EraseRect(&r0);
  // The text is drawn transparently on the erased ground; the caller's transfer mode takes effect
  // once, in CopyBits.
  DrawTextInRect(LONGRECT(r0.left, r0.top, r0.right, r0.bottom), text, flags, transparent);
  SetGWorld(oldWorld, oldDevice);
  // Restored before CopyBits, because WorldOrCurrent has to name the real destination and not the
  // text world.
  m_drawingWorld = drawingWorld;
  CopyBits(GetPortBitMapForCopyBits(g_textWorld), GetPortBitMapForCopyBits(WorldOrCurrent()), &r0, &r, transferMode,
           nullptr);
  RestoreDC(&saved);
}
