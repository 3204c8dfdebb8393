/*
 * Measures, breaks and draws Mac Roman text in the current port's font. The port's text settings
 * select a face and set it to the size in device pixels; one shared routine then turns the bytes
 * into 16.16 device advances. Widths, line breaks and glyph positions all come from those
 * advances, so they follow the same fraction switch, style extra and space extra. Results for
 * callers are divided back by the port scale into local pixels. Drawing goes through the port's
 * text procedure if it has one, and the pen moves afterwards.
 */
#include "platform/qd/qd_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/qd/font_engine.h"
#include "platform/qd/picture.h"
#include "platform/qd/raster.h"
#include "platform/text_encoding.h"

namespace {

bool g_fractions = false;

// The Unicode character of each Mac Roman byte.
const std::array<char32_t, 256>& MacRomanChars() {
  // Built once, on the first call. Each byte goes through UTF-8 and keeps the first character
  // decoded; a byte that decodes to nothing stands for its own value, so every lookup by byte has
  // an entry.
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      std::u32string decoded;
      vx::DecodeUtf8(vx::MacRomanToUtf8(std::string(1, char(b))), decoded);
      t[size_t(b)] = decoded.empty() ? char32_t(b) : decoded[0];
    }
    return t;
  }();
  return table;
}

struct TextSetting {
  qd_fonts::FaceEntry* face;
  int32_t scale;
  Style style;
  Fixed spExtra;
};

// The pixel size is set on the face entry itself and is not kept in the setting, so the routines
// here take a new setting each time before they measure or draw.
TextSetting SettingOf(const GrafPort& port, int16_t font, int16_t size, Style style) {
  qd_fonts::FaceEntry& face = qd_fonts::FaceFor(font, style);
  int32_t scale = std::max<int32_t>(1, port.scale);
  face.SetPixelSize((size > 0 ? size : kSystemFontSize) * scale);
  return TextSetting{&face, scale, style, port.spExtra};
}

TextSetting PortSetting(const GrafPort& port) { return SettingOf(port, port.txFont, port.txSize, port.txFace); }

// Device advances of each byte, in 16.16 pixels: whole pixels unless
// fractional widths are on.
std::vector<int64_t> Advances(const TextSetting& s, const uint8_t* text, int32_t count) {
  std::vector<int64_t> out(size_t(std::max(count, 0)));
  const auto& chars = MacRomanChars();
  int64_t extra = int64_t(qd_fonts::StyleExtra(s.style)) * s.scale * 65536;
  for (int32_t i = 0; i < count; ++i) {
    const qd_fonts::GlyphImage& g = s.face->Glyph(s.face->GlyphIndex(chars[text[i]]));
    // advance26 counts 64ths of a pixel: 456 (7.125 pixels) becomes (456 + 32) >> 6 = 7, stored as
    // 7 x 65536.
    int64_t adv = g_fractions ? int64_t(g.linear16) : int64_t((g.advance26 + 32) >> 6) * 65536;
    adv += extra;
    // spExtra is already 16.16, so it needs only the scale, while the style extra above is in
    // whole pixels and also needs the factor 65536.
    if (text[i] == ' ') adv += int64_t(s.spExtra) * s.scale;
    out[size_t(i)] = adv;
  }
  return out;
}

// A width in local pixels from a sum of device advances (16.16).
int32_t LocalWidth(int64_t sum, int32_t scale) {
  int64_t unit = int64_t(scale) * 65536;
  // Halves round away from zero, alike for both signs: at scale 4, a sum of 10 device pixels gives
  // 3 and -10 gives -3.
  return int32_t(sum >= 0 ? (sum + unit / 2) / unit : -((-sum + unit / 2) / unit));
}

}  // namespace

bool InitQuickDrawFonts(std::string* error) { return qd_fonts::Initialise(error); }

void GetFNum(const unsigned char* name, int16_t* number) {
  if (!number) return;
  *number = name ? FontNumberFromName(std::string_view(reinterpret_cast<const char*>(name + 1), name[0])) : 0;
}

void GetFontName(int16_t number, unsigned char* name) {
  if (!name) return;
  std::string s = FontNameFromNumber(number);
  CopyCStringToPascal(s.c_str(), name);
}

int16_t FontNumberFromName(std::string_view name) { return qd_fonts::NumberFromName(name); }

