/*
 * Moves widths, kerning, bounding boxes and vertical metrics between a suitcase's family records
 * and the font model, in both directions. Both paths go through a FONTINFO record: export fills it
 * from the font, gives it a 256-code encoding and writes 4.12 fractions into the family, while
 * import fills it from the font, overwrites what the family supplies and merges it back.
 * Characters are matched by glyph name, so the record's encoding must be settled before codes are
 * looked up. Outcomes are mostly reported through the suitcase's status field.
 */
#include "formats/mac/fond_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/mac/blnd.h"
#include "formats/mac/fond_style_table.h"
#include "formats/mac/vxx_mac_suit.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"

// The font list must be built before a face can be looked up, and the entry found supplies both
// the family ID and the style used to select width and kerning tables. A suitcase that fails to
// open, an unknown face or an absent family gives -1 before the font is touched.
int ImportSuitcaseFaceMetrics(const std::string& path, int face, FONT* font, const OPTIONS& preferences) {
  CVXXMacSuit suit(path, fsRdPerm);
  if (suit.status != 0 || suit.BuildFontList() != 0) return -1;
  const COutlineFamilyFont* entry = suit.GetFontEntry(face);
  const CMacFOND* family = entry ? suit.FindFOND(entry->familyId) : nullptr;
  if (!family) return -1;
  // A multiple-master face takes its design space, named positions and
  // each master's metrics from the design resource of its LWFN file.
  if (font->design && font->LayerCount() > 1) {
    const std::string lwfn = suit.FindLWFNFile(MakePSFileName(entry->fontName, true));
    if (lwfn.empty()) return -1;
    CMacXBLND blnd(lwfn, false);
    // A failed parse is returned as it stands, so callers can see the BLND codes -1 to -3 here as
    // well as -1 from the lookups above.
    return blnd.status == 0 ? blnd.ApplyToFont(font, &suit, uint16_t(entry->style), preferences) : blnd.status;
  }
  // Widths, kerning, box, and the family's vertical metrics widened.
  return suit.ImportFamilyForType1(*family, font, uint16_t(entry->style), -1, 171, preferences);
}

// ---- Family metrics through the font model ----

namespace {

// Thousandths of a record value into the record's units, cut toward zero.
int32_t InUnits(int16_t v412, double k) { return int32_t(std::trunc(Thousandths412(v412) * k)); }

// The record's index of a code's name, -1 when the code is unnamed or the
// record has no such character.
int RecordOfName(const FONTINFO& record, const std::string& name) {
  int index = -1;
  return !name.empty() && record.FindChar(name.c_str(), &index) ? index : -1;
}

// The name under which a family record's code is looked up: the style
// table's glyph name, else the record's encoding name ("" when unnamed).
std::string CodeName(const CMacFOND& family, const FONTINFO& record, int code) {
  // A code without a name in the record's encoding stops here, so the style table can rename an
  // encoded code but cannot supply a name for an unnamed one.
  const char* encoded = code >= 0 && code < record.encoding.Count() ? record.encoding.GetName(code) : nullptr;
  if (!encoded || !*encoded) return {};
  const CFONDStyleTable* table = family.GetStyleTable();
  return table ? table->FindGlyphName(uint8_t(code), encoded) : std::string(encoded);
}

}  // namespace

// Returns 1 when the export should use the Mac encoding instead of the font's own. The tests run
// in order of priority: bit 16 forces 1 before anything else is considered, and a Unicode-mapped
// font gives 0 even where the low bits ask for 1.
int NeedsMacReencoding(const FONT* font, const OPTIONS& preferences) {
  EXPORTOPTIONS options;
  if (font->exportOptions && (font->exportFlags & 2))
    options = *font->exportOptions;
  else
    options.LoadDefaults(preferences);
  int e = uint8_t(options.T1Encoding);
  // A value of 3 would return 0 below. With encoding cells it becomes 2, which lets the font's
  // encoding ID decide: IDs 2 and 4 give 1, others 0, unless the font is Unicode-mapped.
  if (e == 3 && font->cellKind == FONT::ckEncoding) e = 2;
  const int base = font->encodingId == 2 || font->encodingId == 4 ? 1 : 0;
  if (e & 16) return 1;
  const int m = e & 3;
  if (m == 3) return 0;
  if (font->IsUnicodeMapped()) return 0;
  if (m == 1) return 1;
  if (m == 0) return 0;
  return base;
}

