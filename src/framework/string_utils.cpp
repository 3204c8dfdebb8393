// String helpers: character classes, 16/32-bit copies, Mac text to UTF-16,
// the name cleaner, path escaping, wrapped height and tabbed text.
#include "framework/string_utils.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "framework/settings/profile_store.h"
#include "framework/settings/system_helpers.h"
#include "framework/window_services.h"
#include "model/encoding/code_page.h"
#include "platform/data_dir.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/text_layout.h"
#include "platform/text_encoding.h"

bool IsUpperChar(UniChar c) { return IsCharUpper(c); }
bool IsLowerChar(UniChar c) { return IsCharLower(c); }
bool IsDigitChar(UniChar c) { return IsCharDigit(c); }

size_t WStrLen16(const char16_t* text) {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

char16_t* WStrNarrow(char16_t* dest, const char32_t* src) {
  size_t i = 0;
  do {
    dest[i] = char16_t(src[i] & 0xFFFF);
  } while (src[i++]);
  return dest;
}

char32_t* WStrWiden(char32_t* dest, const char16_t* src) {
  size_t i = 0;
  do {
    dest[i] = src[i];
  } while (src[i++]);
  return dest;
}

void WStrToBigEndian16(char16_t* dest, const char32_t* src, size_t count) {
  bool ended = false;
  for (size_t i = 0; i < count; ++i) {
    if (!ended && src[i] == 0) ended = true;
    uint16_t c = ended ? 0 : uint16_t(src[i] & 0xFFFF);
    dest[i] = char16_t(uint16_t(c << 8 | c >> 8));
  }
}

namespace {

// The code-page file of each Mac encoding other than Mac Roman.
const char* MacCodePageFile(int16_t script, int16_t language) {
  switch (script) {
    case smRoman:
      if (language == langIcelandic) return "macos-icelandic.cpg";
      if (language == langTurkish) return "macos-turkish.cpg";
      return nullptr;
    case smGreek:
      return "macos-greek.cpg";
    case smCyrillic:
      return "macos-cyrillic.cpg";
    case smCentralEuroRoman:
      return "macos-central-european.cpg";
    default:
      return "";
  }
}

// Tables read once per run; a file that cannot be read stays null.
const CODEPAGE* LoadMacCodePage(const char* file) {
  static std::map<std::string, std::unique_ptr<CODEPAGE>> tables;
  auto it = tables.find(file);
  if (it == tables.end()) {
    auto page = std::make_unique<CODEPAGE>();
    std::string path = (vx::ApplicationDataDir() / "Codepage" / file).string();
    if (!page->Load(path.c_str())) page.reset();
    it = tables.emplace(file, std::move(page)).first;
  }
  return it->second.get();
}

}  // namespace

char16_t* MacTextToUnicode(char16_t* dest, size_t capacity, const char* text, size_t length, int16_t script,
                           int16_t language) {
  if (!dest || !text || capacity == 0) return nullptr;
  if (length == 0) length = std::strlen(text);
  const char* file = MacCodePageFile(script, language);
  if (file && !*file) return nullptr;  // a script without a built encoding
  std::u32string chars;
  if (!file) {
    if (!vx::DecodeUtf8(vx::MacRomanToUtf8(std::string_view(text, length)), chars)) return nullptr;
  } else {
    const CODEPAGE* page = LoadMacCodePage(file);
    if (!page) return nullptr;
    for (size_t i = 0; i < length; ++i) {
      int32_t u = page->Code(uint8_t(text[i]));
      if (u < 0) return nullptr;
      chars.push_back(char32_t(u));
    }
  }
  size_t n = 0;
  for (char32_t c : chars) {
    size_t units = c > 0xFFFF ? 2 : 1;
    if (n + units > capacity - 1) return nullptr;
    if (units == 2) {
      dest[n++] = char16_t(0xD800 + ((c - 0x10000) >> 10));
      dest[n++] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      dest[n++] = char16_t(c);
    }
  }
  dest[n] = 0;
  return dest;
}

char* CleanName(char* text, bool strict) {
  if (!text) return text;
  static const char* kStrictRemoved = "\"'[](){}_<>/%\\.";
  char* out = text;
  for (const char* p = text; *p; ++p) {
    unsigned char c = (unsigned char)*p;
    if (c < 33 || c > 127) continue;
    if (strict && (c == 127 || std::strchr(kStrictRemoved, c))) continue;
    *out++ = char(c);
  }
  *out = 0;
  return text;
}

bool EscapePath(char* path, size_t bufferSize, uint32_t mask) {
  if (!path) return false;
  std::optional<std::string> escaped = EscapePathWithMask(path, mask, bufferSize);
  if (!escaped) return false;
  std::memcpy(path, escaped->c_str(), escaped->size() + 1);
  return true;
}

char* UnescapePath(char* path) {
  if (!path) return path;
  // The unescaped form is never longer than the escaped one.
  std::string plain = UnescapeProfilePath(path);
  std::memcpy(path, plain.c_str(), plain.size() + 1);
  return path;
}

std::optional<std::string> CFStringFromPascal(const unsigned char* pascal, bool* usedUtf8) {
  if (!pascal) return std::nullopt;
  std::string bytes(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
  bool utf8 = vx::IsValidUtf8(bytes);
  if (usedUtf8) *usedUtf8 = utf8;
  return utf8 ? bytes : vx::MacRomanToUtf8(bytes);
}

bool CFStringFromBytes(const char* bytes, size_t length, std::string* out) {
  if (!bytes || !out) return false;
  std::string_view view(bytes, length);
  *out = vx::IsValidUtf8(view) ? std::string(view) : vx::MacRomanToUtf8(view);
  return true;
}

namespace {

// The current port's font for a while.
class FontScope {
 public:
  explicit FontScope(int16_t font) {
    GrafPtr port = nullptr;
    GetPort(&port);
    font_ = GetPortTextFont(port);
    if (font >= 0)
      TextFont(font);
    else
      TextFont(kFontSystem);
  }
  ~FontScope() { TextFont(font_); }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  int16_t font_;
};

}  // namespace

int32_t GetWrappedTextHeight(const char* text, int32_t length, int16_t font, int32_t width) {
  std::string utf8;
  if (!CFStringForText(text, length, kTextEncodingUTF8, utf8)) return 0;
  FontScope scope(font);
  UTF8TextMetrics m = MeasureUTF8TextInPort("x", 1);
  int32_t lines = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t n = UTF8LineBreak(utf8.data() + pos, utf8.size() - pos, width, true);
    if (n == 0) break;
    size_t newline = utf8.find_first_of("\r\n", pos);
    if (newline != std::string::npos && newline < pos + n) n = newline - pos + 1;
    pos += n;
    ++lines;
  }
  return lines * (m.ascent + m.descent + m.leading) + m.leading;
}

void DrawTabbedText(const int32_t* tabStops, int32_t tabCount, const char* text, int32_t length, Point origin,
                    int32_t truncate, bool) {
  std::string utf8;
  if (!CFStringForText(text, length, kTextEncodingUTF8, utf8)) return;
  int32_t unit = int32_t(GetDialogBaseUnits() & 0xFFFF);
  UTF8TextMetrics m = MeasureUTF8TextInPort("x", 1);
  int32_t lineHeight = m.ascent + m.descent + m.leading;
  size_t pos = 0;
  int32_t x = origin.h;
  for (int32_t segment = 0;; ++segment) {
    size_t tab = segment < tabCount && tabStops ? utf8.find('\t', pos) : std::string::npos;
    std::string_view part(utf8.data() + pos, (tab == std::string::npos ? utf8.size() : tab) - pos);
    int32_t right = tab == std::string::npos ? 32000 : origin.h + tabStops[segment] * unit / 4;
    Rect box{origin.v, int16_t(x), int16_t(origin.v + lineHeight), int16_t(std::min(right, 32000))};
    if (!part.empty()) DrawTextBox(part.data(), int32_t(part.size()), box, teFlushDefault, truncate, kTextEncodingUTF8);
    if (tab == std::string::npos) break;
    x = right;
    pos = tab + 1;
  }
}
