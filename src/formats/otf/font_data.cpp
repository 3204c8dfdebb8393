// The font's information as feature-file table blocks for the compiler:
// the head revision, hhea and OS/2 metrics in the font's units, and the
// name records made from the font's names.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/otf/feature_compiler.h"
#include "formats/otf/otf_generate.h"
#include "framework/settings/options.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"
#include "model/font/tt_info.h"
#include "opentype/ot_data.h"
#include "platform/text_encoding.h"

namespace {

// The four ids together identify a record: one of the font's own records with the same four
// replaces a made one. The text stays in code points until it is written out as feature syntax.
struct NameRecord {
  int pid, eid, lid, nid;
  std::u32string text;
};

// Null and empty count alike as not given, so the fallback chains below pass over both.
bool Set(const char* text) { return text && *text; }

// Rounds to the nearest whole number with exact halves going down: 10.5 gives 10, 10.6 gives 11
// and -10.5 gives -11. It holds nothing within a range.
int Scaled(int32_t value, double ratio) { return int(std::ceil(value * ratio - 0.5)); }

// A signed line or height as the compiler takes it: within -32767 to 32766
// (it refuses -32768, and takes 32767 for a value not given, which it
// measures from the glyphs instead). A metrics file may have given one
// beyond, or a height in thousandths of the em may have been scaled there
// for a larger em; each value held within is told in `held` with the
// keyword the compiler reads it under.
class SIGNEDVALUES {
 public:
  // The list belongs to the caller and may be null: values are then still held within range, but
  // not reported.
  explicit SIGNEDVALUES(std::vector<HELDVALUE>* held) : held_(held) {}
  int operator()(const char* key, int64_t value) {
    const int64_t within = std::clamp<int64_t>(value, kLowestSigned, kHighestSigned);
    // Only the first value held for a keyword is listed, and an entry the caller's list already
    // has for it counts too. Later ones are still clamped.
    if (within != value && held_ &&
        std::none_of(held_->begin(), held_->end(), [&](const HELDVALUE& h) { return h.key == key; }))
      held_->push_back({key, value, int32_t(within)});
    return int(within);
  }
  // Rounds as Scaled does, but goes to 64 bits before clamping, so a large product is clamped
  // rather than cut: 30000 at a ratio of 2.048 arrives as 61440 and is held at the upper limit.
  int operator()(const char* key, int32_t value, double ratio) {
    return (*this)(key, int64_t(std::ceil(value * ratio - 0.5)));
  }

 private:
  std::vector<HELDVALUE>* held_;
};

bool Defines(const std::string& text, const char* table) { return FeatureTextDefinesTable(text, table); }

}  // namespace

// A scan of the text rather than a parse: it looks for the word "table", white space, the tag,
// optional white space and an opening brace. A match that fails at any step moves the search on to
// the next "table".
bool FeatureTextDefinesTable(const std::string& text, const char* table) {
  const size_t n = std::strlen(table);
  for (size_t at = text.find("table"); at != std::string::npos; at = text.find("table", at + 1)) {
    // The word must open the text or follow white space, a semicolon or a closing brace, so
    // "mytable head {" does not count while "}table head {" does.
    if (at > 0 && !std::isspace(uint8_t(text[at - 1])) && text[at - 1] != ';' && text[at - 1] != '}') continue;
    size_t i = at + 5;
    if (i >= text.size() || !std::isspace(uint8_t(text[i]))) continue;
    while (i < text.size() && std::isspace(uint8_t(text[i]))) ++i;
    // This compares only as many characters as the tag has. The brace test below rejects longer
    // words: in "table headless {" the character after "head" is "l", so it is not taken for head.
    if (text.compare(i, n, table) != 0) continue;
    i += n;
    while (i < text.size() && std::isspace(uint8_t(text[i]))) ++i;
    if (i < text.size() && text[i] == '{') return true;
  }
  return false;
}

