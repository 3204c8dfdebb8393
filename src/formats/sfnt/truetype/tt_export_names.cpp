// The naming and header tables of an exported TrueType font: name, post,
// head, OS/2, hhea, gasp, vhea and vmtx, each field from the font's names,
// metrics and TrueType information.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/device_tables.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/name_table.h"
#include "formats/sfnt/os2_table.h"
#include "formats/sfnt/post_table.h"
#include "formats/sfnt/truetype/tt_export.h"
#include "formats/sfnt/truetype/tt_export_stages.h"
#include "framework/settings/options.h"
#include "model/encoding/code_page.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"

namespace vx {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Null and empty strings both come back as null, so the name code can chain fallbacks with ?: and
// test one condition for a missing name.
const char* Set(const char* s) { return s && *s ? s : nullptr; }

bool IsTest(const TT_EXPORT_CONTEXT& c) { return (c.flags & kTTETestFont) != 0; }
bool IsSymbol(const FONT* font) { return font->info.ms_charset == 2; }

// The PostScript-name filter: no controls, blanks, bytes from 0x80 up, and
// none of the characters PostScript names may not hold.
std::string FilterPostScript(const char* text) {
  // Bytes are dropped, never replaced: "My Font_2" becomes "MyFont2". A hyphen passes, which lets
  // a stored name such as "MyFont-Bold" through whole. Null text gives an empty string.
  std::string out;
  for (const char* p = text; p && *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x21 || c >= 0x80 || std::strchr("_{}[]()`'\"?/\\", c)) continue;
    out += char(c);
  }
  return out;
}

// The texts one export derives from the font's names. The flag same holds when the preferred
// family and style are both set and equal the plain ones; records 16 and 17 would then only repeat
// 1 and 2.
struct NameTexts {
  std::string family, style, full, postscript, uniqueId;
  bool same = false;
};

NameTexts MakeNames(const TT_EXPORT_CONTEXT& context, const FONT* font) {
  const FONTINFOBLOCK& info = font->info;
  NameTexts n;
  // Family and style never end up empty: the plain name comes first, then the preferred one, then
  // a fixed word.
  n.family = Set(info.family_name) ? info.family_name : Set(info.pref_family_name) ? info.pref_family_name : "Untitled";
  n.style = Set(info.style_name) ? info.style_name : Set(info.pref_style_name) ? info.pref_style_name : "Regular";
  n.same = Set(info.pref_family_name) && n.family == info.pref_family_name && Set(info.pref_style_name) &&
           n.style == info.pref_style_name;
  // A test font ignores the stored full name and builds one. The built name prefers the preferred
  // names, the reverse of the order used for family and style above.
  if (Set(info.full_name) && !IsTest(context))
    n.full = info.full_name;
  else
    n.full = std::string(Set(info.pref_family_name) ? info.pref_family_name : n.family.c_str()) + " " +
             (Set(info.pref_style_name) ? info.pref_style_name : n.style.c_str());
  // A set font name is only filtered. Otherwise the name is made of family and style: "My Font"
  // with "Bold Italic" gives "MyFont-BoldItalic", while "Regular" in any letter case adds nothing
  // and leaves "MyFont".
  n.postscript = FilterPostScript(Set(info.font_name) ? info.font_name : n.family.c_str());
  if (!Set(info.font_name) && strcasecmp(n.style.c_str(), "Regular") != 0)
    n.postscript += "-" + FilterPostScript(n.style.c_str());
  // A stored identifier is used unchanged. Otherwise it is put together from maker, name and year:
  // source "My Foundry", full name "My Font Bold" and year 2001 give "MyFoundry: My Font Bold:
  // 2001". A missing name or a zero year is left out.
  if (Set(info.tt_u_id)) {
    n.uniqueId = info.tt_u_id;
  } else {
    std::string maker;
    for (const char* p = info.source; p && *p; ++p)
      if (static_cast<unsigned char>(*p) >= 0x21 && static_cast<unsigned char>(*p) < 0x80) maker += *p;
    if (maker.empty()) maker.assign(info.vendor, 4);
    n.uniqueId = maker + ": ";
    if (Set(info.full_name) || Set(info.font_name))
      n.uniqueId += std::string(Set(info.full_name) ? info.full_name : info.font_name) + ": ";
    if (info.year) n.uniqueId += std::to_string(info.year);
  }
  // The limit counts bytes and is applied last, so it also holds for texts joined from several
  // names.
  for (std::string* s : {&n.family, &n.style, &n.full, &n.postscript, &n.uniqueId})
    if (s->size() > 4095) s->resize(4095);
  return n;
}

}  // namespace

