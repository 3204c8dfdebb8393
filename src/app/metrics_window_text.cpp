/*
 * Chooses how one glyph is spelled, by the font's cell kind. Plain characters are considered only
 * for codes 32 to 255, so 0xFFFFFFFF ends in a name or an escape; the escape itself falls back to
 * the name when the glyph has no Unicode value.
 */
#include "app/metrics_window_text.h"

#include <cstdio>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/text_encoding.h"

namespace {

std::string NamePiece(const GLYPH& glyph) { return std::string("/") + (glyph.name ? glyph.name : ""); }

std::string UnicodeOrNamePiece(const GLYPH& glyph) {
  if (glyph.UnicodeCount() == 0) return NamePiece(glyph);
  char piece[16];
  // Pads to at least four digits: 0x41 becomes \0041.
  std::snprintf(piece, sizeof piece, "\\%.4X", unsigned(glyph.GetUnicode(0)));
  return piece;
}

// A plain character of the code: codes 32 to 127 stand for themselves,
// 128 to 255 for the glyph's first Unicode value.
std::string PlainPiece(const GLYPH& glyph, uint32_t code) {
  if (code < 128) {
    const char c = char(code);
    return c == '/' || c == '\\' ? std::string(2, c) : std::string(1, c);
  }
  std::string text;
  if (glyph.UnicodeCount() > 0) vx::AppendUtf8(text, char32_t(glyph.GetUnicode(0)));
  return text;
}

}  // namespace

std::string MetricsTextPiece(const FONT& font, const GLYPH& glyph, uint32_t code) {
  const bool plainCode = code >= 32 && code <= 255;
  switch (font.cellKind) {
    case FONT::ckEncoding:
      return font.encoding && plainCode ? PlainPiece(glyph, code) : NamePiece(glyph);
    case FONT::ckUnicodeRange:
      return UnicodeOrNamePiece(glyph);
    case FONT::ckCodePage:
      // From 128 up the plain form needs a Unicode value, since PlainPiece would otherwise return
      // empty text.
      if (plainCode && (code < 128 || glyph.UnicodeCount() > 0)) return PlainPiece(glyph, code);
      return UnicodeOrNamePiece(glyph);
    case FONT::ckGlyphIndex:
      return NamePiece(glyph);
    default:
      return {};
  }
}