namespace {

// OS/2 code-page bits and the code page numbers the feature syntax names
// them by.
constexpr struct {
  // The bit counts across both 32-bit code-page words: 48 is bit 16 of the second. Bit 31, the
  // symbol page, has no entry.
  int bit, page;
} kCodePages[] = {{0, 1252}, {1, 1250}, {2, 1251}, {3, 1253}, {4, 1254}, {5, 1255}, {6, 1256},  {7, 1257},
                  {8, 1258}, {16, 874}, {17, 932}, {18, 936}, {19, 949}, {20, 950}, {21, 1361}, {48, 869},
                  {49, 866}, {50, 865}, {51, 864}, {52, 863}, {53, 862}, {54, 861}, {55, 860},  {56, 857},
                  {57, 855}, {58, 852}, {59, 775}, {60, 737}, {61, 708}, {62, 850}, {63, 437}};

}  // namespace

// "My Font" with "Bold Italic" gives "MyFont-BoldItalic", and with "Regular" in any letter case
// just "MyFont".
std::string PostScriptNameCandidate(const std::string& family, const std::string& style) {
  // Bytes of 0x80 and above are dropped, so a multi-byte UTF-8 character disappears whole instead
  // of leaving a fragment.
  auto filter = [](const std::string& s) {
    std::string out;
    for (unsigned char c : s)
      if (c > 0x20 && c < 0x80 && !std::strchr("_{}[]()`'\"?/\\", c)) out += char(c);
    return out;
  };
  std::string name = filter(family);
  if (strcasecmp(style.c_str(), "Regular") != 0) name += "-" + filter(style);
  return name;
}

// The font's own options count only when it has them and the lowest bit of its export flags is
// set; otherwise the defaults come from the preferences.
void LoadOpenTypeExportOptions(const FONT* font, const OPTIONS& preferences, EXPORTOPTIONS* options) {
  if (font->exportOptions && (font->exportFlags & 1))
    *options = *font->exportOptions;
  else
    options->LoadDefaults(preferences);
}

