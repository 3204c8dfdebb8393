// Writers of glyph-line text: replacing glyphs of a line, dropped glyphs,
// glyph, composite and pair lists, and the 8-bit form of a line.
#include "model/font/glyph_line_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/text_encoding.h"

namespace {

// The most glyphs one parse yields.
constexpr int kLineGlyphs = 4096;
// Glyph and pair lists stop after this many entries.
constexpr int kListLimit = 100;

bool IsDelimiter(char32_t c) {
  return c == 0 || c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\\' || c == '/';
}

std::u32string Widen(const std::string& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

std::string NameToken(const FONT* font, int g) {
  const GLYPH* glyph = font->GetGlyph(g);
  return glyph && glyph->name && glyph->name[0] ? std::string("/") + glyph->name : std::string();
}

// The plain character for a code, doubled when it is a slash or backslash.
std::u32string PlainToken(char32_t c) {
  std::u32string t(1, c);
  if (c == '/' || c == '\\') t.push_back(c);
  return t;
}

struct Parsed {
  std::vector<int> glyphs;
  std::vector<int> starts;  // one more than glyphs: the text length last
};

Parsed ParseLine(const FONT* font, const std::u32string& text) {
  Parsed p;
  p.glyphs.resize(kLineGlyphs);
  p.starts.resize(kLineGlyphs + 1);
  const int n = font->ParseGlyphText(p.glyphs.data(), kLineGlyphs, text.c_str(), p.starts.data(), -1, 1);
  p.glyphs.resize(size_t(n));
  p.starts.resize(size_t(n) + 1);
  return p;
}

// The code of a glyph in a byte mapping (code page, or an encoding with a
// full table): its cell; -1 in other mappings or without one.
int ByteMappingCode(const FONT* font, int g) {
  const bool byteMapped = font->cellKind == FONT::ckCodePage ||
                          (font->cellKind == FONT::ckEncoding && font->encoding && font->encoding->Count() >= 256);
  if (!byteMapped) return -1;
  const int cell = font->CellToGlyphIndexReverse(g);
  return cell >= 0 && cell < 256 ? cell : -1;
}

}  // namespace

bool IsOpenEscapeToken(const std::u32string& text, int start, int end) {
  if (start < 0 || start >= end || end > int(text.size())) return false;
  const char32_t c = text[size_t(start)];
  if (c != '/' && c != '\\') return false;
  const char32_t next = start + 1 < end ? text[size_t(start) + 1] : 0;
  if (c == '/' && next == '/') return false;
  if (c == '\\' && (next == '\\' || next == 'n')) return false;
  return true;
}

namespace {

// Appends the token of a glyph (-2 a line break, -1 nothing) to `out`,
// which `rest` is to follow: a name token is closed by a space before a
// plain character, and a plain character after an open escape (one not
// closed yet: `openBefore`) gets the space before it.
void AppendGlyphToken(const FONT* font, std::u32string& out, const std::u32string& rest, int glyph, bool openBefore) {
  if (glyph == -2) {
    out += U"\\n";
  } else if (glyph == -1) {
    if (openBefore && !rest.empty() && rest[0] != '/' && rest[0] != '\\') out.push_back(' ');
  } else {
    const int code = font->GetGlyphCode(glyph);
    if (code < 0 || code > 0x7F) {
      out += Widen(NameToken(font, glyph));
      if (!rest.empty() && rest[0] != '\\' && rest[0] != '/') out.push_back(' ');
    } else {
      if (openBefore) out.push_back(' ');
      out += PlainToken(char32_t(code));
    }
  }
}

}  // namespace

std::u32string ReplaceLineItems(const FONT* font, const std::u32string& text, int first, int last, int glyph) {
  if (!font) return text;
  const Parsed p = ParseLine(font, text);
  const int count = int(p.glyphs.size());
  if (first < 0 || last < first || last >= count) return text;
  const int from = p.starts[size_t(first)];
  const int to = p.starts[size_t(last) + 1];
  std::u32string out = text.substr(0, size_t(from));
  const std::u32string rest = text.substr(size_t(to));
  // A name or hex escape before the range must stay closed by a space when
  // a plain character comes to stand after it.
  const bool openBefore = first > 0 && IsOpenEscapeToken(text, p.starts[size_t(first) - 1], from) &&
                          (from == 0 || text[size_t(from) - 1] != ' ');
  AppendGlyphToken(font, out, rest, glyph, openBefore);
  out += rest;
  return out;
}

std::u32string InsertLineItem(const FONT* font, const std::u32string& text, int position, int glyph) {
  if (!font || glyph == -1) return text;
  const Parsed p = ParseLine(font, text);
  const int count = int(p.glyphs.size());
  if (position < 0 || position > count) return text;
  const int at = position < count ? p.starts[size_t(position)] : int(text.size());
  std::u32string out = text.substr(0, size_t(at));
  const std::u32string rest = text.substr(size_t(at));
  const bool openBefore = position > 0 && IsOpenEscapeToken(text, p.starts[size_t(position) - 1], at) &&
                          (at == 0 || text[size_t(at) - 1] != ' ');
  AppendGlyphToken(font, out, rest, glyph, openBefore);
  out += rest;
  return out;
}

std::string DroppedGlyphTokens(const FONT* font, const std::vector<int>& glyphs) {
  std::string out;
  bool open = false;  // the last token is a name or hex escape
  for (int g : glyphs) {
    const GLYPH* glyph = font ? font->GetGlyph(g) : nullptr;
    if (!glyph) continue;
    std::string token;
    bool plain = false;
    const int code = ByteMappingCode(font, g);
    if (code >= 0x20 && code <= 0x7F) {
      for (char32_t c : PlainToken(char32_t(code))) token.push_back(char(c));
      plain = true;
    } else if (!font->IsUnicodeMapped()) {
      token = NameToken(font, g);
    } else {
      const uint32_t u = glyph->UnicodeCount() > 0 ? glyph->GetUnicode(0) : 0xFFFFu;
      if (u != 0xFFFFu && u != 0xFFFFFFFFu && u <= 0xFFFEFFFFu) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "\\%.4X", u);
        token = buffer;
      } else {
        token = NameToken(font, g);
      }
    }
    if (token.empty()) continue;
    if (plain && open) out.push_back(' ');
    out += token;
    open = !plain;
  }
  return out;
}