// The reference points either into the context's own preferences or at the defaults, so callers
// need no null check. It must not outlive the context's preferences.
const OPTIONS& ExportPreferences(const TT_EXPORT_CONTEXT& context) {
  return context.preferences ? *context.preferences : DefaultOptions();
}

// Converts values stored in the TrueType information, which count in the em they were read with,
// to the em of the exported head table. A zero stored em means the font's own em; without a head
// table the ratio is 1. The exported unitsPerEm must be set before the first call.
double TrueTypeValueRatio(const FONT* font, const TTF* ttf) {
  const auto* head = ttf->Get<headTABLE>(khead);
  const int tt = font->ttInfo.head_units_per_em ? font->ttInfo.head_units_per_em : font->UnitsPerEm();
  return head && tt ? double(head->unitsPerEm) / tt : 1.0;
}

// Works in passes whose order matters: Macintosh records are made, copied as Windows ones, joined
// by the font's own records, and only then thinned out. With TTEFontNames at 1 only made records
// are written, at 2 only the font's own, otherwise both. A test font gets made records alone.
void ExportNames(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf) {
  auto* name = ttf->Get<nameTABLE>(kname);
  if (!name) return;
  const FONTINFOBLOCK& info = font->info;
  const bool test = IsTest(context);
  const NameTexts n = MakeNames(context, font);
  // Kept for later stages: ExportStoredTables names the font by it when it reports a lookup cycle.
  // Without a name table the function has already returned and the field stays as it was.
  context.fullName = n.full;
  const int fontNames = context.options.TTEFontNames;
  // Encoding 0 under platform 3 marks a symbol font and 1 marks Unicode. A test font is written as
  // Unicode even when its source is a symbol font.
  const uint16_t winEncoding = IsSymbol(font) && !test ? 0 : 1;
  if (fontNames != 2 || test) {
    // Empty texts make no record here, and therefore no Windows twin further down.
    auto mac = [&](uint16_t id, const char* text) {
      if (text && *text) name->AddString(1, 0, 0, id, text);
    };
    if (!test) mac(0, info.copyright);
    mac(1, n.family.c_str());
    mac(2, n.style.c_str());
    mac(4, n.full.c_str());
    std::string version;
    // The TrueType version text is taken as it stands, while the plain one gets the word in front:
    // "1.002" becomes "Version 1.002". With neither set, record 5 is not made.
    if (Set(info.tt_version))
      version = info.tt_version;
    else if (Set(info.version))
      version = std::string("Version ") + info.version;
    mac(5, version.c_str());
    mac(6, n.postscript.c_str());
    mac(3, n.uniqueId.c_str());
    if (!test) {
      // The position in this array decides the name ID: entry 0 is ID 7 and entry 3, the notice,
      // is ID 10. Inserting or reordering entries would file texts under the wrong IDs.
      const char* texts[] = {info.trademark,  info.source,       info.designer, info.notice,
                             info.vendor_url, info.designer_url, info.license,  info.license_url};
      for (uint16_t id = 7; id <= 14; ++id) mac(id, Set(texts[id - 7]));
      if (!n.same) {
        mac(16, Set(info.pref_family_name));
        mac(17, Set(info.pref_style_name));
      }
      mac(18, Set(info.mac_compatible));
      mac(19, Set(info.sample_text));
    }
    // Every Mac record but the compatible full name gets its Windows twin.
    const int32_t count = name->ChildCount();
    for (int32_t i = 0; i < count; ++i) {
      const TTNameRecord* r = name->Record(i);
      if (r->platformID != 1 || r->nameID == 18) continue;
      // The record belongs to the table that AddString is about to extend, so its text is copied
      // first.
      const std::string text = r->text8;
      name->AddString(3, winEncoding, 0x409, r->nameID, text.c_str());
    }
    // This runs after the Windows twins are made, so the preferred names are added for the
    // Macintosh platform only and the Windows family and style keep the plain names.
    if (!test && ExportPreferences(context).TTESmartMacNames && !n.same) {
      if (Set(info.pref_family_name)) name->AddString(1, 0, 0, 1, info.pref_family_name);
      if (Set(info.pref_style_name)) name->AddString(1, 0, 0, 2, info.pref_style_name);
    }
  }
  if (!test && fontNames != 1) {
    for (int i = 0; i < font->ttInfo.names.count; ++i) {
      const FONTNAMERECORD* r = font->ttInfo.names.data[i];
      // A record without text is passed over, so the font's own list adds no empty names.
      if (!r || !r->text || !r->text[0]) continue;
      std::vector<char> text(16384);
      r->GetText(text.data(), int(text.size()));
      name->AddString(r->pid, r->eid, r->lid, r->nid, text.data());
    }
  }
  // A font read without Macintosh names is written without them: the
  // records made above served as the Windows ones' pattern.
  if (!test && (font->ttInfo.head_flags & kTTNoMacNames))
    for (int32_t i = name->ChildCount(); i-- > 0;)
      if (name->Record(i)->platformID == 1) name->RemoveRecord(i);
  // Nor are records made that the file the font was read from lacked, a
  // record of the font's own excepted.
  if (!test)
    for (int32_t i = name->ChildCount(); i-- > 0;) {
      const TTNameRecord* r = name->Record(i);
      // Made records exist only in these two languages, Macintosh Roman English and Windows US
      // English, so records in other languages are never candidates for removal.
      const bool english = r->platformID == 1 ? r->encodingID == 0 && r->languageID == 0 : r->languageID == 0x409;
      // A negative index means the font holds no such record itself. All three conditions must be
      // true before a record goes.
      if (english && NameLeftOutAsRead(font->ttInfo, info, r->platformID, r->nameID) &&
          font->ttInfo.FindNameRecord(r->platformID, r->encodingID, r->languageID, r->nameID) < 0)
        name->RemoveRecord(i);
    }
}