void CVXXMacSuit::BuildFONDEncoding(const FONT* font, FONTINFO* record, const OPTIONS& preferences) {
  ENCODING table;
  if (font->cellKind == FONT::ckEncoding) {
    if (NeedsMacReencoding(font, preferences)) {
      // The second table is loaded only when the first lookup fails.
      if (!ENCODINGLIBRARY::GetEncoding(4, table, false)) ENCODINGLIBRARY::GetEncoding(1, table, true);
    } else {
      char made[16];
      for (int c = 0; c < 256; ++c) {
        const char* name = font->encoding ? font->encoding->GetName(c) : nullptr;
        if (!name || !*name) {
          // Gives each unnamed code a distinct placeholder, so code 65 becomes "_0065". Five
          // characters and the terminator fit easily in the buffer.
          std::snprintf(made, sizeof made, "_%04i", c);
          name = made;
        }
        // Strips trailing control characters but keeps a trailing space, which is 32. The cast
        // matters: with a signed char, bytes from 128 up would compare as negative and be stripped
        // too.
        std::string trimmed(name);
        while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) < 32) trimmed.pop_back();
        table.SetName(c, trimmed.c_str());
      }
    }
  } else {
    // Cells shown by code page, Unicode or glyph index: each code takes the
    // name of the glyph it shows; other codes stay unnamed.
    for (int c = 0; c < 256; ++c) {
      const GLYPH* g = font->GetGlyph(font->GlyphIndexForCharCode(uint32_t(c)));
      table.SetName(c, g && g->name ? g->name : nullptr);
    }
  }
  record->encoding.Assign(&table);
}

int16_t CVXXMacSuit::SetFONDMetrics(CMacFOND* family, const FONTINFO& record, uint16_t style, uint32_t flags) {
  // Record widths are thousandths of the em, so 500 becomes 0x0800, one half in 4.12.
  auto widthOf = [&](int r) { return FixRatio412(record.characters.data[r]->width, 1000); };
  if (flags & kFondWidths) {
    int notdef = -1;
    const bool hasNotdef = record.FindChar(".notdef", &notdef) != 0;
    // Codes with no matching character take the width of .notdef, or half an em when the record
    // has none.
    const int16_t missing = hasNotdef ? widthOf(notdef) : int16_t(0x0800);
    const int n = std::max(family->lastChar - family->firstChar + 1, 0);
    // Two entries follow the character range: the missing-character width, then a zero. Codes 32
    // to 126 give n = 95 and 97 entries, with the missing width at index 95 and zero at 96. An
    // empty range still yields those two.
    std::vector<int16_t> widths(size_t(n) + 2, 0);
    for (int i = 0; i < n; ++i) {
      const char* name = record.encoding.GetName(family->firstChar + i);
      const int r = name && *name ? RecordOfName(record, name) : -1;
      widths[size_t(i)] = r >= 0 ? widthOf(r) : missing;
    }
    widths[size_t(n)] = missing;
    family->AddWidthEntry(style, std::move(widths));
  }
  if (flags & kFondKerning) {
    // Codes are written absolute, as the import reads them.
    auto codeOf = [&](const char* name) {
      int code = -1;
      // Pairs store codes as single bytes, so a glyph encoded only at 256 or above takes no part
      // in kerning.
      return name && record.encoding.FindName(name, &code) && code < 256 ? code : -1;
    };
    std::vector<CFONDKernPair> pairs;
    for (int i = 0; i < record.characters.count; ++i) {
      const CHARMETRICRECORD* c = record.characters.data[i];
      if (!c->name || std::strcmp(c->name, ".notdef") == 0) continue;
      const int left = codeOf(c->name);
      if (left < 0) continue;
      for (int p = 0; p < c->kerning.count; ++p) {
        const CHARKERNPAIR& k = c->kerning.data[p];
        // The right side is an index into the record's characters; pairs pointing outside it are
        // dropped.
        if (k.right < 0 || k.right >= record.characters.count) continue;
        const int right = codeOf(record.characters.data[k.right]->name);
        if (right >= 0) pairs.push_back({uint8_t(left), uint8_t(right), FixRatio412(k.value, 1000)});
      }
    }
    // The limit is the largest signed 16-bit count. Beyond it none of the style's pairs are added,
    // and the caller recognises the failure by -6.
    if (pairs.size() > 32767) {
      detail = "more than 32767 kerning pairs in one style";
      return status = -6;
    }
    if (!pairs.empty()) family->AddKernEntry(style, std::move(pairs));
  }
  const MASTERRECORD& m = record.master;
  // Widening lets several styles share one family record: maximum width and ascent only grow,
  // while descent, negative below the baseline, only falls. A family at -200 meeting a style at
  // -250 ends at -250. When both flags are set, widening wins over setting.
  if (flags & kFondWidenFamily) {
    if (Thousandths412(family->widMax) < m.max_width) family->widMax = FixRatio412(m.max_width, 1000);
    if (Thousandths412(family->ascent) < m.ascender) family->ascent = FixRatio412(m.ascender, 1000);
    if (Thousandths412(family->descent) > m.descender) family->descent = FixRatio412(m.descender, 1000);
  } else if (flags & kFondSetFamily) {
    family->widMax = FixRatio412(m.max_width, 1000);
    family->ascent = FixRatio412(m.ascender, 1000);
    family->descent = FixRatio412(m.descender, 1000);
  }
  return status = 0;
}

