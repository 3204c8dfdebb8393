#include "formats/postscript/t42_import.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "base/text_utils.h"
#include "formats/sfnt/tt_import.h"
#include "formats/sfnt/ttf_file.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

constexpr int kChunkDigits = 4096;

uint32_t Type42Flags(const OPTIONS& options) {
  uint32_t flags = 0;
  if (options.TTIAutohint) flags |= vx::kTTIAutohint;
  if (options.TTIDecompose) flags |= vx::kTTIDecompose;
  if (options.TTIConvert) flags |= vx::kTTIConvert | vx::kTTIScale1000;
  if (options.TTIKeepHints) flags |= vx::kTTIKeepHints;
  return flags;
}

void NameGlyphs(FONT* font, const std::vector<T1NAMEDINDEX>& names) {
  for (const T1NAMEDINDEX& r : names)
    if (r.index >= 0 && r.index < font->GlyphCount())
      if (GLYPH* g = font->GetGlyph(r.index)) g->SetName(r.name[0] == '/' ? r.name + 1 : r.name, true);
  font->InvalidateNameIndex();
}

}  // namespace

int ImportType42Font(T1IMPORT& t, FONT*& font, const std::vector<T1NAMEDINDEX>& names, const OPTIONS& preferences) {
  auto memory = std::make_unique<vx::TTF_FILE_RAM>(32000);
  if (!t.SkipTo("[")) return 0;
  bool inString = false, complete = false, failed = false;
  std::string digits, current;
  // A string ends: a string of odd length ends in a pad byte that is not
  // part of the font (strings are split at even places of the data).
  auto endString = [&]() {
    if (current.size() % 2) current.pop_back();
    if (!current.empty()) memory->Write(current.data(), int32_t(current.size()));
    current.clear();
  };
  while (!complete && !failed) {
    // One chunk of at most 4096 hexadecimal digits.
    digits.clear();
    bool chunkEnded = false, stringEnded = false;
    while (!chunkEnded && digits.size() < size_t(kChunkDigits)) {
      if (t.AtEnd()) {
        failed = true;  // the array never ended
        break;
      }
      const int c = t.ReadByte();
      if (t.AtEnd() && c != ']') {
        failed = true;
        break;
      }
      if (!inString) {
        if (c == '<') inString = true;
        if (c == '>' || c == ']') chunkEnded = true;
        if (c == ']') complete = true;
      } else if (c < 32) {
        chunkEnded = true;  // a line end: the string goes on
      } else if (c == '>') {
        chunkEnded = true;
        inString = false;
        stringEnded = true;
      } else if (c == ']') {
        chunkEnded = complete = true;
      } else if (std::isxdigit(c)) {
        digits += char(c);
      }
    }
    if (failed || digits.size() % 2) {
      failed = true;
      break;
    }
    for (size_t i = 0; i < digits.size(); i += 2) current += char(std::stoi(digits.substr(i, 2), nullptr, 16));
    if (stringEnded || complete) endString();
  }
  if (complete && !failed) {
    memory->Seek(0, 0);
    vx::TT_IMPORTER importer(memory.get());
    importer.preferences = &preferences;
    FONT* imported = nullptr;
    importer.ImportTrueTypeFont(imported, nullptr, Type42Flags(preferences));
    if (imported) {
      if (!names.empty()) NameGlyphs(imported, names);
      // An /Encoding read before /sfnts is kept as the new font's second
      // encoding.
      if (!imported->customEncoding) imported->customEncoding = new ENCODING();
      if (font && font->encoding) imported->customEncoding->Assign(font->encoding);
      imported->cellKind = FONT::ckEncoding;
      delete font;
      font = imported;
    }
  }
  const bool imported = complete && !failed && font && font->GlyphCount() > 0;
  const bool more = t.SkipTo("def");
  // Without its TrueType data a Type 42 font has no glyphs at all: that is
  // an error with its own message, not a finished import.
  if (!imported)
    t.error = T1IMPORT::errType42;
  else if (more && !names.empty())
    t.error = T1IMPORT::errFinished;
  return more;
}

int ReadType42CharStrings(T1IMPORT& t, FONT* font, std::vector<T1NAMEDINDEX>& names) {
  names.clear();
  const int32_t count = t.ReadInt();
  if (t.AtEnd() || !t.SkipTo("begin")) return 0;
  names.reserve(size_t(std::max(count, 0)));
  char token[T1IMPORT::kTokenSize];
  for (int32_t i = 0; i < count; ++i) {
    if (!t.ReadToken(token)) return 0;
    if (strcasecmp(token, "end") == 0) return t.SkipTo("def");  // cut short: no glyph is named
    T1NAMEDINDEX r{};
    CopyCString(r.name, sizeof r.name, token);
    r.index = t.ReadInt();
    names.push_back(r);
    if (!t.SkipTo("def")) return 0;
  }
  if (t.AtEnd() || !t.SkipTo("end") || !t.SkipTo("def")) return 0;
  if (font && font->GlyphCount() > 0 && !names.empty()) {
    NameGlyphs(font, names);
    font->cellKind = FONT::ckEncoding;
    t.error = T1IMPORT::errFinished;
  }
  return 1;
}