// Two scales are at work: s for design values from the font's info and masters, r for values
// stored with the TrueType information. Mixing them up goes unnoticed until the two ems differ.
// OS/2 is filled before hhea, which borrows its line metrics. The head table's unitsPerEm is read
// here, not set.
void ExportHeaderTables(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf) {
  const FONTINFOBLOCK& info = font->info;
  const TTINFO& tt = font->ttInfo;
  const bool test = IsTest(context);
  const double s = context.scale;
  const double r = TrueTypeValueRatio(font, ttf);
  // A stored strikeout size of 1434 in an em of 2048, exported to an em of 1000, becomes 700.2 and
  // is rounded to 700.
  auto scaled = [&](double v) { return RoundToShort(v * r); };

  // An angle of -12.5 becomes -819200 in fixed point and is stored as 0xFFF38000; the step through
  // a signed integer keeps the sign bits.
  if (auto* post = ttf->Get<postTABLE>(kpost)) {
    // 16.16 fixed: the fraction of the angle is kept.
    post->italicAngle = uint32_t(int32_t(RoundToLong(info.italic_angle * 65536.0)));
    // The post table wants the top edge of the underline, so half the thickness is added first:
    // position -100 with thickness 50 gives -75 at scale 1.
    post->underlinePosition = RoundToShort((info.underline_position + info.underline_thickness / 2) * s);
    post->underlineThickness = RoundToShort(info.underline_thickness * s);
    post->isFixedPitch = info.is_fixed_pitch;
    post->glyphNames = !context.unnamedGlyphs;
    post->state = ttsChanged;
  }
  if (auto* head = ttf->Get<headTABLE>(khead)) {
    head->fontRevision = FontRevisionToWrite(tt, info.version_major, info.version_minor);
    // The stored flags word is wider than the table's field. Its upper bits, such as 0x10000
    // tested below, are the program's own and must not reach the file.
    uint16_t flags = uint16_t(tt.head_flags & 0xFFFF);
    // Bit 4 tells rasterizers that instructions may change advance widths. It follows this
    // export's result, whatever the font was read with, so advanceChanges must be settled by now.
    flags = uint16_t(context.advanceChanges ? (flags | 0x10) : (flags & ~0x10));
    // Bits 0 and 3 say that the baseline lies at y = 0 and that sizes are rounded to whole pixels
    // per em.
    if (!context.keep) flags |= 0x9;
    head->flags = flags;
    head->macStyle = MacStyleToWrite(tt, info.font_style);
    head->lowestRecPPEM = uint16_t(tt.head_lowest_rec_ppem);
    head->fontDirectionHint = int16_t(tt.head_font_direction_hint);
    // The two words in file order, as an imported font keeps them; a date
    // set by the program itself holds the Mac seconds in the first word
    // alone (a high word without a low one would be thousands of years on).
    const bool secondsOnly = tt.head_creation[0] != 0 && tt.head_creation[1] == 0;
    head->createdHigh = secondsOnly ? 0 : tt.head_creation[0];
    head->createdLow = secondsOnly ? tt.head_creation[0] : tt.head_creation[1];
    head->state = ttsChanged;
  }
  auto* os2 = ttf->Get<OS2TABLE>(kOS2);
  const OPTIONS& prefs = ExportPreferences(context);
  if (os2) {
    // A font read from a file keeps its table's version.
    os2->version = uint16_t(Os2VersionWritten(tt, prefs.TTEVersionOS2));
    // A positive weight code wins, then the class found from the weight's name, and last 400, so
    // the field is never written as zero for lack of data.
    int weight = info.weight_code;
    if (weight <= 0) weight = WeightClassFromName(info.weight);
    os2->usWeightClass = uint16_t(weight > 0 ? weight : 400);
    os2->usWidthClass = uint16_t(WidthClassFromName(Set(info.width) ? info.width : Set(info.style_name)));
    os2->fsType = test ? 0 : uint16_t(tt.os2_fs_type);
    os2->ySubscriptXSize = scaled(tt.os2_y_subscript_x_size);
    os2->ySubscriptYSize = scaled(tt.os2_y_subscript_y_size);
    os2->ySubscriptXOffset = scaled(tt.os2_y_subscript_x_offset);
    os2->ySubscriptYOffset = scaled(tt.os2_y_subscript_y_offset);
    os2->ySuperscriptXSize = scaled(tt.os2_y_superscript_x_size);
    os2->ySuperscriptYSize = scaled(tt.os2_y_superscript_y_size);
    os2->ySuperscriptXOffset = scaled(tt.os2_y_superscript_x_offset);
    os2->ySuperscriptYOffset = scaled(tt.os2_y_superscript_y_offset);
    os2->yStrikeoutSize = scaled(tt.os2_y_strikeout_size);
    os2->yStrikeoutPosition = scaled(tt.os2_y_strikeout_position);
    os2->sFamilyClass = int16_t(tt.os2_s_family_class);
    std::memcpy(os2->panose, info.panose, 10);
    os2->sTypoAscender = scaled(tt.os2_s_typo_ascender);
    os2->sTypoDescender = scaled(tt.os2_s_typo_descender);
    os2->sTypoLineGap = scaled(tt.os2_s_typo_line_gap);
    // Only a pair of zeros counts as missing; a single zero is a legal value. The line gap keeps
    // its stored value either way.
    if (tt.os2_s_typo_ascender == 0 && tt.os2_s_typo_descender == 0) {
      // A font that never had TrueType metrics (a Type 1 font) would get a
      // line of no height; its own ascender and descender stand in.
      const MASTERRECORD& m0 = font->masters.masters[0];
      os2->sTypoAscender = RoundToShort(m0.ascender * s);
      os2->sTypoDescender = RoundToShort(m0.descender * s);
    }
    // Without this flag the stored Windows values are not used. The zeros stand until
    // ExportDerivedValues calls UpdateMetrics.
    if (tt.head_flags & 0x10000) {
      os2->usWinAscent = uint16_t(RoundToLong(tt.os2_us_win_ascent * r));
      os2->usWinDescent = uint16_t(RoundToLong(tt.os2_us_win_descent * r));
    } else {
      os2->usWinAscent = os2->usWinDescent = 0;
    }
    // The vendor field is four bytes without a terminator, so zeros become blanks: "AB" is written
    // as "AB" and two spaces.
    for (int i = 0; i < 4; ++i) os2->achVendID[i] = info.vendor[i] ? uint8_t(info.vendor[i]) : uint8_t(' ');
    os2->fsSelection = info.font_style;
    // The character set goes into the high byte: style 0x40 with character set 204 gives 0xCC40.
    if ((prefs.TTEExportUnicode & 0x4000) && info.ms_charset > 2 && info.ms_charset != 200)
      os2->fsSelection = uint16_t(os2->fsSelection | (info.ms_charset << 8));
    if (test || (context.flags & kTTECodePage)) {
      os2->ulCodePageRange1 = 1, os2->ulCodePageRange2 = 0;
    } else if (IsSymbol(font)) {
      os2->ulCodePageRange1 = 0x80000000u, os2->ulCodePageRange2 = 0;
    } else {
      os2->ulCodePageRange1 = tt.os2_ul_code_page_range1;
      os2->ulCodePageRange2 = tt.os2_ul_code_page_range2;
      // Two empty words mean that nothing was stored, so the code pages are worked out from the
      // Unicode values of all glyphs.
      if (os2->ulCodePageRange1 == 0 && os2->ulCodePageRange2 == 0) {
        std::vector<int32_t> unicodes;
        for (int g = 0; g < font->GlyphCount(); ++g)
          if (const GLYPH* glyph = font->GetGlyph(g))
            for (int k = 0; k < glyph->UnicodeCount(); ++k) unicodes.push_back(int32_t(glyph->GetUnicode(k)));
        for (int slot = 0; slot < kCodePageSlotCount; ++slot) {
          const int32_t* table = CodePageByIndex(slot);
          // The first entry of a code page table is its bit number. Only 0 to 63 fit the two
          // 32-bit fields, so pages without such a bit are passed over.
          if (!table || table[0] == 0xFFFF || table[0] < 0 || table[0] > 63) continue;
          if (CodePageCovered(slot, unicodes.data(), int(unicodes.size()), 85.0))
            os2->SetCodePageBit(uint32_t(table[0]), true);
        }
      }
    }
    os2->state = ttsChanged;
  }
  if (auto* hhea = ttf->Get<hheaTABLE>(khhea)) {
    // The stored ascender and descender need one of them to be nonzero as well as own, whereas the
    // line gap needs own alone, so a stored gap of zero is respected. The fallback values from
    // OS/2 are already scaled and must not pass through scaled again.
    const bool own = !prefs.TTEAutoWinAscDesc || (tt.head_flags & kTTOwnLineMetrics);
    const bool stored = own && (tt.hhea_ascender != 0 || tt.hhea_descender != 0);
    hhea->ascender = stored ? scaled(tt.hhea_ascender) : (os2 ? os2->sTypoAscender : 0);
    hhea->descender = stored ? scaled(tt.hhea_descender) : (os2 ? os2->sTypoDescender : 0);
    hhea->lineGap = own ? scaled(tt.hhea_line_gap) : (os2 ? os2->sTypoLineGap : 0);
    hhea->state = ttsChanged;
  }
  if (tt.gasp && tt.gasp_count > 0) {
    auto* gasp = ttf->Get<gaspTABLE>(kgasp);
    if (!gasp) {
      gasp = new gaspTABLE(ttf);
      ttf->AddTable(gasp);
      gasp->Reset();
    }
    gasp->version = 0;
    for (int i = 1; i < tt.gasp_count; ++i)
      if (tt.gasp[i].behavior & ~0x3) gasp->version = 1;
    // A gasp table already in the font is reused, so its old ranges are cleared before the font's
    // are added.
    gasp->ranges.clear();
    for (int i = 0; i < tt.gasp_count; ++i) gasp->ranges.push_back({tt.gasp[i].ppm, tt.gasp[i].behavior});
    gasp->numRanges = uint16_t(gasp->ranges.size());
    gasp->state = ttsChanged;
  }
  // The font's PCL header goes out when the font says it has one.
  if (font->auxWord) {
    auto* pclt = ttf->Get<pcltTABLE>(kPCLT);
    if (!pclt) {
      pclt = new pcltTABLE(ttf);
      ttf->AddTable(pclt);
      pclt->Reset();
    }
    pclt->SetRecord(PCLTRecordOf(*font));
    pclt->state = ttsChanged;
  }
}