int16_t CVXXMacSuit::FillFONDFromFont(CMacFOND* family, const FONT* font, uint16_t style, int master,
                                      const WEIGHTVECTOR* weights, uint32_t flags, const OPTIONS& preferences) {
  status = 0;
  if (!family || !font) return status = -1;
  WEIGHTVECTOR single;
  const int masters = font->LayerCount();
  // Blending needs a negative master, weights and at least two masters. Otherwise one master is
  // used: a negative number means the first, and one too high is clamped, so 9 of 4 masters
  // selects index 3.
  const bool blend = master < 0 && weights && masters >= 2;
  if (!blend && masters > 1) {
    single.Init(masters);
    single.SetSingleMaster(master < 0 ? 0 : std::min(master, masters - 1));
  }
  FONTINFO record(font, blend ? weights : (masters > 1 ? &single : nullptr), false, preferences);
  // Must run before SetFONDMetrics, which finds widths and kerning codes through this encoding.
  BuildFONDEncoding(font, &record, preferences);
  if (SetFONDMetrics(family, record, style, flags) == -6) return status;
  const int upm = font->UnitsPerEm() > 0 ? font->UnitsPerEm() : 1000;
  if (flags & kFondBBox) {
    // The box is in font units already: a 4.12 fraction of the font's em.
    MASTERBBOX box = font->masters.masters[0].bbox;
    if (blend) {
      int16_t lows[2 * kMaxMasters], highs[2 * kMaxMasters];
      for (int m = 0; m < std::min(masters, kMaxMasters); ++m) {
        const MASTERBBOX& b = font->masters.masters[m].bbox;
        lows[2 * m] = b.xMin, lows[2 * m + 1] = b.yMin;
        highs[2 * m] = b.xMax, highs[2 * m + 1] = b.yMax;
      }
      // Each corner comes back packed, x in the low 16 bits and y in the high. The int16_t casts
      // restore the sign: 0xFF38FFCE is x = -50, y = -200.
      const uint32_t low = weights->BlendShortPoint(lows), high = weights->BlendShortPoint(highs);
      box.xMin = int16_t(low & 0xFFFF), box.yMin = int16_t(low >> 16);
      box.xMax = int16_t(high & 0xFFFF), box.yMax = int16_t(high >> 16);
    } else if (masters > 1 && master > 0) {
      box = font->masters.masters[std::min(master, kMaxMasters - 1)].bbox;
    }
    family->AddBBoxEntry(style, FixRatio412(box.yMin, upm), FixRatio412(box.xMin, upm), FixRatio412(box.yMax, upm),
                         FixRatio412(box.xMax, upm));
  }
  // The record's line gap is in its own 1000 units.
  if (flags & kFondWidenLeading) {
    if (Thousandths412(family->leading) < record.lineGap) family->leading = FixRatio412(record.lineGap, 1000);
  } else if (flags & kFondSetLeading) {
    family->leading = FixRatio412(record.lineGap, 1000);
  }
  return status;
}