uint32_t FontIDFromNumber(int16_t number, Style style) {
  if (FontNameFromNumber(number).empty()) return 0;
  // The added 1 keeps the identifier of font 0 from being 0, the answer for an unlisted font. Bold
  // and italic go above the low 16 bits: font 0 in bold gives 0x10001.
  return (uint32_t(uint16_t(number)) + 1) | (uint32_t(style & (bold | italic)) << 16);
}

uint32_t FontIDFromName(std::string_view name) {
  bool found = false;
  int16_t number = qd_fonts::NumberFromName(name, &found);
  // An unknown name also yields number 0, so only the flag tells it from the system font.
  return found ? FontIDFromNumber(number, normal) : 0;
}
std::string FontNameFromNumber(int16_t number) { return qd_fonts::NameFromNumber(number); }
std::string FontFamilyOfName(std::string_view name) { return qd_fonts::FamilyOfName(name); }

void FetchFontInfo(int16_t font, int16_t size, int16_t style, FontInfo* info) {
  if (!info) return;
  qd_fonts::FaceEntry& face = qd_fonts::FaceFor(font, Style(style));
  // No port takes part here, so the metrics are for scale 1.
  face.SetPixelSize(size > 0 ? size : kSystemFontSize);
  *info = face.Metrics();
  info->widMax = int16_t(info->widMax + qd_fonts::StyleExtra(Style(style)));
}

void GetFontInfo(FontInfo* info) {
  if (!info) return;
  GrafPort& port = CurrentPort();
  TextSetting s = PortSetting(port);
  FontInfo m = s.face->Metrics();
  // Metrics in local pixels of a scaled port.
  info->ascent = int16_t((m.ascent + s.scale - 1) / s.scale);
  // Ascent and descent round up so that the line still covers the glyphs: 10 device pixels at
  // scale 4 give 3. The style extra is in local pixels already and is added after the division.
  info->descent = int16_t((m.descent + s.scale - 1) / s.scale);
  info->leading = int16_t(m.leading / s.scale);
  info->widMax = int16_t(m.widMax / s.scale + qd_fonts::StyleExtra(s.style));
}

int16_t TextWidth(const void* text, int16_t first, int16_t count) {
  if (!text || count <= 0) return 0;
  GrafPort& port = CurrentPort();
  TextSetting s = PortSetting(port);
  int64_t sum = 0;
  for (int64_t a : Advances(s, static_cast<const uint8_t*>(text) + first, count)) sum += a;
  // Rounded once, on the total, then held to the 16-bit range instead of wrapping.
  return int16_t(std::clamp<int32_t>(LocalWidth(sum, s.scale), -32768, 32767));
}

int16_t CharWidth(int16_t ch) {
  uint8_t b = uint8_t(ch);
  return TextWidth(&b, 0, 1);
}

int16_t StringWidth(const unsigned char* s) { return s ? TextWidth(s + 1, 0, s[0]) : 0; }

void SetFractEnable(bool on) { g_fractions = on; }
bool GetFractEnable() { return g_fractions; }

int16_t StdTxMeas(int16_t byteCount, const void* text, Point* numer, Point* denom, FontInfo* info) {
  if (numer) *numer = Point{1, 1};
  if (denom) *denom = Point{1, 1};
  if (info) GetFontInfo(info);
  return TextWidth(text, 0, byteCount);
}

void StdText(int16_t byteCount, const void* text, Point, Point) {
  GrafPort& port = CurrentPort();
  if (!text || byteCount <= 0) return;
  // Recording comes before the pen visibility test, so a hidden pen still records its text.
  if (port.picSave) {
    PicOp op;
    op.kind = PicOp::kText;
    op.from = port.pnLoc;
    op.bytes.assign(static_cast<const char*>(text), size_t(byteCount));
    RecordPicOp(port, std::move(op));
  }
  if (port.pnVis < 0) return;
  TextSetting s = PortSetting(port);
  const auto* bytes = static_cast<const uint8_t*>(text);
  std::vector<int64_t> advances = Advances(s, bytes, byteCount);
  qd_raster::DeviceMap m = qd_raster::MapOf(port);
  int32_t x = m.X(port.pnLoc.h), y = m.Y(port.pnLoc.v);
  const auto& chars = MacRomanChars();
  std::vector<qd_fonts::PlacedGlyph> glyphs;
  int64_t pen = int64_t(x) * 65536;
  for (int32_t i = 0; i < byteCount; ++i) {
    // Each position is rounded from the exact running pen, so errors do not add up: advances of
    // 7.4 pixels from 0 place glyphs at 0, 7 and 15.
    glyphs.push_back(qd_fonts::PlacedGlyph{s.face->GlyphIndex(chars[bytes[i]]), int32_t((pen + 32768) >> 16)});
    pen += advances[size_t(i)];
  }
  qd_fonts::DrawGlyphRun(port, *s.face, glyphs, x, int32_t((pen + 32768) >> 16), y, s.style);
}