// Completes what ExportHeaderTables left open and must follow it. It must also come before
// ExportLayout, which raises usMaxContext for compiled features; run afterwards, this function
// would put the read value back. ExportVdmx needs the final Windows ascent and descent, so it
// belongs after this too.
void ExportDerivedValues(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf) {
  const FONTINFOBLOCK& info = font->info;
  const TTINFO& tt = font->ttInfo;
  const bool test = IsTest(context);
  const double s = context.scale;
  auto* os2 = ttf->Get<OS2TABLE>(kOS2);
  auto* head = ttf->Get<headTABLE>(khead);
  const int upm = head ? head->unitsPerEm : font->UnitsPerEm();
  if (os2) {
    if (test) {
      std::fill(std::begin(os2->ulUnicodeRange), std::end(os2->ulUnicodeRange), 0u);
      // Bit 0 stands for Basic Latin.
      os2->ulUnicodeRange[0] = 1;
    } else if (IsSymbol(font)) {
      std::fill(std::begin(os2->ulUnicodeRange), std::end(os2->ulUnicodeRange), 0u);
    } else if (context.flags & kTTECodePage) {
      os2->ComputeUnicodeRanges(0);
    } else if (tt.os2_ul_unicode_range[0] || tt.os2_ul_unicode_range[1] || tt.os2_ul_unicode_range[2] ||
               tt.os2_ul_unicode_range[3]) {
      std::copy(std::begin(tt.os2_ul_unicode_range), std::end(tt.os2_ul_unicode_range), os2->ulUnicodeRange);
    } else {
      os2->ComputeUnicodeRanges(ExportPreferences(context).UnicodeRangePercent);
    }
    // Reached with both words empty when no code page was stored or covered well enough. Bit 31
    // means symbol and bit 0 Latin 1; other character sets are left without a bit.
    if (!(context.flags & kTTECodePage) && os2->ulCodePageRange1 == 0 && os2->ulCodePageRange2 == 0 &&
        (info.ms_charset < 3 || info.ms_charset == 200))
      os2->SetCodePageBit(IsSymbol(font) ? 31 : 0, true);
    // This has to precede the check below, which takes its line height from the Windows values.
    os2->UpdateMetrics();
    if (os2->sTypoAscender == 0 && os2->sTypoDescender == 0) {
      // Still no line height: the Windows ascent and descent measured from
      // the glyphs give one.
      os2->sTypoAscender = int16_t(std::min<int>(os2->usWinAscent, 32767));
      os2->sTypoDescender = int16_t(-std::min<int>(os2->usWinDescent, 32767));
      // hhea may have copied the zero pair from OS/2 earlier; values of its own are left alone.
      if (auto* hhea = ttf->Get<hheaTABLE>(khhea); hhea && hhea->ascender == 0 && hhea->descender == 0) {
        hhea->ascender = os2->sTypoAscender;
        hhea->descender = os2->sTypoDescender;
      }
    }
    os2->xAvgCharWidth = int16_t(std::clamp<int32_t>(font->Os2AverageWidthToWrite(os2->version), -32768, 32767));
    if (os2->version != 0) {
      const MASTERRECORD& m0 = font->masters.masters[0];
      os2->sxHeight = RoundToShort(m0.x_height * s);
      os2->sCapHeight = RoundToShort(m0.cap_height * s);
      os2->usDefaultChar = 0;
      // The named glyph counts only if it exists and its first Unicode value fits 16 bits.
      // Otherwise the field stays 0.
      if (font->defaultCharacter && *font->defaultCharacter)
        if (const GLYPH* g = font->GetGlyphByName(font->defaultCharacter))
          if (g->UnicodeCount() > 0 && g->GetUnicode(0) <= 0xFFFF) os2->usDefaultChar = uint16_t(g->GetUnicode(0));
      os2->usBreakChar = 0x20;
      // Compiled features set their own; stored layout tables keep the read one.
      os2->usMaxContext = tt.os2_us_max_context;
    }
  }
  if (info.italic_angle != 0) {
    if (auto* hhea = ttf->Get<hheaTABLE>(khhea)) {
      // A right-leaning font has a negative angle, hence the change of sign. At -12 degrees and an
      // em of 1000 the caret rises 1000 and runs 213. Upright fonts skip this and keep the slope
      // hhea already has.
      const double a = -info.italic_angle * kPi / 180.0;
      hhea->caretSlopeRise = int16_t(upm);
      hhea->caretSlopeRun = RoundToShort(std::sin(a) / std::cos(a) * upm);
    }
  }
  if (tt.head_flags & kTTHasVerticalMetrics) {
    auto* vhea = ttf->Get<vheaTABLE>(kvhea);
    if (!vhea) {
      vhea = new vheaTABLE(ttf);
      ttf->AddTable(vhea);
      vhea->Reset();
    }
    // The metrics table is put in place before vhea is updated from the glyphs below.
    if (!ttf->Get<vmtxTABLE>(kvmtx)) {
      auto* vmtx = new vmtxTABLE(ttf);
      ttf->AddTable(vmtx);
      vmtx->Reset();
      vmtx->state = ttsChanged;
    }
    // Version 1.1, in which the three line fields carry the vertical typographic meaning noted
    // beside them.
    vhea->version = 0x00011000;
    // Called before the assignments that follow, so the line values and caret slope set there are
    // the ones that stay.
    vhea->UpdateFromGlyphs();
    // The values read from a font stay; a font without them is centred on
    // half the em, the descender below the centre line and so negative.
    const bool stored = (tt.head_flags & kTTOwnVerticalLineMetrics) || tt.vhea_ascender != 0 ||
                        tt.vhea_descender != 0 || tt.vhea_line_gap != 0;
    const double r = TrueTypeValueRatio(font, ttf);
    auto scaled = [&](double v) { return RoundToShort(v * r); };
    vhea->ascender = stored ? scaled(tt.vhea_ascender) : int16_t(upm / 2);       // vertTypoAscender
    // The half is taken before the sign is changed, so ascender and descender mirror each other:
    // an em of 1000 gives 500 and -500.
    vhea->descender = stored ? scaled(tt.vhea_descender) : int16_t(-(upm / 2));  // vertTypoDescender
    vhea->lineGap = stored ? scaled(tt.vhea_line_gap) : int16_t(0);
    // A rise of 0 with a run of 1 describes a horizontal caret, as vertical text needs.
    vhea->caretSlopeRise = 0;
    vhea->caretSlopeRun = 1;
    vhea->caretOffset = 0;
  }
}

}  // namespace vx