std::string AppendDroppedGlyphs(const FONT* font, const std::string& currentUtf8, const std::vector<int>& glyphs,
                                bool replace) {
  const std::string tokens = DroppedGlyphTokens(font, glyphs);
  if (replace) return tokens;
  std::string out = LineTextTo8Bit(LineTextFromUtf8(currentUtf8));
  // An escape that ends the text takes a space before what follows: its
  // last run of slashes and backslashes is odd ("//" and a doubled
  // backslash are characters).
  if (!out.empty() && out.back() != ' ') {
    size_t end = out.size();
    size_t i = end;
    while (i > 0 && !IsDelimiter(char32_t(uint8_t(out[i - 1])))) --i;
    size_t run = 0;
    while (i > 0 && (out[i - 1] == '/' || out[i - 1] == '\\')) {
      --i;
      ++run;
    }
    if (run % 2 == 1) out.push_back(' ');
  }
  return out + tokens;
}

std::string GlyphListText(const FONT* font, const std::vector<int>& glyphs) {
  std::string out;
  const int n = std::min(int(glyphs.size()), kListLimit);
  for (int i = 0; i < n; ++i) {
    out += NameToken(font, glyphs[size_t(i)]);
    if ((i + 1) % 8 == 0 && i + 1 < n) out += "\\n";
  }
  return out;
}

std::string CompositeListText(const FONT* font, int base) {
  std::string out = NameToken(font, base);
  std::vector<int> composites;
  for (int g = 0; g < font->GlyphCount(); ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (glyph && glyph->components && glyph->components->count > 0 && glyph->components->data[0].index == base)
      composites.push_back(g);
  }
  for (size_t i = 0; i < composites.size(); ++i) {
    out += NameToken(font, composites[i]);
    if ((i + 1) % 8 == 0 && i + 1 < composites.size()) out += "\\n";
  }
  return out;
}