void DrawText(const void* text, int16_t first, int16_t count) {
  if (!text || count <= 0) return;
  GrafPort& port = CurrentPort();
  const auto* bytes = static_cast<const uint8_t*>(text) + first;
  // Measured before the procedure runs, which may change the port's text settings. The standard
  // procedure leaves the pen alone; the move below is made here for either one.
  int16_t width = TextWidth(bytes, 0, count);
  if (port.grafProcs && port.grafProcs->textProc)
    port.grafProcs->textProc(count, bytes, Point{1, 1}, Point{1, 1});
  else
    StdText(count, bytes, Point{1, 1}, Point{1, 1});
  port.pnLoc.h += width;
}

void DrawString(const unsigned char* s) {
  if (s) DrawText(s + 1, 0, s[0]);
}

void DrawChar(int16_t ch) {
  uint8_t b = uint8_t(ch);
  DrawText(&b, 0, 1);
}

// On entry *textWidth is the room left on the line and a non-zero *textOffset marks the line's
// first run. If the whole run fits, the room shrinks by its width, ready for the next run;
// otherwise *textWidth is left as it was.
StyledLineBreakCode StyledLineBreak(const char* text, int32_t textLen, int32_t textStart, int32_t textEnd, int32_t,
                                    Fixed* textWidth, int32_t* textOffset) {
  if (!text || !textWidth || !textOffset) return smBreakOverflow;
  textStart = std::clamp(textStart, 0, textLen);
  textEnd = std::clamp(textEnd, textStart, textLen);
  bool firstOnLine = *textOffset != 0;
  GrafPort& port = CurrentPort();
  TextSetting s = PortSetting(port);
  std::vector<int64_t> adv = Advances(s, reinterpret_cast<const uint8_t*>(text) + textStart, textEnd - textStart);
  // Widths in 16.16 local pixels against the available width.
  int64_t limit = int64_t(*textWidth) * s.scale, sum = 0;
  int32_t fit = 0;  // characters that fit
  for (; fit < int32_t(adv.size()); ++fit) {
    // A character that exactly fills the room still fits.
    if (sum + adv[size_t(fit)] > limit) break;
    sum += adv[size_t(fit)];
  }
  if (fit == int32_t(adv.size())) {
    *textWidth -= Fixed(sum / s.scale);
    *textOffset = textEnd;
    return smBreakOverflow;
  }
  // Break after the last blank run that fits (the blanks go with the line).
  const char* run = text + textStart;
  int32_t brk = -1;
  // A break at i falls before byte i, next to a blank on either side. With "ab cd" and four
  // characters fitting, i = 4 fails and i = 3 succeeds, leaving "ab " on the line. Reading
  // run[fit] is in range because the case where everything fits has returned.
  for (int32_t i = fit; i > 0; --i)
    if (run[i] == ' ' || run[i - 1] == ' ') {
      brk = i;
      break;
    }
  if (brk > 0) {
    while (brk < int32_t(adv.size()) && run[brk] == ' ') ++brk;
    *textOffset = textStart + brk;
    return smBreakWord;
  }
  // With no blank to break at, the first run is split between characters, taking at least one even
  // if none fits, so that a caller's loop advances. A later run instead moves whole to the next
  // line.
  if (firstOnLine) {
    *textOffset = textStart + std::max(fit, 1);
    return smBreakChar;
  }
  *textOffset = textStart;
  return smBreakWord;
}

int32_t VisibleLength(const char* text, int32_t len) {
  if (!text) return 0;
  while (len > 0 && (text[len - 1] == ' ' || text[len - 1] == '\t' || text[len - 1] == '\r' || text[len - 1] == '\n'))
    --len;
  return len;
}

int16_t GetSysDirection() { return 0; }
