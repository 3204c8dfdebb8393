/*
 * Turns the numeric codes of the error domains, and the string keys of the open and generate
 * procedures, into English text. The header's lists expand here into constant tables, so a row
 * added to a list brings its text along. ErrorText uses the domain as an index to pick a table and
 * scans it, while ResultKeyText scans a separate table of keys. A lookup that finds nothing falls
 * back to a string instead of failing.
 */
#include "base/error_texts.h"

#include <cstring>
#include <iterator>

namespace vx {

namespace {

struct CodeText {
  int code;
  const char* text;
};

// Each row brings its own trailing comma, so another entry can follow a list directly, as the -1
// one does.
#define VX_ERROR_ROW(name, number, text) {number, text},
// The CFF list has no row for 0; without this one ErrorText would describe success as damaged
// data.
const CodeText kCffTexts[] = {{0, "no error"}, VX_CFF_ERRORS(VX_ERROR_ROW)};
const CodeText kType1ImportTexts[] = {VX_TYPE1_IMPORT_ERRORS(VX_ERROR_ROW){-1, "the file cannot be read"}};
const CodeText kBdfTexts[] = {VX_BDF_ERRORS(VX_ERROR_ROW)};
const CodeText kLayoutTexts[] = {{0, "no error"}, VX_LAYOUT_ERRORS(VX_ERROR_ROW)};
const CodeText kSfntTexts[] = {VX_SFNT_ERRORS(VX_ERROR_ROW)};
#undef VX_ERROR_ROW

struct DomainTexts {
  const CodeText* texts;
  size_t count;
  const char* otherwise;  // the text of a code the domain does not list
};

// In the order of ErrorDomain.
const DomainTexts kDomains[] = {
    {kCffTexts, std::size(kCffTexts), "the CFF data is damaged"},
    {kType1ImportTexts, std::size(kType1ImportTexts), "the Type 1 font is damaged"},
    {kBdfTexts, std::size(kBdfTexts), "BDF Font Error: Unknown error"},
    {kLayoutTexts, std::size(kLayoutTexts), "the layout table could not be read"},
    {kSfntTexts, std::size(kSfntTexts), "the font data is damaged"},
};
// Compares the number of rows, not their order, and relies on kSfnt being the last enumerator.
static_assert(std::size(kDomains) == size_t(ErrorDomain::kSfnt) + 1);

// The open and generate procedures' messages by string key.
const struct {
  const char* key;
  const char* text;
} kResultTexts[] = {
    {"IDSE_FILEERROR", "The file cannot be opened for reading."},
    {"IDSE_KZDERROR", "The native document is damaged or is not a native document."},
    {"IDSE_T1ERROR", "The Type 1 font cannot be read."},
    {"IDSE_CIDERROR", "The CID-keyed font cannot be read."},
    {"IDSE_TTERROR", "The TrueType or OpenType font cannot be read."},
    {"IDSE_INTERMEDIATEMASTERS", "Multiple-master fonts with intermediate masters cannot be read."},
    {"IDSD_NO_CID", "CID-keyed fonts are not supported."},
    {"IDSD_NO_TTC", "TrueType collections are not supported."},
    {"IDSD_IKARUSERROR", "The outline font file cannot be read."},
    {"IDSD_IKVERROR", "The Inkvale database cannot be read."},
    {"IDSE_NOTSUPPORTED", "This file format is not supported."},
    {"IDSE_STRANGEERROR", "An unexpected error occurred."},
    {"IDSD_NO_FONT", "There is no font to write."},
    {"IDSD_CANCELLED", "Cancelled."},
    {"IDSD_INVALID_PATH", "The folder does not exist, or the file cannot be written."},
    {"IDSD_GENERATE_FAILED", "The output file was left as it was; the font could not be written."},
    {"IDSD_UNKNOWN_KIND", "The kind of the file is not known."},
};

}  // namespace

const char* ErrorText(ErrorDomain domain, int code) {
  const DomainTexts& d = kDomains[size_t(domain)];
  for (size_t i = 0; i < d.count; ++i)
    if (d.texts[i].code == code) return d.texts[i].text;
  return d.otherwise;
}

// An unknown key comes back as the caller's own pointer, valid only as long as that key; null
// gives an empty string.
const char* ResultKeyText(const char* key) {
  if (!key) return "";
  for (const auto& t : kResultTexts)
    if (std::strcmp(t.key, key) == 0) return t.text;
  return key;
}

}  // namespace vx
