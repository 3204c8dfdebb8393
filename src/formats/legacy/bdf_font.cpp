#include "formats/legacy/bdf_font.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "base/text_utils.h"
#include "model/encoding/name_table.h"

namespace {

// The reader keeps a window of this many bytes; a line that does not fit
// into what is left of it after the block of its start ends the reading.
constexpr size_t kLineLimit = 65536 - 8192;

using Tokens = std::vector<std::string_view>;

// Split at spaces, a run of spaces counting as one separator; a trailing
// space gives a last, empty token. Tabs separate nothing.
Tokens Split(std::string_view line) {
  Tokens tokens;
  size_t i = 0;
  for (;;) {
    size_t end = line.find(' ', i);
    tokens.push_back(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    if (end == std::string_view::npos) break;
    i = end;
    while (i < line.size() && line[i] == ' ') ++i;
  }
  return tokens;
}

std::string_view Token(const Tokens& t, size_t i) { return i < t.size() ? t[i] : std::string_view(); }

// The words after the keyword joined by single spaces.
std::string Words(const Tokens& t) {
  std::string out;
  for (size_t i = 1; i < t.size(); ++i) {
    if (t[i].empty()) continue;
    if (!out.empty()) out += ' ';
    out += t[i];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool HexPrefix(std::string_view s) { return s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'); }

// Counts and sizes: decimal, or hexadecimal after 0x; a minus sign or a
// missing token gives 0.
int32_t ParseUnsigned(std::string_view s) {
  uint32_t v = 0;
  if (HexPrefix(s)) {
    for (size_t i = 2; i < s.size() && HexDigit(s[i]) >= 0; ++i) v = v * 16 + uint32_t(HexDigit(s[i]));
  } else {
    for (size_t i = 0; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10 + uint32_t(s[i] - '0');
  }
  return int32_t(v);
}

// A signed number whose every step wraps to `bits` bits.
int32_t ParseSigned(std::string_view s, int bits) {
  const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  uint32_t v = 0;
  if (HexPrefix(s)) {
    for (size_t i = 2; i < s.size() && HexDigit(s[i]) >= 0; ++i) v = (v * 16 + uint32_t(HexDigit(s[i]))) & mask;
  } else {
    for (size_t i = 0; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = (v * 10 + uint32_t(s[i] - '0')) & mask;
  }
  if (negative) v = (0u - v) & mask;
  return bits >= 32 ? int32_t(v) : int32_t(int16_t(uint16_t(v)));
}
int32_t ParseLong(std::string_view s) { return ParseSigned(s, 32); }
int16_t ParseShort(std::string_view s) { return int16_t(ParseSigned(s, 16)); }

bool Starts(std::string_view line, const char* keyword) { return line.substr(0, std::strlen(keyword)) == keyword; }

char* NewText(const std::string& s) {
  char* t = new char[s.size() + 1];
  std::memcpy(t, s.data(), s.size());
  t[s.size()] = 0;
  return t;
}

// The state of one read: which handler takes the lines, the glyph being
// read and the bytes of bitmap still allowed.
class BdfParser {
 public:
  explicit BdfParser(size_t fileBytes) : budget_(fileBytes * 4 + (1u << 20)) {}

  std::unique_ptr<BDFFONT> font;

  int Line(std::string_view line) {
    if (Starts(line, "COMMENT")) return 0;
    switch (state_) {
      case kHeader:
        return HeaderLine(line);
      case kProperties:
        if (Starts(line, "ENDPROPERTIES")) state_ = kGlyphs;
        return 0;
      case kGlyphs:
        return GlyphLine(line);
    }
    return kBdfBadLine;
  }

 private:
  enum State { kHeader, kProperties, kGlyphs };

  int HeaderLine(std::string_view line) {
    const Tokens t = Split(line);
    if (!font) {
      if (!Starts(line, "STARTFONT")) return kBdfNoHeader;
      font = std::make_unique<BDFFONT>();
      return 0;
    }
    if (Starts(line, "STARTPROPERTIES")) {
      (void)ParseUnsigned(Token(t, 1));
      state_ = kProperties;
      return 0;
    }
    if (Starts(line, "FONTBOUNDINGBOX")) {
      if (!font->bitsPerPixel) return kBdfNoSize;
      font->bboxWidth = uint16_t(ParseShort(Token(t, 1)));
      font->bboxHeight = uint16_t(ParseShort(Token(t, 2)));
      font->bboxX = ParseShort(Token(t, 3));
      font->bboxY = ParseShort(Token(t, 4));
      return 0;
    }
    if (Starts(line, "FONT")) {
      std::string name = Words(t);
      if (name.size() > 255) name.resize(255);
      std::memcpy(font->name, name.c_str(), name.size() + 1);
      hasName_ = true;
      return 0;
    }
    if (Starts(line, "SIZE")) {
      if (!hasName_) return kBdfNoName;
      font->pointSize = ParseUnsigned(Token(t, 1));
      font->resolutionX = ParseUnsigned(Token(t, 2));
      font->resolutionY = ParseUnsigned(Token(t, 3));
      font->bitsPerPixel = t.size() == 5 ? ParseShort(t[4]) : 1;
      if (font->bitsPerPixel != 1) return kBdfNotBlackWhite;
      return 0;
    }
    if (Starts(line, "CHARS")) return Chars(t);
    return kBdfBadLine;
  }

  int Chars(const Tokens& t) {
    // Room only: the glyphs read are never compared with the count, and a
    // wild count must not reserve more than the file can hold.
    const int32_t n = ParseUnsigned(Token(t, 1));
    if (n > 0) font->glyphs.reserve(size_t(std::min<int32_t>(n, 65536)));
    state_ = kGlyphs;
    chars_ = true;
    return 0;
  }

  BDFGLYPH* Last() { return font->glyphs.empty() ? nullptr : font->glyphs.back().get(); }

  int GlyphLine(std::string_view line) {
    const Tokens t = Split(line);
    if (!chars_) return Starts(line, "CHARS") ? Chars(t) : kBdfNoGlyphs;
    if (Starts(line, "ENDFONT")) return 0;
    if (Starts(line, "ENDCHAR")) {
      current_ = nullptr;
      row_ = -1;
      return 0;
    }
    if (Starts(line, "STARTCHAR")) {
      auto glyph = std::make_unique<BDFGLYPH>();
      glyph->name = NewText(Words(t));
      current_ = glyph.get();
      bbx_ = false;
      dWidthSet_ = false;
      row_ = -1;
      font->glyphs.push_back(std::move(glyph));
      return 0;
    }
    if (Starts(line, "ENCODING")) {
      if (!current_) return kBdfGlyphNoHeader;
      current_->encoding = ParseLong(Token(t, 1));
      return 0;
    }
    if (current_ && row_ >= 0) return BitmapRow(line);
    // Widths and boxes of no glyph (after CHARS, before the first
    // STARTCHAR) are refused like an ENCODING outside a glyph.
    if (Starts(line, "SWIDTH") || Starts(line, "DWIDTH")) {
      BDFGLYPH* g = Last();
      if (!g) return kBdfGlyphNoHeader;
      (line[0] == 'S' ? g->sWidth : g->dWidth) = ParseUnsigned(Token(t, 1));
      if (line[0] == 'D' && g == current_) dWidthSet_ = true;
      return 0;
    }
    if (Starts(line, "BBX")) {
      BDFGLYPH* g = Last();
      if (!g) return kBdfGlyphNoHeader;
      g->width = uint16_t(ParseShort(Token(t, 1)));
      g->height = uint16_t(ParseShort(Token(t, 2)));
      g->xOffset = ParseShort(Token(t, 3));
      g->yOffset = ParseShort(Token(t, 4));
      if (!(g == current_ && dWidthSet_)) g->dWidth = g->width;
      if (g == current_) bbx_ = true;
      return 0;
    }
    if (Starts(line, "BITMAP")) {
      if (!current_ || !bbx_) return kBdfGlyphNoBoundingBox;
      BDFGLYPH* g = current_;
      g->rowBytes = (int32_t(g->width) * font->bitsPerPixel + 7) / 8;
      const size_t bytes = size_t(g->rowBytes) * g->height;
      delete[] g->bitmap;
      g->bitmap = nullptr;
      // The bitmaps of a file are bounded by its size: a damaged BBX must
      // not allocate what no file of this length describes.
      if (bytes > budget_) return kBdfBadLine;
      budget_ -= bytes;
      if (bytes) g->bitmap = new uint8_t[bytes]();
      row_ = 0;
      return 0;
    }
    return kBdfBadLine;
  }

  int BitmapRow(std::string_view line) {
    BDFGLYPH* g = current_;
    if (row_ >= g->height || !g->bitmap) return 0;
    uint8_t* out = g->bitmap + size_t(row_) * size_t(g->rowBytes);
    std::fill(out, out + g->rowBytes, uint8_t(0));
    for (int32_t k = 0; k < g->rowBytes; ++k) {
      const size_t at = size_t(k) * 2;
      if (at >= line.size()) break;
      const int high = std::max(HexDigit(line[at]), 0);
      if (at + 1 >= line.size()) {
        out[k] = uint8_t(high);  // an odd last digit is the low half
        break;
      }
      out[k] = uint8_t(high << 4 | std::max(HexDigit(line[at + 1]), 0));
    }
    ++row_;
    return 0;
  }

  State state_ = kHeader;
  bool hasName_ = false;
  bool chars_ = false;
  BDFGLYPH* current_ = nullptr;
  bool bbx_ = false;
  bool dWidthSet_ = false;
  int32_t row_ = -1;
  size_t budget_;
};

}  // namespace

BDFGLYPH::~BDFGLYPH() {
  delete[] name;
  delete[] bitmap;
}

BDFFONT* ReadBDFFont(std::istream& stream, int* result) {
  int dummy;
  if (!result) result = &dummy;
  std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  BdfParser parser(text.size());
  int code = text.empty() ? kBdfNoHeader : 0;
  size_t i = 0;
  while (code == 0 && i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) end = text.size();
    if (end - i > kLineLimit) break;
    std::string_view line(text.data() + i, end - i);
    i = end + 1;
    if (line.empty() || line[0] == '#' || line[0] == 26) continue;
    code = parser.Line(line);
  }
  if (code == 0 && !parser.font) code = kBdfNoHeader;
  *result = code;
  return parser.font.release();
}

const char* BDFErrorText(int code) { return vx::ErrorText(vx::ErrorDomain::kBdf, code); }

namespace {

// A whole text of hexadecimal digits (at least one) read as a number.
bool ReadHex(std::string_view s, int32_t* out) {
  if (s.empty()) return false;
  uint32_t v = 0;
  for (char c : s) {
    if (HexDigit(c) < 0) return false;
    v = v * 16 + uint32_t(HexDigit(c));
  }
  *out = int32_t(v);
  return true;
}

void CopyName(char* buffer, int size, std::string_view name) {
  if (!buffer || size <= 0) return;
  const size_t n = std::min(name.size(), size_t(size - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
}

// The name-table name of a code, when the table has one.
void NameOfCode(char* buffer, int size, int32_t code) {
  char name[NAMETABLE::kNameBufferSize];
  if (NAMETABLE::global && code >= 0 && NAMETABLE::global->GetNameForUnicode(name, uint32_t(code)))
    CopyName(buffer, size, name);
}

}  // namespace

int32_t GetBDFGlyphCode(const BDFGLYPH* glyph, char* nameBuffer, int bufferSize) {
  if (nameBuffer && bufferSize > 0) nameBuffer[0] = 0;
  if (!glyph) return -1;
  int32_t code = glyph->encoding;
  const std::string_view full = glyph->name ? glyph->name : "";
  if (code == 0 && full.empty()) return 0;
  CopyName(nameBuffer, bufferSize, full);
  if (full.empty()) {
    if (code == -1 || code == 0xFFFF) return code;
    NameOfCode(nameBuffer, bufferSize, code);
    return code;
  }
  std::string_view name = full;
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    int32_t suffix;
    if (ReadHex(name.substr(dot + 1), &suffix)) code = suffix;
    name = name.substr(0, dot);
  }
  CopyName(nameBuffer, bufferSize, name);
  int32_t number = 0;
  bool read = false;
  if (HexPrefix(name)) {
    read = ReadHex(name.substr(2), &number);
  } else if (name.size() == 7 && name.substr(0, 3) == "uni") {
    read = ReadHex(name.substr(3), &number);
  } else if (name.size() > 1 && name[0] == 'C' &&
             std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    uint32_t v = 0;
    for (char c : name.substr(1)) v = v * 10 + uint32_t(c - '0');
    number = int32_t(v);
    read = true;
  } else {
    return code;
  }
  if (!read) return code;
  NameOfCode(nameBuffer, bufferSize, number);
  return number;
}
