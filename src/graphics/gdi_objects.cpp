/*
 * Turns Windows-style pen, brush, font and system-colour requests into QuickDraw state. The create
 * calls only fill in members; the current port changes when Apply sets its pen, text or foreground
 * colour. The font-creating calls end in Created, which looks the font's identifier up, so the
 * record must be complete before that call.
 */
#include "graphics/gdi_objects.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/port_colors.h"
#include "platform/qd/qd_text.h"

// ---------------------------------------------------------------------------
// CPen and CBrush

CPen::CPen() {
  if (!GetIndPattern(&m_pattern, 0, 1)) m_pattern = kBlackPattern;
}

// The cast to unsigned turns a negative style into a large number, so it takes entry 1 like any
// other unknown style.
int CPen::CreatePen(int32_t style, int32_t width, COLORWORD colour) {
  static const int16_t kEntries[5] = {1, 7, 26, 3, 7};
  int16_t entry = uint32_t(style) < 5 ? kEntries[style] : 1;
  if (!GetIndPattern(&m_pattern, 0, entry)) m_pattern = kBlackPattern;
  m_width = m_height = width;
  m_colour = colour;
  return 0;
}

void CPen::Apply() {
  PenPat(&m_pattern);
  PenSize(int16_t(m_width), int16_t(m_height));
  SetForeColorWord(m_colour);
}

int CBrush::CreateSolidBrush(COLORWORD colour) {
  m_colour = colour;
  return 0;
}

// PenNormal puts back a solid one-by-one pen, so the pattern and size of a pen applied earlier are
// lost; the object applied last decides.
void CBrush::Apply() {
  PenNormal();
  SetForeColorWord(m_colour);
}

// ---------------------------------------------------------------------------
// CFont

CFont::CFont() { m_record.fontNumber = -1; }

void CFont::SetName(const char* name) {
  CopyCStringToPascal(name ? name : "", m_record.fontName, 256);
  m_record.fontName[m_record.fontName[0] + 1] = 0;
}

int CFont::CreatePointFont(int32_t tenths, const char* faceName) {
  // Tenths are cut to whole points: 125 gives size 12.
  m_record.size = int16_t(tenths / 10);
  m_record.style = 0;
  m_record.justification = 0;
  SetName(faceName);
  GetFNum(m_record.fontName, &m_record.fontNumber);
  return Created();
}

// The identifier is zeroed first because GetATSUFontID returns a nonzero one as it stands, and an
// object created again would keep its previous font's.
int CFont::Created() {
  m_created = 1;
  m_fontID = 0;
  GetATSUFontID();
  return 1;
}

int CFont::CreateFontIndirect(const LOGFONT& lf) {
  // A negative height counts by its size: -125 becomes -12 and then 12 points.
  int32_t points = lf.lfHeight / 10;
  m_record.size = int16_t(points < 0 ? -points : points);
  // QuickDraw has no strike-out: it becomes the outline style.
  m_record.style = int16_t((lf.lfWeight > 400 ? bold : 0) | (lf.lfItalic ? italic : 0) |
                           (lf.lfUnderline ? underline : 0) | (lf.lfStrikeOut ? outline : 0));
  m_record.justification = 0;
  char face[256];
  std::memcpy(face, lf.lfFaceName, sizeof face);
  // A face name that fills the array has no terminator, so the last byte is cut off to end it.
  face[255] = 0;
  SetName(face);
  GetFNum(m_record.fontName, &m_record.fontNumber);
  return Created();
}

int CFont::CreateFromTextTraits(int16_t resourceId) {
  if (!LoadTextTraits(resourceId, m_record)) {
    // No such resource: the system font's traits, as the loader gives them.
    m_record = TextTraitsRecord();
    m_record.size = kSystemFontSize;
  }
  return Created();
}