std::string PairListText(const FONT* font, const std::vector<std::pair<int, int>>& pairs, int limit) {
  std::string out;
  const size_t n = limit < 0 ? pairs.size() : std::min(pairs.size(), size_t(limit));
  for (size_t i = 0; i < n; ++i) {
    out += NameToken(font, pairs[i].first) + NameToken(font, pairs[i].second);
    if (i + 1 < n) out += (i + 1) % 3 == 0 ? "\\n" : "/space";
  }
  return out;
}

std::string MemberPairsText(const FONT* font, const std::vector<int>& left, const std::vector<int>& right) {
  std::vector<std::pair<int, int>> pairs;
  for (int l : left)
    for (int r : right) pairs.push_back({l, r});
  return PairListText(font, pairs, -1);
}

std::string LineTextTo8Bit(const std::u32string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x100) {
      vx::AppendUtf8(out, c);
    } else {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\%.4x", unsigned(c));
      out += buffer;
      // A hex digit or letter after it would be read as part of the value.
      if (i + 1 < text.size() && !IsDelimiter(text[i + 1])) out.push_back(' ');
    }
  }
  return out;
}

std::u32string LineTextFromUtf8(const std::string& text) {
  std::u32string out;
  if (vx::DecodeUtf8(text, out)) return out;
  out.clear();
  for (unsigned char c : text) out.push_back(char32_t(c));
  return out;
}

int32_t FindGlyphByTypedName(const FONT* font, const std::string& text) {
  if (!font || text.empty()) return -1;
  int32_t last = -1;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->name) continue;
    if (std::strcmp(g->name, text.c_str()) == 0) return i;
    if (std::strncmp(g->name, text.c_str(), text.size()) == 0) last = i;
  }
  return last;
}

int LineItemCount(const FONT* font, const std::u32string& text) {
  return font ? int(ParseLine(font, text).glyphs.size()) : 0;
}

std::u32string LineItemsText(const FONT* font, const std::u32string& text, int first, int last) {
  if (!font) return {};
  const Parsed p = ParseLine(font, text);
  const int count = int(p.glyphs.size());
  first = std::clamp(first, 0, count);
  last = std::clamp(last, first, count);
  return text.substr(size_t(p.starts[size_t(first)]), size_t(p.starts[size_t(last)] - p.starts[size_t(first)]));
}

std::u32string InsertLineText(const FONT* font, const std::u32string& text, int first, int last,
                              const std::u32string& inserted, bool addSpace) {
  if (!font) return text;
  const Parsed p = ParseLine(font, text);
  const int count = int(p.glyphs.size());
  if (count == 0) return inserted;
  first = std::clamp(first, 0, count);
  last = std::clamp(last, first, count);
  const int from = p.starts[size_t(first)], to = p.starts[size_t(last)];
  std::u32string out = text.substr(0, size_t(from));
  if (first > 0 && IsOpenEscapeToken(text, p.starts[size_t(first) - 1], from) &&
      (from == 0 || text[size_t(from) - 1] != ' '))
    out.push_back(' ');
  out += inserted;
  const std::u32string rest = text.substr(size_t(to));
  if (addSpace && !rest.empty() && rest[0] != '/' && rest[0] != '\\') out.push_back(' ');
  out += rest;
  return out;
}

std::u32string PlainTextToLineText(const FONT* font, const std::u32string& plain, int* count, bool* addSpace) {
  std::u32string out;
  int n = 0;
  bool afterEscape = false;
  for (char32_t c : plain) {
    if (c == '\r' || c == '\n') {
      out += U"\\n";
      afterEscape = false;
      ++n;
      continue;
    }
    if (c < 32 || !font || font->GlyphIndexForCharCode(uint32_t(c)) < 0) continue;
    if (c > 127) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "\\%.4x", unsigned(c));
      out += Widen(hex);
      afterEscape = true;
    } else {
      if (afterEscape) out.push_back(' ');
      out += PlainToken(c);
      afterEscape = false;
    }
    ++n;
  }
  if (count) *count = n;
  if (addSpace) *addSpace = afterEscape;
  return out;
}