// Overwrites only what the family has for this style; characters it doesn't name keep the record's
// values. The result describes kerning alone: 16 or 32 when a kerning table was found, 0
// otherwise, even if widths were read.
int CVXXMacSuit::ImportFONDMetrics(const CMacFOND& family, FONTINFO* record, uint16_t style, int, uint32_t flags) {
  // Scales thousandths to the record's em: with 2000 units per em k is 2, so a 4.12 width of
  // 0x0800 becomes 1000.
  const double k = record->upm / 1000.0;
  if (flags & kFondWidths) {
    if (const CFONDWidthItem* w = family.FindWidth(style)) {
      // Bounded by the table's size as well as the code range, so a short width table is not read
      // past its end.
      for (int i = 0; i <= family.lastChar - family.firstChar && size_t(i) < w->widths.size(); ++i) {
        const int r = RecordOfName(*record, CodeName(family, *record, family.firstChar + i));
        if (r >= 0) record->characters.data[r]->width = InUnits(w->widths[size_t(i)], k);
      }
    }
  }
  if (!(flags & (kFondKerning | kFondKerningAdded))) return 0;
  const CFONDKernItem* kern = family.FindKern(style);
  if (!kern) return 0;
  // Codes are absolute, as the export writes them.
  for (const CFONDKernPair& p : kern->pairs) {
    const int left = RecordOfName(*record, CodeName(family, *record, p.first));
    const int right = RecordOfName(*record, CodeName(family, *record, p.second));
    if (left >= 0 && right >= 0) record->characters.data[left]->SetKern(right, InUnits(p.value, k));
  }
  return (flags & kFondKerning) ? 16 : 32;
}

int CVXXMacSuit::ImportFONDMetricsAt(int index, FONTINFO* record, uint16_t style, int unused, uint32_t flags) {
  const CMacFOND* family = GetFOND(index);
  if (!family) return status = -1;
  const int result = ImportFONDMetrics(*family, record, style, unused, flags);
  // On success status takes the kerning result, so 16 or 32 here is not an error; only -1 is.
  status = int16_t(result);
  return result;
}

int16_t CVXXMacSuit::ImportFamilyForType1(const CMacFOND& family, FONT* font, uint16_t style, int master,
                                          uint32_t flags, const OPTIONS& preferences) {
  status = 0;
  if (!font) return status = -1;
  FONTINFO record;
  record.upm = uint16_t(font->UnitsPerEm() > 0 ? font->UnitsPerEm() : 1000);
  // Filling from the font first means that whatever the family lacks goes back unchanged when the
  // record is applied.
  record.FillFromFont(font, nullptr, false, nullptr, preferences);
  record.is_fixed_pitch = (family.flags & 0x8000) ? 1 : 0;
  int merge = ImportFONDMetrics(family, &record, style, master, flags);
  // Setting and widening act alike on import: the family's ascent and descent replace the record's
  // without comparison.
  if (flags & (kFondSetFamily | kFondWidenFamily)) {
    const double k = record.upm / 1000.0;
    merge |= 256;
    record.master.ascender = InUnits(family.ascent, k);
    record.master.descender = InUnits(family.descent, k);
    // The line gap is kept in the units of the font's TrueType header.
    const int head = font->ttInfo.head_units_per_em ? font->ttInfo.head_units_per_em : record.upm;
    // Converts the leading to record units, then to header units, rounding to nearest with halves
    // going down. Leading of 100 thousandths, a 1000-unit em and a 2048-unit header give 204.8,
    // stored as 205.
    font->ttInfo.os2_s_typo_line_gap =
        int32_t(std::ceil(Thousandths412(family.leading) * k / (double(record.upm) / head) - 0.5));
  }
  font->ApplyMetrics(record, unsigned(merge), 0.1, master >= 1 ? master : 0);
  return status;
}

// Works like the Type 1 import but stops at the record, leaving the font unchanged. The family's
// leading is not read, and 0 is returned even when the style has no width or kerning table.
int ReadSuitcaseFaceMetricsRecord(const std::string& path, int face, const FONT& font, FONTINFO* record,
                                  const OPTIONS& preferences) {
  CVXXMacSuit suit(path, fsRdPerm);
  if (suit.status != 0 || suit.BuildFontList() != 0) return -1;
  const COutlineFamilyFont* entry = suit.GetFontEntry(face);
  const CMacFOND* family = entry ? suit.FindFOND(entry->familyId) : nullptr;
  if (!family || !record) return -1;
  record->upm = uint16_t(font.UnitsPerEm() > 0 ? font.UnitsPerEm() : 1000);
  record->FillFromFont(&font, nullptr, false, nullptr, preferences);
  record->is_fixed_pitch = (family->flags & 0x8000) ? 1 : 0;
  suit.ImportFONDMetrics(*family, record, uint16_t(entry->style), -1, kFondWidths | kFondKerning);
  const double k = record->upm / 1000.0;
  record->master.ascender = InUnits(family->ascent, k);
  record->master.descender = InUnits(family->descent, k);
  return 0;
}