int CFont::GetLogFont(LOGFONT* lf) const {
  if (!lf) return 0;
  lf->lfHeight = m_record.size * 10;
  lf->lfWeight = (m_record.style & bold) ? 700 : 400;
  lf->lfItalic = (m_record.style & italic) ? 1 : 0;
  lf->lfUnderline = (m_record.style & underline) ? 1 : 0;
  lf->lfStrikeOut = (m_record.style & outline) ? 1 : 0;
  lf->lfReserved[0] = lf->lfReserved[1] = 0;
  // The name is a Pascal string whose length byte is at most 255, so the name and its terminator
  // fit the 256 bytes of lfFaceName.
  size_t n = m_record.fontName[0];
  std::memcpy(lf->lfFaceName, m_record.fontName + 1, n);
  lf->lfFaceName[n] = 0;
  return 0;
}

void CFont::SetFontNumber(int16_t number) {
  m_record.fontNumber = number;
  GetFontName(number, m_record.fontName);
  m_record.fontName[m_record.fontName[0] + 1] = 0;
}

void CFont::GetTextMetrics(TEXTMETRIC* tm) const {
  if (!tm) return;
  FontInfo info;
  FetchFontInfo(m_record.fontNumber, m_record.size, m_record.style, &info);
  *tm = TEXTMETRIC();
  tm->tmHeight = info.ascent + info.descent + info.leading;
  tm->tmAscent = info.ascent;
  tm->tmDescent = info.descent;
  tm->tmInternalLeading = info.leading;
  tm->tmExternalLeading = info.leading;
  tm->tmMaxCharWidth = info.widMax;
}

// Tries the font number first and the name second, number 0 going straight to the name. An answer
// of 0 is not remembered as an answer, so a font that is not listed is searched for again at each
// call.
uint32_t CFont::GetATSUFontID() {
  if (!m_created) {
    m_fontID = 0;
    return 0;
  }
  if (m_fontID) return m_fontID;
  if (m_record.fontNumber != 0) m_fontID = FontIDFromNumber(m_record.fontNumber, Style(m_record.style & 0xFF));
  if (!m_fontID)
    m_fontID =
        FontIDFromName(std::string_view(reinterpret_cast<const char*>(m_record.fontName + 1), m_record.fontName[0]));
  return m_fontID;
}

void CFont::Apply() {
  TextFont(m_record.fontNumber);
  TextSize(m_record.size);
  TextFace(m_record.style);
}

// ---------------------------------------------------------------------------
// System colours

COLORWORD GetSysColor(int32_t index) {
  // The platform has no appearance theme of its own: the built-in table.
  static const uint8_t kTable[29][3] = {
      {0, 0, 0},       {255, 255, 255}, {224, 224, 224}, {128, 128, 128}, {224, 224, 224}, {255, 255, 255},
      {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
      {255, 255, 255}, {0, 0, 0},       {255, 255, 255}, {224, 224, 224}, {80, 80, 80},    {128, 128, 128},
      {0, 0, 0},       {0, 0, 0},       {255, 255, 255}, {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
      {242, 244, 158}, {0, 0, 0},       {0, 0, 0},       {224, 224, 224}, {128, 128, 128},
  };
  // The highlight is asked for at each call, so the table's own rows 13 and 14 are not used.
  // QuickDraw channels have 16 bits, of which the high byte is kept.
  if (index == 13) {
    RGBColor hilite;
    LMGetHiliteRGB(&hilite);
    return RGB(uint8_t(hilite.red >> 8), uint8_t(hilite.green >> 8), uint8_t(hilite.blue >> 8));
  }
  if (index == 14) {
    // Selected text stays readable on the highlight: dark ink on a light
    // highlight, white on a dark one.
    const COLORWORD ground = GetSysColor(13);
    // The weights add up to 1000, so the limit is a grey of 128. A yellow highlight (255, 255, 0)
    // gives 225930 and black text; a blue one (0, 0, 255) gives 29070 and white text.
    const int light = 299 * ColorRed(ground) + 587 * ColorGreen(ground) + 114 * ColorBlue(ground);
    return light >= 128 * 1000 ? RGB(0, 0, 0) : RGB(255, 255, 255);
  }
  if (index < 0 || index > 28) return 0;
  return RGB(kTable[index][0], kTable[index][1], kTable[index][2]);
}
