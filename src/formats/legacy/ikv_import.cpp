// The outside face of the Inkvale reader: import a whole font, or find only
// its name.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "formats/legacy/ikv_reader.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"

namespace {

// Truncates to size - 1 characters and ends the text with a zero; a null buffer or a size below 1
// is left alone. With size 4, "Sans" arrives as "San".
void CopyText(char* buffer, int size, const std::string& text) {
  if (!buffer || size <= 0) return;
  std::snprintf(buffer, size_t(size), "%s", text.c_str());
}

// The reader's naming encoding: identifier 4 of the encoding library, or
// the standard encoding when the library has no such file.
std::unique_ptr<ENCODING> NamingEncoding() {
  auto e = std::make_unique<ENCODING>();
  if (!ENCODINGLIBRARY::GetEncoding(4, *e, true)) ENCODINGLIBRARY::GetStandardEncoding(*e);
  return e;
}

}  // namespace

FONT* IKVREADER::ImportFont() {
  try {
    const int opened = Open();
    // A result of 1 from Open selects the older flat format, whose importer sets up its own
    // encoding; other nonzero results end the import.
    if (opened == 1) return ImportOldFont();
    if (opened != 0) return nullptr;
    encoding = NamingEncoding();
    root = ReadObject();
    if (!root) return nullptr;
    return ConvertDocument();
  } catch (int) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int IKVREADER::ReadFontName(char* buffer, int size) {
  flags |= kNameOnly;
  try {
    const int opened = Open();
    if (opened == 1) return ReadOldFontName(buffer, size);
    if (opened != 0) return 0;
    root = ReadObject();
  } catch (int) {
    // A throw while reading still counts as success once nameBuffer holds text, since the name is
    // all the caller wants.
    if (!nameBuffer[0]) return 0;
    CopyText(buffer, size, nameBuffer);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!root) return 0;
  try {
    return GetDocumentName(buffer, size) == 0 ? 1 : 0;
  } catch (int) {
    return 0;
  }
}

int IKVREADER::GetDocumentName(char* buffer, int size) {
  if (!buffer) return -1;
  // These thrown ints end in ReadFontName's second catch, which answers 0, the same result it
  // gives for a return of -1.
  if (!root) throw -4;
  if (!root->Is(ikvIkvDoc)) throw -5;
  auto* doc = static_cast<ikv_TagDict*>(root);
  ikv_TagDict* font = nullptr;
  for (size_t i = 0; i < doc->Count() && !font; ++i)
    if (doc->tags[i] == tagFont && doc->objects[i] && doc->objects[i]->Is(ikvOutlineFont))
      font = static_cast<ikv_TagDict*>(doc->objects[i]);
  if (!font) return -1;
  std::string family, style;
  for (size_t i = 0; i < font->Count(); ++i) {
    // A tagName text met before both parts are set wins outright. Otherwise family and style are
    // joined with no separator, so "Foo" and "Bold" give "FooBold".
    if (!family.empty() && !style.empty()) break;
    const std::string* text = IkvText(font->objects[i]);
    if (!text) continue;
    if (font->tags[i] == tagName) {
      CopyText(buffer, size, *text);
      return 0;
    }
    if (font->tags[i] == tagFamilyName) family = text->substr(0, 511);
    if (font->tags[i] == tagStyleName) style = text->substr(0, 511);
  }
  CopyText(buffer, size, family + style);
  return 0;
}