// Writes the blocks in the order head, OS/2, hhea, name, and skips each table that the user's text
// defines itself, so none is defined twice. The user's text is not part of the result. A null font
// gives an empty string.
std::string FontTablesFeatureText(FONT* font, const std::string& userText, const OPTIONS& options,
                                  std::vector<HELDVALUE>* held) {
  if (!font) return "";
  SIGNEDVALUES within(held);
  const FONTINFOBLOCK& info = font->info;
  const TTINFO& tt = font->ttInfo;
  EXPORTOPTIONS exportOptions;
  LoadOpenTypeExportOptions(font, options, &exportOptions);
  // The TrueType metrics are stored against their own em and are brought to the font's: with 2048
  // there and 1000 here, an ascender of 1900 becomes 927.73 and is written as 928. A stored em of
  // 0 leaves them unscaled.
  const double ratio = tt.head_units_per_em ? double(info.upm) / tt.head_units_per_em : 1.0;
  std::string out;
  // Only lines made of numbers are formatted here; names of unknown length are appended to strings
  // instead.
  char line[256];

  if (!Defines(userText, "head")) {
    // The revision has three decimals, so the minor part stops at 999: version 1 with minor 5 is
    // written 1.005, and minor 1200 as .999.
    const int minor = std::min<int>(info.version_minor, 999);
    // Only a font without any revision starts at 1.000.
    std::snprintf(line, sizeof line, "table head {\n  FontRevision %d.%03d;\n} head;\n\n",
                  info.version_major || minor ? info.version_major : 1, minor);
    out += line;
  }

  const std::string family = Set(info.family_name)        ? info.family_name
                             : Set(info.pref_family_name) ? info.pref_family_name
                                                          : "Untitled";
  const std::string style = Set(info.style_name)        ? info.style_name
                            : Set(info.pref_style_name) ? info.pref_style_name
                                                        : "Regular";
  const bool regular = strcasecmp(style.c_str(), "Regular") == 0;
  std::string full;
  if (Set(info.full_name))
    full = info.full_name;
  else if (regular)
    full = Set(info.pref_family_name) ? info.pref_family_name : family;
  else
    full = std::string(Set(info.pref_family_name) ? info.pref_family_name : family) + " " +
           (Set(info.pref_style_name) ? info.pref_style_name : style);
  const std::string psCandidate = PostScriptNameCandidate(family, style);

  if (!Defines(userText, "OS/2")) {
    out += "table OS/2 {\n";
    out += "  Panose";
    for (uint8_t p : info.panose) out += " " + std::to_string(p);
    out += ";\n";
    // The mask writes a negative stored value as its 16-bit pattern: -1 becomes 65535.
    out += "  FSType " + std::to_string(tt.os2_fs_type & 0xFFFF) + ";\n";
    // The numeric weight wins, then the one found from the weight's name, then 400.
    int weight = info.weight_code;
    if (weight < 1) weight = WeightClassFromName(info.weight);
    if (weight < 1) weight = 400;
    out += "  WeightClass " + std::to_string(std::min(weight, 1000)) + ";\n";
    int width = WidthClassFromName(Set(info.width) ? info.width : style.c_str());
    out += "  WidthClass " + std::to_string(std::clamp(width, 1, 9)) + ";\n";
    // Copies, because a symbol font overrides them below without changing the font.
    uint32_t ranges[4] = {tt.os2_ul_unicode_range[0], tt.os2_ul_unicode_range[1], tt.os2_ul_unicode_range[2],
                          tt.os2_ul_unicode_range[3]};
    uint32_t pages[2] = {tt.os2_ul_code_page_range1, tt.os2_ul_code_page_range2};
    // For the symbol character set both lines drop out: the Unicode ranges are all zero, and the
    // one code-page bit left, 31, is not in kCodePages.
    if (info.ms_charset == 2) {
      ranges[0] = ranges[1] = ranges[2] = ranges[3] = 0;
      pages[0] = 0x80000000u;
      pages[1] = 0;
    }
    if (ranges[0] | ranges[1] | ranges[2] | ranges[3]) {
      out += "  UnicodeRange";
      // Bit 37, for example, is bit 5 of the second word.
      for (int bit = 0; bit < 128; ++bit)
        if (ranges[bit / 32] >> (bit % 32) & 1) out += " " + std::to_string(bit);
      out += ";\n";
    }
    // The symbol code page has no number in the feature syntax; the
    // compiler then computes the code pages from the cmap.
    std::string pageList;
    for (const auto& cp : kCodePages)
      if (pages[cp.bit / 32] >> (cp.bit % 32) & 1) pageList += " " + std::to_string(cp.page);
    if (!pageList.empty()) out += "  CodePageRange" + pageList + ";\n";
    // A font that never had its TrueType metrics set (all zero, as after a
    // Type 1 import) leaves them to the compiler, which measures the font;
    // zeros would give lines no height.
    if (tt.os2_s_typo_ascender || tt.os2_s_typo_descender) {
      out += "  TypoAscender " + std::to_string(within("TypoAscender", tt.os2_s_typo_ascender, ratio)) + ";\n";
      out += "  TypoDescender " + std::to_string(within("TypoDescender", tt.os2_s_typo_descender, ratio)) + ";\n";
      out += "  TypoLineGap " + std::to_string(within("TypoLineGap", tt.os2_s_typo_line_gap, ratio)) + ";\n";
    }
    if (tt.os2_us_win_ascent || tt.os2_us_win_descent) {
      // The win values go through Scaled, not through the signed limits, so they are never listed
      // as held.
      out += "  winAscent " + std::to_string(Scaled(tt.os2_us_win_ascent, ratio)) + ";\n";
      out += "  winDescent " + std::to_string(Scaled(tt.os2_us_win_descent, ratio)) + ";\n";
    }
    // A copy, so that blending at the weight vector leaves the font's masters as they were. Its
    // heights are passed on without the ratio, unlike the TrueType metrics.
    MASTERRECORD master = font->masters.masters[0];
    if (font->LayerCount() >= 2) master.SetBlended(font->masters, info.weight_vector);
    if (master.x_height) out += "  XHeight " + std::to_string(within("XHeight", master.x_height)) + ";\n";
    if (master.cap_height) out += "  CapHeight " + std::to_string(within("CapHeight", master.cap_height)) + ";\n";
    // The field is read as exactly four bytes, with no terminator needed; the padding is then
    // stripped, so "AB" and two spaces become "AB".
    std::string vendor(info.vendor, 4);
    while (!vendor.empty() && (vendor.back() == ' ' || vendor.back() == '\0')) vendor.pop_back();
    bool plain = !vendor.empty();
    // A quote or backslash would break the quoted string, so a vendor with one, or with an inner
    // space or a non-ASCII byte, is left out whole.
    for (char c : vendor) plain = plain && c > 0x20 && c < 0x7F && c != '"' && c != '\\';
    if (plain) out += "  Vendor \"" + vendor + "\";\n";
    out += "} OS/2;\n\n";
  }

  if (!Defines(userText, "hhea")) {
    // The font's own hhea values are used only if one of ascender and descender is nonzero, and
    // either the automatic option is off or the font is flagged to keep them. Otherwise the
    // typographic values stand in.
    const bool own = (!exportOptions.TTEAutoWinAscDesc || (tt.head_flags & kTTOwnLineMetrics)) &&
                     (tt.hhea_ascender || tt.hhea_descender);
    const int asc = within("Ascender", own ? tt.hhea_ascender : tt.os2_s_typo_ascender, ratio);
    const int desc = within("Descender", own ? tt.hhea_descender : tt.os2_s_typo_descender, ratio);
    const int gap = within("LineGap", own ? tt.hhea_line_gap : tt.os2_s_typo_line_gap, ratio);
    // With both at zero the block is left out, line gap included.
    if (asc || desc) {
      std::snprintf(line, sizeof line, "table hhea {\n  Ascender %d;\n  Descender %d;\n  LineGap %d;\n} hhea;\n\n", asc,
                    desc, gap);
      out += line;
    }
  }

  if (!Defines(userText, "name")) {
    std::vector<NameRecord> records;
    // Mode 1 gives only the names made here and mode 2 only the font's own records; other values
    // give both, the font's own winning.
    const int mode = exportOptions.TTEFontNames;
    auto add = [&](int nid, const std::string& text, bool mac = false) {
      if (text.empty()) return;
      records.push_back(mac ? NameRecord{1, 0, 0, nid, NameCharacters(text.c_str())}
                            : NameRecord{3, 1, 0x409, nid, NameCharacters(text.c_str())});
    };
    if (mode != 2) {
      if (Set(info.copyright)) add(0, info.copyright);
      // The preferred names are written only where they differ from the plain ones; a missing
      // plain name counts as different.
      if (Set(info.pref_family_name) && (!info.family_name || std::strcmp(info.pref_family_name, info.family_name)))
        add(16, info.pref_family_name);
      if (Set(info.pref_style_name) && (!info.style_name || std::strcmp(info.pref_style_name, info.style_name)))
        add(17, info.pref_style_name);
      add(1, family);
      const std::string psName = Set(info.font_name) ? info.font_name : psCandidate;
      add(4, options.TTESmartFontName ? psName : full);
      // The Macintosh full name is added directly because the Windows one may be the PostScript
      // name; the copying loop below therefore skips id 4.
      add(4, full, true);
      add(5, Set(info.tt_version) ? info.tt_version : Set(info.version) ? info.version : "");
      if (Set(info.trademark)) add(7, info.trademark);
      if (Set(info.source)) add(8, info.source);
      if (Set(info.designer)) add(9, info.designer);
      if (Set(info.designer_url)) add(12, info.designer_url);
      if (Set(info.notice)) add(10, info.notice);
      if (Set(info.vendor_url)) add(11, info.vendor_url);
      if (Set(info.license)) add(13, info.license);
      if (Set(info.license_url)) add(14, info.license_url);
      if (Set(info.mac_compatible) && full != info.mac_compatible) add(18, info.mac_compatible, true);
      if (Set(info.sample_text)) add(19, info.sample_text);
      const bool smartMac = options.TTESmartMacNames && Set(info.pref_family_name) && Set(info.pref_style_name);
      // The count is fixed first, as the loop appends to the same list and must not visit its own
      // copies.
      const size_t made = records.size();
      for (size_t i = 0; i < made; ++i) {
        // A copy, not a reference: push_back may move the records in memory.
        NameRecord r = records[i];
        if (r.nid == 4 || r.pid == 1) continue;
        if (smartMac && (r.nid == 1 || r.nid == 2)) continue;
        // With smart Macintosh names the preferred family goes out under id 1 as well as 16: for
        // family "Foo Light" and preferred family "Foo", the Macintosh id 1 is "Foo".
        if (smartMac && (r.nid == 16 || r.nid == 17))
          records.push_back(NameRecord{1, 0, 0, r.nid == 16 ? 1 : 2, r.text});
        records.push_back(NameRecord{1, 0, 0, r.nid, r.text});
      }
    }
    if (mode != 1) {
      for (int i = 0; i < tt.names.count; ++i) {
        const FONTNAMERECORD* own = tt.names.data[i];
        if (!own || !own->text) continue;
        NameRecord copy{own->pid, own->eid, own->lid, own->nid, NameRecordCharacters(*own)};
        bool replaced = false;
        // Runs after the made names are complete, so a font record with the same four ids takes
        // the made one's place and others are appended.
        for (NameRecord& r : records)
          if (r.pid == copy.pid && r.eid == copy.eid && r.lid == copy.lid && r.nid == copy.nid) {
            r = copy;
            replaced = true;
          }
        if (!replaced) records.push_back(copy);
      }
    }
    // Name ids 2 and 6 are the compiler's own (from the menu names and the
    // PostScript name); the feature syntax cannot set them.
    std::string block;
    for (const NameRecord& r : records) {
      if (r.nid == 2 || r.nid == 6 || (r.pid != 1 && r.pid != 3)) continue;
      // The syntax wants the name id first, unlike the order in the struct, and the ids go out in
      // decimal: a Windows family name starts "nameid 1 3 1 1033".
      std::snprintf(line, sizeof line, "  nameid %d %d %d %d ", r.nid, r.pid, r.eid, r.lid);
      block += line + FeatureTextString(r.text, r.pid == 1) + ";\n";
    }
    if (!block.empty()) out += "table name {\n" + block + "} name;\n\n";
  }
  return out;
}

// The stored text ends at its first zero code; a record without text gives an empty string.
std::u32string NameRecordCharacters(const FONTNAMERECORD& record) {
  std::u32string text;
  if (record.text)
    for (const uint32_t* c = record.text; *c; ++c) text += char32_t(*c);
  return text;
}

std::u32string NameCharacters(const char* utf8) {
  std::u32string out;
  if (!utf8) return out;
  for (std::string_view rest(utf8); !rest.empty();) {
    char32_t c = 0;
    int n = vx::DecodeUtf8Char(rest, c);
    // A byte that does not decode is taken as the character of its own value, 0xE9 as U+00E9.
    // Counting it as one byte keeps the loop moving to the end.
    if (n == 0) {
      c = (unsigned char)rest[0];
      n = 1;
    }
    out += c;
    rest.remove_prefix(size_t(n));
  }
  return out;
}
